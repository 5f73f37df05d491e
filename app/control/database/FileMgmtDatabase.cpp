/*
 * Stores the library's pictures, collections and rule rows in an SQLite file and turns calls into
 * statements with bound values on one connection. A start checks the file, copies a template if
 * there is none, opens it and adds the journal tables; when this fails, closure() tells why.
 * Threads share the connection through a recursive mutex. Batch writes go through inTransaction,
 * which runs a transaction of its own or joins the change begun by beginChange, and that change
 * keeps the mutex locked until commitChange or rollbackChange ends it.
 */
#include "FileMgmtDatabase.h"

#include "Common.h"
#include "CopyFile.h"
#include "DatabaseValues.h"
#include "Folders.h"
#include "MaterialIdRange.h"
#include "MaterialRowsReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <string>
#include <vector>

namespace Zentho
{
namespace
{

using DatabaseValues::bytes;
using DatabaseValues::text;
using Tabrix::SqlParams;
using Tabrix::SqlValue;

// The local date-time text that the shoot_time column holds; a time that
// has no such text is stored as NULL, which reads back as the missing time.
SqlValue timeText(int64_t time)
{
    const QString textOfTime = time64ToString(time);
    return textOfTime.isEmpty() ? SqlValue() : SqlValue(textOfTime.toStdString());
}

// Texts written by time64ToString read back in the same time zone.
int64_t parseTimeText(const std::string& text)
{
    return stringToTime64(QString::fromStdString(text));
}

// The values written for a record, in the column order of kRemanentColumns.
SqlParams remanentValues(const MaterialInfo& info)
{
    // These ten values fill the first ten placeholders of kUpdateRemanent, kUpdateAnalysed and the
    // INSERT in addMaterialToDB, so a column added here has to be added at the same place in all
    // three. The callers append the rest themselves: the row id, the path and then the row id, or
    // the path alone.
    return { text(info.fileName), static_cast<int>(info.type), info.pixelWidth, info.pixelHeight,
        text(info.deviceSerial), static_cast<int>(info.colorTag), info.materialFlag, info.isReference ? 1 : 0,
        static_cast<int>(info.annotationFlag), timeText(info.shootTime) };
}

const char* const kUpdateRemanent
    = "UPDATE materials SET file_name = ?, type = ?, pixel_width = ?, pixel_height = ?, device_serial = ?, "
      "color = ?, material_flag = ?, is_reference = ?, annotation_flag = ?, shoot_time = ? WHERE rowid = ?";
// The path is parameter eleven and the row id parameter twelve, so file_dir has to be pushed
// before the id.
const char* const kUpdateAnalysed
    = "UPDATE materials SET file_name = ?, type = ?, pixel_width = ?, pixel_height = ?, device_serial = ?, "
      "color = ?, material_flag = ?, is_reference = ?, annotation_flag = ?, shoot_time = ?, file_dir = ? "
      "WHERE rowid = ?";

// Why a file the program may not write cannot be written: the disk, or
// the system's permission.
FileMgmtDatabase::Closure readOnlyCause(const QString& file)
{
    // The volume is looked up through the file's folder. Whatever is not a volume mounted
    // read-only counts as WriteRefused, a folder without write permission included.
    return QStorageInfo(QFileInfo(file).absolutePath()).isReadOnly() ? FileMgmtDatabase::Closure::ReadOnlyDisk
                                                                      : FileMgmtDatabase::Closure::WriteRefused;
}

} // namespace

FileMgmtDatabase::FileMgmtDatabase(QObject* parent)
    : QObject(parent)
{
    // The application object replaces the parent passed in, so Qt deletes this object together
    // with the application's other children. If no application object exists yet, the parent
    // becomes null.
    setParent(QCoreApplication::instance());
    setObjectName(QStringLiteral("FileMgmtDatabase"));
}

FileMgmtDatabase::~FileMgmtDatabase()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The finished renames' entries go with a last empty transaction; left
    // behind, they cost the next start a few deletions and nothing else.
    if (opened && !m_finishedRenames.isEmpty())
        inTransaction(FailLog::Silent, [] { return true; });
    // The close has to follow the transaction above, which needs the connection. inTransaction
    // drops the finished entries before it calls its body, so a body that merely returns true is
    // enough there.
    database.close();
    opened = false;
}

