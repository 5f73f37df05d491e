// The Work collection: the limit of 16 opened pictures and what it passes on
// to the opened-picture manager, found by its object name on every call.
#include "IMaterialTakedManager.h"
#include "TakedCollection.h"
#include "TestMain.h"

#include <algorithm>
#include <memory>

using namespace Zentho;

namespace
{

// Stands in for the opened-picture manager: it opens whatever it is given.
class OpenedPictures : public QObject, public IMaterialTakedManager
{
public:
    explicit OpenedPictures(int open)
        : QObject(QCoreApplication::instance())
        , m_open(open)
    {
        setObjectName(QStringLiteral("MaterialTakedManager"));
    }
    int32_t getMaterialTakedCount() const override { return m_open; }
    bool addMaterialTaked(const std::vector<int32_t>& ids) override
    {
        listCalls.push_back(ids);
        m_open += static_cast<int>(ids.size());
        openIds.insert(openIds.end(), ids.begin(), ids.end());
        return true;
    }
    bool addMaterialTaked(int32_t id) override
    {
        singleCalls.push_back(id);
        ++m_open;
        openIds.push_back(id);
        return true;
    }
    bool isMaterialOpen(int32_t id) const override
    {
        return std::find(openIds.begin(), openIds.end(), id) != openIds.end();
    }
    bool clearAllMaterialTaked() override
    {
        ++clearCalls;
        m_open = 0;
        openIds.clear();
        modified = false;
        return true;
    }
    bool isAnyMaterialTakedModified() const override { return modified; }

    std::vector<std::vector<int32_t>> listCalls;
    std::vector<int32_t> singleCalls;
    // The ids opened through the calls above (a count given at the start has none).
    std::vector<int32_t> openIds;
    int clearCalls = 0;
    bool modified = false;

private:
    int m_open;
};

std::unique_ptr<TakedCollection> workCollection()
{
    return std::make_unique<TakedCollection>(-3, "WorkCollection", 0, 6);
}

} // namespace

class TestTakedCollection : public QObject
{
    Q_OBJECT
private slots:
    void limitOfSixteen_data();
    void limitOfSixteen();
    void openPicturesTakeNoFurtherRoom();
    void withoutManagerItIsFull();
    void modifiedFollowsOpenedPicturesUntilCleared();
    void keepsNoListAndClosesNothingOnRemove();
};

void TestTakedCollection::limitOfSixteen_data()
{
    QTest::addColumn<int>("open");
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("passesOn");

    QTest::newRow("none open") << 0 << false << true << true;
    QTest::newRow("15 open") << 15 << false << false << true;
    QTest::newRow("16 open") << 16 << true << false << false;
    QTest::newRow("overshot to 18") << 18 << true << false << false;
}

void TestTakedCollection::limitOfSixteen()
{
    QFETCH(int, open);
    QFETCH(bool, full);
    QFETCH(bool, empty);
    QFETCH(bool, passesOn);

    OpenedPictures manager(open);
    auto work = workCollection();
    QCOMPARE(work->getMaterialCount(), open);
    QCOMPARE(work->isFull(), full);
    QCOMPARE(work->isEmpty(), empty);

    // A list is handed on whole; the manager may overshoot the limit with it.
    QCOMPARE(work->addMaterials({ 11, 12, 13 }), passesOn);
    QCOMPARE(manager.listCalls.size(), size_t(passesOn ? 1 : 0));
    if (passesOn)
        QCOMPARE(manager.listCalls.front(), (std::vector<int32_t> { 11, 12, 13 }));
    QCOMPARE(work->addMaterial(14), passesOn && open + 3 < 16);
    QCOMPARE(manager.singleCalls.size(), size_t(passesOn && open + 3 < 16 ? 1 : 0));
    if (open == 15) {
        // 15 + 3 = 18 open now: full, and nothing more gets through.
        QVERIFY(work->isFull());
        QVERIFY(!work->addMaterials({ 20 }));
        QCOMPARE(manager.listCalls.size(), size_t(1));
    }
}

// The limit counts a picture once: with 16 open, adding ones open already
// goes through (the manager leaves them as they are), one more does not.
void TestTakedCollection::openPicturesTakeNoFurtherRoom()
{
    OpenedPictures manager(0);
    auto work = workCollection();
    std::vector<int32_t> sixteen;
    for (int32_t id = 1; id <= 16; ++id)
        sixteen.push_back(id);
    QVERIFY(work->addMaterials(sixteen));
    QVERIFY(work->isFull());
    QCOMPARE(work->countNotOpen({ 3, 3, 17, 18, 17 }), 2);
    QVERIFY(work->addMaterials({ 3, 5 }));
    QVERIFY(work->addMaterial(7));
    QVERIFY(!work->addMaterials({ 3, 17 }));
    QVERIFY(!work->addMaterial(17));
    QCOMPARE(manager.listCalls.size(), size_t(2));
    QCOMPARE(manager.singleCalls, std::vector<int32_t> { 7 });
}

void TestTakedCollection::withoutManagerItIsFull()
{
    auto work = workCollection();
    QCOMPARE(work->getMaterialCount(), 16);
    QVERIFY(work->isFull());
    QVERIFY(!work->isEmpty());
    QVERIFY(!work->addMaterials({ 1 }));
    QVERIFY(!work->addMaterial(1));
    QVERIFY(!work->clearMaterials());
    QVERIFY(!work->hasModifiedMaterial());
}

void TestTakedCollection::modifiedFollowsOpenedPicturesUntilCleared()
{
    OpenedPictures manager(2);
    auto work = workCollection();
    QVERIFY(!work->hasModifiedMaterial());
    manager.modified = true; // a rule was added to an opened picture
    QVERIFY(work->hasModifiedMaterial());
    QVERIFY(work->clearMaterials());
    QCOMPARE(manager.clearCalls, 1);
    QVERIFY(!work->hasModifiedMaterial());
    QVERIFY(work->isEmpty());
}

void TestTakedCollection::keepsNoListAndClosesNothingOnRemove()
{
    OpenedPictures manager(3);
    auto work = workCollection();
    QVERIFY(work->getMaterials().empty());
    QVERIFY(work->removeMaterials({ 1, 2 }));
    QCOMPARE(work->getMaterialCount(), 3);
    QVERIFY(!work->rename("Other"));
    QCOMPARE(work->getName(), std::string("WorkCollection"));
    QVERIFY(work->queryMaterials(0).empty());

    QSignalSpy reordered(work.get(), &Collection::signalMaterialOrderChanged);
    QVERIFY(QMetaObject::invokeMethod(work.get(), "onRemanentInfoRefreshed"));
    QCOMPARE(reordered.count(), 1);
}

OSTREL_TEST_MAIN(TestTakedCollection)
#include "tst_takedcollection.moc"
