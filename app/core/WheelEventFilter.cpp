/*
 * Returns true for wheel events, which stops Qt delivering them further.
 */
#include "WheelEventFilter.h"

#include <QEvent>

namespace Zentho
{

bool WheelEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    Q_UNUSED(watched);
    return event->type() == QEvent::Wheel;
}

} // namespace Zentho
