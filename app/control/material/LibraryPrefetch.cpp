#include "LibraryPrefetch.h"

#include "DurableFile.h"
#include "FilesPresent.h"
#include "LibraryDatabaseCheck.h"
#include "MaterialRowsReader.h"
#include "SystemCalls.h"
#include "Tabrix.h"

#include <future>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace Zentho::LibraryPrefetch
{
namespace
{

// Which file a path names: a file set aside under another name and a new
// one made in its place differ here, though the path is the same.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

std::optional<FileIdentity> identityOf(const std::string& path)
{
    struct stat status = {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity { status.st_dev, status.st_ino };
}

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
// Three read at once; more would only wait for each other's pages. Each
// readies its memory first: the reading is the start's longest wait.
const MaterialRowsReader::Split kSplit { 2, false, true };

// What the prefetch read, and the connection that tells whether it still
// holds: opened, and its data version taken, before any reading began, and
// then left alone until the start asks.
struct Prefetch {
    std::string databasePath;
    QString libraryFolder;
    std::optional<FileIdentity> identity;
    Tabrix::SqlDatabase witness;
    std::optional<int64_t> version;
    // Filled by the check's thread, which then keeps its promise.
    bool sound = false;
    std::promise<void> checked;
    std::shared_future<void> checkedDone;
    // Filled by the reading thread.
    bool rowsRead = false;
    QVector<MaterialInfo> rows;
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
        return version && identityOf(databasePath) == identity;
    }

    // Nothing wrote to the file at `path` since the witness was opened, and it is still the same file.
    bool unchanged(const QString& path)
    {
        return version && databasePath == path.toUtf8().toStdString() && identityOf(databasePath) == identity
            && dataVersion(witness) == version;
    }

    void readRows()
    {
        std::future<OstrelPlatform::FolderEntries> listed = std::async(
            std::launch::async, [folder = libraryFolder]() { return OstrelPlatform::FolderEntries(folder); });
        Tabrix::SqlDatabase database;
        if (database.open(databasePath, false, std::string(), kNoWait))
            rowsRead = MaterialRowsReader::readAll(database, databasePath, rows, kSplit);
        listing.emplace(listed.get());
        temporaryFiles = listsTemporaryFiles(*listing);
        if (rowsRead)
            fileThere = filesPresentOfRows(rows, false, &*listing);
    }
};

// Begun, taken and discarded on the thread that starts the program.
std::unique_ptr<Prefetch> g_prefetch;
std::future<void> g_done;

} // namespace

void begin(const QString& databasePath, const QString& libraryFolder)
{
    discard();
    auto prefetch = std::make_unique<Prefetch>();
    prefetch->databasePath = databasePath.toUtf8().toStdString();
    prefetch->libraryFolder = libraryFolder;
    // Never created here: a missing file is the start's to make.
    prefetch->identity = identityOf(prefetch->databasePath);
    if (!prefetch->identity)
        return;
    // The pages this thread will write for the rows are written now, by a
    // thread of their own, while this one starts the window system. The
    // rows are counted from the file's size, without reading it here: a
    // row of the library takes about this many bytes of it, or more.
    constexpr int64_t kFileBytesPerRow = 100;
    struct stat status = {};
    if (::stat(prefetch->databasePath.c_str(), &status) == 0)
        OstrelPlatform::prefaultHeapAlongside(size_t(status.st_size / kFileBytesPerRow) * kHeapBytesPerRow);
    prefetch->checkedDone = prefetch->checked.get_future().share();
    Prefetch* shared = prefetch.get();
    g_prefetch = std::move(prefetch);
    g_done = std::async(std::launch::async, [shared]() {
        const bool witnessed = shared->witnessed();
        std::future<void> check = std::async(std::launch::async, [shared, witnessed]() {
            if (witnessed) {
                shared->sound
                    = LibraryDatabaseCheck::inspect(QString::fromStdString(shared->databasePath), kNoWait, true)
                    == LibraryDatabaseCheck::Sound;
            }
            shared->checked.set_value();
        });
        if (witnessed)
            shared->readRows();
        check.wait();
    });
}

bool foundSound(const QString& databasePath)
{
    if (!g_prefetch)
        return false;
    g_prefetch->checkedDone.wait();
    return g_prefetch->sound && g_prefetch->unchanged(databasePath);
}

std::optional<Result> take(const QString& databasePath, const QString& libraryFolder)
{
    if (!g_prefetch)
        return std::nullopt;
    g_done.wait();
    g_done = std::future<void>();
    const std::unique_ptr<Prefetch> prefetch = std::move(g_prefetch);
    if (!prefetch->rowsRead || prefetch->temporaryFiles || !prefetch->listing || !prefetch->listing->isRead()
        || prefetch->libraryFolder != libraryFolder)
        return std::nullopt;
    // The check may have set a damaged file aside and the opening made a
    // new one; the recovery and the opening may have written to it.
    if (!prefetch->unchanged(databasePath))
        return std::nullopt;
    return Result { std::move(prefetch->rows), std::move(*prefetch->listing), std::move(prefetch->fileThere) };
}

void discard()
{
    if (g_done.valid())
        g_done.wait();
    g_done = std::future<void>();
    g_prefetch.reset();
}

} // namespace Zentho::LibraryPrefetch
