/*
 * Shows a parentless pop-up window beside an icon label, placing it afresh from the label's
 * current position on each tool-tip event or mouse press.
 */
#include "HintLabel.h"

#include "DeviceMoreInfoTip.h"

#include <QEvent>

namespace Zentho
{

HintLabel::HintLabel(QWidget* parent)
    : QLabel(parent)
    , m_tip(new DeviceMoreInfoTip(nullptr))
{
    m_tip->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_tip->setFixedSize(380, 60);
    m_tip->hide();
}

HintLabel::~HintLabel()
{
    // The pop-up has no parent widget that would delete it.
    delete m_tip;
}

void HintLabel::setInfo(const QString& serialNumber, const QString& deviceType)
{
    m_tip->setInfo(serialNumber, deviceType);
}

void HintLabel::showTip()
{
    // A top-level window placed in global coordinates (a Wayland compositor
    // may place it elsewhere).
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    // With the fixed 380 x 60 size, the pop-up ends 4 pixels above the label and reaches 24 pixels
    // past its left edge.
    m_tip->move(topLeft.x() - 356, topLeft.y() - 64);
    m_tip->show();
}

bool HintLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        showTip();
    } else if (event->type() == QEvent::Leave) {
        m_tip->hide();
    }
    return QLabel::event(event);
}

void HintLabel::mousePressEvent(QMouseEvent* event)
{
    showTip();
    QLabel::mousePressEvent(event);
}

} // namespace Zentho
