#include "MaterialsById.h"

namespace Zentho
{

namespace
{
// Places stay at most half taken, so a look-up rarely walks far.
constexpr size_t kSmallest = 16;
} // namespace

size_t MaterialsById::placeOf(int32_t id) const
{
    // Ids come mostly in runs: the multiplication spreads them over the
    // table, whose size is a power of two.
    return size_t((uint64_t(uint32_t(id)) * 0x9E3779B97F4A7C15ULL) >> 32) & (m_places.size() - 1);
}

Material* MaterialsById::value(int32_t id) const
{
    if (m_places.empty())
        return nullptr;
    const size_t mask = m_places.size() - 1;
    for (size_t at = placeOf(id); m_places[at].material; at = (at + 1) & mask) {
        if (m_places[at].id == id)
            return m_places[at].material;
    }
    return nullptr;
}

void MaterialsById::insert(int32_t id, Material* material)
{
    if (!material) {
        remove(id);
        return;
    }
    if (size_t(m_count + 1) * 2 > m_places.size())
        growTo(m_places.empty() ? kSmallest : m_places.size() * 2);
    const size_t mask = m_places.size() - 1;
    size_t at = placeOf(id);
    while (m_places[at].material && m_places[at].id != id)
        at = (at + 1) & mask;
    if (!m_places[at].material)
        ++m_count;
    m_places[at] = { id, material };
}

bool MaterialsById::remove(int32_t id)
{
    if (m_places.empty())
        return false;
    const size_t mask = m_places.size() - 1;
    size_t at = placeOf(id);
    while (m_places[at].material && m_places[at].id != id)
        at = (at + 1) & mask;
    if (!m_places[at].material)
        return false;
    // The places after it that it kept from their own move back, so that
    // every picture stays reachable from its place without a mark for the
    // removed one.
    size_t free = at;
    for (size_t next = (free + 1) & mask; m_places[next].material; next = (next + 1) & mask) {
        const size_t home = placeOf(m_places[next].id);
        // Whether `home` lies cyclically in (free, next]: then it stays.
        const bool stays = free <= next ? (free < home && home <= next) : (free < home || home <= next);
        if (!stays) {
            m_places[free] = m_places[next];
            free = next;
        }
    }
    m_places[free] = Place();
    --m_count;
    return true;
}

void MaterialsById::reserve(int count)
{
    size_t places = kSmallest;
    while (places < size_t(count) * 2)
        places *= 2;
    if (places > m_places.size())
        growTo(places);
}

void MaterialsById::growTo(size_t places)
{
    std::vector<Place> old;
    old.swap(m_places);
    m_places.assign(places, Place());
    const size_t mask = places - 1;
    for (const Place& place : old) {
        if (!place.material)
            continue;
        size_t at = placeOf(place.id);
        while (m_places[at].material)
            at = (at + 1) & mask;
        m_places[at] = place;
    }
}

} // namespace Zentho
