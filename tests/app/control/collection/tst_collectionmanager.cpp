// The collection manager: loading at start-up, filing user collections by
// name, and moving pictures out of every collection at once.
#include "CollectionFixture.h"
#include "TakedCollection.h"
#include "TestMain.h"

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// Counts the membership rows of one picture across all collections, because the query does not
// filter by collection. A picture filed in two collections gives 2, so a result of 0 shows that it
// has left both.
int memberRows(CollectionFixture& fixture, int32_t materialId)
{
    return static_cast<int>(
        fixture.number("SELECT COUNT(*) FROM collection_materials WHERE materials_rowid = ?", { materialId }));
}

} // namespace

// Qt Test runs the private slots in the order of declaration and calls the one ending in _data to
// supply rows for its namesake. Apart from createdAtStartUp, which takes the manager it finds
// under the application object, each test builds its own fixture, so changes to the database or
// the lists do not carry over by design of the test bodies.
class TestCollectionManager : public QObject
{
    Q_OBJECT
private slots:
    void createdAtStartUp();
    void loadsStoredCollections();
    void getCollectionByKind_data();
    void getCollectionByKind();
    void addAndDeleteUserCollections();
    void namesInByteOrder();
    void renameRefusesATakenName();
    void copyToCollection();
    void toTrashLeavesEveryCollection();
    void completelyMarksThenDropsPictures();
    void withoutMaterialManager();
};

void TestCollectionManager::createdAtStartUp()
{
    // The search matches the object name as well as the type and does not descend, so the manager
    // has to be a direct child of the application object and be named "CollectionManager".
    auto* manager = QCoreApplication::instance()->findChild<CollectionManager*>(
        QStringLiteral("CollectionManager"), Qt::FindDirectChildrenOnly);
    QVERIFY(manager);
    QVERIFY(manager->getAllCollection());
    QVERIFY(manager->getTrashCollection());
    // qobject_cast gives null both for a missing collection and for one of another class, so this
    // one check covers presence and type.
    QVERIFY(qobject_cast<TakedCollection*>(manager->getWorkCollection()));
    // Collections have no parent; the manager's end is not theirs.
    Collection* all = manager->getAllCollection();
    // This has to hold before the manager is deleted: a QObject destroys its children, and a
    // collection parented to the manager would be gone when its name is read below.
    QVERIFY(!all->parent());
    delete manager;
    QCOMPARE(all->getName(), std::string("AllCollection"));
}

void TestCollectionManager::loadsStoredCollections()
{
    // The second collection is stored with a trailing 6, yet it is looked up under kind 5 and must
    // report type 5, so what is stored there does not decide how a user collection is filed.
    CollectionFixture fixture(libraryWithTrash(), { { 3, "Roof", { 5, 2 } }, { 4, "Typed six", { 1 }, 6 } });
    QVERIFY(fixture.ok);
    Collection* typed = fixture.collections->getCollection(5, "Typed six");
    QVERIFY(typed);
    QCOMPARE(typed->getType(), 5);
    QCOMPARE(typed->getId(), 4);
    QCOMPARE(fixture.collections->getCollection(5, "Roof")->getMaterials(), ids({ 5, 2 }));

    Collection* all = fixture.collections->getAllCollection();
    // The pictures 7 and 8 are missing here and make up the trash list below: an id is expected in
    // one of the two lists, not in both.
    QCOMPARE(all->getMaterials(), ids({ 6, 5, 4, 3, 2, 1 }));
    // The built-in collections carry the fixed negative ids -1, -2 and -3, which keeps them apart
    // from user collections, whose ids are those of their database rows.
    QCOMPARE(std::make_tuple(all->getType(), all->getId(), all->getName()),
        std::make_tuple(1, -1, std::string("AllCollection")));
    Collection* trash = fixture.collections->getTrashCollection();
    QCOMPARE(trash->getMaterials(), ids({ 8, 7 }));
    QCOMPARE(std::make_tuple(trash->getType(), trash->getId()), std::make_tuple(3, -2));
    Collection* work = fixture.collections->getWorkCollection();
    QCOMPARE(std::make_tuple(work->getType(), work->getId(), work->getName()),
        std::make_tuple(6, -3, std::string("WorkCollection")));
}

