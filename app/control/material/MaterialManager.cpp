#include "MaterialManager.h"

#include "CopyFile.h"
#include "CrashPoint.h"
#include "DelayedProcesser.h"
#include "DurableFile.h"
#include "FileMgmtDatabase.h"
#include "FilesPresent.h"
#include "Folders.h"
#include "LibraryRecovery.h"
#include "LibraryServices.h"
#include "OfflinePicData.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>

namespace Zentho
{

std::mutex libraryFolderMutex;

namespace
{

// All import batches share this key, so copies queued before the drain runs
// reach the database in one transaction.
const QByteArray kPendingPathsKey = ZENTHO_CALL_SITE_KEY;

QString joinPath(const QString& folder, const QByteArray& name)
{
    return folder + QLatin1Char('/') + QString::fromUtf8(name);
}

} // namespace

QString freeCopyTarget(const QString& source, const QString& wanted, bool* reused, const QSet<QString>* taken)
{
    auto isTaken = [taken](const QString& path) { return QFileInfo::exists(path) || (taken && taken->contains(path)); };
    if (reused)
        *reused = false;
    if (!isTaken(wanted))
        return wanted;
    if (reused && sameFileContent(source, wanted)) {
        *reused = true;
        return wanted;
    }
    const QByteArray stamped = MaterialManager::timeStampedName(wanted.toUtf8());
    if (!isTaken(QString::fromUtf8(stamped)))
        return QString::fromUtf8(stamped);
    // Two files of one name within one second: number the later ones.
    const int slash = stamped.lastIndexOf('/');
    const int dot = stamped.lastIndexOf('.');
    const int cut = dot > slash ? dot : stamped.size();
    for (int n = 2;; ++n) {
        const QByteArray candidate = stamped.left(cut) + " (" + QByteArray::number(n) + ")" + stamped.mid(cut);
        if (!isTaken(QString::fromUtf8(candidate)))
            return QString::fromUtf8(candidate);
    }
}

bool isInsideFolder(const QString& file, const QString& folder)
{
    const QString canonicalFile = QFileInfo(file).canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFile.isEmpty() || canonicalFolder.isEmpty())
        return false;
    return canonicalFile.startsWith(canonicalFolder + QLatin1Char('/'));
}

namespace
{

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

// A picture in the library, owned by it, whose file lies outside the library
// folder. The cheap spelling check comes first; only a path that fails it is
// resolved, so a folder reached through a link is not copied into itself.
bool awaitsLibraryCopy(const MaterialInfo& row, const QString& libraryPrefix)
{
    if (row.isReference || row.materialFlag != MaterialInLibrary)
        return false;
    const QString path = QString::fromUtf8(row.filePath);
    if (QDir::cleanPath(path).startsWith(libraryPrefix))
        return false;
    return !isInsideFolder(path, libraryPrefix);
}

} // namespace

MaterialManager::MaterialManager(QObject* parent)
    : QObject(parent)
{
    setParent(QCoreApplication::instance());
    setObjectName(QStringLiteral("MaterialManager"));
    registerMaterialMetaTypes();
}

// The pictures are children of the manager and go with it.
MaterialManager::~MaterialManager() = default;

