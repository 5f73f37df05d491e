// The library's rows, the listing of its folder and which of its files are
// there, read on threads of their own from the first moment of the program,
// while the window system, the settings and the database check start. On a
// large library that reading is most of the start; done alongside, the
// first screen no longer waits for it.
//
// Nothing is written but what SQLite's own recovery of a hot journal
// writes, as the check's look does too. The start takes what was read only
// when the database file is the one read and no connection has written to
// it since, and the folder holds no unfinished copy; otherwise it reads
// everything itself, as it does without a prefetch.
#pragma once

#include "FolderEntries.h"
#include "MaterialInfo.h"

#include <QString>
#include <QVector>

#include <optional>

namespace Zentho::LibraryPrefetch
{

// The memory the start takes on its own thread for each row read: the
// record, the picture made of it, and their places in the lists.
constexpr size_t kHeapBytesPerRow = 640;

struct Result {
    // In collection order, as FileMgmtDatabase::queryAllMaterials gives them.
    QVector<MaterialInfo> rows;
    OstrelPlatform::FolderEntries listing;
    // By row, as filesPresentOfRows answers for a library not made from the template.
    QVector<bool> fileThere;
};

// Starts reading the database file at `databasePath` and listing
// `libraryFolder`, and readies the calling thread's heap for the rows.
void begin(const QString& databasePath, const QString& libraryFolder);

// Whether the check's look at `databasePath`, made alongside, found the file
// sound and nothing has written to it since; waits for the look.
bool foundSound(const QString& databasePath);

// What was read, once it is, when it still holds for the database file
// `databasePath` (just checked, opened and recovered) and `libraryFolder`;
// nothing otherwise, or when nothing was begun. Either way the prefetch is over.
std::optional<Result> take(const QString& databasePath, const QString& libraryFolder);

// Waits for a prefetch nobody took and drops it.
void discard();

} // namespace Zentho::LibraryPrefetch
