// The picture library on disk: one row per library picture, the user
// collections with their members, and the rule rows saved for a picture.
// Every value reaches the database as a bound statement parameter.
#pragma once

#include "LibraryDatabaseCheck.h"
#include "MaterialInfo.h"
#include "MaterialRowsReader.h"
#include "Tabrix.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <mutex>

namespace Zentho
{

struct CollectionRecord {
    int32_t id = 0;
    QByteArray name;
    int32_t type = 0;
    QVector<int32_t> materialIds;
    int64_t createTime = MaterialInfo::MissingTime;
    int64_t modifyTime = MaterialInfo::MissingTime;
    int32_t color = 0;
};

struct MaterialExtendRecord {
    QByteArray ruleName;
    int32_t ruleColor = 0;
    int32_t alarmType = 0;
    int32_t alarmUpperThreshold = 0;
    int32_t alarmLowerThreshold = 0;
};

// A file written under a temporary name whose final name the rows already
// hold: until the rename is done, the next start finishes it. oldPath, when
// set, is a copy the rename makes redundant (a picture of a moved library).
struct PendingRename {
    QByteArray tempPath;
    QByteArray finalPath;
    QByteArray oldPath;
};

// A library move in progress: Copying until the rows and the setting switch
// to the target, Switched after.
struct LibraryMoveRecord {
    enum State { None = 0, Copying = 1, Switched = 2 };
    QString source;
    QString target;
    State state = None;
};

class FileMgmtDatabase : public QObject
{
    Q_OBJECT
public:
    // The application object becomes the parent whatever parent is passed.
    explicit FileMgmtDatabase(QObject* parent = nullptr);
    ~FileMgmtDatabase() override;

    // Opens the data root's "db/<fileName>", copying it from appFolder (ending
    // in "/") when it is missing. False when already open.
    bool openDatabase(const QString& appFolder, const QString& fileName);
    bool isCreatedFromTemplate() const;
    // The file opened; empty while none is.
    QString filePath() const;
    // The program's start: checks the database file first (libraryFolder:
    // where the pictures are, for the notice of a missing database). A
    // damaged one goes aside, so the opening starts a working library from
    // the template; one that could not be moved stays closed, as opening it
    // would write into it, and so does one in use by another program or one
    // that cannot be read, left untouched.
    // A failure of the opening itself closes the library as described at
    // closeAfterFailedStart.
    // `knownSound`: the file was found sound just before and nothing wrote to it since.
    bool openCheckedDatabase(
        const QString& appFolder, const QString& fileName, const QString& libraryFolder, bool knownSound = false);
    bool isOpen() const;
    // SQLite's extended result code and the words for it of the last statement or
    // transaction step that failed (0 and empty when none did), for telling
    // the user why a change was refused.
    int lastErrorCode() const;
    QString lastError() const;
    // Test seam: statements of this library's connection fail as the
    // function says (Tabrix::SqlDatabase::setFailureForTesting).
    void setStatementFailureForTesting(Tabrix::SqlDatabase::FailureForTesting failure);
    // A step of the start after the check failed (the opening, the journal
    // tables, the recovery, reading the rows or the collections): nothing
    // of it is committed, the connection closes and the library stays
    // closed, in use by another program when the last failed statement
    // found the file busy or locked, cannot be read otherwise.
    void closeAfterFailedStart();
    // What the start found of the database file before opening it, kept
    // for the notice the library window shows.
    const LibraryDatabaseCheck& startCheck() const { return m_startCheck; }
    // Why the library cannot be changed, for whatever refuses a change to
    // say so. Closed: the database could not be opened, or was left alone
    // at the start. Open for reading only: it lies on a read-only disk, or
    // the system lets the program only read the file or its folder, as found
    // at the opening or by a write refused for it since.
    enum class Closure {
        None,
        InUse,
        Unreadable,
        NoRoom,
        DamagedNotMoved,
        NotOpened,
        ReadOnlyDisk,
        WriteRefused,
    };
    Closure closure() const;
    // The library is open but cannot be changed (closure ReadOnlyDisk or WriteRefused).
    bool isReadOnly() const;
    // Test seam: the next opening reads the file only, as a read-only disk
    // would let it; injected on the object before openDatabase.
    void setReadOnlyOpeningForTesting(bool readOnly) { m_readOnlyOpeningForTesting = readOnly; }

    // Materials
    bool queryAllMaterials(QVector<MaterialInfo>& materials);
    // The same into a store of their own, as the start reads them.
    bool queryAllMaterials(MaterialRowStore& materials);
    // About how many rows queryAllMaterials reads, without reading them.
    int64_t materialRowsEstimate();
    bool addBatchMaterialsToDB(QVector<int32_t>& newIds, const QVector<QByteArray>& paths, bool isReference);
    bool deleteBatchMaterialsFromDB(const QVector<int32_t>& ids);
    bool upDateBatchMterialColorTagToDB(const QVector<int32_t>& ids, ColorTag colorTag);
    bool upDateBatchMaterialFlagToDB(const QVector<int32_t>& ids, int32_t materialFlag);
    bool upDateBatchMaterialReferenceToDB(const QVector<int32_t>& ids, bool isReference);
    bool upDateBatchMaterialDirToDB(const QVector<int32_t>& ids, const QVector<QByteArray>& paths);
    bool upDateBatchMaterialNameToDB(const QVector<int32_t>& ids, const QVector<QByteArray>& names);
    bool updateBatchRemanentInfoToDB(const QVector<MaterialInfo>& infos);
    bool upDateBatchAnalysedInfoToDB(const QVector<int32_t>& ids, const QVector<MaterialInfo>& infos);
    bool updateRemanentInfoToDB(const MaterialInfo& info);
    bool upDateMaterialDirToDB(int32_t id, const QByteArray& path);
    bool upDateMaterialNameToDB(int32_t id, const QByteArray& name);
    bool upDateMaterialFlagToDB(int32_t id, int32_t materialFlag);
    bool upDateMaterialReferenceToDB(int32_t id, bool isReference);
    bool upDateMaterialAnnotationFlagToDB(int32_t id, AnnotationFlag annotationFlag);
    bool upDateMaterialColorTagToDB(int32_t id, ColorTag colorTag);
    bool upDateMaterialNameByNameToDB(const QByteArray& newName, const QByteArray& oldName);
    bool addMaterialToDB(int32_t& id, const MaterialInfo& info);
    bool deleteMaterialFromDB(int32_t id);
    bool queryMaterialCreateTime(int64_t& time, int32_t id);
    bool queryMaterialModifyTime(int64_t& time, int32_t id);

