/*
 * Draws the handles and turns dragging one into changes of its parent measure item. Bounds, shape
 * and painting come from the entity, which paint() first gives the parent's colour and the hover
 * state. A drag runs through itemChange(): the proposed position is fitted to the picture, then
 * handed to the parent, which has the last word on it. Press and release signal the scene, so the
 * moves of one drag lie between a begin and an end.
 */
#include "NodeItem.h"

#include "DiagramScene.h"
#include "MeasureItem.h"
#include "PicturePixels.h"
#include "ShapeEntity.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsSceneMouseEvent>

namespace Zentho
{

NodeItem::NodeItem(QGraphicsItem* parent)
    : QGraphicsItem(parent)
    , m_entity(std::make_unique<NodeEntity>())
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
}

NodeItem::~NodeItem() = default;

QRectF NodeItem::boundingRect() const
{
    return m_entity->boundingRect();
}

QPainterPath NodeItem::shape() const
{
    return m_entity->shape();
}

void NodeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    const MeasureItem* owner = toMeasureItem(parentItem());
    if (owner == nullptr)
        return;
    m_entity->color = owner->color();
    m_entity->highlight = m_hovered || isSelected();
    m_entity->paint(painter, option, widget);
}

int NodeItem::type() const
{
    return Type;
}

void NodeItem::setViewScale(qreal scale)
{
    if (m_entity->viewScale == scale)
        return;
    // The scene has to hear of new bounds before they change, or it keeps using the old ones.
    prepareGeometryChange();
    m_entity->viewScale = scale;
}

void NodeItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    m_hovered = true;
    update();
    QGraphicsItem::hoverEnterEvent(event);
}

void NodeItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    m_hovered = false;
    update();
    QGraphicsItem::hoverLeaveEvent(event);
}

void NodeItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    auto* diagram = qobject_cast<DiagramScene*>(scene());
    if (diagram == nullptr)
        return;
    // The signal goes out before the base class handles the press. In another kind of scene the
    // method has already returned, so the base class does not select the handle.
    emit diagram->signalItemNodeBeginEdit(toMeasureItem(parentItem()));
    QGraphicsItem::mousePressEvent(event);
}

void NodeItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    auto* diagram = qobject_cast<DiagramScene*>(scene());
    if (diagram == nullptr)
        return;
    emit diagram->signalItemNodeEndEdit(toMeasureItem(parentItem()));
    QGraphicsItem::mouseReleaseEvent(event);
}

QVariant NodeItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    MeasureItem* owner = toMeasureItem(parentItem());
    switch (change) {
    case ItemPositionChange: {
        auto* diagram = qobject_cast<DiagramScene*>(scene());
        const QGraphicsPixmapItem* picture = diagram ? diagram->pictureItem() : nullptr;
        if (picture == nullptr)
            return value;
        // A handle stands on the centre of the pixel under it, never off
        // the picture.
        QPointF position = value.toPointF();
        // The proposed position is in the parent's coordinates but the limits are in the scene's,
        // hence the mapping there and back.
        const QPointF inScene = parentItem() ? parentItem()->mapToScene(position) : position;
        const QRectF centres = pixelCentres(picture->sceneBoundingRect());
        const QPointF point = onPixelCentre(QPointF(qBound(centres.left(), inScene.x(), centres.right()),
            qBound(centres.top(), inScene.y(), centres.bottom())));
        position = parentItem() ? parentItem()->mapFromScene(point) : point;
        if (owner)
            return owner->onNodeItemChange(this, change, position);
        return position;
    }
    case ItemPositionHasChanged:
        if (scene() && owner)
            return owner->onNodeItemChange(this, change, value);
        return value;
    case ItemSelectedHasChanged:
        if (owner)
            owner->onNodeItemChange(this, change, value);
        // paint() highlights a selected handle, so a change of selection needs a repaint.
        update();
        break;
    default:
        break;
    }
    return QGraphicsItem::itemChange(change, value);
}

int ParallelNodeItem::type() const
{
    return Type;
}

QVariant ParallelNodeItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // While selected, the handle keeps its present y: dragged from (10,20) to (35,42), it passes
    // (35,20) on to the base class. Unselected, it can be moved by code in both directions.
    if (change == ItemPositionChange && isSelected())
        return NodeItem::itemChange(change, QPointF(value.toPointF().x(), pos().y()));
    return NodeItem::itemChange(change, value);
}

int VerticalNodeItem::type() const
{
    return Type;
}

QVariant VerticalNodeItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionChange && isSelected())
        return NodeItem::itemChange(change, QPointF(pos().x(), value.toPointF().y()));
    return NodeItem::itemChange(change, value);
}

NodeItem* toNodeItem(QGraphicsItem* item)
{
    if (item == nullptr)
        return nullptr;
    const int type = item->type();
    // The range test relies on the three handle types being consecutive numbers, with
    // VerticalNodeItem's the highest.
    if (type >= NodeItem::Type && type <= VerticalNodeItem::Type)
        return static_cast<NodeItem*>(item);
    return nullptr;
}

} // namespace Zentho
