// Icon drawing shared by the library's buttons and labels.
#include "IconPixmap.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace Velkit
{

QPixmap iconPixmap(const QString& path, const QSize& size, qreal devicePixelRatio)
{
    if (path.isEmpty() || size.isEmpty())
        return QPixmap();
    // A zero or negative ratio counts as 1, so a positive size is never multiplied down to nothing
    // here.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // QSize rounds each side to the nearest integer: 15x15 at ratio 1.25 is 18.75, so 19x19
    // pixels.
    const QSize pixels = size * ratio;
    const QString key = QStringLiteral("velkit:%1:%2x%3").arg(path).arg(pixels.width()).arg(pixels.height());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;

    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return QPixmap();
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        // A new QImage starts with undefined pixels; without the fill, they would show wherever
        // the SVG paints nothing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        // The painter must let go of the image before it is converted below; its destructor would
        // run only after that.
        painter.end();
        pixmap = QPixmap::fromImage(image);
    } else {
        QPixmap source(path);
        if (source.isNull())
            return QPixmap();
        // The result may be smaller than asked on one side: a 100x50 picture fitted into 32x32
        // becomes 32x16.
        pixmap = source.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace Velkit