MaterialManager* MaterialManager::find()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app ? app->findChild<MaterialManager*>(QStringLiteral("MaterialManager"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

FileMgmtDatabase* MaterialManager::database()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app ? app->findChild<FileMgmtDatabase*>(QStringLiteral("FileMgmtDatabase"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

// Ordered id lists -------------------------------------------------------------

bool MaterialManager::precedes(int32_t a, int32_t b)
{
    MaterialManager* manager = find();
    Material* first = manager ? manager->getMaterial(a) : nullptr;
    if (!first)
        return false;
    Material* second = manager->getMaterial(b);
    if (!second)
        return true;
    const int64_t timeA = first->getShootTime();
    const int64_t timeB = second->getShootTime();
    return timeA > timeB || (timeA == timeB && a > b);
}

bool MaterialManager::findMaterialPos(const QVector<int32_t>& list, int32_t id, int from, int* pos)
{
    MaterialManager* manager = find();
    Material* wanted = manager ? manager->getMaterial(id) : nullptr;
    if (!wanted) {
        if (pos)
            *pos = -1;
        return false;
    }
    const int64_t time = wanted->getShootTime();
    int lo = from;
    int hi = list.size() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int32_t item = list[mid];
        if (item == id) {
            if (pos)
                *pos = mid;
            return true;
        }
        Material* material = manager->getMaterial(item);
        if (!material) {
            qWarning("id not found.");
            return false;
        }
        const int64_t itemTime = material->getShootTime();
        if (itemTime > time || (itemTime == time && item > id))
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    if (pos)
        *pos = lo;
    return false;
}

bool MaterialManager::insertIdOrdered(QVector<int32_t>& list, int32_t id, int from, int* pos)
{
    int position = -1;
    if (findMaterialPos(list, id, from, &position)) {
        if (pos)
            *pos = position;
        return false;
    }
    // Without a place (no such picture, or a list holding unknown ids) nothing is inserted.
    if (position < 0 || position > list.size())
        return false;
    list.insert(position, id);
    if (pos)
        *pos = position;
    return true;
}

bool MaterialManager::removeIdOrdered(QVector<int32_t>& list, int32_t id)
{
    int position = -1;
    if (!findMaterialPos(list, id, 0, &position))
        return false;
    list.remove(position);
    return true;
}

int MaterialManager::sortIds(QVector<int32_t>& list)
{
    int moves = 0;
    for (int i = 1; i < list.size(); ++i) {
        const int32_t item = list[i];
        int j = i - 1;
        while (j >= 0 && !precedes(list[j], item)) {
            list[j + 1] = list[j];
            --j;
            ++moves;
        }
        list[j + 1] = item;
    }
    return moves;
}

// Look-ups -------------------------------------------------------------------

Material* MaterialManager::getMaterial(int32_t id) const
{
    return materials.value(id, nullptr);
}

bool MaterialManager::hasMaterial(int32_t id) const
{
    return getMaterial(id) != nullptr;
}

Material* MaterialManager::getMaterialByName(const QByteArray& name) const
{
    const auto found = names.constFind(name);
    return found == names.constEnd() ? nullptr : getMaterial(found.value());
}

bool MaterialManager::isNameExist(const QByteArray& name) const
{
    return names.contains(name);
}

void MaterialManager::addName(const QByteArray& name, int32_t id)
{
    if (!names.contains(name))
        names.insert(name, id);
}

void MaterialManager::removeName(const QByteArray& name, int32_t id)
{
    // Another picture registered under the same name keeps its entry.
    const auto found = names.find(name);
    if (found != names.end() && found.value() == id)
        names.erase(found);
}

QByteArray MaterialManager::getSoleNewName(const QByteArray& name) const
{
    if (!names.contains(name))
        return name;
    const int dot = name.indexOf('.');
    const QByteArray base = dot < 0 ? name : name.left(dot);
    const QByteArray extension = dot < 0 ? QByteArray() : name.mid(dot);
    for (int n = 2;; ++n) {
        const QByteArray candidate = base + " (" + QByteArray::number(n) + ")" + extension;
        if (!names.contains(candidate))
            return candidate;
    }
}

Material* MaterialManager::createMaterial(int32_t id, const QByteArray& path, bool isReference)
{
    if (Material* present = getMaterial(id))
        return present;
    auto* material = new Material(id, this);
    material->setFilePath(path);
    material->setReference(isReference);
    material->setManager(this);
    materials.insert(id, material);
    return material;
}

QVector<int32_t> MaterialManager::nonReferenceIds() const
{
    QVector<int32_t> ids;
    for (auto it = materials.constBegin(); it != materials.constEnd(); ++it) {
        if (it.value() && !it.value()->isReference())
            ids.append(it.key());
    }
    return ids;
}

// Start-up -------------------------------------------------------------------

bool MaterialManager::init()
{
    FileMgmtDatabase* db = database();
    if (!db)
        return false;
    // A crash may have left a save, an import or a move half done.
    if (!recoverLibrary(*db))
        qWarning("recoverLibrary failed.");
    QVector<MaterialInfo> rows;
    if (!db->queryAllMaterials(rows))
        return false;

    const bool fromTemplate = db->isCreatedFromTemplate();
    // Whether each file is there, asked folder by folder up front. Rows never
    // analysed and rows in the recycle bin keep their flag whatever the
    // answer; at a first start the example copies bring every other file.
    QVector<bool> fileThere(rows.size(), false);
    {
        QVector<QByteArray> asked;
        QVector<int> askedRows;
        for (int i = 0; i < rows.size(); ++i) {
            const int32_t flag = rows[i].materialFlag;
            if (flag == MaterialNotAnalysed || flag == MaterialInTrash)
                continue;
            if (fromTemplate && flag != MaterialFileMissing)
                continue;
            asked.append(rows[i].filePath);
            askedRows.append(i);
        }
        const QVector<bool> present = filesPresent(asked);
        for (int k = 0; k < askedRows.size(); ++k)
            fileThere[askedRows[k]] = present[k];
    }
    // Pictures whose file has gone are marked in one transaction. When that
    // fails, loading stops at the first of them, as a failed mark always did.
    int stopRow = rows.size();
    if (!fromTemplate) {
        QVector<int32_t> gone;
        int firstGone = -1;
        for (int i = 0; i < rows.size(); ++i) {
            const int32_t flag = rows[i].materialFlag;
            if (flag == MaterialNotAnalysed || flag == MaterialFileMissing || flag == MaterialInTrash || fileThere[i])
                continue;
            if (firstGone < 0)
                firstGone = i;
            gone.append(rows[i].id);
        }
        if (!gone.isEmpty() && !db->upDateBatchMaterialFlagToDB(gone, MaterialFileMissing))
            stopRow = firstGone;
    }

    // A first load fills the id-keyed table once at the end, in key order,
    // instead of one tree insertion per row.
    const bool fillAtEnd = materials.isEmpty();
    QVector<QPair<int32_t, Material*>> created;
    if (fillAtEnd)
        created.reserve(rows.size());
    names.reserve(names.size() + rows.size());
    QVector<AnalysisEntry> analysis;
    // The rows come oldest first: inserting each into the newest-first lists
    // would put every one at the front. Collect with the shoot times, then
    // sort once.
    QVector<QPair<int64_t, int32_t>> library;
    QVector<QPair<int64_t, int32_t>> trash;
    library.reserve(rows.size());
    // Pictures the library owns whose copy into its folder failed or was cut
    // short by a quit: every start copies them again while their file is there.
    const QString libraryPrefix = QDir::cleanPath(libraryFolder()) + QLatin1Char('/');
    QVector<int32_t> toCopyIds;
    QVector<QByteArray> toCopyPaths;
    // A failed database step ends the loading: the rows before it stay loaded.
    bool loaded = true;
    for (int i = 0; i < rows.size(); ++i) {
        MaterialInfo& row = rows[i];
        Material* material;
        if (fillAtEnd) {
            material = new Material(row.id, this);
            material->setFilePath(row.filePath);
            material->setReference(row.isReference);
            created.append({ row.id, material });
        } else {
            material = createMaterial(row.id, row.filePath, row.isReference);
        }
        if (i == stopRow) {
            loaded = false;
            break;
        }
        if (row.materialFlag == MaterialNotAnalysed || (row.materialFlag == MaterialFileMissing && fileThere[i])) {
            analysis.append(AnalysisEntry(row.id, row.filePath, row.isReference));
        } else {
            if (fromTemplate) {
                const QString source
                    = appFolder() + QStringLiteral("ExamplePic/") + QString::fromUtf8(fileNameOfPath(row.filePath));
                bool reused = false;
                const QString target = freeCopyTarget(source, joinPath(libraryFolder(), row.fileName), &reused);
                const QByteArray newPath = target.toUtf8();
                loaded = (reused || copyFile(source, target, false)) && db->upDateMaterialDirToDB(row.id, newPath);
                if (loaded && row.isReference) {
                    row.isReference = false;
                    loaded = db->upDateMaterialReferenceToDB(row.id, false);
                }
                if (!loaded)
                    break;
                row.filePath = newPath;
                fileThere[i] = true;
            }
            MaterialInfo info;
            info.id = row.id;
            info.fileName = row.fileName;
            info.isReference = row.isReference;
            info.filePath = row.filePath;
            if (fileThere[i] || row.materialFlag == MaterialFileMissing || row.materialFlag == MaterialInTrash) {
                info.type = row.type;
                info.materialFlag = row.materialFlag;
            } else {
                info.materialFlag = MaterialFileMissing;
            }
            info.pixelWidth = row.pixelWidth;
            info.pixelHeight = row.pixelHeight;
            info.deviceSerial = row.deviceSerial;
            info.colorTag = row.colorTag;
            info.annotationFlag = row.annotationFlag;
            info.shootTime = row.shootTime;
            material->updateRemanentInfo(info);
            if (!fromTemplate && fileThere[i] && awaitsLibraryCopy(row, libraryPrefix)) {
                toCopyIds.append(row.id);
                toCopyPaths.append(row.filePath);
            }
        }
        if (material->getMaterialFlag() == MaterialInTrash) {
            trash.append({ material->getShootTime(), row.id });
        } else {
            addName(material->getName(), row.id);
            library.append({ material->getShootTime(), row.id });
        }
    }

    if (fillAtEnd) {
        std::sort(created.begin(), created.end(),
            [](const QPair<int32_t, Material*>& a, const QPair<int32_t, Material*>& b) { return a.first < b.first; });
        for (const auto& entry : qAsConst(created)) {
            // The manager hears of later shoot-time changes; its lists are sorted below.
            entry.second->setManager(this);
            materials.insert(materials.constEnd(), entry.first, entry.second);
        }
    }

    // One sort per list in collection order: newest shoot time first, then the larger id.
    auto sortOnce = [](QVector<QPair<int64_t, int32_t>>& keyed) {
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return a.first > b.first || (a.first == b.first && a.second > b.second);
        });
        QVector<int32_t> ids(keyed.size());
        for (int i = 0; i < keyed.size(); ++i)
            ids[i] = keyed[i].second;
        return ids;
    };
    const QVector<int32_t> libraryOrder = sortOnce(library);
    const QVector<int32_t> trashOrder = sortOnce(trash);
    libraryIds += libraryOrder;
    trashIds += trashOrder;
    if (!libraryIds.isEmpty() && libraryIds.size() != libraryOrder.size())
        sortIds(libraryIds);
    if (!trashIds.isEmpty() && trashIds.size() != trashOrder.size())
        sortIds(trashIds);

    if (!loaded)
        return false;
    retryLibraryCopies(toCopyIds, toCopyPaths);
    if (!analysis.isEmpty()) {
        postLibraryTask([analysis]() {
            if (!analysisMaterialBroken(analysis))
                qWarning("analysisMaterialBroken failed. alarm.");
        });
    }
    return true;
}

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
    QVector<MaterialInfo> results;
    QVector<int32_t> movedIds;
    QVector<PendingRename> copies;
    QMap<int32_t, QByteArray> originals;
    for (const AnalysisEntry& entry : entries) {
        const int32_t id = std::get<0>(entry);
        const QByteArray& path = std::get<1>(entry);
        const bool isReference = std::get<2>(entry);
        MaterialInfo info;
        if (!analysisMaterial(info, path))
            continue;
        info.id = id;
        info.isReference = isReference;
        if (!isReference) {
            // A picture the library owns whose file lies elsewhere is copied in.
            std::lock_guard<std::mutex> lock(libraryFolderMutex);
            const QString wanted = joinPath(libraryFolder(), info.fileName);
            const QString source = QString::fromUtf8(path);
            if (wanted != source) {
                bool reused = false;
                const QString target = reserveCopyTarget(source, wanted, &reused);
                // Reused, the same bytes are in place already: only the row moves.
                PendingRename copy { QByteArray(), target.toUtf8(), QByteArray() };
                if (!reused && !stageLibraryCopy(source, target, copy))
                    continue;
                copies.append(copy);
                movedIds.append(id);
                originals.insert(id, path);
                info.filePath = target.toUtf8();
            }
        }
        results.append(info);
    }
    if (results.isEmpty())
        return true;
    execDelayed([results, movedIds, copies, originals]() {
        QVector<PendingRename> renamed;
        for (const PendingRename& copy : copies) {
            if (!copy.tempPath.isEmpty())
                renamed.append(copy);
        }
        QVector<MaterialInfo> stored = results;
        for (MaterialInfo& info : stored)
            info.image = QImage();
        // The records, the copies' paths and their renames in one commit: a
        // crash leaves the rows naming either the copies or the originals.
        const bool committed = commitLibraryCopies(database(), QVector<int32_t>(), renamed, [&](FileMgmtDatabase& db) {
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
        });
        // The pictures show what the database holds.
        for (MaterialInfo info : results) {
            if (!committed && originals.contains(info.id))
                info.filePath = originals.value(info.id);
            execOnMain([info]() {
                MaterialManager* manager = find();
                if (Material* material = manager ? manager->getMaterial(info.id) : nullptr)
                    material->updateRemanentInfo(info);
            });
        }
    });
    return true;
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
            const QString target = reserveCopyTarget(QString(), joinPath(folder, fileNameOfPath(paths[i])), nullptr);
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
    });
}

