// The material manager's collection order: newest first with the larger id
// first on a tie, the ordered lists and their binary search, a picture's
// place kept through the trash, and sorting once as inserting row by row.
#include "DurableFile.h"
#include "FilesPresent.h"
#include "Material.h"
#include "MaterialManager.h"
#include "MaterialManagerTest.h"
#include "OfflinePicData.h"
#include "PicFileAdapter.h"
#include "TestMain.h"
#include "WriteFailure.h"

#include <QBuffer>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <optional>
#include <thread>
#include <type_traits>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// Checks that the different ways of ordering picture ids agree: sorting a list, inserting one id
// at a time, searching, comparing two ids and loading from the database. The ordering functions
// are static and take bare ids, so they find shoot times through the pictures of the manager
// created beforehand; without that manager there is nothing to compare. Small cases build their
// pictures with the helper below, which sets time, name and library flag in memory. The trash and
// bulk tests add rows to the database and let init build the lists.
Material* addPicture(MaterialManager& manager, int32_t id, int64_t time, const QByteArray& name = QByteArray())
{
    Material* material = manager.createMaterial(id, "/nowhere/" + QByteArray::number(id), true);
    MaterialInfo info = material->getMaterialInfo();
    info.shootTime = time;
    info.materialFlag = MaterialInLibrary;
    info.fileName = name.isEmpty() ? "p" + QByteArray::number(id) + ".jpg" : name;
    material->updateRemanentInfo(info);
    return material;
}

} // namespace

class TestMaterialManagerOrder : public MaterialManagerTest
{
    Q_OBJECT
private slots:
    void collectionOrder_data();
    void collectionOrder();
    void binarySearchFindsInsertionPlace();
    void trashAndBackRestoresPlaceAndName();
    void sortOnceGivesPerRowInsertOrder();
};

// The first value of the expected column must precede the second in each row, because the test
// also uses them to check precedes; a new row therefore needs at least two ids.
void TestMaterialManagerOrder::collectionOrder_data()
{
    QTest::addColumn<QVector<int32_t>>("ids");
    QTest::addColumn<QVector<qint64>>("times");
    QTest::addColumn<QVector<int32_t>>("expected");
    QTest::newRow("newest first") << QVector<int32_t> { 1, 2, 3 } << QVector<qint64> { 100, 300, 200 }
                                  << QVector<int32_t> { 2, 3, 1 };
    QTest::newRow("equal times: larger id first")
        << QVector<int32_t> { 4, 9, 6 } << QVector<qint64> { 500, 500, 500 } << QVector<int32_t> { 9, 6, 4 };
    // A picture without a time sorts as if it were newer than one with a late real time, here
    // 2000000000, while a time of 0 is an ordinary, very old time and comes last.
    QTest::newRow("missing time first") << QVector<int32_t> { 1, 2, 3 }
                                        << QVector<qint64> { 2000000000, MaterialInfo::MissingTime, 0 }
                                        << QVector<int32_t> { 2, 1, 3 };
    QTest::newRow("negative time last") << QVector<int32_t> { 1, 2 } << QVector<qint64> { -5, 10 }
                                        << QVector<int32_t> { 2, 1 };
}

void TestMaterialManagerOrder::collectionOrder()
{
    QFETCH(QVector<int32_t>, ids);
    QFETCH(QVector<qint64>, times);
    QFETCH(QVector<int32_t>, expected);
    LibraryFixture fixture;
    MaterialManager* manager = fixture.createManager();
    for (int i = 0; i < ids.size(); ++i)
        addPicture(*manager, ids[i], times[i]);

    QVector<int32_t> sorted = ids;
    MaterialManager::sortIds(sorted);
    QCOMPARE(sorted, expected);
    // Sorting a list that is already in order returns 0, and the order just checked is kept.
    QCOMPARE(MaterialManager::sortIds(sorted), 0);

    QVector<int32_t> inserted;
    // The ids go in unsorted, so insertion has to find the place itself. For times 100, 300, 200
    // the list grows as {1}, {2, 1}, {2, 3, 1}.
    for (int32_t id : ids)
        QVERIFY(MaterialManager::insertIdOrdered(inserted, id, 0));
    QCOMPARE(inserted, expected);
    int pos = -1;
    // An id that is already there is not added twice. The call returns false and reports where the
    // id stands, here the last index.
    QVERIFY(!MaterialManager::insertIdOrdered(inserted, expected.last(), 0, &pos));
    QCOMPARE(pos, expected.size() - 1);
    QVERIFY(MaterialManager::removeIdOrdered(inserted, expected.first()));
    QCOMPARE(inserted, expected.mid(1));
    // Removing an id that is no longer in the list returns false.
    QVERIFY(!MaterialManager::removeIdOrdered(inserted, expected.first()));

    QVERIFY(MaterialManager::precedes(expected[0], expected[1]));
    QVERIFY(!MaterialManager::precedes(expected[1], expected[0]));
    // An id without a picture sorts behind a known one, whichever side it is passed on, so the two
    // answers stay consistent.
    QVERIFY(MaterialManager::precedes(expected[0], 12345));
    QVERIFY(!MaterialManager::precedes(12345, expected[0]));
}