void TestCollectionManager::getCollectionByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("name");
    // An empty value here means that the lookup must return null; the test turns a null collection
    // into an empty byte array before comparing.
    QTest::addColumn<QByteArray>("found");

    // The kind passed to the lookup is not the same as getType() for every collection. All reports
    // type 1 but is found under kind 6, and the trash reports 3 but is not found under 3.
    QTest::newRow("all by its type code") << 1 << QByteArray("AllCollection") << QByteArray();
    QTest::newRow("trash by its type code") << 3 << QByteArray("TrashCollection") << QByteArray();
    // The name exists under kind 6, so the kind alone has to cause the miss.
    QTest::newRow("unknown kind") << 7 << QByteArray("WorkCollection") << QByteArray();
    QTest::newRow("system all") << 6 << QByteArray("AllCollection") << QByteArray("AllCollection");
    QTest::newRow("system work") << 6 << QByteArray("WorkCollection") << QByteArray("WorkCollection");
    QTest::newRow("user by name") << 5 << QByteArray("Roof") << QByteArray("Roof");
    // The last two rows pair an existing name with the other valid kind: the two kinds are
    // separate name spaces, and a miss in one must not fall through to the other.
    QTest::newRow("user kind, system name") << 5 << QByteArray("AllCollection") << QByteArray();
    QTest::newRow("system kind, user name") << 6 << QByteArray("Roof") << QByteArray();
}

void TestCollectionManager::getCollectionByKind()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, found);
    CollectionFixture fixture(libraryWithTrash(), { { 3, "Roof", {} } });
    QVERIFY(fixture.ok);
    Collection* collection = fixture.collections->getCollection(kind, name.toStdString());
    QCOMPARE(collection ? QByteArray::fromStdString(collection->getName()) : QByteArray(), found);
}

void TestCollectionManager::addAndDeleteUserCollections()
{
    CollectionFixture fixture(libraryWithTrash(), { { 3, "Roof", { 2 } } });
    QVERIFY(fixture.ok);
    // An out-parameter: a successful add leaves the new row's id here, and the checks below
    // compare it with both the collection object and the database.
    int32_t id = 0;
    QVERIFY(!fixture.collections->addCustomCollection(id, "Roof"));
    // The count stays at 1, Roof's own row. A refused add must leave no row behind, and the
    // built-in collections have no rows in this table.
    QCOMPARE(fixture.number("SELECT COUNT(*) FROM collections"), 1);

    // The apostrophe, semicolon and double quotes have meaning in SQL. The name must reach the
    // table unchanged, which the lookup with a bound parameter confirms further down.
    QVERIFY(fixture.collections->addCustomCollection(id, "It's; \"odd\""));
    QVERIFY(id > 3);
    Collection* odd = fixture.collections->getCollection(5, "It's; \"odd\"");
    QVERIFY(odd);
    QCOMPARE(odd->getId(), id);
    QVERIFY(odd->isEmpty());
    QCOMPARE(fixture.number("SELECT id FROM collections WHERE name = ?", { "It's; \"odd\"" }), int64_t(id));

    // Deleting unfiles it and drops its row; its membership rows stay, and the object lives on.
    Collection* roof = fixture.collections->getCollection(5, "Roof");
    // The pointer to Roof is fetched before this call because the manager can no longer find the
    // collection afterwards, while the object itself is still inspected.
    QVERIFY(fixture.collections->deleteCustomCollection("Roof"));
    QVERIFY(!fixture.collections->getCollection(5, "Roof"));
    QCOMPARE(fixture.number("SELECT COUNT(*) FROM collections WHERE name = 'Roof'"), 0);
    QCOMPARE(memberRows(fixture, 2), 1);
    QCOMPARE(roof->getMaterials(), ids({ 2 }));
    QVERIFY(!fixture.collections->deleteCustomCollection("Roof"));

    QVERIFY(fixture.failOn("collections", "DELETE"));
    // With the DELETE refused the call answers false, yet the next line expects no names at all. A
    // false answer here therefore does not mean that the collection is still filed, unlike a
    // failed rename, which leaves the old name in place.
    QVERIFY(!fixture.collections->deleteCustomCollection("It's; \"odd\""));
    QVERIFY(fixture.collections->getCustomCollectionNames().empty());
    QVERIFY(!fixture.collections->deleteCustomCollection("Anything"));
}

