// The pictures by id: every insert, replacement and removal answered as a
// plain map answers it, for ids in runs, ids that share their places, and
// ids at the ends of 32 bits, through growth and removals inside runs of
// taken places.
#include "MaterialsById.h"
#include "TestMain.h"

#include <QObject>
#include <QRandomGenerator>
#include <QtTest>

#include <map>

using namespace Zentho;

class TestMaterialsById : public QObject
{
    Q_OBJECT
private slots:
    void answersAsAMap_data();
    void answersAsAMap();
};

namespace
{

// A picture stands in by its address only: it is never looked into.
Material* pictureOf(uint32_t n)
{
    return reinterpret_cast<Material*>(uintptr_t(n) * 16 + 16);
}

} // namespace

void TestMaterialsById::answersAsAMap_data()
{
    QTest::addColumn<QVector<int32_t>>("ids");
    QVector<int32_t> run;
    for (int32_t id = 1; id <= 5000; ++id)
        run << id;
    QVector<int32_t> spread;
    for (int32_t k = 0; k < 3000; ++k)
        spread << k * 4096;
    QTest::newRow("ids in a run") << run;
    QTest::newRow("ids far apart") << spread;
    QTest::newRow("ends of 32 bits") << QVector<int32_t> { 0, -1, 1, INT32_MIN, INT32_MAX, INT32_MAX - 1, 2 };
}

void TestMaterialsById::answersAsAMap()
{
    QFETCH(QVector<int32_t>, ids);
    MaterialsById table;
    std::map<int32_t, Material*> expected;
    QRandomGenerator random(7);
    const auto agree = [&]() {
        if (table.size() != int(expected.size()))
            return false;
        for (int32_t id : ids) {
            const auto found = expected.find(id);
            if (table.value(id) != (found == expected.end() ? nullptr : found->second))
                return false;
        }
        std::map<int32_t, Material*> visited;
        table.forEach([&visited](int32_t id, Material* material) { visited[id] = material; });
        return visited == expected;
    };
    QVERIFY(!table.value(ids.first()));
    QVERIFY(!table.remove(ids.first()));
    table.reserve(ids.size() / 2);
    for (int round = 0; round < 4; ++round) {
        for (int32_t id : ids) {
            const uint32_t step = random.bounded(10);
            if (step < 6) {
                Material* material = pictureOf(random.generate() % 100000);
                table.insert(id, material);
                expected[id] = material;
            } else {
                QCOMPARE(table.remove(id), expected.erase(id) == 1);
            }
        }
        QVERIFY2(agree(), qPrintable(QStringLiteral("round %1").arg(round)));
    }
    // Emptied whole, in another order than filled.
    for (int k = ids.size() - 1; k >= 0; --k) {
        table.remove(ids[k]);
        expected.erase(ids[k]);
    }
    QVERIFY(agree());
    QVERIFY(table.isEmpty());
    // A null picture is no picture.
    table.insert(ids.first(), nullptr);
    QVERIFY(table.isEmpty());
}

OSTREL_TEST_MAIN(TestMaterialsById)
#include "tst_materialsbyid.moc"
