/*
 * Keeps each measurement shape on the picture in step with its drag handles, its label and its
 * hottest and coldest markers. Bounds, hit shape and painting are delegated to a ShapeEntity,
 * while the child handles hold the editable geometry relative to the item. A handle's change
 * arrives in onNodeItemChange, and refreshShape then copies the handle positions into the entity
 * and runs the same reaction as a move: temperatures dropped, markers removed, DiagramScene
 * signalled. The geometry setters place the handles, call refreshShape and only then setPos,
 * because the limit applied to a new position reads the entity's points.
 */
#include "MeasureItem.h"

#include "DiagramScene.h"
#include "LabelItems.h"
#include "NodeItem.h"
#include "PicturePixels.h"
#include "ShapeEntity.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>

#include <algorithm>
#include <limits>

namespace Zentho
{

// Without an entity the item has empty bounds and paints nothing; the base methods check for that,
// while the shape subclasses pass an entity and use it unchecked.
MeasureItem::MeasureItem(int id, QMenu* menu)
    : MeasureItem(id, menu, nullptr)
{
}

MeasureItem::MeasureItem(int id, QMenu* menu, std::unique_ptr<ShapeEntity> entity)
    : id(id)
    , m_entity(std::move(entity))
    , m_menu(menu)
{
    // ItemSendsGeometryChanges is what makes Qt report moves to itemChange; without it neither the
    // pixel snapping nor the label reset would run.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setZValue(0);
}

// Defined here because the header only forward-declares ShapeEntity, and unique_ptr needs the
// complete type to delete it.
MeasureItem::~MeasureItem() = default;

QRectF MeasureItem::boundingRect() const
{
    return m_entity ? m_entity->boundingRect() : QRectF();
}

QPainterPath MeasureItem::shape() const
{
    return m_entity ? m_entity->shape() : QPainterPath();
}

void MeasureItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    if (m_entity)
        m_entity->paint(painter, option, widget);
}

// Subclasses repeat this override so that Type names their own enum value; toMeasureItem and the
// point test in itemChange depend on it.
int MeasureItem::type() const
{
    return Type;
}

QColor MeasureItem::color() const
{
    return m_entity ? m_entity->color : QColor();
}

void MeasureItem::setColor(const QColor& color)
{
    if (m_entity)
        m_entity->color = color;
    // Reaches direct children only, so the label is repainted but the white texts of the markers,
    // being children of the markers, are not.
    for (QGraphicsItem* child : childItems()) {
        if (child->type() == TextItem::Type)
            child->update();
    }
    update();
}

void MeasureItem::setHandlesVisible(bool visible)
{
    for (QGraphicsItem* child : childItems()) {
        if (NodeItem* node = toNodeItem(child))
            node->setVisible(visible);
    }
}

bool MeasureItem::hasSelection() const
{
    if (isSelected())
        return true;
    const QList<QGraphicsItem*> children = childItems();
    return std::any_of(children.begin(), children.end(), [](QGraphicsItem* child) { return child->isSelected(); });
}

// Changes only how the item is drawn: hover and selection are still tracked, so leaving the plain
// state brings the handles back if either holds. The repaint is needed because showsFocus is read
// while painting.
void MeasureItem::setPlain(bool plain)
{
    m_plain = plain;
    setHandlesVisible(!plain && (m_hovered || hasSelection()));
    update();
}

void MeasureItem::setViewScale(qreal scale)
{
    if (m_entity && m_entity->viewScale != scale) {
        // Must come before the scale changes, since the bounds depend on the scale and the scene
        // has to note the old ones first.
        prepareGeometryChange();
        m_entity->viewScale = scale;
    }
    for (QGraphicsItem* child : childItems()) {
        if (NodeItem* node = toNodeItem(child))
            node->setViewScale(scale);
    }
}

QPointF MeasureItem::anchorPoint() const
{
    return m_entity ? m_entity->anchorPoint() : QPointF();
}

// Selecting a handle can deselect the item itself, so visibility is decided from the whole group.
// A handle that has moved leads to the virtual refreshShape, which runs the subclass's copy of its
// handles. The value is returned unchanged.
QVariant MeasureItem::onNodeItemChange(NodeItem*, GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemSelectedHasChanged)
        setHandlesVisible(m_hovered || hasSelection());
    else if (change == ItemPositionHasChanged)
        refreshShape();
    return value;
}

