// The material manager's library move: refused to the same folder or for a
// closed library, files and paths replaced, every present picture copied,
// a failure naming the picture and its cause, and the old files kept when
// the database refuses.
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

// The move as the preferences run it: on a pool thread, the GUI thread kept
// turning so the recording it waits for can run.
bool moveLibrary(MaterialManager* manager, const QString& target, bool onWorker)
{
    if (!onWorker)
        return manager->copyOrigMgmtMaterialsToNew(target, nullptr, 10000);
    // Stays at -1 while the move runs, then becomes 0 or 1, so one variable carries both the end
    // of the move and its result.
    std::atomic<int> answer { -1 };
    std::thread worker([&]() { answer = manager->copyOrigMgmtMaterialsToNew(target, nullptr, 10000) ? 1 : 0; });
    while (answer < 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The worker uses this function's locals by reference, and destroying a thread that is still
    // joinable ends the program, so it must be joined before returning.
    worker.join();
    return answer == 1;
}

} // namespace

// Each test puts files and rows in place, starts a manager on them and calls
// copyOrigMgmtMaterialsToNew. What counts afterwards is that three places agree for each picture:
// the path in memory, file_dir in the database and the file on disk. After a successful move they
// point to the target; after a refused or failed one they still point to the old folder, and no
// copies stay in the target.
class TestMaterialManagerMove : public MaterialManagerTest
{
    Q_OBJECT
private slots:
    void libraryMoveToSameFolderAnswersFalse();
    void libraryMoveOfClosedLibraryIsRefused();
    void libraryMoveReplacesFilesAndPaths();
    void libraryMoveCopiesEveryPresentPicture_data();
    void libraryMoveCopiesEveryPresentPicture();
    void libraryMoveFailureNamesPictureAndCause();
    void libraryMoveKeepsOldFilesWhenDatabaseFails_data();
    void libraryMoveKeepsOldFilesWhenDatabaseFails();
};

void TestMaterialManagerMove::libraryMoveToSameFolderAnswersFalse()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    QVERIFY(writeFile(fixture.library + "/a.jpg", "a"));
    QVERIFY(fixture.addRow(1, fixture.library + "/a.jpg", 1, 1000, false));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    QVERIFY(!manager->copyOrigMgmtMaterialsToNew(fixture.library, nullptr, 10000));
    // A trailing slash still names the same folder, so comparing the raw strings wouldn't be
    // enough to notice it.
    QVERIFY(!manager->copyOrigMgmtMaterialsToNew(fixture.library + "/", nullptr, 10000));
    // An empty target is refused in the same way.
    QVERIFY(!manager->copyOrigMgmtMaterialsToNew(QString(), nullptr, 10000));
    // The picture is still there once: a move onto itself that copied and then removed the old
    // files could lose it or leave a second copy.
    QCOMPARE(QDir(fixture.library).entryList(QDir::Files), QStringList { "a.jpg" });
}

void TestMaterialManagerMove::libraryMoveOfClosedLibraryIsRefused()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    QVERIFY(writeFile(fixture.library + "/a.jpg", "a"));
    QVERIFY(fixture.addRow(1, fixture.library + "/a.jpg", 1, 1000, false));
    // The library as a start leaves it whose database stayed closed: it
    // lists no picture, though its folder holds them.
    delete fixture.db;
    // This database is never opened, which is why init answers false below. Storing it in the
    // fixture also replaces the pointer that was just deleted.
    fixture.db = new FileMgmtDatabase();
    MaterialManager* manager = fixture.createManager();
    QVERIFY(!manager->init());
    // Starts as None, so the value checked below must have been set by the call.
    auto failure = MaterialManager::MoveFailure::None;
    QVERIFY(!manager->copyOrigMgmtMaterialsToNew(fixture.outside + "/moved", nullptr, 10000, &failure));
    // Not "nothing to move", which would let the folder setting move alone.
    QCOMPARE(int(failure), int(MaterialManager::MoveFailure::NotRecorded));
    // The refusal comes before anything is created at the target.
    QVERIFY(!QFileInfo::exists(fixture.outside + "/moved"));
}

