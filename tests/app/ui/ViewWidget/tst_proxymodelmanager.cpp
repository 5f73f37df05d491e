// The date groups over a real library: building them by year, month and day,
// groups added and dropped as pictures come and go, sorting inside a group,
// the filters, and reusing the spares left by a rebuild to fewer groups.
#include "CollectionFixture.h"
#include "MaterialInfoListModel.h"
#include "MaterialSortFilterProxyModel.h"
#include "ProxyModelManager.h"
#include "TestMain.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// In the library: 1 and 2 on 2021-08-12, 3 on 2021-08-14, 4 on 2020-01-03.
// In the trash, outside the All collection: 5 and 6 on 2021-08-13, 7 on 2021-08-12,
// 8 on 2019-03-03, 9 on 2020-02-05.
QVector<Picture> library()
{
    // The third value 4 marks a picture in the trash. The tests restore such pictures to play
    // arrivals: 5 and 6 open a new day, 7 joins an existing one, and 8 opens a new year.
    return {
        { 1, at(2021, 8, 12, 9) },
        { 2, at(2021, 8, 12, 15) },
        { 3, at(2021, 8, 14) },
        { 4, at(2020, 1, 3) },
        { 5, at(2021, 8, 13, 8), 4 },
        { 6, at(2021, 8, 13, 9), 4 },
        { 7, at(2021, 8, 12, 20), 4 },
        { 8, at(2019, 3, 3), 4 },
        { 9, at(2020, 2, 5), 4 },
    };
}

QStringList liveTitles(const ProxyModelManager& manager)
{
    QStringList titles;
    for (const MaterialSortFilterProxyModel* proxy : manager.getProxyModels()) {
        // A proxy without a source model is a spare: it stays in the manager's list and may still
        // carry an old title, so it must not count as a group.
        if (proxy->sourceModel())
            titles << proxy->getTitle();
    }
    return titles;
}

// The ids in the order the proxy shows them, so that one comparison covers both filtering and
// sorting.
QVector<int> proxyIds(const QAbstractItemModel* proxy)
{
    QVector<int> ids;
    for (int row = 0; row < proxy->rowCount(); ++row)
        ids << proxy->index(row, 0).data(MaterialInfoListModel::MaterialIdRole).toInt();
    return ids;
}

// Every picture of the model in exactly one group, every group key once.
void verifyOneGroupPerKey(const ProxyModelManager& manager, const MaterialInfoListModel& model)
{
    QMap<int, int> seenIds;
    QSet<int> keys;
    for (const MaterialSortFilterProxyModel* proxy : manager.getProxyModels()) {
        if (!proxy->sourceModel())
            continue;
        // A failed check returns from this helper alone; the calling test goes on, but the failure
        // is recorded.
        QVERIFY2(!keys.contains(proxy->groupKey()), qPrintable("two groups for " + proxy->getTitle()));
        keys.insert(proxy->groupKey());
        for (int id : proxyIds(proxy))
            ++seenIds[id];
    }
    // Equal sizes mean that each picture is in some group; the loop below then rules out a picture
    // that is in two.
    QCOMPARE(seenIds.size(), model.rowCount());
    for (auto count = seenIds.cbegin(); count != seenIds.cend(); ++count)
        QVERIFY2(
            count.value() == 1, qPrintable(QString("picture %1 shown %2 times").arg(count.key()).arg(count.value())));
}

} // namespace

// Each test builds its own library, model and manager and shares nothing with the others. The
// manager is declared last and so is destroyed before the model it works on.
class TestProxyModelManager : public QObject
{
    Q_OBJECT
private slots:
    void titles();
    void dayGroupsInBothOrders_data();
    void dayGroupsInBothOrders();
    void rebuildToFewerGroupsKeepsSpares();
    void newDateAddsOneGroupPerInsertion();
    void lastMemberLeavingDropsItsGroup_data();
    void lastMemberLeavingDropsItsGroup();
    void equalTimesSortByNameInBothOrders();
    void restoredPicturesLandInSortedPlace_data();
    void restoredPicturesLandInSortedPlace();
    void colorTagFilter();
    void sortedSparesAreNotReusedAsSecondGroups();
};

