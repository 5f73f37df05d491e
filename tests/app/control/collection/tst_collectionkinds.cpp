// The All, Trash and user collections: the order in which they hand changes
// to their two sides, and what each side writes to the library.
#include "AllCollection.h"
#include "CollectionFixture.h"
#include "CustomCollection.h"
#include "TestMain.h"
#include "TrashCollection.h"

#include <stdexcept>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// One side that records the changes it is asked for and answers as told.
class RecordingSide : public ICollectionDelegate
{
public:
    // Both sides of a collection are given the same list, so the order of calls across the two can
    // be read from it. The list is not owned and has to outlive the side.
    RecordingSide(QStringList* calls, QString side, bool answer)
        : m_calls(calls)
        , m_side(std::move(side))
        , m_answer(answer)
    {
    }
    const std::vector<int32_t>& getMaterials() const override
    {
        *m_calls << m_side + QStringLiteral(" get");
        return m_ids;
    }
    // The fixed answers disagree with m_ids on purpose of the check: 7 against two ids, and full
    // where the real sides answer not full. A collection that worked out its own answer from the
    // ids would be noticed. These queries leave no entry in the list.
    int32_t getMaterialCount() const override { return 7; }
    bool isEmpty() const override { return false; }
    bool isFull() const override { return true; }
    bool addMaterials(const std::vector<int32_t>&) override { return record(QStringLiteral(" add")); }
    bool removeMaterials(const std::vector<int32_t>&) override { return record(QStringLiteral(" remove")); }
    bool clearMaterials() override { return record(QStringLiteral(" clear")); }
    bool rename(const std::string&) override { return record(QStringLiteral(" rename")); }
    int32_t getType() const override { return 0; }
    int32_t getId() const override { return 0; }
    void sortMaterials() override { *m_calls << m_side + QStringLiteral(" sort"); }
    std::string getName() const override { return {}; }

private:
    // The call is noted before the answer is given, so a refused change still appears in the list.
    bool record(const QString& what)
    {
        *m_calls << m_side + what;
        return m_answer;
    }
    QStringList* m_calls;
    QString m_side;
    bool m_answer;
    std::vector<int32_t> m_ids { 1, 2 };
};

// A real kind with its two sides swapped for recording ones.
template <typename Kind> class Probed : public Kind
{
public:
    // The kind is first built as usual with id 1, type 5 and no members, then both sides are
    // replaced. The memory side is passed first and the stored side second.
    Probed(QStringList* calls, bool memoryAnswers, bool storedAnswers)
        : Kind(1, "Probe", 0, 5, std::vector<int32_t>())
    {
        // The base depends on the template parameter, so setDelegates is found only through this.
        this->setDelegates(std::make_shared<RecordingSide>(calls, QStringLiteral("memory"), memoryAnswers),
            std::make_shared<RecordingSide>(calls, QStringLiteral("stored"), storedAnswers));
    }
};

// Any name other than all or trash yields a user collection.
std::unique_ptr<Collection> probe(const QString& kind, QStringList* calls, bool memoryAnswers, bool storedAnswers)
{
    if (kind == QLatin1String("all"))
        return std::make_unique<Probed<AllCollection>>(calls, memoryAnswers, storedAnswers);
    if (kind == QLatin1String("trash"))
        return std::make_unique<Probed<TrashCollection>>(calls, memoryAnswers, storedAnswers);
    return std::make_unique<Probed<CustomCollection>>(calls, memoryAnswers, storedAnswers);
}

// Counts membership rows in the database, not ids in the list. The two can differ while an
// addition to the list is still queued, or after a failed write.
int rowsOf(CollectionFixture& fixture, int32_t collectionId)
{
    return static_cast<int>(
        fixture.number("SELECT COUNT(*) FROM collection_materials WHERE collections_rowid = ?", { collectionId }));
}

} // namespace

