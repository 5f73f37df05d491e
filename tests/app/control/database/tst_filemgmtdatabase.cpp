// The library database: template copy, ids, bound values, transactions and
// time texts, checked against the database file itself.
#include "Common.h"
#include "FileMgmtDatabase.h"
#include "Folders.h"
#include "MaterialRowsReader.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <limits>
#include <memory>

using namespace Zentho;

namespace
{

// One name serves two files: the template in the program folder and the working copy under the
// data root's "db" folder. The tests tell them apart by folder.
const QString kFileName = QStringLiteral("CollectionDatabase.db");

// Path of the working copy, never of the template, so removing it between tests leaves the
// template in place for the next copy.
QString databasePath()
{
    return dbFilePath(kFileName);
}

// A second connection to the library file, for what the object under test
// cannot show: raw column values, rows placed by hand, failing triggers.
class RawDatabase
{
public:
    // The result is only kept, not asserted, since a constructor cannot fail a test. The file must
    // exist by then, so tests create a RawDatabase after openFresh() or openDatabase().
    RawDatabase() { m_ok = m_db.open(databasePath().toStdString(), false, std::string()); }
    bool isOpen() const { return m_ok; }
    bool exec(const char* sql, const Tabrix::SqlParams& params = {}) { return m_db.exec(sql, params); }
    std::string text(const char* sql, const Tabrix::SqlParams& params = {})
    {
        // First column of the first row. A missing row gives a marker text, so a comparison with
        // an empty column value cannot pass by accident.
        Tabrix::SelectQuery query = m_db.selectQuery(sql, params);
        return query.next() ? query.getString(0) : std::string("<no row>");
    }
    int64_t number(const char* sql, const Tabrix::SqlParams& params = {})
    {
        // As text(), with -1 for no row. The callers compare counts with 0 or more and a colour
        // with a positive value, so -1 fails each of those checks.
        Tabrix::SelectQuery query = m_db.selectQuery(sql, params);
        return query.next() ? query.getInt64(0) : -1;
    }

private:
    Tabrix::SqlDatabase m_db;
    bool m_ok = false;
};

// Changes the zone of the whole process. Local-time conversions read TZ through the C library,
// which picks up a new value reliably only after tzset(). The change outlasts the test that made
// it, which is why init() sets UTC again.
void setTimeZone(const QByteArray& zone)
{
    qputenv("TZ", zone);
    tzset();
}

} // namespace

// Each test works on a library file of its own: openFresh() copies the template anew and cleanup()
// deletes the copy. Most checks write through one FileMgmtDatabase method and read back through
// another, with RawDatabase used where that would hide what is really stored.
class TestFileMgmtDatabase : public QObject
{
    Q_OBJECT
private:
    // Answers null when the open fails, so callers check the pointer before they use it.
    std::unique_ptr<FileMgmtDatabase> openFresh();
    QVector<int32_t> addPaths(FileMgmtDatabase& db, const QVector<QByteArray>& paths);
    // Answers a record with id -1 when no such row exists, which is how tests prove a deletion.
    MaterialInfo row(FileMgmtDatabase& db, int32_t id);

private slots:
    void init();
    void cleanup();

    void firstStartCopiesTemplateOnce();
    void missingTemplateAnswersFalse();
    void newRowsTakeRecordDefaults();
    void templateRowsDescribeExamplePictures();
    void newIdsFollowLargestRowidAndAreNeverReused();
    void namesRoundTripExactly_data();
    void namesRoundTripExactly();
    void deleteBatchRemovesOnlyMarkedRows();
    void collectionsDropDeletedPictures();
    void emptyListsRefusedOutsideTransaction();
    void failingStatementRollsBackWholeBatch();
    void failingSingleStatementAnswersFalse();
    void shootTimeRoundTrips_data();
    void shootTimeRoundTrips();
    void rowsComeInShootTimeOrder();
    void largeLibraryRowsKeepOrderAndFields();
    void extremeRowIdsReadEveryRow_data();
    void extremeRowIdsReadEveryRow();
    void ruleRowsRoundTrip();
    void closedDatabaseRefusesEverything();
};

std::unique_ptr<FileMgmtDatabase> TestFileMgmtDatabase::openFresh()
{
    // Without this an existing file would be opened as it stands, and rows of an earlier open
    // would shift the ids and counts the tests expect. A file that is not there makes remove()
    // answer false, which is ignored on purpose.
    QFile::remove(databasePath());
    auto db = std::make_unique<FileMgmtDatabase>();
    if (!db->openDatabase(appFolder(), kFileName))
        return nullptr;
    return db;
}

// Adds one row for each path and gives the new ids in the order of the paths. A failed call gives
// an empty list, so tests that index the result should check its size first.
QVector<int32_t> TestFileMgmtDatabase::addPaths(FileMgmtDatabase& db, const QVector<QByteArray>& paths)
{
    QVector<int32_t> ids;
    // The last argument ends up as isReference of the new rows; here it is false.
    if (!db.addBatchMaterialsToDB(ids, paths, false))
        return {};
    return ids;
}

// Reads the whole table again on each call, so a check sees what the database returns now and not
// a cached record. It is a linear search, fine for a handful of rows but not for the large-library
// test.
MaterialInfo TestFileMgmtDatabase::row(FileMgmtDatabase& db, int32_t id)
{
    QVector<MaterialInfo> all;
    // The result is not checked: a failed query leaves the list empty, and the search then ends in
    // the id -1 record.
    db.queryAllMaterials(all);
    for (const MaterialInfo& info : all) {
        if (info.id == id)
            return info;
    }
    MaterialInfo none;
    none.id = -1;
    return none;
}

void TestFileMgmtDatabase::init()
{
    // Qt Test calls this before each test function and each data row, so a zone set by the
    // previous one cannot leak into the next.
    setTimeZone("UTC");
}

void TestFileMgmtDatabase::cleanup()
{
    // Runs after the test function has returned, when its local database objects are destroyed and
    // their connections to the file are gone.
    QFile::remove(databasePath());
}

