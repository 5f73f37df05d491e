/*
 * Holds one picture with the measure items as its children, and turns mouse input into new,
 * selected or deleted items. In draw mode a press starts a temporary rubber band, moves reshape
 * it, and the release or the last polygon click lets buildMeasureItem make the real item, which
 * insertItem adds and announces. setImage has to come first: without a picture, presses are
 * ignored and nothing is inserted. Selection and position changes pass through slots here, which
 * condense them before sending the scene's own signals.
 */
#include "DiagramScene.h"

#include "LabelItems.h"
#include "MeasureItem.h"
#include "NodeItem.h"
#include "PicturePixels.h"
#include "RuleHit.h"

#include <QDebug>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>

#include <algorithm>

namespace Zentho
{

// m_texts gets a callback instead of a fixed transform, so each placement uses the scale valid at
// that moment: that of a grab or that of the view.
DiagramScene::DiagramScene(QObject* parent)
    : QGraphicsScene(parent)
    , m_texts([this] { return placementTransform(); })
{
    // Registered by name so that these types can also travel through queued connections.
    qRegisterMetaType<QList<int>>("QList<int>");
    qRegisterMetaType<MeasureItem*>("MeasureItem*");
    // Without an index Qt searches the items one by one, but has no index to update while they are
    // dragged.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    // Restarted by every change: it fires once an item has rested 32 ms.
    m_stayedTimer.setInterval(32);
    m_stayedTimer.setSingleShot(true);
    connect(&m_stayedTimer, SIGNAL(timeout()), this, SLOT(onStayedTimerOut()));
    connect(this, SIGNAL(signalItemPositionChange(MeasureItem*)), this, SLOT(onItemPositionChange(MeasureItem*)));
    connect(this, SIGNAL(selectionChanged()), this, SLOT(onSceneSelectionChanged()));
}

// The sets of moved and selected items are destroyed before the base class deletes the remaining
// items, so a slot running at that point would touch dead members.
DiagramScene::~DiagramScene()
{
    // Items still emit through the scene while it takes them down.
    blockSignals(true);
}

// The picture item is created once and then only gets a new pixmap, so the measure items, being
// its children, survive a change of picture.
void DiagramScene::setImage(const QImage& image)
{
    if (m_picture == nullptr) {
        m_picture = new QGraphicsPixmapItem;
        // The whole picture counts for hits; a mask would be built from
        // the alpha channel for nothing.
        m_picture->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
        // Nothing drawn over the picture reaches past it: a rule or marker at
        // its very edge is cut there rather than drawn on the background.
        m_picture->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
        addItem(m_picture);
    }
    m_picture->setPixmap(QPixmap::fromImage(image));
    // Keeps the picture below top-level items with the default Z value of 0, such as the rubber
    // band.
    m_picture->setZValue(-2);
    m_texts.setPicture(m_picture);
}

QImage DiagramScene::grabImage()
{
    if (m_picture == nullptr)
        return QImage();
    const QSize size = m_picture->boundingRect().size().toSize();
    // A failed colouring leaves an empty picture: there is nothing to render.
    if (size.isEmpty())
        return QImage();
    // The longer side decides the size: a 400 x 200 picture has ratio 2 and becomes 800 x 400, a
    // 200 x 400 one has ratio 0.5 and becomes 300 x 600.
    const float ratio = float(size.width()) / float(size.height());
    const QSize target
        = size.height() > size.width() ? QSize(int(600.0f * ratio), 600) : QSize(800, int(800.0f / ratio));
    QImage image(target, QImage::Format_RGB888);
    // A new QImage has undefined contents, and rounding the target size down can leave an edge
    // that render() does not cover.
    image.fill(Qt::black);
    // The boxes and labels keep their pixel size in the image too: they are
    // fitted and placed for its scale while it is drawn.
    m_grabScale = qreal(target.width()) / size.width();
    m_texts.layOutBoxes();
    m_texts.placeTexts();
    QPainter painter(&image);
    render(&painter, QRectF(image.rect()), m_picture->boundingRect(), Qt::KeepAspectRatio);
    painter.end();
    // Zero makes placementTransform use the view again; the second layout puts the boxes and
    // labels back where the screen needs them.
    m_grabScale = 0;
    m_texts.layOutBoxes();
    m_texts.placeTexts();
    return image;
}

// A half-drawn shape does not outlive a mode change, not even a change to the same mode.
void DiagramScene::setMode(int mode)
{
    m_mode = mode;
    discardRubberBand();
}

// On false the item was not taken and still belongs to the caller. On success the scene owns it,
// it lies in picture coordinates, and it replaces the previous selection before signalItemInserted
// goes out.
bool DiagramScene::insertItem(MeasureItem* item)
{
    if (item == nullptr || m_picture == nullptr)
        return false;
    if (item->scene() != this)
        addItem(item);
    item->setParentItem(m_picture);
    item->setViewScale(m_viewScale);
    item->setColor(m_drawColor);
    if (item->menu() == nullptr)
        item->setMenu(m_itemMenu);
    clearSelection();
    item->setSelected(true);
    emit signalItemInserted(item);
    return true;
}

void DiagramScene::deleteItem(QGraphicsItem* item)
{
    MeasureItem* measure = toMeasureItem(item);
    if (measure == nullptr)
        return;
    // Read before the delete, because the signal goes out when only the id is left.
    const int id = measure->id;
    // Otherwise the running timer would later hand out a pointer to a deleted item.
    m_movedItems.erase(measure);
    removeItem(measure);
    delete measure;
    // The pointer is only compared here, never followed.
    m_selectedItems.erase(measure);
    emit signalItemDeleted(QList<int> { id });
}

void DiagramScene::deleteItemAt(const QPointF& point)
{
    if (QGraphicsItem* hit = RuleHit::itemAt(*this, point))
        deleteItemOrSelection(hit);
}

// A node stands for the measure item it belongs to. With A and B selected, hitting A or one of its
// nodes deletes both; hitting C deletes only C and leaves A and B unselected.
void DiagramScene::deleteItemOrSelection(QGraphicsItem* item)
{
    MeasureItem* measure = toMeasureItem(item);
    if (measure == nullptr) {
        if (NodeItem* node = toNodeItem(item))
            measure = toMeasureItem(node->parentItem());
    }
    if (measure == nullptr)
        return;
    // This is a separate list, so the loop is not disturbed when deleteItem changes
    // m_selectedItems.
    const QList<MeasureItem*> selected = selectedMeasureItems();
    if (selected.contains(measure)) {
        for (MeasureItem* doomed : selected)
            deleteItem(doomed);
    } else {
        clearSelection();
        deleteItem(measure);
    }
}

void DiagramScene::removeAllMeasureItems()
{
    // measureItems() returns its own list, so deleting children of the picture does not upset the
    // loop. One deletion signal is sent per item.
    for (MeasureItem* item : measureItems())
        deleteItem(item);
}

// Hides QGraphicsScene::clear(), which would delete the picture item as well. Here the picture
// stays and the feature points are only hidden.
void DiagramScene::clear()
{
    removeAllMeasureItems();
    for (int index = 0; index < 3; ++index)
        setFeaturePoint(index, QVariant(), QString());
    setOsdText(QString(), QString());
}

QList<MeasureItem*> DiagramScene::measureItems() const
{
    QList<MeasureItem*> result;
    if (m_picture == nullptr)
        return result;
    for (QGraphicsItem* child : m_picture->childItems()) {
        if (MeasureItem* item = toMeasureItem(child))
            result.append(item);
    }
    return result;
}

QList<MeasureItem*> DiagramScene::selectedMeasureItems() const
{
    // The set is ordered by pointer value, so the order says nothing about which item was selected
    // first.
    return QList<MeasureItem*>(m_selectedItems.begin(), m_selectedItems.end());
}

FeaturePointItem* DiagramScene::featurePoint(int index) const
{
    // find() is used because operator[] would add a null entry, and setViewScale follows each
    // stored pointer without a check.
    const auto found = m_featurePoints.find(index);
    return found == m_featurePoints.end() ? nullptr : found->second;
}

bool DiagramScene::setFeaturePoint(int index, const QVariant& point, const QString& text)
{
    if (index < 0 || index >= 3 || m_picture == nullptr)
        return false;
    // An invalid variant converts to (0, 0), which lies inside a picture that has a size. That is
    // how a request to hide the point gets past the bounds check.
    const QPointF place = point.toPointF();
    if (!m_picture->boundingRect().contains(place))
        return false;
    FeaturePointItem*& item = m_featurePoints[index];
    if (item == nullptr) {
        item = new FeaturePointItem(index, m_picture);
        item->setViewScale(m_viewScale);
    }
    if (point.isValid()) {
        item->setPosAndText(place, text);
        item->show();
    } else {
        item->hide();
    }
    return true;
}

void DiagramScene::setOsdText(const QString& primary, const QString& secondary)
{
    m_texts.setText(primary, secondary);
}

void DiagramScene::setOsdTable(const OsdTable& table, const QString& secondary)
{
    m_texts.setTable(table, secondary);
}

QTransform DiagramScene::placementTransform() const
{
    // The grab comes first, even when a view exists, because its image has a scale of its own. The
    // stored view scale serves only while no view shows the scene.
    if (m_grabScale > 0)
        return QTransform::fromScale(m_grabScale, m_grabScale);
    const QList<QGraphicsView*> shown = views();
    if (!shown.isEmpty())
        return shown.first()->viewportTransform();
    return QTransform::fromScale(m_viewScale, m_viewScale);
}

QVector<QRectF> DiagramScene::osdRects(const QTransform& viewport) const
{
    return m_texts.boxRects(viewport);
}

QList<TextItem*> DiagramScene::textItems() const
{
    return m_texts.texts();
}

void DiagramScene::separateTexts()
{
    m_texts.separate();
}

QPointF DiagramScene::clampToPicture(const QPointF& point) const
{
    if (m_picture == nullptr)
        return QPointF(0, 0);
    // The integer rectangle matters: QRect::right() is left + width - 1, so a picture 640 wide at
    // 0 limits x to 639, its last pixel. QRectF would allow 640.
    const QRect bounds = m_picture->boundingRect().toRect();
    QPointF p = point;
    if (p.x() < bounds.left())
        p.setX(bounds.left());
    else if (p.x() > bounds.right())
        p.setX(bounds.right());
    if (p.y() < bounds.top())
        p.setY(bounds.top());
    else if (p.y() > bounds.bottom())
        p.setY(bounds.bottom());
    return p;
}

void DiagramScene::setViewScale(qreal scale)
{
    if (scale <= 0)
        return;
    // Kept for items made later: insertItem and setFeaturePoint pass it on to them.
    m_viewScale = scale;
    for (MeasureItem* item : measureItems())
        item->setViewScale(scale);
    for (const auto& [index, point] : m_featurePoints)
        point->setViewScale(scale);
    m_texts.scaleChanged();
}

void DiagramScene::onSceneSelectionChanged()
{
    // A selected node counts as its owner, and the set merges the two. Moving the selection from
    // an item to one of its own nodes therefore leaves the set equal and sends no signal.
    std::set<MeasureItem*> selected;
    for (QGraphicsItem* item : selectedItems()) {
        if (MeasureItem* measure = toMeasureItem(item)) {
            selected.insert(measure);
        } else if (NodeItem* node = toNodeItem(item)) {
            if (MeasureItem* owner = toMeasureItem(node->parentItem()))
                selected.insert(owner);
        }
    }
    if (selected == m_selectedItems)
        return;
    // Stored before the signal, so a receiver that asks selectedMeasureItems() gets the new
    // selection.
    m_selectedItems = std::move(selected);
    emit signalItemSelectionChange();
}

void DiagramScene::onItemPositionChange(MeasureItem* item)
{
    // The set holds an item once however often it moves, and one timer serves them all. Moves at
    // 0, 20 and 40 ms lead to a single report at about 72 ms.
    m_movedItems.insert(item);
    m_stayedTimer.start();
}

void DiagramScene::onStayedTimerOut()
{
    // One at a time: a receiver may delete an item still waiting here, and
    // deleting takes it out of the set.
    while (!m_movedItems.empty()) {
        MeasureItem* item = *m_movedItems.begin();
        // Taken out before the signal, after which the item is not touched again, since the
        // receiver may have deleted it.
        m_movedItems.erase(m_movedItems.begin());
        if (item->id == 0)
            qDebug() << "Item id is :" << item->id;
        emit signalItemStayedNewPosition(item);
    }
}

bool DiagramScene::drawingPolygon() const
{
    return m_mode == SceneDraw && m_polygonCount <= kMaxPolygonVertices && m_rubberBand
        && m_rubberBand->type() == QGraphicsPolygonItem::Type;
}

QPen DiagramScene::rubberBandPen() const
{
    // Two pixels wide on screen at the first view's scale.
    qreal width = 2;
    if (!views().isEmpty()) {
        const QGraphicsView* view = views().first();
        // Two viewport pixels are measured in scene units: at a zoom of 2 they give a width of 1.
        width = view->mapToScene(QPoint(2, 0)).x() - view->mapToScene(QPoint(0, 0)).x();
    }
    return QPen(QBrush(m_drawColor, Qt::SolidPattern), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void DiagramScene::discardRubberBand()
{
    if (m_rubberBand) {
        removeItem(m_rubberBand);
        delete m_rubberBand;
        m_rubberBand = nullptr;
    }
    // Reset even without a band, since a count of 0 is what makes the next polygon click start a
    // new shape.
    m_polygonCount = 0;
}

void DiagramScene::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (event->reason() == QGraphicsSceneContextMenuEvent::Mouse && m_rightButtonDown) {
        // Asked for on the press: the release decides whether it opens.
        m_menuPending = true;
        m_pendingMenuScenePos = event->scenePos();
        m_pendingMenuScreenPos = event->screenPos();
        m_pendingMenuModifiers = event->modifiers();
        event->accept();
        return;
    }
    // The release handler grants one menu per non-left release that did not finish a polygon.
    // Without such a grant the event is swallowed below, which keeps the menu shut after a
    // polygon's closing click.
    if (m_contextMenuAllowance > 0) {
        --m_contextMenuAllowance;
        const RuleHit hit(*this, event->scenePos());
        QGraphicsScene::contextMenuEvent(event);
        return;
    }
    event->accept();
}

void DiagramScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Noted before the picture check, so that a press outside the picture also clears a menu left
    // waiting.
    if (event->button() == Qt::RightButton) {
        m_rightButtonDown = true;
        m_menuPending = false;
    }
    if (m_picture == nullptr || !m_picture->contains(m_picture->mapFromScene(event->scenePos()))) {
        event->ignore();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        // A polygon is finished by the release, so its press is only accepted. With another shape,
        // the press of a second button cancels the drawing.
        if (drawingPolygon()) {
            event->accept();
        } else if (m_rubberBand) {
            discardRubberBand();
            event->accept();
        } else {
            const RuleHit hit(*this, event->scenePos());
            QGraphicsScene::mousePressEvent(event);
        }
        return;
    }
    const QPen pen = rubberBandPen();
    if (m_mode == SceneDelete) {
        deleteItemAt(event->scenePos());
        event->accept();
        return;
    }
    if (m_mode != SceneDraw) {
        const RuleHit hit(*this, event->scenePos());
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    event->accept();
    // Drawn from and to the centres of the pixels under the mouse: the new
    // rule's points are the pixels it was drawn on.
    m_pressPoint = onPixelCentre(event->scenePos());
    const QPointF p = m_pressPoint;
    QAbstractGraphicsShapeItem* band = nullptr;
    switch (m_shapeKind) {
    case ShapePoint: {
        // A point needs no drag: the press makes the finished item, and the release adds nothing.
        auto* item = new PointMeasureItem(-1, m_itemMenu);
        item->setPos(p);
        insertItem(item);
        return;
    }
    case ShapeLine: {
        discardRubberBand();
        auto* line = new QGraphicsLineItem(QLineF(p, p));
        line->setPen(pen);
        addItem(line);
        m_rubberBand = line;
        return;
    }
    case ShapeRect:
        discardRubberBand();
        band = new QGraphicsRectItem(QRectF(p, p));
        break;
    case ShapeCircle:
    case ShapeEllipse:
        discardRubberBand();
        band = new QGraphicsEllipseItem(QRectF(p, p));
        break;
    case ShapePolygon:
        if (m_polygonCount == 0) {
            discardRubberBand();
            // Starts with the point twice: the first copy is fixed, the last follows the mouse.
            // Clicks on A, B and C give A A, then A B B, then A B C C with a count of 3;
            // buildMeasureItem drops the last one and keeps A B C.
            band = new QGraphicsPolygonItem(QPolygonF(QVector<QPointF> { p, p }));
            m_polygonCount = 1;
        } else if (auto* polygon = qgraphicsitem_cast<QGraphicsPolygonItem*>(m_rubberBand)) {
            // The moving last vertex stays where it is; a new one follows the mouse.
            QPolygonF vertices = polygon->polygon();
            vertices.append(p);
            polygon->setPolygon(vertices);
            // Reaching the limit finishes the polygon at once, without waiting for another button.
            if (++m_polygonCount == kMaxPolygonVertices) {
                buildMeasureItem(ShapePolygon);
                discardRubberBand();
            }
        }
        break;
    default:
        break;
    }
    // Still null when a click only extended a polygon, so the existing band is kept.
    if (band) {
        band->setPen(pen);
        addItem(band);
        m_rubberBand = band;
    }
}

void DiagramScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // Clamped first, so a drag that leaves the picture goes on along its edge.
    const QPointF p = onPixelCentre(clampToPicture(event->scenePos()));
    if (m_mode == SceneDraw && m_rubberBand) {
        const QRectF spanned = QRectF(m_pressPoint, p).normalized();
        switch (m_shapeKind) {
        case ShapeLine:
            if (auto* line = qgraphicsitem_cast<QGraphicsLineItem*>(m_rubberBand))
                line->setLine(QLineF(m_pressPoint, p));
            break;
        case ShapeRect:
            if (auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(m_rubberBand))
                rect->setRect(spanned);
            break;
        case ShapeCircle:
            if (auto* ellipse = qgraphicsitem_cast<QGraphicsEllipseItem*>(m_rubberBand)) {
                // The shorter side sets the diameter: a drag from (10, 10) to (50, 30) spans 40 x
                // 20 and gives a circle 20 wide at (10, 10).
                const qreal side = std::min(spanned.width(), spanned.height());
                ellipse->setRect(QRectF(spanned.topLeft(), QSizeF(side, side)));
            }
            break;
        case ShapeEllipse:
            if (auto* ellipse = qgraphicsitem_cast<QGraphicsEllipseItem*>(m_rubberBand))
                ellipse->setRect(spanned);
            break;
        case ShapePolygon:
            if (auto* polygon = qgraphicsitem_cast<QGraphicsPolygonItem*>(m_rubberBand)) {
                QPolygonF vertices = polygon->polygon();
                if (!vertices.isEmpty())
                    vertices.last() = p;
                polygon->setPolygon(vertices);
            }
            break;
        default:
            break;
        }
    }
    QGraphicsScene::mouseMoveEvent(event);
}

void DiagramScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Copied because the member is cleared before the value is needed further down.
        const bool menuPending = m_menuPending;
        if (event->button() == Qt::RightButton) {
            m_rightButtonDown = false;
            m_menuPending = false;
        }
        if (drawingPolygon()) {
            // The release finishes the polygon; no menu follows it.
            event->accept();
            // Fewer than three placed vertices make no area; such a polygon is dropped without an
            // item.
            if (m_polygonCount >= 3)
                buildMeasureItem(ShapePolygon);
            discardRubberBand();
            return;
        }
        ++m_contextMenuAllowance;
        QGraphicsScene::mouseReleaseEvent(event);
        if (menuPending) {
            // Replays the menu request held back at the press, at the position it had then.
            // m_rightButtonDown is already false and the allowance was just raised, so
            // contextMenuEvent now lets it through.
            QGraphicsSceneContextMenuEvent menuEvent(QEvent::GraphicsSceneContextMenu);
            menuEvent.setScenePos(m_pendingMenuScenePos);
            menuEvent.setScreenPos(m_pendingMenuScreenPos);
            menuEvent.setModifiers(m_pendingMenuModifiers);
            menuEvent.setReason(QGraphicsSceneContextMenuEvent::Mouse);
            menuEvent.setWidget(event->widget());
            contextMenuEvent(&menuEvent);
        }
        return;
    }
    // Points and polygons are missing here because they are built on the press, so their left
    // release goes to the base class.
    const bool dragged = m_shapeKind == ShapeLine || m_shapeKind == ShapeRect || m_shapeKind == ShapeCircle
        || m_shapeKind == ShapeEllipse;
    if (m_mode == SceneDraw && dragged) {
        // A click or a tiny drag draws nothing.
        if (m_rubberBand && m_rubberBand->shape().length() < 32) {
            discardRubberBand();
            QGraphicsScene::mouseReleaseEvent(event);
            return;
        }
        // Must run before the band is discarded, because the new item's geometry is read from it.
        buildMeasureItem(m_shapeKind);
        discardRubberBand();
        return;
    }
    QGraphicsScene::mouseReleaseEvent(event);
}

void DiagramScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    // While a polygon is drawn a double click is two of its clicks: the
    // first placed a vertex, the second adds none. Accepted, it goes no
    // further, where it would ask for the full-screen view.
    if (drawingPolygon()) {
        event->accept();
        return;
    }
    const RuleHit hit(*this, event->scenePos());
    QGraphicsScene::mouseDoubleClickEvent(event);
}

bool DiagramScene::buildMeasureItem(int kind)
{
    if (m_rubberBand == nullptr || m_picture == nullptr)
        return false;
    // Puts the band into the coordinate system of the picture, where insertItem places the measure
    // item too. The caller still has to discard the band afterwards.
    m_rubberBand->setParentItem(m_picture);
    MeasureItem* item = nullptr;
    switch (kind) {
    case ShapeLine:
        if (auto* line = qgraphicsitem_cast<QGraphicsLineItem*>(m_rubberBand)) {
            auto* measure = new LineMeasureItem(-1, m_itemMenu);
            measure->setLine(line->line());
            item = measure;
        }
        break;
    case ShapeRect:
        if (auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(m_rubberBand)) {
            auto* measure = new RectMeasureItem(-1, m_itemMenu);
            measure->setRect(rect->rect().normalized());
            item = measure;
        }
        break;
    case ShapeCircle:
    case ShapeEllipse:
        if (auto* ellipse = qgraphicsitem_cast<QGraphicsEllipseItem*>(m_rubberBand)) {
            // Both kinds take their geometry through the same setRect; only the class differs, so
            // a circle and an ellipse stay distinct types.
            CircleMeasureItem* measure
                = kind == ShapeCircle ? new CircleMeasureItem(-1, m_itemMenu) : new EggMeasureItem(-1, m_itemMenu);
            measure->setRect(ellipse->rect().normalized());
            item = measure;
        }
        break;
    case ShapePolygon:
        if (auto* polygon = qgraphicsitem_cast<QGraphicsPolygonItem*>(m_rubberBand);
            polygon && m_mode == SceneDraw && m_polygonCount <= kMaxPolygonVertices) {
            QPolygonF vertices = polygon->polygon();
            // The last vertex is the one following the mouse.
            vertices.removeLast();
            auto* measure = new PolygonMeasureItem(-1, m_itemMenu);
            measure->setPolygon(vertices);
            item = measure;
        }
        break;
    default:
        break;
    }
    if (item == nullptr)
        return false;
    return insertItem(item);
}

} // namespace Zentho
