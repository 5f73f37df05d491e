// Eliding label.
#include "CLabel.h"

#include <QResizeEvent>

namespace Velkit
{

// Keeps the whole text in m_fullText and displays a copy cut to the width, which elide recomputes
// after SetText, a resize or a font change. The first SetText switches m_eliding on; until then
// the label sizes and behaves as a plain QLabel.
CLabel::CLabel(QWidget* parent)
    : QLabel(parent)
{
}

CLabel::CLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    SetText(text);
}

void CLabel::SetText(const QString& text)
{
    m_fullText = text;
    m_eliding = true;
    if (m_showTooltip)
        setToolTip(text);
    elide();
}

void CLabel::setShowTooltip(bool show)
{
    m_showTooltip = show;
    setToolTip(show ? m_fullText : QString());
}

QSize CLabel::minimumSizeHint() const
{
    if (!m_eliding)
        return QLabel::minimumSizeHint();
    // An eliding label may shrink to its ellipsis.
    QSize hint = QLabel::minimumSizeHint();
    // Without the lower width, the text now shown would set the minimum and a layout could not
    // shrink the label further.
    hint.setWidth(qMin(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) + 2 * margin()));
    return hint;
}

void CLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (m_eliding)
        elide();
}

void CLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (m_eliding && event->type() == QEvent::FontChange)
        elide();
}

void CLabel::elide()
{
    // Before the label has a size of its own there is nothing to fit.
    const bool sized = testAttribute(Qt::WA_Resized) || isVisible() || (parentWidget() && parentWidget()->isVisible());
    const int width = contentsRect().width() - 2 * margin() - indent();
    QString shown = m_fullText;
    if (sized && width > 0 && !wordWrap())
        shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, width);
    // A new text can cause another layout pass and resize, which calls elide again; stopping at an
    // equal text ends that cycle.
    if (shown != text())
        QLabel::setText(shown);
}

} // namespace Velkit
