// The report writer on its own thread with the real opened-picture manager:
// the two arrangements, the picture files, the title page and logo, the two
// formats, repeated runs and failures. Rules are measured on the writer
// thread. No translator is loaded unless a case says so: texts are ids.
#include "Common.h"
#include "ExportPdfReportThread.h"
#include "FormatStrategy.h"
#include "MaterialTakedManager.h"
#include "OfflinePicMaterialTaked.h"
#include "ReportHtmlBuilder.h"
#include "ReportJob.h"
#include "ReportTools.h"
#include "TestMain.h"
#include "WriteFailure.h"

#include <QBuffer>
#include <QMutex>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTranslator>
#include <QXmlStreamReader>

#include <memory>

using namespace Zentho;

namespace
{

// Guards g_pixmapWarnings: Qt calls the message handler on the thread that logs, so the writer
// thread can append while the main thread reads the list in cleanup().
QMutex g_warningsLock;
QStringList g_pixmapWarnings;
// The handler that was active before initTestCase() installed its own. Messages are passed on to
// it, so they still reach the test log; null means there was none to call.
QtMessageHandler g_previousHandler = nullptr;

// Images made on the writer thread must never be pixmaps.
void recordPixmapWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The message text is the only sign of a pixmap used off the main thread. Qt's own warnings
    // spell it "QPixmap" or "pixmaps", so the match ignores case.
    if (message.contains(QLatin1String("pixmap"), Qt::CaseInsensitive)) {
        // The lock ends with this block, before the message is passed on. A previous handler that
        // logs something itself would otherwise come back here and wait for a mutex its own thread
        // holds.
        QMutexLocker lock(&g_warningsLock);
        g_pixmapWarnings.append(message);
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// The name comes without folder or suffix: "report_radiometric" becomes the folder set at build
// time, "/report_radiometric" and ".jpg". examplePicture() below expects the suffix in the name.
QString reportPicture(const char* name)
{
    return QStringLiteral(OSTREL_REPORT_PICTURES "/") + QLatin1String(name) + QStringLiteral(".jpg");
}

QString examplePicture(const char* name)
{
    return QStringLiteral(OSTREL_EXAMPLE_DIR "/") + QLatin1String(name);
}

// A file that cannot be opened reads as empty bytes. Tests that look for a text being absent
// therefore check first that the run succeeded.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the writer's finished signal carried. The defaults, an empty path and false, stay when the
// signal did not come exactly once, so a missing or doubled signal reads as a failed run.
struct RunResult {
    QString path;
    bool succeeded = false;
};

// The builder ids of a table's rows, first cell of each.
QList<int> rowBuilders(const ReportTable& table)
{
    QList<int> ids;
    // value(0) gives a default item for a row without cells, so such a row adds the default id
    // instead of reading past the end, and positions in the list stay equal to row numbers.
    for (const ReportRow& row : table.rows)
        ids.append(row.cells.value(0).builderId);
    return ids;
}

// The pictures whose file name is this one are refused by the disk.
QString g_refusedPicture;

// Stands in for the picture write while refusedPictureFailsTheReport() runs. It answers -1, as
// QIODevice::write() does on an error, for one file name and writes all others as usual.
qint64 refusingPictureWriter(QIODevice& device, const QByteArray& bytes)
{
    // Only the file name is compared, so the folder and its doubled slashes do not matter. A
    // device that is not a QFile has no name to compare and is written normally.
    auto* file = qobject_cast<QFile*>(&device);
    if (file && QFileInfo(file->fileName()).fileName() == g_refusedPicture)
        return -1;
    return device.write(bytes);
}

// Compares size and pixels after bringing both to one format, since a PNG read back may have
// another format than the image it was saved from. A null first image equals nothing, so a missing
// file cannot pass by matching another missing one.
bool sameImage(const QImage& a, const QImage& b)
{
    return !a.isNull() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestExportPdfReportThread : public QObject
{
    Q_OBJECT

private:
    // Owned by qApp and shared by all cases. The writer is never handed it; initTestCase() checks
    // that find() returns this one. A case that changes a picture must put it back for the cases
    // after it.
    MaterialTakedManager* m_manager = nullptr;
    // Holds the reports, the template file and the plain pictures of the whole run. A job with a
    // name and suffix used before gets the same folder, with whatever the earlier run left there.
    QTemporaryDir m_dir;
    // Manager ids of the four opened pictures, set in initTestCase(). Strip file names end in
    // these ids, while IR and DR files are numbered by the picture's place in the report.
    int m_radiometric = 0;
    int m_radiometric2 = 0;
    int m_trailer = 0;
    int m_photo = 0;
    // Paths of three small PNG files that are not opened in the manager. They reach a report only
    // through plainPicturePaths.
    QStringList m_plainPictures;

    QString folder(const QString& name) const { return m_dir.filePath(name) + QLatin1Char('/'); }

    // templateId 1 is the fixed layout and 2 the sectioned one. The ids are manager ids in report
    // order; a picture may appear more than once, and an id that is not open is allowed.
    ReportExportInfo job(const QString& name, const QString& suffix, int templateId, const QList<int>& ids,
        const QString& inFolder = QStringLiteral("reports")) const
    {
        return Test::reportJob(name, folder(inFolder), suffix, templateId, ids, QStringLiteral("Roof survey"),
            QStringLiteral("A. Inspector"));
    }

    static QString jobPath(const ReportExportInfo& job) { return Test::reportJobPath(job); }
    // The writer joins the folder text, which ends with "/", with another.
    static QString reportDir(const ReportExportInfo& job)
    {
        // The doubled slash is wanted: expected paths are compared as text, not as files. A job
        // "Logo" with ".doc" gives ".../reports//Logo.doc", and its report is "Logo.doc" inside
        // that folder.
        return job.folder + QLatin1Char('/') + job.fileName + job.suffix;
    }

    // The job folder and its "res" folder as the wizard prepares them.
    static void prepare(const ReportExportInfo& job, const QImage& logo = QImage())
    {
        // mkpath() also succeeds when the folder exists, and nothing in it is removed. A logo file
        // from an earlier preparation of the same job would stay, so a case that needs no logo
        // takes a new name.
        QDir().mkpath(jobPath(job) + QStringLiteral("/res"));
        if (!logo.isNull())
            logo.save(jobPath(job) + QStringLiteral("/res/logo.png"), "PNG", 100);
    }

    static RunResult run(ExportPdfReportThread& writer, const ReportExportInfo& job)
    {
        // The spy has to exist before start(), or an early signal would be lost. It is connected
        // directly, so it records on the emitting thread and needs no event loop, which wait()
        // would be blocking.
        QSignalSpy finished(&writer, &ExportPdfReportThread::signalExportReportFinished);
        writer.setJob(jobPath(job), job);
        writer.start();
        // The thread has ended when wait() returns, so the spy, layout() and failedPicture() are
        // read only after the last write to them.
        writer.wait();
        RunResult result;
        if (finished.count() == 1) {
            result.path = finished.at(0).at(0).toString();
            result.succeeded = finished.at(0).at(1).toBool();
        }
        return result;
    }

    // Twice as wide as high, so each place that scales it shows whether the proportions were kept:
    // 216 x 108 on the title page and 100 x 50 in the logo cells.
    static QImage logo400x200()
    {
        QImage logo(400, 200, QImage::Format_ARGB32);
        logo.fill(Qt::darkCyan);
        return logo;
    }

    // Reads the expected picture from the manager, independent of the writer's files. An id
    // without an offline picture gives a null image, which sameImage() does not accept as equal to
    // a written one.
    QImage thermalOf(int id) const
    {
        const OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(id);
        return picture ? QImage::fromData(picture->getThermalImage()) : QImage();
    }

private slots:
    void initTestCase();
    // Qt Test calls it after each test function and after each data row, so the pixmap check
    // covers every run of the writer without a line in the cases themselves.
    void cleanup();

    void failedTemplatesWriteNothing_data();
    void failedTemplatesWriteNothing();
    void sectionedPutsPlainPicturesOnTheFirstPage();
    void sectionedWithoutPlainPicturesStartsWithAPicture();
    void everyKindOfPictureGetsItsFiles();
    void analysedRenderingIsTheThermalPicture_data();
    void analysedRenderingIsTheThermalPicture();
    void picturesOfEachKind_data();
    void picturesOfEachKind();
    void pictureBlocksNeverCrossAPage();
    void pictureNoLongerOpenTakesNoNumber_data();
    void pictureNoLongerOpenTakesNoNumber();
    void fixedLayoutTables_data();
    void fixedLayoutTables();
    void fixedLayoutShowsUnknownShootTime();
    void logoOnTitlePageAndInCells();
    void formatBySuffix_data();
    void formatBySuffix();
    void docIsUtf8WithCrLf();
    void textsFromPicturesAndUsersAreEscaped();
    void pdfFindsPicturesInFoldersWithMarkupCharacters();
    void secondRunHoldsOnlyItsOwnJob();
    void jobFolderThatIsAFileFails_data();
    void jobFolderThatIsAFileFails();
    void stripShowsTheRangeThatColouredThePicture_data();
    void stripShowsTheRangeThatColouredThePicture();
    void longTablesRepeatTheirHeaderOnEveryPage_data();
    void longTablesRepeatTheirHeaderOnEveryPage();
    void failedReplaceKeepsOldReport_data();
    void failedReplaceKeepsOldReport();
    void refusedPictureFailsTheReport_data();
    void refusedPictureFailsTheReport();
};

void TestExportPdfReportThread::initTestCase()
{
    // Installed before anything else, so that messages from opening the pictures are recorded as
    // well as those from the writer thread.
    g_previousHandler = qInstallMessageHandler(recordPixmapWarnings);
    QVERIFY(m_dir.isValid());
    // Whatever is formatted through the default locale would otherwise follow the machine's
    // settings. The expected texts have a decimal point, as in "77.2".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_manager = new MaterialTakedManager(qApp);
    // Makes sure the lookup leads to this manager before any job runs; with another one the ids
    // below would name nothing.
    QCOMPARE(MaterialTakedManager::find(), m_manager);
    // The order of the paths decides the ids, which count from one. A picture put in front of
    // these would shift the four numbers below and the ids in expected strip names such as
    // "tiehong11.png".
    QVERIFY(m_manager->addMaterialTakedByPaths({ reportPicture("report_radiometric").toUtf8(),
        reportPicture("report_radiometric2").toUtf8(), examplePicture("TrailerExample.jpg").toUtf8(),
        examplePicture("PhotoExample.jpg").toUtf8() }));
    m_radiometric = 1;
    m_radiometric2 = 2;
    m_trailer = 3;
    m_photo = 4;
    // The type checks catch a shift in the numbering at once, instead of later as wrong pictures
    // in some report.
    QCOMPARE(m_manager->getMaterialTakedType(m_radiometric), int(MaterialTakedManager::RadiometricTaked));
    QCOMPARE(m_manager->getMaterialTakedType(m_trailer), int(MaterialTakedManager::TrailerTaked));
    QCOMPARE(m_manager->getMaterialTakedType(m_photo), int(MaterialTakedManager::PlainTaked));

    // Each picture has its own width (60, 61, 62) and hue (0, 100, 200), so two swapped files
    // differ in both and sameImage() notices.
    for (int i = 0; i < 3; ++i) {
        QImage plain(60 + i, 40, QImage::Format_RGB32);
        plain.fill(QColor::fromHsv(i * 100, 200, 200));
        const QString path = m_dir.filePath(QStringLiteral("plain%1.png").arg(i));
        QVERIFY(plain.save(path));
        m_plainPictures.append(path);
    }
}

// The list is not emptied between cases, so the first case that fails here is the one to look at:
// the warning came during it or while the pictures were opened.
void TestExportPdfReportThread::cleanup()
{
    QMutexLocker lock(&g_warningsLock);
    QVERIFY2(g_pixmapWarnings.isEmpty(), qPrintable(g_pixmapWarnings.join(QLatin1Char('\n'))));
}

void TestExportPdfReportThread::failedTemplatesWriteNothing_data()
{
    QTest::addColumn<int>("templateId");
    QTest::addColumn<QByteArray>("templateText");
    QTest::addColumn<bool>("templateExists");
    QTest::addColumn<QString>("suffix");
    // The body is placed in front of "</html>". A template without that tag can be read but offers
    // no place for the body, which is a different failure from one that cannot be read.
    QTest::newRow("no </html>, pdf") << 2 << QByteArray("<html>\r\n<head></head>\r\n") << true << ".pdf";
    QTest::newRow("no </html>, doc") << 1 << QByteArray("<html>\r\n<head></head>\r\n") << true << ".doc";
    QTest::newRow("unreadable template") << 2 << QByteArray() << false << ".pdf";
    // The test sets template paths for ids 1 and 2 only, so id 3 has no file to read.
    QTest::newRow("template id 3") << 3 << QByteArray() << false << ".doc";
}

void TestExportPdfReportThread::failedTemplatesWriteNothing()
{
    QFETCH(int, templateId);
    QFETCH(QByteArray, templateText);
    QFETCH(bool, templateExists);
    QFETCH(QString, suffix);

    ExportPdfReportThread writer;
    const QString templatePath = m_dir.filePath(QStringLiteral("template.txt"));
    // The rows share one template path. Without the removal, the rows that need an absent template
    // would find the text of the row before.
    QFile::remove(templatePath);
    if (templateExists) {
        QFile file(templatePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(templateText);
    }
    // Both ids get the same file, so the template text of a row applies whichever layout it asks
    // for.
    writer.setTemplateFile(1, templatePath);
    writer.setTemplateFile(2, templatePath);

    ReportExportInfo failing = job(QStringLiteral("Failing"), suffix, templateId, { m_radiometric });
    // Gives the writer pictures it could write before it looks at the template. The last check of
    // this case, an empty "res" folder, shows that the template is judged first.
    failing.plainPicturePaths = m_plainPictures;
    prepare(failing);
    const RunResult result = run(writer, failing);
    QVERIFY(!result.succeeded);
    // The file that was meant, though nothing was written.
    QCOMPARE(result.path, reportDir(failing) + QStringLiteral("/Failing") + suffix);
    QVERIFY(!QFile::exists(result.path));
    QCOMPARE(QDir(jobPath(failing) + QStringLiteral("/res")).entryList(QDir::Files), QStringList());
}

void TestExportPdfReportThread::sectionedPutsPlainPicturesOnTheFirstPage()
{
    ExportPdfReportThread writer;
    ReportExportInfo sectioned = job(QStringLiteral("Sections"), QStringLiteral(".doc"), 2,
        { m_radiometric, m_radiometric2 });
    sectioned.plainPicturePaths = m_plainPictures;
    prepare(sectioned);
    const RunResult result = run(writer, sectioned);
    QVERIFY(result.succeeded);

    // The layout of the last run stays readable after the thread has ended. It is checked cell by
    // cell here, which tells more precisely than the HTML where a picture went.
    const ReportLayout& layout = writer.layout();
    // One page for the plain pictures and one for each of the two opened ones.
    QCOMPARE(layout.pages.size(), 3);
    const ReportPage& first = layout.pages[0];
    QCOMPARE(first.tables.size(), 2);
    // The logo table is there although this job has no logo file, so the tables after it keep
    // their positions with or without one.
    QCOMPARE(first.tables[0].rows[0].cells[0].builderId, int(Logo));
    // Two plain pictures per row: two, then one.
    QCOMPARE(first.tables[1].rows.size(), 2);
    QCOMPARE(first.tables[1].rows[0].cells.size(), 2);
    QCOMPARE(first.tables[1].rows[1].cells.size(), 1);
    const QString res = reportDir(sectioned) + QStringLiteral("/res");
    for (int i = 0; i < 3; ++i) {
        // Two cells per row: i = 0 and 1 are the cells of row 0, and i = 2 is the first cell of
        // row 1.
        const ReportPicItem& plain = first.tables[1].rows[i / 2].cells[i % 2];
        QCOMPARE(plain.builderId, int(Picture));
        // Relative in the ".doc", as every other picture: the folder can move.
        QCOMPARE(plain.imageSrc, QStringLiteral("res/NormalPic%1.png").arg(i));
        QVERIFY(sameImage(QImage(res + QStringLiteral("/NormalPic%1.png").arg(i)), QImage(m_plainPictures[i])));
    }

    // One page per picture, in the job's order.
    for (int k = 0; k < 2; ++k) {
        const ReportPage& page = layout.pages[k + 1];
        QCOMPARE(page.tables.size(), 4);
        QCOMPARE(page.tables[0].rows[0].cells[0].builderId, int(Logo));
        QCOMPARE(page.tables[1].rows[0].cells[0].builderId, int(BasicInfo));
        QCOMPARE(page.tables[1].rows[0].cells[0].deviceModel, QStringLiteral("OR-T160"));
        const ReportPicItem& image = page.tables[2].rows[0].cells[0];
        QCOMPARE(image.builderId, int(ThermalImage));
        // The double slash is part of the sectioned layout's text, while the fixed layout has
        // "res/IR0.png". Both name the same file, but the comparison is on the text.
        QCOMPARE(image.imageSrc, QStringLiteral("res//IR%1.png").arg(k));
        QCOMPARE(page.tables[2].rows[0].cells[1].builderId, int(RuleResults));
        QCOMPARE(page.tables[3].rows[0].cells[0].builderId, int(TextRemark));
        // PNG keeps every pixel, so the written file can be compared exactly with the manager's
        // thermal image.
        QVERIFY(sameImage(QImage(res + QStringLiteral("/IR%1.png").arg(k)),
            thermalOf(k == 0 ? m_radiometric : m_radiometric2)));
        QVERIFY(QFile::exists(res + QStringLiteral("/DR%1.png").arg(k)));
    }
    // The name is the palette's file name followed by the manager id, not the place in the report:
    // "tiehong1" and id 1 give "tiehong11.png", "caihong" and id 2 give "caihong2.png".
    QCOMPARE(layout.pages[1].tables[2].rows[0].cells[0].paletteStripSrc, QStringLiteral("res/tiehong11.png"));
    QCOMPARE(layout.pages[2].tables[2].rows[0].cells[0].paletteStripSrc, QStringLiteral("res/caihong2.png"));
    // The strip is an unchanged copy of the palette picture in the resources, only renamed.
    QVERIFY(sameImage(QImage(res + QStringLiteral("/tiehong11.png")),
        QImage(QStringLiteral(":/Editor/ColorMode/Images/ColorCode/tiehong1.png"))));

    // One break after the title page and one between each two pages.
    const QString html = QString::fromUtf8(readFile(result.path)).remove(QLatin1Char('\r'));
    QCOMPARE(html.count(ReportHtmlBuilder::pageBreak()), 3);
    QVERIFY(html.indexOf(QStringLiteral("res//IR0.png")) < html.indexOf(QStringLiteral("res//IR1.png")));
}

void TestExportPdfReportThread::sectionedWithoutPlainPicturesStartsWithAPicture()
{
    ExportPdfReportThread writer;
    const ReportExportInfo sectioned = job(QStringLiteral("NoPlain"), QStringLiteral(".doc"), 2, { m_radiometric });
    prepare(sectioned);
    QVERIFY(run(writer, sectioned).succeeded);
    // No empty page is laid out for plain pictures that do not exist. The picture's page comes
    // first, with its tables in the usual order, so the thermal image is still in the third.
    QCOMPARE(writer.layout().pages.size(), 1);
    QCOMPARE(writer.layout().pages[0].tables[2].rows[0].cells[0].imageSrc, QStringLiteral("res//IR0.png"));
}

void TestExportPdfReportThread::everyKindOfPictureGetsItsFiles()
{
    ExportPdfReportThread writer;
    // The trailer comes first and takes number 0, the photo takes 1. The file checks below depend
    // on that order.
    const ReportExportInfo kinds = job(QStringLiteral("Kinds"), QStringLiteral(".doc"), 2, { m_trailer, m_photo });
    prepare(kinds);
    QVERIFY(run(writer, kinds).succeeded);
    const QString res = jobPath(kinds) + QStringLiteral("/res/");
    // A plain picture holds its picture as the thermal image, and is written
    // once: a second copy as its visible picture would show it twice.
    const QImage held = QImage::fromData(m_manager->getPicMaterialTaked(m_photo)->getThermalImage());
    QVERIFY(sameImage(QImage(res + QStringLiteral("IR1.png")), held));
    QVERIFY(!QFile::exists(res + QStringLiteral("DR1.png")));
    QVERIFY(QFile::exists(res + QStringLiteral("IR0.png")));
}

void TestExportPdfReportThread::analysedRenderingIsTheThermalPicture_data()
{
    QTest::addColumn<int>("templateId");
    QTest::newRow("fixed") << 1;
    QTest::newRow("sectioned") << 2;
}

// The job hands over what the analysis tab shows of a picture: the report's
// thermal picture is that rendering, not the picture's own thermal image.
void TestExportPdfReportThread::analysedRenderingIsTheThermalPicture()
{
    QFETCH(int, templateId);
    // One flat colour at the best JPEG quality loses little in packing, so one pixel in the middle
    // is enough to recognise the rendering.
    QImage shown(160, 120, QImage::Format_RGB32);
    shown.fill(QColor(20, 40, 220));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(shown.save(&buffer, "JPEG", 100));
    ExportPdfReportThread writer;
    ReportExportInfo report
        = job(QStringLiteral("Rendered %1").arg(templateId), QStringLiteral(".doc"), templateId, { m_radiometric });
    // Keyed by manager id, not by position in the report. The bytes are a packed JPEG, which the
    // writer has to unpack and save as PNG.
    report.thermalRenderings.insert(m_radiometric, jpeg);
    prepare(report);
    QVERIFY(run(writer, report).succeeded);
    const QImage written(jobPath(report) + QStringLiteral("/res/IR0.png"));
    QCOMPARE(written.size(), shown.size());
    const QColor middle = written.pixelColor(80, 60);
    // Each channel may be off by up to 5: blue from 215 to 225 and red from 15 to 25. An exact
    // comparison would fail on the JPEG rounding alone.
    QVERIFY2(qAbs(middle.blue() - 220) < 6 && qAbs(middle.red() - 20) < 6, qPrintable(middle.name()));
}

void TestExportPdfReportThread::picturesOfEachKind_data()
{
    QTest::addColumn<int>("templateId");
    QTest::addColumn<QString>("kind");
    // Six rows, each kind in each layout, with names such as "trailer, sectioned".
    for (int templateId : { 1, 2 }) {
        for (const char* kind : { "radiometric", "trailer", "plain" })
            QTest::addRow("%s, %s", kind, templateId == 1 ? "fixed" : "sectioned") << templateId << QString(kind);
    }
}

// A thermogram is judged by its shape and its colours: it is never
// squeezed, its strip shows the palette it was coloured with, and a photo
// claims no temperatures it does not have.
void TestExportPdfReportThread::picturesOfEachKind()
{
    QFETCH(int, templateId);
    QFETCH(QString, kind);
    const int id = kind == QLatin1String("radiometric") ? m_radiometric
        : kind == QLatin1String("trailer")              ? m_trailer
                                                        : m_photo;
    ExportPdfReportThread writer;
    // Kind and layout are both in the name, so each row writes to a folder of its own. The list of
    // strip files below would otherwise include those of another row.
    const ReportExportInfo report
        = job(QStringLiteral("Kind %1 %2").arg(kind).arg(templateId), QStringLiteral(".doc"), templateId, { id });
    prepare(report);
    const RunResult result = run(writer, report);
    QVERIFY(result.succeeded);
    const QString html = QString::fromUtf8(readFile(result.path));
    const QString res = jobPath(report) + QStringLiteral("/res/");

    // As large as the box allows, in the proportions of the written file.
    const QSize box = templateId == 1 ? QSize(238, 216) : QSize(248, 240);
    QStringList drawn { QStringLiteral("IR0.png") };
    // The fixed layout draws the visible picture beside the thermal one. A plain picture has no
    // such second file, so it is left out here.
    if (templateId == 1 && kind != QLatin1String("plain"))
        drawn << QStringLiteral("DR0.png");
    for (const QString& name : drawn) {
        const QSize source = QImage(res + name).size();
        QVERIFY2(!source.isEmpty(), qPrintable(name));
        // Finds the picture by file name and reads the drawn size. The part before the name takes
        // anything up to a slash, so "res/IR0.png" and "res//IR0.png" both match; the dot in the
        // name is escaped to stand for itself.
        const QRegularExpressionMatch image
            = QRegularExpression(QStringLiteral("<img src=\"[^\"]*/%1\" width=\"(\\d+)\" height=\"(\\d+)\"")
                                     .arg(QRegularExpression::escape(name)))
                  .match(html);
        QVERIFY2(image.hasMatch(), qPrintable(name + QLatin1Char('\n') + html));
        const int width = image.captured(1).toInt();
        const int height = image.captured(2).toInt();
        const QString shown = QStringLiteral("%1: %2 x %3 drawn, %4 x %5 written")
                                  .arg(name)
                                  .arg(width)
                                  .arg(height)
                                  .arg(source.width())
                                  .arg(source.height());
        // The three checks work together: inside the box, touching at least one side of it, and in
        // proportion to within a pixel. A 640 x 512 file in the 238 x 216 box would be drawn 238
        // wide and about 190 high, since 238 * 512 / 640 = 190.4.
        QVERIFY2(width <= box.width() && height <= box.height(), qPrintable(shown));
        QVERIFY2(width == box.width() || height == box.height(), qPrintable(shown));
        QVERIFY2(qAbs(height - double(width) * source.height() / source.width()) <= 1.0, qPrintable(shown));
    }

    // The strip files are named by palette and id; pictures and logo aside.
    QStringList strips = QDir(res).entryList({ QStringLiteral("*.png") }, QDir::Files);
    // Only lower-case letters followed by digits: "tiehong11.png" passes, "IR0.png" fails on its
    // capitals and "logo.png" on the missing digits.
    strips = strips.filter(QRegularExpression(QStringLiteral("^[a-z]+[0-9]+\\.png$")));
    if (kind == QLatin1String("plain")) {
        QCOMPARE(strips, QStringList());
        // The photo appears once, in its own cell.
        QCOMPARE(html.count(QStringLiteral("<img ")), 1);
        QVERIFY(!QFile::exists(res + QStringLiteral("DR0.png")));
        // The strip is the element drawn 20 wide, as the check for thermal pictures below expects,
        // so this width in a photo's report would mean a strip.
        QVERIFY2(!html.contains(QStringLiteral("width=\"20\"")), qPrintable(html));
        // Without a translator the report prints text ids, so the thermal labels can be searched
        // by id. "0.0" catches a temperature or parameter that was never set but printed all the
        // same.
        for (const char* thermal : { "ThermalImagingParameWNKijJsh", "Emittance", "Emissivity", "Humidity",
                 "AmbientTemperature", "TheEnvironmentTemperature", "HighTemperaturePoint", "0.0" })
            QVERIFY2(!html.contains(QLatin1String(thermal)), qPrintable(thermal + QStringLiteral(" in:\n") + html));
        return;
    }
    // One picture, one strip file; the next check ties that file to the element the reader sees.
    QCOMPARE(strips.size(), 1);
    QVERIFY2(html.contains(strips[0] + QStringLiteral("\" width=\"20\"")), qPrintable(html));
    const QImage strip(res + strips[0]);
    // Counts the pixels with clear colour, on a saturation scale from 0 to 255. Grey has 0, so a
    // grey or blank strip stays near zero, while a colour palette has to pass the limit on more
    // than half of its area.
    int coloured = 0;
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x)
            coloured += strip.pixelColor(x, y).hsvSaturation() > 80 ? 1 : 0;
    }
    QVERIFY2(coloured > strip.width() * strip.height() / 2, qPrintable(strips[0]));
    QVERIFY(html.contains(QStringLiteral("ThermalImagingParameWNKijJsh")));
}

// Eight pictures run over several pages: each picture with its strip and
// the strip's caption stays on one page, and no frame is left behind at a
// page end while its picture starts on the next.
void TestExportPdfReportThread::pictureBlocksNeverCrossAPage()
{
    ExportPdfReportThread writer;
    QList<int> ids;
    // Two pictures take turns, so the same id appears four times. Each entry is still a block of
    // its own, with its own strip on the page.
    for (int i = 0; i < 8; ++i)
        ids.append(i % 2 == 0 ? m_radiometric : m_radiometric2);
    const ReportExportInfo report = job(QStringLiteral("Eight"), QStringLiteral(".pdf"), 1, ids);
    prepare(report);
    const RunResult result = run(writer, report);
    QVERIFY(result.succeeded);

    QTemporaryDir work;
    const QList<Test::PlacedPage> pages = Test::placedPages(result.path, work.path());
    QVERIFY2(pages.size() > 2, qPrintable(QString::number(pages.size())));
    // At 72 dots per inch one pixel is one PDF point, so positions on the placed pages serve
    // directly as pixel rows in the rendered ones.
    QCOMPARE(Test::runTool(QStringLiteral("pdftoppm"),
                 { QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), result.path,
                     work.filePath(QStringLiteral("page")) })
                 .exitCode,
        0);
    int strips = 0;
    for (int n = 0; n < pages.size(); ++n) {
        const Test::PlacedPage& page = pages[n];
        const QString where = QStringLiteral("page %1").arg(n + 1);
        // Each strip found gives one entry, which is empty when the strip is in order. Counting
        // the entries therefore counts the strips as well.
        for (const QString& fault : Test::stripFaults(page)) {
            ++strips;
            QVERIFY2(fault.isEmpty(), qPrintable(where + QStringLiteral(": ") + fault));
        }

        // Below the last picture or text the page stays blank down to its
        // number: an empty frame there is a block cut by the page end.
        qreal bottom = 0;
        for (const QRectF& image : page.images)
            bottom = qMax(bottom, image.bottom());
        // The lowest 60 points belong to the page number. Text that starts there is not content,
        // or the blank area to check would end at the number on every page.
        const qreal footer = page.size.height() - 60;
        for (const auto& text : page.texts) {
            if (text.first.top() < footer)
                bottom = qMax(bottom, text.first.bottom());
        }
        // pdftoppm pads the number to the width of the last one: with 9 pages the first file is
        // "page-1.png", with 10 it is "page-01.png".
        const int digits = pages.size() > 9 ? 2 : 1;
        const QString png = work.filePath(QStringLiteral("page-%1.png").arg(n + 1, digits, 10, QLatin1Char('0')));
        const QImage shot(png);
        QVERIFY2(!shot.isNull(), qPrintable(png));
        // Starts ten rows under the last content and stops at the footer: on a page 842 high with
        // content down to 500, rows 510 to 781. A pixel with a grey value of 128 or less counts as
        // drawn, so faint shades do not fail the page.
        for (int y = int(bottom) + 10; y < int(footer) && y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                QVERIFY2(qGray(shot.pixel(x, y)) > 128,
                    qPrintable(QStringLiteral("%1: drawn at %2, %3 below the last content at %4")
                                   .arg(where)
                                   .arg(x)
                                   .arg(y)
                                   .arg(bottom)));
        }
    }
    // A strip that is missing altogether gives no entry and so no fault. Only the total shows that
    // all eight pictures kept theirs.
    QCOMPARE(strips, 8);
}

void TestExportPdfReportThread::pictureNoLongerOpenTakesNoNumber_data()
{
    QTest::addColumn<int>("templateId");
    QTest::newRow("fixed") << 1;
    QTest::newRow("sectioned") << 2;
}

void TestExportPdfReportThread::pictureNoLongerOpenTakesNoNumber()
{
    QFETCH(int, templateId);
    ExportPdfReportThread writer;
    // Four pictures are open, with ids 1 to 4, so 99 names none. It stands first because a gap in
    // front is what would shift the numbers after it.
    const ReportExportInfo gap = job(QStringLiteral("Gap%1").arg(templateId), QStringLiteral(".doc"), templateId,
        { 99, m_radiometric2 });
    prepare(gap);
    QVERIFY(run(writer, gap).succeeded);
    const QString res = jobPath(gap) + QStringLiteral("/res/");
    // The open picture gets number 0 although it is second in the job: numbers are given to
    // pictures that are found, not to entries in the list.
    QVERIFY(sameImage(QImage(res + QStringLiteral("IR0.png")), thermalOf(m_radiometric2)));
    QVERIFY(!QFile::exists(res + QStringLiteral("IR1.png")));
}

void TestExportPdfReportThread::fixedLayoutTables_data()
{
    QTest::addColumn<bool>("temperatures");
    QTest::addColumn<QList<int>>("builders");
    // The rows of a picture's value table from top to bottom. Without temperatures only the last
    // two remain and move up to rows 0 and 1, so the test looks up their position instead of
    // fixing it.
    QTest::newRow("temperatures on") << true
                                     << QList<int> { Paragraph, Paragraph, PictureTemperatures, Paragraph,
                                            PictureTemperatures, Paragraph, RuleTemperatures, ThermalParameters,
                                            RuleParameters };
    QTest::newRow("temperatures off") << false << QList<int> { ThermalParameters, RuleParameters };
}

void TestExportPdfReportThread::fixedLayoutTables()
{
    QFETCH(bool, temperatures);
    QFETCH(QList<int>, builders);

    ExportPdfReportThread writer;
    ReportExportInfo fixed = job(QStringLiteral("Fixed"), QStringLiteral(".doc"), 1, { m_radiometric, m_radiometric2 });
    fixed.showTemperatures = temperatures;
    // Plain pictures belong to the sectioned report only.
    fixed.plainPicturePaths = m_plainPictures;
    // A logo file is put in the job folder although this layout has no cell for it; the check
    // further down makes sure it is not picked up.
    prepare(fixed, logo400x200());
    QVERIFY(run(writer, fixed).succeeded);

    const ReportLayout& layout = writer.layout();
    QCOMPARE(layout.pages.size(), 1);
    const QList<ReportTable>& tables = layout.pages[0].tables;
    // Five tables per picture after the title table.
    QCOMPARE(tables.size(), 11);
    QCOMPARE(tables[0].rows[0].cells[0].text, QStringLiteral("TestReport"));
    // The first table of each picture, 5 * k + 1, has no rows but still counts, which is why the
    // pictures' own row is one table later.
    for (int empty : { 1, 6 })
        QVERIFY(tables[empty].rows.isEmpty());
    for (int k = 0; k < 2; ++k) {
        // For k = 0 this is table 2 and for k = 1 table 7: the thermal picture on the left, the
        // visible one on the right.
        const ReportRow& images = tables[5 * k + 2].rows[0];
        QCOMPARE(images.cells[0].builderId, int(ThermalImage));
        QCOMPARE(images.cells[0].imageSrc, QStringLiteral("res/IR%1.png").arg(k));
        QCOMPARE(images.cells[0].width, 238);
        QCOMPARE(images.cells[1].imageSrc, QStringLiteral("res/DR%1.png").arg(k));
        // Heading, time, model and serial.
        QCOMPARE(tables[5 * k + 3].rows.size(), 4);
        QCOMPARE(tables[5 * k + 5].rows.size(), 2);
    }
    // Table 4 is the value table of the first picture, 5 * 0 + 4.
    QCOMPARE(rowBuilders(tables[4]), builders);
    // No logo cells in the fixed layout.
    QVERIFY(!writer.layout().pages[0].tables[0].rows[0].cells[0].imageSrc.contains(QLatin1String("logo")));

    const ReportTable& values = tables[4];
    const ReportPicItem& parameters = values.rows[builders.indexOf(RuleParameters)].cells[0];
    // Parameters of single rules and those of the whole picture are kept apart: the rule cell
    // fills ruleParameters, sorted by kind of rule, and leaves the common values to the
    // ThermalParameters cell.
    QVERIFY(parameters.parameterValues().isEmpty());
    QVERIFY(parameters.ruleParameters[PointParameters].contains(QStringLiteral("P10_Emissty")));
    QVERIFY(parameters.ruleParameters[RectangleParameters].contains(QStringLiteral("A_B_Distance")));
    QCOMPARE(values.rows[builders.indexOf(ThermalParameters)].cells[0].parameterValues().value(
                 QStringLiteral("Humidity")),
        45.0f);
    // Row 4 is the second PictureTemperatures row, which exists only when temperatures are shown.
    // It holds the points; the values of the whole picture stay out of it.
    if (temperatures) {
        const ReportPicItem& points = values.rows[4].cells[0];
        QVERIFY(points.pictureValues.isEmpty());
        // The keys come in character order, not by number: "P10_Max" is before "P1_Max" because
        // "0" sorts before "_".
        QCOMPARE(points.pointValues.keys(), QStringList({ "P10_Max", "P1_Max", "P2_Max" }));
    }
}

void TestExportPdfReportThread::fixedLayoutShowsUnknownShootTime()
{
    // The other cases read text ids. Here the label and the word for a missing time have to be
    // seen as a reader gets them, so the English texts are loaded for this case alone.
    QTranslator english;
    QVERIFY(english.load(QStringLiteral("Editor_en"), QCoreApplication::applicationDirPath() + "/translations"));
    QCoreApplication::installTranslator(&english);
    MaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_radiometric2);
    // The manager's picture is changed in place, so its real source data is kept here to be put
    // back after the run.
    const MaterialSourceInfo source = picture->getSourceInfo();
    MaterialSourceInfo unknown = source;
    unknown.shootTime = kMissingTime;
    picture->setSourceInfo(unknown);

