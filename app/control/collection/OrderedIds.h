// The library's ordered id-list operations over the collections' own lists:
// newest shoot time first, then the larger id, searched by binary search.
#pragma once

#include <cstdint>
#include <vector>

namespace Zentho::OrderedIds
{

// Whether id is in the list (from index from on); writes its position, or the
// position that keeps the order when absent. -1 and false when the id has no
// picture; false without a position when the search meets an id without one.
bool findMaterialPos(const std::vector<int32_t>& list, int32_t id, int from, int* pos);

// Stable insertion sort into collection order; answers the number of moves.
int sortIds(std::vector<int32_t>& list);

} // namespace Zentho::OrderedIds
