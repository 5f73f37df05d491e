// The library's start while the disk fails or another program changes the
// database file under it: every start opens one whole library or stays
// closed with its reason, never dies of a signal, never shows rows of two
// files, and never sets a healthy file aside. The faults come from a shim
// under SQLite's file layer, at the n-th read of the library file, in
// whichever thread of the start makes that read.
#include "DurableFile.h"
#include "LibraryFixture.h"
#include "LibraryPrefetch.h"
#include "MaterialManager.h"
#include "TestMain.h"

#include <QDirIterator>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

const int kRows = 25000;
const int kOtherRows = 100;

enum class Fault { None, ReadError, RewriteSame, RewriteOther, Truncate, RenameOther };

// What the shim does, and when; set by the test before a start.
struct FaultPlan {
    Fault fault = Fault::None;
    // The fault comes at this read of the file, or just before this opening of it.
    int atRead = 0;
    int atOpen = 0;
    std::string target;
    std::string other;
    std::string same;
    int64_t size = 0;
    sqlite3_int64 unreadableFrom = 0;
    std::atomic<int> reads { 0 };
    std::atomic<int> opens { 0 };
    std::atomic<bool> struck { false };
    std::mutex striking;
};
FaultPlan g_plan;

// Another program's command, run to its end. Not done in this process: its
// closing of the file would drop the locks SQLite holds on it here.
void runCommand(const std::vector<std::string>& command)
{
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ) == 0)
        ::waitpid(child, nullptr, 0);
}

void strike()
{
    std::lock_guard<std::mutex> lock(g_plan.striking);
    if (g_plan.struck)
        return;
    switch (g_plan.fault) {
    // In place, as a copy over the file does: the same file, new bytes.
    case Fault::RewriteSame:
        runCommand({ "cp", g_plan.same, g_plan.target });
        break;
    case Fault::RewriteOther:
        runCommand({ "cp", g_plan.other, g_plan.target });
        break;
    case Fault::Truncate:
        runCommand({ "truncate", "-s", std::to_string(g_plan.size / 2), g_plan.target });
        break;
    case Fault::RenameOther:
        ::rename(g_plan.other.c_str(), g_plan.target.c_str());
        break;
    case Fault::ReadError:
    case Fault::None:
        break;
    }
    g_plan.struck = true;
}

// The shim: a file of SQLite's own layer beside the one it wraps.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool watched;
};

sqlite3_vfs* g_realVfs = nullptr;
sqlite3_vfs g_shimVfs;
sqlite3_io_methods g_shimMethods;

sqlite3_file* realOf(sqlite3_file* file)
{
    return reinterpret_cast<ShimFile*>(file)->real;
}

int shimRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    auto* shim = reinterpret_cast<ShimFile*>(file);
    if (shim->watched && g_plan.fault != Fault::None) {
        if (++g_plan.reads == g_plan.atRead)
            strike();
        if (g_plan.fault == Fault::ReadError && g_plan.struck && offset + amount > g_plan.unreadableFrom)
            return SQLITE_IOERR_READ;
    }
    return shim->real->pMethods->xRead(shim->real, buffer, amount, offset);
}

int shimClose(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}

int shimWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    return realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int shimSync(sqlite3_file* f, int flags)
{
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int shimLock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int shimUnlock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int shimSectorSize(sqlite3_file* f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int shimDeviceCharacteristics(sqlite3_file* f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int shimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f)
{
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
// Pages read through a map pass the shim by; handed on, so a start that
// maps the file meets the faults as it would on a real disk.
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    return realOf(f)->pMethods->xUnfetch(realOf(f), offset, page);
}

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->watched = (flags & SQLITE_OPEN_MAIN_DB) && name && g_plan.target == name;
    if (shim->watched && g_plan.fault != Fault::None && ++g_plan.opens == g_plan.atOpen)
        strike();
    const int opened = g_realVfs->xOpen(g_realVfs, name, shim->real, flags, outFlags);
    shim->base.pMethods = shim->real->pMethods ? &g_shimMethods : nullptr;
    return opened;
}

void installShim()
{
    g_realVfs = sqlite3_vfs_find(nullptr);
    g_shimVfs = *g_realVfs;
    g_shimVfs.zName = "startfaults";
    g_shimVfs.szOsFile = int(sizeof(ShimFile)) + g_realVfs->szOsFile;
    g_shimVfs.xOpen = shimOpen;
    g_shimMethods = sqlite3_io_methods { 3, shimClose, shimRead, shimWrite, shimTruncate, shimSync, shimFileSize,
        shimLock, shimUnlock, shimCheckReservedLock, shimFileControl, shimSectorSize, shimDeviceCharacteristics,
        shimShmMap, shimShmLock, shimShmBarrier, shimShmUnmap, shimFetch, shimUnfetch };
    sqlite3_vfs_register(&g_shimVfs, 1);
}

// The library file's rows: every picture's file gone before, so the start
// writes nothing of its own.
bool fillLibrary(LibraryFixture& fixture, int rows)
{
    return fixture.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                        "INSERT INTO materials (rowid, file_name, file_dir, type, material_flag, is_reference, "
                        "shoot_time) SELECT i, 'IR_' || i || '.jpg', ? || '/IR_' || i || '.jpg', 4, ?, 1, "
                        "datetime(1700000000 + i * 60, 'unixepoch', 'localtime') FROM n",
        { rows, fixture.library.toStdString(), int(MaterialFileMissing) });
}

QStringList setAsideFiles()
{
    QStringList aside;
    QDirIterator files(QFileInfo(QString::fromStdString(libraryDatabasePath())).absolutePath(), QDir::Files);
    while (files.hasNext()) {
        const QString name = files.next();
        if (name.contains(QStringLiteral(".damaged-")))
            aside.append(name);
    }
    return aside;
}

// The library part of the program's start, as startSharedManagers runs it.
struct Start {
    LibraryPrefetch prefetch;
    FileMgmtDatabase* database;
    MaterialManager* manager;

    explicit Start(const QString& library)
        : prefetch(QString::fromStdString(libraryDatabasePath()), library)
        , database(new FileMgmtDatabase())
    {
        database->openCheckedDatabase(appFolder(), QStringLiteral("CollectionDatabase.db"), library,
            prefetch.foundSound(QString::fromStdString(libraryDatabasePath())));
        manager = new MaterialManager();
        manager->init(&prefetch);
    }
    int loadedRows() const { return manager->getLibraryIds().size() + manager->getTrashIds().size(); }
};

} // namespace

class TestLibraryStartFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void largeLibraryComesThroughThePrefetch();
    void faultDuringStart_data();
    void faultDuringStart();
};

void TestLibraryStartFaults::initTestCase()
{
    installShim();
}

void TestLibraryStartFaults::cleanup()
{
    g_plan.fault = Fault::None;
    drainLibraryTasks();
}

void TestLibraryStartFaults::largeLibraryComesThroughThePrefetch()
{
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    QVERIFY(fillLibrary(fixture, kRows));
    delete fixture.db;
    Start start(fixture.library);
    QVERIFY(start.database->isOpen());
    QVERIFY(start.prefetch.wasTaken());
    QCOMPARE(start.loadedRows(), kRows);
    QCOMPARE(start.manager->getLibraryIds().first(), kRows);
}