void MeasureItem::refreshShape()
{
    prepareGeometryChange();
    // Calls the handler directly although pos() is the same: a reshaped item has outdated
    // temperatures just as a moved one does, and listeners of the scene's signal must hear of
    // both.
    itemChange(ItemPositionHasChanged, pos());
}

// Expects a handle already parented to the item. It starts hidden, at the entity's current scale,
// and appears with hover or selection.
NodeItem* MeasureItem::addHandle(NodeItem* handle)
{
    if (m_entity)
        handle->setViewScale(m_entity->viewScale);
    handle->setVisible(false);
    return handle;
}

void MeasureItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (m_menu == nullptr)
        return;
    // The rest of the selection is dropped first, so the menu opens with this item as the only
    // selected one.
    if (scene())
        scene()->clearSelection();
    setSelected(true);
    m_menu->exec(event->screenPos());
}

void MeasureItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    m_hovered = true;
    setHandlesVisible(true);
    update();
    QGraphicsItem::hoverEnterEvent(event);
}

void MeasureItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    m_hovered = false;
    // A selected item, or one with a selected handle, keeps its handles after the pointer leaves.
    setHandlesVisible(hasSelection());
    update();
    QGraphicsItem::hoverLeaveEvent(event);
}

// ItemPositionChange comes before a move and its return value is the position Qt applies;
// ItemPositionHasChanged comes after, and is also sent by refreshShape.
QVariant MeasureItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    switch (change) {
    case ItemPositionChange: {
        QGraphicsItem* parent = parentItem();
        // Off a pixmap parent there is no pixel grid to hold to, so the requested position passes
        // through as it is.
        if (parent == nullptr || parent->type() != QGraphicsPixmapItem::Type || !m_entity)
            break;
        // The item moves by whole pixels, its points staying on the centres
        // of the pixels they are stored as, and all of them stay on the
        // picture: from the centre of its first pixel to that of its last.
        const QRectF picture = parent->boundingRect();
        // A point's own place is its pixel; the other shapes' are their
        // corners or vertices.
        const QRectF points = type() == PointMeasureItem::Type ? QRectF() : m_entity->points.boundingRect();
        QPointF p = value.toPointF();
        // Snaps the top-left of the points rather than the item's origin, because dragging a
        // handle can leave that corner away from (0, 0).
        p += onPixelCentre(points.topLeft() + p) - (points.topLeft() + p);
        const QRectF extent = points.translated(p);
        const QRectF centres = pixelCentres(picture);
        // Shifts the whole shape back without resizing it. With centres running from 0.5 to 99.5,
        // an extent ending at 103.5 moves 4 to the left.
        if (extent.left() < centres.left())
            p.rx() += centres.left() - extent.left();
        else if (extent.right() > centres.right())
            p.rx() -= extent.right() - centres.right();
        if (extent.top() < centres.top())
            p.ry() += centres.top() - extent.top();
        else if (extent.bottom() > centres.bottom())
            p.ry() -= extent.bottom() - centres.bottom();
        return p;
    }
    case ItemPositionHasChanged: {
        // The temperatures no longer hold where the item now stands: the
        // label shows the name until the work area measures again.
        const QVariant name(m_name);
        // An item's first move creates its label even with no name yet, since a QVariant holding
        // an empty string is still valid.
        if (m_annotations.count(LabelRole))
            updateAnnotation(LabelRole, name, QString());
        else
            createAnnotation(LabelRole, name, QString());
        setAnnotation(HottestMarkerRole, QVariant(), QString());
        setAnnotation(ColdestMarkerRole, QVariant(), QString());
        if (auto* diagram = qobject_cast<DiagramScene*>(scene()))
            emit diagram->signalItemPositionChange(this);
        break;
    }
    case ItemSelectedHasChanged:
        setHandlesVisible(m_hovered || hasSelection());
        break;
    default:
        break;
    }
    return QGraphicsItem::itemChange(change, value);
}

