// Moving the library and importing pictures while the process is killed at
// steps spread over the operation, or while a disk step fails. After the next
// start every row names an existing file, every file in the library folders
// is named by a row, the setting and the rows name one library folder, the
// database is sound, and a retried move renames nothing.
#include "CrashChild.h"
#include "CrashPoint.h"
#include "DelayedProcesser.h"
#include "DurableFile.h"
#include "FileContents.h"
#include "Folders.h"
#include "LibraryServices.h"
#include "LibraryWork.h"
#include "LocationsSetting.h"
#include "MaterialManager.h"
#include "RawLibraryDatabase.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>

#include <atomic>
#include <cstdio>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

constexpr int kPictures = 24;

QString pictureName(int i)
{
    return QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
}

// Small pictures that differ from each other, made once.
const QMap<QString, QByteArray>& pictureBytes()
{
    static const QMap<QString, QByteArray> s_bytes = [] {
        QMap<QString, QByteArray> bytes;
        for (int i = 0; i < kPictures; ++i)
            bytes.insert(pictureName(i), filledJpeg(QSize(64, 48), qRgb(10 * i, 255 - 10 * i, 7 * i)));
        return bytes;
    }();
    return s_bytes;
}

bool freshDatabase()
{
    const QString db = dbFilePath(QStringLiteral("CollectionDatabase.db"));
    QFile::remove(db);
    return QDir().mkpath(QFileInfo(db).absolutePath())
        && QFile::copy(appFolder() + QStringLiteral("CollectionDatabase.db"), db)
        && rawLibraryExec("DELETE FROM materials");
}

// The library of kPictures pictures in the old folder, analysed and owned.
bool prepareLibrary()
{
    QDir(oldFolder()).removeRecursively();
    QDir(newFolder()).removeRecursively();
    if (!freshDatabase() || !QDir().mkpath(oldFolder()))
        return false;
    LocationsSetting().setManagePath(oldFolder());
    for (int i = 0; i < kPictures; ++i) {
        const QString path = oldFolder() + QLatin1Char('/') + pictureName(i);
        if (!writeFile(path, pictureBytes().value(pictureName(i)))
            || !rawLibraryExec("INSERT INTO materials (file_name, file_dir, type, material_flag, is_reference, "
                               "shoot_time) VALUES (?, ?, 4, 1, 0, '2024-01-02 03:04:05')",
                { pictureName(i).toStdString(), path.toStdString() }))
            return false;
    }
    return true;
}

QString incomingFolder()
{
    return dataPath(QStringLiteral("incoming"));
}

// Pictures to import: a sweep imports many, a plain run enough to spread
// the kills; one in ten has the name of a picture already in the library.
int importCount()
{
    return crashSweepRequested() ? 200 : 24;
}

