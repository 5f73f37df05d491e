// The report's HTML from a layout: the walk over pages, tables, rows and
// cells, and each section builder against golden strings. No translator is
// loaded, so translated texts read as their ids.
#include "Common.h"
#include "ReportHtmlBuilder.h"

#include <QtTest>

using namespace Zentho;

// QTest::addColumn and QFETCH carry these types through the meta-type system, which needs the
// declaration. The macro specialises a Qt template, so it stands outside any namespace and names
// the types in full.
Q_DECLARE_METATYPE(Zentho::ReportPicItem)
Q_DECLARE_METATYPE(Zentho::ReportLayout)

namespace
{

// Everything except the builder id keeps its default. The tests lean on those defaults: display
// flags that are off, an empty image source and an empty temperature unit.
ReportPicItem item(int builderId)
{
    ReportPicItem i;
    i.builderId = builderId;
    return i;
}

// Thermal parameters as the placement stores them, without "Distance".
ReportPicItem parameterItem(int builderId)
{
    ReportPicItem i = item(builderId);
    i.parameterValues().insert(QStringLiteral("Emissivity"), 0.95f);
    i.parameterValues().insert(QStringLiteral("Humidity"), 45.0f);
    i.parameterValues().insert(QStringLiteral("EnvironmentTemp"), 23.0f);
    i.parameterValues().insert(QStringLiteral("ReflectiveTemp"), 22.25f);
    i.temperatureUnit = QStringLiteral("C");
    i.distanceUnit = QStringLiteral("m");
    // The distance flag is on although no distance value was stored. This lets the results table
    // show what a missing value looks like: a row reading 0.00m, not a dropped row.
    i.showEmissivity = i.showDistance = i.showHumidity = i.showAmbientTemp = i.showReflectedTemp = true;
    return i;
}

// Shape values with the fixed report's keys for two rules "A" and "A_B",
// whose keys interleave in key order.
void putRulesAAndAB(QMap<QString, QString>& map)
{
    // Sorted, the keys run A_Avg, A_B_Avg, A_B_Max, A_B_Min, A_Max, A_Min, so the values of A
    // stand on both sides of those of A_B. A builder that takes three neighbouring entries as one
    // rule would mix the two.
    for (const char* name : { "A", "A_B" }) {
        const QString n = QLatin1String(name);
        map.insert(n + QStringLiteral("_Max"), n + QStringLiteral("max"));
        map.insert(n + QStringLiteral("_Avg"), n + QStringLiteral("avg"));
        map.insert(n + QStringLiteral("_Min"), n + QStringLiteral("min"));
    }
}

// Written out in full instead of being taken from the builder, so the comparison has a second,
// independent copy. Odd spacing, such as the blank after "class=", is part of the expected text.
const char* const kPageBreak = "<div style=\"page-break-before:always\"></div>\n<br>\n<br class= \"newPage\" clear=all "
                               "style=\"page-break-before:always\" mce_style=\"page-break-before:always\">\n";

// The heading row is the same whether the flags are on or off, so the BasicInfo rows below share
// it. The run of tabs inside it is part of the expected output.
const char* const kBasicHeader
    = "<tr width=\"100%\"><th><p class=\"Header\">Section</p></th><th><p class=\"Header\">DeviceModel</p></th> "
      "\t\t\t\t\t\t\t\t\t\t<th><p class=\"Header\">ScreenshotsDateimImLFAacC</p></th><th><p "
      "class=\"Header\">CapturePictureTime</p></th></tr>";

} // namespace

// Qt Test calls a slot ending in _data first to fill the table, then runs the slot of the same
// name once for each row. initTestCase runs once, before all of them.
class TestReportHtmlBuilder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The builder tests expect 10:20:30 for a fixed count of seconds, which holds only if
        // local time is UTC. This has to be set before any time is converted.
        qputenv("TZ", "UTC");
        // Fixes the decimal sign to a full stop, so expected texts such as 0.95 and 23.00C do not
        // depend on the machine's settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void walk_data();
    void walk();
    void pageBreakSitsBetweenPagesOnly();
    void builders_data();
    void builders();
    void numbersFollowTheDefaultLocale_data();
    void numbersFollowTheDefaultLocale();
    void rulesNamedWithUnderscoreKeepTheirOwnValues();
};