    ExportPdfReportThread writer;
    const ReportExportInfo fixed = job(QStringLiteral("Unknown"), QStringLiteral(".doc"), 1, { m_radiometric2 });
    prepare(fixed);
    // The result is stored instead of checked at once. A failed QVERIFY leaves the function, and
    // the changed picture and the translator would then be left to the rest of the run.
    const bool succeeded = run(writer, fixed).succeeded;
    QCoreApplication::removeTranslator(&english);
    picture->setSourceInfo(source);
    QVERIFY(succeeded);
    // Table 3 describes the first picture. Row 0 is the heading, then come time, model and serial;
    // the missing time changes only its own row.
    QCOMPARE(writer.layout().pages[0].tables[3].rows[1].cells[0].text, QStringLiteral("Capture time: Unknown"));
    QCOMPARE(writer.layout().pages[0].tables[3].rows[2].cells[0].text, QStringLiteral("Device model: OR-T160"));
    QCOMPARE(writer.layout().pages[0].tables[3].rows[3].cells[0].text, QStringLiteral("Serial number: SN160-R002"));
}

void TestExportPdfReportThread::logoOnTitlePageAndInCells()
{
    ExportPdfReportThread writer;
    ReportExportInfo withLogo = job(QStringLiteral("Logo"), QStringLiteral(".doc"), 2, { m_radiometric });
    withLogo.hasLogo = true;
    // Position 0 puts the logo at the right of its cell; the second job below uses 2, which puts
    // it at the left.
    withLogo.logoPosition = 0;
    // One plain picture adds a page of its own, so the loop below sees the logo cell on both kinds
    // of page.
    withLogo.plainPicturePaths = m_plainPictures.mid(0, 1);
    prepare(withLogo, logo400x200());
    const RunResult result = run(writer, withLogo);
    QVERIFY(result.succeeded);
    const QString html = QString::fromUtf8(readFile(result.path));
    // The title page scales the 400 x 200 logo to 216 x 108, and the cells show the same file at
    // 100 x 50. Both keep two to one.
    QVERIFY2(html.contains(QStringLiteral("   <p class=\"BlankCenter12\"> <img src=\"res//logo.png\" width=\"216\" "
                                          "height=\"108\" alt=\"\" /> </p>")),
        qPrintable(html));
    for (const ReportPage& page : writer.layout().pages) {
        const ReportPicItem& logo = page.tables[0].rows[0].cells[0];
        QCOMPARE(logo.builderId, int(Logo));
        QCOMPARE(logo.imageSrc, QStringLiteral("res//logo.png"));
        QCOMPARE(logo.width, 100);
        QCOMPARE(logo.height, 50);
        QCOMPARE(logo.align, QStringLiteral("right"));
    }

    // Without a logo file the cells stay and show nothing.
    ReportExportInfo without = withLogo;
    // The copy still says hasLogo, so only the absent file can make the difference. The new name
    // matters: under the old one the folder still holds logo.png from the run above.
    without.fileName = QStringLiteral("NoLogo");
    without.logoPosition = 2;
    prepare(without);
    const RunResult bare = run(writer, without);
    QVERIFY(bare.succeeded);
    QVERIFY(!readFile(bare.path).contains("logo.png"));
    QCOMPARE(writer.layout().pages[0].tables[0].rows[0].cells[0].imageSrc, QString());
    QCOMPARE(writer.layout().pages[0].tables[0].rows[0].cells[0].align, QStringLiteral("left"));
}

