// The library's text edits. CTextEdit reports its plain text when it loses
// the focus; CFieldTextEdit adds a character cap that pasted text obeys too,
// and watches its own events (and its viewport's) through eventFilter, which
// a derived editor may override to finish editing.
#pragma once

#include <QTextEdit>

namespace Velkit
{

class CTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit CTextEdit(QWidget* parent = nullptr);

signals:
    void SignalFousOut(const QString& text);

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

class CFieldTextEdit : public CTextEdit
{
    Q_OBJECT

public:
    // 0 accepts rich text; 1 is a plain note field (no rich text, pasted
    // text arrives plain).
    enum TextEditType { RichTextType = 0, PlainTextType = 1 };

    explicit CFieldTextEdit(QWidget* parent = nullptr);

    void setTextEditType(int type);
    int textEditType() const { return m_type; }
    // At most `maximum` characters; 0 or less lifts the cap. Text beyond
    // the cap is cut off at once.
    void setMaxNum(int maximum);
    int maxNum() const { return m_maxNum; }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    void enforceCap();

    int m_type = RichTextType;
    int m_maxNum = 0;
    bool m_enforcing = false;
};

} // namespace Velkit
