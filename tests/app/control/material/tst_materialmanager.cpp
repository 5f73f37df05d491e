// The material manager: collection order, start-up loading, names, import
// copies, the library move and what it may delete.
#include "DurableFile.h"
#include "FilesPresent.h"
#include "LibraryFixture.h"
#include "Material.h"
#include "MaterialManager.h"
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

// Checks the picture collection on three levels at once: the manager's memory, the rows of its
// database and the files on disk. The usual path is to write files and rows through the fixture,
// create a manager, let init() load the rows, and drain the queued library work before anything is
// compared. The order and name tests skip the rows and put pictures straight into the manager.
// Database refusals are staged with SQL triggers that abort an update, and a full disk with
// switches that have to be set back before the test returns.
struct Picture {
    int32_t id;
    int64_t time;
};

// Puts a picture into the manager without writing a file for it, which is enough for tests of
// order. An empty name becomes one made from the id, so id 9 is called "p9.jpg".
Material* addPicture(MaterialManager& manager, int32_t id, int64_t time, const QByteArray& name = QByteArray())
{
    Material* material = manager.createMaterial(id, "/nowhere/" + QByteArray::number(id), true);
    // The info is read, changed and handed back whole, so the fields not set here keep what
    // createMaterial gave them.
    MaterialInfo info = material->getMaterialInfo();
    info.shootTime = time;
    info.materialFlag = MaterialInLibrary;
    info.fileName = name.isEmpty() ? "p" + QByteArray::number(id) + ".jpg" : name;
    material->updateRemanentInfo(info);
    return material;
}

// The move as the preferences run it: on a pool thread, the GUI thread kept
// turning so the recording it waits for can run.
bool moveLibrary(MaterialManager* manager, const QString& target, bool onWorker)
{
    // Run on the calling thread, the move needs nobody to turn the event loop for it, so its
    // answer is returned directly.
    if (!onWorker)
        return manager->copyOrigMgmtMaterialsToNew(target, nullptr, 10000);
    // Three states in one number: -1 while the move runs, then 0 or 1 for its answer. It is atomic
    // because the worker writes it while this thread reads it.
    std::atomic<int> answer { -1 };
    // The worker captures this function's locals by reference, so the function must not return
    // before the thread has been joined.
    std::thread worker([&]() { answer = manager->copyOrigMgmtMaterialsToNew(target, nullptr, 10000) ? 1 : 0; });
    // Each turn handles the events that are waiting, for 10 ms at most, and then looks at the
    // answer again. Joining at once would block this thread while the move still waits for it.
    while (answer < 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The answer is the last thing the worker writes, so the join only waits for the thread to
    // end. Destroying a std::thread that was not joined would terminate the program.
    worker.join();
    return answer == 1;
}

// Matches a time-stamped copy of a.jpg: group 1 is the folder, group 2 the 14 digits of the stamp,
// group 3 an optional number such as " (2)". "/lib/a20240102030405 (2).jpg" matches, a plain
// "/lib/a.jpg" does not.
const QRegularExpression kStampedJpg(QStringLiteral("^(.*)/a(\\d{14})( \\(\\d+\\))?\\.jpg$"));

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data only fills the table
// for the test of the same name, which then runs once per row; the two are tied together by name
// alone, so they have to be renamed together.
class TestMaterialManager : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void collectionOrder_data();
    void collectionOrder();
    void binarySearchFindsInsertionPlace();
    void soleNewName_data();
    void soleNewName();
    void timeStampedNames();
    void trashAndBackRestoresPlaceAndName();
    void initReadsRowsAndAnalysesTheUnread_data();
    void initReadsRowsAndAnalysesTheUnread();
    void initClosesLibraryAtFailedDatabaseWrite();
    void initChecksFilesFolderByFolder();
    void filesPresentAnswersAsFileInfoExists_data();
    void filesPresentAnswersAsFileInfoExists();
    void largeLibraryLoadsWholeInCollectionOrder();
    void leftoverTemporaryFilesGoFoldersStay();
    void analysisCopiesLibraryFilesInWithoutReplacing();
    void sortOnceGivesPerRowInsertOrder();
    void templateRowsDescribeTheirExampleFiles();
    void templateStartCopiesExamplePictures();
    void importCopiesGetFreeNamesAndOneDatabaseWrite();
    void namesTagsAndFlagsReachDatabase();
    void libraryMoveToSameFolderAnswersFalse();
    void libraryMoveOfClosedLibraryIsRefused();
    void libraryMoveReplacesFilesAndPaths();
    void libraryMoveCopiesEveryPresentPicture_data();
    void libraryMoveCopiesEveryPresentPicture();
    void libraryMoveFailureNamesPictureAndCause();
    void importCopiesNamesOfAnyLength_data();
    void importCopiesNamesOfAnyLength();
    void libraryMoveKeepsOldFilesWhenDatabaseFails_data();
    void libraryMoveKeepsOldFilesWhenDatabaseFails();
    void deletingFilesSparesFilesNotOwned();
    void deletingFilesByIdSparesFilesNotOwned();
    void refreshAfterSaveSetsAnnotationFromRemarks();
};

// Qt Test calls this after every test function and every data row, also when a failed check
// returned before the test reached its own drain. Work still queued could otherwise run into the
// next test.
void TestMaterialManager::cleanup()
{
    drainLibraryTasks();
}

// The three lists of a row belong together by position: ids[i] was shot at times[i], and expected
// holds the same ids in collection order. In the first row id 2 has time 300, id 3 has 200 and id
// 1 has 100, which gives 2, 3, 1.
void TestMaterialManager::collectionOrder_data()
{
    QTest::addColumn<QVector<int32_t>>("ids");
    QTest::addColumn<QVector<qint64>>("times");
    QTest::addColumn<QVector<int32_t>>("expected");
    QTest::newRow("newest first") << QVector<int32_t> { 1, 2, 3 } << QVector<qint64> { 100, 300, 200 }
                                  << QVector<int32_t> { 2, 3, 1 };
    // With the time the same for all, the id alone decides, and it runs downwards: 9, 6, 4.
    QTest::newRow("equal times: larger id first")
        << QVector<int32_t> { 4, 9, 6 } << QVector<qint64> { 500, 500, 500 } << QVector<int32_t> { 9, 6, 4 };
    // A missing time goes ahead of even a late real one, while 0 is an ordinary, very old time. Id
    // 2 has no time and leads, id 1 at 2000000000 follows, id 3 at 0 comes last.
    QTest::newRow("missing time first") << QVector<int32_t> { 1, 2, 3 }
                                        << QVector<qint64> { 2000000000, MaterialInfo::MissingTime, 0 }
                                        << QVector<int32_t> { 2, 1, 3 };
    // Times are compared as signed numbers. Read as unsigned, -5 would be a huge value and id 1
    // would come first.
    QTest::newRow("negative time last") << QVector<int32_t> { 1, 2 } << QVector<qint64> { -5, 10 }
                                        << QVector<int32_t> { 2, 1 };
}

// The ordering functions are static and take bare ids, so the pictures and their shoot times have
// to be in a manager before any of them is called. Sorting a whole list, inserting one by one and
// comparing pairs must all agree on the same order.
void TestMaterialManager::collectionOrder()
{
    QFETCH(QVector<int32_t>, ids);
    QFETCH(QVector<qint64>, times);
    QFETCH(QVector<int32_t>, expected);
    LibraryFixture fixture;
    MaterialManager* manager = fixture.createManager();
    for (int i = 0; i < ids.size(); ++i)
        addPicture(*manager, ids[i], times[i]);

    // sortIds works in place. Called again on a list that is already in order it answers 0, so the
    // return value tells whether there was anything to do.
    QVector<int32_t> sorted = ids;
    MaterialManager::sortIds(sorted);
    QCOMPARE(sorted, expected);
    QCOMPARE(MaterialManager::sortIds(sorted), 0);

    // Starting from an empty list and inserting in the order given must end in the same list as
    // sorting once.
    QVector<int32_t> inserted;
    for (int32_t id : ids)
        QVERIFY(MaterialManager::insertIdOrdered(inserted, id, 0));
    QCOMPARE(inserted, expected);
    // A duplicate is refused and the list stays as it is, but the position still reports where the
    // id already stands. Here that is the last index, since the last id is offered again.
    int pos = -1;
    QVERIFY(!MaterialManager::insertIdOrdered(inserted, expected.last(), 0, &pos));
    QCOMPARE(pos, expected.size() - 1);
    // Removing an id closes the gap and keeps the order of the rest. The same removal a second
    // time finds nothing and answers false.
    QVERIFY(MaterialManager::removeIdOrdered(inserted, expected.first()));
    QCOMPARE(inserted, expected.mid(1));
    QVERIFY(!MaterialManager::removeIdOrdered(inserted, expected.first()));

    // The order is strict: of two different pictures exactly one precedes the other, as a binary
    // search needs it.
    QVERIFY(MaterialManager::precedes(expected[0], expected[1]));
    QVERIFY(!MaterialManager::precedes(expected[1], expected[0]));
    // No picture has id 12345, so there is no time to compare. Such an id ranks behind a known
    // picture, whichever side of the comparison it stands on.
    QVERIFY(MaterialManager::precedes(expected[0], 12345));
    QVERIFY(!MaterialManager::precedes(12345, expected[0]));
}