void TestProxyModelManager::titles()
{
    MaterialSortFilterProxyModel proxy;
    const QDateTime time(QDate(2021, 8, 12), QTime(10, 20, 30), Qt::LocalTime);
    // The second argument picks the grouping: 0 by year, 1 by month, 2 by day. Anything else is
    // refused, and the earlier group stays as it was.
    QVERIFY(proxy.setDateGroup(time, 0, 0, 0));
    QCOMPARE(proxy.getTitle(), QString("2021"));
    QVERIFY(proxy.setDateGroup(time, 1, 0, 0));
    QCOMPARE(proxy.getTitle(), QString("2021/08"));
    QVERIFY(proxy.setDateGroup(time, 2, 0, 0));
    QCOMPARE(proxy.getTitle(), QString("2021/08/12"));
    QCOMPARE(proxy.compareGroupKey(time), 0);
    // Negative when the group lies before the date given, zero when the date belongs to it.
    QVERIFY(proxy.compareGroupKey(time.addDays(1)) < 0);
    QVERIFY(!proxy.setDateGroup(time, 3, 0, 0));
    QCOMPARE(proxy.getTitle(), QString("2021/08/12"));
}

void TestProxyModelManager::dayGroupsInBothOrders_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("descending") << 1 << QStringList { "2021/08/14", "2021/08/12", "2020/01/03" };
    QTest::newRow("ascending") << 0 << QStringList { "2020/01/03", "2021/08/12", "2021/08/14" };
}

void TestProxyModelManager::dayGroupsInBothOrders()
{
    QFETCH(int, order);
    QFETCH(QStringList, titles);
    CollectionFixture fixture(library());
    QVERIFY(fixture.ok);
    MaterialInfoListModel model;
    QVERIFY(model.setCollection(fixture.collections->getAllCollection()));
    ProxyModelManager manager(&model);
    QVERIFY(manager.rebuildGroups(2, 0, order, 0));
    QCOMPARE(liveTitles(manager), titles);
    QCOMPARE(manager.getProxyModels().size(), 3);
    for (MaterialSortFilterProxyModel* proxy : manager.getProxyModels()) {
        // Groups made by a rebuild are children of the model, while one added later for a new date
        // belongs to the manager, as newDateAddsOneGroupPerInsertion() checks.
        QCOMPARE(proxy->parent(), &model);
        // With this off, Qt doesn't sort or filter the group again by itself when the source
        // changes.
        QVERIFY(!proxy->dynamicSortFilter());
    }
    // Each group in the chosen order from the start.
    const int group = titles.indexOf("2021/08/12");
    // Picture 1 was taken at 09:00 and picture 2 at 15:00, so newest first gives 2, 1.
    const QVector<int> expected = order == 1 ? QVector<int> { 2, 1 } : QVector<int> { 1, 2 };
    QCOMPARE(proxyIds(manager.getProxyModels()[group]), expected);
    // An unknown grouping fails without touching the groups already built.
    QVERIFY(!manager.rebuildGroups(7, 0, order, 0));
    QCOMPARE(liveTitles(manager), titles);
}

void TestProxyModelManager::rebuildToFewerGroupsKeepsSpares()
{
    CollectionFixture fixture(library());
    QVERIFY(fixture.ok);
    Collection* all = fixture.collections->getAllCollection();
    QVERIFY(restore(fixture, { 5, 9 }));
    MaterialInfoListModel model;
    QVERIFY(model.setCollection(all));
    ProxyModelManager manager(&model);
    QVERIFY(manager.rebuildGroups(2, 0, 1, 0));
    // Pictures 5 and 9 add 2021/08/13 and 2020/02/05 to the three days already there.
    QCOMPARE(manager.getProxyModels().size(), 5);
    QVERIFY(manager.setGroupMode(0));
    // Two years need two of the five proxies. The other three stay in the list without a source
    // model, as spares for later groups.
    QCOMPARE(manager.getProxyModels().size(), 5);
    QCOMPARE(liveTitles(manager), (QStringList { "2021", "2020" }));
    int spares = 0;
    for (const MaterialSortFilterProxyModel* proxy : manager.getProxyModels())
        spares += proxy->sourceModel() ? 0 : 1;
    QCOMPARE(spares, 3);
    QCOMPARE(proxyIds(manager.getProxyModels()[0]), (QVector<int> { 3, 5, 2, 1 }));

    // Three months need one group more than the two years, so the groups have to grow again after
    // shrinking.
    QVERIFY(manager.setGroupMode(1));
    QCOMPARE(liveTitles(manager), (QStringList { "2021/08", "2020/02", "2020/01" }));
}

