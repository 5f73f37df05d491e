/*
 * Computes the hit areas, bounds and label anchors of the canvas shapes and paints them with
 * outlines of constant screen width. Sizes meant in screen pixels are divided by a scale: paint
 * reads it from the painter, while boundingRect relies on viewScale, so the two must agree or a
 * shape draws outside its bounds. Line, rectangle, ellipse and polygon take their geometry from
 * points and share the base bounds and strokeOutline. The point, the handle and the triangles are
 * built around the item's origin and compute their own bounds.
 */
#include "ShapeEntity.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace Zentho
{

namespace
{

// Grows a rectangle by m on every side.
QRectF grown(const QRectF& rect, qreal m)
{
    return rect.adjusted(-m, -m, m, m);
}

// Centred on the origin; half is half the edge, so square(3) runs from -3 to 3.
QRectF square(qreal half)
{
    return QRectF(-half, -half, 2 * half, 2 * half);
}

// The arm end of the point cross hair and its pen width and centre gap at a scale.
struct CrossHair {
    // At scale 1 the width is 2, the gap 6 and the arm end 8 * 0.618 + 6 = 10.944. The gap is 6
    // screen pixels up to scale 6 and stays at 1 item unit beyond that.
    explicit CrossHair(qreal lod)
        : width(2 / lod)
        , gap(std::max<qreal>(1, 6 / lod))
        , arm((width + gap) * 0.618 + gap)
    {
    }
    // Members are initialised in declaration order and arm is computed from the other two, so it
    // must stay last.
    qreal width;
    qreal gap;
    qreal arm;
};

// True from a scale of 2/7, about 0.29, upwards. The bounds and paint of PointEntity both ask
// here, so they switch at the same scale.
bool crossHairShown(qreal lod)
{
    return lod * 7 >= 2;
}

// The handle square's sizes at a scale.
struct HandleSize {
    // Up to scale 2 side is 2 item units; beyond that it shrinks to stay 4 screen pixels. At scale
    // 1 edge is 1, side 2 and bracket 5.2356; at scale 4 they are 0.25, 1 and 2.6178. bracket
    // needs side, so side must be declared before it.
    explicit HandleSize(qreal lod)
        : edge(1 / lod)
        , side(2 * std::min<qreal>(1, 2 / lod))
        , bracket(side * 1.6178 + side)
    {
    }
    qreal edge;
    qreal side;
    qreal bracket;
};

// The tip lies on the origin and the body below it, since y grows downwards.
const QPolygonF& upTriangle()
{
    static const QPolygonF triangle({ QPointF(0, 0), QPointF(-6.5, 13), QPointF(6.5, 13) });
    return triangle;
}

const QPolygonF& downTriangle()
{
    static const QPolygonF triangle({ QPointF(-6.5, -13), QPointF(6.5, -13), QPointF(0, 0) });
    return triangle;
}

// The white two-pixel pen with one pixel of antialiasing reaches 2 pixels
// beyond the triangle; the painter draws in screen pixels.
QRectF triangleBounds(const QPolygonF& triangle, qreal viewScale)
{
    // The upward triangle grows from 13 by 13 to 17 by 17 with its corner at (-8.5, -2); at
    // viewScale 2 that gives 8.5 by 8.5 at (-4.25, -1).
    const QRectF screen = grown(triangle.boundingRect(), 2);
    return QRectF(screen.topLeft() / viewScale, screen.size() / viewScale);
}

void paintTriangle(QPainter* painter, const QPolygonF& triangle, const QColor& fill)
{
    const qreal lod = levelOfDetail(painter);
    painter->save();
    painter->setPen(QPen(QBrush(Qt::white, Qt::SolidPattern), 2));
    // Cancels the view's scale, so the triangle's points and the pen width count as screen pixels.
    // The scale must be read before this call, as it changes the painter's transform.
    painter->scale(1 / lod, 1 / lod);
    painter->setBrush(QBrush(fill, Qt::SolidPattern));
    painter->drawPolygon(triangle, Qt::OddEvenFill);
    painter->restore();
}

} // namespace

qreal levelOfDetail(const QPainter* painter)
{
    return QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
}

ShapeEntity::~ShapeEntity() = default;

// The margin is 3 item units until the outline needs more: at viewScale 0.5 it reaches 2.5 / 0.5 =
// 5. A shape without enough points still gets a 6 by 6 rectangle at the origin.
QRectF ShapeEntity::boundingRect() const
{
    return grown(shape().boundingRect(), std::max<qreal>(3, outlineReach()));
}

// The width is in item units: at scale 4 it is 0.5, which the view enlarges back to 2 pixels.
QPen ShapeEntity::outlinePen(qreal lod) const
{
    return QPen(QBrush(color, Qt::SolidPattern), 2 / lod, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Calls draw twice, so it must draw the same geometry each time and leave pen and brush alone. The
// casing has to come first, or it would cover the coloured line.
void ShapeEntity::strokeOutline(QPainter* painter, const std::function<void()>& draw) const
{
    const qreal lod = levelOfDetail(painter);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(
        QPen(QBrush(QColor(0, 0, 0, 160), Qt::SolidPattern), 3 / lod, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw();
    painter->setPen(outlinePen(lod));
    draw();
}

qreal ShapeEntity::outlineReach() const
{
    // Half the pen's width, by sqrt(2) for a square cap on a slanted line,
    // plus one pixel of antialiasing: (sqrt(2) + 1) pixels, rounded up; the
    // casing's round caps, half its width and a pixel, reach as far.
    return 2.5 / viewScale;
}

PointEntity::PointEntity(int style)
    : style(style)
{
    points = QPolygonF(QRectF(-0.5, -0.5, 1, 1));
}

QPainterPath PointEntity::shape() const
{
    QPainterPath path;
    path.addRect(square(3));
    return path;
}

QRectF PointEntity::boundingRect() const
{
    // Without the cross hair only the hit area of 3 and its margin of 3 remain.
    if (!crossHairShown(viewScale))
        return square(6);
    // The arms' square caps and the highlight square's outline reach half a
    // pen width beyond the arm end, antialiasing one pixel more.
    const CrossHair cross(viewScale);
    // At scale 1 this is 10.944 + 1 + 1 = 12.944; at scale 4 the sum is only about 3.24, so the
    // minimum of 6 applies.
    return square(std::max<qreal>(6, cross.arm + cross.width / 2 + 1 / viewScale));
}

QPointF PointEntity::anchorPoint() const
{
    return QPointF(shape().boundingRect().right() + 0.618, 0);
}

void PointEntity::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const qreal lod = levelOfDetail(painter);
    if (!crossHairShown(lod))
        return;
    const CrossHair cross(lod);
    const qreal a = cross.gap;
    const qreal l = cross.arm;
    painter->setPen(outlinePen(lod));
    painter->setBrush(Qt::NoBrush);
    painter->drawLine(QPointF(0, -l), QPointF(0, -a));
    painter->drawLine(QPointF(0, a), QPointF(0, l));
    painter->drawLine(QPointF(-l, 0), QPointF(-a, 0));
    painter->drawLine(QPointF(a, 0), QPointF(l, 0));
    // A highlighted point gets a frame through the arm ends in place of the centre mark.
    if (highlight) {
        painter->drawRect(square(l));
    } else if (a <= 6) {
        // Reached only at scale 1 and above, where the gap is 6 or less. At scale 1 the mark has a
        // radius of 4 and fits inside the arms, which start at 6.
        const qreal r = (cross.width + a) / 2;
        if (style == 0)
            painter->drawRect(square(r));
        else
            painter->drawEllipse(square(r));
    }
}

QPainterPath LineEntity::shape() const
{
    QPainterPath path;
    if (points.size() < 2)
        return path;
    const QPointF p0 = points[0];
    const QPointF p1 = points[1];
    // The strip is widened across the line's main direction, by 2 units on each side. With a fixed
    // vertical offset a vertical line would have a hit area of zero width.
    const bool steep = std::abs(p1.y() - p0.y()) > std::abs(p1.x() - p0.x());
    const QPointF o = steep ? QPointF(2, 0) : QPointF(0, 2);
    path.addPolygon(QPolygonF(QVector<QPointF> { p0, p0 - o, p1 - o, p1, p1 + o, p0 + o }));
    path.closeSubpath();
    return path;
}

QPointF LineEntity::anchorPoint() const
{
    if (points.size() < 2)
        return QPointF();
    return (points[0] + points[1]) / 2;
}

void LineEntity::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (points.size() < 2)
        return;
    strokeOutline(painter, [&] { painter->drawLine(points[0], points[1]); });
}

namespace
{

// The two points may be any opposite corners: (10, 8) and (2, 3) give a rectangle at (2, 3) of 8
// by 5. With fewer than two points the result is a null rectangle.
QRectF spanned(const QPolygonF& points)
{
    if (points.size() < 2)
        return QRectF();
    return QRectF(points[0], points[1]).normalized();
}

} // namespace

// The hit area covers the interior as well as a margin of 2, although paint draws only the
// outline.
QPainterPath RectEntity::shape() const
{
    QPainterPath path;
    if (points.size() >= 2)
        path.addRect(grown(spanned(points), 2));
    return path;
}

QPointF RectEntity::anchorPoint() const
{
    const QRectF rect = spanned(points);
    return QPointF(rect.left(), rect.center().y());
}

void RectEntity::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (points.size() < 2)
        return;
    strokeOutline(painter, [&] { painter->drawRect(spanned(points)); });
}

// The interior counts as hit here too, but there is no extra margin around the ellipse.
QPainterPath EggEntity::shape() const
{
    QPainterPath path;
    if (points.size() >= 2)
        path.addEllipse(spanned(points));
    return path;
}

QPointF EggEntity::anchorPoint() const
{
    const QRectF rect = spanned(points);
    return QPointF(rect.left(), rect.center().y());
}

void EggEntity::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (points.size() < 2)
        return;
    strokeOutline(painter, [&] { painter->drawEllipse(spanned(points)); });
}

// Closing the path joins the last point to the first. The path's default odd-even rule applies, so
// areas that a self-crossing outline encloses twice are not hit.
QPainterPath PolygonEntity::shape() const
{
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

QPointF PolygonEntity::anchorPoint() const
{
    return points.isEmpty() ? QPointF() : points.first();
}

void PolygonEntity::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    strokeOutline(painter, [&] { painter->drawPolygon(points, Qt::OddEvenFill); });
}

QPainterPath NodeEntity::shape() const
{
    QPainterPath path;
    path.addRect(square(3));
    return path;
}

QRectF NodeEntity::boundingRect() const
{
    // The bracket frame's outline, half a pen width and one pixel of
    // antialiasing: all screen sizes, so they grow as the view zooms out.
    const HandleSize size(viewScale);
    // At scale 1 this is 5.2356 + 1 + 2, about 8.24; at scale 4 the sum falls to about 3.37 and
    // the minimum of 6 holds.
    return square(std::max<qreal>(6, size.bracket + size.edge + 2 / viewScale));
}

QPointF NodeEntity::anchorPoint() const
{
    return QPointF(0, 0);
}

void NodeEntity::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const qreal lod = levelOfDetail(painter);
    const HandleSize size(lod);
    const qreal d = size.side;
    const qreal e = size.edge;
    painter->setPen(outlinePen(lod));
    if (highlight) {
        const qreal h = size.bracket + e;
        for (const QPointF corner : { QPointF(-h, -h), QPointF(h, -h), QPointF(h, h), QPointF(-h, h) }) {
            // The signs point from each corner towards the centre, so the two short strokes form a
            // bracket that opens inwards.
            const qreal sx = corner.x() < 0 ? 1 : -1;
            const qreal sy = corner.y() < 0 ? 1 : -1;
            painter->drawLine(corner, corner + QPointF(sx * d, 0));
            painter->drawLine(corner, corner + QPointF(0, sy * d));
        }
    }
    painter->setBrush(QBrush(color, Qt::SolidPattern));
    painter->drawRect(square(d + e));
}

// The empty path leaves the marker without a hit area. The base bounds are derived from shape(),
// so boundingRect has to be computed from the triangle instead.
QPainterPath PositiveTriangleEntity::shape() const
{
    return QPainterPath();
}

QRectF PositiveTriangleEntity::boundingRect() const
{
    return triangleBounds(upTriangle(), viewScale);
}

QPointF PositiveTriangleEntity::anchorPoint() const
{
    return QPointF(1, 0);
}

void PositiveTriangleEntity::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    paintTriangle(painter, upTriangle(), QColor(0xFE, 0x35, 0x6E));
}

QPainterPath InvertedTriangleEntity::shape() const
{
    return QPainterPath();
}

// The body lies above the origin: at viewScale 1 the bounds run from y = -15 to y = 2.
QRectF InvertedTriangleEntity::boundingRect() const
{
    return triangleBounds(downTriangle(), viewScale);
}

QPointF InvertedTriangleEntity::anchorPoint() const
{
    return QPointF(1, 0);
}

void InvertedTriangleEntity::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    paintTriangle(painter, downTriangle(), QColor(0x07, 0x8D, 0xF5));
}

} // namespace Zentho
