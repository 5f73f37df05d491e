#include "LibraryDatabaseCheck.h"

#include "DurableFile.h"
#include "Tabrix.h"
#include "WriteFailure.h"

#include <QCoreApplication>
#include <QFile>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <chrono>
#include <optional>
#include <string_view>
#include <thread>

#include <sys/stat.h>

namespace Zentho
{
namespace
{

// The tables the library reads; a file without one of them is no library.
const char* const kLibraryTables[] = { "materials", "collections", "collection_materials", "material_extend_data" };

LibraryDatabaseCheck::Rename g_rename = nullptr;

// A failed step of the look, judged by SQLite's result code: damage only
// when SQLite says the file is damaged.
LibraryDatabaseCheck::Finding failedStep(
    const Tabrix::SqlDatabase& database, LibraryDatabaseCheck::Finding damage, const QString& path)
{
    qWarning("library database check: SQLite result %d.", database.lastErrorCode());
    switch (database.lastFailure()) {
    case Tabrix::SqlDatabase::Failure::Damaged:
        return damage;
    case Tabrix::SqlDatabase::Failure::InUse:
        return LibraryDatabaseCheck::InUse;
    case Tabrix::SqlDatabase::Failure::None:
    case Tabrix::SqlDatabase::Failure::ReadOnly:
    case Tabrix::SqlDatabase::Failure::Other:
        break;
    }
    return LibraryDatabaseCheck::unreadableOrNoRoom(database.lastErrorCode(), path);
}

bool isDamage(LibraryDatabaseCheck::Finding finding)
{
    switch (finding) {
    case LibraryDatabaseCheck::NotAFile:
    case LibraryDatabaseCheck::Empty:
    case LibraryDatabaseCheck::NotADatabase:
    case LibraryDatabaseCheck::FailsIntegrityCheck:
    case LibraryDatabaseCheck::MissingTables:
        return true;
    default:
        return false;
    }
}

// What tells whether anything wrote to a file or put another in its place:
// the file itself, its size and the times of its last change, to the
// nanosecond. None for a path that names nothing.
struct FileStateOfPath {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};
    timespec changed {};
    bool operator==(const FileStateOfPath& other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
            && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};
using FileState = std::optional<FileStateOfPath>;

FileState stateOf(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileStateOfPath { status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim };
}

// How long the second look at a file that looked damaged waits.
constexpr int kSecondLookAfterMs = 200;

// A line of SQLite's integrity report that names a page it could not get
// because reading failed ("... error code=266"), as a failing disk gives.
bool reportsReadFailure(std::string_view line)
{
    const std::string_view marker = "error code=";
    const size_t at = line.find(marker);
    if (at == std::string_view::npos)
        return false;
    int code = 0;
    for (size_t i = at + marker.size(); i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        code = code * 10 + (line[i] - '0');
    return (code & 0xff) == 10 /* SQLITE_IOERR */;
}

// A name beside path that nothing has yet: the time of the find, and a count
// when two damaged files are set aside within one second.
QString asideName(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".damaged-") + stamp;
    QString name = base;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

// Renames the damaged file (or folder) to aside; systemError: what the
// system said of a failed rename of a file, when it said anything.
bool setAside(const QString& path, const QString& aside, QString* systemError)
{
    if (g_rename)
        return g_rename(path, aside);
    if (!QFileInfo(path).isFile())
        return QDir().rename(path, aside);
    QFile file(path);
    if (file.rename(aside))
        return true;
    *systemError = file.errorString();
    return false;
}

// Regular files directly in the folder and below it, hidden ones aside.
int countFiles(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    int count = 0;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        ++count;
    }
    return count;
}

} // namespace

LibraryDatabaseCheck::Finding LibraryDatabaseCheck::unreadableOrNoRoom(int sqliteCode, const QString& path)
{
    // SQLite's primary result codes: SQLITE_IOERR, SQLITE_FULL, SQLITE_CANTOPEN.
    const int primary = sqliteCode & 0xff;
    if (primary == 13)
        return NoRoom;
    if ((primary == 10 || primary == 14) && writeFailureAt(path, 0) == WriteFailure::NoRoom)
        return NoRoom;
    return Unreadable;
}

LibraryDatabaseCheck::Finding LibraryDatabaseCheck::inspect(const QString& path, int busyTimeoutMs)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return LibraryDatabaseCheck::Missing;
    if (!info.isFile())
        return LibraryDatabaseCheck::NotAFile;
    if (info.size() == 0)
        return LibraryDatabaseCheck::Empty;
    // Opening without creating; a hot journal left by a crash is rolled back
    // here, which is SQLite's own recovery, not damage.
    Tabrix::SqlDatabase database;
    if (!database.open(path.toUtf8().toStdString(), false, std::string(), busyTimeoutMs))
        return failedStep(database, LibraryDatabaseCheck::NotADatabase, path);
    {
        Tabrix::SelectQuery check = database.selectQuery("PRAGMA integrity_check");
        if (!check.isValid())
            return failedStep(database, LibraryDatabaseCheck::FailsIntegrityCheck, path);
        if (!check.next())
            return check.failed() ? failedStep(database, LibraryDatabaseCheck::FailsIntegrityCheck, path)
                                  : LibraryDatabaseCheck::FailsIntegrityCheck;
        if (check.getString(0) != "ok") {
            // The check tells of a page it could not read in its report, not
            // by failing: that is the disk's failure, not damage.
            do {
                if (reportsReadFailure(check.getStringView(0)))
                    return LibraryDatabaseCheck::Unreadable;
            } while (check.next());
            return LibraryDatabaseCheck::FailsIntegrityCheck;
        }
    }
    for (const char* table : kLibraryTables) {
        Tabrix::SelectQuery found = database.selectQuery(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", { std::string(table) });
        if (!found.isValid())
            return failedStep(database, LibraryDatabaseCheck::MissingTables, path);
        if (!found.next())
            return found.failed() ? failedStep(database, LibraryDatabaseCheck::MissingTables, path)
                                  : LibraryDatabaseCheck::MissingTables;
    }
    return LibraryDatabaseCheck::Sound;
}

LibraryDatabaseCheck::Finding LibraryDatabaseCheck::inspectSteadily(const QString& path, int busyTimeoutMs)
{
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        const FileState before = stateOf(path);
        const Finding first = inspect(path, busyTimeoutMs);
        if (!isDamage(first))
            return first;
        // Long enough for another program's copy to get past the point
        // where the file looked damaged; a file that really is stays so.
        std::this_thread::sleep_for(std::chrono::milliseconds(kSecondLookAfterMs));
        const Finding second = inspect(path, busyTimeoutMs);
        if (!isDamage(second))
            return second;
        if (before && before == stateOf(path))
            return second;
    }
    qWarning("library database check: the file changed during each look.");
    return LibraryDatabaseCheck::InUse;
}