void TestFileMgmtDatabase::firstStartCopiesTemplateOnce()
{
    // Precondition for the rest: without a template in the program folder, the open below would
    // fail for a reason that has nothing to do with copying.
    QVERIFY(QFile::exists(appFolder() + kFileName));
    // Removes the folder and not just the file, so the open has to create the folder as well
    // before it can copy.
    QDir(dataRoot() + "db").removeRecursively();

    FileMgmtDatabase db;
    // The object sits on the stack although the application is its parent. That works because it
    // is destroyed first and then takes itself off the parent's child list.
    QCOMPARE(db.parent(), QCoreApplication::instance());
    QCOMPARE(db.objectName(), QString("FileMgmtDatabase"));
    QVERIFY(!db.isCreatedFromTemplate());
    QVERIFY(db.openDatabase(appFolder(), kFileName));
    QVERIFY(db.isCreatedFromTemplate());
    QVERIFY(QFile::exists(dataRoot() + "db/" + kFileName));

    // A second call changes nothing.
    QVERIFY(!db.openDatabase(appFolder(), kFileName));
    QVERIFY(db.isCreatedFromTemplate());
    int32_t id = 0;
    QVERIFY(db.addCollectionToDB(id, "still open"));

    // The next start finds the file and leaves it as it is.
    FileMgmtDatabase again;
    // The first object is still open here, so this also shows that its insert was committed: a
    // second connection would not see a pending row.
    QVERIFY(again.openDatabase(appFolder(), kFileName));
    QVERIFY(!again.isCreatedFromTemplate());
    QVector<CollectionRecord> collections;
    QVERIFY(again.queryAllCollections(collections));
    // The template brings the default collection, id 0, before the user's own.
    QCOMPARE(collections.size(), 2);
    QCOMPARE(collections[0].id, 0);
    QCOMPARE(collections[0].name, QByteArray("defaultCollection"));
    QCOMPARE(collections[0].type, 5);
    QCOMPARE(collections[1].name, QByteArray("still open"));
    QVERIFY(collections[1].id > 0);
}

void TestFileMgmtDatabase::missingTemplateAnswersFalse()
{
    QFile::remove(databasePath());
    // An existing but empty folder, so the only thing the open lacks is the template file.
    QTemporaryDir emptyProgramFolder;
    FileMgmtDatabase db;
    // The slash is added by hand because a folder is expected to end in one, as in appFolder() +
    // kFileName.
    QVERIFY(!db.openDatabase(emptyProgramFolder.path() + "/", kFileName));
    QVERIFY(!db.isCreatedFromTemplate());
    // A failed start must leave no file behind, because the next start would take it for an
    // existing library and skip the copy.
    QVERIFY(!QFile::exists(databasePath()));
    // Starts with one record so that the empty list below proves the failed query clears its
    // output, and not merely that nothing was added.
    QVector<MaterialInfo> all { MaterialInfo() };
    QVERIFY(!db.queryAllMaterials(all));
    QVERIFY(all.isEmpty());
}

// Only the path and the reference flag are given on insert; the other fields must read as the
// record's defaults, whatever the columns hold.
void TestFileMgmtDatabase::newRowsTakeRecordDefaults()
{
    auto db = openFresh();
    QVERIFY(db);
    QVector<int32_t> ids;
    QVERIFY(db->addBatchMaterialsToDB(ids, { "/pictures/a.jpg" }, true));
    QCOMPARE(ids.size(), 1);
    const MaterialInfo info = row(*db, ids[0]);
    QCOMPARE(info.filePath, QByteArray("/pictures/a.jpg"));
    QCOMPARE(info.fileName, QByteArray());
    QCOMPARE(info.type, UnknownMaterial);
    QCOMPARE(info.annotationFlag, NotAnnotated);
    QCOMPARE(info.colorTag, NoColorTag);
    QCOMPARE(info.materialFlag, 0);
    QCOMPARE(info.isReference, true);
    QCOMPARE(info.pixelWidth, 0);
    QCOMPARE(info.pixelHeight, 0);
    QCOMPARE(info.deviceSerial, QByteArray());
    QCOMPARE(info.shootTime, MaterialInfo::MissingTime);

    // The row was added under UTC and is read under UTC+8. Had the missing time been stored as an
    // ordinary local-time text, it would now come back 8 hours earlier and no longer equal
    // MissingTime.
    setTimeZone("Asia/Shanghai");
    QCOMPARE(row(*db, ids[0]).shootTime, MaterialInfo::MissingTime);
}

void TestFileMgmtDatabase::templateRowsDescribeExamplePictures()
{
    QFile manifestFile(appFolder() + "ExamplePic/examples.json");
    // The pictures come from a separate build step, so their absence skips the test and does not
    // fail it.
    if (!manifestFile.open(QIODevice::ReadOnly))
        QSKIP("the example pictures are not built in this tree");
    const QJsonArray manifest = QJsonDocument::fromJson(manifestFile.readAll()).array();

    auto db = openFresh();
    QVERIFY(db);
    QVector<MaterialInfo> rows;
    QVERIFY(db->queryAllMaterials(rows));
    // Equal sizes together with the search by name below mean that the template has no row the
    // manifest does not know, as long as the names are distinct.
    QCOMPARE(rows.size(), manifest.size());
    for (const QJsonValue& value : manifest) {
        const QJsonObject entry = value.toObject();
        const QByteArray name = entry["name"].toString().toUtf8();
        const auto found
            = std::find_if(rows.begin(), rows.end(), [&](const MaterialInfo& info) { return info.fileName == name; });
        QVERIFY2(found != rows.end(), name.constData());
        QCOMPARE(found->filePath, "ExamplePic/" + name);
        QCOMPARE(int(found->type), entry["type"].toInt());
        QCOMPARE(found->pixelWidth, entry["width"].toInt());
        QCOMPARE(found->pixelHeight, entry["height"].toInt());
        QCOMPARE(found->deviceSerial, entry["serial"].toString().toUtf8());
        QCOMPARE(found->materialFlag, 1);
        QCOMPARE(found->isReference, true);
        // The manifest's time has no zone and is parsed as local time, the same reading the
        // database gives its own texts. Both sides therefore agree in whatever zone is set.
        const QDateTime local = QDateTime::fromString(entry["shoot_time"].toString(), "yyyy-MM-dd hh:mm:ss");
        QCOMPARE(found->shootTime, local.toSecsSinceEpoch());
    }
}

