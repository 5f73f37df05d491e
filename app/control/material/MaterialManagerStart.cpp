// Loading the library at start-up: recovery after a crash, which files are
// still there, the example pictures of a first start, and the sorted lists.
#include "MaterialManager.h"

#include "CopyFile.h"
#include "FileMgmtDatabase.h"
#include "FilesPresent.h"
#include "Folders.h"
#include "LibraryPrefetch.h"
#include "LibraryRecovery.h"
#include "LibraryServices.h"

#include <QDir>

#include <algorithm>
#include <future>
#include <memory>
#include <optional>

namespace Zentho
{

namespace
{

// A picture in the library, owned by it, whose file lies outside the library
// folder. The cheap spelling check comes first; only a path that fails it is
// resolved, so a folder reached through a link is not copied into itself.
bool awaitsLibraryCopy(const MaterialInfo& row, const QString& libraryPrefix, const QByteArray& libraryPrefixBytes)
{
    if (row.isReference || row.materialFlag != MaterialInLibrary)
        return false;
    // A plain name right in the library folder, as nearly every row has, is
    // inside it as spelled: no conversion needed.
    if (row.filePath.startsWith(libraryPrefixBytes)) {
        const int nameAt = libraryPrefixBytes.size();
        const int nameLength = row.filePath.size() - nameAt;
        const char* name = row.filePath.constData() + nameAt;
        const bool dots = (nameLength == 1 && name[0] == '.') || (nameLength == 2 && name[0] == '.' && name[1] == '.');
        if (nameLength > 0 && !dots && row.filePath.indexOf('/', nameAt) < 0)
            return false;
    }
    const QString path = QString::fromUtf8(row.filePath);
    if (QDir::cleanPath(path).startsWith(libraryPrefix))
        return false;
    return !isInsideFolder(path, libraryPrefix);
}

// Pictures whose file has gone are marked in one transaction. Answers the
// first of them when that fails (the start then closes the library), else
// rows.size().
int markGoneFiles(FileMgmtDatabase& db, const MaterialRowStore& rows, const QVector<bool>& fileThere)
{
    QVector<int32_t> gone;
    int firstGone = -1;
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i) {
        const int32_t flag = rows[i].materialFlag;
        if (flag == MaterialNotAnalysed || flag == MaterialFileMissing || flag == MaterialInTrash || fileThere[i])
            continue;
        if (firstGone < 0)
            firstGone = i;
        gone.append(rows[i].id);
    }
    if (!gone.isEmpty() && !db.upDateBatchMaterialFlagToDB(gone, MaterialFileMissing))
        return firstGone;
    return count;
}

// A row never read from its file, or one whose missing file is back.
bool awaitsAnalysis(const MaterialInfo& row, bool fileThere)
{
    return row.materialFlag == MaterialNotAnalysed || (row.materialFlag == MaterialFileMissing && fileThere);
}

// The record a picture read before starts with; one whose file has gone
// since is marked missing.
MaterialInfo loadedInfoOfRow(const MaterialInfo& row, bool fileThere)
{
    MaterialInfo info;
    info.id = row.id;
    info.fileName = row.fileName;
    info.isReference = row.isReference;
    info.filePath = row.filePath;
    if (fileThere || row.materialFlag == MaterialFileMissing || row.materialFlag == MaterialInTrash) {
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
    return info;
}

// The ids in collection order: newest shoot time first, then the larger id.
QVector<int32_t> idsNewestFirst(QVector<QPair<int64_t, int32_t>>& keyed)
{
    std::sort(keyed.begin(), keyed.end(),
        [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second > b.second); });
    QVector<int32_t> ids(keyed.size());
    for (int i = 0; i < keyed.size(); ++i)
        ids[i] = keyed[i].second;
    return ids;
}

// The texts of the rows were made by the reading threads, each a block of
// its own far from the others, and most likely not in this processor's
// cache: asked for a few rows before they are used, they are there when the
// row comes, instead of the loop waiting for each in turn.
constexpr int kRowsAhead = 8;

void askMemoryAhead(MaterialInfo& row)
{
    __builtin_prefetch(row.fileName.data_ptr());
    __builtin_prefetch(row.filePath.data_ptr());
}

void postStartAnalysis(const QVector<MaterialManager::AnalysisEntry>& analysis)
{
    if (analysis.isEmpty())
        return;
    postLibraryTask([analysis]() {
        if (!MaterialManager::analysisMaterialBroken(analysis))
            qWarning("analysisMaterialBroken failed. alarm.");
    });
}

} // namespace