LibraryDatabaseCheck LibraryDatabaseCheck::run(const QString& path, const QString& libraryFolder, bool knownSound)
{
    LibraryDatabaseCheck check;
    check.m_finding = knownSound ? Sound : inspectSteadily(path, Tabrix::SqlDatabase::kBusyTimeoutMs);
    check.m_libraryFolder = libraryFolder;
    if (check.m_finding == Sound || check.isLeftAlone())
        return check;
    check.m_pictures = countFiles(libraryFolder);
    if (check.m_finding == Missing)
        return check;

    // Renamed, never copied or rewritten: the user keeps every byte, and a
    // rename refuses a name that is taken. The journal beside a damaged
    // file belongs to it and must not be rolled into the new library.
    const QString aside = asideName(path);
    QString systemError;
    if (!setAside(path, aside, &systemError)) {
        qWarning("[FAIL] set aside damaged library database.");
        // The folder's permission says it best; else what the system said.
        QString cause = writeFailureAt(path, 0) == WriteFailure::NoPermission
            ? writeFailureText(WriteFailure::NoPermission)
            : QString();
        if (cause.isEmpty() && !systemError.isEmpty())
            cause = QCoreApplication::translate("Zentho::MaterialsMgmt", "LibraryDatabaseMoveRefusedBecause")
                        .arg(systemError);
        if (cause.isEmpty())
            cause = QCoreApplication::translate("Zentho::MaterialsMgmt", "LibraryDatabaseMoveRefused");
        check.m_asideFailure = cause;
        return check;
    }
    for (const QString& suffix : { QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        if (QFileInfo::exists(path + suffix))
            QDir().rename(path + suffix, aside + suffix);
    }
    syncFolderEntries(QFileInfo(path).absolutePath());
    check.m_asidePath = aside;
    qWarning("library database set aside.");
    return check;
}

void LibraryDatabaseCheck::setRenameForTesting(Rename rename)
{
    g_rename = rename;
}

} // namespace Zentho
