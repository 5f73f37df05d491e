// The material manager's start-up loading: rows read and the unread analysed,
// a failed database write closing the library, files checked folder by
// folder, a large library in collection order, the names a start knows,
// leftover temporary files,
// library files copied in, and the template's example pictures.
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

// Starts a manager on libraries prepared in different states and checks what init leaves in
// memory, in the database and on disk. The usual course is to write files, add rows, create the
// manager, call init, drain the library tasks and only then compare, because the outcome of an
// analysis is not to be read before the drain. Flags are checked in both places, since the next
// start works from the stored ones. Two helpers that a start depends on, the check for present
// files and the removal of temporary files, are also tested alone on temporary folders.
class TestMaterialManagerStart : public MaterialManagerTest
{
    Q_OBJECT
private slots:
    void initReadsRowsAndAnalysesTheUnread_data();
    void initReadsRowsAndAnalysesTheUnread();
    void initClosesLibraryAtFailedDatabaseWrite();
    void initChecksFilesFolderByFolder();
    void filesPresentAnswersAsFileInfoExists_data();
    void filesPresentAnswersAsFileInfoExists();
    void largeLibraryLoadsWholeInCollectionOrder();
    void startNamesEachPictureOutsideTheTrash();
    void leftoverTemporaryFilesGoFoldersStay();
    void analysisCopiesLibraryFilesInWithoutReplacing();
    void templateRowsDescribeTheirExampleFiles();
    void templateStartCopiesExamplePictures();
};

// The flags are written as stored numbers: 0 not analysed, 1 in library, 3 file missing, 4 in
// trash. The last column says whether the picture's file is read again, which happens for 0 and
// for a missing file that is back.
void TestMaterialManagerStart::initReadsRowsAndAnalysesTheUnread_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<int>("flagAfterInit");
    QTest::addColumn<int>("flagInDatabase");
    QTest::addColumn<bool>("analysed");
    QTest::newRow("in library, file gone") << 1 << false << 3 << 3 << false;
    // A picture in the trash keeps its flag even when the file is gone; marking it as missing
    // would take it out of the trash and put it back in the library list.
    QTest::newRow("in trash, file gone") << 4 << false << 4 << 4 << false;
    QTest::newRow("in library") << 1 << true << 1 << 1 << false;
    QTest::newRow("missing, still gone") << 3 << false << 3 << 3 << false;
    QTest::newRow("not analysed") << 0 << true << 1 << 1 << true;
    QTest::newRow("missing, file is back") << 3 << true << 1 << 1 << true;
}

void TestMaterialManagerStart::initReadsRowsAndAnalysesTheUnread()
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
    // The stored name and type differ from what the file would give: the file is "shot.png", the
    // row says "stored.png". That difference shows later whether the values came from the row or
    // from an analysis.
    QVERIFY(fixture.addRow(5, path, flag, 1700000000, true, "stored.png", 3));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    drainLibraryTasks();

    Material* material = manager->getMaterial(5);
    QVERIFY(material);
    const MaterialInfo info = material->getMaterialInfo();
    QCOMPARE(info.materialFlag, flagAfterInit);
    QCOMPARE(fixture.number("SELECT material_flag FROM materials WHERE rowid = 5"), flagInDatabase);
    // After an analysis the file's own name and size replace the stored ones, and the size is
    // written to the database as well.
    if (analysed) {
        QCOMPARE(info.pixelWidth, 64);
        QCOMPARE(info.fileName, QByteArray("shot.png"));
        QCOMPARE(fixture.number("SELECT pixel_height FROM materials WHERE rowid = 5"), 48);
    } else {
        QCOMPARE(info.fileName, QByteArray("stored.png"));
        QCOMPARE(info.shootTime, 1700000000);
        // The stored type 3 survives with one exception: a picture in the library whose file is
        // found to be gone at this start gets type 1. A picture already stored as missing, or one
        // in the trash, keeps 3.
        QCOMPARE(int(info.type), flag == 1 && !fileThere ? 1 : 3);
    }
    QCOMPARE(manager->getTrashIds().contains(5), flag == 4);
    QCOMPARE(manager->getLibraryIds().contains(5), flag != 4);
}

