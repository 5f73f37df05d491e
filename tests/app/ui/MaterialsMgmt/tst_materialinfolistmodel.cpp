// The library's list model over real collections: rows following the
// collection's signals, check states and their signals, renaming, and the
// date counts the groups are built from.
#include "CollectionFixture.h"
#include "MaterialInfoListModel.h"
#include "TestMain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <ctime>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// 1..4 in the library over three days; 5 and 6 in the trash, so outside
// the All collection until a test adds them.
QVector<Picture> library()
{
    // Pictures 2 and 3 share 12 August 2021 at 9 and 15 o'clock, so the day keys can be tested
    // with two pictures in one day. The entries without an hour are taken at noon, as the
    // ShootTimeRole check on picture 5 shows. Sorted newest first, the library part reads 4, 3, 2,
    // 1.
    return {
        { 1, at(2020, 1, 3) },
        { 2, at(2021, 8, 12, 9) },
        { 3, at(2021, 8, 12, 15) },
        { 4, at(2021, 8, 14) },
        { 5, at(2021, 8, 13), 4 },
        { 6, at(2021, 9, 1), 4 },
    };
}

// Reads the ids through index() and data(), the way a view does, so a comparison with
// collectionIds() shows whether the model's order and the collection's order agree.
QVector<int> rowIds(const QAbstractItemModel& model)
{
    QVector<int> listed;
    for (int row = 0; row < model.rowCount(); ++row)
        listed << model.index(row, 0).data(MaterialInfoListModel::MaterialIdRole).toInt();
    return listed;
}

QVector<int> collectionIds(const Collection* collection)
{
    // The two getMaterials() calls must give iterators into the same container, or begin and end
    // would form no range.
    return QVector<int>(collection->getMaterials().begin(), collection->getMaterials().end());
}

int rowOf(const QAbstractItemModel& model, int id)
{
    // Gives -1 for a picture that is not listed, and index(-1, 0) is then an invalid index with no
    // data.
    return rowIds(model).indexOf(id);
}

// Records the check signals by name, in emission order.
QStringList* recordCheckSignals(MaterialInfoListModel& model)
{
    // The list lives on the heap because the lambdas write to it for as long as the model exists.
    // The caller reads and clears it but must not delete it, nor use it after the model is gone.
    auto* seen = new QStringList;
    QObject::connect(&model, &MaterialInfoListModel::signalCheckChanged, [seen]() { *seen << "changed"; });
    QObject::connect(&model, &MaterialInfoListModel::signalChecked, [seen]() { *seen << "checked"; });
    QObject::connect(&model, &MaterialInfoListModel::signalUnChecked, [seen]() { *seen << "unchecked"; });
    // Frees the list together with the model, as destroyed is emitted while the model is being
    // torn down.
    QObject::connect(&model, &QObject::destroyed, [seen]() { delete seen; });
    return seen;
}

void setTimeZone(const char* zone)
{
    // The C library reads TZ again in tzset(), so the variable has to be set before that call for
    // local times to follow the new zone.
    qputenv("TZ", zone);
    tzset();
}

void setShootTime(MaterialManager* manager, int id, int64_t time)
{
    // Copies the whole info, changes one field and writes it back, so the other fields keep their
    // values. The update goes through the manager's own Material, which is how the collection
    // learns that it must sort again.
    Material* material = manager->getMaterial(id);
    MaterialInfo info = material->getMaterialInfo();
    info.shootTime = time;
    material->updateRemanentInfo(info);
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, and cleanup() runs after each row of such a table.
class TestMaterialInfoListModel : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void rowsFollowTheAllCollection();
    void reSortMovesPersistentIndexesWithTheirPictures();
    void checkSignalsInOrder();
    void checkOnlyOneRow();
    void removedCheckedRowAnnouncesWhatIsLeft();
    void rename_data();
    void rename();
    void unknownShootTimeKeys_data();
    void unknownShootTimeKeys();
    void rebindingTheSameCollectionKeepsChecks();
};

