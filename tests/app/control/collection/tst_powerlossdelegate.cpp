// The in-memory side of a collection: pending batches, their flushes and the
// signals that a list model follows, checked by a model that keeps its own
// copy of the ids it was told about.
#include "CollectionFixture.h"
#include "TestMain.h"

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// Ids 1..10 were shot at id * 1000 s, so collection order is 10, 9, ..., 1.
// 11 has no shoot time (it sorts first); 12 shares 5's time (larger id first).
QVector<Picture> library()
{
    QVector<Picture> pictures;
    for (int32_t id = 1; id <= 10; ++id)
        pictures.append({ id, id * 1000, 1 });
    pictures.append({ 11, kNoShootTime, 1 });
    pictures.append({ 12, 5000, 1 });
    return pictures;
}

// The data columns hold QVector<int>, while the collection calls take and return
// std::vector<int32_t>. The ids are copied in their given order, which matters wherever lists are
// compared.
std::vector<int32_t> toStd(const QVector<int>& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}

// Must equal the name written in the fixtures below, or the lookup under kind 5 finds nothing.
const std::string kSubject = "Subject";

} // namespace

// Each test works on the delegate of one user collection. Additions wait as pending batches until
// runQueuedTasks, while removals and clearing act at once, so the steps placed between adding and
// flushing decide what a batch meets when it lands.
class TestPowerLossDelegate : public QObject
{
    Q_OBJECT
private slots:
    void addThenFlush_data();
    void addThenFlush();
    void removalAnswers_data();
    void removalAnswers();
    void clearTellsAttachedModels();
    void refreshReordersOnlyThroughFlushedIds();
};

void TestPowerLossDelegate::addThenFlush_data()
{
    QTest::addColumn<QVector<int>>("initial");
    QTest::addColumn<QVector<int>>("added");
    // This column and the next describe what happens while the batch waits: ids taken out of the
    // collection, and pictures that vanish from the material manager.
    QTest::addColumn<QVector<int>>("removedBeforeFlush");
    QTest::addColumn<QVector<int>>("picturesGoneBeforeFlush");
    // What addMaterials itself returns. It is settled before the flush, so it can be true even
    // when nothing is inserted later.
    QTest::addColumn<bool>("answer");
    // "ins" gives the first and last row of an inserted run, both included and counted from 0;
    // "rem" gives the id, not the row.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QVector<int>>("listed");
    QTest::addColumn<QStringList>("warnings");

    // Row 0 is 10, row 1 is 6 and row 2 is 2. So 8 belongs at row 1, and 5, 4 and 3 belong from
    // row 2 on.
    const QVector<int> base { 10, 6, 2 };
    QTest::newRow("three ids in one gap: one run")
        << base << QVector<int> { 5, 3, 4 } << QVector<int>() << QVector<int>() << true << QStringList { "ins 2 4" }
        << QVector<int> { 10, 6, 5, 4, 3, 2 } << QStringList();
    // 8 goes in first, at row 1. That pushes 2 down, so 4 lands at row 3 and not at row 2, where
    // it belonged before the first flush.
    QTest::newRow("two gaps: two flushes, the second shifted")
        << base << QVector<int> { 4, 8 } << QVector<int>() << QVector<int>() << true
        << QStringList { "ins 1 1", "ins 3 3" } << QVector<int> { 10, 8, 6, 4, 2 } << QStringList();
    // 11 takes row 0, which gives 11, 10, 5. Then 12, with the same 5000 as 5 but the larger id,
    // goes in front of 5 at row 2.
    QTest::newRow("no shoot time first, equal times by id")
        << QVector<int> { 10, 5 } << QVector<int> { 12, 11 } << QVector<int>() << QVector<int>() << true
        << QStringList { "ins 0 0", "ins 2 2" } << QVector<int> { 11, 10, 12, 5 } << QStringList();
    QTest::newRow("duplicate in one call: one warning, one copy")
        << base << QVector<int> { 4, 4 } << QVector<int>() << QVector<int>() << true << QStringList { "ins 2 2" }
        << QVector<int> { 10, 6, 4, 2 } << QStringList { "addMaterials idList duplicate!  std::vector(4, 4)" };
    // One listed id refuses the whole call, so 4 is not inserted either.
    QTest::newRow("id already listed: refused, nothing flushed")
        << base << QVector<int> { 4, 6 } << QVector<int>() << QVector<int>() << false << QStringList() << base
        << QStringList();
    QTest::newRow("empty addition refused") << base << QVector<int>() << QVector<int>() << QVector<int>() << false
                                            << QStringList() << base << QStringList();
    // Removal does not cancel a pending id: it logs that 4 could not be deleted, still answers
    // true, and the flush then inserts 4 as if nothing had happened.
    QTest::newRow("pending id removed: it still comes")
        << base << QVector<int> { 4 } << QVector<int> { 4 } << QVector<int>() << true << QStringList { "ins 2 2" }
        << QVector<int> { 10, 6, 4, 2 } << QStringList { " delete id failed:  4" };
    // The missing picture is dropped before the run is announced, so 5 and 3 take rows 2 to 3
    // instead of 2 to 4.
    QTest::newRow("picture gone before the flush: only the rest announced")
        << base << QVector<int> { 5, 4, 3 } << QVector<int>() << QVector<int> { 4 } << true << QStringList { "ins 2 3" }
        << QVector<int> { 10, 6, 5, 3, 2 } << QStringList { "material nullptr! : 4" };
    // With no picture left there must be no insert signal at all, since a run of no rows has no
    // valid first and last row.
    QTest::newRow("every picture of the batch gone: nothing announced")
        << base << QVector<int> { 4 } << QVector<int>() << QVector<int> { 4 } << true << QStringList() << base
        << QStringList { "material nullptr! : 4" };
    // The gap started at row 2 when the ids were added. Without 10 it starts at row 1, so the row
    // has to be settled at the flush and not at the time of adding.
    QTest::newRow("removal before the flush moves the gap")
        << base << QVector<int> { 4, 3 } << QVector<int> { 10 } << QVector<int>() << true
        << QStringList { "rem 10", "ins 1 2" } << QVector<int> { 6, 4, 3, 2 } << QStringList();
    // 8 and 4 were separated by 6. Once it is gone both belong between 10 and 2, and they must
    // arrive as one run, not as two.
    QTest::newRow("removal joins two gaps into one run")
        << base << QVector<int> { 8, 4 } << QVector<int> { 6 } << QVector<int>() << true
        << QStringList { "rem 6", "ins 1 2" } << QVector<int> { 10, 8, 4, 2 } << QStringList();
    // Both removed ids sit behind the place of 8, so its row stays 1. The removals are announced
    // in the order asked for, 2 before 6, not in list order.
    QTest::newRow("removal past the batch's gap")
        << base << QVector<int> { 8 } << QVector<int> { 2, 6 } << QVector<int>() << true
        << QStringList { "rem 2", "rem 6", "ins 1 1" } << QVector<int> { 10, 8 } << QStringList();
}

