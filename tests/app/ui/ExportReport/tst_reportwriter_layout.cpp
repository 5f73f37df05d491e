// The report writer's two arrangements: the sectioned report with its first
// page of scene photos and a page per picture, the fixed layout's tables,
// a picture no longer open, the title page and the logo cells, and long
// tables that repeat their header on every page.
#include "Common.h"
#include "ReportHtmlBuilder.h"
#include "ReportJob.h"
#include "ReportTools.h"
#include "ReportWriterTest.h"
#include "TestMain.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTranslator>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// The builder ids of a table's rows, first cell of each.
QList<int> rowBuilders(const ReportTable& table)
{
    // Lets a test compare the order of a whole table in one step. value(0) gives a default item
    // for a row without cells, where an index would read out of range.
    QList<int> ids;
    for (const ReportRow& row : table.rows)
        ids.append(row.cells.value(0).builderId);
    return ids;
}

} // namespace

// Needed to use ReportPicItem as a test data column with QFETCH. It has to stand at global scope,
// outside the unnamed namespace, because it specializes a Qt template.
Q_DECLARE_METATYPE(Zentho::ReportPicItem)

class TestReportWriterLayout : public ReportWriterTest
{
    Q_OBJECT

private slots:
    // The tests check two things for a run: the layout() the writer keeps after it, which gives
    // the pages, tables, rows and cells, and the pictures and HTML in the job folder.
    void sectionedPutsPlainPicturesOnTheFirstPage();
    void sectionedWithoutPlainPicturesStartsWithAPicture();
    void pictureNoLongerOpenTakesNoNumber_data();
    void pictureNoLongerOpenTakesNoNumber();
    void fixedLayoutTables_data();
    void fixedLayoutTables();
    void fixedLayoutShowsUnknownShootTime();
    void logoOnTitlePageAndInCells();
    void longTablesRepeatTheirHeaderOnEveryPage_data();
    void longTablesRepeatTheirHeaderOnEveryPage();
};