// Returns true for a library that can only be read as well; isReadOnly() and closure() tell the
// two apart. A call while the library is already open returns false and leaves the open connection
// as it is.
bool FileMgmtDatabase::openDatabase(const QString& appFolder, const QString& fileName)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (opened)
        return false;
    const QString target = dbFilePath(fileName);
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    if (!QFileInfo::exists(target)) {
        // The two parts are joined as they stand, so the separator has to come with one of them.
        // The template has the same file name as the library.
        if (!copyFile(appFolder + fileName, target, true))
            return false;
        // Set before the file is opened, so it stays true even when the opening below fails.
        createdFromTemplate = true;
    }
    // SQLite expects file names in UTF-8, whatever the system's own encoding is.
    opened = m_readOnlyOpeningForTesting ? database.openForReading(target.toUtf8().toStdString())
                                         : database.open(target.toUtf8().toStdString(), true, std::string());
    if (!opened) {
        closeAfterFailedStart();
        return false;
    }
    m_path = target;
    // A file that can only be read is read as it is: no journal tables are
    // added, and the library is shown but closed for changes. Each change
    // writes a journal file beside the database, so its folder counts too.
    if (database.isReadOnly() || !QFileInfo(QFileInfo(target).absolutePath()).isWritable()) {
        // The library stays open here, so reads go on working while closure() returns the cause
        // found now. Neither the journal tables nor the renumbering of ids further down is
        // reached, as both write to the file.
        m_readOnly = readOnlyCause(target);
        m_journal = hasJournalTables();
        qWarning("library database can only be read.");
        return true;
    }
    // The journal of file steps that the library rows already count on;
    // older library files lack it. Both or neither: a library without them
    // could not keep a save or an import from being lost half done. The
    // write transaction is taken either way, so another program's write
    // keeps the library closed; one that changed nothing is rolled back, as
    // a commit would wait for every reader of the file, such as the start's
    // own reading ahead.
    const bool hadJournal = hasJournalTables();
    // The chain stops at the first step that fails, and closeAfterFailedStart then rolls back, so
    // one table cannot stay behind without the other. hadJournal has to be read before the chain,
    // since inside the transaction both tables exist whatever the file held.
    const bool journal = database.begin()
        && database.exec("CREATE TABLE IF NOT EXISTS pending_renames (temp_path TEXT PRIMARY KEY, "
                         "final_path TEXT NOT NULL, old_path TEXT NOT NULL DEFAULT '')")
        && database.exec("CREATE TABLE IF NOT EXISTS library_move (source TEXT NOT NULL, target TEXT NOT NULL, "
                         "state INTEGER NOT NULL)")
        && (hadJournal ? database.rollback() : database.commit());
    if (!journal) {
        qWarning("create journal tables failed.");
        closeAfterFailedStart();
        return false;
    }
    // SQLite row ids have 64 bits, while the methods here pass them on as int32_t. This therefore
    // comes before the start reports success, and after the journal transaction has ended.
    if (!MaterialIdRange::bringIntoRange(database)) {
        qWarning("material ids out of range could not be renumbered.");
        closeAfterFailedStart();
        return false;
    }
    return true;
}

bool FileMgmtDatabase::hasJournalTables()
{
    Tabrix::SelectQuery tables = database.selectQuery(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('pending_renames', 'library_move')");
    // A count gives one row even when nothing matches, so a false next() means an error and not a
    // missing table. With one of the two tables present the count is 1 and the answer is false, as
    // the journal is of use only whole.
    return tables.isValid() && tables.next() && tables.getInt(0) == 2;
}

void FileMgmtDatabase::closeAfterFailedStart()
{
    // openDatabase calls this with its own lock held, which works because the mutex is recursive.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Read before the rollback and the close, which answer for themselves.
    const int code = database.lastErrorCode();
    const bool inUse = database.lastFailure() == Tabrix::SqlDatabase::Failure::InUse;
    qWarning("library start failed: SQLite result %d.", code);
    // Reached with an open transaction when, for example, the second CREATE TABLE of the start
    // failed after the first one succeeded.
    if (database.inTransaction())
        database.rollback();
    database.close();
    opened = false;
    m_inChange = false;
    m_changeFailed = false;
    m_finishedRenames.clear();
    // The failure goes into the start check because closure() reads its finding while the library
    // is closed. m_path is still empty when the very first opening fails, so the usual library
    // name stands in for it.
    m_startCheck.failStart(inUse,
        LibraryDatabaseCheck::unreadableOrNoRoom(
            code, m_path.isEmpty() ? dbFilePath(QStringLiteral("CollectionDatabase.db")) : m_path));
}

bool FileMgmtDatabase::openCheckedDatabase(
    const QString& appFolder, const QString& fileName, const QString& libraryFolder, bool knownSound)
{
    // The check comes before openDatabase, and its result is kept for closure(). If it keeps the
    // library closed, the start ends here, and no template is copied either.
    m_startCheck = LibraryDatabaseCheck::run(dbFilePath(fileName), libraryFolder, knownSound);
    if (m_startCheck.keepsLibraryClosed())
        return false;
    return openDatabase(appFolder, fileName);
}

FileMgmtDatabase::Closure FileMgmtDatabase::closure() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // For an open library the answer is None, or the reason why it can only be read.
    if (opened)
        return m_readOnly;
    if (m_startCheck.finding() == LibraryDatabaseCheck::InUse)
        return Closure::InUse;
    if (m_startCheck.finding() == LibraryDatabaseCheck::Unreadable)
        return Closure::Unreadable;
    if (m_startCheck.finding() == LibraryDatabaseCheck::NoRoom)
        return Closure::NoRoom;
    // Reached when none of the three findings above applies, so whatever else makes the check keep
    // the library closed is reported as DamagedNotMoved. NotOpened is left for a start that was
    // not tried or that failed without a finding, for example because the folder could not be
    // made.
    if (m_startCheck.keepsLibraryClosed())
        return Closure::DamagedNotMoved;
    return Closure::NotOpened;
}

