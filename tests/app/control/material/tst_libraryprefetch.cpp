// The library read ahead of the start: taken only while it still holds, and
// a start that takes it loads what a start reading for itself would.
#include "DurableFile.h"
#include "LibraryFixture.h"
#include "LibraryPrefetch.h"
#include "Material.h"
#include "MaterialManager.h"
#include "TestMain.h"

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

const int64_t kFirstShot = 1700000000;

// Rows 1..count, every third in the trash, every fifth with its file gone;
// written in one transaction, as a large library takes too long row by row.
bool fillLibrary(int count, const QString& library)
{
    std::vector<Tabrix::SqlParams> rows;
    for (int id = 1; id <= count; ++id) {
        const QString path = library + QStringLiteral("/IR_%1.jpg").arg(id);
        if (id % 5 != 0 && !writeFile(path, "x"))
            return false;
        const int flag = id % 3 == 0 ? MaterialInTrash : MaterialInLibrary;
        rows.push_back({ id, QStringLiteral("IR_%1.jpg").arg(id).toStdString(), path.toStdString(), flag,
            kFirstShot + (id * 7919 % 97) * 3600 });
    }
    Tabrix::SqlDatabase raw;
    return raw.open(libraryDatabasePath(), false, std::string()) && raw.begin()
        && raw.execEach("INSERT INTO materials (rowid, file_name, file_dir, type, material_flag, is_reference, "
                        "shoot_time) VALUES (?, ?, ?, 4, ?, 0, datetime(?, 'unixepoch', 'localtime'))",
            rows)
        && raw.commit();
}

QString databasePath()
{
    return QString::fromStdString(libraryDatabasePath());
}

} // namespace

class TestLibraryPrefetch : public QObject
{
    Q_OBJECT
private slots:
    void takenOnlyWhileItHolds_data();
    void takenOnlyWhileItHolds();
    void damagedOrMissingFileIsNeverSound();
    void startLoadsAsWithoutPrefetch_data();
    void startLoadsAsWithoutPrefetch();
};

void TestLibraryPrefetch::takenOnlyWhileItHolds_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<bool>("taken");
    // Enough rows to be read, and their files looked up, in parts at once.
    QTest::addColumn<int>("rows");
    QTest::newRow("nothing") << "nothing" << true << true << 40;
    QTest::newRow("nothing, a library read in parts") << "nothing" << true << true << 25000;
    QTest::newRow("a row written") << "write" << false << false << 40;
    QTest::newRow("file replaced by a copy") << "replace" << false << false << 40;
    QTest::newRow("unfinished copy in the folder") << "leftover" << true << false << 40;
    QTest::newRow("another library folder") << "folder" << true << false << 40;
}

// Whatever happens between the prefetch and the start's questions: the
// check's verdict and the rows hold only for the very file, unwritten.
void TestLibraryPrefetch::takenOnlyWhileItHolds()
{
    QFETCH(QString, between);
    QFETCH(bool, sound);
    QFETCH(bool, taken);
    QFETCH(int, rows);
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    QVERIFY(fillLibrary(rows, fixture.library));
    if (between == "leftover")
        QVERIFY(writeFile(temporaryPathFor(fixture.library + QStringLiteral("/IR_%1.jpg").arg(rows + 1)), "half"));
    QVector<MaterialInfo> expected;
    QVERIFY(fixture.db->queryAllMaterials(expected));

    LibraryPrefetch prefetch(databasePath(), fixture.library);
    // The check's look is done once the verdict is there; what happens from
    // here on happens after the prefetch began reading.
    QVERIFY(prefetch.foundSound(databasePath()));
    QString folder = fixture.library;
    if (between == "write") {
        QVERIFY(fixture.exec("UPDATE materials SET color = 2 WHERE rowid = 7"));
    } else if (between == "replace") {
        const QString aside = databasePath() + ".aside";
        QVERIFY(QFile::rename(databasePath(), aside));
        QVERIFY(QFile::copy(aside, databasePath()));
    } else if (between == "folder") {
        folder = fixture.outside;
    }
    QCOMPARE(prefetch.foundSound(databasePath()), sound);
    const std::optional<LibraryPrefetch::Result> result = prefetch.take(databasePath(), folder);
    QCOMPARE(result.has_value(), taken);
    QCOMPARE(prefetch.wasTaken(), taken);
    QVERIFY(!prefetch.take(databasePath(), folder));
    if (!result)
        return;
    QCOMPARE(int(result->rows.size()), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(result->rows[i].id, expected[i].id);
        QCOMPARE(result->rows[i].filePath, expected[i].filePath);
        QCOMPARE(result->rows[i].shootTime, expected[i].shootTime);
        QCOMPARE(result->rows[i].materialFlag, expected[i].materialFlag);
        // The trash keeps its flag whatever the file; the others are asked.
        const bool there = expected[i].materialFlag != MaterialInTrash && expected[i].id % 5 != 0;
        QVERIFY2(result->fileThere[i] == there, qPrintable(QString::number(expected[i].id)));
    }
    QVERIFY(result->listing.find("IR_1.jpg", nullptr));
    QVERIFY(!result->listing.find("IR_5.jpg", nullptr));
}

