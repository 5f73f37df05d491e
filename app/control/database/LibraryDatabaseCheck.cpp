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

namespace Zentho
{
namespace
{

// The tables the library reads; a file without one of them is no library.
const char* const kLibraryTables[] = { "materials", "collections", "collection_materials", "material_extend_data" };

LibraryDatabaseCheck::Rename g_rename = nullptr;

// A failed step of the look, judged by SQLite's result code: damage only
// when SQLite says the file is damaged.
LibraryDatabaseCheck::Finding failedStep(const Tabrix::SqlDatabase& database, LibraryDatabaseCheck::Finding damage)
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
    return LibraryDatabaseCheck::Unreadable;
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

LibraryDatabaseCheck::Finding LibraryDatabaseCheck::inspect(const QString& path, int busyTimeoutMs, bool throughMap)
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
        return failedStep(database, LibraryDatabaseCheck::NotADatabase);
    // The check reads every page of the file once. A refused map only makes it slower.
    if (throughMap)
        database.readThroughMap();
    {
        Tabrix::SelectQuery check = database.selectQuery("PRAGMA integrity_check");
        if (!check.isValid())
            return failedStep(database, LibraryDatabaseCheck::FailsIntegrityCheck);
        if (!check.next())
            return check.failed() ? failedStep(database, LibraryDatabaseCheck::FailsIntegrityCheck)
                                  : LibraryDatabaseCheck::FailsIntegrityCheck;
        if (check.getString(0) != "ok")
            return LibraryDatabaseCheck::FailsIntegrityCheck;
    }
    for (const char* table : kLibraryTables) {
        Tabrix::SelectQuery found = database.selectQuery(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", { std::string(table) });
        if (!found.isValid())
            return failedStep(database, LibraryDatabaseCheck::MissingTables);
        if (!found.next())
            return found.failed() ? failedStep(database, LibraryDatabaseCheck::MissingTables)
                                  : LibraryDatabaseCheck::MissingTables;
    }
    return LibraryDatabaseCheck::Sound;
}

LibraryDatabaseCheck LibraryDatabaseCheck::run(const QString& path, const QString& libraryFolder, bool knownSound)
{
    LibraryDatabaseCheck check;
    check.m_finding = knownSound ? Sound : inspect(path, Tabrix::SqlDatabase::kBusyTimeoutMs);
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
