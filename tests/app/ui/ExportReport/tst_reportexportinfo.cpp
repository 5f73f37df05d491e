// Filling a report job from the wizard's inputs: markup of topic and author,
// the display flags by row, the logo position and the job path.
#include "ReportExportInfo.h"

#include <QtTest>

using namespace Zentho;

namespace
{

// Baseline input that the tests adjust where needed. Every data row is on, and the ids 3, 1, 2 and
// the paths b before a are out of order, so a fill that sorted them would fail the comparison in
// theRestIsTakenAsGiven.
ReportWizardValues values()
{
    ReportWizardValues v;
    v.fileName = QStringLiteral("Roof");
    v.folder = QStringLiteral("/data/ExportedReport/");
    v.suffix = QStringLiteral(".pdf");
    v.templateId = 1;
    v.dataRows = QVector<bool>(ReportDataRowCount, true);
    v.materialIds = { 3, 1, 2 };
    v.plainPicturePaths = { QStringLiteral("/p/b.png"), QStringLiteral("/p/a.png") };
    return v;
}

} // namespace

class TestReportExportInfo : public QObject
{
    Q_OBJECT

private slots:
    void topicAndAuthorBecomeMarkup_data();
    void topicAndAuthorBecomeMarkup();
    void eachRowSetsItsOwnFlag_data();
    void eachRowSetsItsOwnFlag();
    void theRestIsTakenAsGiven();
};

void TestReportExportInfo::topicAndAuthorBecomeMarkup_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("markup");
    QTest::newRow("single blanks") << "a b c" << "a&nbsp;b&nbsp;c";
    QTest::newRow("two blanks in a row") << "a b  c" << "a&nbsp;b&nbsp;&nbsp;c";
    QTest::newRow("no blank") << "Inspector" << "Inspector";
    // Escaping has to come before blanks are replaced. The other way round, the ampersand of each
    // new nbsp entity would be escaped as well.
    QTest::newRow("markup characters") << "<x> & y" << "&lt;x&gt;&nbsp;&amp;&nbsp;y";
    // If the text passed through chained QString::arg calls, a later call could take %2 for its
    // own place marker.
    QTest::newRow("a placeholder stays text") << "50%2" << "50%2";
    QTest::newRow("quotes") << "\"q\"" << "&quot;q&quot;";
}

// The same typed text goes in as topic and as author, so both fields must get the same conversion.
void TestReportExportInfo::topicAndAuthorBecomeMarkup()
{
    QFETCH(QString, typed);
    QFETCH(QString, markup);
    ReportWizardValues v = values();
    v.topic = typed;
    v.author = typed;
    QString jobPath;
    const ReportExportInfo job = fillReportExportInfo(v, jobPath);
    QCOMPARE(job.topic, markup);
    QCOMPARE(job.author, markup);
}

void TestReportExportInfo::eachRowSetsItsOwnFlag_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("temperatures") << int(TemperaturesRow);
    QTest::newRow("device") << int(DeviceInfoRow);
    QTest::newRow("time") << int(TimeRow);
    QTest::newRow("emissivity") << int(EmissivityRow);
    QTest::newRow("distance") << int(DistanceRow);
    QTest::newRow("humidity") << int(HumidityRow);
    QTest::newRow("ambient") << int(AmbientTempRow);
    QTest::newRow("reflected") << int(ReflectedTempRow);
    QTest::newRow("remark") << int(TextRemarkRow);
}

// Turns off a single row and compares all flags at once, so a flag that reads another row's switch
// fails.
void TestReportExportInfo::eachRowSetsItsOwnFlag()
{
    QFETCH(int, row);
    ReportWizardValues v = values();
    v.dataRows[row] = false;
    QString jobPath;
    const ReportExportInfo job = fillReportExportInfo(v, jobPath);
    // The flags in row order, as the list shows them.
    const QVector<bool> flags { job.showTemperatures, job.showDeviceInfo, job.showTime, job.showEmissivity,
        job.showDistance, job.showHumidity, job.showAmbientTemp, job.showReflectedTemp, job.showTextRemark };
    // QVector equality compares lengths too, so ReportDataRowCount must match the number of flags
    // listed above. A new row needs an entry there, in row order.
    QVector<bool> expected(ReportDataRowCount, true);
    expected[row] = false;
    QCOMPARE(flags, expected);
}

void TestReportExportInfo::theRestIsTakenAsGiven()
{
    // Taken before the call, so the report time can be checked against a window instead of an
    // exact moment.
    const QDateTime before = QDateTime::currentDateTime();
    QString jobPath;
    const ReportExportInfo job = fillReportExportInfo(values(), jobPath);
    // The folder ends with its separator; none is added.
    QCOMPARE(jobPath, QStringLiteral("/data/ExportedReport/Roof.pdf"));
    QCOMPARE(job.fileName, QStringLiteral("Roof"));
    QCOMPARE(job.folder, QStringLiteral("/data/ExportedReport/"));
    QCOMPARE(job.suffix, QStringLiteral(".pdf"));
    // values() sets no resource folder; this one comes from fillReportExportInfo itself.
    QCOMPARE(job.resFolder, QStringLiteral("res/"));
    QCOMPARE(job.templateId, 1);
    // The box was never touched: centre.
    QCOMPARE(job.logoPosition, 1);
    QCOMPARE(job.hasLogo, false);
    QCOMPARE(job.materialIds, QList<int>({ 3, 1, 2 }));
    QCOMPARE(job.plainPicturePaths, QList<QString>({ QStringLiteral("/p/b.png"), QStringLiteral("/p/a.png") }));
    QVERIFY(job.reportTime >= before && job.reportTime <= QDateTime::currentDateTime());

    // A copy is the whole record.
    ReportExportInfo copy;
    // Declared first and assigned afterwards, so the assignment operator runs and not the copy
    // constructor.
    copy = job;
    QCOMPARE(copy.materialIds, job.materialIds);
    QCOMPARE(copy.reportTime, job.reportTime);
}

QTEST_GUILESS_MAIN(TestReportExportInfo)
#include "tst_reportexportinfo.moc"
