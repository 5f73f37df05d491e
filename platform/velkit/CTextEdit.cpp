// Text edits of the control library.
#include "CTextEdit.h"

#include <QMimeData>
#include <QTextCursor>

namespace Velkit
{

CTextEdit::CTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
}

void CTextEdit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    emit SignalFousOut(toPlainText());
}

CFieldTextEdit::CFieldTextEdit(QWidget* parent)
    : CTextEdit(parent)
{
    installEventFilter(this);
    viewport()->installEventFilter(this);
    connect(this, &QTextEdit::textChanged, this, &CFieldTextEdit::enforceCap);
}

void CFieldTextEdit::setTextEditType(int type)
{
    m_type = type == PlainTextType ? PlainTextType : RichTextType;
    setAcceptRichText(m_type == RichTextType);
}

void CFieldTextEdit::setMaxNum(int maximum)
{
    m_maxNum = qMax(0, maximum);
    enforceCap();
}

bool CFieldTextEdit::eventFilter(QObject* watched, QEvent* event)
{
    return CTextEdit::eventFilter(watched, event);
}

void CFieldTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (m_maxNum <= 0 || !source->hasText()) {
        CTextEdit::insertFromMimeData(source);
        return;
    }
    // Only what fits goes in, so a long paste cannot push out text typed
    // before it.
    const int selected = textCursor().selectedText().size();
    const int room = qMax(0, m_maxNum - (toPlainText().size() - selected));
    textCursor().insertText(source->text().left(room));
}

void CFieldTextEdit::enforceCap()
{
    if (m_enforcing || m_maxNum <= 0)
        return;
    const QString text = toPlainText();
    if (text.size() <= m_maxNum)
        return;
    m_enforcing = true;
    // Cut at the end and keep the cursor where it was, or at the end.
    QTextCursor cursor = textCursor();
    const int position = qMin(cursor.position(), m_maxNum);
    cursor.setPosition(m_maxNum);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.setPosition(position);
    setTextCursor(cursor);
    m_enforcing = false;
}

} // namespace Velkit