void TestReportWriterLayout::sectionedPutsPlainPicturesOnTheFirstPage()
{
    ExportPdfReportThread writer;
    ReportExportInfo sectioned = job(QStringLiteral("Sections"), QStringLiteral(".doc"), 2,
        { m_radiometric, m_radiometric2 });
    sectioned.plainPicturePaths = m_plainPictures;
    prepare(sectioned);
    const RunResult result = run(writer, sectioned);
    QVERIFY(result.succeeded);

    const ReportLayout& layout = writer.layout();
    // One page for all plain pictures and then one for each of the two thermal pictures.
    QCOMPARE(layout.pages.size(), 3);
    const ReportPage& first = layout.pages[0];
    QCOMPARE(first.tables.size(), 2);
    QCOMPARE(first.tables[0].rows[0].cells[0].builderId, int(Logo));
    // Two plain pictures per row: two, then one.
    QCOMPARE(first.tables[1].rows.size(), 2);
    QCOMPARE(first.tables[1].rows[0].cells.size(), 2);
    QCOMPARE(first.tables[1].rows[1].cells.size(), 1);
    const QString res = reportDir(sectioned) + QStringLiteral("/res");
    for (int i = 0; i < 3; ++i) {
        // Fills two cells per row: i = 0 and 1 are row 0, and i = 2 is row 1, cell 0.
        const ReportPicItem& plain = first.tables[1].rows[i / 2].cells[i % 2];
        QCOMPARE(plain.builderId, int(Picture));
        // Relative in the ".doc", as every other picture: the folder can move.
        QCOMPARE(plain.imageSrc, QStringLiteral("res/NormalPic%1.png").arg(i));
        QVERIFY(sameImage(QImage(res + QStringLiteral("/NormalPic%1.png").arg(i)), QImage(m_plainPictures[i])));
    }

    // One page per picture, in the job's order.
    for (int k = 0; k < 2; ++k) {
        // Page 0 holds the plain pictures, so picture k is on page k + 1.
        const ReportPage& page = layout.pages[k + 1];
        QCOMPARE(page.tables.size(), 4);
        QCOMPARE(page.tables[0].rows[0].cells[0].builderId, int(Logo));
        QCOMPARE(page.tables[1].rows[0].cells[0].builderId, int(BasicInfo));
        QCOMPARE(page.tables[1].rows[0].cells[0].deviceModel, QStringLiteral("OR-T160"));
        const ReportPicItem& image = page.tables[2].rows[0].cells[0];
        QCOMPARE(image.builderId, int(ThermalImage));
        // The sectioned report writes a double slash here and the fixed layout a single one. Both
        // name the same file, but the comparison is on the exact text.
        QCOMPARE(image.imageSrc, QStringLiteral("res//IR%1.png").arg(k));
        QCOMPARE(page.tables[2].rows[0].cells[1].builderId, int(RuleResults));
        QCOMPARE(page.tables[3].rows[0].cells[0].builderId, int(TextRemark));
        // Compares pixels as well as names, so two pictures written under each other's number
        // would be noticed.
        QVERIFY(sameImage(QImage(res + QStringLiteral("/IR%1.png").arg(k)),
            thermalOf(k == 0 ? m_radiometric : m_radiometric2)));
        QVERIFY(QFile::exists(res + QStringLiteral("/DR%1.png").arg(k)));
    }
    // The strip follows each picture's own palette, so the two pages name different files. The
    // first one, "tiehong11.png", must hold the same pixels as the resource "tiehong1.png".
    QCOMPARE(layout.pages[1].tables[2].rows[0].cells[0].paletteStripSrc, QStringLiteral("res/tiehong11.png"));
    QCOMPARE(layout.pages[2].tables[2].rows[0].cells[0].paletteStripSrc, QStringLiteral("res/caihong2.png"));
    QVERIFY(sameImage(QImage(res + QStringLiteral("/tiehong11.png")),
        QImage(QStringLiteral(":/Editor/ColorMode/Images/ColorCode/tiehong1.png"))));

    // One break after the title page and one between each two pages.
    const QString html = QString::fromUtf8(readFile(result.path)).remove(QLatin1Char('\r'));
    // The carriage returns were taken out above so that the file's CRLF line ends cannot keep the
    // text of pageBreak() from matching.
    QCOMPARE(html.count(ReportHtmlBuilder::pageBreak()), 3);
    QVERIFY(html.indexOf(QStringLiteral("res//IR0.png")) < html.indexOf(QStringLiteral("res//IR1.png")));
}

void TestReportWriterLayout::sectionedWithoutPlainPicturesStartsWithAPicture()
{
    ExportPdfReportThread writer;
    const ReportExportInfo sectioned = job(QStringLiteral("NoPlain"), QStringLiteral(".doc"), 2, { m_radiometric });
    prepare(sectioned);
    QVERIFY(run(writer, sectioned).succeeded);
    // No empty first page is left when there are no scene photos: page 0 is already the thermal
    // picture's page, with its image in table 2 as in the test above.
    QCOMPARE(writer.layout().pages.size(), 1);
    QCOMPARE(writer.layout().pages[0].tables[2].rows[0].cells[0].imageSrc, QStringLiteral("res//IR0.png"));
}

void TestReportWriterLayout::pictureNoLongerOpenTakesNoNumber_data()
{
    QTest::addColumn<int>("templateId");
    QTest::newRow("fixed") << 1;
    QTest::newRow("sectioned") << 2;
}

void TestReportWriterLayout::pictureNoLongerOpenTakesNoNumber()
{
    QFETCH(int, templateId);
    ExportPdfReportThread writer;
    // Id 99 stands for a picture that is not open, and it comes first so that it would take number
    // 0 if it were counted. The template id in the name keeps the two data rows in separate
    // folders.
    const ReportExportInfo gap = job(QStringLiteral("Gap%1").arg(templateId), QStringLiteral(".doc"), templateId,
        { 99, m_radiometric2 });
    prepare(gap);
    QVERIFY(run(writer, gap).succeeded);
    const QString res = reportJobPath(gap) + QStringLiteral("/res/");
    // Numbers go to pictures that are really written, not to places in the job's list: the second
    // entry becomes IR0, and IR1 must not exist.
    QVERIFY(sameImage(QImage(res + QStringLiteral("IR0.png")), thermalOf(m_radiometric2)));
    QVERIFY(!QFile::exists(res + QStringLiteral("IR1.png")));
}

