// Bringing pictures into the library: new rows, their analysis, and the
// copies of their files into the library folder, retried until they are made.
#include "MaterialManager.h"

#include "CrashPoint.h"
#include "DelayedProcesser.h"
#include "DurableFile.h"
#include "FileMgmtDatabase.h"
#include "LibraryServices.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace Zentho
{

namespace
{

// All import batches share this key, so copies queued before the drain runs
// reach the database in one transaction.
const QByteArray kPendingPathsKey = ZENTHO_CALL_SITE_KEY;

// Final names of copies still under their temporary names, taken for any
// other copy into the library folder until they are renamed or dropped.
std::mutex g_reservedMutex;
QSet<QString> g_reservedTargets;

QString reserveCopyTarget(const QString& source, const QString& wanted, bool* reused)
{
    std::lock_guard<std::mutex> lock(g_reservedMutex);
    const QString target = freeCopyTarget(source, wanted, reused, &g_reservedTargets);
    if (!reused || !*reused)
        g_reservedTargets.insert(target);
    return target;
}

void releaseCopyTargets(const QVector<PendingRename>& copies)
{
    std::lock_guard<std::mutex> lock(g_reservedMutex);
    for (const PendingRename& copy : copies)
        g_reservedTargets.remove(QString::fromUtf8(copy.finalPath));
}

// Copies the source, unsynced, under a temporary name beside the reserved
// target; when the copy fails the target is released again.
bool stageLibraryCopy(const QString& source, const QString& target, PendingRename& copy)
{
    const QString temp = temporaryPathFor(target);
    if (!copyUnsynced(source, temp)) {
        releaseCopyTargets({ PendingRename { QByteArray(), target.toUtf8(), QByteArray() } });
        return false;
    }
    copy = { temp.toUtf8(), target.toUtf8(), QByteArray() };
    return true;
}

// Copies of pictures into the library folder, made under temporary names,
// become the rows' files in one step: the rows' new paths and the journal of
// the renames are committed together (with `alsoInTransaction`), then the
// copies are renamed. Without the commit the copies are dropped and the rows
// keep naming the pictures where they were. Answers whether it committed.
//
// The copies come unsynced; they are synced here in one sweep before the
// commit, so a power loss cannot leave a row naming an empty file. The
// renames share one sync of their folder, and the journal entries of the
// finished renames go with the next transaction instead of one of their own.
bool commitLibraryCopies(FileMgmtDatabase* db, const QVector<int32_t>& ids, const QVector<PendingRename>& copies,
    const std::function<bool(FileMgmtDatabase&)>& alsoInTransaction)
{
    QVector<QByteArray> paths;
    QStringList temps;
    for (const PendingRename& copy : copies) {
        paths.append(copy.finalPath);
        temps.append(QString::fromUtf8(copy.tempPath));
    }
    bool committed = false;
    if (db && syncFiles(temps) && db->beginChange()) {
        const bool recorded = (!alsoInTransaction || alsoInTransaction(*db))
            && (ids.isEmpty() || db->upDateBatchMaterialDirToDB(ids, paths))
            && (copies.isEmpty() || db->addPendingRenames(copies));
        if (recorded)
            committed = db->commitChange();
        else
            db->rollbackChange();
    }
    crashPoint();
    QVector<QByteArray> done;
    QSet<QString> folders;
    for (const PendingRename& copy : copies) {
        const QString temp = QString::fromUtf8(copy.tempPath);
        const QString target = QString::fromUtf8(copy.finalPath);
        if (!committed) {
            QFile::remove(temp);
        } else if (renameUnsynced(temp, target)) {
            done.append(copy.tempPath);
            folders.insert(QFileInfo(target).path());
            crashPoint();
        }
    }
    for (const QString& folder : qAsConst(folders))
        syncFolderEntries(folder);
    // A rename that failed stays in the journal for the next start.
    if (!done.isEmpty())
        db->finishPendingRenames(done);
    releaseCopyTargets(copies);
    return committed;
}

// What the service thread stores for one batch of the start-up analysis: the
// records, and the paths of the copies made for them in one transaction.
bool storeAnalysedRows(FileMgmtDatabase& db, const QVector<MaterialInfo>& stored, const QVector<int32_t>& movedIds,
    const QVector<PendingRename>& copies)
{
    if (!db.updateBatchRemanentInfoToDB(stored)) {
        qWarning().nospace() << "updateBatchRemanentInfoToDB failed." << stored.size();
        return false;
    }
    // The remanent update leaves the path alone; a copy made here must
    // be recorded too, or the next start would point at the outside file.
    QVector<QByteArray> paths;
    for (const PendingRename& copy : copies)
        paths.append(copy.finalPath);
    if (!movedIds.isEmpty() && !db.upDateBatchMaterialDirToDB(movedIds, paths)) {
        qWarning().nospace() << "upDateBatchMaterialDirToDB failed." << movedIds.size();
        return false;
    }
    return true;
}

} // namespace

// Analysis ---------------------------------------------------------------------

// One batch of the start-up analysis on its way to the database.
struct MaterialManager::AnalysedBatch {
    QVector<MaterialInfo> results;
    // The pictures copied into the library folder, with their copies and
    // the paths they had before.
    QVector<int32_t> movedIds;
    QVector<PendingRename> copies;
    QMap<int32_t, QByteArray> originals;
};

bool MaterialManager::analysisMaterial(MaterialInfo& info, const QByteArray& path)
{
    if (path.isEmpty())
        return false;
    // "\" is an ordinary file-name character here, so the path is read as given.
    readMaterialInfo(info, path);
    return true;
}

bool MaterialManager::analysisMaterialBroken(const QVector<AnalysisEntry>& entries)
{
    AnalysedBatch batch;
    for (const AnalysisEntry& entry : entries)
        addAnalysedEntry(entry, batch);
    if (batch.results.isEmpty())
        return true;
    execDelayed([batch]() { recordAnalysedBatch(batch); });
    return true;
}

// A picture that cannot be read, or whose copy into the library folder
// fails, is left out of the batch.
void MaterialManager::addAnalysedEntry(const AnalysisEntry& entry, AnalysedBatch& batch)
{
    const int32_t id = std::get<0>(entry);
    const QByteArray& path = std::get<1>(entry);
    const bool isReference = std::get<2>(entry);
    MaterialInfo info;
    if (!analysisMaterial(info, path))
        return;
    info.id = id;
    info.isReference = isReference;
    if (!isReference) {
        // A picture the library owns whose file lies elsewhere is copied in.
        std::lock_guard<std::mutex> lock(libraryFolderMutex);
        const QString wanted = pathInFolder(libraryFolder(), info.fileName);
        const QString source = QString::fromUtf8(path);
        if (wanted != source) {
            bool reused = false;
            const QString target = reserveCopyTarget(source, wanted, &reused);
            // Reused, the same bytes are in place already: only the row moves.
            PendingRename copy { QByteArray(), target.toUtf8(), QByteArray() };
            if (!reused && !stageLibraryCopy(source, target, copy))
                return;
            batch.copies.append(copy);
            batch.movedIds.append(id);
            batch.originals.insert(id, path);
            info.filePath = target.toUtf8();
        }
    }
    batch.results.append(info);
}

void MaterialManager::recordAnalysedBatch(const AnalysedBatch& batch)
{
    QVector<PendingRename> renamed;
    for (const PendingRename& copy : batch.copies) {
        if (!copy.tempPath.isEmpty())
            renamed.append(copy);
    }
    QVector<MaterialInfo> stored = batch.results;
    for (MaterialInfo& info : stored)
        info.image = QImage();
    // The records, the copies' paths and their renames in one commit: a
    // crash leaves the rows naming either the copies or the originals.
    const bool committed = commitLibraryCopies(database(), QVector<int32_t>(), renamed,
        [&](FileMgmtDatabase& db) { return storeAnalysedRows(db, stored, batch.movedIds, batch.copies); });
    // The pictures show what the database holds.
    for (MaterialInfo info : batch.results) {
        if (!committed && batch.originals.contains(info.id))
            info.filePath = batch.originals.value(info.id);
        execOnMain([info]() {
            MaterialManager* manager = find();
            if (Material* material = manager ? manager->getMaterial(info.id) : nullptr)
                material->updateRemanentInfo(info);
        });
    }
}

// Import ---------------------------------------------------------------------

bool MaterialManager::addBatchNewMaterial(QVector<int32_t>& newIds, const QVector<QByteArray>& paths, bool isReference)
{
    FileMgmtDatabase* db = database();
    const int before = newIds.size();
    if (!db || !db->addBatchMaterialsToDB(newIds, paths, isReference))
        return false;
    for (int i = before; i < newIds.size() && i - before < paths.size(); ++i)
        createMaterial(newIds[i], paths[i - before], isReference);
    return true;
}

bool MaterialManager::updateAnalyzedMaterial(int32_t id, MaterialInfo info)
{
    Material* material = getMaterial(id);
    if (!material)
        return false;
    info.fileName = getSoleNewName(info.fileName);
    addName(info.fileName, id);
    material->updateRemanentInfo(info);
    return true;
}

bool MaterialManager::copyBatchMaterialToLibrary(const QVector<int32_t>& ids, const QVector<QByteArray>& paths)
{
    // A closing program leaves the copies to the retry at its next start.
    if (libraryClosing())
        return false;
    const QString folder = libraryFolder();
    QVector<int32_t> failed;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (int i = 0; i < ids.size() && i < paths.size(); ++i) {
            // Copied under a temporary name; the name becomes the picture's only
            // when its row names it (drainPendingPaths).
            const QString target
                = reserveCopyTarget(QString(), pathInFolder(folder, fileNameOfPath(paths[i])), nullptr);
            PendingRename copy;
            if (stageLibraryCopy(QString::fromUtf8(paths[i]), target, copy))
                pendingPaths.insert(ids[i], copy);
            else
                failed.append(ids[i]);
        }
    }
    if (!failed.isEmpty()) {
        qWarning().nospace() << "copies into the library folder failed: " << failed.size();
        markAwaitingCopy(failed, true);
    }
    execLatestByKey(
        kPendingPathsKey,
        []() {
            if (MaterialManager* manager = find())
                manager->drainPendingPaths();
        },
        true);
    return failed.isEmpty();
}

