// Owns every library picture of the running program: loads them from the
// library database at start-up, keeps the library's and the trash's id lists
// in collection order, keeps names unique, copies imported files into the
// library folder and passes every change on to the database.
#pragma once

#include "FileMgmtDatabase.h"
#include "LibraryMoveFailure.h"
#include "Material.h"
#include "MaterialInfo.h"
#include "MaterialsById.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>
#include <mutex>
#include <tuple>

namespace Zentho
{

class FileMgmtDatabase;
class LibraryPrefetch;
struct OfflinePicData;

class MaterialManager : public QObject
{
    Q_OBJECT
public:
    // One picture waiting for the start-up analysis: id, path, isReference.
    using AnalysisEntry = std::tuple<int32_t, QByteArray, bool>;
    using ProgressCallback = std::function<void(int)>;

    // The application object becomes the parent whatever parent is passed.
    explicit MaterialManager(QObject* parent = nullptr);
    ~MaterialManager() override;

    // The manager among the application object's children, or null.
    static MaterialManager* find();

    // Ordered id lists: newest shoot time first, then the larger id.
    static bool precedes(int32_t a, int32_t b);
    static bool findMaterialPos(const QVector<int32_t>& list, int32_t id, int from, int* pos = nullptr);
    // The same search over any contiguous run of ids (the collections keep
    // theirs in std::vector).
    static bool findMaterialPos(const int32_t* ids, int count, int32_t id, int from, int* pos = nullptr);
    static bool insertIdOrdered(QVector<int32_t>& list, int32_t id, int from, int* pos = nullptr);
    static bool removeIdOrdered(QVector<int32_t>& list, int32_t id);
    static int sortIds(QVector<int32_t>& list);

    // Loads the library; `prefetch`, when given, is the start's reading
    // ahead of the rows, taken where it still holds.
    bool init(LibraryPrefetch* prefetch = nullptr);
    Material* getMaterial(int32_t id) const;
    bool hasMaterial(int32_t id) const;
    Material* getMaterialByName(const QByteArray& name) const;
    bool isNameExist(const QByteArray& name) const;
    const QVector<int32_t>& getLibraryIds() const { return libraryIds; }
    const QVector<int32_t>& getTrashIds() const { return trashIds; }
    QByteArray getSoleNewName(const QByteArray& name) const;

    bool addBatchNewMaterial(QVector<int32_t>& newIds, const QVector<QByteArray>& paths, bool isReference);
    static bool analysisMaterial(MaterialInfo& info, const QByteArray& path);
    static bool analysisMaterialBroken(const QVector<AnalysisEntry>& entries);
    bool updateAnalyzedMaterial(int32_t id, MaterialInfo info);
    // Copies the pictures' files into the library folder for their rows;
    // answers false when a copy could not be made (the picture then stays
    // where it is, marked as awaiting its copy) or the program is closing.
    bool copyBatchMaterialToLibrary(const QVector<int32_t>& ids, const QVector<QByteArray>& paths);
    // Copies again, on the service thread, the pictures whose earlier copy
    // into the library folder failed or was never made.
    void retryLibraryCopies(const QVector<int32_t>& ids, const QVector<QByteArray>& paths);
    bool modBatchMaterialDir(const QVector<int32_t>& ids, const QVector<QByteArray>& paths);
    bool modBatchMaterialFlag(const QVector<int32_t>& ids, int32_t materialFlag);
    bool modBatchMaterialFlagToDB(const QVector<int32_t>& ids, int32_t materialFlag);
    bool removeBatchMaterial(const QVector<int32_t>& ids);
    // Deletes the files of the pictures that the library owns: not a
    // reference picture, and only inside the library folder.
    bool deleteBatchMaterialFile(const QVector<int32_t>& ids);
    // The same for files listed earlier with materialFilePaths, once their
    // pictures may be gone from the manager.
    static bool deleteBatchMaterialFile(const QStringList& paths);
    // The files of the pictures that are not reference pictures.
    QStringList materialFilePaths(const QVector<int32_t>& ids) const;
    // False, and no picture changed, when the database refused the tag.
    bool modBatchMaterialColorTag(const QVector<int32_t>& ids, ColorTag colorTag);
    bool modMaterialAnnotationFlag(int32_t id, AnnotationFlag annotationFlag);
    bool modBatchMaterialName(const QVector<int32_t>& ids, const QVector<QByteArray>& names);
    bool renameMaterial(const QByteArray& oldName, const QByteArray& newName);
    bool modMaterialSoleName(int32_t id, const QByteArray& name);
    // After an opened picture was saved in place: the saved thermal JPEG and
    // whether the picture carries a voice or text remark.
    static void refreshSavedMaterial(const QByteArray& fileName, const OfflinePicData& model);
    static void refreshSavedMaterial(const QByteArray& fileName, const QByteArray& thermalJpeg, bool hasRemark);
    // Why a move did not happen, for the user's notice.
    using MoveFailure = LibraryMoveFailure;
    using CopyFailure = LibraryCopyFailure;
    // Copies the library's own pictures into newFolder and records their new
    // paths; answers true only when the library now lives there. May run off
    // the GUI thread, which it then waits for. A picture whose file is
    // missing is not copied and stays listed as missing where it was; the
    // others move. progress is given the percent of the files handled since
    // its last call, total / 100 being the whole.
    bool copyOrigMgmtMaterialsToNew(const QString& newFolder, const ProgressCallback& progress, int total,
        MoveFailure* failure = nullptr, CopyFailure* copyFailure = nullptr);

