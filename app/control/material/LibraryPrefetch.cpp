#include "LibraryPrefetch.h"

#include "DurableFile.h"
#include "FilesPresent.h"
#include "LibraryDatabaseCheck.h"
#include "MaterialRowsReader.h"
#include "Tabrix.h"

#include <future>
#include <memory>
#include <string>

namespace Zentho
{
namespace
{

using FileIdentity = Tabrix::SqlDatabase::FileIdentity;

// SQLite's count of the commits other connections made to the file, as this
// connection sees it: the same number later means nothing was written between.
std::optional<int64_t> dataVersion(Tabrix::SqlDatabase& database)
{
    Tabrix::SelectQuery query = database.selectQuery("PRAGMA data_version");
    if (!query.isValid() || !query.next())
        return std::nullopt;
    return query.getInt64(0);
}

// No connection of the prefetch waits for a file another connection holds:
// the start's own steps wait for it, and say so when it stays held.
constexpr int kNoWait = 0;

// No thread here is the one the rows live on: none copies another's texts.
// Three read at once; more would only wait for each other's pages.
const MaterialRowsReader::Split kSplit = MaterialRowsReader::Split::helpers(3).textsLeftWithHelpers();

} // namespace

// What the prefetch read, and the connection that tells whether it still
// holds: opened, and its data version taken, before any reading began, and
// then left alone until the start asks. The witness keeps the file it
// opened open, so no other file can take its identity meanwhile.
struct LibraryPrefetch::Reading {
    std::string databasePath;
    QString libraryFolder;
    Tabrix::SqlDatabase witness;
    std::optional<int64_t> version;
    // Filled by the check's thread, which then keeps its promise.
    bool sound = false;
    std::promise<void> checked;
    std::shared_future<void> checkedDone;
    // Filled by the reading thread.
    bool rowsRead = false;
    MaterialRowStore rows;
    std::optional<OstrelPlatform::FolderEntries> listing;
    // Unfinished copies lie in the folder: the start removes them and lists it again.
    bool temporaryFiles = false;
    QVector<bool> fileThere;

    // The same file as at the start, read while nothing wrote to it.
    bool witnessed()
    {
        if (!witness.open(databasePath, false, std::string(), kNoWait))
            return false;
        version = dataVersion(witness);
        return version.has_value();
    }

    // Whether the path still names the file the witness holds.
    bool sameFile() const
    {
        return Tabrix::SqlDatabase::identityOfPath(databasePath) == std::optional<FileIdentity>(witness.fileIdentity());
    }

    // Nothing wrote to the file at `path` since the witness was opened, and it is still the same file.
    bool unchanged(const QString& path)
    {
        return version && databasePath == path.toUtf8().toStdString() && sameFile() && dataVersion(witness) == version;
    }

    void readRows()
    {
        // The folder is listed alongside; each reading thread then asks
        // it which files of its own part are there.
        std::shared_future<void> listed
            = std::async(std::launch::async, [this]() { listing.emplace(libraryFolder); }).share();
        const auto filesOfPart = [this, listed](const MaterialRowStore& part) {
            listed.wait();
            return filesPresentOfRows(part, false, &*listing);
        };
        // Read only from the very file the witness holds.
        Tabrix::SqlDatabase database;
        database.useFromOneThreadAtATime();
        if (database.open(databasePath, false, std::string(), kNoWait)
            && database.fileIdentity() == witness.fileIdentity())
            rowsRead = MaterialRowsReader::readAll(database, databasePath, rows, kSplit, filesOfPart, &fileThere);
        listed.wait();
        temporaryFiles = listsTemporaryFiles(*listing);
    }

    void check()
    {
        // The check looks at the file the path names: only the witness's own counts.
        const bool sound = LibraryDatabaseCheck::inspect(QString::fromStdString(databasePath), kNoWait)
            == LibraryDatabaseCheck::Sound;
        this->sound = sound && sameFile();
    }
};

LibraryPrefetch::LibraryPrefetch(const QString& databasePath, const QString& libraryFolder)
    : m_reading(std::make_unique<Reading>())
{
    Reading* reading = m_reading.get();
    reading->databasePath = databasePath.toUtf8().toStdString();
    reading->libraryFolder = libraryFolder;
    reading->checkedDone = reading->checked.get_future().share();
    // Never created here: a missing file is the start's to make.
    if (!Tabrix::SqlDatabase::identityOfPath(reading->databasePath)) {
        reading->checked.set_value();
        return;
    }
    m_done = std::async(std::launch::async, [reading]() {
        const bool witnessed = reading->witnessed();
        std::future<void> check = std::async(std::launch::async, [reading, witnessed]() {
            if (witnessed)
                reading->check();
            reading->checked.set_value();
        });
        if (witnessed)
            reading->readRows();
        check.wait();
    });
}

LibraryPrefetch::~LibraryPrefetch()
{
    if (m_done.valid())
        m_done.wait();
}

bool LibraryPrefetch::foundSound(const QString& databasePath)
{
    if (!m_reading)
        return false;
    m_reading->checkedDone.wait();
    return m_reading->sound && m_reading->unchanged(databasePath);
}

std::optional<LibraryPrefetch::Result> LibraryPrefetch::take(const QString& databasePath, const QString& libraryFolder)
{
    if (!m_reading)
        return std::nullopt;
    if (m_done.valid())
        m_done.wait();
    const std::unique_ptr<Reading> reading = std::move(m_reading);
    if (!reading->rowsRead || reading->temporaryFiles || !reading->listing || !reading->listing->isRead()
        || reading->libraryFolder != libraryFolder)
        return std::nullopt;
    // The check may have set a damaged file aside and the opening made a
    // new one; the recovery and the opening may have written to it.
    if (!reading->unchanged(databasePath))
        return std::nullopt;
    m_taken = true;
    return Result { std::move(reading->rows), std::move(*reading->listing), std::move(reading->fileThere) };
}

} // namespace Zentho