// Gives "R1(36.5)" for name "R1" and text "36.5", the name alone without a text, the text alone
// without a name, and an empty string when both are missing.
QString MeasureItem::labelText(const QVariant& name, const QString& text)
{
    const QString n = elidedRuleName(name.toString(), labelFont());
    if (n.isEmpty())
        return text;
    if (text.isEmpty())
        return n;
    return n + QLatin1Char('(') + text + QLatin1Char(')');
}

void MeasureItem::setAnnotation(int role, const QVariant& value, const QString& text)
{
    if (!value.isValid())
        removeAnnotation(role);
    else if (m_annotations.count(role) == 0)
        createAnnotation(role, value, text);
    else
        updateAnnotation(role, value, text);
}

void MeasureItem::placeLabel(TextItem* label, const QVariant& name, const QString& text)
{
    label->setText(labelText(name, text), Qt::AlignVCenter);
    label->placeAt(anchorPoint());
}

void MeasureItem::placeLabel()
{
    const auto found = m_annotations.find(LabelRole);
    if (found != m_annotations.end() && found->second.text)
        found->second.text->placeAt(anchorPoint());
}

void MeasureItem::placeMarker(int role, const Annotation& annotation, const QVariant& value, const QString& text)
{
    // The value is in picture coordinates but the marker is a child of the item: a spot at (120,
    // 80) with the item at (100, 50) puts it at (20, 30).
    annotation.marker->setPos(value.toPointF() - pos());
    // The text child is made only in createAnnotation, so a marker created with an empty text just
    // moves on later updates.
    if (annotation.text == nullptr)
        return;
    annotation.text->setText(text, role == HottestMarkerRole ? Qt::AlignTop : Qt::AlignBottom);
    annotation.text->placeAt(static_cast<TriangleItem*>(annotation.marker)->anchorPoint());
}

bool MeasureItem::createAnnotation(int role, const QVariant& value, const QString& text)
{
    if (!value.isValid())
        return false;
    // An annotation already held under the role is removed first; if that fails, it stays and
    // nothing is created.
    if (m_annotations.count(role) && !removeAnnotation(role))
        return false;
    if (role == LabelRole) {
        auto* label = new TextItem(this);
        placeLabel(label, value, text);
        m_annotations[role] = { nullptr, label };
        m_name = value.toString();
        // A long name is elided in the label: the tool tip holds it whole.
        setToolTip(m_name);
    } else if (role == HottestMarkerRole || role == ColdestMarkerRole) {
        Annotation annotation;
        annotation.marker = new TriangleItem(role == HottestMarkerRole ? 0 : 1, this);
        // As a child of the marker, the text moves and is deleted together with it.
        if (!text.isEmpty())
            annotation.text = new TextItem(Qt::white, annotation.marker);
        placeMarker(role, annotation, value, text);
        m_annotations[role] = annotation;
    } else {
        return false;
    }
    update(childrenBoundingRect());
    return true;
}

bool MeasureItem::updateAnnotation(int role, const QVariant& value, const QString& text)
{
    const auto found = m_annotations.find(role);
    if (found == m_annotations.end())
        return false;
    if (role == LabelRole) {
        placeLabel(found->second.text, value, text);
        m_name = value.toString();
        setToolTip(m_name);
    } else {
        placeMarker(role, found->second, value, text);
    }
    update(childrenBoundingRect());
    return true;
}

// Returns true when the role is already absent, and false, keeping the annotation, while the item
// is in no scene.
bool MeasureItem::removeAnnotation(int role)
{
    const auto found = m_annotations.find(role);
    if (found == m_annotations.end())
        return true;
    if (childItems().isEmpty() || scene() == nullptr)
        return false;
    // Taken before the erase, which invalidates the iterator.
    QGraphicsItem* doomed = role == LabelRole ? found->second.text : found->second.marker;
    if (role == LabelRole) {
        m_name.clear();
        setToolTip(QString());
    }
    m_annotations.erase(found);
    if (doomed) {
        // removeItem hands ownership back to the caller, so the delete must follow; deleting a
        // marker also deletes its text.
        scene()->removeItem(doomed);
        delete doomed;
    }
    return true;
}