void TestPowerLossDelegate::addThenFlush()
{
    QFETCH(QVector<int>, initial);
    QFETCH(QVector<int>, added);
    QFETCH(QVector<int>, removedBeforeFlush);
    QFETCH(QVector<int>, picturesGoneBeforeFlush);
    QFETCH(bool, answer);
    QFETCH(QStringList, events);
    QFETCH(QVector<int>, listed);
    QFETCH(QStringList, warnings);

    CollectionFixture fixture(library(), { { 1, "Subject", QVector<int32_t>(initial.begin(), initial.end()) } });
    QVERIFY(fixture.ok);
    Collection* collection = fixture.collections->getCollection(5, kSubject);
    QVERIFY(collection);
    // A precondition of the rows: the initial ids must be written in collection order, or the test
    // stops here.
    QCOMPARE(collection->getMaterials(), toStd(initial));
    // Attached after loading, so its events hold just the changes made from here on.
    FollowingModel model(collection);
    for (const QString& warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, warning.toUtf8().constData());

    const auto memory = collection->getPowerLossDelegate();
    QCOMPARE(memory->addMaterials(toStd(added)), answer);
    // Flushes are queued even on the GUI thread: nothing shows yet.
    QCOMPARE(collection->getMaterials(), toStd(initial));
    QVERIFY(model.events.isEmpty());

    if (!removedBeforeFlush.isEmpty())
        QVERIFY(memory->removeMaterials(toStd(removedBeforeFlush)));
    if (!picturesGoneBeforeFlush.isEmpty())
        QVERIFY(fixture.materials->removeBatchMaterial(
            QVector<int32_t>(picturesGoneBeforeFlush.begin(), picturesGoneBeforeFlush.end())));
    runQueuedTasks();

    QCOMPARE(model.events, events);
    QCOMPARE(collection->getMaterials(), toStd(listed));
    // The model builds its rows from the signals alone. Matching the collection shows that the
    // announced rows were right, not merely that the final list is.
    QCOMPARE(model.rows(), collection->getMaterials());
    QVERIFY2(model.violations.isEmpty(), qPrintable(model.violations.join(QStringLiteral("; "))));
    QCOMPARE(memory->getMaterialCount(), listed.size());
}

// The answer does not tell whether an id was removed. It is false when the collection has neither
// listed nor pending ids, and true in the other rows, even for an unknown id or an empty request.
void TestPowerLossDelegate::removalAnswers_data()
{
    QTest::addColumn<QVector<int>>("initial");
    QTest::addColumn<QVector<int>>("pending");
    QTest::addColumn<QVector<int>>("removed");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QVector<int>>("listed");

    QTest::newRow("no ids, nothing pending")
        << QVector<int>() << QVector<int>() << QVector<int> { 3 } << false << QVector<int>();
    // 5 is neither listed nor pending, but the waiting batch is enough for a true answer, and 3
    // still arrives with the flush.
    QTest::newRow("no ids, a batch pending")
        << QVector<int>() << QVector<int> { 3 } << QVector<int> { 5 } << true << QVector<int> { 3 };
    QTest::newRow("empty removal from a non-empty collection")
        << QVector<int> { 9 } << QVector<int>() << QVector<int>() << true << QVector<int> { 9 };
    // 8 is in the library but not in this collection, and 42 is in neither. Both are passed over
    // without stopping the removal of 7.
    QTest::newRow("unknown and listed ids")
        << QVector<int> { 9, 7, 5 } << QVector<int>() << QVector<int> { 8, 7, 42 } << true << QVector<int> { 9, 5 };
}