// The forwarding and query tests use recording sides and look only at the order of calls. The
// tests that build a CollectionFixture run the real kinds and compare list, flags and database
// rows.
class TestCollectionKinds : public QObject
{
    Q_OBJECT
private slots:
    void forwarding_data();
    void forwarding();
    void queriesComeFromTheInMemorySide();
    void storedSidesThrowOnListQueries_data();
    void storedSidesThrowOnListQueries();
    void delegatesAnswerTheCollectionsName();

    void allAdditionWritesFlagsBeforeTheList();
    void allClearSendsEveryPictureToTheTrash();
    void trashAdditionSetsFlagBeforeIdsShow();
    void trashRemovalListFirstThenFlag();
    void trashClearReturnsPicturesToAll();

    void customAdditionListsFirstAndWritesOneTransaction();
    void customRename();
    void customMembersAfterRestart();
};

// Additions to All and to the trash ask the stored side first, while a user collection asks memory
// first. Removing and clearing begin with memory for all three kinds. The second side is asked
// only if the first agreed, and the answer is true only if both did.
void TestCollectionKinds::forwarding_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("memoryAnswers");
    QTest::addColumn<bool>("storedAnswers");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("answer");

    QTest::newRow("all add") << "all"
                             << "add" << true << true << QStringList { "stored add", "memory add" } << true;
    QTest::newRow("all add, stored refuses") << "all"
                                             << "add" << true << false << QStringList { "stored add" } << false;
    // The stored side has already agreed when memory refuses. The expected list ends there, so no
    // call takes the stored change back.
    QTest::newRow("all add, memory refuses")
        << "all"
        << "add" << false << true << QStringList { "stored add", "memory add" } << false;
    QTest::newRow("trash add, stored refuses") << "trash"
                                               << "add" << true << false << QStringList { "stored add" } << false;
    QTest::newRow("custom add") << "custom"
                                << "add" << true << true << QStringList { "memory add", "stored add" } << true;
    QTest::newRow("custom add, memory refuses") << "custom"
                                                << "add" << false << true << QStringList { "memory add" } << false;
    QTest::newRow("custom add, stored refuses")
        << "custom"
        << "add" << true << false << QStringList { "memory add", "stored add" } << false;
    // The three kinds share these four rows. The kind goes into each row's name to keep failures
    // apart.
    for (const char* kind : { "all", "trash", "custom" }) {
        QTest::addRow("%s remove", kind) << kind << "remove" << true << true
                                         << QStringList { "memory remove", "stored remove" } << true;
        QTest::addRow("%s remove, memory refuses", kind)
            << kind << "remove" << false << true << QStringList { "memory remove" } << false;
        QTest::addRow("%s clear, memory refuses", kind)
            << kind << "clear" << false << true << QStringList { "memory clear" } << false;
        // Memory is already cleared when the stored side refuses. The caller gets false, and
        // nothing is asked of memory again.
        QTest::addRow("%s clear, stored refuses", kind)
            << kind << "clear" << true << false << QStringList { "memory clear", "stored clear" } << false;
    }
}

void TestCollectionKinds::forwarding()
{
    QFETCH(QString, kind);
    QFETCH(QString, operation);
    QFETCH(bool, memoryAnswers);
    QFETCH(bool, storedAnswers);
    QFETCH(QStringList, calls);
    QFETCH(bool, answer);

    QStringList made;
    auto collection = probe(kind, &made, memoryAnswers, storedAnswers);
    bool answered = false;
    // The id passed is irrelevant, since the recording sides ignore their arguments. Any operation
    // other than add or remove runs as clear.
    if (operation == QLatin1String("add"))
        answered = collection->addMaterials({ 3 });
    else if (operation == QLatin1String("remove"))
        answered = collection->removeMaterials({ 3 });
    else
        answered = collection->clearMaterials();
    QCOMPARE(made, calls);
    QCOMPARE(answered, answer);
}