bool FileMgmtDatabase::isReadOnly() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A closed library gives false too, so false alone does not mean that a write can succeed.
    return opened && m_readOnly != Closure::None;
}

void FileMgmtDatabase::noteWriteFailure()
{
    // Callers hold the mutex and call this before their rollback, since lastFailure() tells of the
    // latest statement and a rollback would replace it. Once a cause is set, later failures leave
    // it as it is. Failures of another kind, such as a file in use, do not make the library
    // read-only.
    if (m_readOnly == Closure::None && database.lastFailure() == Tabrix::SqlDatabase::Failure::ReadOnly) {
        m_readOnly = readOnlyCause(m_path);
        qWarning("library database can only be read from now on.");
    }
}

void FileMgmtDatabase::setStatementFailureForTesting(Tabrix::SqlDatabase::FailureForTesting failure)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    database.setFailureForTesting(failure);
}

bool FileMgmtDatabase::isOpen() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return opened;
}

int FileMgmtDatabase::lastErrorCode() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return database.lastErrorCode();
}

QString FileMgmtDatabase::lastError() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const int code = database.lastErrorCode();
    // Result 0 is SQLite's code for success and gives an empty text instead of a message.
    return code != 0 ? QString::fromStdString(Tabrix::SqlDatabase::resultText(code)) : QString();
}

bool FileMgmtDatabase::isCreatedFromTemplate() const
{
    return createdFromTemplate;
}

QString FileMgmtDatabase::filePath() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // m_path keeps its value after a failed start, so the open state decides whether it is handed
    // out.
    return opened ? m_path : QString();
}

// Runs body between begin and commit, with the mutex held by the caller. A body that returns false
// skips the commit and is rolled back. Inside a change, true means merely that the statements ran;
// whether they last is settled by commitChange.
bool FileMgmtDatabase::inTransaction(FailLog failLog, const std::function<bool()>& body)
{
    // Inside a change the statements join its transaction; a failure spoils
    // the whole change.
    if (m_inChange) {
        const bool ok = body();
        if (!ok)
            m_changeFailed = true;
        return ok;
    }
    // Body is not called when no transaction could be started, and nothing is logged here in that
    // case.
    if (!database.begin()) {
        noteWriteFailure();
        return false;
    }
    // Journal entries of finished renames are deleted along with the next write, so they need no
    // commit of their own.
    const bool dropped = dropFinishedRenames();
    if (body() && database.commit()) {
        // The list in memory is cleared after the commit and not before: a rollback brings the
        // deleted journal rows back, and the list must still name them for the next transaction.
        if (dropped)
            m_finishedRenames.clear();
        return true;
    }
    // Has to come before the rollback, which would overwrite the failure that is looked at.
    noteWriteFailure();
    database.rollback();
    // The level chosen by the caller affects the log alone. The text is the same whether body or
    // the commit failed.
    switch (failLog) {
    case FailLog::CommitFailed:
        qCritical("[FAIL] commit failed.");
        break;
    case FailLog::CommitFailedBang:
        qCritical("commit failed!");
        break;
    case FailLog::Silent:
        break;
    }
    return false;
}

bool FileMgmtDatabase::execEachInTransaction(const char* sql, const std::vector<SqlParams>& rows, FailLog failLog)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened)
        return false;
    return inTransaction(failLog, [&] { return database.execEach(sql, rows); });
}

bool FileMgmtDatabase::execForEachId(
    const char* sql, const SqlValue& first, const QVector<int32_t>& ids, FailLog failLog)
{
    // An empty list counts as a failure and starts no transaction, so callers with nothing to
    // change have to expect false.
    if (ids.isEmpty())
        return false;
    // The shared value is bound first and the id second, so the SQL passed in needs its two
    // placeholders in that order. For ids 4 and 7 with the shared value 2, the rows are (2, 4) and
    // (2, 7). No lock is needed yet, as this touches only the arguments; execEachInTransaction
    // takes it.
    std::vector<SqlParams> rows;
    rows.reserve(static_cast<size_t>(ids.size()));
    for (int32_t id : ids)
        rows.push_back({ first, id });
    return execEachInTransaction(sql, rows, failLog);
}

bool FileMgmtDatabase::updateOneColumnForIds(const char* sql, const QVector<int32_t>& ids, const SqlValue& value)
{
    return execForEachId(sql, value, ids, FailLog::CommitFailedBang);
}

// Materials ------------------------------------------------------------------