void TestExportPdfReportThread::formatBySuffix_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("start");
    // Only the exact ".doc" gives HTML. The comparison minds the case, so ".DOC" is written as PDF
    // under that name.
    QTest::newRow(".doc") << ".doc" << QByteArray("<!DOCTYPE html>\r\n");
    QTest::newRow(".DOC") << ".DOC" << QByteArray("%PDF-");
    QTest::newRow(".pdf") << ".pdf" << QByteArray("%PDF-");
}

void TestExportPdfReportThread::formatBySuffix()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, start);
    ExportPdfReportThread writer;
    const ReportExportInfo format = job(QStringLiteral("Format"), suffix, 2, { m_radiometric });
    prepare(format);
    const RunResult result = run(writer, format);
    QVERIFY(result.succeeded);
    // The suffix belongs to the folder name too: ".../Format.doc/Format.doc". A ".doc" and a
    // ".pdf" job of the same name therefore do not share a folder.
    QCOMPARE(result.path, format.folder + QStringLiteral("/Format") + suffix + QStringLiteral("/Format") + suffix);
    QVERIFY(readFile(result.path).startsWith(start));
}

void TestExportPdfReportThread::docIsUtf8WithCrLf()
{
    ExportPdfReportThread writer;
    ReportExportInfo doc = job(QStringLiteral("Bytes"), QStringLiteral(".doc"), 1, { m_radiometric });
    // The two letters outside ASCII show the encoding: each takes the two bytes C3 BC in UTF-8,
    // but a single byte in Latin-1.
    doc.topic = QStringLiteral("Dach\u00fcberpr\u00fcfung");
    prepare(doc);
    const RunResult result = run(writer, doc);
    QVERIFY(result.succeeded);
    const QByteArray bytes = readFile(result.path);
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    // The fixed template starts directly with its html tag, while the sectioned one used in
    // formatBySuffix() starts with a doctype line.
    QVERIFY(bytes.startsWith("<html "));
    // The literal is split because a hex escape takes all hex digits that follow. The "b" and "f"
    // after "\xBC" are such digits and would be read as part of the number.
    QVERIFY(bytes.contains("Dach\xC3\xBC" "berpr\xC3\xBC" "fung"));
    int lineEnds = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++lineEnds;
            QVERIFY2(i > 0 && bytes[i - 1] == '\r', qPrintable(QStringLiteral("bare line feed at %1").arg(i)));
        }
    }
    // Keeps the loop above from passing on a file with hardly any lines, where it would have had
    // nothing to check.
    QVERIFY(lineEnds > 100);
    const int end = bytes.lastIndexOf("</html>");
    QVERIFY(bytes.indexOf("<body>\r\n") > 0);
    QVERIFY(bytes.indexOf("<body>\r\n") < end);
    // The body goes in front of the line end before "</html>".
    QCOMPARE(bytes.mid(end - 9, 9), QByteArray("</body>\r\n"));
    QVERIFY(bytes.endsWith("</html>\r\n"));
}