// A start that cannot mark the gone files loads nothing: the library is
// closed with the reason, the rows as they were.
void TestMaterialManagerStart::initClosesLibraryAtFailedDatabaseWrite()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    const QString there = fixture.outside + "/there.png";
    QVERIFY(writePicture(there, 8, 8, qRgb(0, 0, 0)));
    QVERIFY(fixture.addRow(1, "/gone/a.jpg", MaterialFileMissing, 1000));
    QVERIFY(fixture.addRow(2, "/gone/b.jpg", MaterialInLibrary, 2000));
    // This row would be analysed in a normal start because its file exists. It shows that a failed
    // start queues no analysis and does not keep even the healthy rows.
    QVERIFY(fixture.addRow(3, there, MaterialNotAnalysed, 3000));
    QVERIFY(fixture.addRow(4, "/gone/d.jpg", MaterialInLibrary, 4000));
    // Only the last mark is refused: all marks are one transaction, so none stays.
    QVERIFY(fixture.exec("CREATE TRIGGER refuse BEFORE UPDATE ON materials WHEN OLD.rowid = 4 "
                         "BEGIN SELECT RAISE(ABORT, 'no'); END"));
    MaterialManager* manager = fixture.createManager();
    // Rows 2 and 4 have lost their files and need a mark, and the trigger refuses the one for row
    // 4. ABORT in SQLite undoes only the statement that failed, so the mark for row 2 disappears
    // only if the whole transaction is rolled back; its flag is checked for 1 below.
    QVERIFY(!manager->init());
    drainLibraryTasks();
    QVERIFY(manager->getLibraryIds().isEmpty());
    QVERIFY(!manager->hasMaterial(1) && !manager->hasMaterial(3));
    QVERIFY(!fixture.db->isOpen());
    QCOMPARE(fixture.db->startCheck().finding(), LibraryDatabaseCheck::Unreadable);
    QCOMPARE(fixture.db->closure(), FileMgmtDatabase::Closure::Unreadable);
    QCOMPARE(fixture.number("SELECT material_flag FROM materials WHERE rowid = 2"), 1);
    QCOMPARE(fixture.number("SELECT material_flag FROM materials WHERE rowid = 4"), 1);
}

// Enough pictures in one folder that it is listed rather than asked file by
// file: files that came back are analysed again, files that went are marked,
// a link counts only when its target is there.
void TestMaterialManagerStart::initChecksFilesFolderByFolder()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    const QString folder = fixture.outside + "/shots";
    QVERIFY(QDir().mkpath(folder));
    QMap<int32_t, int> expected;
    for (int id = 1; id <= 20; ++id) {
        const QString path = folder + QString("/IR_%1.png").arg(id);
        // Presence and stored flag vary independently, so the four combinations occur: 1 is there
        // and in the library, 2 is stored as missing but back, 3 is in the library but gone, 6 is
        // stored as missing and still gone.
        const bool there = id % 3 != 0;
        if (there)
            QVERIFY(writePicture(path, 16, 12, qRgb(id, 0, 0)));
        const int flag = id % 2 ? MaterialInLibrary : MaterialFileMissing;
        QVERIFY(fixture.addRow(id, path, flag, 1000 + id, true, "stored.png", 3));
        expected.insert(id, there ? MaterialInLibrary : MaterialFileMissing);
    }
    // IR_1.png exists, since 1 is not divisible by 3, so this link has a target. The next one
    // points to none.png, which is never written; a folder listing shows both names alike, and
    // only following the link tells them apart.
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
        const QByteArray row = "id " + QByteArray::number(it.key());
        QVERIFY2(manager->getMaterial(it.key()), row);
        QCOMPARE(manager->getMaterial(it.key())->getMaterialFlag(), it.value());
        // The stored flag is compared for each id as well, so a change made only in memory would
        // fail here.
        QCOMPARE(fixture.number("SELECT material_flag FROM materials WHERE rowid = ?", { it.key() }), it.value());
    }
    // Missing files do not shorten the library list: the 20 pictures and the two links are in it.
    QCOMPARE(manager->getLibraryIds().size(), 22);
}

// A listing may hold every name of a large folder: it is handed on, not copied.
static_assert(!std::is_copy_constructible<OstrelPlatform::FolderEntries>::value
        && !std::is_copy_assignable<OstrelPlatform::FolderEntries>::value,
    "a folder listing is moved, never copied");

void TestMaterialManagerStart::filesPresentAnswersAsFileInfoExists_data()
{
    // Which folder was listed beforehand, if any.
    QTest::addColumn<QString>("listed");
    QTest::newRow("each folder listed on its own") << QString();
    QTest::newRow("the folder of many listed beforehand") << QStringLiteral("/many");
    QTest::newRow("the same folder spelled with a slash") << QStringLiteral("/many/");
    QTest::newRow("another folder listed beforehand") << QStringLiteral("/few");
}