void TestMaterialInfoListModel::cleanup()
{
    // The zone belongs to the process, so the one set by unknownShootTimeKeys() would otherwise
    // still be in force for the tests that follow it.
    setTimeZone("UTC");
}

void TestMaterialInfoListModel::rowsFollowTheAllCollection()
{
    CollectionFixture fixture(library());
    QVERIFY(fixture.ok);
    Collection* all = fixture.collections->getAllCollection();
    MaterialInfoListModel model;
    // The tester listens to the model's signals and checks the row bookkeeping on each change. In
    // QtTest mode a breach fails the running test, even if the final order is right.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy added(&model, &MaterialInfoListModel::signalMaterialAdded);
    QSignalSpy removing(&model, &MaterialInfoListModel::signalMaterialAboutToRemove);
    QVERIFY(model.setCollection(all));
    // Rows run newest first while the keys run oldest first. A day key is year * 10000 + month *
    // 100 + day, so 12 August 2021 gives 20210812 and its month gives 202108.
    QCOMPARE(rowIds(model), (QVector<int> { 4, 3, 2, 1 }));
    QCOMPARE(model.getDayKeys(), (QVector<int> { 20200103, 20210812, 20210814 }));
    QCOMPARE(model.getMonthKeys(), (QVector<int> { 202001, 202108 }));
    QCOMPARE(model.getYearKeys(), (QVector<int> { 2020, 2021 }));

    // Given as 6, 5 but placed by time: 6 from 1 September goes to the top, and 5 from 13 August
    // lands between 4 (the 14th) and 3 (the 12th).
    QVERIFY(restore(fixture, { 6, 5 }));
    QCOMPARE(rowIds(model), (QVector<int> { 6, 4, 5, 3, 2, 1 }));
    QCOMPARE(rowIds(model), collectionIds(all));
    // Counts the two restored pictures. The spy was already listening during setCollection(), so
    // the four rows loaded there announced nothing.
    QCOMPARE(added.count(), 2);
    QCOMPARE(model.getDayKeys(), (QVector<int> { 20200103, 20210812, 20210813, 20210814, 20210901 }));
    QCOMPARE(model.index(rowOf(model, 5), 0).data(MaterialInfoListModel::ShootTimeRole).toDateTime(),
        QDateTime(QDate(2021, 8, 13), QTime(12, 0), Qt::LocalTime));

    // One of two pictures of a day leaves: the day stays, then goes with the second.
    QVERIFY(fixture.collections->deleteMaterialsToTrash({ 2, 5 }));
    QCOMPARE(rowIds(model), (QVector<int> { 6, 4, 3, 1 }));
    QCOMPARE(removing.count(), 2);
    QCOMPARE(model.getDayKeys(), (QVector<int> { 20200103, 20210812, 20210814, 20210901 }));
    QVERIFY(fixture.collections->deleteMaterialsToTrash({ 3 }));
    QCOMPARE(model.getDayKeys(), (QVector<int> { 20200103, 20210814, 20210901 }));
    // The month 202108 outlives the day 20210812 because picture 4 was also taken in August.
    QCOMPARE(model.getMonthKeys(), (QVector<int> { 202001, 202108, 202109 }));

    // A changed shoot time re-sorts the collection; the model reads the new order.
    setShootTime(fixture.materials, 6, at(2019, 5, 5));
    QCOMPARE(rowIds(model), collectionIds(all));
    QCOMPARE(rowIds(model), (QVector<int> { 4, 1, 6 }));
    QCOMPARE(model.getYearKeys(), (QVector<int> { 2019, 2020, 2021 }));
    QCOMPARE(model.getDayKeys(), (QVector<int> { 20190505, 20200103, 20210814 }));
}