QString incomingName(int i)
{
    return i % 10 == 0 ? pictureName((i / 10) % kPictures) : QStringLiteral("in%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
}

QByteArray incomingBytes(int i)
{
    return filledJpeg(QSize(48, 32), qRgb(i % 256, (3 * i) % 256, 200));
}

// The library as after a move-free life, plus a folder of pictures to import.
bool prepareImport()
{
    if (!prepareLibrary())
        return false;
    QDir(incomingFolder()).removeRecursively();
    if (!QDir().mkpath(incomingFolder()))
        return false;
    for (int i = 0; i < importCount(); ++i) {
        if (!writeFile(incomingFolder() + QLatin1Char('/') + incomingName(i), incomingBytes(i)))
            return false;
    }
    return true;
}

// Runs the GUI thread's queue until the pool is idle and the service thread
// has served everything queued before, a few rounds, since each may queue more.
void waitForLibraryWork()
{
    for (int round = 0; round < 3; ++round) {
        while (!libraryIdle())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::atomic<bool> served { false };
        execDelayed([&served]() { served = true; });
        while (!served)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
    }
}

// The library window's import, as its steps reach the library: the rows, then
// per picture its analysis, its record and its copy into the library folder,
// then the records of the batch.
bool importPictures(int* copyFailures, int* markedAwaiting)
{
    MaterialManager* manager = MaterialManager::find();
    FileMgmtDatabase* db = QCoreApplication::instance()->findChild<FileMgmtDatabase*>(
        QStringLiteral("FileMgmtDatabase"), Qt::FindDirectChildrenOnly);
    if (!manager || !db)
        return false;
    QVector<QByteArray> paths;
    for (int i = 0; i < importCount(); ++i)
        paths.append((incomingFolder() + QLatin1Char('/') + incomingName(i)).toUtf8());
    QVector<int32_t> ids;
    if (!manager->addBatchNewMaterial(ids, paths, false) || ids.size() != paths.size())
        return false;
    QVector<MaterialInfo> records;
    for (int i = 0; i < ids.size(); ++i) {
        MaterialInfo info;
        if (!MaterialManager::analysisMaterial(info, paths[i]))
            return false;
        info.id = ids[i];
        info.isReference = false;
        manager->updateAnalyzedMaterial(ids[i], info);
        info.fileName = manager->getMaterial(ids[i])->getName();
        info.image = QImage();
        records.append(info);
        // A failed copy leaves the picture where it was, marked for the retry.
        if (!manager->copyBatchMaterialToLibrary({ ids[i] }, { paths[i] }))
            ++*copyFailures;
    }
    waitForLibraryWork();
    for (int32_t id : ids) {
        if (manager->getMaterial(id)->awaitsLibraryCopy())
            ++*markedAwaiting;
    }
    return db->updateBatchRemanentInfoToDB(records);
}

struct Row {
    QString name;
    QString path;
    int flag = 0;
    bool isReference = false;
};

QVector<Row> rows()
{
    QVector<Row> result;
    Tabrix::SqlDatabase raw;
    if (!raw.open(libraryDatabasePath(), false, std::string()))
        return result;
    Tabrix::SelectQuery query
        = raw.selectQuery("SELECT file_name, file_dir, material_flag, is_reference FROM materials ORDER BY rowid");
    while (query.next())
        result.append({ QString::fromStdString(query.getString(0)), QString::fromStdString(query.getString(1)),
            query.getInt(2), query.getInt(3) != 0 });
    return result;
}

// The child: the program's start, then the operation its role names.
int libraryChild(int argc, char** argv)
{
    installSharedManagers();
    TServer server(argc, argv, QStringLiteral("OstrelReport"), QStringLiteral("OstrelReport"));
    if (!server.initialize())
        return 3;
    const QString role = crashChildRole();
    if (role == QLatin1String("move")) {
        setDiskFaultAfter(qEnvironmentVariableIntValue("OSTREL_DISK_FAULT_AT"));
        MaterialManager* manager = MaterialManager::find();
        const bool moved = manager && manager->copyOrigMgmtMaterialsToNew(newFolder(), nullptr, 100);
        std::printf("moved=%d\n", moved ? 1 : 0);
    } else if (role == QLatin1String("import")) {
        setDiskFaultAfter(qEnvironmentVariableIntValue("OSTREL_DISK_FAULT_AT"));
        setCopyFaultEvery(qEnvironmentVariableIntValue("OSTREL_COPY_FAULT_EVERY"));
        int failures = 0;
        int marked = 0;
        std::printf("imported=%d\n", importPictures(&failures, &marked) ? 1 : 0);
        std::printf("copyfailures=%d\nmarked=%d\n", failures, marked);
    }
    // As the program would go on after its start: the start-up analysis runs.
    waitForLibraryWork();
    std::printf("folder=%s\npoints=%d\n", qPrintable(libraryFolder()), crashPointsPassed());
    std::fflush(stdout);
    server.release();
    return 0;
}

} // namespace

