// Keeps the ids of the picture rows within what the program holds: SQLite
// stores any 64-bit row id, while a picture's id here is a positive 32-bit
// number (a negative one stands for "no picture" in the analysis views).
#pragma once

#include "Tabrix.h"

#include <cstdint>

namespace Zentho
{

class MaterialIdRange
{
public:
    static constexpr int64_t kLowest = 1;
    static constexpr int64_t kHighest = INT32_MAX;

    static bool holds(int64_t id) { return id >= kLowest && id <= kHighest; }

    // Gives every picture row whose id lies outside the range a free id
    // inside it, together with its collection memberships and rule rows,
    // and keeps the next new id inside the range, all in one transaction.
    // Rows written by another program or by hand may carry such ids; read
    // as they are, two of them would share an id, or an id would mean none.
    // True when nothing had to change or the change was committed; rows
    // already in range never change.
    static bool bringIntoRange(Tabrix::SqlDatabase& database);
};

} // namespace Zentho