bool FileMgmtDatabase::queryAllMaterials(QVector<MaterialInfo>& materials)
{
    MaterialRowStore rows;
    const bool read = queryAllMaterials(rows);
    // The former contents go even when the read failed, and whatever the reader delivered is
    // handed over. The list counts as complete only if the result is true.
    materials.clear();
    materials.reserve(static_cast<int>(rows.size()));
    for (MaterialInfo& row : rows)
        materials.append(std::move(row));
    return read;
}

bool FileMgmtDatabase::queryAllMaterials(MaterialRowStore& materials)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    materials.clear();
    if (!opened)
        return false;
    // A second connection may read alongside only while no transaction of
    // this one holds rows it could not see.
    const bool secondConnection = !database.inTransaction() && !m_path.isEmpty();
    // An empty path stands for no second connection. Between beginChange and commitChange a
    // transaction is open, so the rows are then read through this connection, which sees the
    // change's own uncommitted rows.
    return MaterialRowsReader::readAll(
        database, secondConnection ? m_path.toUtf8().toStdString() : std::string(), materials);
}

int64_t FileMgmtDatabase::materialRowsEstimate()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return opened ? MaterialRowsReader::rowsEstimate(database) : 0;
}

bool FileMgmtDatabase::addBatchMaterialsToDB(
    QVector<int32_t>& newIds, const QVector<QByteArray>& paths, bool isReference)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened || paths.isEmpty())
        return false;
    std::vector<SqlParams> rows;
    rows.reserve(static_cast<size_t>(paths.size()));
    for (const QByteArray& path : paths)
        rows.push_back({ text(path), isReference ? 1 : 0 });
    // Each id comes from its own insert, so ids left free by deleted rows
    // cannot shift them.
    std::vector<int64_t> rowIds;
    const bool ok = inTransaction(FailLog::CommitFailed, [&] {
        return database.execEach("INSERT INTO materials (file_dir, is_reference) VALUES (?, ?)", rows, &rowIds);
    });
    if (!ok)
        return false;
    // The ids are appended after the transaction has succeeded, so a failed insert leaves newIds
    // untouched, and entries that were already there stay in front. Inside a change the new ids
    // count only once commitChange has returned true.
    for (int64_t rowId : rowIds)
        newIds.append(static_cast<int32_t>(rowId));
    return true;
}

bool FileMgmtDatabase::deleteBatchMaterialsFromDB(const QVector<int32_t>& ids)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened || ids.isEmpty())
        return false;
    std::vector<SqlParams> rows;
    // The flag is part of the condition, so a picture that was restored in the meantime, and no
    // longer has TOBEDELETED, keeps its row. A DELETE that matches nothing is no error in SQL, so
    // true does not prove that every id is gone.
    for (int32_t id : ids)
        rows.push_back({ id, static_cast<int>(TOBEDELETED) });
    return inTransaction(FailLog::CommitFailed,
        [&] { return database.execEach("DELETE FROM materials WHERE rowid = ? AND material_flag = ?", rows); });
}

bool FileMgmtDatabase::upDateBatchMterialColorTagToDB(const QVector<int32_t>& ids, ColorTag colorTag)
{
    return updateOneColumnForIds("UPDATE materials SET color = ? WHERE rowid = ?", ids, static_cast<int>(colorTag));
}

bool FileMgmtDatabase::upDateBatchMaterialFlagToDB(const QVector<int32_t>& ids, int32_t materialFlag)
{
    return updateOneColumnForIds("UPDATE materials SET material_flag = ? WHERE rowid = ?", ids, materialFlag);
}

bool FileMgmtDatabase::upDateBatchMaterialReferenceToDB(const QVector<int32_t>& ids, bool isReference)
{
    return updateOneColumnForIds("UPDATE materials SET is_reference = ? WHERE rowid = ?", ids, isReference ? 1 : 0);
}

bool FileMgmtDatabase::upDateBatchMaterialDirToDB(const QVector<int32_t>& ids, const QVector<QByteArray>& paths)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Paths and ids are paired by position. Three ids with two paths are refused before anything
    // is written; two ids with three paths write two rows and ignore the last path.
    if (!opened || ids.isEmpty() || paths.size() < ids.size())
        return false;
    std::vector<SqlParams> rows;
    for (int i = 0; i < ids.size(); ++i)
        rows.push_back({ text(paths[i]), ids[i] });
    return inTransaction(FailLog::CommitFailedBang,
        [&] { return database.execEach("UPDATE materials SET file_dir = ? WHERE rowid = ?", rows); });
}

bool FileMgmtDatabase::upDateBatchMaterialNameToDB(const QVector<int32_t>& ids, const QVector<QByteArray>& names)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Names are paired with ids by position, and surplus names are ignored.
    if (!opened || ids.isEmpty() || names.size() < ids.size())
        return false;
    std::vector<SqlParams> rows;
    for (int i = 0; i < ids.size(); ++i)
        rows.push_back({ text(names[i]), ids[i] });
    return inTransaction(FailLog::CommitFailedBang,
        [&] { return database.execEach("UPDATE materials SET file_name = ? WHERE rowid = ?", rows); });
}