// One kind stands for the queries here. The recorded calls must carry only the memory prefix; a
// single stored entry would mean that a query or sort went to the database side.
void TestCollectionKinds::queriesComeFromTheInMemorySide()
{
    QStringList made;
    auto collection = probe(QStringLiteral("all"), &made, true, true);
    QCOMPARE(collection->getMaterials(), ids({ 1, 2 }));
    QCOMPARE(collection->getMaterialCount(), 7);
    QVERIFY(!collection->isEmpty());
    QVERIFY(collection->isFull());
    collection->sortMaterials();
    // The spy is created after the direct sort, so the one emission counted below belongs to the
    // slot.
    QSignalSpy reordered(collection.get(), &Collection::signalMaterialOrderChanged);
    QVERIFY(QMetaObject::invokeMethod(collection.get(), "onRemanentInfoRefreshed"));
    // The first sort is the direct call and the second comes from the slot, which sorts before or
    // after signalling but does so once.
    QCOMPARE(made, (QStringList { "memory get", "memory sort", "memory sort" }));
    QCOMPARE(reordered.count(), 1);
}

void TestCollectionKinds::storedSidesThrowOnListQueries_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("all") << "all";
    QTest::newRow("trash") << "trash";
    QTest::newRow("custom") << "custom";
}

// The stored side only writes. Asking it for the list, the count or emptiness throws
// std::logic_error with a fixed text, while isFull() answers false. No fixture is needed because
// none of these calls reaches a row.
void TestCollectionKinds::storedSidesThrowOnListQueries()
{
    QFETCH(QString, kind);
    std::unique_ptr<Collection> collection;
    if (kind == QLatin1String("all"))
        collection = std::make_unique<AllCollection>(-1, "AllCollection", 0, 1, std::vector<int32_t>());
    else if (kind == QLatin1String("trash"))
        collection = std::make_unique<TrashCollection>(-2, "TrashCollection", 0, 3, std::vector<int32_t>());
    else
        collection = std::make_unique<CustomCollection>(4, "Mine", 0, 5, std::vector<int32_t>());
    const auto stored = collection->getPermenantDelegate();
    const QByteArray text("The method or operation is not implemented.");
    try {
        stored->getMaterials();
        // Reached only if the call returned normally, so a missing exception fails the test
        // instead of slipping past the catch.
        QFAIL("getMaterials answered");
    } catch (const std::logic_error& error) {
        QCOMPARE(QByteArray(error.what()), text);
    }
    try {
        stored->getMaterialCount();
        QFAIL("getMaterialCount answered");
    } catch (const std::logic_error& error) {
        QCOMPARE(QByteArray(error.what()), text);
    }
    try {
        stored->isEmpty();
        QFAIL("isEmpty answered");
    } catch (const std::logic_error& error) {
        QCOMPARE(QByteArray(error.what()), text);
    }
    QVERIFY(!stored->isFull());
    // Sides do not nest: the stored side has no memory side of its own, but it does answer with
    // its collection's id and type.
    QVERIFY(!stored->getPowerLossDelegate());
    QCOMPARE(stored->getId(), collection->getId());
    QCOMPARE(stored->getType(), collection->getType());
    QVERIFY(!collection->getPowerLossDelegate()->isFull());
}

void TestCollectionKinds::delegatesAnswerTheCollectionsName()
{
    CollectionFixture fixture(libraryWithTrash(), { { 3, "Roof", {} } });
    QVERIFY(fixture.ok);
    Collection* roof = fixture.collections->getCollection(5, "Roof");
    // Both sides are fetched before the rename. A name copied at that moment would still read Roof
    // afterwards.
    const auto memory = roof->getPowerLossDelegate();
    const auto stored = roof->getPermenantDelegate();
    QVERIFY(roof->rename("Walls"));
    QCOMPARE(memory->getName(), std::string("Walls"));
    QCOMPARE(stored->getName(), std::string("Walls"));
    QCOMPARE(memory->getId(), 3);
    QCOMPARE(stored->getType(), 5);
    // The system kinds keep their names.
    Collection* all = fixture.collections->getAllCollection();
    // The base rule would accept a new name for a system type, so these refusals come from the
    // kinds themselves. The sides refuse too, which closes the way around the collection.
    QVERIFY(!all->rename("Other"));
    QVERIFY(!all->getPowerLossDelegate()->rename("Other"));
    QVERIFY(!all->getPermenantDelegate()->rename("Other"));
    QVERIFY(!fixture.collections->getTrashCollection()->rename("Other"));
    QVERIFY(!fixture.collections->getTrashCollection()->getPowerLossDelegate()->rename("Other"));
    QCOMPARE(all->getName(), std::string("AllCollection"));
}

