// Draws the library's icon files: SVG files are rendered at the wanted size
// and device pixel ratio, other pictures are scaled. Results are cached.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace Velkit
{

// A null pixmap when the file cannot be read.
QPixmap iconPixmap(const QString& path, const QSize& size, qreal devicePixelRatio);

} // namespace Velkit
