// How far two renderings of one picture lie apart, for tests that compare
// what is drawn in two ways.
#pragma once

#include <QImage>
#include <QtGlobal>

namespace Zentho::Test
{

// The mean difference per colour channel of two images of one size.
inline double meanDifference(const QImage& first, const QImage& second)
{
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    qint64 difference = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            difference += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    return double(difference) / (3.0 * a.width() * a.height());
}

} // namespace Zentho::Test
