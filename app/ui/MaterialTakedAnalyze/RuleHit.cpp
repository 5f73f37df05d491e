/*
 * Flattens the hit shapes under a point to polygons and compares their areas, with ruleOf passing
 * over items that are neither a measure item nor a handle of one. The constructor raises the rule
 * found by one z step and the destructor puts the saved z back, so the scene has to outlive the
 * object.
 */
#include "RuleHit.h"

#include "MeasureItem.h"
#include "NodeItem.h"

#include <QGraphicsScene>
#include <QPainterPath>

#include <cmath>
#include <limits>

namespace Zentho
{

namespace
{

// Area of an item's hit shape in scene units.
qreal hitArea(const QGraphicsItem& item)
{
    qreal area = 0;
    for (const QPolygonF& polygon : item.mapToScene(item.shape()).toFillPolygons()) {
        // Shoelace sum: a 4 by 3 rectangle gives 24 or -24 depending on its winding, hence the
        // absolute value and an area of 12.
        qreal twice = 0;
        for (int i = 0; i < polygon.size(); ++i) {
            const QPointF& a = polygon.at(i);
            const QPointF& b = polygon.at((i + 1) % polygon.size());
            twice += a.x() * b.y() - b.x() * a.y();
        }
        area += std::abs(twice) / 2;
    }
    return area;
}

// The measure item a hit belongs to: the item itself or a handle's owner.
QGraphicsItem* ruleOf(QGraphicsItem* hit)
{
    if (MeasureItem* measure = toMeasureItem(hit))
        return measure;
    if (NodeItem* node = toNodeItem(hit))
        return toMeasureItem(node->parentItem());
    return nullptr;
}

} // namespace

QGraphicsItem* RuleHit::itemAt(const QGraphicsScene& scene, const QPointF& point)
{
    QGraphicsItem* found = nullptr;
    qreal smallest = std::numeric_limits<qreal>::max();
    for (QGraphicsItem* hit : scene.items(point, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform())) {
        if (ruleOf(hit) == nullptr)
            continue;
        const qreal area = hitArea(*hit);
        // Ties go to the one drawn on top.
        if (area < smallest) {
            smallest = area;
            found = hit;
        }
    }
    return found;
}

RuleHit::RuleHit(const QGraphicsScene& scene, const QPointF& point)
    : m_scene(scene)
{
    m_raised = ruleOf(itemAt(scene, point));
    if (m_raised == nullptr)
        return;
    m_savedZ = m_raised->zValue();
    m_raised->setZValue(m_savedZ + 1);
}

RuleHit::~RuleHit()
{
    // The lookup compares addresses, so an item deleted meanwhile is not dereferenced.
    if (m_raised && m_scene.items().contains(m_raised))
        m_raised->setZValue(m_savedZ);
}

} // namespace Zentho