    // Collections
    bool queryAllCollections(QVector<CollectionRecord>& collections);
    bool addCollectionToDB(int32_t& id, const QByteArray& name);
    bool deleteCollectionFromDB(const QByteArray& name);
    bool renameCollectionInDB(const QByteArray& newName, const QByteArray& oldName);
    bool addCollectionMaterialsToDB(int32_t collectionId, const QVector<int32_t>& ids);
    bool removeCollectionMaterialsFromDB(int32_t collectionId, const QVector<int32_t>& ids);
    bool clearCollectionMaterialsInDB(int32_t collectionId);
    bool addCollectionMaterialToDB(int32_t collectionId, int32_t materialId);
    bool removeCollectionMaterialFromDB(int32_t collectionId, int32_t materialId);

    // Rule rows saved for a picture
    bool queryMaterialExtendData(QVector<MaterialExtendRecord>& records, int32_t materialId);
    bool deleteMaterialExtendData(int32_t materialId);
    bool addMaterialExtendData(int32_t materialId, const QVector<MaterialExtendRecord>& records);
    // Deletes the material's rows and inserts the records in one transaction:
    // a failure keeps the old rows.
    bool replaceMaterialExtendData(int32_t materialId, const QVector<MaterialExtendRecord>& records);
    bool deleteOrphanExtendData();

    // One transaction over every call until commitChange or rollbackChange,
    // made on this thread; other threads wait for its end. A failed call
    // inside makes commitChange roll back and answer false.
    bool beginChange();
    bool commitChange();
    void rollbackChange();

    // The journal of file steps (see PendingRename), kept with the rows.
    bool addPendingRenames(const QVector<PendingRename>& renames);
    bool removePendingRenames(const QVector<QByteArray>& tempPaths);
    // Entries whose renames are done. Nothing is written now: they are
    // deleted inside the next transaction (or at the next start), which
    // saves a commit of their own. Left in the journal they are harmless, as
    // their temporary names are never used again (temporaryPathFor).
    void finishPendingRenames(const QVector<QByteArray>& tempPaths);
    // Deletes the entries whose rename targets finalPath (an earlier save's
    // rename that failed) and adds their temporary paths, which no entry
    // names any more, to tempPaths.
    bool takePendingRenamesTo(const QByteArray& finalPath, QVector<QByteArray>& tempPaths);
    bool queryPendingRenames(QVector<PendingRename>& renames);
    // The one library move on record; state None when there is none.
    bool setLibraryMove(const LibraryMoveRecord& move);
    bool queryLibraryMove(LibraryMoveRecord& move);
    bool clearLibraryMove();

private:
    // Whether the file has both tables of the journal of file steps.
    bool hasJournalTables();
    enum class FailLog { CommitFailed, CommitFailedBang, Silent };

    // Runs body between begin and commit; the first failure rolls back.
    bool inTransaction(FailLog failLog, const std::function<bool()>& body);
    // Runs sql once per row, all in one transaction; false when the database is not open.
    bool execEachInTransaction(const char* sql, const std::vector<Tabrix::SqlParams>& rows, FailLog failLog);
    // Runs sql once per id with (first, id) as its parameters, all in one transaction.
    bool execForEachId(const char* sql, const Tabrix::SqlValue& first, const QVector<int32_t>& ids, FailLog failLog);
    bool updateOneColumnForIds(const char* sql, const QVector<int32_t>& ids, const Tabrix::SqlValue& value);
    bool queryMaterialTime(const char* sql, int64_t& time, int32_t id);
    static std::vector<Tabrix::SqlParams> extendRows(int32_t materialId, const QVector<MaterialExtendRecord>& records);
    bool insertExtendRows(const std::vector<Tabrix::SqlParams>& rows);
    // Deletes the finished renames' entries in the open transaction; true
    // when they are to be forgotten once it commits.
    bool dropFinishedRenames();
    // Takes note of a write refused because the file can only be read.
    void noteWriteFailure();

    Tabrix::SqlDatabase database;
    bool opened = false;
    // The open library file, for a second connection that reads alongside.
    QString m_path;
    bool createdFromTemplate = false;
    // Recursive, so a change holds it across the calls it joins.
    mutable std::recursive_mutex m_mutex;
    bool m_inChange = false;
    bool m_changeFailed = false;
    bool m_changeDropsFinished = false;
    QVector<QByteArray> m_finishedRenames;
    LibraryDatabaseCheck m_startCheck;
    Closure m_readOnly = Closure::None;
    // Whether the file has the journal of file steps; a file opened for
    // reading only may lack it, and has no step to finish then.
    bool m_journal = true;
    bool m_readOnlyOpeningForTesting = false;
};

} // namespace Zentho