// A failed search can mean three things, and the position tells them apart: the place where the id
// would go, -1 for an id without a picture, or no change at all when the list itself holds an id
// without a picture.
void TestMaterialManager::binarySearchFindsInsertionPlace()
{
    LibraryFixture fixture;
    MaterialManager* manager = fixture.createManager();
    addPicture(*manager, 9, 300);
    addPicture(*manager, 5, 200);
    addPicture(*manager, 7, 100);
    // Picture 6 is known to the manager but left out of the list, so the search has a time to
    // compare and still must not find it.
    addPicture(*manager, 6, 200);
    const QVector<int32_t> list { 9, 5, 7 };
    // An odd start value shows whether the call wrote the position or left it alone.
    int pos = -7;
    // Picture 6 has time 200, the same as picture 5. On a tie the larger id comes first, so 6
    // belongs after 9 and before 5, at index 1.
    QVERIFY(!MaterialManager::findMaterialPos(list, 6, 0, &pos));
    QCOMPARE(pos, 1);
    QVERIFY(MaterialManager::findMaterialPos(list, 7, 0, &pos));
    QCOMPARE(pos, 2);
    // Without a picture of id 42 no place can be worked out, and the position is set to -1.
    QVERIFY(!MaterialManager::findMaterialPos(list, 42, 0, &pos));
    QCOMPARE(pos, -1);

    // The list now holds 77, which no picture has. The search gives up with a warning and leaves
    // the position at -7, so a caller must look at more than the position it passed in.
    pos = -7;
    // The expected message has to be announced before the call that logs it. Qt Test also fails
    // the test if the message never comes.
    QTest::ignoreMessage(QtWarningMsg, "id not found.");
    QVERIFY(!MaterialManager::findMaterialPos({ 9, 77, 7 }, 6, 0, &pos));
    QCOMPARE(pos, -7);
    // An insert relies on the same search, so a list with an unknown id is left at its three
    // entries instead of taking the new id at a guessed place.
    QVector<int32_t> broken { 9, 77, 7 };
    QTest::ignoreMessage(QtWarningMsg, "id not found.");
    QVERIFY(!MaterialManager::insertIdOrdered(broken, 6, 0));
    QCOMPARE(broken.size(), 3);
}

// The numbering starts at 2, because the picture already holding the bare name counts as the
// first.
void TestMaterialManager::soleNewName_data()
{
    QTest::addColumn<QByteArrayList>("taken");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("free") << QByteArrayList { "a.jpg" } << QByteArray("b.jpg") << QByteArray("b.jpg");
    // Both the bare name and the one with (2) are taken, so the search goes on to (3).
    QTest::newRow("numbers taken") << QByteArrayList { "IR_0001.jpg", "IR_0001 (2).jpg" } << QByteArray("IR_0001.jpg")
                                   << QByteArray("IR_0001 (3).jpg");
    // The number goes in front of the first dot, not the last one, so "a.b.jpg" becomes "a
    // (2).b.jpg".
    QTest::newRow("first dot") << QByteArrayList { "a.b.jpg" } << QByteArray("a.b.jpg") << QByteArray("a (2).b.jpg");
    // Without a dot there is no extension to keep at the end, and the number is simply appended.
    QTest::newRow("no dot") << QByteArrayList { "notes" } << QByteArray("notes") << QByteArray("notes (2)");
}

// The taken names get into the manager the way an analysis delivers them, through
// updateAnalyzedMaterial, which is thereby shown to make a name count as used.
void TestMaterialManager::soleNewName()
{
    QFETCH(QByteArrayList, taken);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, expected);
    LibraryFixture fixture;
    MaterialManager* manager = fixture.createManager();
    int32_t id = 1;
    for (const QByteArray& used : taken) {
        manager->createMaterial(id, "/p", true);
        MaterialInfo info;
        info.fileName = used;
        QVERIFY(manager->updateAnalyzedMaterial(id, info));
        QCOMPARE(manager->getMaterial(id)->getName(), used);
        ++id;
    }
    QCOMPARE(manager->getSoleNewName(name), expected);
    // A result for an id without a picture is refused and does not create one.
    QVERIFY(!manager->updateAnalyzedMaterial(999, MaterialInfo()));
}

// The stamp is made from the clock at the time of the call, so it cannot be compared with a fixed
// text. It is read back as a time and must lie between two readings taken around the call.
void TestMaterialManager::timeStampedNames()
{
    // One second of slack on either side covers the stamp holding whole seconds only.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The folder has a dot in its name on purpose: the stamp belongs in front of the file's
    // extension, not at the first dot of the path.
    const QByteArray stamped = MaterialManager::timeStampedName("/lib.d/a.jpg");
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    const QRegularExpressionMatch match = kStampedJpg.match(QString::fromUtf8(stamped));
    QVERIFY2(match.hasMatch(), stamped.constData());
    QCOMPARE(match.captured(1), QString("/lib.d"));
    const QDateTime when = QDateTime::fromString(match.captured(2), "yyyyMMddhhmmss");
    // The stamp has no milliseconds, so they are taken off the lower bound too. A lower bound of
    // 12:00:04.700 becomes 12:00:04.000; otherwise a stamp of the same second would seem too
    // early.
    QVERIFY2(when >= before.addMSecs(-before.time().msec()) && when <= after,
        qPrintable(QString("%1 outside %2 .. %3")
                       .arg(when.toString(Qt::ISODate), before.toString(Qt::ISODate), after.toString(Qt::ISODate))));

    // A name without an extension gets the stamp at its end. Taking the dot of "lib.d" for the
    // start of an extension would put the digits into the folder name.
    QVERIFY(QRegularExpression("^/lib\\.d/notes\\d{14}$")
                .match(MaterialManager::timeStampedName("/lib.d/notes"))
                .hasMatch());
    // An empty path stays empty; a stamp alone would look like a usable file name.
    QCOMPARE(MaterialManager::timeStampedName(""), QByteArray());
    QCOMPARE(MaterialManager::fileNameOfPath("/a/b/c.jpg"), QByteArray("c.jpg"));
    QCOMPARE(MaterialManager::fileNameOfPath("c.jpg"), QByteArray("c.jpg"));
    // A backslash is an ordinary file-name character here.
    QCOMPARE(MaterialManager::fileNameOfPath("/a/x\\y.jpg"), QByteArray("x\\y.jpg"));
    QCOMPARE(MaterialManager::fileNameOfPath(""), QByteArray());
}

// Follows pictures through the trash, back again and on to deletion. The files do not exist and
// the rows say so already, so init() has neither files to analyse nor flags to correct.
void TestMaterialManager::trashAndBackRestoresPlaceAndName()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    for (int id = 1; id <= 4; ++id)
        QVERIFY(fixture.addRow(id, "/gone/p" + QString::number(id) + ".jpg", MaterialFileMissing, 1000 * id));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    // Times are 1000 times the id, so newest first is simply the largest id first.
    QCOMPARE(manager->getLibraryIds(), (QVector<int32_t> { 4, 3, 2, 1 }));
    QVERIFY(manager->isNameExist("p3.jpg"));

    // The lists are checked after modBatchMaterialFlag, the stored flag after
    // modBatchMaterialFlagToDB. A change of flag is made with both calls.
    QVERIFY(manager->modBatchMaterialFlag({ 3 }, MaterialInTrash));
    QCOMPARE(manager->getLibraryIds(), (QVector<int32_t> { 4, 2, 1 }));
    QCOMPARE(manager->getTrashIds(), QVector<int32_t> { 3 });
    // A picture in the trash gives its name free, so another picture can take it meanwhile.
    QVERIFY(!manager->isNameExist("p3.jpg"));
    QVERIFY(manager->modBatchMaterialFlagToDB({ 3 }, MaterialInTrash));
    QCOMPARE(fixture.number("SELECT material_flag FROM materials WHERE rowid = 3"), 4);

    // Picture 3 returns to its old place by its time, 3000, between 4000 and 2000, and not to
    // either end. Its name leads to it again.
    QVERIFY(manager->modBatchMaterialFlag({ 3 }, MaterialInLibrary));
    QCOMPARE(manager->getLibraryIds(), (QVector<int32_t> { 4, 3, 2, 1 }));
    QVERIFY(manager->getTrashIds().isEmpty());
    QCOMPARE(manager->getMaterialByName("p3.jpg"), manager->getMaterial(3));

    // Marking the pictures takes them out of the list first. removeBatchMaterial then drops them
    // from memory and from the database, which leaves 2 of the 4 rows.
    QVERIFY(manager->modBatchMaterialFlag({ 2, 3 }, TOBEDELETED));
    QVERIFY(manager->modBatchMaterialFlagToDB({ 2, 3 }, TOBEDELETED));
    QCOMPARE(manager->getLibraryIds(), (QVector<int32_t> { 4, 1 }));
    QVERIFY(manager->removeBatchMaterial({ 2, 3 }));
    QVERIFY(!manager->hasMaterial(2));
    QCOMPARE(fixture.number("SELECT count(*) FROM materials"), 2);
    // An empty batch is answered with false, not counted as done.
    QVERIFY(!manager->modBatchMaterialFlag({}, 1));

    // A shoot time that changes re-sorts the lists.
    MaterialInfo info = manager->getMaterial(1)->getMaterialInfo();
    // Picture 1 goes from time 1000 to 99999 and so passes picture 4 at 4000. The caller only
    // updates the picture and does not sort anything itself.
    info.shootTime = 99999;
    manager->getMaterial(1)->updateRemanentInfo(info);
    QCOMPARE(manager->getLibraryIds(), (QVector<int32_t> { 1, 4 }));
}

