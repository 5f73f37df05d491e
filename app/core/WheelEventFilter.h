// Makes a widget deaf to the mouse wheel; every other event passes.
#pragma once

#include <QObject>

namespace Zentho
{

class WheelEventFilter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace Zentho
