/*
 * Maps a drawn shape to its rule type and copies its outline into a rule's parameters. Both
 * methods branch on the item's type() and have to know the same shapes: one without a case gets
 * type 0 and no points. writePoints() first gathers whole pixels in a polygon and then scales them
 * by the picture size, so snapping to pixels comes before scaling.
 */
#include "MeasureItemGeometry.h"

#include "MeasureItem.h"
#include "PicturePixels.h"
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
    // Each point is stored as the pixel drawn under it.
    QPolygon pixels;
    switch (item->type()) {
    case PointMeasureItem::Type:
        pixels << pixelAt(item->pos());
        break;
    case LineMeasureItem::Type: {
        const QLineF line = static_cast<const LineMeasureItem*>(item)->line();
        pixels << pixelAt(line.p1()) << pixelAt(line.p2());
        break;
    }
    case RectMeasureItem::Type:
    case CircleMeasureItem::Type:
    case EggMeasureItem::Type: {
        const QRectF rect = item->type() == RectMeasureItem::Type
            ? static_cast<const RectMeasureItem*>(item)->rect()
            : static_cast<const CircleMeasureItem*>(item)->rect();
        const QPoint topLeft = pixelAt(rect.topLeft());
        const QPoint bottomRight = pixelAt(rect.bottomRight());
        // The corners run round the rectangle from the top left: pixels (2,3) and (10,8) give
        // (2,3), (10,3), (10,8), (2,8). Circles and ellipses are stored by the corners of their
        // rect() too.
        pixels << topLeft << QPoint(bottomRight.x(), topLeft.y()) << bottomRight
               << QPoint(topLeft.x(), bottomRight.y());
        break;
    }
    case PolygonMeasureItem::Type:
        for (const QPointF& vertex : static_cast<const PolygonMeasureItem*>(item)->polygon())
            pixels << pixelAt(vertex);
        break;
    default:
        break;
    }
    // Vertices past MaxPoints are dropped, so pointCount never exceeds the array the loop fills.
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