// In this library pictures 1 to 6 are listed in All with flag 1, and 7 and 8 are in the trash with
// flag 4. An addition to All first writes flag 1 to memory and database and only then offers the
// ids to the list.
void TestCollectionKinds::allAdditionWritesFlagsBeforeTheList()
{
    CollectionFixture fixture(libraryWithTrash());
    QVERIFY(fixture.ok);
    Collection* all = fixture.collections->getAllCollection();
    FollowingModel model(all);
    QCOMPARE(all->getMaterials(), ids({ 6, 5, 4, 3, 2, 1 }));

    // 7 comes back from the trash; 5 is listed already, so the list refuses,
    // but by then both have flag 1 in memory and in the database.
    QVERIFY(!all->addMaterials({ 7, 5 }));
    QCOMPARE(fixture.memoryFlag(7), 1);
    QCOMPARE(fixture.storedFlag(7), 1);
    // Accepted ids reach the list through queued work. The queue is drained first, so that the
    // unchanged list proves a refusal and not just a delay.
    runQueuedTasks();
    QCOMPARE(all->getMaterials(), ids({ 6, 5, 4, 3, 2, 1 }));

    // A database that refuses the flag stops the addition before the list.
    QVERIFY(fixture.failOn("materials", "UPDATE"));
    // The expected message has to be announced before the call that logs it. The test also fails
    // if the message never comes.
    QTest::ignoreMessage(QtCriticalMsg, "commit failed!");
    QVERIFY(!all->addMaterials({ 8 }));
    QCOMPARE(fixture.storedFlag(8), 4);
    runQueuedTasks();
    // Neither attempt may have announced a change to the model, although the first one did change
    // flags.
    QVERIFY(model.events.isEmpty());
    QCOMPARE(model.rows(), all->getMaterials());
}

// Clearing takes effect at once, with no queued work to run, and the model sees one reset instead
// of six removals.
void TestCollectionKinds::allClearSendsEveryPictureToTheTrash()
{
    CollectionFixture fixture(libraryWithTrash());
    QVERIFY(fixture.ok);
    Collection* all = fixture.collections->getAllCollection();
    FollowingModel model(all);
    QVERIFY(all->clearMaterials());
    QCOMPARE(model.events, QStringList { "reset" });
    QCOMPARE(model.rowCount(), 0);
    // The loop runs to 8 to include the two pictures that were in the trash beforehand; they must
    // keep flag 4.
    for (int32_t id = 1; id <= 8; ++id) {
        QCOMPARE(fixture.memoryFlag(id), 4);
        QCOMPARE(fixture.storedFlag(id), 4);
    }
    QVERIFY(fixture.libraryIds().empty());
}

// The flags are written during the call, but the ids become visible only when the queued work
// runs.
void TestCollectionKinds::trashAdditionSetsFlagBeforeIdsShow()
{
    CollectionFixture fixture(libraryWithTrash());
    QVERIFY(fixture.ok);
    Collection* trash = fixture.collections->getTrashCollection();
    FollowingModel model(trash);
    QCOMPARE(trash->getMaterials(), ids({ 8, 7 }));
    QVERIFY(trash->addMaterials({ 2, 5 }));
    QCOMPARE(fixture.memoryFlag(2), 4);
    QCOMPARE(fixture.storedFlag(5), 4);
    // The list is still the old one here even though the call has succeeded and the flags have
    // changed.
    QCOMPARE(trash->getMaterials(), ids({ 8, 7 }));
    runQueuedTasks();
    QCOMPARE(trash->getMaterials(), ids({ 8, 7, 5, 2 }));
    // Ids 2 and 5 are listed as 5, 2 behind 8 and 7, so they fill rows 2 and 3 and are announced
    // as one range.
    QCOMPARE(model.events, QStringList { "ins 2 3" });
    QCOMPARE(model.rows(), trash->getMaterials());
    QCOMPARE(fixture.trashIds(), ids({ 8, 7, 5, 2 }));
}