void TestMaterialManagerOrder::binarySearchFindsInsertionPlace()
{
    LibraryFixture fixture;
    MaterialManager* manager = fixture.createManager();
    addPicture(*manager, 9, 300);
    addPicture(*manager, 5, 200);
    addPicture(*manager, 7, 100);
    // Picture 6 shares its time with 5 but is left out of the list below. In full order the ids
    // would run 9, 6, 5, 7, since the larger id wins a tie.
    addPicture(*manager, 6, 200);
    const QVector<int32_t> list { 9, 5, 7 };
    int pos = -7;
    // A failed search still gives the insertion place: 6 belongs after 9 and before 5, so pos is
    // 1.
    QVERIFY(!MaterialManager::findMaterialPos(list, 6, 0, &pos));
    QCOMPARE(pos, 1);
    QVERIFY(MaterialManager::findMaterialPos(list, 7, 0, &pos));
    QCOMPARE(pos, 2);
    // Id 42 has no picture and so no time to search by. Its pos is -1, which must not be used as
    // an insertion place.
    QVERIFY(!MaterialManager::findMaterialPos(list, 42, 0, &pos));
    QCOMPARE(pos, -1);

    pos = -7;
    QTest::ignoreMessage(QtWarningMsg, "id not found.");
    // Here it is the list that is bad: 77 sits in the middle and has no picture, so the search
    // cannot decide which half to follow. It logs, returns false and leaves pos untouched, which
    // the -7 set beforehand shows; a caller must look at the result before using pos.
    QVERIFY(!MaterialManager::findMaterialPos({ 9, 77, 7 }, 6, 0, &pos));
    QCOMPARE(pos, -7);
    QVector<int32_t> broken { 9, 77, 7 };
    QTest::ignoreMessage(QtWarningMsg, "id not found.");
    // Insertion relies on the same search and therefore gives up too. The list keeps its three
    // entries instead of getting 6 at an arbitrary place.
    QVERIFY(!MaterialManager::insertIdOrdered(broken, 6, 0));
    QCOMPARE(broken.size(), 3);
}

void TestMaterialManagerOrder::trashAndBackRestoresPlaceAndName()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    for (int id = 1; id <= 4; ++id)
        QVERIFY(fixture.addRow(id, "/gone/p" + QString::number(id) + ".jpg", MaterialFileMissing, 1000 * id));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    // Pictures whose files are missing still belong to the library list. Their times are 1000
    // times the id, which gives the order 4, 3, 2, 1.
    QCOMPARE(manager->getLibraryIds(), (QVector<int32_t> { 4, 3, 2, 1 }));
    QVERIFY(manager->isNameExist("p3.jpg"));

    // This call moves the id between the lists in memory and gives up its name;
    // modBatchMaterialFlagToDB below is called for the stored flag, which becomes 4.
    QVERIFY(manager->modBatchMaterialFlag({ 3 }, MaterialInTrash));
    QCOMPARE(manager->getLibraryIds(), (QVector<int32_t> { 4, 2, 1 }));
    QCOMPARE(manager->getTrashIds(), QVector<int32_t> { 3 });
    QVERIFY(!manager->isNameExist("p3.jpg"));
    QVERIFY(manager->modBatchMaterialFlagToDB({ 3 }, MaterialInTrash));
    QCOMPARE(fixture.number("SELECT material_flag FROM materials WHERE rowid = 3"), 4);

    // Coming back, 3 has to land between 4 and 2 again and not at an end, and its name must lead
    // to the same picture as before.
    QVERIFY(manager->modBatchMaterialFlag({ 3 }, MaterialInLibrary));
    QCOMPARE(manager->getLibraryIds(), (QVector<int32_t> { 4, 3, 2, 1 }));
    QVERIFY(manager->getTrashIds().isEmpty());
    QCOMPARE(manager->getMaterialByName("p3.jpg"), manager->getMaterial(3));

    // Pictures marked for deletion leave the library list at once, while their rows go only with
    // removeBatchMaterial. The order is mark, store the mark, then remove.
    QVERIFY(manager->modBatchMaterialFlag({ 2, 3 }, TOBEDELETED));
    QVERIFY(manager->modBatchMaterialFlagToDB({ 2, 3 }, TOBEDELETED));
    QCOMPARE(manager->getLibraryIds(), (QVector<int32_t> { 4, 1 }));
    QVERIFY(manager->removeBatchMaterial({ 2, 3 }));
    QVERIFY(!manager->hasMaterial(2));
    QCOMPARE(fixture.number("SELECT count(*) FROM materials"), 2);
    // An empty batch is reported as a failure, not as a success with nothing to do.
    QVERIFY(!manager->modBatchMaterialFlag({}, 1));

    // A shoot time that changes re-sorts the lists.
    MaterialInfo info = manager->getMaterial(1)->getMaterialInfo();
    info.shootTime = 99999;
    manager->getMaterial(1)->updateRemanentInfo(info);
    // Picture 1 now has 99999 against 4000 for picture 4 and moves from last to first.
    QCOMPARE(manager->getLibraryIds(), (QVector<int32_t> { 1, 4 }));
}