// The expected answers are not written down but taken from QFileInfo::exists for the same path.
// The cases therefore also hold where the file system ignores case and "F0.jpg" finds "f0.jpg". A
// listing made beforehand may save work but must never change an answer, even if it is of another
// folder.
void TestMaterialManagerStart::filesPresentAnswersAsFileInfoExists()
{
    QFETCH(QString, listed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    QVERIFY(QDir().mkpath(root + "/many/sub"));
    QVERIFY(QDir().mkpath(root + "/few"));
    QVector<QByteArray> paths;
    // Twelve paths in one folder, of which f3, f7 and f11 are not written. The link broken.jpg
    // below relies on f3 being absent.
    for (int i = 0; i < 12; ++i) {
        const QString name = QString("/many/f%1.jpg").arg(i);
        if (i % 4 != 3)
            QVERIFY(writeFile(root + name, "x"));
        paths << (root + name).toUtf8();
    }
    QVERIFY(writeFile(root + "/many/.hidden.jpg", "x"));
    // The bytes c3 a4 are UTF-8 for the letter ä, so a listing has to match names outside ASCII
    // too. The escape ends before the r, which is not a hexadecimal digit.
    QVERIFY(writeFile(root + QString::fromUtf8("/many/W\xc3\xa4rme.jpg"), "x"));
    QVERIFY(writeFile(root + "/few/one.jpg", "x"));
    QVERIFY(QFile::link(root + "/many/f0.jpg", root + "/many/link.jpg"));
    QVERIFY(QFile::link(root + "/many/f3.jpg", root + "/many/broken.jpg"));
    // These spellings may not match a listed name literally although the path exists: a subfolder
    // with and without a slash at its end, the dot entries and a doubled slash. Hidden files and
    // links are added because a listing can leave them out or count them wrongly.
    for (const char* name :
        { "/many/.hidden.jpg", "/many/W\xc3\xa4rme.jpg", "/many/sub", "/many/link.jpg", "/many/broken.jpg",
            "/many/F0.jpg", "/many/sub/", "/many/.", "/many/..", "/few/one.jpg", "/few/two.jpg", "/many//f1.jpg" })
        paths << root.toUtf8() + name;
    // Ten paths in a folder that does not exist: a listing that cannot be made has to mean absent
    // for the files in it.
    for (int i = 0; i < 10; ++i)
        paths << root.toUtf8() + "/absent/f" + QByteArray::number(i) + ".jpg";
    // Paths without an ordinary folder part: an empty one, a relative one and the root itself.
    paths << ""
          << "relative.jpg"
          << "/";

    // Handed over by a move, as the start's listing thread hands it over:
    // the names it finds must still be its own once the first one is gone.
    std::optional<OstrelPlatform::FolderEntries> listing;
    if (!listed.isEmpty()) {
        // The local object dies at the end of this block, after its contents were moved. Entries
        // that still pointed into it would be dangling when filesPresent reads them.
        OstrelPlatform::FolderEntries read(root + listed);
        listing = std::move(read);
    }
    // The answers come back in the order of the paths, one for each; a null pointer means that no
    // listing was made beforehand.
    const QVector<bool> present = filesPresent(paths, listing ? &*listing : nullptr);
    QCOMPARE(present.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i)
        QVERIFY2(present[i] == QFileInfo::exists(QString::fromUtf8(paths[i])), paths[i].constData());
}

// More rows than the library reads in one piece, shot in an order of their
// own (many at the same second) and not in id order: every row is loaded,
// the lists run newest first with the larger id first on a tie, gone files
// are marked and the counts agree with the rows.
void TestMaterialManagerStart::largeLibraryLoadsWholeInCollectionOrder()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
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
        const bool inTrash = id % 10 == 0;
        const bool there = id % 3 != 0;
        if (there)
            QVERIFY(writeFile(path, "x"));
        values.push_back({ id, QString("IR_%1.jpg").arg(id).toStdString(), path.toStdString(),
            inTrash ? int(MaterialInTrash) : int(MaterialInLibrary), time });
        (inTrash ? trash : library).append({ id, time });
        // The trash flag takes precedence over a missing file. Id 30 has no file and is in the
        // trash, so it keeps the trash flag, while id 3 is expected to be marked as missing.
        flags.insert(id, inTrash ? MaterialInTrash : there ? MaterialInLibrary : MaterialFileMissing);
    }
    {
        Tabrix::SqlDatabase raw;
        QVERIFY(raw.open(libraryDatabasePath(), false, std::string()));
        QVERIFY(raw.begin());
        // One prepared statement runs for all parameter sets within a single transaction;
        // committing 20500 rows one by one would make the test slow.
        QVERIFY(raw.execEach("INSERT INTO materials (rowid, file_name, file_dir, type, material_flag, is_reference, "
                             "shoot_time) VALUES (?, ?, ?, 4, ?, 0, datetime(?, 'unixepoch', 'localtime'))",
            values));
        QVERIFY(raw.commit());
    }

    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    drainLibraryTasks();

    // The expected order is worked out here from the times alone, without the manager's own
    // comparison, so a mistake in that comparison cannot hide in both sides.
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
    // Together with the two lists above this shows that no row got lost where one piece of the
    // reading ends and the next begins.
    QCOMPARE(manager->getLibraryIds().size() + manager->getTrashIds().size(), rows);
    int missing = 0;
    for (auto it = flags.constBegin(); it != flags.constEnd(); ++it) {
        const Material* material = manager->getMaterial(it.key());
        QVERIFY2(material, QByteArray::number(it.key()));
        QCOMPARE(material->getMaterialFlag(), it.value());
        QCOMPARE(material->getShootTime(), firstShot + (int64_t(it.key()) * 7919 % 3000) * 4320);
        // Counts ids divisible by 3 but not by 10: 6833 less the 683 that are also in the trash
        // gives 6150, and the database must hold exactly as many missing marks.
        missing += it.value() == MaterialFileMissing ? 1 : 0;
    }
    QCOMPARE(fixture.number("SELECT count(*) FROM materials WHERE material_flag = ?", { int(MaterialFileMissing) }),
        missing);

    // Read back whole: every row once, oldest first, each with its own path.
    QVector<MaterialInfo> read;
    QVERIFY(fixture.db->queryAllMaterials(read));
    QCOMPARE(read.size(), rows);
    QSet<int32_t> seen;
    for (int i = 0; i < read.size(); ++i) {
        const MaterialInfo& row = read[i];
        seen.insert(row.id);
        // The path is compared with the id in the same row, so values that slipped from one row to
        // another during reading would show.
        QCOMPARE(row.filePath, (fixture.library + QString("/IR_%1.jpg").arg(row.id)).toUtf8());
        if (i > 0) {
            const MaterialInfo& before = read[i - 1];
            // The database order is the reverse of the lists: oldest first, and the smaller id
            // first on a tie. The comparison is strict, so a row returned twice in succession
            // fails as well.
            QVERIFY2(before.shootTime < row.shootTime || (before.shootTime == row.shootTime && before.id < row.id),
                QByteArray::number(row.id));
        }
    }
    QCOMPARE(seen.size(), rows);
}

