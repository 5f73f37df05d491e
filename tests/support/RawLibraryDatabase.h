// Direct access to the library database file of the test's data root, on a
// connection of its own, to set up rows and to read back what was stored.
#pragma once

#include "Folders.h"
#include "Tabrix.h"

#include <QString>

#include <cstdint>
#include <string>

namespace Zentho::Test {

inline std::string libraryDatabasePath()
{
    return dbFilePath(QStringLiteral("CollectionDatabase.db")).toStdString();
}

// Runs one statement; false when the file cannot be opened or the statement fails.
inline bool rawLibraryExec(const char* sql, const Tabrix::SqlParams& params = {})
{
    Tabrix::SqlDatabase raw;
    return raw.open(libraryDatabasePath(), false, std::string()) && raw.exec(sql, params);
}

// The first column of the first row as a number, or -1.
inline int64_t rawLibraryNumber(const char* sql, const Tabrix::SqlParams& params = {})
{
    Tabrix::SqlDatabase raw;
    if (!raw.open(libraryDatabasePath(), false, std::string()))
        return -1;
    Tabrix::SelectQuery query = raw.selectQuery(sql, params);
    return query.next() ? query.getInt64(0) : -1;
}

// The first column of the first row as text, or a marker saying why there is none.
inline std::string rawLibraryText(const char* sql, const Tabrix::SqlParams& params = {})
{
    Tabrix::SqlDatabase raw;
    if (!raw.open(libraryDatabasePath(), false, std::string()))
        return "<closed>";
    Tabrix::SelectQuery query = raw.selectQuery(sql, params);
    return query.next() ? query.getString(0) : std::string("<no row>");
}

} // namespace Zentho::Test