void TestExportPdfReportThread::textsFromPicturesAndUsersAreEscaped()
{
    ExportPdfReportThread writer;
    // Topic and name carry markup and things that look like QString::arg() placeholders. Text that
    // went through a later arg() call would lose its "%1" or "%2" to another value.
    const ReportExportInfo escaped = Test::reportJob(QStringLiteral("Escaped"), folder(QStringLiteral("reports")),
        QStringLiteral(".doc"), 2, { m_radiometric }, QStringLiteral("50%2 <i>"), QStringLiteral("A & B %1"));
    prepare(escaped);
    const RunResult result = run(writer, escaped);
    QVERIFY(result.succeeded);
    const QString html = QString::fromUtf8(readFile(result.path));
    // In the texts a user typed, spaces become "&nbsp;" as well; in the picture's own text two
    // lines below they stay ordinary spaces.
    QVERIFY(html.contains(QStringLiteral(">50%2&nbsp;&lt;i&gt;</span>")));
    QVERIFY(html.contains(QStringLiteral(">A&nbsp;&amp;&nbsp;B&nbsp;%1</span>")));
    QVERIFY(html.contains(QStringLiteral("&lt;b&gt;50%2 &amp; co&lt;/b&gt;")));
    QVERIFY(!html.contains(QStringLiteral("<b>")));
    // Rule names are printed as keys: escaped, a placeholder kept.
    QVERIFY(html.contains(QStringLiteral(">E&lt;1&gt;&amp;Max</p>")));
    QVERIFY(html.contains(QStringLiteral(">P%1Max</p>")));
    QVERIFY(!html.contains(QStringLiteral("<i>")));

    // The same texts again in the fixed layout, which prints them in other cells and through other
    // styles.
    ReportExportInfo fixed = escaped;
    fixed.templateId = 1;
    fixed.fileName = QStringLiteral("EscapedFixed");
    prepare(fixed);
    const RunResult fixedResult = run(writer, fixed);
    QVERIFY(fixedResult.succeeded);
    const QString fixedHtml = QString::fromUtf8(readFile(fixedResult.path));
    QVERIFY(fixedHtml.contains(QStringLiteral("<p class=\"TitleHead4\">&lt;b&gt;50%2 &amp; co&lt;/b&gt;</p>")));
    QVERIFY(fixedHtml.contains(QStringLiteral("<p class=\"TitleHead4\">E&lt;1&gt;&amp;</p>")));
    QVERIFY(!fixedHtml.contains(QStringLiteral("<b>")));
}

