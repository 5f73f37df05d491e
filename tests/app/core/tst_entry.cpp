// The program's life in one call: scaling, start-up, event loop, shut-down.
#include "AppMain.h"
#include "Brekko.h"
#include "EditorMainFrame.h"
#include "ProgramRunner.h"
#include "SingleInstanceLock.h"
#include "TServer.h"
#include "TestEnvironment.h"

#include "Folders.h"
#include "LocationsSetting.h"

#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QProcess>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

using namespace Zentho;

namespace
{

// Returns the program's log text, or a null string when the file cannot be opened. Callers then
// fail on their first missing line instead of stopping here. The path is joined without a
// separator, so dataRoot() has to end in a slash.
QString readLog(const Test::ScopedTestEnvironment& environment)
{
    QFile file(environment.dataRoot() + QStringLiteral("log/OstrelReport.log"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Stands in for the real display, so a run gives the same scaling on any machine. At 1920x1080
// both sides are above the 1280x768 limit, so runs that use it end up with high-DPI scaling
// enabled.
std::optional<QSize> largeScreen()
{
    return QSize(1920, 1080);
}

} // namespace

// Most slots here run the whole program through Test::runProgram and look at it from inside
// through hooks. Such a run returns only after shut-down, when the window and the application
// object are gone. Anything about the live window is therefore copied into a local by a hook and
// checked afterwards, while the exit code, log and temp files are checked from outside.
class TestEntry : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void highDpiScaling_data();
    void highDpiScaling();
    void closeButtonEndsRunWithLoopResult();
    void hookRunsOnceWithWindowShownAndGivesExitCode();
    void shutdownRunsInOrder();
    void crashReporterUnavailableSetsNothing();
    void crashReporterGetsDataRootAndOptions();
    void secondInstanceShowsNothingAndTouchesNothing();
    void launchedProgramGetsTheStartingEnvironment();
    void releaseEmptiesOnlyPlainTempFiles();

private:
    // Stays alive after a test's run so that the files under its data root can still be read. The
    // next init() replaces it.
    std::unique_ptr<Test::ScopedTestEnvironment> m_environment;
};

void TestEntry::init()
{
    m_environment.reset(); // restores the environment before the next one is made
    m_environment = std::make_unique<Test::ScopedTestEnvironment>();
    // The reporter's simulated state belongs to the process, not to the environment, so it would
    // carry over from one test to the next. crashReporterUnavailableSetsNothing() turns the
    // simulation on and relies on this line to turn it off.
    Brekko::brekkoSimulateUnavailable(false);
    Brekko::brekkoResetOptions();
}

// The limit is inclusive and applies to each side separately: 1280x768 passes, while 1279x1024
// fails on width alone and 1920x767 on height alone.
void TestEntry::highDpiScaling_data()
{
    QTest::addColumn<bool>("known");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("exactly 1280x768") << true << QSize(1280, 768) << true;
    QTest::newRow("full HD") << true << QSize(1920, 1080) << true;
    QTest::newRow("1279 wide") << true << QSize(1279, 1024) << false;
    QTest::newRow("767 high") << true << QSize(1920, 767) << false;
    // With known set to false the size is ignored and an empty optional is passed. A screen that
    // cannot be measured counts as large enough.
    QTest::newRow("unknown size") << false << QSize() << true;
}

void TestEntry::highDpiScaling()
{
    QFETCH(bool, known);
    QFETCH(QSize, size);
    QFETCH(bool, enabled);
    // Start from the opposite state, so a stale attribute would show.
    applyHighDpiScaling(enabled ? std::optional<QSize>(QSize(800, 600)) : std::optional<QSize>());
    applyHighDpiScaling(known ? std::optional<QSize>(size) : std::nullopt);
    // Qt keeps enabling and disabling as two separate attributes, so setting one does not clear
    // the other. Both are checked, to show that the second call undid what the first one set.
    QCOMPARE(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling), enabled);
    QCOMPARE(QCoreApplication::testAttribute(Qt::AA_DisableHighDpiScaling), !enabled);
}

void TestEntry::closeButtonEndsRunWithLoopResult()
{
    bool sawFramelessWindow = false;
    MainSeams seams;
    seams.screenSize = largeScreen;
    // Called while the event loop runs. Capturing locals by reference works because runProgram()
    // does not return before the loop has ended.
    seams.onEventLoopRunning = [&]() {
        EditorMainFrame* frame = EditorMainFrame::instance();
        QVERIFY(frame);
        // Read before the click, because the click ends the run and the window no longer exists
        // when runProgram() returns.
        sawFramelessWindow = frame->isVisible() && frame->windowFlags().testFlag(Qt::FramelessWindowHint);
        frame->closeButton()->click();
    };
    QCOMPARE(Test::runProgram(seams), 0);
    QVERIFY(sawFramelessWindow);
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling));

    // Read only after the run, since the last expected line is written during shut-down.
    const QString log = readLog(*m_environment);
    const QStringList expected = { ">>log init.", ">>load plugin.", ">>[SUCC] EditorMainFrame init begin.",
        ">>[SUCC] initTabWindows finished.", ">>[SUCC] initSystemMenus finished.",
        ">>[SUCC] EditorMainFrame init finished.", ">>[SUCC] log release." };
    // Each search starts where the previous match ended, which checks the order as well as the
    // presence of the lines. If ">>log init." is found at 0, the search for ">>load plugin."
    // starts at 11. Other lines may stand in between.
    int position = 0;
    for (const QString& line : expected) {
        const int found = log.indexOf(line, position);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("missing or out of order: ") + line + "\n" + log));
        position = found + line.size();
    }
    // A relative name, so this looks in the working directory and not under the data root.
    QVERIFY2(!QFile::exists(QStringLiteral("myeasylog.log")), "the logging library wrote its default file");
}