// The names the start knows: each picture outside the trash under its file
// name, the oldest shot keeping a name two pictures share, a picture whose
// file has gone still named, one in the trash not; a name is free again once
// its picture is deleted.
void TestMaterialManagerStart::startNamesEachPictureOutsideTheTrash()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    const int64_t shot = 1700000000;
    QVERIFY(QDir().mkpath(fixture.outside + "/second"));
    // gone.jpg is left out on purpose; its row below says it is in the library, so the start finds
    // the file missing but must still know the name.
    for (const char* name : { "/shared.jpg", "/second/shared.jpg", "/own.jpg", "/binned.jpg" })
        QVERIFY(writeFile(fixture.outside + name, "x"));
    // The younger of the two shared names is added first. If the order of adding decided, picture
    // 7 would get the name, but 3 was shot 60 seconds earlier and has to keep it.
    QVERIFY(fixture.addRow(7, fixture.outside + "/second/shared.jpg", MaterialInLibrary, shot + 60));
    QVERIFY(fixture.addRow(3, fixture.outside + "/shared.jpg", MaterialInLibrary, shot));
    QVERIFY(fixture.addRow(4, fixture.outside + "/own.jpg", MaterialInLibrary, shot + 10));
    QVERIFY(fixture.addRow(5, fixture.outside + "/gone.jpg", MaterialInLibrary, shot + 20));
    QVERIFY(fixture.addRow(6, fixture.outside + "/binned.jpg", MaterialInTrash, shot + 30));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    drainLibraryTasks();

    const struct {
        const char* name;
        int32_t id;
    } named[] = { { "shared.jpg", 3 }, { "own.jpg", 4 }, { "gone.jpg", 5 } };
    for (const auto& entry : named) {
        const Material* material = manager->getMaterialByName(entry.name);
        QVERIFY2(material, entry.name);
        QCOMPARE(material->getId(), entry.id);
    }
    // The file of the trashed picture exists, so only its flag can be what keeps the name free.
    QVERIFY(!manager->isNameExist("binned.jpg"));
    QCOMPARE(manager->getSoleNewName("shared.jpg"), QByteArray("shared (2).jpg"));
    // The name goes together with the picture. If it stayed behind, a new picture called own.jpg
    // would be numbered for no reason.
    QVERIFY(manager->removeBatchMaterial({ 4 }));
    QVERIFY(!manager->getMaterial(4));
    QVERIFY(!manager->isNameExist("own.jpg"));
}