// The positions given to setCell count from 1 and stand for page, table, row and cell, in that
// order. Setting a position beyond the end creates what lies before it, which several rows here
// rely on.
void TestReportHtmlBuilder::walk_data()
{
    QTest::addColumn<ReportLayout>("layout");
    QTest::addColumn<QString>("expected");

    // Together, open and close frame one page that holds one table with one row. A case only adds
    // the cells that go between them.
    const QString open = QStringLiteral("<div>\n<table width=\"100%\" class=\"Normal\" padding=\"1\">\n"
                                        "<tr width=\"100%\" style=\"padding:1;\">\n");
    const QString close = QStringLiteral("</tr>\n</table>\n\n</div>\n");

    ReportLayout three;
    for (int c = 1; c <= 3; ++c)
        three.setCell(item(EmptyCell), 1, 1, 1, c);
    // The width is 100 divided by the number of cells, with the fraction dropped: 100 / 3 gives
    // 33, so the row adds up to 99 and not 100.
    QTest::newRow("three cells share 33") << three << open + QString(
        "<th width=\"33%\" align=\"center\">&nbsp;</th>\n").repeated(3) + close;

    ReportLayout seven;
    // Only the seventh cell is set, yet seven come out, since the six before it are created as
    // fillers. The width is 100 / 7, cut to 14.
    seven.setCell(item(EmptyCell), 1, 1, 1, 7);
    QTest::newRow("seven cells share 14") << seven << open + QString(
        "<th width=\"14%\" align=\"center\">&nbsp;</th>\n").repeated(7) + close;

    ReportLayout filled;
    ReportPicItem text = item(Paragraph);
    text.text = QStringLiteral("x");
    text.paragraphClass = QStringLiteral("TitleHead");
    text.align = QStringLiteral("left");
    // Cells 1 and 2 are never set and appear as centred blanks, while the third keeps its own
    // alignment. The share of 33 counts the fillers too.
    filled.setCell(text, 1, 1, 1, 3);
    QTest::newRow("fillers before a placed cell")
        << filled
        << open
            + QStringLiteral("<th width=\"33%\" align=\"center\">&nbsp;</th>\n<th width=\"33%\" "
                             "align=\"center\">&nbsp;</th>\n<th width=\"33%\" align=\"left\"><p "
                             "class=\"TitleHead\">x</p></th>\n")
            + close;

    ReportLayout emptyPage;
    // A page appended by hand has no tables, so only its enclosing div is left.
    emptyPage.pages.append(ReportPage());
    QTest::newRow("a page without tables") << emptyPage << QStringLiteral("<div>\n</div>\n");

    ReportLayout emptyTable;
    emptyTable.setCell(item(EmptyCell), 1, 2, 1, 1);
    // Table 1 exists only because table 2 was asked for; it is written as a table without rows.
    // The div is already open by then, so mid(6) cuts the six characters of the opening div and
    // its line break from the shared text. A single cell gets the full 100 percent.
    QTest::newRow("an empty table before a filled one")
        << emptyTable
        << QStringLiteral("<div>\n<table width=\"100%\" class=\"Normal\" padding=\"1\">\n</table>\n\n")
            + open.mid(6) + QStringLiteral("<th width=\"100%\" align=\"center\">&nbsp;</th>\n") + close;

    // With no page there is not even a div; the result is an empty string.
    QTest::newRow("no pages") << ReportLayout() << QString();
}

void TestReportHtmlBuilder::walk()
{
    QFETCH(ReportLayout, layout);
    QFETCH(QString, expected);
    QCOMPARE(ReportHtmlBuilder().buildLayout(layout), expected);
}

void TestReportHtmlBuilder::pageBreakSitsBetweenPagesOnly()
{
    // The length is checked apart from the text, so a lost or added blank or line break is
    // reported as a plain number.
    QCOMPARE(ReportHtmlBuilder::pageBreak().size(), 152);
    QCOMPARE(ReportHtmlBuilder::pageBreak(), QString::fromLatin1(kPageBreak));

    ReportLayout layout;
    layout.setCell(item(EmptyCell), 1, 1, 1, 1);
    layout.setCell(item(EmptyCell), 2, 1, 1, 1);
    const QString html = ReportHtmlBuilder().buildLayout(layout);
    // Two pages give one break. The checks below make sure it neither leads the document nor
    // follows the last page, and that both pages have their own div.
    QCOMPARE(html.count(QLatin1String(kPageBreak)), 1);
    QVERIFY(!html.startsWith(QLatin1String(kPageBreak)));
    QVERIFY(html.endsWith(QStringLiteral("</div>\n")));
    QCOMPARE(html.count(QStringLiteral("<div>\n")), 2);
}

