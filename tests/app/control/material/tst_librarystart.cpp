// The program's first start on an empty data root: the library database is
// made from the template and the example pictures land in the library folder.
#include "ProgramRunner.h"
#include "TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

using namespace Zentho::Test;

namespace
{

QString dataRootPath(const QString& relative)
{
    return qEnvironmentVariable("OSTREL_DATA_ROOT") + relative;
}

bool startAndWait(std::unique_ptr<QProcess>& process)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QFile::remove(dataRootPath("log/OstrelReport.log"));
    process = startProgram(environment);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000 && process->state() != QProcess::NotRunning) {
        QFile log(dataRootPath("log/OstrelReport.log"));
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains("[SUCC] EditorMainFrame init finished."))
            return true;
        QTest::qWait(50);
    }
    return false;
}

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
    QVERIFY(startAndWait(program));
    stop(program);
    QVERIFY(QFile::exists(dataRootPath("db/CollectionDatabase.db")));
    QDir library(dataRootPath("mgmtPath"));
    QCOMPARE(library.entryList(QDir::Files, QDir::Name), examples);
    QFile log(dataRootPath("log/OstrelReport.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    QVERIFY2(!lines.contains("openDatabase.") && !lines.contains("MaterialManager init."), lines.constData());

    // The next start finds its library and copies nothing again.
    QVERIFY(startAndWait(program));
    stop(program);
    QCOMPARE(library.entryList(QDir::Files, QDir::Name), examples);
}

OSTREL_TEST_MAIN(TestLibraryStart)
#include "tst_librarystart.moc"
