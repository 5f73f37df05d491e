// The start with a library database that is damaged or gone: the program
// runs in this process on a data root prepared per case, and must come up
// with a working library, the damaged file kept aside unchanged and the
// user told where it went. A file merely in use by another program, one
// SQLite cannot read, or a damaged one that cannot be moved stays where it
// is, untouched, with the library closed and the user told why.
#include "AppMain.h"
#include "CNomalMessage.h"
#include "EditorMainFrame.h"
#include "FileContents.h"
#include "FileMgmtDatabase.h"
#include "Folders.h"
#include "MaterialManager.h"
#include "ProgramRunner.h"
#include "Snapshot.h"
#include "TestEnvironment.h"
#include "Waits.h"
#include "WriteFailure.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

#include "Tabrix.h"

using namespace Zentho;
using Zentho::Test::readFile;
using Zentho::Test::writeFile;

namespace
{

// The folder of the test binary, which the build shares with the program and
// its template database; no application object exists between the runs.
QString g_programFolder;

enum class Damage { None, Truncated, RandomMiddle, Folder, Empty, NoTables, Missing };
// What keeps a database file where it is at the start.
enum class Holdup { RenameFails, Locked, JournalUnreadable };

// A library as an earlier run left it: the template with one picture row
// more than the examples, so its bytes differ from a fresh copy.
QByteArray usedLibrary()
{
    const QString path = dataRoot() + QStringLiteral("used.db");
    QFile::remove(path);
    if (!QFile::copy(g_programFolder + QStringLiteral("/CollectionDatabase.db"), path))
        return QByteArray();
    bool ok = false;
    {
        Tabrix::SqlDatabase db;
        ok = db.open(path.toStdString(), false, std::string())
            && db.exec("INSERT INTO materials (file_dir, is_reference) VALUES ('/cards/IR_0001.jpg', 1)");
    }
    const QByteArray bytes = ok ? readFile(path) : QByteArray();
    QFile::remove(path);
    return bytes;
}

QByteArray databaseWithoutLibraryTables()
{
    const QString path = dataRoot() + QStringLiteral("other.db");
    bool ok = false;
    {
        Tabrix::SqlDatabase db;
        ok = db.open(path.toStdString(), true, std::string()) && db.exec("CREATE TABLE notes (text TEXT)")
            && db.exec("INSERT INTO notes VALUES ('kept')");
    }
    const QByteArray bytes = ok ? readFile(path) : QByteArray();
    QFile::remove(path);
    return bytes;
}

// What the running program showed and held, read while its loop ran.
struct Observed {
    bool databaseWorks = false;
    int libraryPictures = -1;
    QStringList notices;
    bool noticeStaysOpen = false;
};

Observed observeRunningProgram()
{
    Observed seen;
    if (FileMgmtDatabase* database = qApp->findChild<FileMgmtDatabase*>(QStringLiteral("FileMgmtDatabase"))) {
        QVector<MaterialInfo> rows;
        seen.databaseWorks = database->queryAllMaterials(rows);
    }
    if (MaterialManager* manager = MaterialManager::find())
        seen.libraryPictures = manager->getLibraryIds().size();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* notice = qobject_cast<Velkit::CNomalMessage*>(widget)) {
            if (notice->isVisible()) {
                seen.notices << notice->msgText();
                seen.noticeStaysOpen = notice->staysOpen();
            }
        }
    }
    return seen;
}

// One start of the program that looks at it and quits; its exit code goes
// to exitCode.
Observed observeOneStart(int* exitCode)
{
    Observed seen;
    *exitCode = Test::runProgram([&]() {
        seen = observeRunningProgram();
        QCoreApplication::exit(0);
    });
    return seen;
}

// The notice comes from the start-up's queued work, not from its first pass
// of the loop: waits for it, ten seconds at most.
bool noticeShown()
{
    return QTest::qWaitFor([]() { return !observeRunningProgram().notices.isEmpty(); }, 10000);
}

