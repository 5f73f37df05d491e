#include "OrderedIds.h"

#include "MaterialManager.h"

namespace Zentho::OrderedIds
{

bool findMaterialPos(const std::vector<int32_t>& list, int32_t id, int from, int* pos)
{
    MaterialManager* manager = MaterialManager::find();
    Material* wanted = manager ? manager->getMaterial(id) : nullptr;
    if (!wanted) {
        *pos = -1;
        return false;
    }
    const int64_t time = wanted->getShootTime();
    int lo = from;
    int hi = static_cast<int>(list.size()) - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int32_t item = list[static_cast<size_t>(mid)];
        if (item == id) {
            *pos = mid;
            return true;
        }
        Material* material = manager->getMaterial(item);
        if (!material) {
            qWarning("id not found.");
            return false;
        }
        const int64_t itemTime = material->getShootTime();
        if (itemTime > time || (itemTime == time && item > id))
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    *pos = lo;
    return false;
}

int sortIds(std::vector<int32_t>& list)
{
    QVector<int32_t> ordered(list.begin(), list.end());
    const int moves = MaterialManager::sortIds(ordered);
    if (moves > 0)
        list.assign(ordered.begin(), ordered.end());
    return moves;
}

} // namespace Zentho::OrderedIds