// What a crash leaves in the library folder under temporary names goes at
// the next start: files and links to files, also dangling ones; a folder
// (or a link to one) and every other name stay.
void TestMaterialManagerStart::leftoverTemporaryFilesGoFoldersStay()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path();
    // The temporary names come from temporaryPathFor itself, so the test keeps working if their
    // pattern changes, as long as removal recognises what that function makes.
    const QString file = temporaryPathFor(folder + "/a.jpg");
    const QString hiddenTarget = temporaryPathFor(folder + "/.b.jpg");
    const QString linkToFile = temporaryPathFor(folder + "/c.jpg");
    const QString dangling = temporaryPathFor(folder + "/d.jpg");
    const QString subFolder = temporaryPathFor(folder + "/e");
    const QString linkToFolder = temporaryPathFor(folder + "/f");
    QVERIFY(writeFile(file, "x"));
    QVERIFY(writeFile(hiddenTarget, "x"));
    QVERIFY(writeFile(folder + "/a.jpg", "kept"));
    QVERIFY(writeFile(folder + "/.ostrel-tmp", "kept: no token, no name"));
    // The link has a temporary name but points to a.jpg, which has not. Removing the link must not
    // touch its target, and a.jpg is therefore among the kept paths below.
    QVERIFY(QFile::link(folder + "/a.jpg", linkToFile));
    QVERIFY(QFile::link(folder + "/none.jpg", dangling));
    QVERIFY(QDir().mkpath(subFolder));
    QVERIFY(QDir().mkpath(folder + "/real"));
    QVERIFY(QFile::link(folder + "/real", linkToFolder));

    QStringList removed = removeTemporaryFiles(folder);
    // Folder entries come in no promised order, so both lists are sorted before they are compared.
    removed.sort();
    QStringList expected { file, hiddenTarget, linkToFile, dangling };
    expected.sort();
    // The comparison covers the whole list, so a file removed by mistake and reported, such as
    // .ostrel-tmp, would fail here.
    QCOMPARE(removed, expected);
    // exists() follows links and is false for a dangling one even while the link is still there,
    // so isSymLink() has to be asked too.
    for (const QString& gone : expected)
        QVERIFY2(!QFileInfo(gone).exists() && !QFileInfo(gone).isSymLink(), qPrintable(gone));
    for (const QString& kept : { folder + "/a.jpg", subFolder, linkToFolder, folder + "/real" })
        QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
    // A folder that is not there gives an empty list, not an error.
    QVERIFY(removeTemporaryFiles(folder + "/absent").isEmpty());
}

void TestMaterialManagerStart::analysisCopiesLibraryFilesInWithoutReplacing()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    // Pictures the library owns whose files still lie outside its folder,
    // as an import interrupted before its copy leaves them.
    const QString same = fixture.outside + "/same.png";
    const QString clash = fixture.outside + "/clash.png";
    QVERIFY(writePicture(same, 20, 10, qRgb(1, 1, 1)));
    QVERIFY(writePicture(clash, 20, 10, qRgb(2, 2, 2)));
    // The library already has this file byte for byte, so it is taken as the copy and the picture
    // keeps the plain name. clash.png below has the same name but other contents, and must not be
    // overwritten.
    QVERIFY(QFile::copy(same, fixture.library + "/same.png"));
    QVERIFY(writeFile(fixture.library + "/clash.png", "a different file"));
    QVERIFY(fixture.addRow(1, same, MaterialNotAnalysed, 1000, false));
    QVERIFY(fixture.addRow(2, clash, MaterialNotAnalysed, 2000, false));
    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    drainLibraryTasks();

    QCOMPARE(manager->getMaterial(1)->getFilePath(), (fixture.library + "/same.png").toUtf8());
    const QByteArray copied = manager->getMaterial(2)->getFilePath();
    // The copy gets a time stamp of 14 digits before the extension, since the plain name belongs
    // to the other file.
    QVERIFY2(
        QRegularExpression("/clash\\d{14}\\.png$").match(QString::fromUtf8(copied)).hasMatch(), copied.constData());
    // Both sides are checked: the stamped file has the contents of the outside picture, and the
    // file that was there first is unchanged.
    QCOMPARE(readFile(QString::fromUtf8(copied)), readFile(clash));
    QCOMPARE(readFile(fixture.library + "/clash.png"), QByteArray("a different file"));
    // The next start finds the copies, not the outside files.
    QCOMPARE(QByteArray::fromStdString(fixture.text("SELECT file_dir FROM materials WHERE rowid = 2")), copied);
    QCOMPARE(fixture.number("SELECT material_flag FROM materials WHERE rowid = 2"), 1);
}