void TestReportWriterLayout::fixedLayoutTables_data()
{
    QTest::addColumn<bool>("temperatures");
    QTest::addColumn<QList<int>>("builders");
    // The expected builder of each row, top to bottom, in a picture's table of values. With
    // temperatures off the first seven rows go, headings included, and only the two parameter rows
    // stay.
    QTest::newRow("temperatures on") << true
                                     << QList<int> { Paragraph, Paragraph, PictureTemperatures, Paragraph,
                                            PictureTemperatures, Paragraph, RuleTemperatures, ThermalParameters,
                                            RuleParameters };
    QTest::newRow("temperatures off") << false << QList<int> { ThermalParameters, RuleParameters };
}

void TestReportWriterLayout::fixedLayoutTables()
{
    QFETCH(bool, temperatures);
    QFETCH(QList<int>, builders);

    ExportPdfReportThread writer;
    ReportExportInfo fixed = job(QStringLiteral("Fixed"), QStringLiteral(".doc"), 1, { m_radiometric, m_radiometric2 });
    fixed.showTemperatures = temperatures;
    // Plain pictures belong to the sectioned report only.
    fixed.plainPicturePaths = m_plainPictures;
    // A logo is handed over here as well, so that the check for "logo" in the title cell does not
    // rest on the picture simply being absent.
    prepare(fixed, logo400x200());
    QVERIFY(run(writer, fixed).succeeded);

    const ReportLayout& layout = writer.layout();
    QCOMPARE(layout.pages.size(), 1);
    // Table 0 is the title and picture k owns tables 5k + 1 to 5k + 5: an empty one, the images,
    // the text lines, the values, and one with two rows. Two pictures give 1 + 2 * 5 = 11 tables,
    // the last at index 10.
    const QList<ReportTable>& tables = layout.pages[0].tables;
    // Five tables per picture after the title table.
    QCOMPARE(tables.size(), 11);
    QCOMPARE(tables[0].rows[0].cells[0].text, QStringLiteral("TestReport"));
    // The first table of each picture's five, 5k + 1 for k = 0 and 1, has no rows but still counts
    // in the numbering.
    for (int empty : { 1, 6 })
        QVERIFY(tables[empty].rows.isEmpty());
    for (int k = 0; k < 2; ++k) {
        const ReportRow& images = tables[5 * k + 2].rows[0];
        QCOMPARE(images.cells[0].builderId, int(ThermalImage));
        QCOMPARE(images.cells[0].imageSrc, QStringLiteral("res/IR%1.png").arg(k));
        QCOMPARE(images.cells[0].width, 238);
        QCOMPARE(images.cells[1].imageSrc, QStringLiteral("res/DR%1.png").arg(k));
        // Heading, time, model and serial.
        QCOMPARE(tables[5 * k + 3].rows.size(), 4);
        QCOMPARE(tables[5 * k + 5].rows.size(), 2);
    }
    // Table 4 is the first picture's table of values, the only one here that depends on
    // showTemperatures.
    QCOMPARE(rowBuilders(tables[4]), builders);
    // No logo cells in the fixed layout.
    QVERIFY(!writer.layout().pages[0].tables[0].rows[0].cells[0].imageSrc.contains(QLatin1String("logo")));

    const ReportTable& values = tables[4];
    // The row is looked up by its builder because its place moves with the data row:
    // RuleParameters is row 8 with temperatures on and row 1 with them off.
    const ReportPicItem& parameters = values.rows[builders.indexOf(RuleParameters)].cells[0];
    // Values of single rules are kept by shape in ruleParameters, so parameterValues() stays empty
    // for this cell. The cell for the whole picture, checked below, is the one that fills it.
    QVERIFY(parameters.parameterValues().isEmpty());
    QVERIFY(parameters.ruleParameters[PointParameters].contains(QStringLiteral("P10_Emissty")));
    QVERIFY(parameters.ruleParameters[RectangleParameters].contains(QStringLiteral("A_B_Distance")));
    QCOMPARE(values.rows[builders.indexOf(ThermalParameters)].cells[0].parameterValues().value(
                 QStringLiteral("Humidity")),
        45.0f);
    if (temperatures) {
        // Row 4 is the second PictureTemperatures row, the one for points. Its values are in
        // pointValues, and pictureValues must be empty.
        const ReportPicItem& points = values.rows[4].cells[0];
        QVERIFY(points.pictureValues.isEmpty());
        // The keys are in text order, not number order: "P10_Max" comes before "P1_Max" because
        // "0" sorts before the underscore.
        QCOMPARE(points.pointValues.keys(), QStringList({ "P10_Max", "P1_Max", "P2_Max" }));
    }
}