// The flags are given as the numbers the database holds: 0 not analysed, 1 in the library, 3 file
// missing, 4 in the trash. What init() does depends on the stored flag together with whether the
// file is there.
void TestMaterialManager::initReadsRowsAndAnalysesTheUnread_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<int>("flagAfterInit");
    QTest::addColumn<int>("flagInDatabase");
    QTest::addColumn<bool>("analysed");
    QTest::newRow("in library, file gone") << 1 << false << 3 << 3 << false;
    // The trash outranks a missing file: the flag stays 4, so the picture is still found in the
    // trash.
    QTest::newRow("in trash, file gone") << 4 << false << 4 << 4 << false;
    // A picture already analysed whose file is there is taken from its row; the file is not read
    // again.
    QTest::newRow("in library") << 1 << true << 1 << 1 << false;
    QTest::newRow("missing, still gone") << 3 << false << 3 << 3 << false;
    QTest::newRow("not analysed") << 0 << true << 1 << 1 << true;
    // A file that came back is treated like a new one: it is analysed afresh and its flag returns
    // to 1.
    QTest::newRow("missing, file is back") << 3 << true << 1 << 1 << true;
}

// The row calls the picture "stored.png" although the file is "shot.png". Whichever name the
// picture has at the end tells whether the row was kept or the file was analysed.
void TestMaterialManager::initReadsRowsAndAnalysesTheUnread()
{
    QFETCH(int, flag);
    QFETCH(bool, fileThere);
    QFETCH(int, flagAfterInit);
    QFETCH(int, flagInDatabase);
    QFETCH(bool, analysed);
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    const QString path = fixture.outside + "/shot.png";
    if (fileThere)
        QVERIFY(writePicture(path, 64, 48, qRgb(50, 60, 70)));
    QVERIFY(fixture.addRow(5, path, flag, 1700000000, true, "stored.png", 3));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    // The analysis is queued by init() and not finished when it returns, so the new values can be
    // checked only after the drain.
    drainLibraryTasks();

    Material* material = manager->getMaterial(5);
    QVERIFY(material);
    const MaterialInfo info = material->getMaterialInfo();
    QCOMPARE(info.materialFlag, flagAfterInit);
    QCOMPARE(fixture.number("SELECT material_flag FROM materials WHERE rowid = 5"), flagInDatabase);
    // An analysis replaces name and size with those of the file, in memory and in the database
    // alike.
    if (analysed) {
        QCOMPARE(info.pixelWidth, 64);
        QCOMPARE(info.fileName, QByteArray("shot.png"));
        QCOMPARE(fixture.number("SELECT pixel_height FROM materials WHERE rowid = 5"), 48);
    } else {
        QCOMPARE(info.fileName, QByteArray("stored.png"));
        QCOMPARE(info.shootTime, 1700000000);
        // Only a picture newly found gone, with flag 1 and no file, has its type changed from the
        // stored 3 to 1. One already marked missing keeps the 3.
        QCOMPARE(int(info.type), flag == 1 && !fileThere ? 1 : 3);
    }
    // The starting flag alone decides the list. A picture whose file is missing stays in the
    // library list, so the user still sees it.
    QCOMPARE(manager->getTrashIds().contains(5), flag == 4);
    QCOMPARE(manager->getLibraryIds().contains(5), flag != 4);
}

// A start that cannot mark the gone files loads nothing: the library is
// closed with the reason, the rows as they were.
void TestMaterialManager::initClosesLibraryAtFailedDatabaseWrite()
{
    // The four rows cover the cases side by side: row 1 is already marked missing, rows 2 and 4
    // have to be marked, and row 3 has its file and waits for analysis.
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    const QString there = fixture.outside + "/there.png";
    QVERIFY(writePicture(there, 8, 8, qRgb(0, 0, 0)));
    QVERIFY(fixture.addRow(1, "/gone/a.jpg", MaterialFileMissing, 1000));
    QVERIFY(fixture.addRow(2, "/gone/b.jpg", MaterialInLibrary, 2000));
    QVERIFY(fixture.addRow(3, there, MaterialNotAnalysed, 3000));
    QVERIFY(fixture.addRow(4, "/gone/d.jpg", MaterialInLibrary, 4000));
    // Only the last mark is refused: all marks are one transaction, so none stays.
    QVERIFY(fixture.exec("CREATE TRIGGER refuse BEFORE UPDATE ON materials WHEN OLD.rowid = 4 "
                         "BEGIN SELECT RAISE(ABORT, 'no'); END"));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(!manager->init());
    drainLibraryTasks();
    // Not even rows 1 and 3 are loaded, though neither of them needed the mark that failed.
    QVERIFY(manager->getLibraryIds().isEmpty());
    QVERIFY(!manager->hasMaterial(1) && !manager->hasMaterial(3));
    QVERIFY(!fixture.db->isOpen());
    // The reason is kept in two places, the finding of the start check and the closure of the
    // database, and both must say the same.
    QCOMPARE(fixture.db->startCheck().finding(), LibraryDatabaseCheck::Unreadable);
    QCOMPARE(fixture.db->closure(), FileMgmtDatabase::Closure::Unreadable);
    // The trigger does not refuse the mark of row 2. Its flag is still 1 only because the whole
    // transaction was undone.
    QCOMPARE(fixture.number("SELECT material_flag FROM materials WHERE rowid = 2"), 1);
    QCOMPARE(fixture.number("SELECT material_flag FROM materials WHERE rowid = 4"), 1);
}

// Enough pictures in one folder that it is listed rather than asked file by
// file: files that came back are analysed again, files that went are marked,
// a link counts only when its target is there.
void TestMaterialManager::initChecksFilesFolderByFolder()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    const QString folder = fixture.outside + "/shots";
    QVERIFY(QDir().mkpath(folder));
    QMap<int32_t, int> expected;
    // Two rhythms run against each other so that all four cases occur: id 1 is in the library with
    // its file, 2 is marked missing but has one, 3 is in the library without one, and 6 is marked
    // missing and is.
    for (int id = 1; id <= 20; ++id) {
        const QString path = folder + QString("/IR_%1.png").arg(id);
        const bool there = id % 3 != 0;
        if (there)
            QVERIFY(writePicture(path, 16, 12, qRgb(id, 0, 0)));
        const int flag = id % 2 ? MaterialInLibrary : MaterialFileMissing;
        QVERIFY(fixture.addRow(id, path, flag, 1000 + id, true, "stored.png", 3));
        // The expected flag follows from the file alone; the stored flag must not matter.
        expected.insert(id, there ? MaterialInLibrary : MaterialFileMissing);
    }
    // Both links are entries of the folder, so a listing shows both names. Only IR_1.png exists as
    // a target, which means the listing alone cannot settle whether a link counts as present.
    QVERIFY(QFile::link(folder + "/IR_1.png", folder + "/link_ok.png"));
    QVERIFY(QFile::link(folder + "/none.png", folder + "/link_broken.png"));
    QVERIFY(fixture.addRow(21, folder + "/link_ok.png", MaterialInLibrary, 1021, true, "stored.png", 3));
    QVERIFY(fixture.addRow(22, folder + "/link_broken.png", MaterialInLibrary, 1022, true, "stored.png", 3));
    expected.insert(21, MaterialInLibrary);
    expected.insert(22, MaterialFileMissing);

    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    drainLibraryTasks();
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        // The id goes into the failure message, since the loop would otherwise not tell which row
        // went wrong.
        const QByteArray row = "id " + QByteArray::number(it.key());
        QVERIFY2(manager->getMaterial(it.key()), row);
        QCOMPARE(manager->getMaterial(it.key())->getMaterialFlag(), it.value());
        QCOMPARE(fixture.number("SELECT material_flag FROM materials WHERE rowid = ?", { it.key() }), it.value());
    }
    // All 22 pictures stay in the library list, those marked missing included.
    QCOMPARE(manager->getLibraryIds().size(), 22);
}

// A listing may hold every name of a large folder: it is handed on, not copied.
static_assert(!std::is_copy_constructible<OstrelPlatform::FolderEntries>::value
        && !std::is_copy_assignable<OstrelPlatform::FolderEntries>::value,
    "a folder listing is moved, never copied");