class TestLibraryCrash : public QObject
{
    Q_OBJECT
private slots:
    void killedMoveLeavesOneLibrary();
    void failingDiskStepDuringMove_data();
    void failingDiskStepDuringMove();
    void killedImportLeavesNoStrayFile();
    void failingCopiesAreRetriedAtNextStart_data();
    void failingCopiesAreRetriedAtNextStart();

private:
    // After the next start of a killed import: every file in the library
    // folder is named by a row and every row's file is there.
    void checkImportAfterNextStart(const QString& what);
    // Starts the program and checks the library it finds; answers the
    // folder the setting names.
    QString checkAfterNextStart(const QString& what);
    void checkRetriedMoveRenamesNothing(const QString& what);
};

QString TestLibraryCrash::checkAfterNextStart(const QString& what)
{
    const ChildRun start = runCrashChild(QStringLiteral("start"));
    if (!start.exitedCleanly()) {
        QTest::qFail(qPrintable(what + ": the next start failed: " + start.describe()), __FILE__, __LINE__);
        return QString();
    }
    const QString folder = QDir::cleanPath(start.text("folder"));
    auto fail = [&](const QString& message) {
        QTest::qFail(qPrintable(what + ": " + message), __FILE__, __LINE__);
        return QString();
    };
    if (folder != QDir::cleanPath(oldFolder()) && folder != QDir::cleanPath(newFolder()))
        return fail(QStringLiteral("the setting names %1").arg(folder));
    const QVector<Row> stored = rows();
    if (stored.size() != kPictures)
        return fail(QStringLiteral("%1 rows").arg(stored.size()));
    QSet<QString> named;
    QSet<QByteArray> reachable;
    for (const Row& row : stored) {
        const QByteArray bytes = readFile(row.path);
        if (QFileInfo(row.path).absolutePath() != folder)
            return fail(QStringLiteral("row %1 lies outside the setting's folder").arg(row.path));
        if (bytes == "<missing>")
            return fail(QStringLiteral("row %1 names no file").arg(row.path));
        named.insert(QDir::cleanPath(row.path));
        reachable.insert(bytes);
    }
    for (const QByteArray& bytes : pictureBytes()) {
        if (!reachable.contains(bytes))
            return fail(QStringLiteral("a picture is no longer reachable"));
    }
    for (const QString& dir : { oldFolder(), newFolder() }) {
        for (const QString& name : filesIn(dir)) {
            if (!named.contains(QDir::cleanPath(dir + QLatin1Char('/') + name)))
                return fail(QStringLiteral("%1 in %2 is named by no row").arg(name, dir));
        }
    }
    if (rawLibraryText("PRAGMA integrity_check") != "ok")
        return fail(QStringLiteral("integrity check failed"));
    if (rawLibraryNumber("SELECT count(*) FROM pending_renames") != 0
        || rawLibraryNumber("SELECT count(*) FROM library_move") != 0)
        return fail(QStringLiteral("the journal was not cleared"));
    return folder;
}

void TestLibraryCrash::checkRetriedMoveRenamesNothing(const QString& what)
{
    const ChildRun retry = runCrashChild(QStringLiteral("move"));
    QVERIFY2(retry.exitedCleanly() && retry.value("moved") == 1, qPrintable(what + ": retry: " + retry.describe()));
    QStringList names;
    for (const Row& row : rows()) {
        QCOMPARE(QFileInfo(row.path).absolutePath(), QDir::cleanPath(newFolder()));
        names.append(QFileInfo(row.path).fileName());
    }
    names.sort();
    QCOMPARE(names, pictureBytes().keys());
    QCOMPARE(filesIn(newFolder()), pictureBytes().keys());
    QCOMPARE(filesIn(oldFolder()), QStringList());
}

