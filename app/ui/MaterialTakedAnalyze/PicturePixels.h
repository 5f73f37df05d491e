// The canvas draws picture pixel (x, y) over the unit square from (x, y) to
// (x + 1, y + 1) of the picture item. A place on the picture belongs to the
// pixel drawn under it, and the points of a rule stand on the centres of
// their pixels: the pixel under a cross or a corner is the one stored for
// it and the one measured, at any zoom.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>

#include <cmath>

namespace Zentho
{

// The pixel drawn under a place on the picture.
inline QPoint pixelAt(const QPointF& place)
{
    return QPoint(int(std::floor(place.x())), int(std::floor(place.y())));
}

// Where a rule's point on that pixel stands.
inline QPointF pixelCentre(const QPoint& pixel)
{
    return QPointF(pixel.x() + 0.5, pixel.y() + 0.5);
}

// A place moved onto the centre of the pixel drawn under it.
inline QPointF onPixelCentre(const QPointF& place)
{
    return pixelCentre(pixelAt(place));
}

// From the centre of a picture's first pixel to that of its last, given the
// rectangle the picture is drawn over: where a rule's points may stand.
inline QRectF pixelCentres(const QRectF& picture)
{
    return picture.adjusted(0.5, 0.5, -0.5, -0.5);
}

} // namespace Zentho