// Each row holds one cell and the exact HTML expected for it. Several items are reused and changed
// between rows; a row keeps the state its item had when it was streamed in, so moving a row past
// such a change alters what it tests.
void TestReportHtmlBuilder::builders_data()
{
    QTest::addColumn<ReportPicItem>("cell");
    QTest::addColumn<QString>("expected");

    // The item carries values and has its flags on, but an empty cell ignores them all and yields
    // just a non-breaking blank.
    QTest::newRow("0 whatever it holds") << parameterItem(EmptyCell) << QStringLiteral("&nbsp;");
    // Without an image source the logo still leaves its line break, while the picture and the
    // thermal image yield nothing at all.
    QTest::newRow("1 without source") << item(Logo) << QStringLiteral("\n<br>\n");
    QTest::newRow("2 without source") << item(Picture) << QString();
    QTest::newRow("3 without source") << item(ThermalImage) << QString();

    ReportPicItem logo = item(Logo);
    logo.imageSrc = QStringLiteral("res//logo.png");
    // The 7 must not appear in the output: a logo is written 100 wide whatever its width, and only
    // the height of 50 is taken over.
    logo.width = 7;
    logo.height = 50;
    QTest::newRow("1 logo 100 wide")
        << logo << QStringLiteral("<div><img src=\"res//logo.png\" width=\"100\" height=\"50\" alt=\"\" /></div>\n<br>\n");

    ReportPicItem picture = item(Picture);
    // The folder name contains %3. If the path were inserted first and further arg calls followed,
    // one of them could replace that part of the path, so the source must come out unchanged.
    picture.imageSrc = QStringLiteral("/r/a%3/res/NormalPic0.png");
    picture.width = 268;
    picture.height = 240;
    QTest::newRow("2 picture, a folder holding a placeholder")
        << picture
        << QStringLiteral("<div><img src=\"/r/a%3/res/NormalPic0.png\" width=\"268\" height=\"240\" alt=\"\" /></div>");

    ReportPicItem thermal = item(ThermalImage);
    thermal.imageSrc = QStringLiteral("/r/a%3/res//IR0.png");
    thermal.width = 248;
    thermal.height = 240;
    // The values are finished text: the entity must not be escaped a second time and the leading
    // blank of the minimum stays. The builder only appends the unit, giving 80.5C at the top and
    // 20.0C below the strip.
    thermal.pictureValues.insert(QStringLiteral("Max"), QStringLiteral("&gt;80.5"));
    thermal.pictureValues.insert(QStringLiteral("Min"), QStringLiteral(" 20.0"));
    thermal.temperatureUnit = QStringLiteral("C");
    thermal.paletteStripSrc = QStringLiteral("res/tiehong17.png");
    QTest::newRow("3 thermal image with strip")
        << thermal
        << QStringLiteral("<table class=\"hotImage\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\" "
                          "style=\"page-break-inside:avoid\">\n<tr>\n"
                          " \t\t\t\t<th valign=\"middle\">\n"
                          "<div><img src=\"/r/a%3/res//IR0.png\" width=\"248\" height=\"240\"/></div>"
                          "</th>\n \t\t\t\t<th nowrap width=\"80\">\n<div><p class=\"description\">&gt;80.5C"
                          "</p></div><div><img src=\"res/tiehong17.png\" width=\"20\" height=\"150\"/></div> "
                          "\t\t\t\t<div><p class=\"description\"> 20.0C</p></div></th>\n \t\t\t\t</tr>\n</table>\n");

    // No size, values or strip are set. The table keeps its full structure, with width and height
    // 0, an empty strip source and the unit standing alone where the maximum and minimum would be.
    ReportPicItem bare = item(ThermalImage);
    bare.imageSrc = QStringLiteral("s");
    bare.temperatureUnit = QStringLiteral("C");
    QTest::newRow("3 without values: only the units")
        << bare
        << QStringLiteral("<table class=\"hotImage\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\" "
                          "style=\"page-break-inside:avoid\">\n<tr>\n"
                          " \t\t\t\t<th valign=\"middle\">\n"
                          "<div><img src=\"s\" width=\"0\" height=\"0\"/></div></th>\n \t\t\t\t<th nowrap width=\"80\">\n"
                          "<div><p class=\"description\">C</p></div><div><img src=\"\" "
                          "width=\"20\" height=\"150\"/></div> \t\t\t\t<div><p class=\"description\">C</p></div></th>\n \t\t\t\t</tr>\n</table>\n");

    ReportPicItem para = item(Paragraph);
    // A null string is treated as empty text: the paragraph element is still written, with its
    // class.
    para.text = QString();
    para.paragraphClass = QStringLiteral("TitleHead4");
    QTest::newRow("4 empty paragraph") << para << QStringLiteral("<p class=\"TitleHead4\"></p>");

    const QString basicOpen
        = QStringLiteral("<table class=\"hotImage\" width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\">\n");
    // A value whose flag is off leaves a blank cell in place of the value, so the row keeps its
    // four columns under the four headings.
    const QString empty = QStringLiteral("<th><p class=\"description\">&nbsp;</p></th>");
    ReportPicItem basic = item(BasicInfo);
    basic.deviceModel = QStringLiteral("OR-T160");
    basic.shootTime = QDateTime::fromSecsSinceEpoch(1709634030); // 2024-03-05 10:20:30 UTC
    QTest::newRow("6 flags off") << basic << basicOpen + QLatin1String(kBasicHeader)
            + QStringLiteral("<tr><th>&nbsp;</th>") + empty + empty + empty + QStringLiteral("</tr></table>");
    basic.showDeviceInfo = basic.showTime = true;
    QTest::newRow("6 model, date and time")
        << basic
        << basicOpen + QLatin1String(kBasicHeader)
            + QStringLiteral("<tr><th>&nbsp;</th><th><p class=\"description\">OR-T160</p></th><th><p "
                             "class=\"description\">2024-03-05</p></th><th><p class=\"description\">10:20:30</p>"
                             "</th></tr></table>");
    // kMissingTime marks a picture without a known time. The date cell then reads Unknown and the
    // time cell stays blank, even though showTime is still on from the row above.
    basic.shootTime = QDateTime::fromSecsSinceEpoch(kMissingTime);
    QTest::newRow("6 unknown time")
        << basic
        << basicOpen + QLatin1String(kBasicHeader)
            + QStringLiteral("<tr><th>&nbsp;</th><th><p class=\"description\">OR-T160</p></th><th><p "
                             "class=\"description\">Unknown</p></th>")
            + empty + QStringLiteral("</tr></table>");

    ReportPicItem remark = item(TextRemark);
    remark.text = QString();
    // With the flag off, the table is dropped but the trailing line break remains, as it does for
    // a logo without a source.
    QTest::newRow("7 flag off") << remark << QStringLiteral("\n<br>\n");
    remark.showTextRemark = true;
    const QString remarkTable = QStringLiteral(
        "<table class=\"hotImage\" border=\"1\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">\n<tr><td "
        "colspan=\"2\"><p class=\"Header\">TextAnnotationsieJFGeNTYsydX</p></td></tr> \t\t\t\t\t\t\t<tr><td "
        "colspan=\"2\"><p class=\"description\">%1</p></td></tr></table>\n<br>\n");
    // An empty remark with the flag on keeps the table and fills the cell with a non-breaking
    // blank.
    QTest::newRow("7 empty remark") << remark << remarkTable.arg(QStringLiteral("&nbsp;"));
    // The text is already escaped and must pass through as it is: %2 stays, and the entities are
    // not escaped again.
    remark.text = QStringLiteral("50%2 &lt;b&gt;");
    QTest::newRow("7 remark with a placeholder") << remark << remarkTable.arg(QStringLiteral("50%2 &lt;b&gt;"));

    const QString t9 = QStringLiteral("<table class=\"TableWithBorder\" border=\"1\" width=\"100%\">\n%1</table>\n");
    ReportPicItem shapes = item(RuleTemperatures);
    shapes.temperatureUnit = QStringLiteral("C");
    // Rules and values go in out of order, L2 before L1 and average before maximum. The expected
    // rows start with L1 and list maximum, average and minimum, so the column order cannot simply
    // follow the key order, which would put the average first.
    for (const char* n : { "L2", "L1" }) {
        const QString name = QLatin1String(n);
        shapes.shapeValues[LineShape].insert(name + QStringLiteral("_Avg"), name + QStringLiteral("a"));
        shapes.shapeValues[LineShape].insert(name + QStringLiteral("_Max"), name + QStringLiteral("x"));
        shapes.shapeValues[LineShape].insert(name + QStringLiteral("_Min"), name + QStringLiteral("n"));
    }
    // Switching temperatures off removes the heading as well as the rows, but the surrounding
    // table is still written.
    QTest::newRow("9 temperatures off: an empty bordered table") << shapes << t9.arg(QString());
    shapes.showTemperatures = true;
    // Since %1 occurs four times, a single arg call fills in the name and all three values: for L1
    // the cells read L1, L1xC, L1aC and L1nC.
    const QString rowL = QStringLiteral(
        "<tr>\n<th align=\"left\"><p class=\"TitleHead4\">%1</p></th><th align=\"left\"><p class=\"TitleHead4\">%1xC"
        "</p></th><th align=\"left\"><p class=\"TitleHead4\">%1aC</p></th><th align=\"left\"><p "
        "class=\"TitleHead4\">%1nC</p></th></tr>");
    QTest::newRow("9 L1 before L2: maximum, average, minimum")
        << shapes
        << t9.arg(QStringLiteral(
                      "<thead><tr>\n<th align=\"left\" class=\"TableHead\"><p "
                      "class=\"TitleHead3\">TemperatureMeasuremenaqqvuSB</p></th><th align=\"left\" "
                      "class=\"TableHead\"><p class=\"TitleHead3\">TheHighTemperatureuIEkCsoA</p></th><th "
                      "align=\"left\" class=\"TableHead\"><p "
                      "class=\"TitleHead3\">TheAverageTemperaturflKXlEkV</p></th><th align=\"left\" "
                      "class=\"TableHead\"><p class=\"TitleHead3\">TheLowTemperatureDHmGCtpx</p></th></tr></thead>")
               + rowL.arg(QStringLiteral("L1")) + rowL.arg(QStringLiteral("L2")));

    ReportPicItem ruleParams = item(RuleParameters);
    // The suffixes are matched as spelled here, Emissty and reflectTemper included. They differ
    // from the keys that parameterItem uses for whole-picture values.
    ruleParams.ruleParameters[PointParameters].insert(QStringLiteral("P1_Distance"), 3.5f);
    ruleParams.ruleParameters[PointParameters].insert(QStringLiteral("P1_Emissty"), 0.93f);
    ruleParams.ruleParameters[PointParameters].insert(QStringLiteral("P1_reflectTemper"), 24.5f);
    ruleParams.temperatureUnit = QStringLiteral("C");
    ruleParams.distanceUnit = QStringLiteral("m");
    ruleParams.showReflectedTemp = true;
    // The reflected temperature flag alone does not bring out the table, although values are
    // stored; the result is an empty string.
    QTest::newRow("11 reflected only: nothing") << ruleParams << QString();
    ruleParams.showReflectedTemp = false;
    ruleParams.showEmissivity = true;
    // Every rule gets four cells of 25 percent: name, emissivity, reflected temperature and
    // distance. With only emissivity on, P1 shows 0.93 and the other two are blanks, while their
    // headings remain.
    const QString c = QStringLiteral("<th align = \"left\" width = \"25%\"><p class=\"TitleHead4\">%1</p></th>\n");
    QTest::newRow("11 emissivity only")
        << ruleParams
        << QStringLiteral("<table width=\"100%\" class=\"TableWithBorder\" border=\"1\"><thead><tr>\n<th "
                          "align=\"left\" "
                          "class=\"TableHead\"><p class=\"TitleHead3\">TemperatureMeasuremenaqqvuSB</p></th>\n<th "
                          "align=\"left\" class=\"TableHead\"><p class=\"TitleHead3\">Emissivity</p></th>\n "
                          "\t\t\t\t\t<th align=\"left\" class=\"TableHead\"><p "
                          "class=\"TitleHead3\">ReflectingTheTemperature</p></th>\n<th align=\"left\" "
                          "class=\"TableHead\"><p class=\"TitleHead3\">Distance</p></th>\n</tr></thead><tr>\n")
            + c.arg(QStringLiteral("P1")) + c.arg(QStringLiteral("0.93")) + c.arg(QStringLiteral("&nbsp;"))
            + c.arg(QStringLiteral("&nbsp;")) + QStringLiteral("\n</tr></table>");

    const QString t5 = QStringLiteral(
        "<table class=\"resultTable\" border=\"1\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">\n%1</table>\n");
    // The part that does not depend on showTemperatures. Emissivity, distance and both
    // temperatures have two decimals, whereas humidity is written as 45%. Distance was never
    // stored and reads 0.00m.
    const QString partA = QStringLiteral(
        "<thead><tr>\n<th><p class = \"Header\">ThermalImagingParameWNKijJsh</p></th>\n<th><p "
        "class=\"Header\">Value</p></th></tr>\n</thead>"
        "<tr>\n<th><p class=\"description\">Distance</p></th>\n<th><p class=\"description\">0.00m</p></th></tr>\n"
        "<tr>\n<th><p class=\"description\">Emissivity</p></th>\n<th><p class=\"description\">0.95</p></th></tr>\n"
        "<tr>\n<th><p class=\"description\">Humidity</p></th>\n<th><p class=\"description\">45%</p></th></tr>\n"
        "<tr>\n<th><p class=\"description\">TheEnvironmentTemperature</p></th>\n<th><p "
        "class=\"description\">23.00C</p></th></tr>\n"
        "<tr>\n<th><p class=\"description\">ReflectingTheTemperature</p></th>\n<th><p "
        "class=\"description\">22.25C</p></th></tr>\n");
    ReportPicItem results = parameterItem(RuleResults);
    // Each value is its key without the last three characters, so P10Max holds P10. The output
    // then shows which key each numbered point came from.
    for (const char* key : { "P1Max", "P10Max", "P2Max" })
        results.pointValues.insert(QLatin1String(key), QLatin1String(key).left(QLatin1String(key).size() - 3));
    results.shapeValues[RectangleShape].insert(QStringLiteral("R1Max"), QStringLiteral("&gt;9.0"));
    // Point and shape values are already stored at this stage, so this row proves that the flag,
    // not a lack of data, keeps them out.
    QTest::newRow("5 temperatures off: parameters only") << results << t5.arg(partA);
    results.showTemperatures = true;
    // "P10Max" sorts before "P1Max": the numbers follow the keys, not the names.
    QTest::newRow("5 points numbered in key order")
        << results
        << t5.arg(partA
            + QStringLiteral(
                "<tr>\n<th><p class=\"description\">Pt1</p></th>\n<th><p class=\"description\">P10C</p></th></tr>\n"
                "<tr>\n<th><p class=\"description\">Pt2</p></th>\n<th><p class=\"description\">P1C</p></th></tr>\n"
                "<tr>\n<th><p class=\"description\">Pt3</p></th>\n<th><p class=\"description\">P2C</p></th></tr>\n"
                "<tr>\n<th><p class = \"Header\">LineAndAreaRulesZhsTAHqaHCLK</p></th>\n<th><p "
                "class=\"Header\">Value</p></th></tr>\n"
                "<tr>\n<th><p class=\"description\">R1Max</p></th>\n<th><p "
                "class=\"description\">&gt;9.0C</p></th></tr>\n"));

    ReportPicItem temps = item(PictureTemperatures);
    // These values already end in their unit and the item has none of its own. The
    // showTemperatures flag is left off, and the points are listed all the same. P10_Max sorts
    // before P2_Max, since the character 1 comes before 2.
    temps.pointValues.insert(QStringLiteral("P2_Max"), QStringLiteral("2C"));
    temps.pointValues.insert(QStringLiteral("P10_Max"), QStringLiteral("10C"));
    const QString r8 = QStringLiteral("<tr>\n<th align=\"left\"><p class=\"TitleHead4\">%1</p></th>\n<th "
                                      "align=\"left\"><p class=\"TitleHead4\">%2</p></th>\n</tr>");
    QTest::newRow("8 without picture values: heading and points")
        << temps
        << QStringLiteral(
               "<table width=\"100%\" border=\"1\" class=\"TableWithBorder\"><thead><tr>\n<th "
               "align=\"left\" "
               "class=\"TableHead\"><p class=\"TitleHead3\">TemperatureMeasuremenaqqvuSB</p></th>\n<th "
               "align=\"left\" class=\"TableHead\"><p class=\"TitleHead3\">TheTemperature</p></th>\n</tr></thead>")
            + r8.arg(QStringLiteral("P10"), QStringLiteral("10C")) + r8.arg(QStringLiteral("P2"), QStringLiteral("2C"))
            + QStringLiteral("</table>");

    // Without a translator the ids stand in for the texts, and they contain no numbered place
    // marker. The stored values therefore have nowhere to go, and the row checks only which lines
    // appear and in what order.
    ReportPicItem lines = parameterItem(ThermalParameters);
    const QString l = QStringLiteral("<tr><th align=\"left\"><p class=\"TitleHead4\">%1</p></th></tr>");
    QTest::newRow("10 every line, ids without placeholders")
        << lines
        << QStringLiteral("<table width=\"100%\" class=\"Normal\"><tr><th align=\"left\"><p "
                          "class=\"TitleHead3\">ThermalImagingParameWNKijJsh</p></th></tr>")
            + l.arg(QStringLiteral("Emittance%yPRLjUnIYppMZhW")) + l.arg(QStringLiteral("Distance%%gmIgbuJFwmidEkB"))
            + l.arg(QStringLiteral("Humidity%%RzsJXquglxObMIOs"))
            + l.arg(QStringLiteral("AmbientTemperature%%JAIousNp"))
            + l.arg(QStringLiteral("ReflectionTemperaturGdGLwcEv")) + QStringLiteral("</table>");
}

void TestReportHtmlBuilder::builders()
{
    QFETCH(ReportPicItem, cell);
    QFETCH(QString, expected);
    QCOMPARE(ReportHtmlBuilder().buildCell(cell), expected);
}

// Emissivity and distance follow the default locale, humidity does not. German therefore gives
// 0,95 and 0,00 but 45.5, and the half shows that the decimals of humidity are not cut off.
void TestReportHtmlBuilder::numbersFollowTheDefaultLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<float>("humidity");
    QTest::addColumn<QString>("emissivity");
    QTest::addColumn<QString>("humidityText");
    QTest::addColumn<QString>("distance");

    QTest::newRow("English, 45") << QLocale(QLocale::English, QLocale::UnitedStates) << 45.0f
                                 << QStringLiteral("0.95") << QStringLiteral("45") << QStringLiteral("0.00");
    QTest::newRow("German, 45.5") << QLocale(QLocale::German, QLocale::Germany) << 45.5f << QStringLiteral("0,95")
                                  << QStringLiteral("45.5") << QStringLiteral("0,00");
}