bool FileMgmtDatabase::updateBatchRemanentInfoToDB(const QVector<MaterialInfo>& infos)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened || infos.isEmpty())
        return false;
    std::vector<SqlParams> rows;
    for (const MaterialInfo& info : infos) {
        SqlParams row = remanentValues(info);
        // The row is chosen by the id inside the record, so that id has to be filled in. The path
        // in the record is not written.
        row.push_back(info.id);
        rows.push_back(std::move(row));
    }
    return inTransaction(FailLog::CommitFailedBang, [&] { return database.execEach(kUpdateRemanent, rows); });
}

bool FileMgmtDatabase::upDateBatchAnalysedInfoToDB(const QVector<int32_t>& ids, const QVector<MaterialInfo>& infos)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened || ids.isEmpty() || infos.size() < ids.size())
        return false;
    std::vector<SqlParams> rows;
    for (int i = 0; i < ids.size(); ++i) {
        // Here the row is chosen by ids[i] and infos[i].id is not read, so freshly analysed
        // records need no id of their own.
        SqlParams row = remanentValues(infos[i]);
        row.push_back(text(infos[i].filePath));
        row.push_back(ids[i]);
        rows.push_back(std::move(row));
    }
    return inTransaction(FailLog::CommitFailedBang, [&] { return database.execEach(kUpdateAnalysed, rows); });
}

bool FileMgmtDatabase::updateRemanentInfoToDB(const MaterialInfo& info)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened)
        return false;
    // All ten columns are written, so info has to be complete: a field left at its default
    // replaces the stored value. A change to one column is better made with the single-column
    // methods below.
    SqlParams row = remanentValues(info);
    row.push_back(info.id);
    // A single statement needs no begin and commit: SQLite commits it by itself, or it becomes
    // part of the transaction that is already open.
    return database.exec(kUpdateRemanent, row);
}

bool FileMgmtDatabase::upDateMaterialDirToDB(int32_t id, const QByteArray& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return opened && database.exec("UPDATE materials SET file_dir = ? WHERE rowid = ?", { text(path), id });
}

bool FileMgmtDatabase::upDateMaterialNameToDB(int32_t id, const QByteArray& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return opened && database.exec("UPDATE materials SET file_name = ? WHERE rowid = ?", { text(name), id });
}

bool FileMgmtDatabase::upDateMaterialFlagToDB(int32_t id, int32_t materialFlag)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return opened && database.exec("UPDATE materials SET material_flag = ? WHERE rowid = ?", { materialFlag, id });
}

bool FileMgmtDatabase::upDateMaterialReferenceToDB(int32_t id, bool isReference)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return opened
        && database.exec("UPDATE materials SET is_reference = ? WHERE rowid = ?", { isReference ? 1 : 0, id });
}

bool FileMgmtDatabase::upDateMaterialAnnotationFlagToDB(int32_t id, AnnotationFlag annotationFlag)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return opened
        && database.exec(
            "UPDATE materials SET annotation_flag = ? WHERE rowid = ?", { static_cast<int>(annotationFlag), id });
}

bool FileMgmtDatabase::upDateMaterialColorTagToDB(int32_t id, ColorTag colorTag)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return opened
        && database.exec("UPDATE materials SET color = ? WHERE rowid = ?", { static_cast<int>(colorTag), id });
}

bool FileMgmtDatabase::upDateMaterialNameByNameToDB(const QByteArray& newName, const QByteArray& oldName)
{
    // Rows are found by their name and not by id, so all pictures that share the old name are
    // renamed together.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return opened
        && database.exec("UPDATE materials SET file_name = ? WHERE file_name = ?", { text(newName), text(oldName) });
}

bool FileMgmtDatabase::addMaterialToDB(int32_t& id, const MaterialInfo& info)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened)
        return false;
    SqlParams row = remanentValues(info);
    // The path comes last, as file_dir is the eleventh column of the INSERT.
    row.push_back(text(info.filePath));
    if (!database.exec("INSERT INTO materials (file_name, type, pixel_width, pixel_height, device_serial, color, "
                       "material_flag, is_reference, annotation_flag, shoot_time, file_dir) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            row))
        return false;
    // Read under the same lock as the INSERT, so no other thread's insert through this object can
    // come between them. After a failure id keeps the caller's value.
    id = static_cast<int32_t>(database.lastInsertRowId());
    return true;
}

bool FileMgmtDatabase::deleteMaterialFromDB(int32_t id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Unlike deleteBatchMaterialsFromDB, this deletes the row whatever its flag is. Memberships
    // and rule rows are not named in the statement; queryAllCollections and deleteOrphanExtendData
    // clear away what is left of them.
    return opened && database.exec("DELETE FROM materials WHERE rowid = ?", { id });
}

bool FileMgmtDatabase::queryMaterialTime(const char* sql, int64_t& time, int32_t id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened)
        return false;
    // The SQL passed in has to select the time as its first column and take the id as its one
    // parameter.
    Tabrix::SelectQuery query = database.selectQuery(sql, { id });
    if (!query.isValid())
        return false;
    // An id without a row is no failure: time keeps the value the caller gave it and the result is
    // true. To notice this case, the caller sets time beforehand to a value it can recognise.
    if (query.next())
        time = query.getDateTime(0, MaterialInfo::MissingTime, parseTimeText);
    return !query.failed();
}