PointMeasureItem::PointMeasureItem(int id, QMenu* menu)
    : MeasureItem(id, menu, std::make_unique<PointEntity>(0))
{
}

void PointMeasureItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // Worked out at each paint from hover, selection and the plain state, which is why changes to
    // hover and the plain state request a repaint.
    m_entity->highlight = showsFocus();
    MeasureItem::paint(painter, option, widget);
}

int PointMeasureItem::type() const
{
    return Type;
}

LineMeasureItem::LineMeasureItem(int id, QMenu* menu)
    : MeasureItem(id, menu, std::make_unique<LineEntity>())
    , m_first(addHandle(new NodeItem(this)))
    , m_second(addHandle(new NodeItem(this)))
{
}

int LineMeasureItem::type() const
{
    return Type;
}

void LineMeasureItem::refreshShape()
{
    m_entity->points = QPolygonF(QVector<QPointF> { m_first->pos(), m_second->pos() });
    MeasureItem::refreshShape();
}

void LineMeasureItem::setLine(const QLineF& line)
{
    // The origin is the top-left of the line's bounding box, whichever way the line runs: from
    // (30, 10) to (10, 40) it is (10, 10), with the handles at (20, 0) and (0, 30).
    const QPointF topLeft = QRectF(line.p1(), line.p2()).normalized().topLeft();
    m_first->setPos(line.p1() - topLeft);
    m_second->setPos(line.p2() - topLeft);
    refreshShape();
    setPos(topLeft);
}

QLineF LineMeasureItem::line() const
{
    return QLineF(mapToParent(m_first->pos()), mapToParent(m_second->pos()));
}

RectMeasureItem::RectMeasureItem(int id, QMenu* menu)
    : MeasureItem(id, menu, std::make_unique<RectEntity>())
    , m_topLeft(addHandle(new NodeItem(this)))
    , m_topRight(addHandle(new NodeItem(this)))
    , m_bottomRight(addHandle(new NodeItem(this)))
    , m_bottomLeft(addHandle(new NodeItem(this)))
{
}

int RectMeasureItem::type() const
{
    return Type;
}

void RectMeasureItem::refreshShape()
{
    // Two opposite corners define the rectangle; they may be in any order after a drag, as the
    // readers take the bounding rectangle of the points.
    m_entity->points = QPolygonF(QVector<QPointF> { m_topLeft->pos(), m_bottomRight->pos() });
    MeasureItem::refreshShape();
}

// Dragging the top-left of a 40 by 20 rectangle to (5, 3) moves the top-right to (40, 3) and the
// bottom-left to (5, 20). The followers must be placed before the base call, because refreshShape
// reads only the top-left and bottom-right, and both are followers when another corner is dragged.
QVariant RectMeasureItem::onNodeItemChange(NodeItem* node, GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemSelectedHasChanged)
        return MeasureItem::onNodeItemChange(node, change, value);
    // The corners that follow a dragged one report nothing themselves.
    if (!node->isSelected())
        return value;
    if (change == ItemPositionHasChanged) {
        // The corners sharing the dragged one's row and column keep the
        // rectangle axis-aligned.
        const QPointF p = node->pos();
        NodeItem* row = nullptr;
        NodeItem* column = nullptr;
        if (node == m_topLeft) {
            row = m_topRight;
            column = m_bottomLeft;
        } else if (node == m_topRight) {
            row = m_topLeft;
            column = m_bottomRight;
        } else if (node == m_bottomRight) {
            row = m_bottomLeft;
            column = m_topRight;
        } else if (node == m_bottomLeft) {
            row = m_bottomRight;
            column = m_topLeft;
        }
        if (row)
            row->setPos(row->pos().x(), p.y());
        if (column)
            column->setPos(p.x(), column->pos().y());
    }
    return MeasureItem::onNodeItemChange(node, change, value);
}

void RectMeasureItem::setRect(const QRectF& rect)
{
    const qreal w = rect.width();
    const qreal h = rect.height();
    m_topLeft->setPos(0, 0);
    m_topRight->setPos(w, 0);
    m_bottomRight->setPos(w, h);
    m_bottomLeft->setPos(0, h);
    // Handles that are not selected return early from onNodeItemChange, so the shape has to be
    // refreshed here.
    refreshShape();
    setPos(rect.topLeft());
}