// A listing made beforehand may only save work. Whatever folder it is of, and however that folder
// is spelled, the answers must come out the same.
void TestMaterialManager::filesPresentAnswersAsFileInfoExists_data()
{
    // Which folder was listed beforehand, if any.
    QTest::addColumn<QString>("listed");
    QTest::newRow("each folder listed on its own") << QString();
    QTest::newRow("the folder of many listed beforehand") << QStringLiteral("/many");
    QTest::newRow("the same folder spelled with a slash") << QStringLiteral("/many/");
    QTest::newRow("another folder listed beforehand") << QStringLiteral("/few");
}

void TestMaterialManager::filesPresentAnswersAsFileInfoExists()
{
    // Compares filesPresent path by path with what QFileInfo::exists says. No answer is written
    // down here, so the test also holds on file systems that ignore upper and lower case.
    QFETCH(QString, listed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    QVERIFY(QDir().mkpath(root + "/many/sub"));
    QVERIFY(QDir().mkpath(root + "/few"));
    QVector<QByteArray> paths;
    // Every fourth file, f3, f7 and f11, is left out, which gives 9 present and 3 absent names in
    // one folder.
    for (int i = 0; i < 12; ++i) {
        const QString name = QString("/many/f%1.jpg").arg(i);
        if (i % 4 != 3)
            QVERIFY(writeFile(root + name, "x"));
        paths << (root + name).toUtf8();
    }
    QVERIFY(writeFile(root + "/many/.hidden.jpg", "x"));
    QVERIFY(writeFile(root + QString::fromUtf8("/many/W\xc3\xa4rme.jpg"), "x"));
    QVERIFY(writeFile(root + "/few/one.jpg", "x"));
    QVERIFY(QFile::link(root + "/many/f0.jpg", root + "/many/link.jpg"));
    // f3.jpg was never written, so this link dangles. Its name is in the folder, yet
    // QFileInfo::exists follows the link and answers no.
    QVERIFY(QFile::link(root + "/many/f3.jpg", root + "/many/broken.jpg"));
    // Many of these would go wrong if a path were only compared with the listed names: another
    // case, a trailing or double slash, "." and "..", a folder instead of a file, and names beyond
    // ASCII.
    for (const char* name :
        { "/many/.hidden.jpg", "/many/W\xc3\xa4rme.jpg", "/many/sub", "/many/link.jpg", "/many/broken.jpg",
            "/many/F0.jpg", "/many/sub/", "/many/.", "/many/..", "/few/one.jpg", "/few/two.jpg", "/many//f1.jpg" })
        paths << root.toUtf8() + name;
    // Ten paths in a folder that does not exist: a listing that finds nothing must give "absent"
    // for each of them.
    for (int i = 0; i < 10; ++i)
        paths << root.toUtf8() + "/absent/f" + QByteArray::number(i) + ".jpg";
    // Paths without a folder part, and the root, which has no name within a folder.
    paths << ""
          << "relative.jpg"
          << "/";

    // Handed over by a move, as the start's listing thread hands it over:
    // the names it finds must still be its own once the first one is gone.
    std::optional<OstrelPlatform::FolderEntries> listing;
    // The listing is moved out of a local that ends with this block, so names that still pointed
    // into the local would be dangling when filesPresent uses them.
    if (!listed.isEmpty()) {
        OstrelPlatform::FolderEntries read(root + listed);
        listing = std::move(read);
    }
    const QVector<bool> present = filesPresent(paths, listing ? &*listing : nullptr);
    QCOMPARE(present.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i)
        QVERIFY2(present[i] == QFileInfo::exists(QString::fromUtf8(paths[i])), paths[i].constData());
}

// More rows than the library reads in one piece, shot in an order of their
// own (many at the same second) and not in id order: every row is loaded,
// the lists run newest first with the larger id first on a tie, gone files
// are marked and the counts agree with the rows.
void TestMaterialManager::largeLibraryLoadsWholeInCollectionOrder()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    // At 20,500 rows the 3,000 shoot times repeat about seven times. 7919 shares no factor with
    // 3000, so the remainder repeats only after 3,000 ids: ids 1 and 3001 both get 1919, and tie
    // at 1919 * 4320 seconds after the first shot.
    const int rows = 20500;
    const int64_t firstShot = 1700000000;
    struct Expected {
        int32_t id;
        int64_t time;
    };
    std::vector<Tabrix::SqlParams> values;
    QVector<Expected> library;
    QVector<Expected> trash;
    QMap<int32_t, int> flags;
    for (int32_t id = 1; id <= rows; ++id) {
        // 3,000 distinct seconds over 150 days, in no order of the ids.
        const int64_t time = firstShot + (int64_t(id) * 7919 % 3000) * 4320;
        const QString path = fixture.library + QString("/IR_%1.jpg").arg(id);
        // Every tenth picture is in the trash and every third has no file. Both rules meet at id
        // 30, which must stay in the trash and not be marked missing.
        const bool inTrash = id % 10 == 0;
        const bool there = id % 3 != 0;
        if (there)
            QVERIFY(writeFile(path, "x"));
        // A picture without its file is still written as being in the library. Marking it is left
        // to init(), which is what the count further down checks.
        values.push_back({ id, QString("IR_%1.jpg").arg(id).toStdString(), path.toStdString(),
            inTrash ? int(MaterialInTrash) : int(MaterialInLibrary), time });
        (inTrash ? trash : library).append({ id, time });
        // The flag expected after the start: the trash goes first, then the file decides. Id 10
        // gives in trash, id 1 in library, id 3 missing.
        flags.insert(id, inTrash ? MaterialInTrash : there ? MaterialInLibrary : MaterialFileMissing);
    }
    {
        // The rows go in over a connection of their own, in one transaction, because committing
        // 20,500 inserts one by one would take very long. The connection ends with this block,
        // before the manager starts to read.
        Tabrix::SqlDatabase raw;
        QVERIFY(raw.open(libraryDatabasePath(), false, std::string()));
        QVERIFY(raw.begin());
        QVERIFY(raw.execEach("INSERT INTO materials (rowid, file_name, file_dir, type, material_flag, is_reference, "
                             "shoot_time) VALUES (?, ?, ?, 4, ?, 0, datetime(?, 'unixepoch', 'localtime'))",
            values));
        QVERIFY(raw.commit());
    }

    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    drainLibraryTasks();

    // Works out the expected order apart from the manager's own sorting, so an error there cannot
    // hide itself. The list is taken by value because it is sorted in place.
    const auto newestFirst = [](QVector<Expected> list) {
        std::sort(list.begin(), list.end(),
            [](const Expected& a, const Expected& b) { return a.time > b.time || (a.time == b.time && a.id > b.id); });
        QVector<int32_t> ids;
        for (const Expected& entry : list)
            ids.append(entry.id);
        return ids;
    };
    QCOMPARE(manager->getLibraryIds(), newestFirst(library));
    QCOMPARE(manager->getTrashIds(), newestFirst(trash));
    // The sum shows that no picture was dropped or put into both lists: 18,450 in the library and
    // 2,050 in the trash make 20,500.
    QCOMPARE(manager->getLibraryIds().size() + manager->getTrashIds().size(), rows);
    int missing = 0;
    for (auto it = flags.constBegin(); it != flags.constEnd(); ++it) {
        const Material* material = manager->getMaterial(it.key());
        QVERIFY2(material, QByteArray::number(it.key()));
        QCOMPARE(material->getMaterialFlag(), it.value());
        // The time is stored as local date text and read back as seconds, so this also checks that
        // the way there and back loses nothing.
        QCOMPARE(material->getShootTime(), firstShot + (int64_t(it.key()) * 7919 % 3000) * 4320);
        missing += it.value() == MaterialFileMissing ? 1 : 0;
    }
    // The database must agree with memory. Of the 6,833 ids divisible by 3, the 683 also divisible
    // by 10 are in the trash, which leaves 6,150 marked missing.
    QCOMPARE(fixture.number("SELECT count(*) FROM materials WHERE material_flag = ?", { int(MaterialFileMissing) }),
        missing);

    // Read back whole: every row once, oldest first, each with its own path.
    QVector<MaterialInfo> read;
    QVERIFY(fixture.db->queryAllMaterials(read));
    QCOMPARE(read.size(), rows);
    // The number of rows alone would not show one row read twice and another left out. The set of
    // ids does.
    QSet<int32_t> seen;
    for (int i = 0; i < read.size(); ++i) {
        const MaterialInfo& row = read[i];
        seen.insert(row.id);
        QCOMPARE(row.filePath, (fixture.library + QString("/IR_%1.jpg").arg(row.id)).toUtf8());
        if (i > 0) {
            // The database returns the rows in exactly the opposite order of the collection: older
            // first and, at the same second, the smaller id first.
            const MaterialInfo& before = read[i - 1];
            QVERIFY2(before.shootTime < row.shootTime || (before.shootTime == row.shootTime && before.id < row.id),
                QByteArray::number(row.id));
        }
    }
    QCOMPARE(seen.size(), rows);
}