bool FileMgmtDatabase::queryMaterialCreateTime(int64_t& time, int32_t id)
{
    return queryMaterialTime("SELECT create_time FROM materials WHERE rowid = ?", time, id);
}

bool FileMgmtDatabase::queryMaterialModifyTime(int64_t& time, int32_t id)
{
    return queryMaterialTime("SELECT modify_time FROM materials WHERE rowid = ?", time, id);
}

// Collections ----------------------------------------------------------------

bool FileMgmtDatabase::queryAllCollections(QVector<CollectionRecord>& collections)
{
    // Reads the collections, clears out memberships of deleted pictures, then hands the remaining
    // memberships to their collections. The list is emptied at the start and may be filled in part
    // when false comes back, so it must not be used then.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    collections.clear();
    if (!opened)
        return false;
    Tabrix::SelectQuery rows = database.selectQuery(
        "SELECT rowid AS collection_id, name, type, create_time, modify_time, color FROM collections ORDER BY rowid");
    if (!rows.isValid())
        return false;
    // The enum and the names below have to stay in the same order, since field[Type] is the index
    // found for names[Type]. The names in turn have to match the aliases in the SELECT.
    enum { Id, Name, Type, Create, Modify, Color };
    static const char* const names[] = { "collection_id", "name", "type", "create_time", "modify_time", "color" };
    const auto field = rows.fieldIndexes(names);
    // Keeps positions and not pointers, because appending to the vector may move the records
    // already in it.
    QHash<int32_t, int> positionById;
    while (rows.next()) {
        CollectionRecord record;
        record.id = rows.getInt(field[Id]);
        record.name = bytes(rows.getString(field[Name]));
        record.type = rows.getInt(field[Type]);
        record.createTime = rows.getDateTime(field[Create], MaterialInfo::MissingTime, parseTimeText);
        record.modifyTime = rows.getDateTime(field[Modify], MaterialInfo::MissingTime, parseTimeText);
        record.color = rows.getInt(field[Color]);
        // The size is taken before the append, so it is the index the record is about to get: 0
        // for the first collection, 1 for the second.
        positionById.insert(record.id, collections.size());
        collections.append(record);
    }
    // The loop ends in the same way after the last row and after an error, so the error has to be
    // asked for.
    if (rows.failed())
        return false;

    // Pictures deleted since the last start leave membership rows behind.
    // Each membership looks its picture up by id: a list of every picture's
    // id, built for NOT IN, would cost the whole library on each start. They
    // are looked for first, so that a start that finds none writes nothing:
    // a write waits at its end for every reader of the file, such as the
    // start's own reading ahead.
    const char* const staleMembers
        = "FROM collection_materials WHERE materials_rowid IS NOT NULL AND NOT EXISTS "
          "(SELECT 1 FROM materials WHERE materials.rowid = collection_materials.materials_rowid)";
    Tabrix::SelectQuery stale
        = database.selectQuery((std::string("SELECT EXISTS (SELECT 1 ") + staleMembers + ")").c_str());
    // SELECT EXISTS gives one row, 0 or 1, so having no row here means that the query failed.
    if (!stale.isValid() || !stale.next())
        return false;
    const bool anyStale = stale.getInt(0) != 0;
    // Gives up the SELECT once its answer has been copied. It has not been read to its end, and
    // left open it could hold its read lock on the file during the DELETE.
    stale = Tabrix::SelectQuery();
    // A file that can only be read keeps them; they are left out instead.
    const bool keepStale = anyStale && m_readOnly != Closure::None;
    if (anyStale && !keepStale && !database.exec((std::string("DELETE ") + staleMembers).c_str()))
        return false;

    // The extra join with materials leaves out memberships whose picture is gone. After the DELETE
    // there are none, so the second form saves that lookup. Both sort by the membership's own
    // rowid, which sets the order of the pictures within a collection.
    Tabrix::SelectQuery members = database.selectQuery(keepStale
            ? "SELECT c.rowid AS collection_id, m.materials_rowid AS material_id FROM collections AS c "
              "INNER JOIN collection_materials AS m ON m.collections_rowid = c.rowid "
              "INNER JOIN materials ON materials.rowid = m.materials_rowid ORDER BY m.rowid"
            : "SELECT c.rowid AS collection_id, m.materials_rowid AS material_id FROM collections AS c "
              "INNER JOIN collection_materials AS m ON m.collections_rowid = c.rowid ORDER BY m.rowid");
    if (!members.isValid())
        return false;
    enum { Collection, Material };
    static const char* const memberNames[] = { "collection_id", "material_id" };
    const auto memberField = members.fieldIndexes(memberNames);
    while (members.next()) {
        // The two SELECTs see the file at different moments, so another program may have added a
        // collection in between. Its memberships find no position here and are skipped.
        const auto found = positionById.constFind(members.getInt(memberField[Collection]));
        if (found != positionById.constEnd())
            collections[found.value()].materialIds.append(members.getInt(memberField[Material]));
    }
    return !members.failed();
}