void TestPowerLossDelegate::removalAnswers()
{
    QFETCH(QVector<int>, initial);
    QFETCH(QVector<int>, pending);
    QFETCH(QVector<int>, removed);
    QFETCH(bool, answer);
    QFETCH(QVector<int>, listed);

    CollectionFixture fixture(library(), { { 1, "Subject", QVector<int32_t>(initial.begin(), initial.end()) } });
    QVERIFY(fixture.ok);
    Collection* collection = fixture.collections->getCollection(5, kSubject);
    FollowingModel model(collection);
    const auto memory = collection->getPowerLossDelegate();
    if (!pending.isEmpty())
        QVERIFY(memory->addMaterials(toStd(pending)));
    QCOMPARE(memory->removeMaterials(toStd(removed)), answer);
    runQueuedTasks();
    QCOMPARE(collection->getMaterials(), toStd(listed));
    QCOMPARE(model.rows(), collection->getMaterials());
    QVERIFY(model.violations.isEmpty());
}

void TestPowerLossDelegate::clearTellsAttachedModels()
{
    CollectionFixture fixture(library(), { { 1, "Subject", { 10, 6, 2 } } });
    QVERIFY(fixture.ok);
    Collection* collection = fixture.collections->getCollection(5, kSubject);
    FollowingModel model(collection);
    const auto memory = collection->getPowerLossDelegate();
    QVERIFY(memory->addMaterials({ 4 }));
    QVERIFY(memory->clearMaterials());
    // Clearing is announced as a single reset, not as one removal per id.
    QCOMPARE(model.events, QStringList { "reset" });
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(memory->isEmpty());
    // The dropped batch's flush finds nothing to insert.
    runQueuedTasks();
    // Repeated after the queue has run: an insert event here would mean that 4 had outlived the
    // clearing.
    QCOMPARE(model.events, QStringList { "reset" });
    QVERIFY(collection->getMaterials().empty());
}

void TestPowerLossDelegate::refreshReordersOnlyThroughFlushedIds()
{
    CollectionFixture fixture(library(), { { 1, "Subject", { 10, 6, 2 } } });
    QVERIFY(fixture.ok);
    Collection* collection = fixture.collections->getCollection(5, kSubject);
    QVERIFY(collection->getPowerLossDelegate()->addMaterials({ 4 }));
    runQueuedTasks();
    // Attached after 4 was flushed, so the insertion of 4 is not among the recorded events.
    FollowingModel model(collection);

    // An initial member's new data is not followed.
    MaterialInfo info = fixture.materials->getMaterial(2)->getMaterialInfo();
    // By this time 2 would belong in front of 10, but the list stays 10, 6, 4, 2 until something
    // else causes a re-sort.
    info.shootTime = 20000;
    fixture.materials->getMaterial(2)->updateRemanentInfo(info);
    QVERIFY(model.events.isEmpty());

    // A flushed member's new data re-sorts the list (the kind's slot, reached by name).
    info = fixture.materials->getMaterial(4)->getMaterialInfo();
    info.shootTime = 30000;
    fixture.materials->getMaterial(4)->updateRemanentInfo(info);
    QCOMPARE(model.events, QStringList { "reset" });
    // The re-sort uses the present times of all members: 4 has 30000, 2 has 20000, then come 10
    // and 6. The earlier change to 2 shows only now.
    QCOMPARE(collection->getMaterials(), ids({ 4, 2, 10, 6 }));
    QCOMPARE(model.rows(), collection->getMaterials());

    // A re-sort while an id waits: it still lands where it belongs now.
    QVERIFY(collection->getPowerLossDelegate()->addMaterials({ 5 }));
    // The variable still holds the data of 4. While 5 waits, its place is behind 6 at row 4; with
    // 4 sent to the end the list becomes 2, 10, 6, 4, and 5 has to go in at row 3.
    info.shootTime = 1;
    fixture.materials->getMaterial(4)->updateRemanentInfo(info);
    runQueuedTasks();
    QCOMPARE(collection->getMaterials(), ids({ 2, 10, 6, 5, 4 }));
    QCOMPARE(model.events, (QStringList { "reset", "reset", "ins 3 3" }));
    QCOMPARE(model.rows(), collection->getMaterials());
    QVERIFY(model.violations.isEmpty());
}

OSTREL_TEST_MAIN_INITIALIZED(TestPowerLossDelegate)
#include "tst_powerlossdelegate.moc"
