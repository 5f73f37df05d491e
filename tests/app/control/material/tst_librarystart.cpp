// The program's first start on an empty data root: the library database is
// made from the template and the example pictures land in the library folder.
#include "ProgramRunner.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>

using namespace Zentho::Test;

namespace
{

QString dataRootPath(const QString& relative)
{
    return qEnvironmentVariable("OSTREL_DATA_ROOT") + relative;
}

std::unique_ptr<QProcess> start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QFile::remove(dataRootPath("log/OstrelReport.log"));
    return startProgram(environment);
}

// Whether the program has logged that its window is built.
bool windowBuilt()
{
    QFile log(dataRootPath("log/OstrelReport.log"));
    return log.open(QIODevice::ReadOnly) && log.readAll().contains("[SUCC] EditorMainFrame init finished.");
}

// Waits for the program's window, and fails at once when the program stops first.
#define WAIT_UNTIL_RUNNING(process)                                                                                    \
    QTRY_VERIFY_WITH_TIMEOUT(windowBuilt() || (process)->state() == QProcess::NotRunning, 60000);                      \
    QVERIFY2(windowBuilt(), "the program never built its window")

void stop(std::unique_ptr<QProcess>& process)
{
    process->kill();
    process->waitForFinished(10000);
}

} // namespace

class TestLibraryStart : public QObject
{
    Q_OBJECT
private slots:
    void firstStartCreatesLibraryWithExamples();
};

void TestLibraryStart::firstStartCreatesLibraryWithExamples()
{
    const QStringList examples { "PhotoExample.jpg", "RadiometricExample.jpg", "TrailerExample.jpg" };
    std::unique_ptr<QProcess> program;
    program = start();
    WAIT_UNTIL_RUNNING(program);
    stop(program);
    QVERIFY(QFile::exists(dataRootPath("db/CollectionDatabase.db")));
    QDir library(dataRootPath("mgmtPath"));
    QCOMPARE(library.entryList(QDir::Files, QDir::Name), examples);
    QFile log(dataRootPath("log/OstrelReport.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    QVERIFY2(!lines.contains("openDatabase.") && !lines.contains("MaterialManager init."), lines.constData());

    // The next start finds its library and copies nothing again.
    program = start();
    WAIT_UNTIL_RUNNING(program);
    stop(program);
    QCOMPARE(library.entryList(QDir::Files, QDir::Name), examples);
}

OSTREL_TEST_MAIN(TestLibraryStart)
#include "tst_librarystart.moc"