// Starts the program again with nothing in the way: it opens the library
// with every picture the file lists.
void nextStartOpensEveryPicture(const QString& database)
{
    int listed = -1;
    {
        Tabrix::SqlDatabase kept;
        QVERIFY(kept.open(database.toStdString(), false, std::string()));
        Tabrix::SelectQuery rows = kept.selectQuery("SELECT count(*) FROM materials");
        QVERIFY(rows.isValid() && rows.next());
        listed = rows.getInt(0);
    }
    QVERIFY(listed > 3);
    int exitCode = -1;
    const Observed seen = observeOneStart(&exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY(seen.databaseWorks);
    QCOMPARE(seen.notices.size(), 0);
    QCOMPARE(seen.libraryPictures, listed);
}

// Files and folders beside the database, other than the database itself.
QStringList asideEntries()
{
    return QDir(dataRoot() + QStringLiteral("db")).entryList({ QStringLiteral("CollectionDatabase.db.damaged-*") },
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

class TestLibraryDatabaseCheck : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void startWithDamagedDatabase_data();
    void startWithDamagedDatabase();
    void secondDamagedDatabaseGetsNameOfItsOwn();
    void databaseLeftInPlaceKeepsLibraryClosed_data();
    void databaseLeftInPlaceKeepsLibraryClosed();
    void missingLibraryFolderIsToldAtStart();
    void extremeRowIdsStartWithEveryPicture();
    void failedStartAfterCheckKeepsLibraryClosed_data();
    void failedStartAfterCheckKeepsLibraryClosed();

private:
    std::unique_ptr<Test::ScopedTestEnvironment> m_environment;
};

void TestLibraryDatabaseCheck::init()
{
    m_environment.reset();
    m_environment = std::make_unique<Test::ScopedTestEnvironment>();
}

void TestLibraryDatabaseCheck::startWithDamagedDatabase_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<int>("finding");
    QTest::addColumn<int>("picturesOnDisk");
    QTest::addColumn<bool>("notice");
    using Check = LibraryDatabaseCheck;
    QTest::newRow("sound") << int(Damage::None) << int(Check::Sound) << 2 << false;
    QTest::newRow("truncated") << int(Damage::Truncated) << int(Check::NotADatabase) << 2 << true;
    QTest::newRow("random middle") << int(Damage::RandomMiddle) << int(Check::FailsIntegrityCheck) << 2 << true;
    QTest::newRow("folder") << int(Damage::Folder) << int(Check::NotAFile) << 2 << true;
    QTest::newRow("empty") << int(Damage::Empty) << int(Check::Empty) << 0 << true;
    QTest::newRow("no library tables") << int(Damage::NoTables) << int(Check::MissingTables) << 0 << true;
    QTest::newRow("missing, pictures in folder") << int(Damage::Missing) << int(Check::Missing) << 2 << true;
    QTest::newRow("missing, empty folder") << int(Damage::Missing) << int(Check::Missing) << 0 << false;
}

void TestLibraryDatabaseCheck::startWithDamagedDatabase()
{
    QFETCH(int, damage);
    QFETCH(int, finding);
    QFETCH(int, picturesOnDisk);
    QFETCH(bool, notice);

    const QString database = dbFilePath(QStringLiteral("CollectionDatabase.db"));
    const QString library = dataRoot() + QStringLiteral("mgmtPath");
    QVERIFY(QDir().mkpath(QFileInfo(database).path()));
    QVERIFY(QDir().mkpath(library));
    for (int i = 0; i < picturesOnDisk; ++i)
        QVERIFY(writeFile(library + QStringLiteral("/IR_%1.jpg").arg(i), QByteArray("\xFF\xD8 picture ") + char('0' + i)));

    QByteArray original;
    const QByteArray used = usedLibrary();
    QVERIFY(!used.isEmpty());
    switch (static_cast<Damage>(damage)) {
    case Damage::None:
        original = used;
        break;
    case Damage::Truncated:
        // Cut inside its first page, past the header: SQLite cannot read its schema.
        original = used.left(1000);
        break;
    case Damage::RandomMiddle: {
        original = used;
        QVERIFY(original.size() >= 3 * 4096);
        // A whole page of the table rows, past the schema page.
        const int start = (original.size() / 4096 / 2) * 4096;
        for (int i = start; i < start + 4096; ++i)
            original[i] = char(QRandomGenerator::global()->bounded(256));
        break;
    }
    case Damage::Folder:
        QVERIFY(QDir().mkpath(database));
        QVERIFY(writeFile(database + QStringLiteral("/inside.txt"), "kept"));
        break;
    case Damage::Empty:
        break;
    case Damage::NoTables:
        original = databaseWithoutLibraryTables();
        QVERIFY(!original.isEmpty());
        break;
    case Damage::Missing:
        break;
    }
    const bool isFile = damage != int(Damage::Folder) && damage != int(Damage::Missing);
    if (isFile)
        QVERIFY(writeFile(database, original));

    Observed seen;
    int foundBy = -1;
    bool noticeArrived = true;
    const int exitCode = Test::runProgram([&]() {
        if (notice)
            noticeArrived = noticeShown();
        seen = observeRunningProgram();
        if (auto* db = qApp->findChild<FileMgmtDatabase*>(QStringLiteral("FileMgmtDatabase")))
            foundBy = db->startCheck().finding();
        QCoreApplication::exit(0);
    });
    QCOMPARE(exitCode, 0);
    QVERIFY2(noticeArrived, "no notice within ten seconds");
    QCOMPARE(foundBy, finding);

    // The program works on a library: the kept one, or a new one from the
    // template with its three examples.
    QVERIFY(seen.databaseWorks);
    if (damage == int(Damage::None)) {
        // The same file, its own row still there.
        Tabrix::SqlDatabase kept;
        QVERIFY(kept.open(database.toStdString(), false, std::string()));
        Tabrix::SelectQuery row = kept.selectQuery("SELECT count(*) FROM materials WHERE file_dir = '/cards/IR_0001.jpg'");
        QVERIFY(row.isValid() && row.next());
        QCOMPARE(row.getInt(0), 1);
    } else {
        QCOMPARE(seen.libraryPictures, 3);
    }
    QCOMPARE(seen.notices.size(), notice ? 1 : 0);

    const QStringList aside = asideEntries();
    const bool damaged = damage != int(Damage::None) && damage != int(Damage::Missing);
    QCOMPARE(aside.size(), damaged ? 1 : 0);
    if (damaged) {
        const QString asidePath = QFileInfo(database).path() + QLatin1Char('/') + aside.first();
        if (damage == int(Damage::Folder))
            QCOMPARE(readFile(asidePath + QStringLiteral("/inside.txt")), QByteArray("kept"));
        else
            QVERIFY2(readFile(asidePath) == original, "the damaged file was changed");
        QVERIFY2(seen.notices.first().contains(QDir::toNativeSeparators(asidePath).toHtmlEscaped()),
            qPrintable(seen.notices.first()));
        QVERIFY(seen.noticeStaysOpen);
    } else if (notice) {
        QVERIFY2(seen.notices.first().contains(QString::number(picturesOnDisk)), qPrintable(seen.notices.first()));
    }
    if (notice)
        QVERIFY2(seen.notices.first().contains(QDir::toNativeSeparators(library)), qPrintable(seen.notices.first()));
    // Pictures already in the library folder stay where they were.
    for (int i = 0; i < picturesOnDisk; ++i)
        QVERIFY(QFile::exists(library + QStringLiteral("/IR_%1.jpg").arg(i)));
}

void TestLibraryDatabaseCheck::secondDamagedDatabaseGetsNameOfItsOwn()
{
    const QString database = dbFilePath(QStringLiteral("CollectionDatabase.db"));
    QVERIFY(QDir().mkpath(QFileInfo(database).path()));
    for (const QByteArray& damaged : { QByteArray("first damage"), QByteArray("second damage") }) {
        QVERIFY(writeFile(database, damaged));
        QCOMPARE(Test::runProgram([]() { QCoreApplication::exit(0); }), 0);
    }
    const QStringList aside = asideEntries();
    QCOMPARE(aside.size(), 2);
    QStringList contents;
    for (const QString& name : aside)
        contents << QString::fromLatin1(readFile(QFileInfo(database).path() + QLatin1Char('/') + name));
    contents.sort();
    QCOMPARE(contents, (QStringList { "first damage", "second damage" }));
}

void TestLibraryDatabaseCheck::databaseLeftInPlaceKeepsLibraryClosed_data()
{
    QTest::addColumn<int>("holdup");
    QTest::addColumn<int>("finding");
    QTest::addColumn<QString>("reason");
    QTest::newRow("damaged, cannot be moved aside")
        << int(Holdup::RenameFails) << int(LibraryDatabaseCheck::Empty)
        << QStringLiteral("could not be moved aside: The system refused to rename it.");
    QTest::newRow("in use by another program")
        << int(Holdup::Locked) << int(LibraryDatabaseCheck::InUse) << QStringLiteral("in use by another program");
    QTest::newRow("cannot be read") << int(Holdup::JournalUnreadable) << int(LibraryDatabaseCheck::Unreadable)
                                    << QStringLiteral("cannot be read");
}

void TestLibraryDatabaseCheck::databaseLeftInPlaceKeepsLibraryClosed()
{
    QFETCH(int, holdup);
    QFETCH(int, finding);
    QFETCH(QString, reason);

    const QString database = dbFilePath(QStringLiteral("CollectionDatabase.db"));
    const QString journal = database + QStringLiteral("-journal");
    QVERIFY(QDir().mkpath(QFileInfo(database).path()));
    const QByteArray original = holdup == int(Holdup::RenameFails) ? QByteArray() : usedLibrary();
    QVERIFY(holdup == int(Holdup::RenameFails) || !original.isEmpty());
    QVERIFY(writeFile(database, original));

    // A second connection holding the write lock for the whole start, as
    // another program saving or a backup would.
    Tabrix::SqlDatabase other;
    switch (static_cast<Holdup>(holdup)) {
    case Holdup::RenameFails:
        LibraryDatabaseCheck::setRenameForTesting([](const QString&, const QString&) { return false; });
        break;
    case Holdup::Locked:
        QVERIFY(other.open(database.toStdString(), false, std::string()));
        QVERIFY(other.exec("BEGIN EXCLUSIVE"));
        break;
    case Holdup::JournalUnreadable:
        // A journal SQLite must read and cannot: an I/O error, not damage.
        QVERIFY(QDir().mkpath(journal));
        break;
    }

    Observed seen;
    bool noticeArrived = false;
    int foundBy = -1;
    const int exitCode = Test::runProgram([&]() {
        noticeArrived = noticeShown();
        seen = observeRunningProgram();
        if (auto* db = qApp->findChild<FileMgmtDatabase*>(QStringLiteral("FileMgmtDatabase")))
            foundBy = db->startCheck().finding();
        QCoreApplication::exit(0);
    });
    LibraryDatabaseCheck::setRenameForTesting(nullptr);
    QCOMPARE(exitCode, 0);
    QVERIFY2(noticeArrived, "no notice within ten seconds");
    QCOMPARE(foundBy, finding);
    // The library stays closed: nothing was written into the file, nothing set aside.
    QVERIFY(!seen.databaseWorks);
    QCOMPARE(asideEntries(), QStringList());
    if (holdup == int(Holdup::Locked))
        QVERIFY(other.exec("COMMIT"));
    other.close();
    QVERIFY2(readFile(database) == original, "the database was changed");
    QCOMPARE(seen.notices.size(), 1);
    QVERIFY2(seen.notices.first().contains(QDir::toNativeSeparators(database).toHtmlEscaped()),
        qPrintable(seen.notices.first()));
    QVERIFY2(seen.notices.first().contains(reason), qPrintable(seen.notices.first()));
    if (holdup == int(Holdup::RenameFails))
        return;

    // With the lock gone and the journal cleared the next start opens the
    // same library with every picture it lists.
    QVERIFY(QDir(journal).removeRecursively());
    nextStartOpensEveryPicture(database);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(asideEntries(), QStringList());
}

void TestLibraryDatabaseCheck::missingLibraryFolderIsToldAtStart()
{
    // In place of the library folder something no folder can be made over,
    // as a card that is gone leaves a path that cannot be made again.
    const QString library = dataRoot() + QStringLiteral("mgmtPath");
    QVERIFY(writeFile(library, "no folder"));
    Observed seen;
    bool noticeArrived = false;
    const int exitCode = Test::runProgram([&]() {
        noticeArrived = noticeShown();
        seen = observeRunningProgram();
        if (EditorMainFrame::instance() && QTest::qWaitForWindowExposed(EditorMainFrame::instance())) {
            EditorMainFrame::instance()->resize(1280, 800);
            Test::settle();
            Test::snapshot(EditorMainFrame::instance(), QStringLiteral("library-folder-missing"));
        }
        QCoreApplication::exit(0);
    });
    QCOMPARE(exitCode, 0);
    QVERIFY2(noticeArrived, "no notice within ten seconds");
    QVERIFY(seen.databaseWorks);
    QCOMPARE(seen.notices.size(), 1);
    const QString expected
        = QStringLiteral("The library folder %1 is not there: the disk or card it is on may have been removed.")
              .arg(QDir::toNativeSeparators(library).toHtmlEscaped());
    QVERIFY2(seen.notices.first().startsWith(expected), qPrintable(seen.notices.first()));
    QVERIFY(seen.noticeStaysOpen);
}

void TestLibraryDatabaseCheck::extremeRowIdsStartWithEveryPicture()
{
    // A sound library whose row ids lie near both ends of 64 bits.
    const QString database = dbFilePath(QStringLiteral("CollectionDatabase.db"));
    QVERIFY(QDir().mkpath(QFileInfo(database).path()));
    QVERIFY(writeFile(database, usedLibrary()));
    {
        Tabrix::SqlDatabase raw;
        QVERIFY(raw.open(database.toStdString(), false, std::string()));
        for (const int64_t id : { int64_t(-5000000000000000000LL), int64_t(5000000000000000000LL) })
            QVERIFY(raw.exec(
                "INSERT INTO materials (rowid, file_dir, material_flag) VALUES (?, '/cards/far.jpg', 1)", { id }));
    }
    // Twice: the first start brings the ids into range, the second finds them there.
    for (int start = 0; start < 2; ++start) {
        int exitCode = -1;
        const Observed seen = observeOneStart(&exitCode);
        QCOMPARE(exitCode, 0);
        QVERIFY(seen.databaseWorks);
        QCOMPARE(seen.notices, QStringList());
        // The template's three examples, the used library's picture and the two far ones.
        QCOMPARE(seen.libraryPictures, 6);
    }
}

// Statements the seam fails, by the start of their text, with the code.
const char* g_failingStatement = nullptr;
int g_failingCode = 0;

int failChosenStatement(const char* sql)
{
    return g_failingStatement && std::strncmp(sql, g_failingStatement, std::strlen(g_failingStatement)) == 0
        ? g_failingCode
        : 0;
}

enum class StartFault {
    PendingWrite,
    JournalTablesLocked,
    CollectionsUnreadable,
    JournalTablesDiskFull,
    JournalWriteFailsOnFullDisk,
    JournalNotMadeOnFullDisk
};

void TestLibraryDatabaseCheck::failedStartAfterCheckKeepsLibraryClosed_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("finding");
    QTest::addColumn<QString>("reason");
    QTest::newRow("another program's pending write")
        << int(StartFault::PendingWrite) << int(LibraryDatabaseCheck::InUse) << QStringLiteral("in use by another program");
    QTest::newRow("journal tables locked") << int(StartFault::JournalTablesLocked) << int(LibraryDatabaseCheck::InUse)
                                           << QStringLiteral("in use by another program");
    QTest::newRow("collections cannot be read") << int(StartFault::CollectionsUnreadable)
                                                << int(LibraryDatabaseCheck::Unreadable) << QStringLiteral("cannot be read");
    // A full disk is said as such, never as a file that cannot be read.
    const QString noRoom = QStringLiteral("cannot be written: there is no room left on its disk");
    QTest::newRow("disk full (SQLite 13)")
        << int(StartFault::JournalTablesDiskFull) << int(LibraryDatabaseCheck::NoRoom) << noRoom;
    QTest::newRow("write error on a full disk (SQLite 778)")
        << int(StartFault::JournalWriteFailsOnFullDisk) << int(LibraryDatabaseCheck::NoRoom) << noRoom;
    QTest::newRow("journal not made on a full disk (SQLite 14)")
        << int(StartFault::JournalNotMadeOnFullDisk) << int(LibraryDatabaseCheck::NoRoom) << noRoom;
}