void TestCollectionManager::namesInByteOrder()
{
    CollectionFixture fixture(libraryWithTrash(), { { 3, "apple", {} }, { 4, "Zebra", {} }, { 5, "Banana", {} } });
    QVERIFY(fixture.ok);
    // Bytes are compared, so capitals come before small letters: B is 0x42, Z is 0x5A and a is
    // 0x61. The order differs both from the stored order (apple, Zebra, Banana) and from one that
    // ignores case (apple, Banana, Zebra).
    const std::vector<std::string> expected { "Banana", "Zebra", "apple" };
    QCOMPARE(fixture.collections->getCustomCollectionNames(), expected);
}

void TestCollectionManager::renameRefusesATakenName()
{
    CollectionFixture fixture(libraryWithTrash(), { { 3, "Roof", { 1 } }, { 4, "Walls", { 2 } } });
    QVERIFY(fixture.ok);
    CollectionManager* manager = fixture.collections;
    Collection* roof = manager->getCollection(5, "Roof");
    Collection* walls = manager->getCollection(5, "Walls");

    // The new name comes first and the current one second, so this tries to rename Roof to Walls.
    // The checks after it compare pointers, which shows that neither entry was replaced or refiled
    // by the refused call.
    QVERIFY(!manager->modifyCollectionName("Walls", "Roof"));
    QCOMPARE(manager->getCollection(5, "Roof"), roof);
    QCOMPARE(manager->getCollection(5, "Walls"), walls);
    QCOMPARE(roof->getName(), std::string("Roof"));
    QCOMPARE(fixture.number("SELECT COUNT(*) FROM collections WHERE name = 'Walls'"), 1);

    // Three cases in turn: an unknown current name is refused, renaming a collection to its own
    // name succeeds although that name is taken, and a free name is accepted.
    QVERIFY(!manager->modifyCollectionName("Doors", "Floor"));
    QVERIFY(manager->modifyCollectionName("Roof", "Roof"));
    QVERIFY(manager->modifyCollectionName("Doors", "Roof"));
    QCOMPARE(manager->getCollection(5, "Doors"), roof);
    QVERIFY(!manager->getCollection(5, "Roof"));
    // The id is still 3, so the rename changes the existing row and its membership rows keep
    // pointing at it.
    QCOMPARE(fixture.number("SELECT id FROM collections WHERE name = 'Doors'"), 3);

    // The row keeps its name, so the collection stays filed under it.
    QVERIFY(fixture.failOn("collections", "UPDATE"));
    QVERIFY(!manager->modifyCollectionName("Gate", "Doors"));
    QCOMPARE(manager->getCollection(5, "Doors"), roof);
    QVERIFY(!manager->getCollection(5, "Gate"));
}

