/*
 * Renumbers rows of the materials table whose rowid does not fit a positive 32-bit number.
 * bringIntoRange first compares the lowest and highest rowid and the AUTOINCREMENT sequence with
 * the range, and returns early when they fit. Otherwise it lists the ids outside, has freeIds pick
 * as many replacements, and moves each row and the rows that refer to it within one transaction.
 */
#include "MaterialIdRange.h"

#include <QtGlobal>

#include <string>
#include <vector>

namespace Zentho
{
namespace
{

// Spells out kLowest and kHighest, as the queries in freeIds do: they must change together.
const char* const kOutOfRange = "rowid < 1 OR rowid > 2147483647";

// The first column of the first row, or otherwise when the query fails, gives no row or gives
// NULL, as min() and max() do over no rows.
int64_t number(Tabrix::SqlDatabase& database, const char* sql, int64_t otherwise)
{
    Tabrix::SelectQuery query = database.selectQuery(sql);
    if (!query.isValid() || !query.next() || query.isNull(0))
        return otherwise;
    return query.getInt64(0);
}

// count free ids inside the range: above every id in use or handed out
// before (the table never gives an id twice), else the gaps between the
// rows inside the range. Empty when the range has no room for them.
std::vector<int64_t> freeIds(Tabrix::SqlDatabase& database, size_t count, int64_t handedOut)
{
    std::vector<int64_t> ids;
    const int64_t highest
        = number(database, "SELECT max(rowid) FROM materials WHERE rowid BETWEEN 1 AND 2147483647", 0);
    // A sequence outside the range is ignored here. With highest 10, handedOut 12 and count 2, the
    // new ids are 13 and 14.
    const int64_t above = qMax(highest, MaterialIdRange::holds(handedOut) ? handedOut : 0);
    if (MaterialIdRange::kHighest - above >= int64_t(count)) {
        for (size_t k = 1; k <= count; ++k)
            ids.push_back(above + int64_t(k));
        return ids;
    }
    Tabrix::SelectQuery used
        = database.selectQuery("SELECT rowid FROM materials WHERE rowid BETWEEN 1 AND 2147483647 ORDER BY rowid");
    int64_t next = MaterialIdRange::kLowest;
    // next is the lowest id not yet considered. With rows 1, 2, 5 and kHighest and count 3, the
    // walk gives 3, 4 and 6.
    const auto takeBelow = [&](int64_t bound) {
        for (; next < bound && ids.size() < count; ++next)
            ids.push_back(next);
    };
    while (ids.size() < count && used.next()) {
        const int64_t id = used.getInt64(0);
        takeBelow(id);
        next = id + 1;
    }
    // The bound is exclusive, so kHighest itself can still be given.
    takeBelow(MaterialIdRange::kHighest + 1);
    if (ids.size() < count)
        ids.clear();
    return ids;
}

} // namespace

bool MaterialIdRange::bringIntoRange(Tabrix::SqlDatabase& database)
{
    const bool autoIncrement
        = number(database, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'", 0)
        > 0;
    const int64_t handedOut
        = autoIncrement ? number(database, "SELECT seq FROM sqlite_sequence WHERE name = 'materials'", 0) : 0;
    // An empty table yields kLowest for both ends and so counts as in range.
    const int64_t lowest = number(database, "SELECT min(rowid) FROM materials", kLowest);
    const int64_t highest = number(database, "SELECT max(rowid) FROM materials", kLowest);
    if (holds(lowest) && holds(highest) && handedOut <= kHighest)
        return true;

    // Gathered before any update, so the walk never meets rows being renumbered.
    std::vector<int64_t> outside;
    {
        Tabrix::SelectQuery query
            = database.selectQuery((std::string("SELECT rowid FROM materials WHERE ") + kOutOfRange).c_str());
        if (!query.isValid())
            return false;
        while (query.next())
            outside.push_back(query.getInt64(0));
        if (query.failed())
            return false;
    }
    if (!database.begin())
        return false;
    const std::vector<int64_t> given = freeIds(database, outside.size(), handedOut);
    // Too little room gives an empty list, which ends in the rollback with no row moved.
    bool ok = given.size() == outside.size();
    for (size_t k = 0; ok && k < outside.size(); ++k) {
        // New id first, to match SET before WHERE. The deletes must precede the moves, or they
        // would remove the rows just moved.
        const Tabrix::SqlParams oldAndNew { given[k], outside[k] };
        // Rows a deleted picture of the new id left behind are no one's.
        ok = database.exec("DELETE FROM collection_materials WHERE materials_rowid = ?", { given[k] })
            && database.exec("DELETE FROM material_extend_data WHERE materials_rowid = ?", { given[k] })
            && database.exec("UPDATE materials SET rowid = ? WHERE rowid = ?", oldAndNew)
            && database.exec("UPDATE collection_materials SET materials_rowid = ? WHERE materials_rowid = ?", oldAndNew)
            && database.exec(
                "UPDATE material_extend_data SET materials_rowid = ? WHERE materials_rowid = ?", oldAndNew);
    }
    // The next new row takes the id above the sequence: it must stay in range too.
    if (ok && autoIncrement && !holds(handedOut))
        ok = database.exec("UPDATE sqlite_sequence SET seq = (SELECT coalesce(max(rowid), 0) FROM materials) "
                           "WHERE name = 'materials'");
    if (ok && database.commit())
        return true;
    database.rollback();
    return false;
}

} // namespace Zentho
