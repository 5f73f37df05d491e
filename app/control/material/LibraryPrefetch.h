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
#include "MaterialRowsReader.h"

#include <QString>
#include <QVector>

#include <future>
#include <memory>
#include <optional>

namespace Zentho
{

class LibraryPrefetch
{
public:
    struct Result {
        // In collection order, as FileMgmtDatabase::queryAllMaterials gives them.
        MaterialRowStore rows;
        OstrelPlatform::FolderEntries listing;
        // By row, as filesPresentOfRows answers for a library not made from the template.
        QVector<bool> fileThere;
    };

    // Starts reading the database file at `databasePath` and listing
    // `libraryFolder`; a missing file is left to the start to make.
    LibraryPrefetch(const QString& databasePath, const QString& libraryFolder);
    // Waits for the reading: no thread of the prefetch outlives it.
    ~LibraryPrefetch();
    LibraryPrefetch(const LibraryPrefetch&) = delete;
    LibraryPrefetch& operator=(const LibraryPrefetch&) = delete;

    // Whether the check's look at `databasePath`, made alongside, found the file
    // sound and nothing has written to it since; waits for the look.
    bool foundSound(const QString& databasePath);

    // What was read, once it is, when it still holds for the database file
    // `databasePath` (just checked, opened and recovered) and `libraryFolder`;
    // nothing otherwise, or when asked before. Either way the prefetch is over.
    std::optional<Result> take(const QString& databasePath, const QString& libraryFolder);
    // Whether take handed the rows over.
    bool wasTaken() const { return m_taken; }

private:
    struct Reading;
    std::unique_ptr<Reading> m_reading;
    std::future<void> m_done;
    bool m_taken = false;
};

} // namespace Zentho