QRectF RectMeasureItem::rect() const
{
    // Adding pos() to the bounding rectangle gives picture coordinates and stays right after a
    // drag has moved the top-left handle off the origin.
    return m_entity->points.boundingRect().translated(pos());
}

CircleMeasureItem::CircleMeasureItem(int id, QMenu* menu)
    : MeasureItem(id, menu, std::make_unique<EggEntity>())
    , m_top(addHandle(new VerticalNodeItem(this)))
    , m_bottom(addHandle(new VerticalNodeItem(this)))
    , m_left(addHandle(new ParallelNodeItem(this)))
    , m_right(addHandle(new ParallelNodeItem(this)))
{
}

int CircleMeasureItem::type() const
{
    return Type;
}

void CircleMeasureItem::refreshShape()
{
    // Each handle supplies one coordinate: with a radius of 10 the corners are (-10, -10) and (10,
    // 10).
    m_entity->points = QPolygonF(QVector<QPointF> {
        QPointF(m_left->pos().x(), m_top->pos().y()), QPointF(m_right->pos().x(), m_bottom->pos().y()) });
    MeasureItem::refreshShape();
}

// Works on ItemPositionChange, before the handle lands, so that the radius can still be limited;
// later changes go to the base, which refreshes the shape.
QVariant CircleMeasureItem::onNodeItemChange(NodeItem* node, GraphicsItemChange change, const QVariant& value)
{
    if (change != ItemPositionChange)
        return MeasureItem::onNodeItemChange(node, change, value);
    if (!node->isSelected())
        return value;
    // The radius follows the dragged handle, but the circle stays on the
    // picture: its corners on the centres of the picture's outer pixels at
    // most.
    qreal limit = std::numeric_limits<qreal>::max();
    if (QGraphicsItem* picture = parentItem()) {
        const QRectF centres = pixelCentres(picture->boundingRect());
        const qreal cx = pos().x();
        const qreal cy = pos().y();
        // The item's position is the circle's centre, so the nearest picture edge sets the largest
        // radius. With distances of 30, 69, 40 and 39 the limit is 30, and a right handle dragged
        // to 45 stops there.
        limit = std::min({ cx - centres.left(), centres.right() - cx, cy - centres.top(), centres.bottom() - cy });
    }
    QPointF v = value.toPointF();
    qreal r = 0;
    if (node == m_top) {
        r = std::min(limit, -v.y());
        v.setY(-r);
    } else if (node == m_bottom) {
        r = std::min(limit, v.y());
        v.setY(r);
    } else if (node == m_left) {
        r = std::min(limit, -v.x());
        v.setX(-r);
    } else if (node == m_right) {
        r = std::min(limit, v.x());
        v.setX(r);
    } else {
        return MeasureItem::onNodeItemChange(node, change, value);
    }
    const std::pair<NodeItem*, QPointF> places[] = {
        { m_top, QPointF(0, -r) },
        { m_bottom, QPointF(0, r) },
        { m_left, QPointF(-r, 0) },
        { m_right, QPointF(r, 0) },
    };
    for (const auto& [handle, place] : places) {
        // The dragged handle is left out because its place is settled by the returned value.
        if (handle != node)
            handle->setPos(place);
    }
    return MeasureItem::onNodeItemChange(node, change, v);
}

// A 40 by 30 rectangle at (10, 10) gives a radius of 15 and a centre at (25, 25); rect() then
// returns the 30 by 30 square, not the rectangle passed in.
void CircleMeasureItem::setRect(const QRectF& rect)
{
    const qreal r = std::min(rect.width(), rect.height()) / 2;
    m_top->setPos(0, -r);
    m_bottom->setPos(0, r);
    m_left->setPos(-r, 0);
    m_right->setPos(r, 0);
    refreshShape();
    setPos(rect.topLeft() + QPointF(r, r));
}

QRectF CircleMeasureItem::rect() const
{
    return m_entity->points.boundingRect().translated(pos());
}

