// Process-wide cache of thumbnail images keyed by material id. GUI thread only.
#pragma once

#include <QCache>
#include <QImage>

namespace Zentho
{

class ImageCache
{
public:
    static constexpr int kCapacity = 64;

    ImageCache();
    ~ImageCache();

    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The registered process-wide cache, or null when none exists.
    static ImageCache* instance();

    bool insert(int id, const QImage& image);
    bool find(int id, QImage* image);
    bool remove(int id);
    bool replace(int id, const QImage& image);

    int count() const { return m_cache.count(); }
    bool contains(int id) const { return m_cache.contains(id); }

private:
    // Every image costs 1, so the capacity is a count of images; QCache drops
    // the least recently used entries first.
    QCache<int, QImage> m_cache;
};

} // namespace Zentho