void TestExportPdfReportThread::pdfFindsPicturesInFoldersWithMarkupCharacters()
{
    ExportPdfReportThread writer;
    // Counts the pictures that really are in the PDF. A tool that is missing, too slow or fails
    // gives -1, which matches no expected count.
    auto imageCount = [](const QString& pdf) {
        QProcess list;
        list.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf });
        if (!list.waitForFinished(60000) || list.exitCode() != 0)
            return -1;
        // Two heading lines, then one line per image.
        return list.readAllStandardOutput().trimmed().split('\n').size() - 2;
    };

    int counts[2] = { 0, 0 };
    // The second name has a placeholder, an ampersand and a tag. Put unescaped into the HTML that
    // becomes the PDF, it would break the picture paths, and the pictures would be missing without
    // an error.
    const QString folders[2] = { QStringLiteral("plain folder"), QStringLiteral("a%3 & <b>") };
    for (int i = 0; i < 2; ++i) {
        ReportExportInfo pdf = job(QStringLiteral("Pictures"), QStringLiteral(".pdf"), 2, { m_radiometric },
            folders[i]);
        pdf.hasLogo = true;
        pdf.plainPicturePaths = m_plainPictures.mid(0, 1);
        prepare(pdf, logo400x200());
        const RunResult result = run(writer, pdf);
        QVERIFY(result.succeeded);
        counts[i] = imageCount(result.path);
    }
    // Title logo, two logo cells, the plain picture, the thermal image and its strip.
    QCOMPARE(counts[0], 6);
    // Both jobs are the same but for the folder, so any difference here comes from its name.
    QCOMPARE(counts[1], counts[0]);
}