void TestLibraryCrash::killedMoveLeavesOneLibrary()
{
    QVERIFY(prepareLibrary());
    const ChildRun whole = runCrashChild(QStringLiteral("move"), {}, LeakCheck::On);
    QVERIFY2(whole.exitedCleanly() && whole.value("moved") == 1, qPrintable(whole.describe()));
    const int points = whole.value("points");
    QVERIFY2(points > 2 * kPictures, qPrintable(QStringLiteral("only %1 crash points in a move").arg(points)));
    QCOMPARE(checkAfterNextStart(QStringLiteral("whole move")), QDir::cleanPath(newFolder()));
    QCOMPARE(filesIn(newFolder()), pictureBytes().keys());

    int rolledBack = 0;
    int finished = 0;
    for (int point : crashPointsToTry(points, 5)) {
        const QString what = QStringLiteral("killed at point %1 of %2").arg(point).arg(points);
        QVERIFY(prepareLibrary());
        const ChildRun run
            = runCrashChild(QStringLiteral("move"), { { QStringLiteral("OSTREL_CRASH_AT"), QString::number(point) } });
        QVERIFY2(run.crashed, qPrintable(what + ": " + run.describe()));
        const QString folder = checkAfterNextStart(what);
        if (QTest::currentTestFailed())
            return;
        if (folder == QDir::cleanPath(oldFolder())) {
            ++rolledBack;
            checkRetriedMoveRenamesNothing(what);
            if (QTest::currentTestFailed())
                return;
        } else {
            ++finished;
            QCOMPARE(filesIn(oldFolder()), QStringList());
        }
    }
    QVERIFY2(rolledBack > 0 && finished > 0, "the kills fell only on one side of the switch");
    for (int ms : sweepKillTimes(whole.milliseconds, 100)) {
        QVERIFY(prepareLibrary());
        runCrashChild(QStringLiteral("move"), {}, LeakCheck::Off, ms);
        checkAfterNextStart(QStringLiteral("killed after %1 ms").arg(ms));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestLibraryCrash::failingDiskStepDuringMove_data()
{
    QTest::addColumn<int>("failingStep");
    QTest::addColumn<bool>("moved");
    // Steps: one copy per picture, then one rename per picture. A picture
    // that cannot be copied keeps the whole library where it was.
    QTest::newRow("first copy") << 1 << false;
    QTest::newRow("last copy") << kPictures << false;
    QTest::newRow("a rename after the switch") << kPictures + 3 << true;
}

void TestLibraryCrash::failingDiskStepDuringMove()
{
    QFETCH(int, failingStep);
    QFETCH(bool, moved);
    QVERIFY(prepareLibrary());
    const ChildRun run = runCrashChild(
        QStringLiteral("move"), { { QStringLiteral("OSTREL_DISK_FAULT_AT"), QString::number(failingStep) } });
    QVERIFY2(run.exitedCleanly(), qPrintable(run.describe()));
    QCOMPARE(run.value("moved"), moved ? 1 : 0);
    const QString what = QStringLiteral("failing step %1").arg(failingStep);
    const QString folder = checkAfterNextStart(what);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(folder, QDir::cleanPath(moved ? newFolder() : oldFolder()));
}

void TestLibraryCrash::checkImportAfterNextStart(const QString& what)
{
    const ChildRun start = runCrashChild(QStringLiteral("start"));
    QVERIFY2(start.exitedCleanly(), qPrintable(what + ": the next start failed: " + start.describe()));
    const QVector<Row> stored = rows();
    QVERIFY2(stored.size() == kPictures || stored.size() == kPictures + importCount(),
        qPrintable(what + QStringLiteral(": %1 rows").arg(stored.size())));
    QSet<QString> named;
    for (const Row& row : stored) {
        QVERIFY2(QFileInfo::exists(row.path), qPrintable(what + ": row names no file: " + row.path));
        QVERIFY2(row.flag != 0, qPrintable(what + ": the start-up analysis left " + row.path));
        named.insert(QDir::cleanPath(row.path));
    }
    for (const QString& name : filesIn(oldFolder())) {
        QVERIFY2(named.contains(QDir::cleanPath(oldFolder() + QLatin1Char('/') + name)),
            qPrintable(what + ": " + name + " in the library folder is named by no row"));
    }
    QCOMPARE(filesIn(incomingFolder()).size(), importCount());
    QCOMPARE(rawLibraryText("PRAGMA integrity_check"), std::string("ok"));
    QCOMPARE(rawLibraryNumber("SELECT count(*) FROM pending_renames"), qint64(0));
}

void TestLibraryCrash::killedImportLeavesNoStrayFile()
{
    QVERIFY(prepareImport());
    const ChildRun whole = runCrashChild(QStringLiteral("import"), {}, LeakCheck::On);
    QVERIFY2(whole.exitedCleanly() && whole.value("imported") == 1, qPrintable(whole.describe()));
    const int points = whole.value("points");
    QVERIFY2(points > importCount(), qPrintable(QStringLiteral("only %1 crash points in an import").arg(points)));
    checkImportAfterNextStart(QStringLiteral("whole import"));
    QCOMPARE(filesIn(oldFolder()).size(), kPictures + importCount());

    for (int point : crashPointsToTry(points, 5)) {
        const QString what = QStringLiteral("killed at point %1 of %2").arg(point).arg(points);
        QVERIFY(prepareImport());
        const ChildRun run = runCrashChild(
            QStringLiteral("import"), { { QStringLiteral("OSTREL_CRASH_AT"), QString::number(point) } });
        QVERIFY2(run.crashed, qPrintable(what + ": " + run.describe()));
        checkImportAfterNextStart(what);
        if (QTest::currentTestFailed())
            return;
    }
    for (int ms : sweepKillTimes(whole.milliseconds, 100)) {
        QVERIFY(prepareImport());
        runCrashChild(QStringLiteral("import"), {}, LeakCheck::Off, ms);
        checkImportAfterNextStart(QStringLiteral("killed after %1 ms").arg(ms));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestLibraryCrash::failingCopiesAreRetriedAtNextStart_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("failing");
    QTest::newRow("the third disk step") << QStringLiteral("OSTREL_DISK_FAULT_AT") << 1;
    // A disk that fills and is freed again: every third copy fails.
    QTest::newRow("every third copy") << QStringLiteral("OSTREL_COPY_FAULT_EVERY") << importCount() / 3;
}

void TestLibraryCrash::failingCopiesAreRetriedAtNextStart()
{
    // A picture whose copy cannot be written keeps its row naming it where it
    // was, marked as awaiting its copy, and nothing half-written stays in
    // the library folder; the next start copies it.
    QFETCH(QString, fault);
    QFETCH(int, failing);
    QVERIFY(prepareImport());
    const ChildRun run = runCrashChild(QStringLiteral("import"), { { fault, QStringLiteral("3") } });
    QVERIFY2(run.exitedCleanly() && run.value("imported") == 1, qPrintable(run.describe()));
    QCOMPARE(run.value("copyfailures"), failing);
    QCOMPARE(run.value("marked"), failing);
    QSet<QString> before;
    for (const Row& row : rows()) {
        if (QFileInfo(row.path).absolutePath() == QDir::cleanPath(incomingFolder()))
            before.insert(row.path);
    }
    QCOMPARE(before.size(), failing);
    QCOMPARE(filesIn(oldFolder()).size(), kPictures + importCount() - failing);

    checkImportAfterNextStart(QStringLiteral("failing copies"));
    QCOMPARE(filesIn(oldFolder()).size(), kPictures + importCount());
    for (const Row& row : rows())
        QCOMPARE(QFileInfo(row.path).absolutePath(), QDir::cleanPath(oldFolder()));
    QCOMPARE(filesIn(incomingFolder()).size(), importCount());
}

int main(int argc, char** argv)
{
    if (!crashChildRole().isEmpty())
        return libraryChild(argc, argv);
    return Zentho::Test::runWithServer<TestLibraryCrash>(argc, argv, false);
}

#include "tst_librarycrash.moc"