bool FileMgmtDatabase::addCollectionToDB(int32_t& id, const QByteArray& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened || !database.exec("INSERT INTO collections (name, type) VALUES (?, 5)", { text(name) }))
        return false;
    // id is written after a successful INSERT and otherwise keeps the caller's value.
    id = static_cast<int32_t>(database.lastInsertRowId());
    return true;
}

bool FileMgmtDatabase::deleteCollectionFromDB(const QByteArray& name)
{
    // The name is the key here and in renameCollectionInDB: collections that share it are all
    // affected, and a name that matches none is not an error.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return opened && database.exec("DELETE FROM collections WHERE name = ?", { text(name) });
}

bool FileMgmtDatabase::renameCollectionInDB(const QByteArray& newName, const QByteArray& oldName)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return opened && database.exec("UPDATE collections SET name = ? WHERE name = ?", { text(newName), text(oldName) });
}

bool FileMgmtDatabase::addCollectionMaterialsToDB(int32_t collectionId, const QVector<int32_t>& ids)
{
    // The collection is the shared value and so comes first among the placeholders. All
    // memberships are added in one transaction, or none is.
    return execForEachId("INSERT INTO collection_materials (collections_rowid, materials_rowid) VALUES (?, ?)",
        collectionId, ids, FailLog::CommitFailed);
}

bool FileMgmtDatabase::removeCollectionMaterialsFromDB(int32_t collectionId, const QVector<int32_t>& ids)
{
    // A picture that is not in the collection matches no row, which does not stop the others from
    // being removed.
    return execForEachId("DELETE FROM collection_materials WHERE collections_rowid = ? AND materials_rowid = ?",
        collectionId, ids, FailLog::CommitFailed);
}

bool FileMgmtDatabase::clearCollectionMaterialsInDB(int32_t collectionId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened)
        return false;
    // Goes through inTransaction although it is one statement, so a failure inside a change marks
    // that change as failed, and outside one a refused write is noted by noteWriteFailure.
    return inTransaction(FailLog::CommitFailed, [&] {
        return database.exec("DELETE FROM collection_materials WHERE collections_rowid = ?", { collectionId });
    });
}

bool FileMgmtDatabase::addCollectionMaterialToDB(int32_t collectionId, int32_t materialId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return opened
        && database.exec("INSERT INTO collection_materials (collections_rowid, materials_rowid) VALUES (?, ?)",
            { collectionId, materialId });
}

bool FileMgmtDatabase::removeCollectionMaterialFromDB(int32_t collectionId, int32_t materialId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return opened
        && database.exec("DELETE FROM collection_materials WHERE collections_rowid = ? AND materials_rowid = ?",
            { collectionId, materialId });
}

// Rule rows --------------------------------------------------------------------

bool FileMgmtDatabase::queryMaterialExtendData(QVector<MaterialExtendRecord>& records, int32_t materialId)
{
    // Records are appended to what the caller's list already holds. A picture without rule rows
    // adds nothing and still gives true.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened)
        return false;
    Tabrix::SelectQuery query
        = database.selectQuery("SELECT rule_name, rule_color, alarm_type, alarm_upper_threshold, "
                               "alarm_lower_threshold FROM material_extend_data WHERE materials_rowid = ? "
                               "ORDER BY rowid",
            { materialId });
    if (!query.isValid())
        return false;
    while (query.next()) {
        MaterialExtendRecord record;
        record.ruleName = bytes(query.getString(0));
        // A colour stored as 4294967295 comes back as -1. The numbers passed to the getters are
        // positions in the SELECT, so both have to change together.
        record.ruleColor = query.getInt(1);
        record.alarmType = query.getInt(2);
        record.alarmUpperThreshold = query.getInt(3);
        record.alarmLowerThreshold = query.getInt(4);
        records.append(record);
    }
    return !query.failed();
}

bool FileMgmtDatabase::deleteMaterialExtendData(int32_t materialId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened)
        return false;
    return inTransaction(FailLog::Silent,
        [&] { return database.exec("DELETE FROM material_extend_data WHERE materials_rowid = ?", { materialId }); });
}