void TestExportPdfReportThread::secondRunHoldsOnlyItsOwnJob()
{
    ExportPdfReportThread writer;
    ReportExportInfo first = job(QStringLiteral("Twice"), QStringLiteral(".doc"), 2, { m_radiometric, m_radiometric2 });
    first.topic = QStringLiteral("FirstTopic");
    prepare(first);
    const RunResult one = run(writer, first);
    QVERIFY(one.succeeded);
    QVERIFY(readFile(one.path).contains("res//IR1.png"));

    // Same name and same writer, but fewer pictures and a new topic. The folder is not prepared
    // again, so IR1.png of the first run still lies in it and only the report's text can tell what
    // belongs to the second.
    ReportExportInfo second = first;
    second.topic = QStringLiteral("SecondTopic");
    second.materialIds = { m_radiometric2 };
    const RunResult two = run(writer, second);
    QVERIFY(two.succeeded);
    // The file inside the job folder, replaced.
    QCOMPARE(two.path, one.path);
    // Folder and report have the same name, so the path alone could mean either one; it has to be
    // the file.
    QVERIFY(QFileInfo(two.path).isFile());
    QVERIFY(two.path.endsWith(QStringLiteral("Twice.doc/Twice.doc")));
    const QByteArray html = readFile(two.path);
    QVERIFY(html.contains("SecondTopic"));
    QVERIFY(!html.contains("FirstTopic"));
    // The second picture of the first job is now the only one and takes number 0.
    QVERIFY(html.contains("res//IR0.png"));
    QVERIFY(!html.contains("res//IR1.png"));
    // The layout is built anew for each run. Pages added to those of the first run would give
    // three.
    QCOMPARE(writer.layout().pages.size(), 1);
}