bool MaterialManager::modBatchMaterialDir(const QVector<int32_t>& ids, const QVector<QByteArray>& paths)
{
    if (ids.isEmpty() || paths.size() < ids.size())
        return false;
    for (int i = 0; i < ids.size(); ++i) {
        if (Material* material = getMaterial(ids[i]))
            material->setFilePath(paths[i]);
    }
    FileMgmtDatabase* db = database();
    const bool stored = db && db->upDateBatchMaterialDirToDB(ids, paths);
    if (!stored)
        qWarning().nospace() << "size" << ids.size();
    return stored;
}

QByteArray MaterialManager::fileNameOfPath(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QByteArray MaterialManager::timeStampedName(const QByteArray& text)
{
    if (text.isEmpty())
        return text;
    // Only the file name's own dot starts the extension, never one in a folder name.
    const int slash = text.lastIndexOf('/');
    const int dot = text.lastIndexOf('.');
    const int cut = dot > slash ? dot : text.size();
    const QByteArray stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1();
    return text.left(cut) + stamp + text.mid(cut);
}

// Names ----------------------------------------------------------------------

bool MaterialManager::renameMaterial(const QByteArray& oldName, const QByteArray& newName)
{
    if (names.contains(newName) || newName == oldName || !names.contains(oldName))
        return false;
    const int32_t id = names.value(oldName);
    Material* material = getMaterial(id);
    if (!material)
        return false;
    material->setName(newName);
    names.remove(oldName);
    names.insert(newName, id);
    FileMgmtDatabase* db = database();
    if (!db || !db->upDateMaterialNameToDB(id, newName))
        qWarning().nospace().noquote() << "ID:" << id << " soleNewName:" << newName;
    return true;
}

bool MaterialManager::modMaterialSoleName(int32_t id, const QByteArray& name)
{
    Material* material = getMaterial(id);
    if (!material)
        return false;
    const QByteArray unique = getSoleNewName(name);
    const QByteArray former = material->getName();
    material->setName(unique);
    if (names.contains(former)) {
        removeName(former, id);
        addName(unique, id);
    }
    FileMgmtDatabase* db = database();
    if (!db || !db->upDateMaterialNameToDB(id, unique))
        qWarning().nospace().noquote() << "ID:" << id << " soleNewName:" << unique;
    return true;
}

bool MaterialManager::modBatchMaterialName(const QVector<int32_t>& ids, const QVector<QByteArray>& newNames)
{
    if (ids.isEmpty() || newNames.size() < ids.size())
        return false;
    QVector<int32_t> changedIds;
    QVector<QByteArray> uniqueNames;
    for (int i = 0; i < ids.size(); ++i) {
        Material* material = getMaterial(ids[i]);
        if (!material)
            continue;
        const QByteArray unique = getSoleNewName(newNames[i]);
        const QByteArray former = material->getName();
        material->setName(unique);
        if (names.contains(former)) {
            removeName(former, ids[i]);
            addName(unique, ids[i]);
        }
        changedIds.append(ids[i]);
        uniqueNames.append(unique);
    }
    FileMgmtDatabase* db = database();
    if (!db || !db->upDateBatchMaterialNameToDB(changedIds, uniqueNames))
        qWarning("upDateBatchMaterialNameToDB failed.");
    return true;
}

// Flags, removal and files -------------------------------------------------------

bool MaterialManager::modBatchMaterialFlag(const QVector<int32_t>& ids, int32_t materialFlag)
{
    if (ids.isEmpty())
        return false;
    for (int32_t id : ids) {
        Material* material = getMaterial(id);
        if (!material)
            continue;
        switch (materialFlag) {
        case MaterialInTrash:
            material->setMaterialFlag(materialFlag);
            removeIdOrdered(libraryIds, id);
            removeName(material->getName(), id);
            insertIdOrdered(trashIds, id, 0);
            break;
        case MaterialInLibrary:
            material->setMaterialFlag(materialFlag);
            addName(material->getName(), id);
            removeIdOrdered(trashIds, id);
            insertIdOrdered(libraryIds, id, 0);
            break;
        case TOBEDELETED:
            material->setMaterialFlag(materialFlag);
            removeIdOrdered(libraryIds, id);
            removeName(material->getName(), id);
            removeIdOrdered(trashIds, id);
            break;
        default:
            material->setMaterialFlag(materialFlag);
            break;
        }
    }
    return true;
}

bool MaterialManager::modBatchMaterialFlagToDB(const QVector<int32_t>& ids, int32_t materialFlag)
{
    FileMgmtDatabase* db = database();
    return db && db->upDateBatchMaterialFlagToDB(ids, materialFlag);
}

bool MaterialManager::removeBatchMaterial(const QVector<int32_t>& ids)
{
    for (int32_t id : ids) {
        removeIdOrdered(libraryIds, id);
        removeIdOrdered(trashIds, id);
        Material* material = getMaterial(id);
        if (!material)
            continue;
        removeName(material->getName(), id);
        disconnect(material, nullptr, this, nullptr);
        material->deleteLater();
        materials.remove(id);
    }
    FileMgmtDatabase* db = database();
    return db && db->deleteBatchMaterialsFromDB(ids);
}

QStringList MaterialManager::materialFilePaths(const QVector<int32_t>& ids) const
{
    QStringList paths;
    for (int32_t id : ids) {
        Material* material = getMaterial(id);
        if (!material)
            continue;
        // A picture used where it lies is the user's file, never the library's.
        if (material->isReference())
            qWarning().nospace().noquote() << "kept file not owned by the library: " << material->getFilePath();
        else
            paths << QString::fromUtf8(material->getFilePath());
    }
    return paths;
}

bool MaterialManager::deleteBatchMaterialFile(const QVector<int32_t>& ids)
{
    if (ids.isEmpty())
        return false;
    bool collected = false;
    for (int32_t id : ids)
        collected = collected || getMaterial(id);
    deleteBatchMaterialFile(materialFilePaths(ids));
    return collected;
}

bool MaterialManager::deleteBatchMaterialFile(const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    const QString folder = libraryFolder();
    for (const QString& path : paths) {
        // Only the library's own copies go; one whose copy never reached the
        // library folder is the user's file.
        if (!isInsideFolder(path, folder))
            qWarning().nospace().noquote() << "kept file not owned by the library: " << path;
        else if (QFile::exists(path) && !QFile::remove(path))
            qWarning().nospace().noquote() << "file not deleted: " << path;
    }
    return true;
}

// Colour tag, annotation flag and the refresh after saving -------------------------

bool MaterialManager::modBatchMaterialColorTag(const QVector<int32_t>& ids, ColorTag colorTag)
{
    if (ids.isEmpty())
        return false;
    for (int32_t id : ids) {
        if (Material* material = getMaterial(id))
            material->setColorTag(colorTag);
    }
    FileMgmtDatabase* db = database();
    if (!db || !db->upDateBatchMterialColorTagToDB(ids, colorTag))
        qWarning("upDateBatchMterialColorTagToDB");
    return true;
}

bool MaterialManager::modMaterialAnnotationFlag(int32_t id, AnnotationFlag annotationFlag)
{
    Material* material = getMaterial(id);
    if (!material)
        return false;
    material->setAnnotationFlag(annotationFlag);
    FileMgmtDatabase* db = database();
    if (!db || !db->upDateMaterialAnnotationFlagToDB(id, annotationFlag))
        qWarning().nospace() << "id:" << id << "anotationFlag:" << int(annotationFlag);
    return true;
}

void MaterialManager::refreshSavedMaterial(const QByteArray& fileName, const OfflinePicData& model)
{
    const bool hasRemark = model.voiceLength != 0 || model.textLength != 0;
    refreshSavedMaterial(fileName, model.thermalJpeg, hasRemark);
}

void MaterialManager::refreshSavedMaterial(const QByteArray& fileName, const QByteArray& thermalJpeg, bool hasRemark)
{
    MaterialManager* manager = find();
    Material* material = manager ? manager->getMaterialByName(fileName) : nullptr;
    if (!material)
        return;
    MaterialInfo info = material->getMaterialInfo();
    QImage image;
    if (image.loadFromData(thermalJpeg)) {
        info.image = image;
        info.pixelWidth = image.width();
        info.pixelHeight = image.height();
    }
    const AnnotationFlag flag = hasRemark ? Annotated : NotAnnotated;
    if (flag != info.annotationFlag) {
        manager->modMaterialAnnotationFlag(material->getId(), flag);
        info.annotationFlag = flag;
    }
    material->updateRemanentInfo(info);
}

// Moving the library -----------------------------------------------------------

QMap<int32_t, QByteArray> MaterialManager::pathSnapshot(const QVector<int32_t>& ids)
{
    QMap<int32_t, QByteArray> snapshot;
    for (int32_t id : ids) {
        if (Material* material = getMaterial(id))
            snapshot.insert(id, material->getFilePath());
        else
            qWarning().nospace() << "id = " << id << "is NULL.";
    }
    return snapshot;
}

void MaterialManager::runOnOwnThread(const std::function<void()>& task)
{
    if (QThread::currentThread() == thread())
        task();
    else
        QMetaObject::invokeMethod(this, task, Qt::BlockingQueuedConnection);
}

// A move is recorded in the library database before the first copy, and the
// copies are made under temporary names. The rows, the journal of renames and
// the move's state switch to the new folder in one transaction; only then are
// the copies renamed and the old files removed. The next start finishes a
// switched move and drops the copies of one that never switched, so a crash
// leaves the library either at the old place or at the new one.
bool MaterialManager::copyOrigMgmtMaterialsToNew(
    const QString& newFolder, const ProgressCallback& progress, int total, MoveFailure* failure)
{
    MoveFailure ignored = MoveFailure::None;
    MoveFailure& why = failure ? *failure : ignored;
    why = MoveFailure::NothingToMove;
    if (newFolder.isEmpty())
        return false;
    std::lock_guard<std::mutex> lock(libraryFolderMutex);
    const QString oldFolder = libraryFolder();
    if (QDir::cleanPath(oldFolder) == QDir::cleanPath(newFolder))
        return false;
    FileMgmtDatabase* db = database();
    why = MoveFailure::NotRecorded;
    if (!db)
        return false;

    // The records belong to the GUI thread; the copying runs wherever we are.
    QMap<int32_t, QByteArray> sources;
    runOnOwnThread([this, &sources]() { sources = pathSnapshot(nonReferenceIds()); });
    if (sources.isEmpty()) {
        why = MoveFailure::NothingToMove;
        return false;
    }
    QDir target(newFolder);
    if (!target.exists() && !QDir().mkdir(target.absolutePath())) {
        qWarning().nospace().noquote() << "mkdir targetDir: " << newFolder << "failed.";
        why = MoveFailure::FolderNotCreated;
        return false;
    }
    why = MoveFailure::NotRecorded;
    if (!db->setLibraryMove({ oldFolder, newFolder, LibraryMoveRecord::Copying }))
        return false;
    crashPoint();

    QVector<MovedCopy> copies;
    if (!copyMaterialsToFolder(copies, sources, target.absolutePath(), progress, total)) {
        // A library split over two folders is no state a user can name: a
        // picture that cannot be copied keeps the whole library where it is.
        for (const MovedCopy& copy : qAsConst(copies))
            QFile::remove(QString::fromUtf8(copy.tempPath));
        db->clearLibraryMove();
        qWarning().nospace().noquote() << "copyOrigMgmtMaterialsToNew failed. ori: " << oldFolder
                                       << " new: " << newFolder;
        why = MoveFailure::CopyFailed;
        return false;
    }
    // The records belong to the GUI thread. Off it, the move waits for their
    // recording, so its answer tells whether the library really moved.
    bool moved = false;
    runOnOwnThread([&]() { moved = finishLibraryMove(copies, oldFolder, newFolder); });
    if (!moved)
        qWarning().nospace().noquote() << "copyOrigMgmtMaterialsToNew failed. ori: " << oldFolder
                                       << " new: " << newFolder;
    if (progress)
        progress(total / 100);
    if (moved)
        why = MoveFailure::None;
    return moved;
}

bool MaterialManager::copyMaterialsToFolder(QVector<MovedCopy>& copies, const QMap<int32_t, QByteArray>& sources,
    const QString& folder, const ProgressCallback& progress, int total)
{
    const unsigned step = static_cast<unsigned>(total) / static_cast<unsigned>(sources.size());
    unsigned acc = 0;
    QSet<QString> taken;
    for (auto it = sources.constBegin(); it != sources.constEnd(); ++it) {
        const QString source = QString::fromUtf8(it.value());
        const QString finalPath
            = freeCopyTarget(QString(), joinPath(folder, fileNameOfPath(it.value())), nullptr, &taken);
        const QString temp = temporaryPathFor(finalPath);
        acc += step;
        if (copyDurably(source, temp)) {
            taken.insert(finalPath);
            copies.append({ it.key(), temp.toUtf8(), finalPath.toUtf8(), it.value() });
            if (progress && acc > 100) {
                progress(static_cast<int>(acc / 100));
                acc %= 100;
            }
        } else {
            qWarning().nospace().noquote() << "copy materialDir: " << source << "failed.";
            return false;
        }
    }
    return true;
}

bool MaterialManager::finishLibraryMove(
    const QVector<MovedCopy>& copies, const QString& oldFolder, const QString& newFolder)
{
    FileMgmtDatabase* db = database();
    QVector<int32_t> ids;
    QVector<QByteArray> paths;
    QVector<PendingRename> renames;
    QVector<QByteArray> temps;
    for (const MovedCopy& copy : copies) {
        ids.append(copy.id);
        paths.append(copy.finalPath);
        renames.append({ copy.tempPath, copy.finalPath, copy.oldPath });
        temps.append(copy.tempPath);
    }
    bool switched = false;
    if (db && !copies.isEmpty() && db->beginChange()) {
        if (db->upDateBatchMaterialDirToDB(ids, paths) && db->addPendingRenames(renames)
            && db->setLibraryMove({ oldFolder, newFolder, LibraryMoveRecord::Switched }))
            switched = db->commitChange();
        else
            db->rollbackChange();
    }
    if (!switched) {
        // The database still names the old files: keep them, and drop the copies.
        for (const QByteArray& temp : qAsConst(temps))
            QFile::remove(QString::fromUtf8(temp));
        if (db)
            db->clearLibraryMove();
        return false;
    }
    crashPoint();
    switchLibraryFolder(newFolder);
    for (const MovedCopy& copy : copies) {
        if (Material* material = getMaterial(copy.id))
            material->setFilePath(copy.finalPath);
    }
    // A failed rename stays in the journal for the next start to finish.
    QVector<QByteArray> done;
    for (const MovedCopy& copy : copies) {
        if (renameDurably(QString::fromUtf8(copy.tempPath), QString::fromUtf8(copy.finalPath)))
            done.append(copy.tempPath);
    }
    for (const MovedCopy& copy : copies) {
        const QString old = QString::fromUtf8(copy.oldPath);
        if (!isInsideFolder(old, oldFolder)) {
            qWarning().nospace().noquote() << "kept file not owned by the library: " << old;
            continue;
        }
        if (sameFileContent(old, QString::fromUtf8(copy.finalPath))) {
            QFile::remove(old);
            crashPoint();
        }
    }
    db->removePendingRenames(done);
    if (done.size() == copies.size())
        db->clearLibraryMove();
    return true;
}

void MaterialManager::onMaterialShootTimeChanged(qint64 newTime, qint64 oldTime)
{
    Q_UNUSED(newTime);
    Q_UNUSED(oldTime);
    sortIds(libraryIds);
    sortIds(trashIds);
}

} // namespace Zentho