void TestMaterialManagerMove::libraryMoveReplacesFilesAndPaths()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    for (int id = 1; id <= 3; ++id) {
        const QString path = fixture.library + QString("/m%1.jpg").arg(id);
        // The content is the id, so files swapped during the move would show up.
        QVERIFY(writeFile(path, QByteArray::number(id)));
        QVERIFY(fixture.addRow(id, path, 1, 1000 * id, false));
    }
    const QString users = fixture.outside + "/users.jpg";
    QVERIFY(writeFile(users, "the user's"));
    // The last argument marks row 4 as a reference to a picture outside the library, which the
    // move must leave alone.
    QVERIFY(fixture.addRow(4, users, 1, 4000, true));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());

    const QString target = fixture.outside + "/moved";
    QVector<int> progress;
    QVERIFY(manager->copyOrigMgmtMaterialsToNew(
        target, [&](int step) { progress << step; }, 10000));
    // Paths, rows and old files are checked only after the queued library tasks have run.
    drainLibraryTasks();
    for (int id = 1; id <= 3; ++id) {
        const QString moved = target + QString("/m%1.jpg").arg(id);
        QCOMPARE(manager->getMaterial(id)->getFilePath(), moved.toUtf8());
        QCOMPARE(readFile(moved), QByteArray::number(id));
        QVERIFY(!QFile::exists(fixture.library + QString("/m%1.jpg").arg(id)));
        QCOMPARE(QString::fromStdString(fixture.text("SELECT file_dir FROM materials WHERE rowid = ?", { id })), moved);
    }
    // Neither the path nor the file of the reference has changed.
    QCOMPARE(manager->getMaterial(4)->getFilePath(), users.toUtf8());
    QCOMPARE(readFile(users), QByteArray("the user's"));
    // The steps are shares, not a running total: three files get 100 / 3 = 33 each, the last takes
    // the remainder as 34, and a closing 100 follows. The reference adds no step.
    QCOMPARE(progress, (QVector<int> { 33, 33, 34, 100 }));
}

void TestMaterialManagerMove::libraryMoveCopiesEveryPresentPicture_data()
{
    QTest::addColumn<QByteArray>("secondName");
    // Holds -1 when the second picture has its file; otherwise it is the material_flag of a row
    // whose file doesn't exist.
    QTest::addColumn<int>("missingFlag");
    QTest::newRow("missing picture in the library") << QByteArray("m2.jpg") << int(MaterialFileMissing);
    QTest::newRow("missing picture in the trash") << QByteArray("m2.jpg") << int(MaterialInTrash);
    // With ".jpg" the names reach 246 + 4 = 250 and 251 + 4 = 255 bytes, which leaves little or no
    // room for a suffix on a temporary copy.
    QTest::newRow("250-byte name") << QByteArray(246, 'n') + ".jpg" << -1;
    QTest::newRow("255-byte name") << QByteArray(251, 'n') + ".jpg" << -1;
}

void TestMaterialManagerMove::libraryMoveCopiesEveryPresentPicture()
{
    QFETCH(QByteArray, secondName);
    QFETCH(int, missingFlag);
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    const QVector<QByteArray> names { "m1.jpg", secondName, "m3.jpg" };
    const bool secondMissing = missingFlag >= 0;
    for (int id = 1; id <= 3; ++id) {
        const QString path = fixture.library + "/" + QString::fromUtf8(names[id - 1]);
        const bool missing = id == 2 && secondMissing;
        // The row is added below even when no file is written, which is what makes the picture
        // missing.
        if (!missing)
            QVERIFY(writeFile(path, QByteArray::number(id)));
        QVERIFY(fixture.addRow(id, path, missing ? missingFlag : MaterialInLibrary, 1000 * id, false));
    }
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    // Anything init has queued runs now, so that it can't mix with the effects of the move.
    drainLibraryTasks();

    const QString target = fixture.outside + "/moved";
    QVector<int> progress;
    // Starts as a failure, so a successful move has to set it to None itself.
    auto failure = MaterialManager::MoveFailure::NotRecorded;
    QVERIFY(manager->copyOrigMgmtMaterialsToNew(
        target, [&](int step) { progress << step; }, 10000, &failure));
    QCOMPARE(int(failure), int(MaterialManager::MoveFailure::None));
    drainLibraryTasks();
    for (int id = 1; id <= 3; ++id) {
        const QString old = fixture.library + "/" + QString::fromUtf8(names[id - 1]);
        const QString moved = target + "/" + QString::fromUtf8(names[id - 1]);
        // A missing picture doesn't fail the move. It keeps its old path in memory and in the
        // database, since there is no file at the target to point to.
        const QString expected = id == 2 && secondMissing ? old : moved;
        QCOMPARE(manager->getMaterial(id)->getFilePath(), expected.toUtf8());
        QCOMPARE(
            QString::fromStdString(fixture.text("SELECT file_dir FROM materials WHERE rowid = ?", { id })), expected);
        if (id == 2 && secondMissing) {
            // The move must not turn a missing or trashed picture into an ordinary library
            // picture.
            QCOMPARE(int(fixture.number("SELECT material_flag FROM materials WHERE rowid = 2")), missingFlag);
            continue;
        }
        QCOMPARE(readFile(moved), QByteArray::number(id));
        QVERIFY(!QFile::exists(old));
    }
    // Every file handled shows in the progress, which ends full.
    QVERIFY(!progress.isEmpty());
    // The closing 100 is taken off first; what remains are the shares. With 33, 33, 34, 100 that
    // leaves a sum of 100, and the sum must be the same when one of the three pictures is missing.
    progress.removeLast();
    QCOMPARE(std::accumulate(progress.begin(), progress.end(), 0), 100);
    // Hidden files count too, so a temporary file left in the target would make the number too
    // high.
    QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), secondMissing ? 2 : 3);
}