    // A new picture of the id, owned by the manager (an id present keeps its entry).
    Material* createMaterial(int32_t id, const QByteArray& path, bool isReference);

    static QByteArray fileNameOfPath(const QByteArray& path);
    // base + local "yyyyMMddhhmmss" + extension, split at the file name's last ".".
    static QByteArray timeStampedName(const QByteArray& text);

    // What a picture's change announced to the library's views is about.
    enum MaterialChange { ThumbnailScaled, ColorTagChanged, AnnotationChanged, ShootTimeChanged, InfoRefreshed };
    // Passes a change of one of the manager's pictures on with its id: a view
    // hears of every picture through one connection and finds the row by id,
    // where a connection per picture would cost memory and a sender() look-up.
    void announceChange(int32_t id, MaterialChange change, qint64 newValue = 0, qint64 oldValue = 0)
    {
        emit signalMaterialChanged(id, change, newValue, oldValue);
    }

signals:
    // newValue and oldValue: the colour tag, annotation flag or shoot time
    // for those changes; 0 otherwise.
    void signalMaterialChanged(int id, int change, qint64 newValue, qint64 oldValue);
    // Copies into the library folder, made under temporary names, whose rows
    // were (copied) or could not be (not copied) brought to name them; the
    // latter stay where they were, awaiting the next try. On the GUI thread.
    void signalLibraryCopiesSettled(const QVector<int32_t>& ids, bool copied);

public slots:
    void onMaterialShootTimeChanged(qint64 newTime, qint64 oldTime);

private:
    static FileMgmtDatabase* database();
    // folder + "/" + the UTF-8 file name.
    static QString pathInFolder(const QString& folder, const QByteArray& name);
    void addName(const QByteArray& name, int32_t id);
    void removeName(const QByteArray& name, int32_t id);
    QVector<int32_t> nonReferenceIds() const;
    // Runs the task on the manager's thread and waits for it.
    void runOnOwnThread(const std::function<void()>& task);
    QMap<int32_t, QByteArray> pathSnapshot(const QVector<int32_t>& ids);
    // A picture of a library move, copied under a temporary name.
    struct MovedCopy {
        int32_t id;
        QByteArray tempPath;
        QByteArray finalPath;
        QByteArray oldPath;
    };
    // Stops at the first picture that cannot be copied and answers false;
    // pictures whose file is missing are passed over.
    static bool copyMaterialsToFolder(QVector<MovedCopy>& copies, const QMap<int32_t, QByteArray>& sources,
        const QString& folder, const ProgressCallback& progress, int total, CopyFailure& failure);
    // Switches the rows and the setting to the new folder, then puts the
    // copies in place; answers whether the library now lives there.
    bool finishLibraryMove(const QVector<MovedCopy>& copies, const QString& oldFolder, const QString& newFolder);
    void drainPendingPaths();
    static void markAwaitingCopy(const QVector<int32_t>& ids, bool awaits);

    // The steps of init, which gathers what the rows hold in a StartLoad.
    struct StartLoad;
    // The whole load of init, before what it gathered is let go.
    bool loadLibrary(StartLoad& load, LibraryPrefetch* prefetch);
    bool readRowsAndFolder(FileMgmtDatabase& db, StartLoad& load, LibraryPrefetch* prefetch);
    bool loadRows(FileMgmtDatabase& db, StartLoad& load);
    Material* materialOfRow(const MaterialInfo& row, StartLoad& load);
    static bool loadAnalysedRow(FileMgmtDatabase& db, int i, Material* material, StartLoad& load);
    static bool copyExamplePicture(FileMgmtDatabase& db, MaterialInfo& row);
    void listLoadedMaterial(Material* material, int32_t id, StartLoad& load);
    void adoptCreatedMaterials(StartLoad& load);
    // Adds a name with its picture unless the name is known: the first
    // picture of a name keeps it.
    static void addFirstName(QHash<QByteArray, int32_t>& names, const QByteArray& name, int32_t id);
    static QHash<QByteArray, int32_t> namesOfFirstLoad(const MaterialRowStore& rows, const QVector<bool>& fileThere);
    void takeLoadedOrder(StartLoad& load);

    // The steps of analysisMaterialBroken: each picture is read into the
    // batch, which the service thread then records.
    struct AnalysedBatch;
    static void addAnalysedEntry(const AnalysisEntry& entry, AnalysedBatch& batch);
    static void recordAnalysedBatch(const AnalysedBatch& batch);

    // Looked up by id at every turn (lists, models, sorting); walked in id
    // order nowhere.
    MaterialsById materials;
    // Looked up by name only, never walked in order.
    QHash<QByteArray, int32_t> names;
    std::mutex mutex;
    // Copies made for imports, waiting for their rows: temporary and final path.
    QMap<int32_t, PendingRename> pendingPaths;
    QVector<int32_t> libraryIds;
    QVector<int32_t> trashIds;
};

// Guards reading the library folder in the start-up analysis against the library move.
extern std::mutex libraryFolderMutex;

// A target for a copy into a folder that never replaces a different file:
// the wanted path when it is free or already holds the same bytes as the
// source (then *reused is set), otherwise a time-stamped name, numbered when
// that is taken too. Paths in `taken` count as taken though no file is there
// yet (copies of one batch still under temporary names).
QString freeCopyTarget(
    const QString& source, const QString& wanted, bool* reused, const QSet<QString>* taken = nullptr);

// Whether the file lies inside the folder, symbolic links resolved.
bool isInsideFolder(const QString& file, const QString& folder);

} // namespace Zentho