// A removal runs the other way round from an addition: the id leaves the list first, and the flag
// returns to 1 afterwards.
void TestCollectionKinds::trashRemovalListFirstThenFlag()
{
    CollectionFixture fixture(libraryWithTrash());
    QVERIFY(fixture.ok);
    Collection* trash = fixture.collections->getTrashCollection();
    FollowingModel model(trash);
    QList<int> flagsWhileLeaving;
    // The lambda runs inside removeMaterials, at the moment the removal is announced. Reading 4 in
    // memory and database there shows that neither flag had been touched yet; with the opposite
    // order it would read 1.
    connect(trash, &Collection::signalEndMaterialRemoved, this,
        [&]() { flagsWhileLeaving << fixture.memoryFlag(7) << fixture.storedFlag(7); });
    QVERIFY(trash->removeMaterials({ 7 }));
    QCOMPARE(model.events, QStringList { "rem 7" });
    QCOMPARE(flagsWhileLeaving, (QList<int> { 4, 4 }));
    QCOMPARE(fixture.memoryFlag(7), 1);
    QCOMPARE(fixture.storedFlag(7), 1);
    QCOMPARE(model.rows(), ids({ 8 }));

    // Nothing listed and nothing pending: refused before any flag changes.
    QVERIFY(trash->removeMaterials({ 8 }));
    // Picture 3 is in All and was never in the trash.
    QVERIFY(!trash->removeMaterials({ 3 }));
    QCOMPARE(fixture.memoryFlag(3), 1);
    QVERIFY(!trash->rename("Bin"));
}

// Emptying the trash here restores its pictures and deletes none: 7 and 8 get flag 1 and go back
// to All.
void TestCollectionKinds::trashClearReturnsPicturesToAll()
{
    CollectionFixture fixture(libraryWithTrash());
    QVERIFY(fixture.ok);
    Collection* trash = fixture.collections->getTrashCollection();
    Collection* all = fixture.collections->getAllCollection();
    FollowingModel trashModel(trash);
    FollowingModel allModel(all);
    QVERIFY(trash->clearMaterials());
    QCOMPARE(trashModel.rowCount(), 0);
    for (int32_t id : { 7, 8 }) {
        QCOMPARE(fixture.memoryFlag(id), 1);
        QCOMPARE(fixture.storedFlag(id), 1);
    }
    // The trash empties immediately, but All receives the pictures through queued work.
    runQueuedTasks();
    QCOMPARE(all->getMaterials(), ids({ 8, 7, 6, 5, 4, 3, 2, 1 }));
    // All lists higher ids first, so 8 and 7 go above 6 and form the single range of rows 0 to 1.
    QCOMPARE(allModel.events, QStringList { "ins 0 1" });
    QCOMPARE(allModel.rows(), all->getMaterials());
    QVERIFY(allModel.violations.isEmpty());
}