// What init gathers from the library's rows before the manager's tables take it.
struct MaterialManager::StartLoad {
    MaterialRowStore rows;
    int rowCount() const { return static_cast<int>(rows.size()); }
    std::optional<OstrelPlatform::FolderEntries> libraryListing;
    QVector<bool> fileThere;
    // A first start: the rows name the example pictures shipped with the program.
    bool fromTemplate = false;
    // The row a failed database step stops the loading at.
    int stopRow = 0;
    // The names of the rows are found apart (namesOfFirstLoad), not row by row.
    bool namesApart = false;
    // A first load fills the id-keyed table once at the end, sized once.
    bool fillAtEnd = false;
    QVector<QPair<int32_t, Material*>> created;
    QVector<AnalysisEntry> analysis;
    // The rows come oldest first: inserting each into the newest-first lists
    // would put every one at the front. Collect with the shoot times, then
    // sort once.
    QVector<QPair<int64_t, int32_t>> library;
    QVector<QPair<int64_t, int32_t>> trash;
    // Pictures the library owns whose copy into its folder failed or was cut
    // short by a quit: every start copies them again while their file is there.
    QString libraryPrefix;
    QByteArray libraryPrefixBytes;
    QVector<int32_t> toCopyIds;
    QVector<QByteArray> toCopyPaths;
};

bool MaterialManager::init(LibraryPrefetch* prefetch)
{
    auto load = std::make_shared<StartLoad>();
    const bool loaded = loadLibrary(*load, prefetch);
    // What the load gathered goes on the pool, not on the GUI thread.
    postLibraryTask([load = std::move(load)]() mutable { load.reset(); });
    return loaded;
}

bool MaterialManager::loadLibrary(StartLoad& load, LibraryPrefetch* prefetch)
{
    FileMgmtDatabase* db = database();
    if (!db)
        return false;
    if (!db->isOpen())
        return false;
    // A crash may have left a save, an import or a move half done; a
    // library that cannot finish them is not loaded, but closed.
    if (!recoverLibrary(*db)) {
        qWarning("recoverLibrary failed.");
        db->closeAfterFailedStart();
        return false;
    }
    if (!readRowsAndFolder(*db, load, prefetch)) {
        db->closeAfterFailedStart();
        return false;
    }
    // A library that can only be read marks the missing files on screen only.
    load.stopRow
        = load.fromTemplate || db->isReadOnly() ? load.rowCount() : markGoneFiles(*db, load.rows, load.fileThere);
    // The marks are the start's last writes before anything is loaded.
    if (load.stopRow < load.rowCount()) {
        db->closeAfterFailedStart();
        return false;
    }
    const bool loaded = loadRows(*db, load);
    adoptCreatedMaterials(load);
    takeLoadedOrder(load);
    if (!loaded)
        return false;
    // A copy the rows could not record would only be copied again.
    if (!db->isReadOnly())
        retryLibraryCopies(load.toCopyIds, load.toCopyPaths);
    postStartAnalysis(load.analysis);
    return true;
}

// The rows, the listing of the library folder and which files are there:
// read at the program's first moment when that still holds, else here.
bool MaterialManager::readRowsAndFolder(FileMgmtDatabase& db, StartLoad& load, LibraryPrefetch* prefetch)
{
    const QString folder = libraryFolder();
    std::optional<LibraryPrefetch::Result> early;
    if (prefetch)
        early = prefetch->take(db.filePath(), folder);
    if (early) {
        load.rows = std::move(early->rows);
        load.libraryListing.emplace(std::move(early->listing));
        load.fileThere = std::move(early->fileThere);
        load.fromTemplate = false;
        return true;
    }
    // Most files lie in the library folder: the leftovers of a crash are
    // removed from it and it is listed on a thread of its own while the rows
    // are read, which take as long.
    std::future<OstrelPlatform::FolderEntries> libraryListing = std::async(std::launch::async, [folder]() {
        removeLeftoverFiles(folder);
        return OstrelPlatform::FolderEntries(folder);
    });
    if (!db.queryAllMaterials(load.rows)) {
        libraryListing.wait();
        return false;
    }
    load.fromTemplate = db.isCreatedFromTemplate();
    load.libraryListing = libraryListing.get();
    load.fileThere = filesPresentOfRows(load.rows, load.fromTemplate, &*load.libraryListing);
    return true;
}

// The names of a first load, as listLoadedMaterial would add them row by
// row: each picture outside the trash under its file name, a picture still
// to be read from its file under the empty name it has until then, and the
// first picture of a name keeps it.
QHash<QByteArray, int32_t> MaterialManager::namesOfFirstLoad(
    const MaterialRowStore& rows, const QVector<bool>& fileThere)
{
    QHash<QByteArray, int32_t> names;
    names.reserve(static_cast<int>(rows.size()));
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i) {
        const MaterialInfo& row = rows[i];
        const bool unread = awaitsAnalysis(row, fileThere[i]);
        if (!unread && row.materialFlag == MaterialInTrash)
            continue;
        addFirstName(names, unread ? QByteArray() : row.fileName, row.id);
    }
    return names;
}