void TestFileMgmtDatabase::newIdsFollowLargestRowidAndAreNeverReused()
{
    auto db = openFresh();
    QVERIFY(db);
    {
        // The block closes the second connection before the object under test writes.
        RawDatabase raw;
        // A gap placed by hand: with 41 as the largest rowid, the three pictures added next must
        // get 42, 43 and 44.
        QVERIFY(raw.exec("INSERT INTO materials (rowid, file_dir) VALUES (41, 'forty-one')"));
    }
    // The 7 is there to show that new ids are appended to the caller's list and do not replace it.
    QVector<int32_t> ids { 7 };
    // The paths are deliberately out of alphabetical order, so 42 for "c", 43 for "a" and 44 for
    // "b" proves that ids follow the order of the list.
    QVERIFY(db->addBatchMaterialsToDB(ids, { "/p/c.jpg", "/p/a.jpg", "/p/b.jpg" }, false));
    QCOMPARE(ids, (QVector<int32_t> { 7, 42, 43, 44 }));
    QCOMPARE(row(*db, 42).filePath, QByteArray("/p/c.jpg"));
    QCOMPARE(row(*db, 43).filePath, QByteArray("/p/a.jpg"));
    QCOMPARE(row(*db, 44).filePath, QByteArray("/p/b.jpg"));
    QCOMPARE(row(*db, 44).isReference, false);

    // A new picture must not take the id of a deleted one: it would inherit
    // that picture's saved rules.
    QVERIFY(db->addMaterialExtendData(44, { MaterialExtendRecord { "old rule", 1, 2, 3, 4 } }));
    // After this the largest rowid left is 43. Taking the largest plus one would hand out 44
    // again, so the expected 45 requires the used ids to be remembered.
    QVERIFY(db->deleteMaterialFromDB(44));
    QCOMPARE(addPaths(*db, { "/p/d.jpg" }), QVector<int32_t> { 45 });
    QVector<MaterialExtendRecord> inherited;
    QVERIFY(db->queryMaterialExtendData(inherited, 45));
    QVERIFY(inherited.isEmpty());

    int32_t first = 0;
    int32_t second = 0;
    // The same rule for collections: "one" is the newest when it is deleted, so its id is the one
    // a simple largest-plus-one would give to "two".
    QVERIFY(db->addCollectionToDB(first, "one"));
    QVERIFY(db->deleteCollectionFromDB("one"));
    QVERIFY(db->addCollectionToDB(second, "two"));
    QVERIFY2(second > first, qPrintable(QString("first id %1, second id %2").arg(first).arg(second)));
}

// Names that break a statement when pasted into its text, but pass unchanged when bound as values.
void TestFileMgmtDatabase::namesRoundTripExactly_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("single quote") << QByteArray("it's.jpg");
    QTest::newRow("two quotes") << QByteArray("a''b.jpg");
    QTest::newRow("semicolon") << QByteArray("a;b.jpg");
    // Pasted between quotes, this would end the string, drop the table and comment out the rest of
    // the statement.
    QTest::newRow("statement text") << QByteArray("x'); DROP TABLE materials; --");
    // Bytes are written as escapes so the test does not depend on the source encoding. A hex
    // escape runs on over hex digits, and the characters after these sequences (r, space, dot) are
    // none.
    QTest::newRow("utf-8") << QByteArray("W\xC3\xA4rmebild \xE7\x83\xAD.jpg");
}

void TestFileMgmtDatabase::namesRoundTripExactly()
{
    QFETCH(QByteArray, name);
    auto db = openFresh();
    QVERIFY(db);
    const QVector<int32_t> ids = addPaths(*db, { "/p/" + name, "/p/second" });
    QCOMPARE(ids.size(), 2);
    QCOMPARE(row(*db, ids[0]).filePath, "/p/" + name);

    // From here on the same name passes through the single, the batch and the by-name form, each
    // of which has its own statement.
    QVERIFY(db->upDateMaterialNameToDB(ids[0], name));
    QCOMPARE(row(*db, ids[0]).fileName, name);
    // The second name extends the first by one character, which lets the by-name rename below show
    // that it matches whole names only.
    QVERIFY(db->upDateBatchMaterialNameToDB({ ids[1] }, { name + "2" }));
    QCOMPARE(row(*db, ids[1]).fileName, name + "2");
    // The new name comes first and the old one second; renameCollectionInDB() takes them in the
    // same order. Swapped arguments would match no row here.
    QVERIFY(db->upDateMaterialNameByNameToDB("renamed", name));
    QCOMPARE(row(*db, ids[0]).fileName, QByteArray("renamed"));
    QCOMPARE(row(*db, ids[1]).fileName, name + "2");

    int32_t collectionId = 0;
    QVERIFY(db->addCollectionToDB(collectionId, name));
    QVERIFY(db->renameCollectionInDB(name + name, name));
    QVector<CollectionRecord> collections;
    QVERIFY(db->queryAllCollections(collections));
    QCOMPARE(collections.size(), 2);
    QCOMPARE(collections[1].name, name + name);
    QCOMPARE(collections[1].type, 5);
    // Deletes by the doubled name, so it succeeds in removing the row only if the rename stored
    // that name byte for byte.
    QVERIFY(db->deleteCollectionFromDB(name + name));
    QVERIFY(db->queryAllCollections(collections));
    QCOMPARE(collections.size(), 1);
    QCOMPARE(collections[0].name, QByteArray("defaultCollection"));
}

