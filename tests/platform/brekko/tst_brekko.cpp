// The crash reporter: a report on a fatal signal, death by that signal, and
// the earlier signal dispositions back after removal.
#include "Brekko.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace
{

// First argument with which the test binary starts itself as the process that has to die. The dump
// folder follows as the second argument.
const char* const kCrashChild = "--crash-child";

// Runs in the child process. The return values 3 (start refused) and 4 (signal survived) are
// ordinary exits, so the parent can tell both from a death by signal.
int runCrashChild(const char* folder)
{
    if (!Brekko::brekkoStart())
        return 3;
    Brekko::brekkoSetDumpFolder(folder);
    std::raise(SIGSEGV);
    return 4; // not reached: the signal ends the process
}

// With a null new action sigaction only queries, so reading the handler leaves the disposition as
// it is.
void (*currentHandler(int sig))(int)
{
    struct sigaction action;
    sigaction(sig, nullptr, &action);
    return action.sa_handler;
}

} // namespace

class TestBrekko : public QObject
{
    Q_OBJECT
private slots:
    void fatalSignalLeavesReportAndKillsProcess();
    void removeRestoresEarlierDispositions();
    void unavailableStartInstallsNothing();
};

void TestBrekko::fatalSignalLeavesReportAndKillsProcess()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The sanitizers' own handlers would turn the signal into an exit code.
    environment.insert(
        "ASAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:detect_leaks=0");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), { kCrashChild, folder.path() });
    QVERIFY(child.waitForStarted(30000));
    // Read while the child is still known to QProcess: after waitForFinished the id is 0, and the
    // report name could not be checked.
    const qint64 pid = child.processId();
    QVERIFY(child.waitForFinished(30000));
    // For a crashed child QProcess gives the signal number as the exit code on Unix. Both checks
    // together show that the reporter let the signal end the process after writing, rather than
    // exiting by itself.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(child.exitCode(), SIGSEGV);

    const QStringList reports = QDir(folder.path()).entryList({ "crash-*.txt" }, QDir::Files);
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports[0].startsWith(QStringLiteral("crash-%1-").arg(pid)));
    QFile report(folder.filePath(reports[0]));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    QVERIFY2(text.contains("signal: 11 SIGSEGV"), text.constData());
    QVERIFY2(text.contains("backtrace:"), text.constData());
}

void TestBrekko::removeRestoresEarlierDispositions()
{
    const int fatalSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
    // Filled in the order of fatalSignals, so index i names the same signal in both loops below.
    QList<void (*)(int)> before;
    for (int sig : fatalSignals)
        before << currentHandler(sig);
    QVERIFY(Brekko::brekkoStart());
    for (int i = 0; i < 5; ++i)
        QVERIFY2(currentHandler(fatalSignals[i]) != before[i],
            qPrintable(QString("signal %1 kept its earlier handler").arg(fatalSignals[i])));
    Brekko::brekkoRemove();
    for (int i = 0; i < 5; ++i)
        QVERIFY2(currentHandler(fatalSignals[i]) == before[i],
            qPrintable(QString("signal %1 did not get its earlier handler back").arg(fatalSignals[i])));
    QVERIFY(!Brekko::brekkoIsStarted());
}

void TestBrekko::unavailableStartInstallsNothing()
{
    void (*before)(int) = currentHandler(SIGSEGV);
    // Switched off again right after the refused start, because the switch would otherwise stay on
    // for whatever starts the reporter later in this process.
    Brekko::brekkoSimulateUnavailable(true);
    QVERIFY(!Brekko::brekkoStart());
    Brekko::brekkoSimulateUnavailable(false);
    QVERIFY2(currentHandler(SIGSEGV) == before, "a refused start replaced the SIGSEGV handler");
    // Removal without a successful start has no saved disposition to put back, so it must leave
    // the handler alone.
    Brekko::brekkoRemove();
    QVERIFY2(currentHandler(SIGSEGV) == before, "removing after a refused start replaced the SIGSEGV handler");
}

int main(int argc, char** argv)
{
    // Decided before Qt Test sees the arguments, which it would take for names of test functions.
    if (argc == 3 && qstrcmp(argv[1], kCrashChild) == 0)
        return runCrashChild(argv[2]);
    QCoreApplication app(argc, argv);
    TestBrekko test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_brekko.moc"