void TestCollectionManager::copyToCollection()
{
    CollectionFixture fixture(libraryWithTrash(), { { 3, "Roof", {} } });
    QVERIFY(fixture.ok);
    CollectionManager* manager = fixture.collections;
    QVERIFY(manager->copyToCollection({ 3, 1 }, "Roof", 5));
    // Roof exists under kind 5 only, so the right name with the wrong kind is refused just like an
    // unknown name.
    QVERIFY(!manager->copyToCollection({ 2 }, "Roof", 6));
    QVERIFY(!manager->copyToCollection({ 2 }, "Nowhere", 5));
    // The trash cannot be a target through its type code 3, which getCollection does not accept as
    // a kind either.
    QVERIFY(!manager->copyToCollection({ 7 }, "TrashCollection", 3));
    // Restoring: the trash gives 7 up, All takes it back.
    QVERIFY(manager->getTrashCollection()->removeMaterials({ 7 }));
    QVERIFY(manager->copyToCollection({ 7 }, "AllCollection", 6));
    runQueuedTasks();
    QCOMPARE(manager->getCollection(5, "Roof")->getMaterials(), ids({ 3, 1 }));
    QCOMPARE(manager->getAllCollection()->getMaterials(), ids({ 7, 6, 5, 4, 3, 2, 1 }));
    // Being taken back by All must also be stored: the flag is 1 here, against the 4 that
    // deleteMaterialsToTrash leaves.
    QCOMPARE(fixture.storedFlag(7), 1);
}

void TestCollectionManager::toTrashLeavesEveryCollection()
{
    // Picture 5 is in both collections and 2 in Roof alone, while 6 and 1 stay behind in each, so
    // the test tells removal from every collection apart from emptying them.
    CollectionFixture fixture(libraryWithTrash(), { { 3, "Roof", { 2, 5, 6 } }, { 4, "Walls", { 5, 1 } } });
    QVERIFY(fixture.ok);
    CollectionManager* manager = fixture.collections;
    FollowingModel roof(manager->getCollection(5, "Roof"));
    FollowingModel walls(manager->getCollection(5, "Walls"));
    FollowingModel all(manager->getAllCollection());
    FollowingModel trash(manager->getTrashCollection());

    QVERIFY(!manager->deleteMaterialsToTrash({}));
    QVERIFY(manager->deleteMaterialsToTrash({ 5, 2 }));
    runQueuedTasks();
    QCOMPARE(roof.events, (QStringList { "rem 5", "rem 2" }));
    // Walls never held 2, so its model must not hear of it: a removal is announced per id and only
    // where the id was listed.
    QCOMPARE(walls.events, QStringList { "rem 5" });
    QCOMPARE(all.events, (QStringList { "rem 5", "rem 2" }));
    QCOMPARE(manager->getCollection(5, "Roof")->getMaterials(), ids({ 6 }));
    QCOMPARE(manager->getCollection(5, "Walls")->getMaterials(), ids({ 1 }));
    QCOMPARE(manager->getAllCollection()->getMaterials(), ids({ 6, 4, 3, 1 }));
    QCOMPARE(manager->getTrashCollection()->getMaterials(), ids({ 8, 7, 5, 2 }));
    QCOMPARE(trash.rows(), manager->getTrashCollection()->getMaterials());
    for (int32_t id : { 2, 5 }) {
        // The flag has to change in the loaded picture and in its row alike; if one lagged, the
        // lists would differ after the next load.
        QCOMPARE(fixture.memoryFlag(id), 4);
        QCOMPARE(fixture.storedFlag(id), 4);
        QCOMPARE(memberRows(fixture, id), 0);
    }
    for (const FollowingModel* model : { &roof, &walls, &all, &trash })
        QVERIFY(model->violations.isEmpty());
}