// Views and proxies keep persistent indexes, an open name editor among them.
void TestMaterialInfoListModel::reSortMovesPersistentIndexesWithTheirPictures()
{
    CollectionFixture fixture(library());
    QVERIFY(fixture.ok);
    Collection* all = fixture.collections->getAllCollection();
    MaterialInfoListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(model.setCollection(all));
    QVERIFY(restore(fixture, { 6 }));
    QCOMPARE(rowIds(model), (QVector<int> { 6, 4, 3, 2, 1 }));
    // These hold pictures 6, 1 and 4 in that order: one that will move, one that keeps its row,
    // and one that is pushed aside by the move.
    const QPersistentModelIndex moved = model.index(0, 0);
    const QPersistentModelIndex stays = model.index(4, 0);
    const QPersistentModelIndex shifted = model.index(1, 0);

    // 13 August lies between picture 4 (the 14th) and picture 3 (the 12th), so rows 0 and 1 trade
    // places and the rest stand still.
    setShootTime(fixture.materials, 6, at(2021, 8, 13));
    QCOMPARE(rowIds(model), (QVector<int> { 4, 6, 3, 2, 1 }));
    // Row and id are both compared. If the order changed without the persistent indexes being
    // moved, this one would still say row 0 and quietly point at picture 4.
    QCOMPARE(moved.row(), 1);
    QCOMPARE(moved.data(MaterialInfoListModel::MaterialIdRole).toInt(), 6);
    QCOMPARE(shifted.row(), 0);
    QCOMPARE(shifted.data(MaterialInfoListModel::MaterialIdRole).toInt(), 4);
    QCOMPARE(stays.data(MaterialInfoListModel::MaterialIdRole).toInt(), 1);
}

