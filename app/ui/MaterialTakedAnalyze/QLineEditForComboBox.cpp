// A line edit that only reports presses.
#include "QLineEditForComboBox.h"

#include <QMouseEvent>

namespace Zentho
{

QLineEditForComboBox::QLineEditForComboBox(QWidget* parent)
    : QLineEdit(nullptr)
{
    Q_UNUSED(parent);
}

void QLineEditForComboBox::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit signalMoursePressed();
}

} // namespace Zentho