// What a crash leaves in the library folder under temporary names goes at
// the next start: files and links to files, also dangling ones; a folder
// (or a link to one) and every other name stay.
void TestMaterialManager::leftoverTemporaryFilesGoFoldersStay()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path();
    // The names come from temporaryPathFor itself, so the test keeps to whatever pattern the
    // program writes under. The target files need not exist for that.
    const QString file = temporaryPathFor(folder + "/a.jpg");
    const QString hiddenTarget = temporaryPathFor(folder + "/.b.jpg");
    const QString linkToFile = temporaryPathFor(folder + "/c.jpg");
    const QString dangling = temporaryPathFor(folder + "/d.jpg");
    const QString subFolder = temporaryPathFor(folder + "/e");
    const QString linkToFolder = temporaryPathFor(folder + "/f");
    QVERIFY(writeFile(file, "x"));
    QVERIFY(writeFile(hiddenTarget, "x"));
    QVERIFY(writeFile(folder + "/a.jpg", "kept"));
    // A name that only resembles a temporary one. It is absent from the expected list, so removing
    // it would make the comparison fail.
    QVERIFY(writeFile(folder + "/.ostrel-tmp", "kept: no token, no name"));
    // The link has a temporary name but leads to a real picture. Only the link may go; a.jpg is
    // among the files checked to be kept.
    QVERIFY(QFile::link(folder + "/a.jpg", linkToFile));
    QVERIFY(QFile::link(folder + "/none.jpg", dangling));
    QVERIFY(QDir().mkpath(subFolder));
    QVERIFY(QDir().mkpath(folder + "/real"));
    QVERIFY(QFile::link(folder + "/real", linkToFolder));

    QStringList removed = removeTemporaryFiles(folder);
    // The order in which a folder is listed is not part of the promise, so both lists are sorted
    // before they are compared.
    removed.sort();
    QStringList expected { file, hiddenTarget, linkToFile, dangling };
    expected.sort();
    QCOMPARE(removed, expected);
    // exists() follows a link and is false for a dangling one, so it alone would pass while the
    // link is still there. isSymLink() looks at the link itself.
    for (const QString& gone : expected)
        QVERIFY2(!QFileInfo(gone).exists() && !QFileInfo(gone).isSymLink(), qPrintable(gone));
    for (const QString& kept : { folder + "/a.jpg", subFolder, linkToFolder, folder + "/real" })
        QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
    // A folder that does not exist counts as one without leftovers.
    QVERIFY(removeTemporaryFiles(folder + "/absent").isEmpty());
}

void TestMaterialManager::analysisCopiesLibraryFilesInWithoutReplacing()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    // Pictures the library owns whose files still lie outside its folder,
    // as an import interrupted before its copy leaves them.
    const QString same = fixture.outside + "/same.png";
    const QString clash = fixture.outside + "/clash.png";
    QVERIFY(writePicture(same, 20, 10, qRgb(1, 1, 1)));
    QVERIFY(writePicture(clash, 20, 10, qRgb(2, 2, 2)));
    // The same content is already in the library under the same name, so the picture should take
    // over that file and need no second copy.
    QVERIFY(QFile::copy(same, fixture.library + "/same.png"));
    // Here only the name is the same. The copy must go elsewhere and leave this file as it is.
    QVERIFY(writeFile(fixture.library + "/clash.png", "a different file"));
    // The last argument says the picture is no reference but owned by the library. That is why its
    // file has to be brought in.
    QVERIFY(fixture.addRow(1, same, MaterialNotAnalysed, 1000, false));
    QVERIFY(fixture.addRow(2, clash, MaterialNotAnalysed, 2000, false));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    drainLibraryTasks();

    QCOMPARE(manager->getMaterial(1)->getFilePath(), (fixture.library + "/same.png").toUtf8());
    // The name is taken by other content, so the copy gets a time stamp before the extension, as
    // in "clash20240102030405.png".
    const QByteArray copied = manager->getMaterial(2)->getFilePath();
    QVERIFY2(
        QRegularExpression("/clash\\d{14}\\.png$").match(QString::fromUtf8(copied)).hasMatch(), copied.constData());
    QCOMPARE(readFile(QString::fromUtf8(copied)), readFile(clash));
    QCOMPARE(readFile(fixture.library + "/clash.png"), QByteArray("a different file"));
    // The next start finds the copies, not the outside files.
    QCOMPARE(QByteArray::fromStdString(fixture.text("SELECT file_dir FROM materials WHERE rowid = 2")), copied);
    QCOMPARE(fixture.number("SELECT material_flag FROM materials WHERE rowid = 2"), 1);
}

// init() sorts the whole library at once. This compares its lists and name lookup with what
// inserting row after row would give, on 2,000 random rows full of ties and repeated names.
void TestMaterialManager::sortOnceGivesPerRowInsertOrder()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    // A fixed seed lets a failure be repeated with the same rows.
    QRandomGenerator random(20261216);
    QVector<int> ids;
    for (int id = 1; id <= 2000; ++id)
        ids << id;
    std::shuffle(ids.begin(), ids.end(), random);
    QVERIFY(fixture.exec("BEGIN"));
    Tabrix::SqlDatabase raw;
    QVERIFY(raw.open(dbFilePath("CollectionDatabase.db").toStdString(), false, std::string()));
    QVERIFY(raw.begin());
    for (int id : ids) {
        // About one row in ten has no time, and the others share 50 different hours. That makes
        // many ties, where the order hangs on the id.
        const int64_t time
            = random.bounded(10) == 0 ? MaterialInfo::MissingTime : 1600000000 + random.bounded(50) * 3600;
        const int flag = random.bounded(5) == 0 ? MaterialInTrash : MaterialFileMissing;
        // 300 possible names for 2,000 rows force repeats, so it matters which picture a name
        // leads to.
        const std::string name = "n" + std::to_string(random.bounded(300)) + ".jpg";
        // The time is bound twice, first for the comparison that turns a missing time into NULL
        // and then for the conversion into date text.
        QVERIFY(raw.exec("INSERT INTO materials (rowid, file_name, file_dir, material_flag, shoot_time) VALUES "
                         "(?, ?, '/gone', ?, CASE WHEN ? = 4291722061 THEN NULL ELSE "
                         "datetime(?, 'unixepoch', 'localtime') END)",
            { id, name, flag, time, time }));
    }
    QVERIFY(raw.commit());
    raw.close();

    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());

    // What inserting row by row, in the order the database returns them, gives.
    QVector<MaterialInfo> rows;
    QVERIFY(fixture.db->queryAllMaterials(rows));
    // The inserts look up shoot times by id, so this reference can be built only now that init()
    // has loaded the pictures.
    QVector<int32_t> library;
    QVector<int32_t> trash;
    QMap<QByteArray, int32_t> firstNames;
    for (const MaterialInfo& row : rows) {
        if (row.materialFlag == MaterialInTrash) {
            QVERIFY(MaterialManager::insertIdOrdered(trash, row.id, 0));
        } else {
            // Of several pictures with one name, the first row outside the trash holds it. Names
            // of trashed pictures do not count here, just as they are free in the manager.
            if (!firstNames.contains(row.fileName))
                firstNames.insert(row.fileName, row.id);
            QVERIFY(MaterialManager::insertIdOrdered(library, row.id, 0));
        }
    }
    QCOMPARE(manager->getLibraryIds(), library);
    QCOMPARE(manager->getTrashIds(), trash);
    for (auto it = firstNames.constBegin(); it != firstNames.constEnd(); ++it)
        QCOMPARE(manager->getMaterialByName(it.key())->getId(), it.value());
}

// The template database describes its example pictures in advance. Each file is read afresh and
// compared with its row, so replacing an example without updating the template makes this fail.
void TestMaterialManager::templateRowsDescribeTheirExampleFiles()
{
    LibraryFixture fixture(true);
    QVERIFY(fixture.opened);
    QVector<MaterialInfo> rows;
    QVERIFY(fixture.db->queryAllMaterials(rows));
    QCOMPARE(rows.size(), 3);
    for (const MaterialInfo& row : rows) {
        MaterialInfo read;
        PicFileAdapter().loadMaterialInfo(read, (appFolder() + "ExamplePic/").toUtf8() + row.fileName);
        // The template's path is relative to the program's folder, since it cannot know where the
        // program will be installed.
        QCOMPARE(row.filePath, "ExamplePic/" + row.fileName);
        QCOMPARE(row.type, read.type);
        QCOMPARE(row.pixelWidth, read.pixelWidth);
        QCOMPARE(row.pixelHeight, read.pixelHeight);
        QCOMPARE(row.deviceSerial, read.deviceSerial);
        QCOMPARE(row.shootTime, read.shootTime);
        QCOMPARE(row.annotationFlag, read.annotationFlag);
        QCOMPARE(row.materialFlag, int(MaterialInLibrary));
        QCOMPARE(read.materialFlag, int(MaterialInLibrary));
        // The rows start out as references because their files belong to the program. The first
        // start turns them into the library's own copies.
        QCOMPARE(row.isReference, true);
    }
}

