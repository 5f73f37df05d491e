/*
 * Holds its own copy of each image and hands out copies, so a caller's image outlives the entry's
 * eviction; the cache built last is the one instance() answers.
 */
#include "ImageCache.h"

namespace Zentho
{
namespace
{
ImageCache* g_instance = nullptr;
}

ImageCache::ImageCache()
    : m_cache(kCapacity)
{
    g_instance = this;
}

ImageCache::~ImageCache()
{
    // A cache built later may have taken over the registration, which must then stay.
    if (g_instance == this)
        g_instance = nullptr;
}

ImageCache* ImageCache::instance()
{
    return g_instance;
}

bool ImageCache::insert(int id, const QImage& image)
{
    m_cache.remove(id);
    return m_cache.insert(id, new QImage(image), 1);
}

bool ImageCache::find(int id, QImage* image)
{
    // QCache::object marks the entry as the most recently used.
    QImage* cached = m_cache.object(id);
    if (!cached)
        return false;
    if (image)
        *image = *cached;
    return true;
}

bool ImageCache::remove(int id)
{
    return m_cache.remove(id);
}

bool ImageCache::replace(int id, const QImage& image)
{
    if (!m_cache.contains(id))
        return false;
    m_cache.remove(id);
    return insert(id, image);
}

} // namespace Zentho