// A failed database step ends the loading: the rows before it stay loaded.
bool MaterialManager::loadRows(FileMgmtDatabase& db, StartLoad& load)
{
    load.fillAtEnd = materials.isEmpty();
    const int count = load.rowCount();
    if (load.fillAtEnd)
        load.created.reserve(count);
    // A first load of rows that all load, none of them copied from the
    // examples, finds its names on a thread of its own meanwhile: looking
    // each name up costs as much as making its picture.
    std::future<QHash<QByteArray, int32_t>> firstNames;
    if (load.fillAtEnd && names.isEmpty() && !load.fromTemplate && load.stopRow >= count)
        firstNames = std::async(std::launch::async, namesOfFirstLoad, std::cref(load.rows), std::cref(load.fileThere));
    load.namesApart = firstNames.valid();
    if (!load.namesApart)
        names.reserve(names.size() + count);
    load.library.reserve(count);
    load.libraryPrefix = QDir::cleanPath(libraryFolder()) + QLatin1Char('/');
    load.libraryPrefixBytes = load.libraryPrefix.toUtf8();
    bool loaded = true;
    for (int i = 0; i < count && loaded; ++i) {
        if (i + kRowsAhead < count)
            askMemoryAhead(load.rows[i + kRowsAhead]);
        const MaterialInfo& row = load.rows[i];
        Material* material = materialOfRow(row, load);
        if (i == load.stopRow) {
            loaded = false;
            break;
        }
        if (awaitsAnalysis(row, load.fileThere[i]))
            load.analysis.append(AnalysisEntry(row.id, row.filePath, row.isReference));
        else if (!loadAnalysedRow(db, i, material, load))
            loaded = false;
        if (loaded)
            listLoadedMaterial(material, row.id, load);
    }
    // The rows it reads stay as they are until it is done.
    if (firstNames.valid())
        names = firstNames.get();
    return loaded;
}

// A new picture for the row, or the one already present under its id.
Material* MaterialManager::materialOfRow(const MaterialInfo& row, StartLoad& load)
{
    if (!load.fillAtEnd)
        return createMaterial(row.id, row.filePath, row.isReference);
    auto* material = new Material(row.id, this);
    material->setFilePath(row.filePath);
    material->setReference(row.isReference);
    load.created.append({ row.id, material });
    return material;
}

// A row read from its file before: the picture takes its record from the
// row, and one owned by the library but lying outside its folder is queued
// for its copy.
bool MaterialManager::loadAnalysedRow(FileMgmtDatabase& db, int i, Material* material, StartLoad& load)
{
    MaterialInfo& row = load.rows[i];
    if (load.fromTemplate) {
        if (!copyExamplePicture(db, row))
            return false;
        load.fileThere[i] = true;
    }
    material->updateRemanentInfo(loadedInfoOfRow(row, load.fileThere[i]));
    if (!load.fromTemplate && load.fileThere[i]
        && awaitsLibraryCopy(row, load.libraryPrefix, load.libraryPrefixBytes)) {
        load.toCopyIds.append(row.id);
        load.toCopyPaths.append(row.filePath);
    }
    return true;
}

// At a first start the example picture the row names is copied into the
// library folder and becomes the library's own; the row then names the copy.
bool MaterialManager::copyExamplePicture(FileMgmtDatabase& db, MaterialInfo& row)
{
    const QString source
        = appFolder() + QStringLiteral("ExamplePic/") + QString::fromUtf8(fileNameOfPath(row.filePath));
    bool reused = false;
    const QString target = freeCopyTarget(source, pathInFolder(libraryFolder(), row.fileName), &reused);
    const QByteArray newPath = target.toUtf8();
    bool copied = (reused || copyFile(source, target, false)) && db.upDateMaterialDirToDB(row.id, newPath);
    if (copied && row.isReference) {
        row.isReference = false;
        copied = db.upDateMaterialReferenceToDB(row.id, false);
    }
    if (copied)
        row.filePath = newPath;
    return copied;
}

// Pictures in the recycle bin go to the trash list, the others with their
// names to the library's.
void MaterialManager::listLoadedMaterial(Material* material, int32_t id, StartLoad& load)
{
    if (material->getMaterialFlag() == MaterialInTrash) {
        load.trash.append({ material->getShootTime(), id });
    } else {
        if (!load.namesApart)
            addName(material->getName(), id);
        load.library.append({ material->getShootTime(), id });
    }
}

void MaterialManager::adoptCreatedMaterials(StartLoad& load)
{
    if (!load.fillAtEnd)
        return;
    materials.reserve(load.created.size());
    for (const auto& entry : qAsConst(load.created)) {
        // The manager hears of later shoot-time changes; its lists are sorted below.
        entry.second->setManager(this);
        materials.insert(entry.first, entry.second);
    }
}

// One sort per list in collection order; lists that held ids before the
// load are sorted again as a whole.
void MaterialManager::takeLoadedOrder(StartLoad& load)
{
    const QVector<int32_t> libraryOrder = idsNewestFirst(load.library);
    const QVector<int32_t> trashOrder = idsNewestFirst(load.trash);
    libraryIds += libraryOrder;
    trashIds += trashOrder;
    if (!libraryIds.isEmpty() && libraryIds.size() != libraryOrder.size())
        sortIds(libraryIds);
    if (!trashIds.isEmpty() && trashIds.size() != trashOrder.size())
        sortIds(trashIds);
}

} // namespace Zentho
