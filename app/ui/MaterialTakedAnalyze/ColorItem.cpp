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

namespace
{

// The outline stands one pixel off the swatch, so that it shows against a
// swatch of its own hue too; the item's bounds hold it, so the view paints it.
constexpr int kOutlineGap = 1;
constexpr int kOutlineWidth = 2;
constexpr int kMargin = kOutlineGap + kOutlineWidth;

} // namespace

QRectF ColorItem::boundingRect() const
{
    return QRectF(-kMargin, -kMargin, Side + 2 * kMargin, Side + 2 * kMargin);
}

QPainterPath ColorItem::shape() const
{
    // Only the swatch itself is hit, not the room kept for its outline.
    QPainterPath path;
    path.addRect(QRectF(0, 0, Side, Side));
    return path;
}

void ColorItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Q_UNUSED(widget);
    painter->fillRect(QRectF(0, 0, Side, Side), QBrush(QColor::fromRgb(color())));
    if (option->state.testFlag(QStyle::State_MouseOver) || isSelected()) {
        QPen pen(QColor(0x07, 0x8D, 0xF5), kOutlineWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // The pen is centred on the rectangle's edges: it covers the two
        // pixels beyond the gap on every side.
        const qreal edge = kOutlineGap + kOutlineWidth / 2.0;
        painter->drawRect(QRectF(-edge, -edge, Side + 2 * edge, Side + 2 * edge));
    }
}

} // namespace Zentho