void TestProxyModelManager::newDateAddsOneGroupPerInsertion()
{
    CollectionFixture fixture(library());
    QVERIFY(fixture.ok);
    Collection* all = fixture.collections->getAllCollection();
    MaterialInfoListModel model;
    QVERIFY(model.setCollection(all));
    ProxyModelManager manager(&model);
    QVERIFY(manager.rebuildGroups(2, 0, 1, 0));
    QSignalSpy changed(&manager, &ProxyModelManager::signalMaterialChanged);

    // Both pictures are of 2021/08/13 and come back in one step: one new group and one signal, not
    // two.
    QVERIFY(restore(fixture, { 5, 6 }));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(liveTitles(manager), (QStringList { "2021/08/14", "2021/08/13", "2021/08/12", "2020/01/03" }));
    MaterialSortFilterProxyModel* added = manager.getProxyModels()[1];
    // Unlike the groups of a rebuild, this one is a child of the manager.
    QCOMPARE(added->parent(), &manager);
    QVERIFY(!added->dynamicSortFilter());
    QCOMPARE(proxyIds(added), (QVector<int> { 6, 5 }));

    // A picture of a day that has its group adds nothing.
    QVERIFY(restore(fixture, { 7 }));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(manager.getProxyModels().size(), 4);
    // Picture 7, taken at 20:00, is the latest of its day and comes first without the group being
    // built anew.
    QCOMPARE(proxyIds(manager.getProxyModels()[2]), (QVector<int> { 7, 2, 1 }));
}

void TestProxyModelManager::lastMemberLeavingDropsItsGroup_data()
{
    QTest::addColumn<int>("order");
    QTest::newRow("descending") << 1;
    QTest::newRow("ascending") << 0;
}

