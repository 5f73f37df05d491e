// The library database's journal of file steps and its record of a library
// move: what a start finishes or undoes after a crash.
#include "FileMgmtDatabase.h"

#include "DatabaseValues.h"

#include <vector>

namespace Zentho
{
namespace
{

using DatabaseValues::bytes;
using DatabaseValues::text;
using Tabrix::SqlParams;

// Shared by the immediate removal and the deferred one in dropFinishedRenames, so both pick
// entries by temporary path alone.
const char kDeletePendingRename[] = "DELETE FROM pending_renames WHERE temp_path = ?";

// One row per path, the path its only parameter.
std::vector<SqlParams> pathRows(const QVector<QByteArray>& paths)
{
    std::vector<SqlParams> rows;
    rows.reserve(size_t(paths.size()));
    for (const QByteArray& path : paths)
        rows.push_back({ text(path) });
    return rows;
}

} // namespace

// The three values in each row must keep the order of the columns named in the statement. All rows
// go in one transaction, so a failure leaves none of this batch on record.
bool FileMgmtDatabase::addPendingRenames(const QVector<PendingRename>& renames)
{
    std::vector<SqlParams> rows;
    rows.reserve(size_t(renames.size()));
    for (const PendingRename& rename : renames)
        rows.push_back({ text(rename.tempPath), text(rename.finalPath), text(rename.oldPath) });
    return execEachInTransaction(
        "INSERT OR REPLACE INTO pending_renames (temp_path, final_path, old_path) VALUES (?, ?, ?)", rows,
        FailLog::Silent);
}

bool FileMgmtDatabase::removePendingRenames(const QVector<QByteArray>& tempPaths)
{
    return execEachInTransaction(kDeletePendingRename, pathRows(tempPaths), FailLog::Silent);
}

// Only grows the list in memory, under the lock because transactions read the same list. The
// entries stay in the table until dropFinishedRenames runs.
void FileMgmtDatabase::finishPendingRenames(const QVector<QByteArray>& tempPaths)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_finishedRenames += tempPaths;
}

// Takes no lock and opens no transaction, as it runs inside one already open. False means either
// that nothing was waiting or that the delete failed; in both cases there is nothing for the
// caller to forget.
bool FileMgmtDatabase::dropFinishedRenames()
{
    if (m_finishedRenames.isEmpty())
        return false;
    return database.execEach(kDeletePendingRename, pathRows(m_finishedRenames));
}

bool FileMgmtDatabase::takePendingRenamesTo(const QByteArray& finalPath, QVector<QByteArray>& tempPaths)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened)
        return false;
    // Collected apart from tempPaths, so the caller's list stays as it was when a later step
    // fails.
    QVector<QByteArray> found;
    {
        // The block ends the query before the delete below starts on the same table.
        Tabrix::SelectQuery query
            = database.selectQuery("SELECT temp_path FROM pending_renames WHERE final_path = ?", { text(finalPath) });
        if (!query.isValid())
            return false;
        while (query.next())
            found.append(bytes(query.getString(0)));
        // next() also answers false on an error, so the end of the loop alone does not prove that
        // every row was read.
        if (query.failed())
            return false;
    }
    // No entry for finalPath counts as success and spares a transaction.
    if (found.isEmpty())
        return true;
    const bool taken = inTransaction(FailLog::Silent,
        [&] { return database.exec("DELETE FROM pending_renames WHERE final_path = ?", { text(finalPath) }); });
    // Appended, not assigned: with two entries for finalPath, a list that held one path ends with
    // three.
    if (taken)
        tempPaths += found;
    return taken;
}

bool FileMgmtDatabase::queryPendingRenames(QVector<PendingRename>& renames)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened)
        return false;
    // A file without the journal tables has nothing to finish, so this is success with renames
    // unchanged.
    if (!m_journal)
        return true;
    Tabrix::SelectQuery query
        = database.selectQuery("SELECT temp_path, final_path, old_path FROM pending_renames ORDER BY rowid");
    if (!query.isValid())
        return false;
    while (query.next())
        renames.append({ bytes(query.getString(0)), bytes(query.getString(1)), bytes(query.getString(2)) });
    // On false, renames may already hold the entries read before the failure.
    return !query.failed();
}

bool FileMgmtDatabase::setLibraryMove(const LibraryMoveRecord& move)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened)
        return false;
    // Deleting first keeps the table at one row, and the shared transaction brings the old record
    // back if the insert fails. The state is stored as its number, Switched as 2, so the enum's
    // values must not be renumbered.
    return inTransaction(FailLog::Silent, [&] {
        return database.exec("DELETE FROM library_move")
            && database.exec("INSERT INTO library_move (source, target, state) VALUES (?, ?, ?)",
                { move.source.toStdString(), move.target.toStdString(), static_cast<int>(move.state) });
    });
}

bool FileMgmtDatabase::queryLibraryMove(LibraryMoveRecord& move)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!opened)
        return false;
    if (!m_journal) {
        move = LibraryMoveRecord();
        return true;
    }
    Tabrix::SelectQuery query = database.selectQuery("SELECT source, target, state FROM library_move LIMIT 1");
    if (!query.isValid())
        return false;
    // Reset before reading, so an empty table yields state None whatever the caller passed in.
    move = LibraryMoveRecord();
    if (query.next()) {
        move.source = QString::fromStdString(query.getString(0));
        move.target = QString::fromStdString(query.getString(1));
        move.state = static_cast<LibraryMoveRecord::State>(query.getInt(2));
    }
    return !query.failed();
}

bool FileMgmtDatabase::clearLibraryMove()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return opened && database.exec("DELETE FROM library_move");
}

} // namespace Zentho