void TestReportWriterLayout::fixedLayoutShowsUnknownShootTime()
{
    QTranslator english;
    // The texts expected below are the English ones, so the translation must load from the folder
    // beside the test program. A failure stops the test before the picture is changed.
    QVERIFY(english.load(QStringLiteral("Editor_en"), QCoreApplication::applicationDirPath() + "/translations"));
    QCoreApplication::installTranslator(&english);
    MaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_radiometric2);
    // The picture belongs to the manager that the other tests use too, so its source info is kept
    // here and put back after the run.
    const MaterialSourceInfo source = picture->getSourceInfo();
    MaterialSourceInfo unknown = source;
    unknown.shootTime = kMissingTime;
    picture->setSourceInfo(unknown);

    ExportPdfReportThread writer;
    const ReportExportInfo fixed = job(QStringLiteral("Unknown"), QStringLiteral(".doc"), 1, { m_radiometric2 });
    prepare(fixed);
    // The result is only stored for now. QVERIFY leaves the function when it fails, and doing so
    // here would leave the picture without its shoot time for the tests that follow.
    const bool succeeded = run(writer, fixed).succeeded;
    QCoreApplication::removeTranslator(&english);
    picture->setSourceInfo(source);
    QVERIFY(succeeded);
    // Table 3 holds the first picture's text lines: row 0 is the heading, followed by time, model
    // and serial number. A missing time keeps its row and says so, and the other rows do not move.
    QCOMPARE(writer.layout().pages[0].tables[3].rows[1].cells[0].text, QStringLiteral("Capture time: Unknown"));
    QCOMPARE(writer.layout().pages[0].tables[3].rows[2].cells[0].text, QStringLiteral("Device model: OR-T160"));
    QCOMPARE(writer.layout().pages[0].tables[3].rows[3].cells[0].text, QStringLiteral("Serial number: SN160-R002"));
}

void TestReportWriterLayout::logoOnTitlePageAndInCells()
{
    ExportPdfReportThread writer;
    ReportExportInfo withLogo = job(QStringLiteral("Logo"), QStringLiteral(".doc"), 2, { m_radiometric });
    withLogo.hasLogo = true;
    // Position 0 puts the logo on the right and position 2, used further down, on the left.
    withLogo.logoPosition = 0;
    withLogo.plainPicturePaths = m_plainPictures.mid(0, 1);
    prepare(withLogo, logo400x200());
    const RunResult result = run(writer, withLogo);
    QVERIFY(result.succeeded);
    const QString html = QString::fromUtf8(readFile(result.path));
    // The title logo and the logo cells are scaled from the same 400x200 picture and keep its
    // ratio of 2 to 1: 216x108 here and 100x50 in the cells.
    QVERIFY2(html.contains(QStringLiteral("   <p class=\"BlankCenter12\"> <img src=\"res//logo.png\" width=\"216\" "
                                          "height=\"108\" alt=\"\" /> </p>")),
        qPrintable(html));
    // Covers both kinds of page, the one with the plain picture and the one with the thermal
    // picture.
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
    // A name of its own gives this job a fresh folder, where no logo.png from the run above can be
    // found. hasLogo stays true in the copy, so only the file is absent.
    without.fileName = QStringLiteral("NoLogo");
    without.logoPosition = 2;
    prepare(without);
    const RunResult bare = run(writer, without);
    QVERIFY(bare.succeeded);
    QVERIFY(!readFile(bare.path).contains("logo.png"));
    QCOMPARE(writer.layout().pages[0].tables[0].rows[0].cells[0].imageSrc, QString());
    QCOMPARE(writer.layout().pages[0].tables[0].rows[0].cells[0].align, QStringLiteral("left"));
}

