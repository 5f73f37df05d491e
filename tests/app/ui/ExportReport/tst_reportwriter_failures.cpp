// Repeated runs of the report writer and its failures: a template it cannot
// use writes nothing, a second run holds only its own job, a job folder that
// is a file fails, a failed replacement keeps the old report, and one
// picture the disk refuses fails the whole report.
#include "FormatStrategy.h"
#include "ReportJob.h"
#include "ReportWriterTest.h"
#include "TestMain.h"
#include "WriteFailure.h"

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// The pictures whose file name is this one are refused by the disk.
QString g_refusedPicture;

qint64 refusingPictureWriter(QIODevice& device, const QByteArray& bytes)
{
    auto* file = qobject_cast<QFile*>(&device);
    if (file && QFileInfo(file->fileName()).fileName() == g_refusedPicture)
        return -1;
    return device.write(bytes);
}

} // namespace

class TestReportWriterFailures : public ReportWriterTest
{
    Q_OBJECT

private slots:
    void failedTemplatesWriteNothing_data();
    void failedTemplatesWriteNothing();
    void secondRunHoldsOnlyItsOwnJob();
    void jobFolderThatIsAFileFails_data();
    void jobFolderThatIsAFileFails();
    void failedReplaceKeepsOldReport_data();
    void failedReplaceKeepsOldReport();
    void refusedPictureFailsTheReport_data();
    void refusedPictureFailsTheReport();
};

void TestReportWriterFailures::failedTemplatesWriteNothing_data()
{
    QTest::addColumn<int>("templateId");
    QTest::addColumn<QByteArray>("templateText");
    QTest::addColumn<bool>("templateExists");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("no </html>, pdf") << 2 << QByteArray("<html>\r\n<head></head>\r\n") << true << ".pdf";
    QTest::newRow("no </html>, doc") << 1 << QByteArray("<html>\r\n<head></head>\r\n") << true << ".doc";
    QTest::newRow("unreadable template") << 2 << QByteArray() << false << ".pdf";
    QTest::newRow("template id 3") << 3 << QByteArray() << false << ".doc";
}

void TestReportWriterFailures::failedTemplatesWriteNothing()
{
    QFETCH(int, templateId);
    QFETCH(QByteArray, templateText);
    QFETCH(bool, templateExists);
    QFETCH(QString, suffix);

    ExportPdfReportThread writer;
    const QString templatePath = m_dir.filePath(QStringLiteral("template.txt"));
    QFile::remove(templatePath);
    if (templateExists) {
        QFile file(templatePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(templateText);
    }
    writer.setTemplateFile(1, templatePath);
    writer.setTemplateFile(2, templatePath);

    ReportExportInfo failing = job(QStringLiteral("Failing"), suffix, templateId, { m_radiometric });
    failing.plainPicturePaths = m_plainPictures;
    prepare(failing);
    const RunResult result = run(writer, failing);
    QVERIFY(!result.succeeded);
    // The file that was meant, though nothing was written.
    QCOMPARE(result.path, reportDir(failing) + QStringLiteral("/Failing") + suffix);
    QVERIFY(!QFile::exists(result.path));
    QCOMPARE(QDir(reportJobPath(failing) + QStringLiteral("/res")).entryList(QDir::Files), QStringList());
}

void TestReportWriterFailures::secondRunHoldsOnlyItsOwnJob()
{
    ExportPdfReportThread writer;
    ReportExportInfo first = job(QStringLiteral("Twice"), QStringLiteral(".doc"), 2, { m_radiometric, m_radiometric2 });
    first.topic = QStringLiteral("FirstTopic");
    prepare(first);
    const RunResult one = run(writer, first);
    QVERIFY(one.succeeded);
    QVERIFY(readFile(one.path).contains("res//IR1.png"));

    ReportExportInfo second = first;
    second.topic = QStringLiteral("SecondTopic");
    second.materialIds = { m_radiometric2 };
    const RunResult two = run(writer, second);
    QVERIFY(two.succeeded);
    // The file inside the job folder, replaced.
    QCOMPARE(two.path, one.path);
    QVERIFY(QFileInfo(two.path).isFile());
    QVERIFY(two.path.endsWith(QStringLiteral("Twice.doc/Twice.doc")));
    const QByteArray html = readFile(two.path);
    QVERIFY(html.contains("SecondTopic"));
    QVERIFY(!html.contains("FirstTopic"));
    QVERIFY(html.contains("res//IR0.png"));
    QVERIFY(!html.contains("res//IR1.png"));
    QCOMPARE(writer.layout().pages.size(), 1);
}

void TestReportWriterFailures::jobFolderThatIsAFileFails_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("doc") << ".doc";
    QTest::newRow("pdf") << ".pdf";
}