void TestMaterialManager::templateStartCopiesExamplePictures()
{
    LibraryFixture fixture(true);
    QVERIFY(fixture.opened);
    QVERIFY(fixture.db->isCreatedFromTemplate());
    const QString examples = appFolder() + "ExamplePic/";
    // Prepares two of the example names in the library: one with the very same content, which can
    // be taken over, and one with a file of the user's, which must survive.
    QVERIFY(QFile::copy(examples + "RadiometricExample.jpg", fixture.library + "/RadiometricExample.jpg"));
    QVERIFY(writeFile(fixture.library + "/TrailerExample.jpg", "the user's own file"));

    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    QCOMPARE(manager->getLibraryIds().size(), 3);
    QCOMPARE(readFile(fixture.library + "/TrailerExample.jpg"), QByteArray("the user's own file"));
    for (int32_t id : manager->getLibraryIds()) {
        const MaterialInfo info = manager->getMaterial(id)->getMaterialInfo();
        const QString path = QString::fromUtf8(info.filePath);
        QVERIFY2(path.startsWith(fixture.library + "/"), info.filePath.constData());
        // Whether a file was copied or taken over, the picture must end at a file with the content
        // of its example.
        QCOMPARE(readFile(path), readFile(examples + QString::fromUtf8(info.fileName)));
        // From here on the library owns the file. If the picture stayed a reference, moving the
        // library would leave it behind.
        QCOMPARE(info.isReference, false);
        QCOMPARE(info.materialFlag, 1);
        if (info.fileName == "TrailerExample.jpg")
            QVERIFY(QRegularExpression("/TrailerExample\\d{14}\\.jpg$").match(path).hasMatch());
        else
            QCOMPARE(path, fixture.library + "/" + info.fileName);
        QCOMPARE(QByteArray::fromStdString(fixture.text("SELECT file_dir FROM materials WHERE rowid = ?", { id })),
            info.filePath);
        QCOMPARE(fixture.number("SELECT is_reference FROM materials WHERE rowid = ?", { id }), 0);
    }
    // Four files for three pictures: the one taken over, the two copies, and the user's own file
    // whose name forced a stamp.
    QCOMPARE(QDir(fixture.library).entryList(QDir::Files).size(), 4);
}

// Three files called a.jpg compete for one name: one already in the library and two imported from
// different folders.
void TestMaterialManager::importCopiesGetFreeNamesAndOneDatabaseWrite()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    QVERIFY(writeFile(fixture.library + "/a.jpg", "already in the library"));
    QDir().mkpath(fixture.outside + "/one");
    QDir().mkpath(fixture.outside + "/two");
    QVERIFY(writeFile(fixture.outside + "/one/a.jpg", "first"));
    QVERIFY(writeFile(fixture.outside + "/two/a.jpg", "second"));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());

    const QVector<QByteArray> paths { (fixture.outside + "/one/a.jpg").toUtf8(),
        (fixture.outside + "/two/a.jpg").toUtf8() };
    QVector<int32_t> ids;
    // The call fills in the new ids. The pictures exist at once with their outside paths, but do
    // not show in the library list before they are copied and analysed.
    QVERIFY(manager->addBatchNewMaterial(ids, paths, false));
    QCOMPARE(ids.size(), 2);
    QCOMPARE(manager->getMaterial(ids[0])->getFilePath(), paths[0]);
    QVERIFY(manager->getLibraryIds().isEmpty());

    // Two import batches before the drain runs: both copies, one write.
    QVERIFY(manager->copyBatchMaterialToLibrary({ ids[0] }, { paths[0] }));
    QVERIFY(manager->copyBatchMaterialToLibrary({ ids[1] }, { paths[1] }));
    drainLibraryTasks();
    QCOMPARE(readFile(fixture.library + "/a.jpg"), QByteArray("already in the library"));
    QStringList seen;
    for (int i = 0; i < 2; ++i) {
        const QByteArray path = manager->getMaterial(ids[i])->getFilePath();
        // Both copies may be made within the same second and then get the same stamp. The pattern
        // therefore also allows a number behind it, and the check below insists that the two names
        // differ.
        QVERIFY2(kStampedJpg.match(QString::fromUtf8(path)).hasMatch(), path.constData());
        QCOMPARE(readFile(QString::fromUtf8(path)), i == 0 ? QByteArray("first") : QByteArray("second"));
        QCOMPARE(QByteArray::fromStdString(fixture.text("SELECT file_dir FROM materials WHERE rowid = ?", { ids[i] })),
            path);
        seen << QString::fromUtf8(path);
    }
    QVERIFY2(seen[0] != seen[1], qPrintable(QString("both copies became %1").arg(seen[0])));
    // An import copies and does not move: the source stays in its place.
    QCOMPARE(readFile(fixture.outside + "/one/a.jpg"), QByteArray("first"));
}

// The names contain an apostrophe and a semicolon, which would break a statement put together as
// text. They must reach the database and come back unchanged.
void TestMaterialManager::namesTagsAndFlagsReachDatabase()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    for (int id = 1; id <= 3; ++id)
        QVERIFY(fixture.addRow(id, "/gone/p" + QString::number(id) + ".jpg", MaterialFileMissing, 1000 * id));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());

    QVERIFY(manager->renameMaterial("p1.jpg", "it's.jpg"));
    // renameMaterial refuses a name another picture has, and also the picture's own present name.
    // It does not look for a free one, unlike the calls below.
    QVERIFY(!manager->renameMaterial("p2.jpg", "it's.jpg"));
    QVERIFY(!manager->renameMaterial("p2.jpg", "p2.jpg"));
    QCOMPARE(fixture.text("SELECT file_name FROM materials WHERE rowid = 1"), std::string("it's.jpg"));
    // The batch call resolves a clash itself: "it's.jpg" belongs to picture 1, so picture 2
    // becomes "it's (2).jpg", while "x;y.jpg" is free and taken as it is.
    QVERIFY(manager->modBatchMaterialName({ 2, 3 }, { "it's.jpg", "x;y.jpg" }));
    QCOMPARE(fixture.text("SELECT file_name FROM materials WHERE rowid = 2"), std::string("it's (2).jpg"));
    QCOMPARE(fixture.text("SELECT file_name FROM materials WHERE rowid = 3"), std::string("x;y.jpg"));
    // The picture's own name counts as taken as well. Asking for "x;y.jpg" again turns it into
    // "x;y (2).jpg" and frees the old name.
    QVERIFY(manager->modMaterialSoleName(3, "x;y.jpg"));
    QCOMPARE(manager->getMaterial(3)->getName(), QByteArray("x;y (2).jpg"));
    QVERIFY(manager->isNameExist("x;y (2).jpg"));
    QVERIFY(!manager->isNameExist("x;y.jpg"));

    QVERIFY(manager->modBatchMaterialColorTag({ 1, 3 }, YellowTag));
    QCOMPARE(fixture.number("SELECT count(*) FROM materials WHERE color = 3"), 2);
    QVERIFY(manager->modMaterialAnnotationFlag(2, Annotated));
    QCOMPARE(fixture.number("SELECT annotation_flag FROM materials WHERE rowid = 2"), 1);
    // No picture has id 77, so nothing is changed and the answer is false.
    QVERIFY(!manager->modMaterialAnnotationFlag(77, Annotated));

    // A tag the database refused is logged and not taken: memory stays as
    // the database is. A name keeps its change in memory.
    QVERIFY(fixture.exec("CREATE TRIGGER refuse BEFORE UPDATE ON materials BEGIN SELECT RAISE(ABORT, 'no'); END"));
    // The refused tag logs two messages, one for the failed commit and one naming the step. Both
    // are announced before the call.
    QTest::ignoreMessage(QtCriticalMsg, "commit failed!");
    QTest::ignoreMessage(QtWarningMsg, "upDateBatchMterialColorTagToDB");
    QVERIFY(!manager->modBatchMaterialColorTag({ 1 }, GreenTag));
    QCOMPARE(manager->getMaterial(1)->getMaterialInfo().colorTag, YellowTag);
    QTest::ignoreMessage(QtWarningMsg, "ID:2 soleNewName:z.jpg");
    // The answer is true even though the row was refused, so a caller cannot tell from it whether
    // the name is stored. The warning is the only sign.
    QVERIFY(manager->modMaterialSoleName(2, "z.jpg"));
}

void TestMaterialManager::libraryMoveToSameFolderAnswersFalse()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    QVERIFY(writeFile(fixture.library + "/a.jpg", "a"));
    QVERIFY(fixture.addRow(1, fixture.library + "/a.jpg", 1, 1000, false));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    // The same folder, the same folder with a slash at the end and an empty target are all turned
    // down. Were the slash spelling taken for another folder, the move would copy files onto
    // themselves and then delete them as old.
    QVERIFY(!manager->copyOrigMgmtMaterialsToNew(fixture.library, nullptr, 10000));
    QVERIFY(!manager->copyOrigMgmtMaterialsToNew(fixture.library + "/", nullptr, 10000));
    QVERIFY(!manager->copyOrigMgmtMaterialsToNew(QString(), nullptr, 10000));
    QCOMPARE(QDir(fixture.library).entryList(QDir::Files), QStringList { "a.jpg" });
}

