// Reads the library's picture rows in shoot order, a large library in two
// parts at once.
#pragma once

#include "MaterialInfo.h"
#include "Tabrix.h"

#include <QVector>

#include <string>

namespace Zentho
{

class MaterialRowsReader
{
public:
    // About how many rows readAll reads, from the range of their ids (0 for
    // none or a failed query), capped; lowestId, when given, takes the
    // smallest id.
    static int64_t rowsEstimate(Tabrix::SqlDatabase& database, int64_t* lowestId = nullptr);
    // Every row of the materials table into materials, ordered as
    // "ORDER BY shoot_time ASC, rowid ASC" would. database is used from this
    // thread only; path, when not empty, is its file, which a second
    // connection on another thread opens to read the older part of a large
    // library alongside. Nothing may write the rows meanwhile. False when a
    // query fails.
    static bool readAll(Tabrix::SqlDatabase& database, const std::string& path, QVector<MaterialInfo>& materials);
};

} // namespace Zentho
