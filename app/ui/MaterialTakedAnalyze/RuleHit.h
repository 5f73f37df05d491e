// Which rule a press on the picture is for. Rules overlap: a point inside a
// polygon lies under the polygon's filled hit area, and the scene hands a
// press to whatever was drawn last. Of the rules (and rule handles) under
// the press the one with the smallest hit area takes it, so that every rule
// can be reached however the rules were drawn.
#pragma once

#include <QPointF>

class QGraphicsItem;
class QGraphicsScene;

namespace Zentho
{

class RuleHit
{
public:
    // Finds the rule under point and, while this object lives, stacks it
    // above the other rules, so that the scene's own delivery of a press,
    // a double click or a context menu reaches it first.
    RuleHit(const QGraphicsScene& scene, const QPointF& point);
    ~RuleHit();

    RuleHit(const RuleHit&) = delete;
    RuleHit& operator=(const RuleHit&) = delete;

    // The measure item or the handle of one under point that a press there
    // is for; null when there is none.
    static QGraphicsItem* itemAt(const QGraphicsScene& scene, const QPointF& point);

private:
    // The scene is asked whether the item is still there before it is
    // restored: a menu or dialog opened meanwhile may have deleted it.
    const QGraphicsScene& m_scene;
    QGraphicsItem* m_raised = nullptr;
    qreal m_savedZ = 0;
};

} // namespace Zentho