void TestProxyModelManager::lastMemberLeavingDropsItsGroup()
{
    QFETCH(int, order);
    CollectionFixture fixture(library());
    QVERIFY(fixture.ok);
    MaterialInfoListModel model;
    QVERIFY(model.setCollection(fixture.collections->getAllCollection()));
    ProxyModelManager manager(&model);
    QVERIFY(manager.rebuildGroups(2, 0, order, 0));
    QSignalSpy changed(&manager, &ProxyModelManager::signalMaterialChanged);
    // An index among the live titles fits the full list only because a first rebuild has left no
    // spares.
    const int group = liveTitles(manager).indexOf("2021/08/12");
    QPointer<MaterialSortFilterProxyModel> day = manager.getProxyModels()[group];
    // Watches the group for broken row signals and indexes while its members leave one by one.
    QAbstractItemModelTester tester(day, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QVERIFY(fixture.collections->deleteMaterialsToTrash({ 1 }));
    // Picture 2 still holds the day, so nothing is announced; the signal comes when the group
    // itself goes.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(day->rowCount(), 1);
    QVERIFY(fixture.collections->deleteMaterialsToTrash({ 2 }));
    QCOMPARE(changed.count(), 1);
    QVERIFY(!manager.getProxyModels().contains(day.data()));
    QCOMPARE(manager.getProxyModels().size(), 2);
    // No event loop runs here to carry out a deleteLater(), so the deferred deletes are sent by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(day.isNull());

    QVERIFY(fixture.collections->deleteMaterialsToTrash({ 4 }));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(liveTitles(manager), QStringList { "2021/08/14" });
}

void TestProxyModelManager::equalTimesSortByNameInBothOrders()
{
    const int64_t time = at(2021, 8, 12);
    // Pictures 1 and 2 share the same second, so the name has to decide between them; picture 3 is
    // a minute older.
    CollectionFixture fixture({ { 1, time, 1, "A.jpg" }, { 2, time, 1, "b.jpg" }, { 3, time - 60, 1, "c.jpg" } });
    QVERIFY(fixture.ok);
    MaterialInfoListModel model;
    QVERIFY(model.setCollection(fixture.collections->getAllCollection()));
    ProxyModelManager manager(&model);
    QVERIFY(manager.rebuildGroups(2, 0, 1, 0));
    MaterialSortFilterProxyModel* group = manager.getProxyModels()[0];
    // Straight after the rebuild, newest first, the equal times stand with their names descending:
    // b.jpg before A.jpg.
    QCOMPARE(proxyIds(group), (QVector<int> { 2, 1, 3 }));
    QVERIFY(manager.setSortOrder(1));
    // Choosing the same order through setSortOrder() keeps the newest first but puts equal times
    // in ascending name order, as the oldest-first order below does too.
    QCOMPARE(proxyIds(group), (QVector<int> { 1, 2, 3 }));
    QVERIFY(manager.setSortOrder(0));
    QCOMPARE(proxyIds(group), (QVector<int> { 3, 1, 2 }));
}

void TestProxyModelManager::restoredPicturesLandInSortedPlace_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("switched"); // the order chosen after the groups were built
    QTest::addColumn<QVector<int>>("ids"); // of 2021/08/12 after 7 comes back
    QTest::newRow("oldest first") << 0 << false << QVector<int> { 1, 2, 7 };
    QTest::newRow("oldest first, chosen later") << 0 << true << QVector<int> { 1, 2, 7 };
    QTest::newRow("newest first") << 1 << false << QVector<int> { 7, 2, 1 };
    QTest::newRow("newest first, chosen later") << 1 << true << QVector<int> { 7, 2, 1 };
}

// A picture coming into the collection (from an import or the trash) stands
// at its place in the order shown, not where the group's rows were.
void TestProxyModelManager::restoredPicturesLandInSortedPlace()
{
    QFETCH(int, order);
    QFETCH(bool, switched);
    QFETCH(QVector<int>, ids);
    CollectionFixture fixture(library());
    QVERIFY(fixture.ok);
    MaterialInfoListModel model;
    QVERIFY(model.setCollection(fixture.collections->getAllCollection()));
    ProxyModelManager manager(&model);
    // For the "chosen later" rows the groups are built in the opposite order first: 1 - order
    // turns 0 into 1 and 1 into 0.
    QVERIFY(manager.rebuildGroups(2, 0, switched ? 1 - order : order, 0));
    if (switched) {
        // setSortOrder() sorts inside the groups; sortGroups() then puts the groups themselves in
        // that order.
        QVERIFY(manager.setSortOrder(order));
        manager.sortGroups(order);
    }
    // 7 joins the group under test, while 5 opens a day of its own and shifts the positions in the
    // list. That is why the group is looked up by its title below.
    QVERIFY(restore(fixture, { 7, 5 }));
    MaterialSortFilterProxyModel* group = nullptr;
    for (MaterialSortFilterProxyModel* proxy : manager.getProxyModels()) {
        if (proxy->sourceModel() && proxy->getTitle() == QStringLiteral("2021/08/12"))
            group = proxy;
    }
    QVERIFY(group);
    QCOMPARE(proxyIds(group), ids);
}