void TestExportPdfReportThread::jobFolderThatIsAFileFails_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("doc") << ".doc";
    QTest::newRow("pdf") << ".pdf";
}

void TestExportPdfReportThread::jobFolderThatIsAFileFails()
{
    QFETCH(QString, suffix);
    ExportPdfReportThread writer;
    const ReportExportInfo blocked = job(QStringLiteral("Blocked"), suffix, 2, { m_radiometric });
    // The parent folder is made, but a plain file is put where the job folder should be. Nothing
    // can be created below it, neither the pictures nor the report.
    QDir().mkpath(blocked.folder);
    QFile file(jobPath(blocked));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a folder");
    file.close();
    const RunResult result = run(writer, blocked);
    QVERIFY(!result.succeeded);
    // As with a failed template, the signal still names the report that was meant, so the caller
    // can say which one is missing.
    QCOMPARE(result.path, reportDir(blocked) + QStringLiteral("/Blocked") + suffix);
    // The file in the way belongs to someone else and must not be removed or overwritten to make
    // room for the folder.
    QCOMPARE(readFile(jobPath(blocked)), QByteArray("not a folder"));
}

void TestExportPdfReportThread::failedReplaceKeepsOldReport_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("doc") << ".doc";
    QTest::newRow("pdf") << ".pdf";
}

// The disk fills while the new report is written: half its bytes reach the
// file, then the writes fail.
void TestExportPdfReportThread::failedReplaceKeepsOldReport()
{
    QFETCH(QString, suffix);
    ExportPdfReportThread writer;
    ReportExportInfo old = job(QStringLiteral("Replaced"), suffix, 1, { m_radiometric });
    old.topic = QStringLiteral("OldTopic");
    prepare(old);
    const RunResult first = run(writer, old);
    QVERIFY(first.succeeded);
    const QByteArray oldBytes = readFile(first.path);
    // A real report of some size is needed here, or keeping the old bytes would prove little.
    QVERIFY(oldBytes.size() > 1000);

    ReportExportInfo replacement = old;
    replacement.topic = QStringLiteral("NewTopic");
    // Returns the smaller count and not -1: for 5000 bytes it writes 2500 and says so. The writer
    // sees the failure only if it compares the count with what it asked for.
    setReportFileWriter([](QIODevice& file, const QByteArray& bytes) -> qint64 {
        return file.write(bytes.left(bytes.size() / 2));
    });
    const RunResult second = run(writer, replacement);
    // The replaced write function holds for later runs too, so it is taken back before the first
    // check that could leave the function.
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
    // The new topic alone makes the bytes differ, so equal bytes would mean that the old report is
    // still there.
    QVERIFY(readFile(third.path) != oldBytes);
}

void TestExportPdfReportThread::refusedPictureFailsTheReport_data()
{
    QTest::addColumn<int>("templateId");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("refused");
    // The rows cover the four sorts of picture file. In each one the refused file comes before
    // DR1.png, the visible picture of the second picture, and a check below relies on that order.
    QTest::newRow("thermal picture, PDF") << 1 << ".pdf" << "IR1.png";
    QTest::newRow("visible picture, doc") << 1 << ".doc" << "DR0.png";
    // Plain pictures are written for the sectioned layout only, so this row needs template 2.
    QTest::newRow("scene photo, doc") << 2 << ".doc" << "NormalPic2.png";
    QTest::newRow("palette strip, PDF") << 2 << ".pdf" << "tiehong11.png";
}

// One picture the disk refuses fails the whole report: no report file
// claims it, and the writer names the picture and why. The pictures after
// it are not written either.
void TestExportPdfReportThread::refusedPictureFailsTheReport()
{
    QFETCH(int, templateId);
    QFETCH(QString, suffix);
    QFETCH(QString, refused);
    ExportPdfReportThread writer;
    // The row's name without its spaces gives each row a new folder. The files listed in "res"
    // after the run are then those of this run alone.
    ReportExportInfo report = job(QStringLiteral("Refused%1").arg(QTest::currentDataTag()).remove(QLatin1Char(' ')),
        suffix, templateId, { m_radiometric, m_radiometric2 });
    report.plainPicturePaths = m_plainPictures;
    prepare(report);
    // The name and both replacements have to be set before the run and taken back right after it,
    // ahead of the checks, because a failed check leaves the function at once.
    g_refusedPicture = refused;
    setReportPictureWriter(refusingPictureWriter);
    // The refused write itself gives no reason. With the free room reported as 0, the writer has
    // to conclude that the disk is full, which the cause below confirms.
    setFreeRoomForTests(0);
    const RunResult result = run(writer, report);
    setFreeRoomForTests(-1);
    setReportPictureWriter(nullptr);
    QVERIFY(!result.succeeded);
    QCOMPARE(result.path, reportDir(report) + QLatin1Char('/') + report.fileName + suffix);
    QVERIFY(!QFileInfo::exists(result.path));
    QCOMPARE(writer.failedPicture(), reportDir(report) + QStringLiteral("/res/") + refused);
    QCOMPARE(writer.failedPictureCause(), WriteFailure::NoRoom);
    const QStringList written = QDir(jobPath(report) + QStringLiteral("/res")).entryList(QDir::Files);
    QVERIFY2(!written.contains(refused), qPrintable(written.join(QLatin1Char(' '))));
    // DR1.png would be written after any of the refused files, so its absence shows that the
    // writer stopped at the first failure.
    QVERIFY2(!written.contains(QStringLiteral("DR1.png")), qPrintable(written.join(QLatin1Char(' '))));

    // With the disk taking every picture the same job is written, and the
    // next run holds no failure of the one before.
    const RunResult again = run(writer, report);
    QVERIFY(again.succeeded);
    QCOMPARE(writer.failedPicture(), QString());
    QVERIFY(QFile::exists(jobPath(report) + QStringLiteral("/res/") + refused));
}

OSTREL_TEST_MAIN(TestExportPdfReportThread)
Q_DECLARE_METATYPE(Zentho::OfflineImageParam)
Q_DECLARE_METATYPE(Zentho::ReportPicItem)

void TestExportPdfReportThread::stripShowsTheRangeThatColouredThePicture_data()
{
    // A type used as a test column has to be known to Qt's meta-type system. The declaration above
    // therefore stands outside the class and ahead of this first use.
    QTest::addColumn<OfflineImageParam>("gain");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("bottom");

    OfflineImageParam manual;
    manual.agcMode = AgcManual;
    // The ends are expected with one decimal and a space in front, " 77.2" and " -7.6". That space
    // is the place where the automatic row below expects a sign.
    manual.manualLow = -7.6f;
    manual.manualHigh = 77.2f;
    // Automatic ends the pipeline read back are there too: the manual range wins.
    manual.autoLow = 20.0f;
    manual.autoHigh = 30.0f;
    QTest::newRow("manual range, PDF") << manual << ".pdf"
                                       << " 77.2"
                                       << " -7.6";
    QTest::newRow("manual range, doc") << manual << ".doc"
                                       << " 77.2"
                                       << " -7.6";

    OfflineImageParam automatic;
    automatic.agcMode = AgcAutomatic;
    automatic.autoLow = 12.5f;
    automatic.autoHigh = 30.4f;
    // The upper end's state puts a "greater than" sign in front of its number, already escaped for
    // HTML. The lower end's state is left as it is and gets the plain space.
    automatic.autoHighState = 3;
    QTest::newRow("automatic range narrower than the picture") << automatic << ".doc"
                                                               << "&gt;30.4"
                                                               << " 12.5";

    OfflineImageParam nearZero = manual;
    // Rounded to one decimal, -0.04 would print as "-0.0". The expected text is " 0.0", without
    // the minus sign.
    nearZero.manualLow = -0.04f;
    nearZero.manualHigh = 20.0f;
    QTest::newRow("manual end just below zero") << nearZero << ".doc"
                                                << " 20.0"
                                                << " 0.0";
}