void TestMaterialManager::libraryMoveOfClosedLibraryIsRefused()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    QVERIFY(writeFile(fixture.library + "/a.jpg", "a"));
    QVERIFY(fixture.addRow(1, fixture.library + "/a.jpg", 1, 1000, false));
    // The library as a start leaves it whose database stayed closed: it
    // lists no picture, though its folder holds them.
    delete fixture.db;
    fixture.db = new FileMgmtDatabase();
    MaterialManager* manager = fixture.createManager();
    QVERIFY(!manager->init());
    // Starts as None, so the reason found afterwards can only have been set by the call.
    auto failure = MaterialManager::MoveFailure::None;
    QVERIFY(!manager->copyOrigMgmtMaterialsToNew(fixture.outside + "/moved", nullptr, 10000, &failure));
    // Not "nothing to move", which would let the folder setting move alone.
    QCOMPARE(int(failure), int(MaterialManager::MoveFailure::NotRecorded));
    // The refusal comes before anything is prepared, so not even the target folder is made.
    QVERIFY(!QFileInfo::exists(fixture.outside + "/moved"));
}

// Three owned pictures move; the fourth is a reference to the user's own file and must be left
// alone, both on disk and in its row.
void TestMaterialManager::libraryMoveReplacesFilesAndPaths()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    for (int id = 1; id <= 3; ++id) {
        const QString path = fixture.library + QString("/m%1.jpg").arg(id);
        QVERIFY(writeFile(path, QByteArray::number(id)));
        QVERIFY(fixture.addRow(id, path, 1, 1000 * id, false));
    }
    const QString users = fixture.outside + "/users.jpg";
    QVERIFY(writeFile(users, "the user's"));
    QVERIFY(fixture.addRow(4, users, 1, 4000, true));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());

    const QString target = fixture.outside + "/moved";
    QVector<int> progress;
    QVERIFY(manager->copyOrigMgmtMaterialsToNew(
        target, [&](int step) { progress << step; }, 10000));
    drainLibraryTasks();
    for (int id = 1; id <= 3; ++id) {
        const QString moved = target + QString("/m%1.jpg").arg(id);
        QCOMPARE(manager->getMaterial(id)->getFilePath(), moved.toUtf8());
        QCOMPARE(readFile(moved), QByteArray::number(id));
        // The old file is gone only because its copy was made and recorded. The failure tests
        // below check that it stays otherwise.
        QVERIFY(!QFile::exists(fixture.library + QString("/m%1.jpg").arg(id)));
        QCOMPARE(QString::fromStdString(fixture.text("SELECT file_dir FROM materials WHERE rowid = ?", { id })), moved);
    }
    QCOMPARE(manager->getMaterial(4)->getFilePath(), users.toUtf8());
    QCOMPARE(readFile(users), QByteArray("the user's"));
    // The three moved files share 100 steps, 33 + 33 and the remainder of 34 for the last, and a
    // final 100 marks the end. The reference gets no step of its own.
    QCOMPARE(progress, (QVector<int> { 33, 33, 34, 100 }));
}

// A missingFlag of -1 means that the second picture has its file; any other value is the flag of a
// picture without one. The long names count 246 + 4 = 250 and 251 + 4 = 255 bytes, and 255 is the
// usual limit, so a temporary name cannot just be the full name with something added.
void TestMaterialManager::libraryMoveCopiesEveryPresentPicture_data()
{
    QTest::addColumn<QByteArray>("secondName");
    QTest::addColumn<int>("missingFlag");
    QTest::newRow("missing picture in the library") << QByteArray("m2.jpg") << int(MaterialFileMissing);
    QTest::newRow("missing picture in the trash") << QByteArray("m2.jpg") << int(MaterialInTrash);
    QTest::newRow("250-byte name") << QByteArray(246, 'n') + ".jpg" << -1;
    QTest::newRow("255-byte name") << QByteArray(251, 'n') + ".jpg" << -1;
}

// One missing picture must not stop the others from moving. It keeps its old path and its flag,
// since there is no file the new path could lead to.
void TestMaterialManager::libraryMoveCopiesEveryPresentPicture()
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
        if (!missing)
            QVERIFY(writeFile(path, QByteArray::number(id)));
        QVERIFY(fixture.addRow(id, path, missing ? missingFlag : MaterialInLibrary, 1000 * id, false));
    }
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    drainLibraryTasks();

    const QString target = fixture.outside + "/moved";
    QVector<int> progress;
    // Starts with a failure, so that None afterwards shows the successful call wrote its result.
    auto failure = MaterialManager::MoveFailure::NotRecorded;
    QVERIFY(manager->copyOrigMgmtMaterialsToNew(
        target, [&](int step) { progress << step; }, 10000, &failure));
    QCOMPARE(int(failure), int(MaterialManager::MoveFailure::None));
    drainLibraryTasks();
    for (int id = 1; id <= 3; ++id) {
        const QString old = fixture.library + "/" + QString::fromUtf8(names[id - 1]);
        const QString moved = target + "/" + QString::fromUtf8(names[id - 1]);
        const QString expected = id == 2 && secondMissing ? old : moved;
        QCOMPARE(manager->getMaterial(id)->getFilePath(), expected.toUtf8());
        QCOMPARE(
            QString::fromStdString(fixture.text("SELECT file_dir FROM materials WHERE rowid = ?", { id })), expected);
        if (id == 2 && secondMissing) {
            QCOMPARE(int(fixture.number("SELECT material_flag FROM materials WHERE rowid = 2")), missingFlag);
            continue;
        }
        QCOMPARE(readFile(moved), QByteArray::number(id));
        QVERIFY(!QFile::exists(old));
    }
    // Every file handled shows in the progress, which ends full.
    QVERIFY(!progress.isEmpty());
    // The last entry is the closing 100. What remains are the steps per file, and they have to add
    // up to 100 with a missing picture too.
    progress.removeLast();
    QCOMPARE(std::accumulate(progress.begin(), progress.end(), 0), 100);
    // Hidden files are counted as well, so a temporary file left behind in the target would show.
    QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), secondMissing ? 2 : 3);
}

void TestMaterialManager::libraryMoveFailureNamesPictureAndCause()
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
    // No free room is reported, so the failed copy is put down to a full disk and not to some
    // other cause.
    setFreeRoomForTests(0);
    const QString target = fixture.outside + "/moved";
    auto failure = MaterialManager::MoveFailure::None;
    MaterialManager::CopyFailure copyFailure;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^copy materialDir: .*/m2.jpg"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^copyOrigMgmtMaterialsToNew failed"));
    // The answer is kept and checked only after both switches are back. A failing QVERIFY returns
    // at once and would leave the faults on for the tests that follow.
    const bool moved = manager->copyOrigMgmtMaterialsToNew(target, nullptr, 10000, &failure, &copyFailure);
    setCopyFaultEvery(0);
    setFreeRoomForTests(-1);
    QVERIFY(!moved);
    QCOMPARE(int(failure), int(MaterialManager::MoveFailure::CopyFailed));
    QCOMPARE(copyFailure.pictureName, QStringLiteral("m2.jpg"));
    QCOMPARE(copyFailure.cause, writeFailureText(WriteFailure::NoRoom));
    // Both old files must be there, also the first one, whose copy had succeeded before the second
    // failed.
    for (int id = 1; id <= 2; ++id)
        QCOMPARE(readFile(fixture.library + QString("/m%1.jpg").arg(id)), QByteArray::number(id));
    // The copy already made is taken back too, so the target holds nothing that no picture refers
    // to.
    QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Lengths are in bytes of UTF-8, as file systems that limit a name to 255 bytes count them. 237 +
// 4 gives 241, and 125 letters of two bytes plus 4 give 254.
void TestMaterialManager::importCopiesNamesOfAnyLength_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("nameTaken");
    QTest::newRow("241 bytes") << QByteArray(237, 'i') + ".jpg" << false;
    QTest::newRow("250 bytes") << QByteArray(246, 'i') + ".jpg" << false;
    QTest::newRow("255 bytes") << QByteArray(251, 'i') + ".jpg" << false;
    // Two bytes a letter: a cut must not split one.
    QTest::newRow("254 bytes of two-byte letters") << QString(125, QChar(0x00FC)).toUtf8() + ".jpg" << false;
    // The copy takes a time-stamped name of its own, cut to fit.
    QTest::newRow("255 bytes, name taken") << QByteArray(251, 'i') + ".jpg" << true;
    QTest::newRow("254 bytes of two-byte letters, name taken") << QString(125, QChar(0x00FC)).toUtf8() + ".jpg" << true;
}