void TestMaterialManagerMove::libraryMoveFailureNamesPictureAndCause()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    for (int id = 1; id <= 2; ++id) {
        const QString path = fixture.library + QString("/m%1.jpg").arg(id);
        QVERIFY(writeFile(path, QByteArray::number(id)));
        QVERIFY(fixture.addRow(id, path, MaterialInLibrary, 1000 * id, false));
    }
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    drainLibraryTasks();

    // The second copy finds the disk full.
    setCopyFaultEvery(2);
    // No free room gives the failed copy the cause that is compared with NoRoom below.
    setFreeRoomForTests(0);
    const QString target = fixture.outside + "/moved";
    auto failure = MaterialManager::MoveFailure::None;
    MaterialManager::CopyFailure copyFailure;
    // Expected messages must be registered before the call that logs them, and QTest fails the
    // test if one never arrives. This one also ties the failure to m2.jpg.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^copy materialDir: .*/m2.jpg"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^copyOrigMgmtMaterialsToNew failed"));
    const bool moved = manager->copyOrigMgmtMaterialsToNew(target, nullptr, 10000, &failure, &copyFailure);
    // Both settings are put back before the first check, because a failing QVERIFY returns at once
    // and would leave them active for the tests that follow.
    setCopyFaultEvery(0);
    setFreeRoomForTests(-1);
    QVERIFY(!moved);
    QCOMPARE(int(failure), int(MaterialManager::MoveFailure::CopyFailed));
    // The caller gets the bare file name and a readable cause, not the full path.
    QCOMPARE(copyFailure.pictureName, QStringLiteral("m2.jpg"));
    QCOMPARE(copyFailure.cause, writeFailureText(WriteFailure::NoRoom));
    // Old files may go only once the whole move has succeeded, so m1.jpg must survive although its
    // own copy was made.
    for (int id = 1; id <= 2; ++id)
        QCOMPARE(readFile(fixture.library + QString("/m%1.jpg").arg(id)), QByteArray::number(id));
    // The copy of m1.jpg is taken away again, leaving nothing in the target.
    QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestMaterialManagerMove::libraryMoveKeepsOldFilesWhenDatabaseFails_data()
{
    QTest::addColumn<bool>("onWorker");
    QTest::newRow("on the GUI thread") << false;
    // Here the recording runs on a different thread from the move, so its refusal has to find its
    // way back to the waiting worker.
    QTest::newRow("on a worker thread") << true;
}

void TestMaterialManagerMove::libraryMoveKeepsOldFilesWhenDatabaseFails()
{
    QFETCH(bool, onWorker);
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    for (int id = 1; id <= 2; ++id) {
        const QString path = fixture.library + QString("/m%1.jpg").arg(id);
        QVERIFY(writeFile(path, QByteArray::number(id)));
        QVERIFY(fixture.addRow(id, path, 1, 1000 * id, false));
    }
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    // The trigger aborts updates that set file_dir and lets other statements through. The copying
    // can therefore succeed, and the move fails only when the new paths are recorded.
    QVERIFY(fixture.exec("CREATE TRIGGER refuse BEFORE UPDATE OF file_dir ON materials "
                         "BEGIN SELECT RAISE(ABORT, 'no'); END"));

    const QString target = fixture.outside + "/moved";
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^copyOrigMgmtMaterialsToNew failed"));
    // The caller must learn that the library stayed where it was.
    QVERIFY(!moveLibrary(manager, target, onWorker));
    drainLibraryTasks();
    // Memory, disk and database must all still name the old path; if just one had moved on, the
    // picture would be lost to the others.
    for (int id = 1; id <= 2; ++id) {
        const QString old = fixture.library + QString("/m%1.jpg").arg(id);
        QCOMPARE(manager->getMaterial(id)->getFilePath(), old.toUtf8());
        QCOMPARE(readFile(old), QByteArray::number(id));
        QCOMPARE(QString::fromStdString(fixture.text("SELECT file_dir FROM materials WHERE rowid = ?", { id })), old);
    }
    // Copies made before the refusal are removed, so a later attempt doesn't find their names
    // taken.
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList());
}

OSTREL_TEST_MAIN_INITIALIZED(TestMaterialManagerMove)
#include "tst_materialmanager_move.moc"