void TestProxyModelManager::colorTagFilter()
{
    // The last values given are the colour tag and the annotation: picture 1 has tag 2, picture 2
    // tag 3, and picture 3 tag 2 with annotation 1.
    CollectionFixture fixture({ { 1, at(2021, 8, 12), 1, {}, 4, 2 }, { 2, at(2021, 8, 12, 9), 1, {}, 4, 3 },
        { 3, at(2020, 1, 3), 1, {}, 4, 2, 1 }, { 4, at(2020, 1, 3, 9) } });
    QVERIFY(fixture.ok);
    MaterialInfoListModel model;
    QVERIFY(model.setCollection(fixture.collections->getAllCollection()));
    ProxyModelManager manager(&model);
    QVERIFY(manager.rebuildGroups(2, 0, 1, 0));
    const QVector<MaterialSortFilterProxyModel*> groups = manager.getProxyModels();
    QVERIFY(manager.setColorTagFilter(2));
    QCOMPARE(proxyIds(groups[0]), QVector<int> { 1 });
    QCOMPARE(proxyIds(groups[1]), QVector<int> { 3 });
    QVERIFY(manager.setAnnotationFilter(1));
    // Both filters must match. Picture 1 has the tag but not the annotation, so its group is
    // empty, yet the proxy stays; a filter doesn't drop a group.
    QCOMPARE(proxyIds(groups[0]), QVector<int>());
    QCOMPARE(proxyIds(groups[1]), QVector<int> { 3 });
    QVERIFY(manager.setAnnotationFilter(0));
    QVERIFY(manager.setColorTagFilter(0));
    QCOMPARE(proxyIds(groups[0]), (QVector<int> { 1, 2 }));
    QCOMPARE(proxyIds(groups[1]), (QVector<int> { 3, 4 }));
    // A new group takes the filters that hold.
    QVERIFY(manager.setColorTagFilter(3));
    // The filter in force is passed on to the rebuild. The year group 2021 holds pictures 1 and 2,
    // and only 2 has tag 3.
    QVERIFY(manager.rebuildGroups(0, manager.colorTagFilter(), 1, 0));
    QCOMPARE(proxyIds(manager.getProxyModels()[0]), QVector<int> { 2 });
}

// A rebuild to fewer groups leaves spares titled by their old keys. Sorting
// the groups must not place them among the live ones, where the walk for a
// new picture would reuse one for a date that already has its group.
void TestProxyModelManager::sortedSparesAreNotReusedAsSecondGroups()
{
    CollectionFixture fixture(library());
    QVERIFY(fixture.ok);
    Collection* all = fixture.collections->getAllCollection();
    MaterialInfoListModel model;
    QVERIFY(model.setCollection(all));
    ProxyModelManager manager(&model);
    QVERIFY(manager.rebuildGroups(2, 0, 1, 0));
    // Three days become two years, which leaves one spare for the steps below.
    QVERIFY(manager.setGroupMode(0));
    manager.sortGroups(1);
    QCOMPARE(liveTitles(manager), (QStringList { "2021", "2020" }));

    // 5 and 6 join 2021, 9 joins 2020, 8 opens 2019 in the spare.
    QVERIFY(restore(fixture, { 5, 6, 8, 9 }));
    verifyOneGroupPerKey(manager, model);
    QCOMPARE(liveTitles(manager), (QStringList { "2021", "2020", "2019" }));
    // The group for 2019 took over the spare, so the list is no longer than before.
    QCOMPARE(manager.getProxyModels().size(), 3);

    QVERIFY(manager.setSortOrder(0));
    manager.sortGroups(0);
    QCOMPARE(liveTitles(manager), (QStringList { "2019", "2020", "2021" }));
    QVERIFY(manager.setGroupMode(2));
    // The pictures now in the library cover six days: 2019/03/03, 2020/01/03, 2020/02/05 and
    // 2021/08/12 to 14.
    QCOMPARE(manager.getProxyModels().size(), 6);
    QVERIFY(manager.setGroupMode(1));
    manager.sortGroups(0);
    // Four months leave two of the six proxies spare. Picture 7 must join 2021/08 and not wake a
    // spare as a second group for that month.
    QVERIFY(restore(fixture, { 7 }));
    QCOMPARE(liveTitles(manager), (QStringList { "2019/03", "2020/01", "2020/02", "2021/08" }));
    verifyOneGroupPerKey(manager, model);
}

OSTREL_TEST_MAIN_INITIALIZED(TestProxyModelManager)
#include "tst_proxymodelmanager.moc"
