// One running program per data root, checked with the real binary.
#include "ProgramRunner.h"
#include "TServer.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// Whether the program has logged that its window is built.
bool windowBuilt()
{
    return programLogged("[SUCC] EditorMainFrame init finished.");
}

// Waits for the program's window, and fails at once when the program stops first.
#define WAIT_UNTIL_RUNNING(process, message)                                                                           \
    QTRY_VERIFY_WITH_TIMEOUT(windowBuilt() || (process)->state() == QProcess::NotRunning, 60000);                      \
    QVERIFY2(windowBuilt(), message)

QProcessEnvironment childEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void initializeFailsWhileAnotherInstanceRuns();
    void secondProgramExitsAtOnceAndKilledFirstDoesNotBlock();
    void emptyLockLeftBehindDoesNotStopTheStart_data();
    void emptyLockLeftBehindDoesNotStopTheStart();
};

void TestSingleInstance::initializeFailsWhileAnotherInstanceRuns()
{
    auto first = startProgram(childEnvironment());
    WAIT_UNTIL_RUNNING(first, "the first instance never built its window");
    QFile::remove(programLogPath());

    auto* server = static_cast<TServer*>(QCoreApplication::instance());
    QVERIFY(!server->initialize());
    QVERIFY(TServer::instance() == nullptr);
    server->release();
    QVERIFY2(!QFile::exists(programLogPath()), "a second instance must not set up the log file");

    first->kill();
    first->waitForFinished(10000);
}

void TestSingleInstance::secondProgramExitsAtOnceAndKilledFirstDoesNotBlock()
{
    auto first = startProgram(childEnvironment());
    WAIT_UNTIL_RUNNING(first, "the first instance never built its window");

    const ProgramResult second = runProgram(childEnvironment(), 60000);
    QVERIFY(second.finished);
    QCOMPARE(second.exitStatus, QProcess::NormalExit);
    QCOMPARE(second.exitCode, 255);

    // SIGKILL: the first instance gets no chance to release its lock.
    first->kill();
    QVERIFY(first->waitForFinished(10000));
    QCOMPARE(first->exitStatus(), QProcess::CrashExit);

    QFile::remove(programLogPath());
    auto third = startProgram(childEnvironment());
    WAIT_UNTIL_RUNNING(third, "a killed instance must not block the next start");
    third->terminate();
    third->waitForFinished(10000);
}

void TestSingleInstance::emptyLockLeftBehindDoesNotStopTheStart_data()
{
    QTest::addColumn<QString>("lockName");
    QTest::newRow("single instance") << QStringLiteral("OstrelReport:OstrelReport.lock");
    QTest::newRow("user records") << QStringLiteral("UserRecord.ini.lock");
}

void TestSingleInstance::emptyLockLeftBehindDoesNotStopTheStart()
{
    QFETCH(QString, lockName);
    // What a start killed between creating its lock and writing its id
    // into it leaves behind, in a data root of its own.
    ScopedTestEnvironment environment;
    QVERIFY(QDir().mkpath(environment.dataRoot()));
    QFile lock(environment.dataRoot() + lockName);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.close();

    auto next = startProgram(childEnvironment());
    WAIT_UNTIL_RUNNING(next, "an empty lock nobody holds must not keep the program from starting");
    next->terminate();
    QVERIFY(next->waitForFinished(10000));
}

OSTREL_TEST_MAIN(TestSingleInstance)

#include "tst_singleinstance.moc"
