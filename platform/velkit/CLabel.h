// A label whose SetText elides the text to the label's width; the full text
// can go into the tool tip.
#pragma once

#include <QLabel>

namespace Velkit
{

class CLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool showTooltip READ showTooltip WRITE setShowTooltip)

public:
    explicit CLabel(QWidget* parent = nullptr);
    explicit CLabel(const QString& text, QWidget* parent = nullptr);

    // Shows the text elided at the right end to the current width.
    void SetText(const QString& text);
    // The text given to SetText, whole.
    QString fullText() const { return m_fullText; }
    void setShowTooltip(bool show);
    bool showTooltip() const { return m_showTooltip; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_fullText;
    bool m_eliding = false;
    bool m_showTooltip = false;
};

} // namespace Velkit