void MaterialManager::markAwaitingCopy(const QVector<int32_t>& ids, bool awaits)
{
    // The records belong to the GUI thread.
    execOnMain([ids, awaits]() {
        MaterialManager* manager = find();
        for (int i = 0; manager && i < ids.size(); ++i) {
            if (Material* material = manager->getMaterial(ids[i]))
                material->setAwaitsLibraryCopy(awaits);
        }
    });
}

void MaterialManager::retryLibraryCopies(const QVector<int32_t>& ids, const QVector<QByteArray>& paths)
{
    if (ids.isEmpty())
        return;
    markAwaitingCopy(ids, true);
    // One copy after the other on the service thread, as an import's are.
    postDelayedTask(
        DelayedProcesser::instance(),
        [](const QVector<int32_t>& retried, const QVector<QByteArray>& sources) {
            MaterialManager* manager = find();
            if (manager)
                manager->copyBatchMaterialToLibrary(retried, sources);
        },
        ids, paths);
}

void MaterialManager::drainPendingPaths()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (pendingPaths.isEmpty())
        return;
    const QVector<int32_t> ids = pendingPaths.keys().toVector();
    const QVector<PendingRename> copies = pendingPaths.values().toVector();
    pendingPaths.clear();
    if (!commitLibraryCopies(database(), ids, copies, nullptr)) {
        qWarning().nospace() << "size" << ids.size();
        qWarning("modBatchMaterialDir failed.");
        markAwaitingCopy(ids, true);
        execOnMain([ids]() {
            if (MaterialManager* manager = find())
                emit manager->signalLibraryCopiesSettled(ids, false);
        });
        return;
    }
    // The records belong to the GUI thread.
    QVector<QByteArray> paths;
    for (const PendingRename& copy : copies)
        paths.append(copy.finalPath);
    execOnMain([ids, paths]() {
        MaterialManager* manager = find();
        for (int i = 0; manager && i < ids.size(); ++i) {
            if (Material* material = manager->getMaterial(ids[i])) {
                material->setFilePath(paths[i]);
                material->setAwaitsLibraryCopy(false);
            }
        }
        if (manager)
            emit manager->signalLibraryCopiesSettled(ids, true);
    });
}

} // namespace Zentho