void TestReportWriterFailures::jobFolderThatIsAFileFails()
{
    QFETCH(QString, suffix);
    ExportPdfReportThread writer;
    const ReportExportInfo blocked = job(QStringLiteral("Blocked"), suffix, 2, { m_radiometric });
    QDir().mkpath(blocked.folder);
    QFile file(reportJobPath(blocked));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a folder");
    file.close();
    const RunResult result = run(writer, blocked);
    QVERIFY(!result.succeeded);
    QCOMPARE(result.path, reportDir(blocked) + QStringLiteral("/Blocked") + suffix);
    QCOMPARE(readFile(reportJobPath(blocked)), QByteArray("not a folder"));
}

void TestReportWriterFailures::failedReplaceKeepsOldReport_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("doc") << ".doc";
    QTest::newRow("pdf") << ".pdf";
}

// The disk fills while the new report is written: half its bytes reach the
// file, then the writes fail.
void TestReportWriterFailures::failedReplaceKeepsOldReport()
{
    QFETCH(QString, suffix);
    ExportPdfReportThread writer;
    ReportExportInfo old = job(QStringLiteral("Replaced"), suffix, 1, { m_radiometric });
    old.topic = QStringLiteral("OldTopic");
    prepare(old);
    const RunResult first = run(writer, old);
    QVERIFY(first.succeeded);
    const QByteArray oldBytes = readFile(first.path);
    QVERIFY(oldBytes.size() > 1000);

    ReportExportInfo replacement = old;
    replacement.topic = QStringLiteral("NewTopic");
    setReportFileWriter([](QIODevice& file, const QByteArray& bytes) -> qint64 {
        return file.write(bytes.left(bytes.size() / 2));
    });
    const RunResult second = run(writer, replacement);
    setReportFileWriter(nullptr);
    QVERIFY(!second.succeeded);
    QCOMPARE(second.path, first.path);
    QVERIFY2(readFile(first.path) == oldBytes, "the old report was changed");
    // Nothing of the failed attempt stays beside it.
    const QStringList left = QDir(reportDir(old)).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList { QStringLiteral("Replaced") + suffix });

    // With room again the same job replaces it.
    const RunResult third = run(writer, replacement);
    QVERIFY(third.succeeded);
    QVERIFY(readFile(third.path) != oldBytes);
}

void TestReportWriterFailures::refusedPictureFailsTheReport_data()
{
    QTest::addColumn<int>("templateId");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("refused");
    QTest::newRow("thermal picture, PDF") << 1 << ".pdf" << "IR1.png";
    QTest::newRow("visible picture, doc") << 1 << ".doc" << "DR0.png";
    QTest::newRow("scene photo, doc") << 2 << ".doc" << "NormalPic2.png";
    QTest::newRow("palette strip, PDF") << 2 << ".pdf" << "tiehong11.png";
}

// One picture the disk refuses fails the whole report: no report file
// claims it, and the writer names the picture and why. The pictures after
// it are not written either.
void TestReportWriterFailures::refusedPictureFailsTheReport()
{
    QFETCH(int, templateId);
    QFETCH(QString, suffix);
    QFETCH(QString, refused);
    ExportPdfReportThread writer;
    ReportExportInfo report = job(QStringLiteral("Refused%1").arg(QTest::currentDataTag()).remove(QLatin1Char(' ')),
        suffix, templateId, { m_radiometric, m_radiometric2 });
    report.plainPicturePaths = m_plainPictures;
    prepare(report);
    g_refusedPicture = refused;
    setReportPictureWriter(refusingPictureWriter);
    setFreeRoomForTests(0);
    const RunResult result = run(writer, report);
    setFreeRoomForTests(-1);
    setReportPictureWriter(nullptr);
    QVERIFY(!result.succeeded);
    QCOMPARE(result.path, reportDir(report) + QLatin1Char('/') + report.fileName + suffix);
    QVERIFY(!QFileInfo::exists(result.path));
    QCOMPARE(writer.failedPicture(), reportDir(report) + QStringLiteral("/res/") + refused);
    QCOMPARE(writer.failedPictureCause(), WriteFailure::NoRoom);
    const QStringList written = QDir(reportJobPath(report) + QStringLiteral("/res")).entryList(QDir::Files);
    QVERIFY2(!written.contains(refused), qPrintable(written.join(QLatin1Char(' '))));
    QVERIFY2(!written.contains(QStringLiteral("DR1.png")), qPrintable(written.join(QLatin1Char(' '))));

    // With the disk taking every picture the same job is written, and the
    // next run holds no failure of the one before.
    const RunResult again = run(writer, report);
    QVERIFY(again.succeeded);
    QCOMPARE(writer.failedPicture(), QString());
    QVERIFY(QFile::exists(reportJobPath(report) + QStringLiteral("/res/") + refused));
}

OSTREL_TEST_MAIN(TestReportWriterFailures)

#include "tst_reportwriter_failures.moc"