// Being in the list is not enough for deletion: a row must also carry the TOBEDELETED flag. The
// middle row is only in the trash and has to survive.
void TestFileMgmtDatabase::deleteBatchRemovesOnlyMarkedRows()
{
    auto db = openFresh();
    QVERIFY(db);
    const QVector<int32_t> ids = addPaths(*db, { "/p/1", "/p/2", "/p/3" });
    QCOMPARE(ids.size(), 3);
    QVERIFY(db->upDateMaterialFlagToDB(ids[0], TOBEDELETED));
    QVERIFY(db->upDateMaterialFlagToDB(ids[1], MaterialInTrash));
    QVERIFY(db->upDateBatchMaterialFlagToDB({ ids[2] }, TOBEDELETED));
    // Hands over the three ids together, so it is the flag in the database that decides and not
    // the choice of ids.
    QVERIFY(db->deleteBatchMaterialsFromDB(ids));
    QCOMPARE(row(*db, ids[0]).id, -1);
    QCOMPARE(row(*db, ids[1]).materialFlag, int(MaterialInTrash));
    QCOMPARE(row(*db, ids[2]).id, -1);
}

void TestFileMgmtDatabase::collectionsDropDeletedPictures()
{
    auto db = openFresh();
    QVERIFY(db);
    const QVector<int32_t> ids = addPaths(*db, { "/p/1", "/p/2", "/p/3" });
    int32_t first = 0;
    int32_t second = 0;
    QVERIFY(db->addCollectionToDB(first, "first"));
    QVERIFY(db->addCollectionToDB(second, "second"));
    // The order third, first, second matches neither ids nor paths, so the check below can tell
    // that a collection keeps the order in which its pictures were added.
    QVERIFY(db->addCollectionMaterialsToDB(first, { ids[2], ids[0], ids[1] }));
    QVERIFY(db->addCollectionMaterialsToDB(second, { ids[1] }));
    // Takes the picture both collections share. The first must go from { 2, 0, 1 } to { 2, 0 } in
    // terms of list positions, and the second must stay, but empty.
    QVERIFY(db->deleteMaterialFromDB(ids[1]));

    QVector<CollectionRecord> collections;
    QVERIFY(db->queryAllCollections(collections));
    // The template's default collection comes first.
    QCOMPARE(collections.size(), 3);
    QCOMPARE(collections[1].id, first);
    QCOMPARE(collections[1].materialIds, (QVector<int32_t> { ids[2], ids[0] }));
    QCOMPARE(collections[2].materialIds, QVector<int32_t>());
    RawDatabase raw;
    // Looks at the table itself, since queryAllCollections() alone could not tell deleted
    // membership rows from ones it skips while reading.
    QCOMPARE(raw.number("SELECT count(*) FROM collection_materials WHERE materials_rowid = ?", { ids[1] }), 0);

    QVERIFY(db->removeCollectionMaterialsFromDB(first, { ids[2] }));
    QVERIFY(db->queryAllCollections(collections));
    QCOMPARE(collections[1].materialIds, QVector<int32_t> { ids[0] });
    // Empties the collection but keeps its record, which is still found at index 1 afterwards.
    QVERIFY(db->clearCollectionMaterialsInDB(first));
    QVERIFY(db->queryAllCollections(collections));
    QVERIFY(collections[1].materialIds.isEmpty());
}

void TestFileMgmtDatabase::emptyListsRefusedOutsideTransaction()
{
    auto db = openFresh();
    QVERIFY(db);
    const QVector<int32_t> none;
    // Holds a value so the check after the refused call can show that the caller's list was left
    // alone.
    QVector<int32_t> newIds { 3 };
    QVERIFY(!db->addBatchMaterialsToDB(newIds, {}, true));
    QCOMPARE(newIds, QVector<int32_t> { 3 });
    QVERIFY(!db->deleteBatchMaterialsFromDB(none));
    QVERIFY(!db->upDateBatchMterialColorTagToDB(none, RedTag));
    QVERIFY(!db->upDateBatchMaterialFlagToDB(none, 1));
    QVERIFY(!db->upDateBatchMaterialReferenceToDB(none, false));
    QVERIFY(!db->upDateBatchMaterialDirToDB(none, {}));
    QVERIFY(!db->upDateBatchMaterialNameToDB(none, {}));
    QVERIFY(!db->updateBatchRemanentInfoToDB({}));
    QVERIFY(!db->upDateBatchAnalysedInfoToDB(none, {}));
    QVERIFY(!db->addCollectionMaterialsToDB(1, none));
    QVERIFY(!db->removeCollectionMaterialsFromDB(1, none));
    // The one exception commits an empty transaction.
    QVERIFY(db->addMaterialExtendData(1, {}));

    // A transaction left open would make the next begin fail, and another
    // connection would not see the row.
    QVERIFY(db->addCollectionMaterialsToDB(9, { 8 }));
    RawDatabase raw;
    QCOMPARE(raw.number("SELECT count(*) FROM collection_materials WHERE collections_rowid = 9"), 1);
}