void TestEntry::hookRunsOnceWithWindowShownAndGivesExitCode()
{
    int runs = 0;
    bool windowShown = false;
    const int exitCode = Test::runProgram([&]() {
        ++runs;
        windowShown = EditorMainFrame::instance() && EditorMainFrame::instance()->isVisible();
        // 7 differs from the normal result 0 and from the -1 of a refused second instance, so it
        // can only have come from this call.
        QCoreApplication::exit(7);
    });
    QCOMPARE(exitCode, 7);
    QCOMPARE(runs, 1);
    QVERIFY(windowShown);
}

void TestEntry::shutdownRunsInOrder()
{
    QStringList steps;
    MainSeams seams;
    seams.screenSize = largeScreen;
    seams.onEventLoopRunning = []() { QCoreApplication::quit(); };
    // Called during shut-down, partly after the application object is gone, so the hook asks for
    // both instances afresh each time and may find either of them null.
    seams.onShutdownStep = [&](const char* step) {
        // What still exists at each step shows the order of destruction.
        steps << QStringLiteral("%1 window=%2 app=%3")
                     .arg(QLatin1String(step))
                     .arg(EditorMainFrame::instance() ? 1 : 0)
                     .arg(QCoreApplication::instance() ? 1 : 0);
    };
    QCOMPARE(Test::runProgram(seams), 0);
    // The whole list is compared, so an extra, missing or swapped step fails. The window has to go
    // before the application object because Qt widgets need a living QApplication.
    const QStringList expected = {
        "released window=1 app=1",
        "crash reporter removed window=1 app=1",
        "window destroyed window=0 app=1",
        "application destroyed window=0 app=0",
    };
    QCOMPARE(steps, expected);
}

void TestEntry::crashReporterUnavailableSetsNothing()
{
    // Has to come before runProgram(), which starts the reporter as part of the program's
    // start-up.
    Brekko::brekkoSimulateUnavailable(true);
    QStringList steps;
    MainSeams seams;
    seams.screenSize = largeScreen;
    seams.onEventLoopRunning = []() { QCoreApplication::quit(); };
    seams.onShutdownStep = [&](const char* step) { steps << QLatin1String(step); };
    QCOMPARE(Test::runProgram(seams), 0);
    // The removal step is reported even though no reporter was started, so shut-down takes the
    // same path in both cases.
    QVERIFY(steps.contains(QStringLiteral("crash reporter removed")));
    QVERIFY(!Brekko::brekkoIsStarted());
    QCOMPARE(QByteArray(Brekko::brekkoDumpFolder()), QByteArray());
    // -1 is the value of an option that was never set. init() resets the options, so a value left
    // by an earlier test cannot show up here.
    QCOMPARE(Brekko::brekkoSections(), -1);
    QCOMPARE(Brekko::brekkoSyncReport(), -1);
}

void TestEntry::crashReporterGetsDataRootAndOptions()
{
    MainSeams seams;
    seams.screenSize = largeScreen;
    seams.onEventLoopRunning = []() { QCoreApplication::quit(); };
    QCOMPARE(Test::runProgram(seams), 0);
    // The options stay readable after the reporter has been removed, which is why they can be
    // checked once the run is over.
    QCOMPARE(QString::fromLocal8Bit(Brekko::brekkoDumpFolder()), m_environment->dataRoot());
    QCOMPARE(Brekko::brekkoSections(), 39783);
    QCOMPARE(Brekko::brekkoSyncReport(), 1);
    QVERIFY2(!Brekko::brekkoIsStarted(), "the reporter is removed at exit");
}