// The file passes the check, then a later step of the start fails: the
// library is closed with the reason, as when the check finds it so, and
// the file is left as it was.
void TestLibraryDatabaseCheck::failedStartAfterCheckKeepsLibraryClosed()
{
    QFETCH(int, fault);
    QFETCH(int, finding);
    QFETCH(QString, reason);

    const QString database = dbFilePath(QStringLiteral("CollectionDatabase.db"));
    QVERIFY(QDir().mkpath(QFileInfo(database).path()));
    QVERIFY(writeFile(database, usedLibrary()));
    {
        // With the journal tables an earlier start of the program added.
        Tabrix::SqlDatabase earlier;
        QVERIFY(earlier.open(database.toStdString(), false, std::string()));
        QVERIFY(earlier.exec("CREATE TABLE pending_renames (temp_path TEXT PRIMARY KEY, final_path TEXT NOT NULL, "
                             "old_path TEXT NOT NULL DEFAULT '')"));
        QVERIFY(earlier.exec("CREATE TABLE library_move (source TEXT NOT NULL, target TEXT NOT NULL, "
                             "state INTEGER NOT NULL)"));
    }
    const QByteArray original = readFile(database);
    QVERIFY(!original.isEmpty());

    Tabrix::SqlDatabase other;
    switch (static_cast<StartFault>(fault)) {
    case StartFault::PendingWrite:
        // Readers may still read the file; nobody else may write it.
        QVERIFY(other.open(database.toStdString(), false, std::string()));
        QVERIFY(other.exec("BEGIN IMMEDIATE"));
        QVERIFY(other.exec("UPDATE collections SET color = color"));
        break;
    case StartFault::JournalTablesLocked:
        g_failingStatement = "CREATE TABLE IF NOT EXISTS pending_renames";
        g_failingCode = 6; // SQLITE_LOCKED
        break;
    case StartFault::CollectionsUnreadable:
        g_failingStatement = "SELECT rowid AS collection_id";
        g_failingCode = 10; // SQLITE_IOERR
        break;
    case StartFault::JournalTablesDiskFull:
        g_failingStatement = "CREATE TABLE IF NOT EXISTS pending_renames";
        g_failingCode = 13; // SQLITE_FULL
        break;
    case StartFault::JournalWriteFailsOnFullDisk:
        g_failingStatement = "CREATE TABLE IF NOT EXISTS pending_renames";
        g_failingCode = 778; // SQLITE_IOERR_WRITE
        setFreeRoomForTests(0);
        break;
    case StartFault::JournalNotMadeOnFullDisk:
        g_failingStatement = "CREATE TABLE IF NOT EXISTS pending_renames";
        g_failingCode = 14; // SQLITE_CANTOPEN
        setFreeRoomForTests(0);
        break;
    }
    Observed seen;
    bool noticeArrived = false;
    int foundBy = -1;
    MainSeams seams;
    seams.statementFailure = &failChosenStatement;
    seams.onEventLoopRunning = [&]() {
        noticeArrived = noticeShown();
        seen = observeRunningProgram();
        if (auto* db = qApp->findChild<FileMgmtDatabase*>(QStringLiteral("FileMgmtDatabase")))
            foundBy = db->startCheck().finding();
        // What the user sees when another program is in the middle of a write.
        if (fault == int(StartFault::PendingWrite) && EditorMainFrame::instance()
            && QTest::qWaitForWindowExposed(EditorMainFrame::instance())) {
            EditorMainFrame::instance()->resize(1280, 800);
            Test::settle();
            Test::snapshot(EditorMainFrame::instance(), QStringLiteral("library-busy-writer"));
        }
        QCoreApplication::exit(0);
    };
    const int exitCode = Test::runProgram(seams);
    g_failingStatement = nullptr;
    setFreeRoomForTests(-1);
    QCOMPARE(exitCode, 0);
    QVERIFY2(noticeArrived, "no notice within ten seconds");
    QCOMPARE(foundBy, finding);
    QVERIFY(!seen.databaseWorks);
    QCOMPARE(seen.libraryPictures, 0);
    QCOMPARE(seen.notices.size(), 1);
    QVERIFY2(seen.notices.first().contains(QDir::toNativeSeparators(database).toHtmlEscaped()),
        qPrintable(seen.notices.first()));
    QVERIFY2(seen.notices.first().contains(reason), qPrintable(seen.notices.first()));
    if (other.isOpen()) {
        QVERIFY(other.exec("ROLLBACK"));
        other.close();
    }
    QVERIFY2(readFile(database) == original, "the database was changed");
    QCOMPARE(asideEntries(), QStringList());

    // Once the other program is done the next start opens every picture.
    nextStartOpensEveryPicture(database);
}

int main(int argc, char** argv)
{
    g_programFolder = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
    TestLibraryDatabaseCheck test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_librarydatabasecheck.moc"