void TestCollectionManager::completelyMarksThenDropsPictures()
{
    CollectionFixture fixture(libraryWithTrash(), { { 3, "Roof", { 3, 4 } } });
    QVERIFY(fixture.ok);
    CollectionManager* manager = fixture.collections;
    QVERIFY(!manager->deleteMaterialsCompletely({}));
    QVERIFY(manager->deleteMaterialsCompletely({ 3 }));
    // No queued tasks are run before these checks: removals show at once, whereas additions wait
    // for their flush.
    QCOMPARE(manager->getCollection(5, "Roof")->getMaterials(), ids({ 4 }));
    QCOMPARE(manager->getAllCollection()->getMaterials(), ids({ 6, 5, 4, 2, 1 }));
    QVERIFY(!fixture.materials->getMaterial(3));
    // Only rows marked 5 are dropped by the database: the row's absence shows the mark.
    QCOMPARE(fixture.number("SELECT COUNT(*) FROM materials WHERE id = 3"), 0);

    // A trashed picture is not in the All list, yet it is marked and dropped.
    QVERIFY(manager->deleteMaterialsCompletely({ 7 }));
    QVERIFY(!fixture.materials->getMaterial(7));
    QCOMPARE(fixture.number("SELECT COUNT(*) FROM materials WHERE id = 7"), 0);
    // The trash still lists it (the library window empties the trash first);
    // the list keeps working around the id whose picture is gone.
    Collection* trash = manager->getTrashCollection();
    FollowingModel trashModel(trash);
    QCOMPARE(trash->getMaterials(), ids({ 8, 7 }));
    // Placing an id next to it takes a linear scan (one search on adding, one on flushing).
    QTest::ignoreMessage(QtWarningMsg, "id not found.");
    QTest::ignoreMessage(QtWarningMsg, "id not found.");
    QVERIFY(trash->addMaterials({ 1 }));
    runQueuedTasks();
    // The new id is expected behind 8, which still has its picture, and ahead of 7, which has none
    // and so no shoot time to be placed by.
    QCOMPARE(trash->getMaterials(), ids({ 8, 1, 7 }));
    // An id whose picture is gone must still be removable from the in-memory list, and the
    // attached model has to follow that removal too.
    QVERIFY(trash->getPowerLossDelegate()->removeMaterials({ 7 }));
    QCOMPARE(trash->getMaterials(), ids({ 8, 1 }));
    QCOMPARE(trashModel.rows(), trash->getMaterials());
    QVERIFY(trashModel.violations.isEmpty());

    // A database that refuses the mark keeps the picture.
    QVERIFY(fixture.failOn("materials", "UPDATE"));
    // An expected message that does not arrive fails the test, so this also checks that the
    // refused commit is reported.
    QTest::ignoreMessage(QtCriticalMsg, "commit failed!");
    QVERIFY(!manager->deleteMaterialsCompletely({ 4 }));
    QVERIFY(fixture.materials->getMaterial(4));
    QCOMPARE(fixture.number("SELECT COUNT(*) FROM materials WHERE id = 4"), 1);
}

void TestCollectionManager::withoutMaterialManager()
{
    CollectionFixture fixture(libraryWithTrash(), { { 3, "Roof", { 2 } } });
    QVERIFY(fixture.ok);
    delete fixture.collections;
    delete fixture.materials;
    // The database is still there and only the material manager is gone. Stored user collections
    // load all the same, while init answers false and the built-in collections are not created, so
    // a false init does not mean an empty manager.
    auto* manager = new CollectionManager();
    QTest::ignoreMessage(QtWarningMsg, "materialMgr is null!");
    QVERIFY(!manager->init());
    QVERIFY(manager->getCollection(5, "Roof"));
    QVERIFY(!manager->getAllCollection());
    QVERIFY(!manager->getWorkCollection());
    QTest::ignoreMessage(QtWarningMsg, "allCollection is nullptr!");
    QVERIFY(!manager->deleteMaterialsToTrash({ 4 }));
    // Each ignoreMessage call covers a single message, so the warning has to be announced again
    // for the second call.
    QTest::ignoreMessage(QtWarningMsg, "allCollection is nullptr!");
    QVERIFY(!manager->deleteMaterialsCompletely({ 4 }));
    delete manager;

    // Without the database nothing loads.
    delete fixture.database;
    auto* empty = new CollectionManager();
    QVERIFY(!empty->init());
    QVERIFY(empty->getCustomCollectionNames().empty());
    int32_t id = 0;
    QVERIFY(!empty->addCustomCollection(id, "New"));
    delete empty;
}

// The moc output is included after this because a class with Q_OBJECT is defined in a source file
// and not in a header.
OSTREL_TEST_MAIN_INITIALIZED(TestCollectionManager)
#include "tst_collectionmanager.moc"