EggMeasureItem::EggMeasureItem(int id, QMenu* menu)
    : CircleMeasureItem(id, menu)
{
}

int EggMeasureItem::type() const
{
    return Type;
}

// Goes past the circle's version to the base, so the two axes stay independent. Moving the bottom
// handle to 12 puts the top one at -12; being unselected, the mirrored handle returns early, and
// the base call then refreshes the shape once both are in place.
QVariant EggMeasureItem::onNodeItemChange(NodeItem* node, GraphicsItemChange change, const QVariant& value)
{
    if (change != ItemPositionHasChanged)
        return MeasureItem::onNodeItemChange(node, change, value);
    if (!node->isSelected())
        return value;
    // The opposite handle mirrors the dragged one: the ellipse stays centred.
    const QPointF p = node->pos();
    if (node == m_top)
        m_bottom->setPos(m_bottom->pos().x(), -p.y());
    else if (node == m_bottom)
        m_top->setPos(m_top->pos().x(), -p.y());
    else if (node == m_left)
        m_right->setPos(-p.x(), m_right->pos().y());
    else if (node == m_right)
        m_left->setPos(-p.x(), m_left->pos().y());
    return MeasureItem::onNodeItemChange(node, change, value);
}

void EggMeasureItem::setRect(const QRectF& rect)
{
    const QPointF centre = rect.center();
    // Half-axes: a 40 by 30 rectangle at (10, 10) gives 20 and 15, with the item's origin at the
    // centre (30, 25).
    const qreal a = rect.right() - centre.x();
    const qreal b = rect.bottom() - centre.y();
    m_top->setPos(0, -b);
    m_bottom->setPos(0, b);
    m_left->setPos(-a, 0);
    m_right->setPos(a, 0);
    for (NodeItem* handle : { m_top, m_bottom, m_left, m_right })
        handle->setVisible(false);
    refreshShape();
    setPos(rect.topLeft() + QPointF(a, b));
}

PolygonMeasureItem::PolygonMeasureItem(int id, QMenu* menu)
    : MeasureItem(id, menu, std::make_unique<PolygonEntity>())
{
}

int PolygonMeasureItem::type() const
{
    return Type;
}

// Vertex order is kept, since it defines the outline.
void PolygonMeasureItem::refreshShape()
{
    QPolygonF points;
    points.reserve(int(m_vertices.size()));
    for (const NodeItem* vertex : m_vertices)
        points.append(vertex->pos());
    m_entity->points = points;
    MeasureItem::refreshShape();
}

void PolygonMeasureItem::setPolygon(const QPolygonF& polygon)
{
    if (!m_vertices.empty() || polygon.isEmpty())
        return;
    // The first vertex becomes the item's origin, so its handle starts at (0, 0): (5, 5), (15, 5),
    // (10, 20) are stored as (0, 0), (10, 0), (5, 15).
    const QPointF origin = polygon.first();
    for (const QPointF& vertex : polygon) {
        NodeItem* handle = addHandle(new NodeItem(this));
        // A new polygon shows its vertices until first hovered or selected.
        handle->setVisible(true);
        handle->setPos(vertex - origin);
        m_vertices.push_back(handle);
    }
    refreshShape();
    setPos(origin);
}

QPolygonF PolygonMeasureItem::polygon() const
{
    QPolygonF points;
    for (const NodeItem* vertex : m_vertices)
        points.append(vertex->pos() + pos());
    return points;
}

// The static_cast relies on the type values being consecutive, with the polygon's the highest. A
// new shape needs a value inside the range or a wider upper bound, and no unrelated item may use a
// value within it.
MeasureItem* toMeasureItem(QGraphicsItem* item)
{
    if (item == nullptr)
        return nullptr;
    const int type = item->type();
    if (type >= MeasureItem::Type && type <= PolygonMeasureItem::Type)
        return static_cast<MeasureItem*>(item);
    return nullptr;
}

const MeasureItem* toMeasureItem(const QGraphicsItem* item)
{
    // The const_cast only reuses the lookup above, which does not modify the item; the result is
    // const again.
    return toMeasureItem(const_cast<QGraphicsItem*>(item));
}

} // namespace Zentho