void TestLibraryStartFaults::faultDuringStart_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("atRead");
    QTest::addColumn<int>("atOpen");
    QTest::addColumn<bool>("readsItself");
    const struct {
        const char* name;
        Fault fault;
    } faults[] = { { "read error", Fault::ReadError }, { "rewritten in place, same bytes", Fault::RewriteSame },
        { "rewritten in place, another library", Fault::RewriteOther }, { "truncated", Fault::Truncate },
        { "another library renamed over it", Fault::RenameOther } };
    // From the first reads (the check's and the prefetch's openings) to the
    // start's own reading of the rows; by openings, also for a start that
    // reads the rows itself (an unfinished copy in the folder makes it):
    // its own connection opened, its helpers not yet.
    for (const auto& fault : faults) {
        for (int atRead : { 2, 60, 300, 700, 1100, 1500 })
            QTest::addRow("%s at read %d", fault.name, atRead) << int(fault.fault) << atRead << 0 << false;
        for (int atOpen : { 2, 3, 6, 7 }) {
            QTest::addRow("%s at opening %d", fault.name, atOpen) << int(fault.fault) << 0 << atOpen << false;
            QTest::addRow("%s at opening %d, rows read by the start", fault.name, atOpen)
                << int(fault.fault) << 0 << atOpen << true;
        }
    }
}

void TestLibraryStartFaults::faultDuringStart()
{
    QFETCH(int, fault);
    QFETCH(int, atRead);
    QFETCH(int, atOpen);
    QFETCH(bool, readsItself);
    LibraryFixture fixture;
    QVERIFY(fixture.opened);
    QVERIFY(fillLibrary(fixture, kRows));
    if (readsItself)
        QVERIFY(writeFile(temporaryPathFor(fixture.library + "/IR_1.jpg"), "half"));
    delete fixture.db;
    const QString path = QString::fromStdString(libraryDatabasePath());
    const QString other = path + QStringLiteral(".other");
    const QString same = path + QStringLiteral(".same");
    QFile::remove(other);
    QFile::remove(same);
    QVERIFY(QFile::copy(path, other));
    QVERIFY(QFile::copy(path, same));
    {
        Tabrix::SqlDatabase raw;
        QVERIFY(raw.open(other.toStdString(), false, std::string()));
        QVERIFY(raw.exec("DELETE FROM materials WHERE rowid > ?", { kOtherRows }));
        QVERIFY(raw.exec("VACUUM"));
    }
    for (const QString& aside : setAsideFiles())
        QFile::remove(aside);

    // As SQLite names the file it opens: the whole path, links resolved.
    g_plan.target = QFileInfo(path).canonicalFilePath().toStdString();
    g_plan.other = other.toStdString();
    g_plan.same = same.toStdString();
    g_plan.size = QFileInfo(path).size();
    g_plan.unreadableFrom = g_plan.size / 3;
    g_plan.reads = 0;
    g_plan.opens = 0;
    g_plan.struck = false;
    g_plan.atRead = atRead;
    g_plan.atOpen = atOpen;
    g_plan.fault = static_cast<Fault>(fault);
    Start start(fixture.library);
    g_plan.fault = Fault::None;

    const bool otherLibrary = fault == int(Fault::RewriteOther) || fault == int(Fault::RenameOther);
    const bool damaged = fault == int(Fault::Truncate) && g_plan.struck;
    if (start.database->isOpen()) {
        const int loaded = start.loadedRows();
        const bool whole = loaded == kRows || (otherLibrary && loaded == kOtherRows)
            || (damaged && start.database->isCreatedFromTemplate());
        QVERIFY2(whole,
            qPrintable(QStringLiteral("%1 rows loaded, finding %2, from template %3, fault struck %4")
                           .arg(loaded)
                           .arg(int(start.database->startCheck().finding()))
                           .arg(start.database->isCreatedFromTemplate())
                           .arg(bool(g_plan.struck))));
    } else {
        QVERIFY(start.database->startCheck().keepsLibraryClosed());
        QVERIFY(start.database->closure() != FileMgmtDatabase::Closure::None);
    }
    if (!damaged)
        QCOMPARE(setAsideFiles(), QStringList());
}

OSTREL_TEST_MAIN_INITIALIZED(TestLibraryStartFaults)
#include "tst_librarystartfaults.moc"