void TestMaterialManager::importCopiesNamesOfAnyLength()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, nameTaken);
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    const QString source = fixture.outside + "/" + QString::fromUtf8(name);
    QVERIFY(writeFile(source, "long"));
    const QString taken = fixture.library + "/" + QString::fromUtf8(name);
    // With the name already in use the copy needs a stamp, and 255 bytes plus 14 digits would be
    // 269. The name has to be shortened to fit.
    if (nameTaken)
        QVERIFY(writeFile(taken, "another"));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    QVector<int32_t> ids;
    QVERIFY(manager->addBatchNewMaterial(ids, { source.toUtf8() }, false));
    QCOMPARE(ids.size(), 1);

    QVERIFY(manager->copyBatchMaterialToLibrary(ids, { source.toUtf8() }));
    drainLibraryTasks();
    const QString copy = QString::fromUtf8(manager->getMaterial(ids[0])->getFilePath());
    QCOMPARE(QFileInfo(copy).path(), fixture.library);
    QCOMPARE(readFile(copy), QByteArray("long"));
    // Collects what the library folder should hold in the end, so the last check also finds
    // leftovers and a second copy.
    QStringList expected { QFileInfo(copy).fileName() };
    if (nameTaken) {
        QVERIFY(copy != taken);
        QCOMPARE(readFile(taken), QByteArray("another"));
        // Measured after conversion to UTF-8, since counting characters would pass a name of
        // two-byte letters that is far too long.
        QVERIFY(QFileInfo(copy).fileName().toUtf8().size() <= 255);
        expected << QString::fromUtf8(name);
    } else {
        QCOMPARE(copy, taken);
    }
    expected.sort();
    QCOMPARE(QDir(fixture.library).entryList(QDir::Files | QDir::Hidden), expected);
}

void TestMaterialManager::libraryMoveKeepsOldFilesWhenDatabaseFails_data()
{
    QTest::addColumn<bool>("onWorker");
    QTest::newRow("on the GUI thread") << false;
    QTest::newRow("on a worker thread") << true;
}

// The copies succeed and only the recording of the new paths fails. Memory, rows and files must
// then all still be at the old place, from whichever thread the move was started.
void TestMaterialManager::libraryMoveKeepsOldFilesWhenDatabaseFails()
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
    // Only updates of the path are refused, and only from here on, so the start above runs
    // undisturbed.
    QVERIFY(fixture.exec("CREATE TRIGGER refuse BEFORE UPDATE OF file_dir ON materials "
                         "BEGIN SELECT RAISE(ABORT, 'no'); END"));

    const QString target = fixture.outside + "/moved";
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^copyOrigMgmtMaterialsToNew failed"));
    // The caller must learn that the library stayed where it was.
    QVERIFY(!moveLibrary(manager, target, onWorker));
    drainLibraryTasks();
    for (int id = 1; id <= 2; ++id) {
        const QString old = fixture.library + QString("/m%1.jpg").arg(id);
        QCOMPARE(manager->getMaterial(id)->getFilePath(), old.toUtf8());
        QCOMPARE(readFile(old), QByteArray::number(id));
        QCOMPARE(QString::fromStdString(fixture.text("SELECT file_dir FROM materials WHERE rowid = ?", { id })), old);
    }
    // The finished copies are removed again once their paths could not be recorded.
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList());
}

namespace
{

// A library copy, a reference picture inside the library folder and a
// picture whose copy never reached it: ids 1, 2 and 3.
struct OwnedFiles {
    explicit OwnedFiles(LibraryFixture& fixture)
        : owned(fixture.library + "/owned.jpg")
        , reference(fixture.library + "/reference.jpg")
        , stranded(fixture.outside + "/copy-failed.jpg")
    {
        // The chain stops at the first step that fails. A constructor cannot use QVERIFY to end
        // the test, so the result is kept in ok and the test has to check it first.
        ok = writeFile(owned, "o") && writeFile(reference, "r") && writeFile(stranded, "s")
            && fixture.addRow(1, owned, 1, 1000, false) && fixture.addRow(2, reference, 1, 2000, true)
            && fixture.addRow(3, stranded, 1, 3000, false);
        // The manager is created in either case, but loads the rows only when all of them are
        // there.
        manager = fixture.createManager();
        ok = ok && manager->init();
    }
    // Only the library's own copy has gone.
    bool onlyOwnedGone() const { return !QFile::exists(owned) && QFile::exists(reference) && QFile::exists(stranded); }

    // The three paths are kept because the tests compare them after the pictures are gone from the
    // manager.
    QString owned;
    QString reference;
    QString stranded;
    MaterialManager* manager = nullptr;
    // Stays false until files, rows and start have all succeeded. Nothing else here is meaningful
    // before it was checked.
    bool ok = false;
};

} // namespace

void TestMaterialManager::deletingFilesSparesFilesNotOwned()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    OwnedFiles files(fixture);
    QVERIFY(files.ok);
    // The files can be listed first and deleted once the pictures are gone.
    const QStringList listed = files.manager->materialFilePaths({ 1, 2, 3, 99 });
    // The reference is left out at once, as is id 99, which no picture has. The stranded file is
    // listed because its row says it is owned; it is spared later, at the deletion.
    QCOMPARE(listed, (QStringList { files.owned, files.stranded }));
    // Removing pictures does not touch their files. Deleting them is a step of its own, which
    // works from paths and so needs no picture any more.
    QVERIFY(files.manager->removeBatchMaterial({ 1, 2, 3 }));
    QVERIFY(QFile::exists(files.owned));
    QVERIFY(MaterialManager::deleteBatchMaterialFile(listed));
    // The stranded file was in the list and still exists: a file outside the library folder may be
    // the user's only original.
    QVERIFY(files.onlyOwnedGone());
    QVERIFY(!MaterialManager::deleteBatchMaterialFile(QStringList()));
}

// The same rules for the call that takes ids and looks up the paths itself, while the pictures
// still exist.
void TestMaterialManager::deletingFilesByIdSparesFilesNotOwned()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    OwnedFiles files(fixture);
    QVERIFY(files.ok);
    // Neither an empty batch nor one of unknown ids leaves a file to delete, and both answer
    // false.
    QVERIFY(!files.manager->deleteBatchMaterialFile(QVector<int32_t>()));
    QVERIFY(!files.manager->deleteBatchMaterialFile(QVector<int32_t> { 99 }));
    // The answer is true although two of the three files are spared on purpose. It does not mean
    // that every picture's file is gone.
    QVERIFY(files.manager->deleteBatchMaterialFile(QVector<int32_t> { 1, 2, 3 }));
    QVERIFY(files.onlyOwnedGone());
}

// After a save the picture is refreshed from the saved bytes in memory. Its file does not exist
// here, so the size checked below can only come from those bytes.
void TestMaterialManager::refreshAfterSaveSetsAnnotationFromRemarks()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    QVERIFY(fixture.addRow(1, "/gone/saved.jpg", MaterialFileMissing, 1000));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    QImage rendering(32, 24, QImage::Format_RGB32);
    rendering.fill(qRgb(255, 128, 0));
    QByteArray jpeg;
    // The buffer writes straight into jpeg, so the encoded picture is there as soon as save() has
    // returned.
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && rendering.save(&buffer, "JPEG"));

    // The picture is found by its name, and the last argument says whether it carries remarks.
    MaterialManager::refreshSavedMaterial("saved.jpg", jpeg, true);
    MaterialInfo info = manager->getMaterial(1)->getMaterialInfo();
    QCOMPARE(info.annotationFlag, Annotated);
    QCOMPARE(info.pixelWidth, 32);
    QCOMPARE(info.pixelHeight, 24);
    QCOMPARE(fixture.number("SELECT annotation_flag FROM materials WHERE rowid = 1"), 1);

    // Empty picture data still updates the annotation, which is stored as 1 for annotated and 2
    // for not.
    MaterialManager::refreshSavedMaterial("saved.jpg", QByteArray(), false);
    QCOMPARE(manager->getMaterial(1)->getMaterialInfo().annotationFlag, NotAnnotated);
    QCOMPARE(fixture.number("SELECT annotation_flag FROM materials WHERE rowid = 1"), 2);
    // An unknown name has no picture to refresh. The call has to return without harm, and the
    // checks after it find picture 1 still working.
    MaterialManager::refreshSavedMaterial("unknown.jpg", jpeg, true);

    // The saved picture's model: a voice remark alone counts as a remark.
    OfflinePicData model;
    model.thermalJpeg = jpeg;
    model.voiceLength = 12;
    MaterialManager::refreshSavedMaterial("saved.jpg", model);
    QCOMPARE(manager->getMaterial(1)->getMaterialInfo().annotationFlag, Annotated);
    // Without a voice remark the model has no remark left, so the annotation is taken back and
    // does not stick from the save before.
    model.voiceLength = 0;
    MaterialManager::refreshSavedMaterial("saved.jpg", model);
    QCOMPARE(manager->getMaterial(1)->getMaterialInfo().annotationFlag, NotAnnotated);
}

// The test class is declared in a .cpp file, so the output of moc has to be included here, below
// the class, for the slots to be linked in.
OSTREL_TEST_MAIN_INITIALIZED(TestMaterialManager)
#include "tst_materialmanager.moc"