// The palette strip beside the thermal picture stands for the temperatures
// its colours were spread over: a reader judges the picture by it.
void TestExportPdfReportThread::stripShowsTheRangeThatColouredThePicture()
{
    QFETCH(OfflineImageParam, gain);
    QFETCH(QString, suffix);
    QFETCH(QString, top);
    QFETCH(QString, bottom);

    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_radiometric);
    QVERIFY(picture);
    // Only the range fields of the row are put into the picture's own settings. Everything else,
    // the palette included, stays as opened, and the saved copy goes back right after the run.
    const OfflineImageParam saved = picture->getImageParam();
    OfflineImageParam param = saved;
    param.agcMode = gain.agcMode;
    param.manualLow = gain.manualLow;
    param.manualHigh = gain.manualHigh;
    param.autoLow = gain.autoLow;
    param.autoHigh = gain.autoHigh;
    param.autoLowState = gain.autoLowState;
    param.autoHighState = gain.autoHighState;
    picture->setImageParam(param);

    ExportPdfReportThread writer;
    // Counts over all rows, so each one writes to a folder of its own: "Strip1.pdf", "Strip2.doc"
    // and so on.
    static int runs = 0;
    const ReportExportInfo sectioned = job(QStringLiteral("Strip%1").arg(++runs), suffix, 2, { m_radiometric });
    prepare(sectioned);
    const RunResult result = run(writer, sectioned);
    picture->setImageParam(saved);
    QVERIFY(result.succeeded);

    // The job has no plain pictures, so page 0 is the picture's page and its third table holds the
    // thermal image.
    const ReportPicItem& image = writer.layout().pages[0].tables[2].rows[0].cells[0];
    QCOMPARE(image.builderId, int(ThermalImage));
    QCOMPARE(image.pictureValues.value(QStringLiteral("Max")), top);
    QCOMPARE(image.pictureValues.value(QStringLiteral("Min")), bottom);

    if (suffix == QLatin1String(".pdf")) {
        // Reads the words back from the finished PDF; the last "-" sends them to standard output.
        // The space in front of a number does not survive there, so the expected ends are trimmed
        // before the search.
        const Test::Tool text = Test::runTool(
            QStringLiteral("pdftotext"), { QStringLiteral("-layout"), result.path, QStringLiteral("-") });
        QCOMPARE(text.exitCode, 0);
        const QString words = Test::simplifiedText(text.out);
        QVERIFY2(words.contains(top.trimmed()), qPrintable(words));
        QVERIFY2(words.contains(bottom.trimmed()), qPrintable(words));
    } else {
        const QString html = QString::fromUtf8(readFile(result.path));
        // Both texts go into one arg() call, which fills them in a single pass, so nothing inside
        // the first can be taken for a placeholder.
        QVERIFY2(html.contains(QStringLiteral("<p class=\"description\">%1%2</p>").arg(top, image.temperatureUnit)),
            qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral("<p class=\"description\">%1%2</p>").arg(bottom, image.temperatureUnit)),
            qPrintable(html));
    }
}

void TestExportPdfReportThread::longTablesRepeatTheirHeaderOnEveryPage_data()
{
    QTest::addColumn<ReportPicItem>("cell");
    // The text that follows the header row on the first page.
    QTest::addColumn<QString>("afterHeader");
    // Enough rows for more than one A4 page in each of the four tables; the test checks this
    // itself with the page count.
    const int rules = 90;

    // The cells are filled by hand, without a picture or the writer, so the length of each table
    // is known. Fields that are not set keep their defaults.
    ReportPicItem shapes;
    shapes.builderId = RuleTemperatures;
    shapes.showTemperatures = true;
    // Three values for each of the 90 lines, with keys from "L0_Max" to "L89_Min". They share one
    // row per line, so the table has 90 rows and not 270.
    for (int i = 0; i < rules; ++i) {
        for (const char* key : { "_Max", "_Avg", "_Min" })
            shapes.shapeValues[LineShape].insert(QStringLiteral("L%1%2").arg(i).arg(QLatin1String(key)), "1");
    }
    QTest::newRow("rule temperatures") << shapes << "L0 ";

    ReportPicItem parameters;
    parameters.builderId = RuleParameters;
    parameters.showEmissivity = true;
    for (int i = 0; i < rules; ++i)
        parameters.ruleParameters[PointParameters].insert(QStringLiteral("P%1_Emissty").arg(i), 0.95f);
    QTest::newRow("rule parameters") << parameters << "P0 ";

    ReportPicItem points;
    points.builderId = PictureTemperatures;
    for (int i = 0; i < rules; ++i)
        points.pointValues.insert(QStringLiteral("P%1_Max").arg(i), QStringLiteral("1"));
    QTest::newRow("picture temperatures") << points << "P0 ";

    ReportPicItem results;
    results.builderId = RuleResults;
    results.showTemperatures = true;
    // The sectioned layout's keys have no underscore: "R0Max", where the fixed layout has
    // "L0_Max".
    for (int i = 0; i < rules; ++i)
        results.shapeValues[RectangleShape].insert(QStringLiteral("R%1Max").arg(i), QStringLiteral("1"));
    QTest::newRow("sectioned rule results") << results << "LineAndAreaRules";
}

// A table that runs onto further pages names its columns again on each: the
// reader of page two must not guess which column holds what.
void TestExportPdfReportThread::longTablesRepeatTheirHeaderOnEveryPage()
{
    QFETCH(ReportPicItem, cell);
    QFETCH(QString, afterHeader);
    // The four rows have four different builder ids, so each writes a PDF of its own.
    const QString pdf = m_dir.filePath(QStringLiteral("table-%1.pdf").arg(cell.builderId));
    {
        // Printer and document live only in this block. Both are gone before the tools below open
        // the file, so it is complete by then.
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QTextDocument document;
        document.setHtml(ReportHtmlBuilder().buildCell(cell));
        document.print(&printer);
    }
    const Test::Tool info = Test::runTool(QStringLiteral("pdfinfo"), { pdf });
    QCOMPARE(info.exitCode, 0);
    // Without a match the captured text is empty and the number is 0, so unexpected output from
    // the tool fails the next check instead of skipping the loop.
    const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.out).captured(1).toInt();
    QVERIFY2(pages >= 2, qPrintable(info.out));
    QString header;
    for (int page = 1; page <= pages; ++page) {
        const QString number = QString::number(page);
        // First and last page are the same number, so each call gives the text of one page only.
        const Test::Tool text = Test::runTool(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, QStringLiteral("-") });
        QCOMPARE(text.exitCode, 0);
        const QString words = Test::simplifiedText(text.out);
        if (page == 1) {
            // The header is all the text in front of the first row's content. If that content is
            // not found, left() gets -1 and returns the whole page, and the comparison then fails
            // on page two.
            header = words.left(words.indexOf(afterHeader));
            // An empty header would be found at the start of any page, so the comparison below
            // would prove nothing.
            QVERIFY2(header.size() > 4, qPrintable(words));
        }
        // Each page starts with the columns' names, as the first does.
        QVERIFY2(words.startsWith(header),
            qPrintable(QStringLiteral("page %1 of %2 starts with: %3").arg(page).arg(pages).arg(words.left(200))));
    }
}

#include "tst_exportpdfreportthread.moc"