// A user collection offers ids to its list before writing rows, so a refusal by the list leaves
// the database untouched. The collection starts with picture 4 as its one member.
void TestCollectionKinds::customAdditionListsFirstAndWritesOneTransaction()
{
    CollectionFixture fixture(libraryWithTrash(), { { 3, "Roof", { 4 } } });
    QVERIFY(fixture.ok);
    Collection* roof = fixture.collections->getCollection(5, "Roof");
    FollowingModel model(roof);

    // A member again: refused by the list, so no row.
    QVERIFY(!roof->addMaterials({ 4 }));
    QCOMPARE(rowsOf(fixture, 3), 1);

    QVERIFY(roof->addMaterials({ 2, 6 }));
    // The rows for 2 and 6 join that of 4 before any queued work has run.
    QCOMPARE(rowsOf(fixture, 3), 3);
    runQueuedTasks();
    QCOMPARE(roof->getMaterials(), ids({ 6, 4, 2 }));
    QCOMPARE(model.rows(), roof->getMaterials());
    // Flags are not a user collection's business.
    QCOMPARE(fixture.memoryFlag(6), 1);

    // The second row failing takes the first with it; the list already has both.
    QVERIFY(
        fixture.exec("CREATE TRIGGER second_fails BEFORE INSERT ON collection_materials WHEN NEW.materials_rowid = 5 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger lets the row for 1 in and aborts on 5. As both belong to one transaction, the
    // count stays at 3.
    QTest::ignoreMessage(QtCriticalMsg, "[FAIL] commit failed.");
    QVERIFY(!roof->addMaterials({ 1, 5 }));
    QCOMPARE(rowsOf(fixture, 3), 3);
    runQueuedTasks();
    // Now the list has five ids and the database three rows, since a failed write does not
    // withdraw ids from the list.
    QCOMPARE(roof->getMaterials(), ids({ 6, 5, 4, 2, 1 }));

    QVERIFY(roof->removeMaterials({ 4, 2 }));
    // Only the row for 6 remains; 1 and 5 are still listed without rows until the clear below
    // brings both sides to zero.
    QCOMPARE(rowsOf(fixture, 3), 1);
    QVERIFY(roof->clearMaterials());
    QCOMPARE(rowsOf(fixture, 3), 0);
    QCOMPARE(model.rowCount(), 0);
}

void TestCollectionKinds::customRename()
{
    CollectionFixture fixture(libraryWithTrash(), { { 3, "Roof", {} } });
    QVERIFY(fixture.ok);
    Collection* roof = fixture.collections->getCollection(5, "Roof");
    // Repeating the current name succeeds for type 5, unlike the system types in the base rule.
    QVERIFY(roof->rename("Roof"));
    QVERIFY(roof->rename("Walls"));
    QCOMPARE(fixture.number("SELECT COUNT(*) FROM collections WHERE name = 'Walls'"), 1);
    QVERIFY(roof->getPowerLossDelegate()->rename("Walls"));

    // A row that keeps its name keeps the collection's name too.
    QVERIFY(fixture.failOn("collections", "UPDATE"));
    QVERIFY(!roof->rename("Doors"));
    // The name in memory changes only once the row has been updated, so a refused update leaves
    // Walls in both places.
    QCOMPARE(roof->getName(), std::string("Walls"));
    QVERIFY(!roof->getPermenantDelegate()->rename("Doors"));
}

void TestCollectionKinds::customMembersAfterRestart()
{
    CollectionFixture fixture(libraryWithTrash(), { { 3, "Roof", { 4 } } });
    QVERIFY(fixture.ok);
    Collection* roof = fixture.collections->getCollection(5, "Roof");
    QVERIFY(roof->addMaterials({ 1, 6 }));
    // The picture is deleted behind the collection's back, to see that a member without a picture
    // is not loaded again.
    QVERIFY(fixture.exec("DELETE FROM materials WHERE id = 6"));
    // Starting again builds the collections from the database, so the addition needs no queue run
    // to be found. The old pointer is used below only for its address.
    QVERIFY(fixture.start());
    Collection* reloaded = fixture.collections->getCollection(5, "Roof");
    QVERIFY(reloaded != roof);
    // Of 4, 1 and 6 the first two survive, listed with the higher id first.
    QCOMPARE(reloaded->getMaterials(), ids({ 4, 1 }));
    QCOMPARE(reloaded->getId(), 3);
}

OSTREL_TEST_MAIN_INITIALIZED(TestCollectionKinds)
#include "tst_collectionkinds.moc"