// One row for each kind of cell that can grow with the number of rules. The cells are filled by
// hand, so neither a writer nor pictures are needed.
void TestReportWriterLayout::longTablesRepeatTheirHeaderOnEveryPage_data()
{
    QTest::addColumn<ReportPicItem>("cell");
    // The text that follows the header row on the first page.
    QTest::addColumn<QString>("afterHeader");
    // Enough rules for each table to run past one A4 page. The test checks this itself by asking
    // for at least two pages.
    const int rules = 90;

    ReportPicItem shapes;
    shapes.builderId = RuleTemperatures;
    shapes.showTemperatures = true;
    for (int i = 0; i < rules; ++i) {
        // Three values per line rule, for example "L0_Max", "L0_Avg" and "L0_Min", which share the
        // rule name in front of the underscore.
        for (const char* key : { "_Max", "_Avg", "_Min" })
            shapes.shapeValues[LineShape].insert(QStringLiteral("L%1%2").arg(i).arg(QLatin1String(key)), "1");
    }
    // The space after "L0" makes the search stop at the whole rule name, where the first row of
    // values starts and the header therefore ends.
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
    // The sectioned results use keys without an underscore, such as "R0Max", unlike the other
    // three tables.
    for (int i = 0; i < rules; ++i)
        results.shapeValues[RectangleShape].insert(QStringLiteral("R%1Max").arg(i), QStringLiteral("1"));
    // The header is followed here by a line that names the group of rules, not by a rule, so that
    // line marks its end. It appears as its key because no translation is installed.
    QTest::newRow("sectioned rule results") << results << "LineAndAreaRules";
}

// A table that runs onto further pages names its columns again on each: the
// reader of page two must not guess which column holds what.
void TestReportWriterLayout::longTablesRepeatTheirHeaderOnEveryPage()
{
    QFETCH(ReportPicItem, cell);
    QFETCH(QString, afterHeader);
    // The builder id differs between the data rows, so each one writes its own PDF.
    const QString pdf = m_dir.filePath(QStringLiteral("table-%1.pdf").arg(cell.builderId));
    {
        // The braces destroy the document and the printer before pdfinfo opens the file, so that
        // the PDF is complete by then.
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QTextDocument document;
        // Only this one cell is printed, so the first words on every page come from the table
        // itself. Qt repeats a table's header on later pages only if the HTML marks those rows as
        // a header.
        document.setHtml(ReportHtmlBuilder().buildCell(cell));
        document.print(&printer);
    }
    const Test::Tool info = Test::runTool(QStringLiteral("pdfinfo"), { pdf });
    QCOMPARE(info.exitCode, 0);
    // If the output has no "Pages:" line the captured text is empty and toInt() gives 0, which
    // fails the next check.
    const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.out).captured(1).toInt();
    QVERIFY2(pages >= 2, qPrintable(info.out));
    QString header;
    for (int page = 1; page <= pages; ++page) {
        const QString number = QString::number(page);
        // The same number for -f and -l limits the output to one page, and "-" sends the text to
        // standard output.
        const Test::Tool text = Test::runTool(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, QStringLiteral("-") });
        QCOMPARE(text.exitCode, 0);
        const QString words = Test::simplifiedText(text.out);
        if (page == 1) {
            // The header is whatever stands before the first row of values on page one, so the
            // test needs no list of column names.
            header = words.left(words.indexOf(afterHeader));
            // An empty header would match the start of any page, so it must have more than four
            // characters before the other pages are compared with it.
            QVERIFY2(header.size() > 4, qPrintable(words));
        }
        // Each page starts with the columns' names, as the first does.
        QVERIFY2(words.startsWith(header),
            qPrintable(QStringLiteral("page %1 of %2 starts with: %3").arg(page).arg(pages).arg(words.left(200))));
    }
}

OSTREL_TEST_MAIN(TestReportWriterLayout)

#include "tst_reportwriter_layout.moc"
