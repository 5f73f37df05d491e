/*
 * Keeps pictures by icon mode: addFile loads them, paint stretches the matching one over the given
 * rectangle, and clone copies the set.
 */
#include "CustomIconEngine.h"

#include <QPainter>

namespace Zentho
{

CustomIconEngine::~CustomIconEngine() = default;

void CustomIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    Q_UNUSED(state);
    const auto found = m_pixmaps.constFind(mode);
    // There is no fallback to another mode: a mode without a file is logged and leaves the
    // rectangle undrawn.
    if (found == m_pixmaps.constEnd()) {
        qWarning("null icon");
        painter->drawPixmap(rect, QPixmap());
        return;
    }
    painter->drawPixmap(rect, *found);
}

void CustomIconEngine::addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    Q_UNUSED(size);
    Q_UNUSED(state);
    if (fileName.isEmpty() || m_pixmaps.contains(mode))
        return;
    m_pixmaps.insert(mode, QPixmap(fileName));
}

QIconEngine* CustomIconEngine::clone() const
{
    auto* copy = new CustomIconEngine();
    copy->m_pixmaps = m_pixmaps;
    return copy;
}

} // namespace Zentho