void TestEntry::secondInstanceShowsNothingAndTouchesNothing()
{
    // Plays the running first instance. It holds the lock until the end of this test, so the
    // program started below cannot get it.
    OstrelPlatform::SingleInstanceLock other(m_environment->dataRoot(), QStringLiteral("OstrelReport:OstrelReport"));
    QVERIFY(other.tryAcquire());
    // An ordinary run deletes plain files in temp as it releases, as
    // releaseEmptiesOnlyPlainTempFiles() shows. If this file survives, the refused launch skipped
    // that clean-up.
    const QString tempFile = m_environment->dataRoot() + QStringLiteral("temp/keep.txt");
    QVERIFY(QDir().mkpath(m_environment->dataRoot() + QStringLiteral("temp")));
    QFile file(tempFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The running instance's library: its database file and its folder,
    // watched for any opening.
    const QString database = dbFilePath(QStringLiteral("CollectionDatabase.db"));
    const QString library = LocationsSetting().managePath();
    QVERIFY(QDir().mkpath(QFileInfo(database).absolutePath()) && QDir().mkpath(library));
    {
        // Inside this block the name hides the folder path declared above. Leaving the block
        // flushes and closes the file before the watch starts, so the test's own access is not
        // counted.
        QFile library(database);
        QVERIFY(library.open(QIODevice::WriteOnly));
        library.write(QByteArray(4096, 'x'));
    }
    // Non-blocking, because the expected outcome is that no event arrives, and a blocking read
    // would then wait forever.
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watcher >= 0);
    QVERIFY(::inotify_add_watch(watcher, QFile::encodeName(database).constData(), IN_OPEN | IN_ACCESS) >= 0);
    QVERIFY(::inotify_add_watch(watcher, QFile::encodeName(library).constData(), IN_OPEN | IN_ACCESS) >= 0);

    bool loopRan = false;
    // Starts as true so that the test also fails if the "released" step is never reported.
    bool instanceRegistered = true;
    MainSeams seams;
    seams.screenSize = largeScreen;
    seams.onEventLoopRunning = [&]() { loopRan = true; };
    seams.onShutdownStep = [&](const char* step) {
        if (qstrcmp(step, "released") == 0)
            instanceRegistered = TServer::instance() != nullptr;
    };
    QCOMPARE(Test::runProgram(seams), -1);
    QVERIFY(!loopRan);
    QVERIFY(!instanceRegistered);
    QVERIFY(QFile::exists(tempFile));
    QVERIFY(!QFile::exists(m_environment->dataRoot() + QStringLiteral("log/OstrelReport.log")));
    QVERIFY(!QFile::exists(QStringLiteral("myeasylog.log")));
    // The kernel writes inotify_event records into this buffer, so it needs their alignment.
    alignas(inotify_event) char events[4096];
    // With an empty queue a non-blocking read returns -1. A single open or read of the database or
    // its folder would give a positive byte count.
    const ssize_t seen = ::read(watcher, events, sizeof events);
    ::close(watcher);
    QVERIFY2(seen < 0, "a second launch opened the running instance's library");
}

// Programs opened from ours (the manual, a folder) inherit the process's
// environment: once the window is up it is the one the program started
// with, whatever the start set for itself.
void TestEntry::launchedProgramGetsTheStartingEnvironment()
{
    // Removed before the snapshot is taken. If the start sets this variable and leaves it set, the
    // child reports one entry more than expected.
    qunsetenv("QT_XCB_GL_INTEGRATION");
    const QStringList starting = QProcessEnvironment::systemEnvironment().toStringList();
    QStringList launched;
    MainSeams seams;
    seams.screenSize = largeScreen;
    // A QProcess without an environment of its own inherits the current one, so the output of env
    // shows what any program opened at this moment would get.
    seams.onEventLoopRunning = [&launched]() {
        QProcess child;
        child.start(QStringLiteral("env"), QStringList());
        // If the child does not finish within 30 seconds the list stays empty, and the check after
        // the run fails.
        if (child.waitForFinished(30000))
            launched = QString::fromLocal8Bit(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCoreApplication::quit();
    };
    QCOMPARE(Test::runProgram(seams), 0);
    QVERIFY(!launched.isEmpty());
    QStringList expected = starting;
    // Both lists are sorted because the order of environment entries carries no meaning.
    expected.sort();
    launched.sort();
    QCOMPARE(launched, expected);
}

// One file for each case: a plain file directly in temp is deleted, while a hidden file and a file
// in a subfolder are kept.
void TestEntry::releaseEmptiesOnlyPlainTempFiles()
{
    const QString temp = m_environment->dataRoot() + QStringLiteral("temp/");
    QVERIFY(QDir().mkpath(temp + QStringLiteral("sub")));
    for (const QString& name :
        { QStringLiteral("temp.aac"), QStringLiteral(".hidden"), QStringLiteral("sub/inner.txt") }) {
        QFile file(temp + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    MainSeams seams;
    seams.screenSize = largeScreen;
    seams.onEventLoopRunning = []() { QCoreApplication::quit(); };
    QCOMPARE(Test::runProgram(seams), 0);
    QVERIFY(!QFile::exists(temp + QStringLiteral("temp.aac")));
    QVERIFY(QFile::exists(temp + QStringLiteral(".hidden")));
    QVERIFY(QFile::exists(temp + QStringLiteral("sub/inner.txt")));
}

// No application object here: every test builds the program's own.
int main(int argc, char** argv)
{
    // Outlives qExec(), so the last test's environment is restored when main() returns.
    TestEntry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_entry.moc"
