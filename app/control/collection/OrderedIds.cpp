/*
 * Runs the material manager's search and sort on std::vector lists: the search reads the list in
 * place, the sort works on a QVector copy.
 */
#include "OrderedIds.h"

#include "MaterialManager.h"

namespace Zentho::OrderedIds
{

bool findMaterialPos(const std::vector<int32_t>& list, int32_t id, int from, int* pos)
{
    return MaterialManager::findMaterialPos(list.data(), static_cast<int>(list.size()), id, from, pos);
}

int sortIds(std::vector<int32_t>& list)
{
    QVector<int32_t> ordered(list.begin(), list.end());
    const int moves = MaterialManager::sortIds(ordered);
    // With no moves the order already held.
    if (moves > 0)
        list.assign(ordered.begin(), ordered.end());
    return moves;
}

} // namespace Zentho::OrderedIds
