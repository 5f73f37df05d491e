// The library's tool tip: a text shown at a global position for a widget.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class QWidget;

namespace Velkit
{

class CToolTip : public QObject
{
    Q_OBJECT

public:
    // Shows `text` with its top-left corner at the global position; the tip
    // hides when the pointer leaves `widget`. An empty text hides the tip.
    static void showText(const QPoint& global, const QString& text, QWidget* widget);

private:
    using QObject::QObject;
};

} // namespace Velkit
