// The library's pictures by id, looked up at every turn (lists, models,
// sorting): one array of places found by the id's hash, so a library of
// 200,000 pictures is taken in without a block per picture and looked up
// without chasing one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zentho
{

class Material;

class MaterialsById
{
public:
    // The picture of an id; null when there is none.
    Material* value(int32_t id) const;
    // Sets the picture of an id, replacing any it had. A null picture is
    // not stored.
    void insert(int32_t id, Material* material);
    // Whether the id had a picture, which is then no longer known here.
    bool remove(int32_t id);
    // Room for `count` pictures in all, without growing on the way.
    void reserve(int count);
    int size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // Calls visit(id, material) for each picture, in no particular order.
    template <typename Visit> void forEach(const Visit& visit) const
    {
        for (const Place& place : m_places) {
            if (place.material)
                visit(place.id, place.material);
        }
    }

private:
    struct Place {
        int32_t id = 0;
        // Null where the place is free.
        Material* material = nullptr;
    };
    size_t placeOf(int32_t id) const;
    void growTo(size_t places);

    std::vector<Place> m_places;
    int m_count = 0;
};

} // namespace Zentho