void TestMaterialManagerOrder::sortOnceGivesPerRowInsertOrder()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    // The fixed seed gives the same rows on each run, so a failure can be repeated.
    QRandomGenerator random(20261216);
    QVector<int> ids;
    for (int id = 1; id <= 2000; ++id)
        ids << id;
    std::shuffle(ids.begin(), ids.end(), random);
    QVERIFY(fixture.exec("BEGIN"));
    Tabrix::SqlDatabase raw;
    QVERIFY(raw.open(dbFilePath("CollectionDatabase.db").toStdString(), false, std::string()));
    QVERIFY(raw.begin());
    for (int id : ids) {
        // Only 50 different hours, and about one row in ten without a time, are spread over 2000
        // rows. Ties are thus plentiful and the rule about larger ids is really put to use.
        const int64_t time
            = random.bounded(10) == 0 ? MaterialInfo::MissingTime : 1600000000 + random.bounded(50) * 3600;
        const int flag = random.bounded(5) == 0 ? MaterialInTrash : MaterialFileMissing;
        // With 300 names for 2000 rows many pictures must share one, which makes it matter which
        // of them a name leads to.
        const std::string name = "n" + std::to_string(random.bounded(300)) + ".jpg";
        QVERIFY(raw.exec("INSERT INTO materials (rowid, file_name, file_dir, material_flag, shoot_time) VALUES "
                         "(?, ?, '/gone', ?, CASE WHEN ? = 4291722061 THEN NULL ELSE "
                         "datetime(?, 'unixepoch', 'localtime') END)",
            { id, name, flag, time, time }));
    }
    QVERIFY(raw.commit());
    raw.close();

    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());

    // What inserting row by row, in the order the database returns them, gives.
    QVector<MaterialInfo> rows;
    // This runs after init on purpose: insertIdOrdered compares pictures, so the manager must
    // already have loaded them.
    QVERIFY(fixture.db->queryAllMaterials(rows));
    QVector<int32_t> library;
    QVector<int32_t> trash;
    QMap<QByteArray, int32_t> firstNames;
    for (const MaterialInfo& row : rows) {
        if (row.materialFlag == MaterialInTrash) {
            QVERIFY(MaterialManager::insertIdOrdered(trash, row.id, 0));
        } else {
            // The first row outside the trash keeps a shared name; later rows with the same name
            // do not take it over. Rows in the trash claim no name at all.
            if (!firstNames.contains(row.fileName))
                firstNames.insert(row.fileName, row.id);
            QVERIFY(MaterialManager::insertIdOrdered(library, row.id, 0));
        }
    }
    // Loading may sort in one go, but it must end in exactly the lists that single insertions
    // build, ties and missing times included.
    QCOMPARE(manager->getLibraryIds(), library);
    QCOMPARE(manager->getTrashIds(), trash);
    for (auto it = firstNames.constBegin(); it != firstNames.constEnd(); ++it)
        QCOMPARE(manager->getMaterialByName(it.key())->getId(), it.value());
}

OSTREL_TEST_MAIN_INITIALIZED(TestMaterialManagerOrder)
#include "tst_materialmanager_order.moc"
