#include "MeasureItemGeometry.h"

#include "MeasureItem.h"
#include "Rule.h"
#include "RuleCoordinates.h"

#include <QPolygon>

#include <algorithm>

namespace Zentho
{

int MeasureItemGeometry::ruleType(const MeasureItem* item)
{
    switch (item->type()) {
    case PointMeasureItem::Type:
        return PointRule;
    case LineMeasureItem::Type:
        return LineRule;
    case RectMeasureItem::Type:
        return RectangleRule;
    case PolygonMeasureItem::Type:
        return PolygonRule;
    case EggMeasureItem::Type:
        return EllipseRule;
    case CircleMeasureItem::Type:
        return CircleRule;
    default:
        return 0;
    }
}

void MeasureItemGeometry::writePoints(RuleParam& param, const MeasureItem* item, const QSize& pictureSize)
{
    QPolygon pixels;
    switch (item->type()) {
    case PointMeasureItem::Type:
        pixels << item->pos().toPoint();
        break;
    case LineMeasureItem::Type: {
        const QLine line = static_cast<const LineMeasureItem*>(item)->line().toLine();
        pixels << line.p1() << line.p2();
        break;
    }
    case RectMeasureItem::Type:
    case CircleMeasureItem::Type:
    case EggMeasureItem::Type: {
        // Each corner is rounded on its own: QRectF::toRect would take one
        // off the far corners, and the shape would shrink by a pixel on
        // every edit.
        const QRectF rect = item->type() == RectMeasureItem::Type
            ? static_cast<const RectMeasureItem*>(item)->rect()
            : static_cast<const CircleMeasureItem*>(item)->rect();
        const QPoint topLeft = rect.topLeft().toPoint();
        const QPoint bottomRight = rect.bottomRight().toPoint();
        pixels << topLeft << QPoint(bottomRight.x(), topLeft.y()) << bottomRight
               << QPoint(topLeft.x(), bottomRight.y());
        break;
    }
    case PolygonMeasureItem::Type:
        pixels = static_cast<const PolygonMeasureItem*>(item)->polygon().toPolygon();
        break;
    default:
        break;
    }
    const int count = std::min(int(pixels.size()), int(RuleParam::MaxPoints));
    param.pointCount = count;
    for (int i = 0; i < RuleParam::MaxPoints; ++i) {
        param.points[i] = i < count
            ? RulePoint { pixelToThousandths(pixels[i].x(), pictureSize.width()),
                  pixelToThousandths(pixels[i].y(), pictureSize.height()) }
            : RulePoint {};
    }
}

} // namespace Zentho
