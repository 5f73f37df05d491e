// A report template's card.
#include "TemplateLabel.h"

#include <QMouseEvent>

namespace Zentho
{

TemplateLabel::TemplateLabel(QWidget* parent)
    : QLabel(parent)
{
}

void TemplateLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    // The plain widget handling: a card has no text to select.
    QWidget::mousePressEvent(event);
}

} // namespace Zentho