void TestLibraryPrefetch::damagedOrMissingFileIsNeverSound()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString damaged = dir.filePath("damaged.db");
    QVERIFY(writeFile(damaged, QByteArray(8192, 'x')));
    LibraryPrefetch ofDamaged(damaged, dir.path());
    QVERIFY(!ofDamaged.foundSound(damaged));
    QVERIFY(!ofDamaged.take(damaged, dir.path()));

    const QString missing = dir.filePath("missing.db");
    LibraryPrefetch ofMissing(missing, dir.path());
    QVERIFY(!ofMissing.foundSound(missing));
    QVERIFY(!ofMissing.take(missing, dir.path()));
    QVERIFY(!QFile::exists(missing));
}

void TestLibraryPrefetch::startLoadsAsWithoutPrefetch_data()
{
    QTest::addColumn<bool>("laterRow");
    QTest::addColumn<bool>("leftover");
    QTest::newRow("prefetch holds") << false << false;
    QTest::newRow("a row added after it") << true << false;
    QTest::newRow("an unfinished copy in the folder") << false << true;
}

// The start itself loads what it would load reading for itself: the rows in
// collection order, gone files marked, a row another program added after
// the prefetch, and no leftover copy.
void TestLibraryPrefetch::startLoadsAsWithoutPrefetch()
{
    QFETCH(bool, laterRow);
    QFETCH(bool, leftover);
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    QVERIFY(fillLibrary(30, fixture.library));
    const QString unfinished = temporaryPathFor(fixture.library + "/IR_99.jpg");
    if (leftover)
        QVERIFY(writeFile(unfinished, "half"));
    LibraryPrefetch prefetch(databasePath(), fixture.library);
    QVERIFY(prefetch.foundSound(databasePath()));
    if (laterRow) {
        QVERIFY(writeFile(fixture.library + "/IR_31.jpg", "x"));
        QVERIFY(fixture.addRow(31, fixture.library + "/IR_31.jpg", MaterialInLibrary, kFirstShot + 200 * 3600, false));
    }

    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init(&prefetch));
    QCOMPARE(prefetch.wasTaken(), !laterRow && !leftover);
    drainLibraryTasks();
    const QVector<int32_t> library = manager->getLibraryIds();
    QCOMPARE(library.size() + manager->getTrashIds().size(), laterRow ? 31 : 30);
    QCOMPARE(library.first() == 31, laterRow);
    for (int i = 1; i < library.size(); ++i) {
        const int64_t before = manager->getMaterial(library[i - 1])->getShootTime();
        const int64_t after = manager->getMaterial(library[i])->getShootTime();
        QVERIFY(before > after || (before == after && library[i - 1] > library[i]));
    }
    for (int id = 1; id <= 30; ++id) {
        const int flag = id % 3 == 0 ? MaterialInTrash : id % 5 == 0 ? MaterialFileMissing : MaterialInLibrary;
        QCOMPARE(manager->getMaterial(id)->getMaterialFlag(), flag);
    }
    QCOMPARE(fixture.number("SELECT count(*) FROM materials WHERE material_flag = ?", { int(MaterialFileMissing) }), 4);
    QVERIFY(!QFile::exists(unfinished));
    delete manager;
}

OSTREL_TEST_MAIN_INITIALIZED(TestLibraryPrefetch)
#include "tst_libraryprefetch.moc"
