// A 16-pixel swatch, outlined while hovered or selected.
#include "ColorItem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace Zentho
{

ColorItem::ColorItem()
{
    setFlag(QGraphicsItem::ItemIsSelectable);
    setAcceptHoverEvents(true);
}

QRectF ColorItem::boundingRect() const
{
    return QRectF(0, 0, Side, Side);
}

QPainterPath ColorItem::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void ColorItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Q_UNUSED(widget);
    const QRect bounds = boundingRect().toRect();
    if (option->state.testFlag(QStyle::State_MouseOver) || isSelected()) {
        painter->setPen(QColor(0x07, 0x8D, 0xF5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRect(bounds.x() - 1, bounds.y() - 1, bounds.width() + 1, bounds.height() + 1));
    }
    painter->setPen(Qt::NoPen);
    painter->fillRect(boundingRect(), QBrush(QColor::fromRgb(color())));
}

} // namespace Zentho