void TestMaterialInfoListModel::checkSignalsInOrder()
{
    CollectionFixture fixture(library());
    QVERIFY(fixture.ok);
    MaterialInfoListModel model;
    QVERIFY(model.setCollection(fixture.collections->getAllCollection()));
    QStringList* seen = recordCheckSignals(model);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Row 1 is picture 3, since the rows read 4, 3, 2, 1. The general signal comes first and the
    // one naming the resulting state second.
    QVERIFY(model.setData(model.index(1), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(*seen, (QStringList { "changed", "checked" }));
    QCOMPARE(model.index(1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(changed.count(), 1);
    // Argument 2 of dataChanged is the list of roles. Naming just the check role tells views that
    // nothing else of the card needs refreshing.
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int> { Qt::CheckStateRole });
    QCOMPARE(model.getCheckedMaterials(), std::vector<int> { 3 });

    // Partially checked is not checked: it stores 0.
    seen->clear();
    // Qt::PartiallyChecked has the value 1, so a plain test for nonzero would wrongly take it for
    // a tick.
    QVERIFY(model.setData(model.index(1), Qt::PartiallyChecked, Qt::CheckStateRole));
    QCOMPARE(*seen, (QStringList { "changed", "unchecked" }));
    QCOMPARE(model.index(1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(model.getCheckedMaterials().empty());
    QCOMPARE(model.getCheckedCount(), 0);
}

void TestMaterialInfoListModel::checkOnlyOneRow()
{
    CollectionFixture fixture(library());
    QVERIFY(fixture.ok);
    Collection* all = fixture.collections->getAllCollection();
    QVERIFY(restore(fixture, { 5, 6 }));
    MaterialInfoListModel model;
    QVERIFY(model.setCollection(all));
    QCOMPARE(rowIds(model), (QVector<int> { 6, 4, 5, 3, 2, 1 }));
    // Ticks pictures 4 and 2. The recorder is connected after this, so these two ticks are not in
    // its list.
    model.setData(model.index(1), Qt::Checked, Qt::CheckStateRole);
    model.setData(model.index(4), Qt::Checked, Qt::CheckStateRole);
    QStringList* seen = recordCheckSignals(model);

    // Row 2 is picture 5. Rows 1 and 4 lose their tick and row 2 gains one, which makes three
    // changed rows and six recorded entries.
    QVERIFY(model.setData(model.index(2), QVariant(), MaterialInfoListModel::CheckOnlyCommandRole));
    QCOMPARE(model.getCheckedMaterials(), std::vector<int> { 5 });
    QCOMPARE(model.getCheckedCount(), 1);
    // One set of signals per changed row, the last one reporting a checked row.
    QCOMPARE(*seen, (QStringList { "changed", "checked", "changed", "checked", "changed", "checked" }));
}

void TestMaterialInfoListModel::removedCheckedRowAnnouncesWhatIsLeft()
{
    CollectionFixture fixture(library());
    QVERIFY(fixture.ok);
    MaterialInfoListModel model;
    QVERIFY(model.setCollection(fixture.collections->getAllCollection()));
    model.setData(model.index(0), Qt::Checked, Qt::CheckStateRole);
    model.setData(model.index(2), Qt::Checked, Qt::CheckStateRole);
    // Picture 4 was ticked first and stands higher, yet 2 comes first here, so the list follows
    // neither the clicks nor the rows.
    QCOMPARE(model.getCheckedMaterials(), (std::vector<int> { 2, 4 }));
    QSignalSpy unchecked(&model, &MaterialInfoListModel::signalUnChecked);
    QSignalSpy checked(&model, &MaterialInfoListModel::signalChecked);

    // The other checked row stays checked, and is told so.
    QVERIFY(fixture.collections->deleteMaterialsToTrash({ 4 }));
    QCOMPARE(unchecked.count(), 0);
    QCOMPARE(checked.count(), 1);
    QCOMPARE(model.getCheckedMaterials(), std::vector<int> { 2 });
    QCOMPARE(model.getCheckedCount(), 1);
    QVERIFY(fixture.collections->deleteMaterialsToTrash({ 2 }));
    QCOMPARE(unchecked.count(), 1);
    QCOMPARE(model.getCheckedCount(), 0);
}

void TestMaterialInfoListModel::rename_data()
{
    // "answer" is what setData() returns, "stored" the name kept afterwards, and "refused" says
    // whether signalRenameFailed must come. Answer and refusal are separate: a name that is
    // already taken still answers true.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("refused");

    QTest::newRow("radiometric keeps .jpg")
        << QByteArray("IR_0001.jpg") << 3 << "Boiler" << true << QByteArray("Boiler.jpg") << false;
    QTest::newRow("trailer keeps .thm.jpeg")
        << QByteArray("IR_0001.thm.jpeg") << 2 << " Boiler " << true << QByteArray("Boiler.thm.jpeg") << false;
    // Without .thm before it, just the last section counts as the extension: a.b.jpeg becomes
    // Boiler.jpeg, not Boiler.b.jpeg.
    QTest::newRow("trailer without thm keeps the last section")
        << QByteArray("a.b.jpeg") << 2 << "Boiler" << true << QByteArray("Boiler.jpeg") << false;
    QTest::newRow("text before the first dot is unchanged")
        << QByteArray("a.b.jpg") << 3 << "a" << false << QByteArray("a.b.jpg") << false;
    QTest::newRow("not a picture keeps no extension")
        << QByteArray("x.jpg") << 0 << "Boiler" << true << QByteArray("Boiler") << false;
    QTest::newRow("unknown type keeps no extension")
        << QByteArray("x.jpg") << 1 << "Boiler" << true << QByteArray("Boiler") << false;
    QTest::newRow("blanks") << QByteArray("IR_0001.jpg") << 3 << "   " << false << QByteArray("IR_0001.jpg") << false;
    QTest::newRow("empty") << QByteArray("IR_0001.jpg") << 3 << "" << false << QByteArray("IR_0001.jpg") << false;
    QTest::newRow("unchanged") << QByteArray("IR_0001.jpg") << 3 << "IR_0001.jpg" << false << QByteArray("IR_0001.jpg")
                               << false;
    QTest::newRow("name of another picture")
        << QByteArray("IR_0001.jpg") << 3 << "Taken" << true << QByteArray("IR_0001.jpg") << true;
}

void TestMaterialInfoListModel::rename()
{
    QFETCH(QByteArray, name);
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(bool, answer);
    QFETCH(QByteArray, stored);
    QFETCH(bool, refused);
    // Picture 1 is a year newer than picture 2, which puts it in row 0, the row that is renamed
    // below.
    CollectionFixture fixture({ { 1, at(2021, 1, 1), 1, name, type }, { 2, at(2020, 1, 1), 1, "Taken.jpg", 3 } });
    QVERIFY(fixture.ok);
    MaterialInfoListModel model;
    QVERIFY(model.setCollection(fixture.collections->getAllCollection()));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QStringList failures;
    // The signal passes its strings as non-const references, so the lambda takes them the same
    // way. It runs inside setData(), so the list is complete when that call returns.
    connect(&model, &MaterialInfoListModel::signalRenameFailed, this, [&](std::string& oldName, std::string& newName) {
        failures << QString::fromStdString(oldName) + " -> " + QString::fromStdString(newName);
    });

    QCOMPARE(model.setData(model.index(0), typed, Qt::EditRole), answer);
    QCOMPARE(fixture.materials->getMaterial(1)->getName(), stored);
    QCOMPARE(model.index(0).data().toString(), QString::fromUtf8(stored));
    // Asks the database itself, because the manager and the model could agree on a name that was
    // never stored.
    QCOMPARE(fixture.number("SELECT COUNT(*) FROM materials WHERE id = 1 AND file_name = ?", { stored.toStdString() }),
        int64_t(1));
    QCOMPARE(failures, refused ? QStringList { "IR_0001.jpg -> Taken.jpg" } : QStringList());
    // The display role is reported after every rename that reached the manager.
    QCOMPARE(changed.count(), answer ? 1 : 0);
    if (answer)
        QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int> { Qt::DisplayRole });
}

void TestMaterialInfoListModel::unknownShootTimeKeys_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    // The moment that stands for an unknown time falls late on 31 December 2105 in UTC. Seven
    // hours further east it is already 1 January 2106, so year, month and day all differ between
    // the two rows.
    QTest::newRow("UTC") << QByteArray("UTC") << 2105 << 210512 << 21051231;
    QTest::newRow("UTC+7") << QByteArray("Asia/Bangkok") << 2106 << 210601 << 21060101;
}

void TestMaterialInfoListModel::unknownShootTimeKeys()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    // The zone comes before the fixture and the model, since the keys are worked out in local time
    // when the collection is bound.
    setTimeZone(zone.constData());
    CollectionFixture fixture({ { 1, kNoShootTime } });
    QVERIFY(fixture.ok);
    QCOMPARE(fixture.materials->getMaterial(1)->getShootTime(), MaterialInfo::MissingTime);
    MaterialInfoListModel model;
    QVERIFY(model.setCollection(fixture.collections->getAllCollection()));
    QCOMPARE(model.getYearKeys(), QVector<int> { year });
    QCOMPARE(model.getMonthKeys(), QVector<int> { month });
    QCOMPARE(model.getDayKeys(), QVector<int> { day });
}

void TestMaterialInfoListModel::rebindingTheSameCollectionKeepsChecks()
{
    CollectionFixture fixture(library(), { { 9, "Empty", {} } });
    QVERIFY(fixture.ok);
    MaterialInfoListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    // A null collection is refused with false, and the model stays empty and usable.
    QVERIFY(!model.setCollection(nullptr));
    Collection* all = fixture.collections->getAllCollection();
    QVERIFY(model.setCollection(all));
    model.setData(model.index(0), Qt::Checked, Qt::CheckStateRole);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Binding the collection already shown answers false and sends no reset, which is what lets
    // the tick on picture 4 in row 0 survive.
    QVERIFY(!model.setCollection(all));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(model.getCheckedMaterials(), std::vector<int> { 4 });

    // Another collection starts unchecked; an empty one has no rows and no keys.
    Collection* empty = fixture.collections->getCollection(5, "Empty");
    QVERIFY(empty);
    QVERIFY(model.setCollection(empty));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.getCheckedMaterials().empty());
    QVERIFY(model.getYearKeys().isEmpty());
    QVERIFY(model.getDayKeys().isEmpty());
    QCOMPARE(model.getCollectionType(), 5);
    // The old collection no longer reaches the model.
    QVERIFY(restore(fixture, { 5 }));
    QCOMPARE(model.rowCount(), 0);
}

OSTREL_TEST_MAIN_INITIALIZED(TestMaterialInfoListModel)
#include "tst_materialinfolistmodel.moc"