void TestReportHtmlBuilder::numbersFollowTheDefaultLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(float, humidity);
    QFETCH(QString, emissivity);
    QFETCH(QString, humidityText);
    QFETCH(QString, distance);

    // A default-constructed QLocale is a copy of the current default, so it has to be made before
    // setDefault changes it.
    const QLocale saved;
    QLocale::setDefault(locale);
    ReportPicItem results = parameterItem(RuleResults);
    // Replaces the 45.0 that parameterItem stored under the same key.
    results.parameterValues().insert(QStringLiteral("Humidity"), humidity);
    const QString html = ReportHtmlBuilder().buildCell(results);
    // Restored before the checks, because a failing QVERIFY2 returns from the function at once and
    // the other tests would then run with the wrong locale.
    QLocale::setDefault(saved);

    QVERIFY2(html.contains(QStringLiteral("<p class=\"description\">%1</p>").arg(emissivity)), qPrintable(html));
    // Humidity takes no locale: a full stop and no trailing zeros.
    QVERIFY2(html.contains(QStringLiteral("<p class=\"description\">%1%</p>").arg(humidityText)), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("<p class=\"description\">%1m</p>").arg(distance)), qPrintable(html));
}

// A rule's name may itself contain underscores, so only the last one separates it from the kind of
// value. Cutting at the first would turn A_B_Max into a value of A. The three builders that use
// such keys are each checked here.
void TestReportHtmlBuilder::rulesNamedWithUnderscoreKeepTheirOwnValues()
{
    ReportHtmlBuilder builder;

    ReportPicItem shapes = item(RuleTemperatures);
    shapes.showTemperatures = true;
    putRulesAAndAB(shapes.shapeValues[RectangleShape]);
    const QString html9 = builder.buildCell(shapes);
    const QString row9 = QStringLiteral(
        "<tr>\n<th align=\"left\"><p class=\"TitleHead4\">%1</p></th><th align=\"left\"><p class=\"TitleHead4\">%1max"
        "</p></th><th align=\"left\"><p class=\"TitleHead4\">%1avg</p></th><th align=\"left\"><p "
        "class=\"TitleHead4\">%1min</p></th></tr>");
    // Joining the two rows in one search text also proves that A comes directly before A_B, each
    // with its own three values. No unit is set, so the cells read Amax and not AmaxC.
    QVERIFY2(html9.contains(row9.arg(QStringLiteral("A")) + row9.arg(QStringLiteral("A_B"))), qPrintable(html9));

    ReportPicItem temps = item(PictureTemperatures);
    // P_1_Max sorts before P_Max. If both were cut down to P, one name would be lost or show the
    // other's value; instead P must show v and P_1 must show v1.
    temps.pointValues.insert(QStringLiteral("P_1_Max"), QStringLiteral("v1"));
    temps.pointValues.insert(QStringLiteral("P_Max"), QStringLiteral("v"));
    const QString html8 = builder.buildCell(temps);
    QVERIFY2(html8.contains(QStringLiteral("<p class=\"TitleHead4\">P</p></th>\n<th align=\"left\"><p "
                                           "class=\"TitleHead4\">v</p>")),
        qPrintable(html8));
    QVERIFY2(html8.contains(QStringLiteral("<p class=\"TitleHead4\">P_1</p></th>\n<th align=\"left\"><p "
                                           "class=\"TitleHead4\">v1</p>")),
        qPrintable(html8));

    ReportPicItem params = item(RuleParameters);
    params.showEmissivity = true;
    // Distances and reflected temperatures are stored as well, though only emissivity is switched
    // on. They give each rule three keys to group, and picking the wrong one would show up as 1.00
    // or 2.00 instead of 0.50.
    params.ruleParameters[RectangleParameters].insert(QStringLiteral("A_Emissty"), 0.5f);
    params.ruleParameters[RectangleParameters].insert(QStringLiteral("A_Distance"), 1.0f);
    params.ruleParameters[RectangleParameters].insert(QStringLiteral("A_reflectTemper"), 2.0f);
    params.ruleParameters[RectangleParameters].insert(QStringLiteral("A_B_Emissty"), 0.25f);
    params.ruleParameters[RectangleParameters].insert(QStringLiteral("A_B_Distance"), 3.0f);
    params.ruleParameters[RectangleParameters].insert(QStringLiteral("A_B_reflectTemper"), 4.0f);
    const QString html11 = builder.buildCell(params);
    const QString c = QStringLiteral("<th align = \"left\" width = \"25%\"><p class=\"TitleHead4\">%1</p></th>\n");
    // The name cell and the emissivity cell are searched for as one text, so the value must
    // directly follow its own rule's name.
    QVERIFY2(html11.contains(c.arg(QStringLiteral("A")) + c.arg(QStringLiteral("0.50"))), qPrintable(html11));
    QVERIFY2(html11.contains(c.arg(QStringLiteral("A_B")) + c.arg(QStringLiteral("0.25"))), qPrintable(html11));
    // One opening belongs to the heading and one to each of the two rules. A higher count would
    // mean that the keys of a rule were spread over several rows.
    QCOMPARE(html11.count(QStringLiteral("<tr>\n")), 3);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include that follows is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestReportHtmlBuilder)
#include "tst_reporthtmlbuilder.moc"