// The template's rows are compared with what PicFileAdapter reads from the example files now.
// Whoever replaces an example picture, or changes how these values are read, has to bring the
// template's rows into line or this test fails.
void TestMaterialManagerStart::templateRowsDescribeTheirExampleFiles()
{
    LibraryFixture fixture(true);
    QVERIFY(fixture.opened);
    QVector<MaterialInfo> rows;
    QVERIFY(fixture.db->queryAllMaterials(rows));
    QCOMPARE(rows.size(), 3);
    for (const MaterialInfo& row : rows) {
        MaterialInfo read;
        PicFileAdapter().loadMaterialInfo(read, (appFolder() + "ExamplePic/").toUtf8() + row.fileName);
        // The stored path is relative and starts with the folder of the examples, while reading
        // the file needs the application folder in front of it.
        QCOMPARE(row.filePath, "ExamplePic/" + row.fileName);
        QCOMPARE(row.type, read.type);
        QCOMPARE(row.pixelWidth, read.pixelWidth);
        QCOMPARE(row.pixelHeight, read.pixelHeight);
        QCOMPARE(row.deviceSerial, read.deviceSerial);
        QCOMPARE(row.shootTime, read.shootTime);
        QCOMPARE(row.annotationFlag, read.annotationFlag);
        QCOMPARE(row.materialFlag, int(MaterialInLibrary));
        QCOMPARE(read.materialFlag, int(MaterialInLibrary));
        QCOMPARE(row.isReference, true);
    }
}

// The two files put in place beforehand cover both kinds of clash: RadiometricExample.jpg is
// already there with the same contents, and TrailerExample.jpg is there with different contents.
void TestMaterialManagerStart::templateStartCopiesExamplePictures()
{
    LibraryFixture fixture(true);
    QVERIFY(fixture.opened);
    QVERIFY(fixture.db->isCreatedFromTemplate());
    const QString examples = appFolder() + "ExamplePic/";
    QVERIFY(QFile::copy(examples + "RadiometricExample.jpg", fixture.library + "/RadiometricExample.jpg"));
    QVERIFY(writeFile(fixture.library + "/TrailerExample.jpg", "the user's own file"));

    MaterialManager* manager = fixture.createManager();
    QVERIFY(manager->init());
    // The tasks are not drained before these checks, so the copying has to be finished when init
    // returns.
    QCOMPARE(manager->getLibraryIds().size(), 3);
    QCOMPARE(readFile(fixture.library + "/TrailerExample.jpg"), QByteArray("the user's own file"));
    for (int32_t id : manager->getLibraryIds()) {
        const MaterialInfo info = manager->getMaterial(id)->getMaterialInfo();
        const QString path = QString::fromUtf8(info.filePath);
        QVERIFY2(path.startsWith(fixture.library + "/"), info.filePath.constData());
        // The contents are looked up under the picture's file name, which stays
        // "TrailerExample.jpg" even though the copy on disk has a stamp in its name. Name and path
        // can therefore differ.
        QCOMPARE(readFile(path), readFile(examples + QString::fromUtf8(info.fileName)));
        // The template's row was a reference to the example; once the picture lies in the library
        // folder it no longer is, and the database must say so too.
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
    // Three pictures and the user's own file make four. A fifth would mean that the
    // RadiometricExample.jpg already there was copied a second time.
    QCOMPARE(QDir(fixture.library).entryList(QDir::Files).size(), 4);
}

OSTREL_TEST_MAIN_INITIALIZED(TestMaterialManagerStart)
#include "tst_materialmanager_start.moc"