std::vector<SqlParams> FileMgmtDatabase::extendRows(int32_t materialId, const QVector<MaterialExtendRecord>& records)
{
    // The six values follow the column order of the INSERT in insertExtendRows. The order of the
    // records is kept, and queryMaterialExtendData reads by rowid.
    std::vector<SqlParams> rows;
    for (const MaterialExtendRecord& record : records) {
        // The colour is stored as its unsigned 32-bit value and read back signed.
        rows.push_back({ materialId, text(record.ruleName), static_cast<unsigned>(record.ruleColor), record.alarmType,
            record.alarmUpperThreshold, record.alarmLowerThreshold });
    }
    return rows;
}

bool FileMgmtDatabase::insertExtendRows(const std::vector<SqlParams>& rows)
{
    // Takes no lock and starts no transaction, as its callers do both. This lets
    // replaceMaterialExtendData put its DELETE and these inserts into one transaction.
    return database.execEach("INSERT INTO material_extend_data (materials_rowid, rule_name, rule_color, "
                             "alarm_type, alarm_upper_threshold, alarm_lower_threshold) "
                             "VALUES (?, ?, ?, ?, ?, ?)",
        rows);
}

bool FileMgmtDatabase::addMaterialExtendData(int32_t materialId, const QVector<MaterialExtendRecord>& records)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened)
        return false;
    // Built before the transaction begins, so that it is open just for the statements themselves.
    const std::vector<SqlParams> rows = extendRows(materialId, records);
    return inTransaction(FailLog::Silent, [&] { return insertExtendRows(rows); });
}

bool FileMgmtDatabase::replaceMaterialExtendData(int32_t materialId, const QVector<MaterialExtendRecord>& records)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened)
        return false;
    const std::vector<SqlParams> rows = extendRows(materialId, records);
    // If an insert fails, the rollback brings the old rule rows back, so the picture does not end
    // up without rules. Inside a change that rollback happens when the change ends.
    return inTransaction(FailLog::Silent, [&] {
        return database.exec("DELETE FROM material_extend_data WHERE materials_rowid = ?", { materialId })
            && insertExtendRows(rows);
    });
}

bool FileMgmtDatabase::deleteOrphanExtendData()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened)
        return false;
    // A rowid is never NULL, so the list cannot make NOT IN undecided. A rule row whose own
    // materials_rowid is NULL stays, as long as the library holds at least one picture.
    return inTransaction(FailLog::Silent, [&] {
        return database.exec(
            "DELETE FROM material_extend_data WHERE materials_rowid NOT IN (SELECT rowid FROM materials)");
    });
}

// Changes that span several calls, and the journal of file steps -----------------

bool FileMgmtDatabase::beginChange()
{
    // Locked by hand because the lock has to outlast this call. Until the change ends, other
    // threads wait at the methods that lock the mutex, while this thread can go on calling them. A
    // successful begin therefore needs one commitChange or rollbackChange, made on the same
    // thread.
    m_mutex.lock();
    if (!opened || m_inChange || !database.begin()) {
        // Asks for the cause only if begin itself was tried and failed; otherwise the last failure
        // would belong to some earlier statement.
        if (opened && !m_inChange)
            noteWriteFailure();
        // Undoes just the lock taken by this call. When a change is already open on this thread,
        // its own lock and its transaction stay in place.
        m_mutex.unlock();
        return false;
    }
    // From here on inTransaction runs its bodies inside this transaction and neither commits nor
    // rolls back by itself.
    m_inChange = true;
    m_changeFailed = false;
    // Needs the transaction that has just begun. The result is kept for commitChange, which may
    // clear the list in memory only once the deletions are committed.
    m_changeDropsFinished = dropFinishedRenames();
    return true;
}

bool FileMgmtDatabase::commitChange()
{
    // Read without a lock, so the caller has to be the thread on which beginChange succeeded and
    // which still holds the mutex.
    if (!m_inChange)
        return false;
    // A failed batch prevents the commit even if its caller ignored the false. With three batches
    // of which the second fails, the first and third are rolled back too.
    const bool committed = !m_changeFailed && database.commit();
    if (!committed) {
        noteWriteFailure();
        database.rollback();
        qCritical("[FAIL] commit failed.");
    } else if (m_changeDropsFinished) {
        m_finishedRenames.clear();
    }
    // Reset while the mutex is still held, since another thread may begin its own change as soon
    // as it is released.
    m_inChange = false;
    m_mutex.unlock();
    // The change is over on false as well. No rollbackChange is needed afterwards, and one made
    // anyway returns at its first test.
    return committed;
}

void FileMgmtDatabase::rollbackChange()
{
    // Without this test, a call after commitChange would unlock a mutex that this thread no longer
    // holds.
    if (!m_inChange)
        return;
    noteWriteFailure();
    // This also restores the journal rows that beginChange dropped. m_finishedRenames is left as
    // it is, so the next transaction can drop them again.
    database.rollback();
    m_inChange = false;
    m_mutex.unlock();
}

} // namespace Zentho