void TestFileMgmtDatabase::failingStatementRollsBackWholeBatch()
{
    auto db = openFresh();
    QVERIFY(db);
    // Three rows so that the failing one can sit in the middle: the first proves that finished
    // work is undone, the third that nothing after the failure is kept.
    const QVector<int32_t> ids = addPaths(*db, { "/p/1", "/p/2", "/p/3" });
    QVERIFY(db->upDateBatchMaterialNameToDB(ids, { "one", "two", "three" }));
    {
        RawDatabase raw;
        // RAISE(ABORT) makes just the one statement fail and leaves the transaction open, so
        // undoing the earlier updates is up to the code under test.
        QVERIFY(raw.exec("CREATE TRIGGER refuse_boom BEFORE UPDATE ON materials WHEN NEW.file_name = 'boom' "
                         "OR NEW.file_dir = 'boom' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY(raw.exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON materials WHEN NEW.file_dir = 'boom' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }

    // Must be set up before the call that logs. It also acts as a check, because Qt Test fails the
    // function if the announced message never comes.
    QTest::ignoreMessage(QtCriticalMsg, "commit failed!");
    QVERIFY(!db->upDateBatchMaterialNameToDB(ids, { "uno", "boom", "tres" }));
    QCOMPARE(row(*db, ids[0]).fileName, QByteArray("one"));
    QCOMPARE(row(*db, ids[2]).fileName, QByteArray("three"));

    QTest::ignoreMessage(QtCriticalMsg, "commit failed!");
    QVERIFY(!db->upDateBatchMaterialDirToDB(ids, { "/q/1", "boom", "/q/3" }));
    QCOMPARE(row(*db, ids[0]).filePath, QByteArray("/p/1"));

    QTest::ignoreMessage(QtCriticalMsg, "[FAIL] commit failed.");
    QVector<int32_t> newIds;
    QVERIFY(!db->addBatchMaterialsToDB(newIds, { "/p/4", "boom", "/p/6" }, true));
    // The first path was inserted before "boom" failed. Its id must not reach the caller, since
    // the row behind it is rolled back.
    QVERIFY(newIds.isEmpty());
    QVector<MaterialInfo> all;
    QVERIFY(db->queryAllMaterials(all));
    QCOMPARE(all.size(), 3 + 3); // the three example rows and ours

    // The database is usable again afterwards.
    QVERIFY(db->upDateBatchMaterialNameToDB(ids, { "uno", "dos", "tres" }));
    QCOMPARE(row(*db, ids[1]).fileName, QByteArray("dos"));
}

void TestFileMgmtDatabase::failingSingleStatementAnswersFalse()
{
    auto db = openFresh();
    QVERIFY(db);
    const QVector<int32_t> ids = addPaths(*db, { "/p/1" });
    {
        RawDatabase raw;
        // A row trigger runs only for rows the UPDATE matches, so a refusal also shows that the
        // statement reached a row.
        QVERIFY(raw.exec("CREATE TRIGGER refuse_boom BEFORE UPDATE ON materials WHEN NEW.file_name = 'boom' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY(raw.exec("CREATE TRIGGER refuse_collection BEFORE INSERT ON collections WHEN NEW.name = 'boom' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    QVERIFY(!db->upDateMaterialNameToDB(ids[0], "boom"));
    QVERIFY(!db->upDateMaterialNameByNameToDB("boom", ""));
    QVERIFY(db->upDateMaterialNameToDB(ids[0], "fine"));
    // An arbitrary start value: on failure the id must keep it, so a caller cannot mistake it for
    // the id of a new collection.
    int32_t id = 77;
    QVERIFY(!db->addCollectionToDB(id, "boom"));
    QCOMPARE(id, 77);
}

// Times are stored as local texts without a zone. The two 2024 rows share one text while their
// times differ by 28800 seconds, exactly the 8 hours between the zones.
void TestFileMgmtDatabase::shootTimeRoundTrips_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QByteArray>("stored");
    // 4291722061 is above 2147483647, so a signed 32-bit step anywhere on the way would spoil this
    // row and the next.
    QTest::newRow("missing, UTC+8") << QByteArray("Asia/Shanghai") << qint64(4291722061)
                                    << QByteArray("2106-01-01 01:01:01");
    QTest::newRow("missing, UTC") << QByteArray("UTC") << qint64(4291722061) << QByteArray("2105-12-31 17:01:01");
    QTest::newRow("2024, UTC+8") << QByteArray("Asia/Shanghai") << qint64(1714950489)
                                 << QByteArray("2024-05-06 07:08:09");
    QTest::newRow("2024, UTC") << QByteArray("UTC") << qint64(1714979289) << QByteArray("2024-05-06 07:08:09");
    // Zero is a real time and must not be treated as a missing one.
    QTest::newRow("epoch, UTC") << QByteArray("UTC") << qint64(0) << QByteArray("1970-01-01 00:00:00");
}

void TestFileMgmtDatabase::shootTimeRoundTrips()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, time);
    QFETCH(QByteArray, stored);
    // Set before the database is opened, so that writing and reading both use the row's zone.
    setTimeZone(zone);
    auto db = openFresh();
    QVERIFY(db);
    const QVector<int32_t> ids = addPaths(*db, { "/p/1", "/p/2" });

    MaterialInfo info;
    // The batch call takes no separate id list; the id inside the record names the row to update.
    info.id = ids[0];
    info.fileName = "one.jpg";
    info.type = RadiometricMaterial;
    info.pixelWidth = 160;
    info.pixelHeight = 120;
    info.deviceSerial = "SN-1";
    info.colorTag = GreenTag;
    info.materialFlag = MaterialInLibrary;
    info.isReference = false;
    info.annotationFlag = Annotated;
    info.shootTime = time;
    // A decoy: this form must leave the path alone, and the row is checked below to still hold
    // "/p/1".
    info.filePath = "/not/written";
    QVERIFY(db->updateBatchRemanentInfoToDB({ info }));

    RawDatabase raw;
    // Reads the stored text directly. A round trip alone would also pass if writing and reading
    // were wrong by the same offset.
    QCOMPARE(
        QByteArray::fromStdString(raw.text("SELECT shoot_time FROM materials WHERE rowid = ?", { ids[0] })), stored);
    const MaterialInfo back = row(*db, ids[0]);
    QCOMPARE(back.shootTime, time);
    QCOMPARE(back.fileName, info.fileName);
    QCOMPARE(back.filePath, QByteArray("/p/1"));
    QCOMPARE(back.type, info.type);
    QCOMPARE(back.pixelWidth, 160);
    QCOMPARE(back.pixelHeight, 120);
    QCOMPARE(back.deviceSerial, info.deviceSerial);
    QCOMPARE(back.colorTag, info.colorTag);
    QCOMPARE(back.materialFlag, info.materialFlag);
    QCOMPARE(back.isReference, false);
    QCOMPARE(back.annotationFlag, info.annotationFlag);

    // The analysed form also writes the path; the single-row form answers its statement.
    info.filePath = "/p/moved";
    // The record still carries the id of the first row, but the update lands on the second: here
    // the id list decides, not the record.
    QVERIFY(db->upDateBatchAnalysedInfoToDB({ ids[1] }, { info }));
    QCOMPARE(row(*db, ids[1]).filePath, QByteArray("/p/moved"));
    QCOMPARE(row(*db, ids[1]).shootTime, time);
    // The single-row form goes by the record's own id again, so it has to be changed before the
    // call.
    info.id = ids[1];
    info.shootTime = MaterialInfo::MissingTime;
    QVERIFY(db->updateRemanentInfoToDB(info));
    QCOMPARE(row(*db, ids[1]).shootTime, MaterialInfo::MissingTime);

    int32_t added = 0;
    // The record arrives with the id of an existing row, yet a new row is made and its id is
    // returned through the first argument.
    QVERIFY(db->addMaterialToDB(added, info));
    QVERIFY2(added > ids[1], qPrintable(QString("added id %1 after id %2").arg(added).arg(ids[1])));
    QCOMPARE(row(*db, added).filePath, QByteArray("/p/moved"));
    QCOMPARE(row(*db, added).colorTag, GreenTag);
}

// The rows come in the order "ORDER BY shoot_time ASC, rowid ASC" gives,
// whatever kind of value a row holds, with the times read as before.
void TestFileMgmtDatabase::rowsComeInShootTimeOrder()
{
    setTimeZone("UTC");
    auto db = openFresh();
    QVERIFY(db);
    {
        RawDatabase raw;
        // Removes the template's rows, leaving only the values below to be ordered.
        QVERIFY(raw.exec("DELETE FROM materials"));
        // SQLite sorts NULL first, then numbers, texts and blobs. Within texts and blobs a value
        // that is a prefix of another comes first, hence the cut-off time, the one with a trailing
        // space and the zero bytes. Repeated values leave the decision to the rowid.
        const char* values[] = { "'2024-05-06 07:08:09'", "NULL", "'2024-05-06 07:08:09'", "'2023-12-31 23:59:59'",
            "1700000000", "1700000000.75", "-5", "''", "'2024-05-06 07:08:0'", "'2024-05-06 07:08:09 '", "x'00ff'",
            "'\xc3\xa4'", "'z'", "NULL", "1699999999", "'2024-05-06 06:59:59'", "2.5", "'1999-01-01 00:00:00'",
            // Texts that differ only past their first 24 bytes, one that ends there, and
            // blobs that differ only in trailing zero bytes.
            "'2024-05-06 07:08:09.1234 later'", "'2024-05-06 07:08:09.1234 early'", "'2024-05-06 07:08:09.1234'",
            "'2024-05-06 07:08:09.1234 early'", "x'0000'", "x'00'", "x''" };
        int id = 40;
        for (const char* value : values) {
            const std::string sql = "INSERT INTO materials (rowid, file_name, file_dir, shoot_time) VALUES ("
                + std::to_string(id) + ", 'n', '/p', " + value + ")";
            QVERIFY2(raw.exec(sql.c_str()), sql.c_str());
            // Gives 40, 45, 50 and so on to 70, a multiple of 7, then falls back to 47 and climbs
            // again. Each round of seven starts 7 higher, so no id repeats, and equal times do not
            // simply keep their insertion order.
            id = id % 7 == 0 ? id - 23 : id + 5; // rowids out of insertion order
        }
    }
    QVector<MaterialInfo> all;
    QVERIFY(db->queryAllMaterials(all));
    Tabrix::SqlDatabase reference;
    QVERIFY(reference.open(databasePath().toStdString(), false, std::string()));
    // SQLite's own sort is the reference. The column type is fetched too, because the expected
    // time depends on how the value is stored.
    Tabrix::SelectQuery expected = reference.selectQuery(
        "SELECT rowid, shoot_time, typeof(shoot_time) FROM materials ORDER BY shoot_time ASC, rowid ASC");
    int i = 0;
    while (expected.next()) {
        // Guards the index: with too few rows the test fails here and does not read past the end.
        // The check after the loop catches rows too many.
        QVERIFY(i < all.size());
        QCOMPARE(all[i].id, expected.getInt(0));
        const std::string kind = expected.getString(2);
        const std::string text = expected.getString(1);
        // NULL and empty text stay at this value. Numbers are taken as seconds, and what is left,
        // blobs included, goes through the text conversion.
        int64_t time = MaterialInfo::MissingTime;
        if (kind == "integer" || kind == "real")
            time = expected.getInt64(1);
        else if (kind != "null" && !text.empty())
            time = stringToTime64(QString::fromStdString(text));
        QCOMPARE(all[i].shootTime, time);
        ++i;
    }
    QCOMPARE(i, all.size());
}

// A library this large is read in parts at once and merged: every row comes
// once, in shoot-time order, with its own fields.
void TestFileMgmtDatabase::largeLibraryRowsKeepOrderAndFields()
{
    setTimeZone("UTC");
    auto db = openFresh();
    QVERIFY(db);
    // Must stay large enough for the reader to split the work; with few rows the merge would not
    // be exercised.
    const int count = 25000;
    {
        RawDatabase raw;
        QVERIFY(raw.exec("DELETE FROM materials"));
        // One transaction for the whole fill, since committing each of the 25000 inserts on its
        // own would be very slow.
        QVERIFY(raw.exec("BEGIN"));
        // A fixed seed gives the same library on each run, so a failure can be repeated.
        QRandomGenerator random(20261218);
        // Even n count up from 1 and odd n count down from the top: 1, 25000, 2, 24999 and so on,
        // meeting at 12500 and 12501. Each id from 1 to 25000 occurs once.
        for (int n = 0; n < count; ++n) {
            // Ids spread from both ends, many shared times, some missing.
            const int id = n % 2 ? count - n / 2 : 1 + n / 2;
            const std::string name = "n" + std::to_string(id);
            // About one row in twenty has no time, as datetime() of NULL is NULL. The others share
            // 400 hourly values, roughly 59 rows to each, so the rowid often has to settle the
            // order, also across merged parts.
            const Tabrix::SqlValue time = random.bounded(20) == 0
                ? Tabrix::SqlValue()
                : Tabrix::SqlValue(int64_t(1600000000) + random.bounded(400) * 3600);
            QVERIFY(raw.exec("INSERT INTO materials (rowid, file_name, file_dir, shoot_time) VALUES (?, ?, ?, "
                             "datetime(?, 'unixepoch'))",
                { id, name, "/p/" + name, time }));
        }
        QVERIFY(raw.exec("COMMIT"));
    }
    QVector<int32_t> expected;
    {
        Tabrix::SqlDatabase reference;
        QVERIFY(reference.open(databasePath().toStdString(), false, std::string()));
        Tabrix::SelectQuery ordered
            = reference.selectQuery("SELECT rowid FROM materials ORDER BY shoot_time ASC, rowid ASC");
        while (ordered.next())
            expected.append(ordered.getInt(0));
    }
    QCOMPARE(expected.size(), count);
    // Generic because it is used for a QVector and for a MaterialRowStore. A failing QCOMPARE
    // returns only from the lambda, which is why callers ask currentTestFailed() afterwards.
    const auto sameRows = [&expected](const auto& all) {
        QCOMPARE(int(all.size()), expected.size());
        for (int i = 0; i < int(all.size()); ++i) {
            QCOMPARE(all[i].id, expected[i]);
            // Name and path are derived from the id, so a row that picked up fields of a neighbour
            // during the merge is noticed.
            const QByteArray name = "n" + QByteArray::number(all[i].id);
            QCOMPARE(all[i].fileName, name);
            QCOMPARE(all[i].filePath, "/p/" + name);
        }
    };
    QVector<MaterialInfo> all;
    QVERIFY(db->queryAllMaterials(all));
    sameRows(all);
    if (QTest::currentTestFailed())
        return;
    // Read alone, and in three and four parts at once, texts left where read.
    const std::string path = databasePath().toStdString();
    // Reused for each split without being cleared. The size check in sameRows() thus also shows
    // that readAll() replaces old content.
    MaterialRowStore rows;
    using Split = MaterialRowsReader::Split;
    for (const Split split : { Split::helpers(0), Split::helpers(2).textsLeftWithHelpers(), Split::helpers(3) }) {
        // A new connection for each split, so none profits from pages an earlier read has left in
        // its cache.
        Tabrix::SqlDatabase own;
        QVERIFY(own.open(path, false, std::string()));
        QVERIFY(MaterialRowsReader::readAll(own, path, rows, split));
        sameRows(rows);
        if (QTest::currentTestFailed())
            return;
    }
    // A connection that read once sees what another one wrote since, the
    // file grown past what it had read.
    Tabrix::SqlDatabase reader;
    QVERIFY(reader.open(path, false, std::string()));
    QVERIFY(
        MaterialRowsReader::readAll(reader, path, rows, MaterialRowsReader::Split::helpers(2).textsLeftWithHelpers()));
    {
        RawDatabase raw;
        QVERIFY(raw.exec("BEGIN"));
        // Ids 25001 to 30000. Each row carries more than 400 bytes of text in its two columns,
        // which adds about 2 MB to the file.
        for (int id = count + 1; id <= count + 5000; ++id) {
            const std::string name = "n" + std::to_string(id) + std::string(200, 'x');
            QVERIFY(raw.exec(
                "INSERT INTO materials (rowid, file_name, file_dir) VALUES (?, ?, ?)", { id, name, "/p/" + name }));
        }
        QVERIFY(raw.exec("COMMIT"));
    }
    QVERIFY(
        MaterialRowsReader::readAll(reader, path, rows, MaterialRowsReader::Split::helpers(2).textsLeftWithHelpers()));
    QCOMPARE(int(rows.size()), count + 5000);
    // Only the new names can be this long: "n25001" plus 200 letters makes 206 bytes, while the
    // earlier ones have at most 6.
    QCOMPARE(
        std::count_if(rows.cbegin(), rows.cend(), [](const MaterialInfo& info) { return info.fileName.size() > 200; }),
        5000);
}

// SQLite allows 64-bit rowids but MaterialInfo::id is 32 bits wide. These ids lie at or beyond the
// limits of one or the other.
void TestFileMgmtDatabase::extremeRowIdsReadEveryRow_data()
{
    QTest::addColumn<QVector<qint64>>("ids");
    QTest::newRow("-2^63") << QVector<qint64> { std::numeric_limits<qint64>::min() };
    QTest::newRow("-1") << QVector<qint64> { -1 };
    QTest::newRow("2^31") << QVector<qint64> { qint64(1) << 31 };
    QTest::newRow("2^63-1") << QVector<qint64> { std::numeric_limits<qint64>::max() };
    // Each id fits into 64 bits, but their distance of 1e19 does not: the largest signed value is
    // about 9.22e18. Plain subtraction for a range would overflow.
    QTest::newRow("-5e18 and 5e18") << QVector<qint64> { -5000000000000000000LL, 5000000000000000000LL };
    QTest::newRow("all of them") << QVector<qint64> { std::numeric_limits<qint64>::min(), -1, 0, qint64(1) << 31,
        std::numeric_limits<qint64>::max() };
}

void TestFileMgmtDatabase::extremeRowIdsReadEveryRow()
{
    QFETCH(QVector<qint64>, ids);
    // The template's three rows, ids 1 to 3, and one at each extreme, each
    // a member of the default collection with a rule row of its own.
    auto db = openFresh();
    QVERIFY(db);
    // Closes the library so that the odd rows are placed between two starts and are met by the
    // next openDatabase().
    db.reset();
    QSet<QByteArray> names { "RadiometricExample.jpg", "TrailerExample.jpg", "PhotoExample.jpg" };
    {
        RawDatabase raw;
        for (qint64 id : ids) {
            // The name records the original rowid. It is the only way to recognise the picture
            // after its id has changed.
            const std::string name = "x" + std::to_string(id) + ".jpg";
            names.insert(QByteArray::fromStdString(name));
            QVERIFY(raw.exec("INSERT INTO materials (rowid, file_name, file_dir) VALUES (?, ?, ?)",
                { int64_t(id), name, "/p/" + name }));
            QVERIFY(raw.exec("INSERT INTO collection_materials VALUES (0, ?)", { int64_t(id) }));
            QVERIFY(raw.exec(
                "INSERT INTO material_extend_data (materials_rowid, rule_name) VALUES (?, ?)", { int64_t(id), name }));
        }
    }
    // The reader on its own neither overflows nor reserves without bound.
    {
        // Reads the file before the library object opens it again, so the reader meets the extreme
        // rowids themselves.
        Tabrix::SqlDatabase own;
        QVERIFY(own.open(databasePath().toStdString(), false, std::string()));
        MaterialRowStore read;
        QVERIFY(MaterialRowsReader::readAll(own, std::string(), read));
        QCOMPARE(read.size(), names.size());
        // From -2^63 to 2^63-1, last minus first plus one would wrap to 0 in 64 bits, so the
        // estimate has to be worked out in another way.
        QVERIFY(MaterialRowsReader::rowsEstimate(own) > 0);
    }

    db = std::make_unique<FileMgmtDatabase>();
    QVERIFY(db->openDatabase(appFolder(), kFileName));
    QVector<MaterialInfo> all;
    QVERIFY(db->queryAllMaterials(all));
    QSet<QByteArray> readNames;
    QSet<int32_t> readIds;
    QHash<QByteArray, int32_t> idOfName;
    for (const MaterialInfo& info : all) {
        // After the reopening, ids must be positive and in range. Cutting them to 32 bits would
        // not do: 2^31 would turn negative.
        QVERIFY2(info.id >= 1, qPrintable(QString("%1 has id %2").arg(QString(info.fileName)).arg(info.id)));
        readNames.insert(info.fileName);
        readIds.insert(info.id);
        idOfName.insert(info.fileName, info.id);
        if (info.fileName.startsWith('x'))
            QCOMPARE(info.filePath, "/p/" + info.fileName);
    }
    QCOMPARE(readNames, names);
    // Catches two pictures sharing an id. Cut to 32 bits, both -1 and 2^63-1 would become -1, and
    // the set would be smaller than the set of names.
    QCOMPARE(readIds.size(), names.size());
    // The rows in range kept their ids.
    QCOMPARE(idOfName.value("RadiometricExample.jpg"), 1);
    QCOMPARE(idOfName.value("PhotoExample.jpg"), 3);

    // Memberships and rule rows went with their pictures.
    QVector<CollectionRecord> collections;
    QVERIFY(db->queryAllCollections(collections));
    QCOMPARE(collections.value(0).id, 0);
    for (qint64 id : ids) {
        const QByteArray name = "x" + QByteArray::number(id) + ".jpg";
        // The id the picture has now, looked up by its name. A name that is missing gives 0, an id
        // the loop above has ruled out for any picture.
        const int32_t now = idOfName.value(name);
        QVERIFY2(collections[0].materialIds.contains(now), name.constData());
        QVector<MaterialExtendRecord> rules;
        QVERIFY(db->queryMaterialExtendData(rules, now));
        QCOMPARE(rules.size(), 1);
        // The rule was named after its picture, so an equal name shows that it followed this
        // picture to its new id and was not swapped with another's.
        QCOMPARE(rules[0].ruleName, name);
    }
    // A new picture gets an id above them all, in range.
    const QVector<int32_t> added = addPaths(*db, { "/p/new.jpg" });
    QCOMPARE(added.size(), 1);
    QVERIFY(added[0] > *std::max_element(readIds.begin(), readIds.end()));
    QCOMPARE(row(*db, added[0]).filePath, QByteArray("/p/new.jpg"));
}

void TestFileMgmtDatabase::ruleRowsRoundTrip()
{
    auto db = openFresh();
    QVERIFY(db);
    // Starts with one record: a query that finds nothing still answers true, and it adds to the
    // list without clearing it.
    QVector<MaterialExtendRecord> records { { "keep", 1, 2, 3, 4 } };
    QVERIFY(db->queryMaterialExtendData(records, 5));
    QCOMPARE(records.size(), 1);

    // The alpha byte sets the top bit, so as a signed 32-bit value the colour is -16711936.
    const int32_t green = static_cast<int32_t>(0xFF00FF00u);
    QVERIFY(db->addMaterialExtendData(5, { { "P1", green, 1, 80, -20 }, { "R'2", 0x00FF00, 0, 0, 0 } }));
    QVERIFY(db->addMaterialExtendData(6, { { "other", 1, 1, 1, 1 } }));
    RawDatabase raw;
    // The table holds the colour as the unsigned number 4278255360, not as the negative value
    // passed in. Reading must turn it back, which the comparison with green checks.
    QCOMPARE(raw.number("SELECT rule_color FROM material_extend_data WHERE rule_name = 'P1'"), 0xFF00FF00LL);

    // Needed because the query appends; the record from the start would otherwise still be at
    // index 0.
    records.clear();
    QVERIFY(db->queryMaterialExtendData(records, 5));
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].ruleName, QByteArray("P1"));
    QCOMPARE(records[0].ruleColor, green);
    QCOMPARE(records[0].alarmType, 1);
    QCOMPARE(records[0].alarmUpperThreshold, 80);
    QCOMPARE(records[0].alarmLowerThreshold, -20);
    QCOMPARE(records[1].ruleName, QByteArray("R'2"));

    QVERIFY(db->deleteMaterialExtendData(5));
    records.clear();
    QVERIFY(db->queryMaterialExtendData(records, 5));
    QVERIFY(records.isEmpty());

    // Rows of pictures that no longer exist go with the orphan sweep.
    QVERIFY(db->deleteOrphanExtendData());
    // The rule rows of 5 were deleted above. The one of 6 goes with the sweep, as the fresh
    // library has only the pictures 1 to 3.
    QCOMPARE(raw.number("SELECT count(*) FROM material_extend_data"), 0);
}

// The object is never opened here. Calls must answer false in that state, without needing an open
// connection to find out.
void TestFileMgmtDatabase::closedDatabaseRefusesEverything()
{
    FileMgmtDatabase db;
    QVector<CollectionRecord> collections { CollectionRecord() };
    QVERIFY(!db.queryAllCollections(collections));
    // A failed list query empties its output, whereas the time query at the end leaves its output
    // as it was.
    QVERIFY(collections.isEmpty());
    QVector<int32_t> ids;
    QVERIFY(!db.addBatchMaterialsToDB(ids, { "/p" }, true));
    QVERIFY(!db.upDateMaterialDirToDB(1, "/p"));
    // With an open database an empty rule list is accepted, so this false comes from the closed
    // state alone.
    QVERIFY(!db.addMaterialExtendData(1, {}));
    int64_t time = 12;
    QVERIFY(!db.queryMaterialCreateTime(time, 1));
    QCOMPARE(time, 12);
}

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// after the class, at the end.
OSTREL_TEST_MAIN(TestFileMgmtDatabase)
#include "tst_filemgmtdatabase.moc"
