// Report items: placing cells into the layout, the value texts and maps one
// picture gives, the palette strip names and the report date. No translator
// is loaded, so unit names read as their ids.
#include "Common.h"
#include "ExportPdfReportThread.h"
#include "InternationalSetting.h"
#include "ReportPictureValues.h"
#include "TestMain.h"

using namespace Zentho;

namespace
{

// Fills one rule in Celsius and metres. Distance, emissivity and reflected temperature are the
// same for each rule, so the parameter test can expect one set of converted values. Only the
// maximum takes a range state here; the minimum and average are given as plain numbers.
ReportRuleData rule(int id, int type, const char* name, float max, int maxState, float min, float avg)
{
    ReportRuleData r;
    r.id = id;
    r.type = type;
    r.param.name = name;
    r.param.distance = 2.0f;
    r.param.fRuleEmissivity = 0.9f;
    r.param.reflectedTemp = 20.0f;
    r.result.maxTemp = max;
    r.result.maxRangeState = maxState;
    r.result.minTemp = min;
    r.result.avgTemp = avg;
    return r;
}

// The flag decides whether the rule for the whole picture comes first in the list. The other names
// are chosen to be awkward: "A_B" holds the underscore that also joins keys, and "<i>&" has to be
// escaped wherever it ends up in a key.
ReportPictureData pictureData(bool withWholeRule)
{
    ReportPictureData data;
    if (withWholeRule) {
        // State 3 on the maximum makes it read "&gt;80.0", which shows that the whole picture's
        // own state reaches the text.
        ReportRuleData whole = rule(0, WholePictureRule, "G", 80.0f, 3, -5.0f, 30.0f);
        whole.result.centerTemp = 36.5f;
        data.rules.append(whole);
    }
    // Maximum and average differ on purpose (36.0 and 36.5), so a test can tell which of the two a
    // layout shows for a point.
    data.rules.append(rule(1, PointRule, "P1", 36.0f, 0, 36.0f, 36.5f));
    data.rules.append(rule(2, RectangleRule, "A_B", 50.0f, 0, 10.0f, 20.0f));
    data.rules.append(rule(3, CircleRule, "<i>&", 40.0f, 2, 11.0f, 21.0f));
    data.thermalParam.emissivity = 0.95f;
    // 3.048 m is exactly 10 feet, which gives the unit test a round number to expect.
    data.thermalParam.distance = 3.048f;
    data.thermalParam.ambientTemp = 25.0f;
    data.thermalParam.humidity = 45.0f;
    data.thermalParam.reflectedTemp = 20.0f;
    data.picInfo.deviceModel = "OR-T160 <b>";
    data.remark.text = "<b>50%2 & co</b>";
    return data;
}

} // namespace

// The tests build a ReportPictureValues from picture data, a temperature unit (0 Celsius, 1
// Kelvin, 2 Fahrenheit) and a distance unit (1 is feet), then compare the texts and maps it gives.
// Stored values are Celsius and metres throughout, so each expectation in another unit also checks
// the conversion.
class TestReportPictureValues : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, so numbers formatted through the default locale have a decimal
    // point whatever the machine's own settings are.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void setCellAppendsWhatIsMissing();
    void valueTexts_data();
    void valueTexts();
    void withoutWholePictureRule();
    void ruleValuesByLayout();
    void ruleAndThermalParametersInTheUsersUnits();
    void pictureTextsAreEscaped();
    void paletteNames_data();
    void paletteNames();
    void reportDate_data();
    void reportDate();
};

void TestReportPictureValues::setCellAppendsWhatIsMissing()
{
    ReportLayout layout;
    ReportPicItem placed;
    placed.builderId = Paragraph;
    placed.text = QStringLiteral("x");
    // The numbers are page, table, row and column, counted from 1. Table 3 does not exist yet, so
    // tables 1 and 2 are appended empty, and column 1 is filled with a placeholder cell.
    layout.setCell(placed, 1, 3, 1, 2);
    QCOMPARE(layout.pages.size(), 1);
    QCOMPARE(layout.pages[0].tables.size(), 3);
    QVERIFY(layout.pages[0].tables[0].rows.isEmpty());
    QVERIFY(layout.pages[0].tables[1].rows.isEmpty());
    // value() gives a default row when there is none, so a missing row shows up as a failed
    // comparison and not as an access past the end. It is also a copy, which later setCell calls
    // do not change.
    const ReportRow& row = layout.pages[0].tables[2].rows.value(0);
    QCOMPARE(layout.pages[0].tables[2].rows.size(), 1);
    QCOMPARE(row.widthPercent, 100);
    QCOMPARE(row.cells.size(), 2);
    QCOMPARE(row.cells[0].builderId, int(EmptyCell));
    QCOMPARE(row.cells[0].text, QStringLiteral("None"));
    QCOMPARE(row.cells[0].align, QStringLiteral("center"));
    QCOMPARE(row.cells[1].text, QStringLiteral("x"));

    // Replacing a cell moves nothing.
    placed.text = QStringLiteral("y");
    // Row 2 of table 1, empty until now: the table grows to two rows, while the cell placed
    // earlier in table 3 keeps its "x".
    layout.setCell(placed, 1, 1, 2, 1);
    QCOMPARE(layout.pages[0].tables.size(), 3);
    QCOMPARE(layout.pages[0].tables[0].rows.size(), 2);
    QCOMPARE(layout.pages[0].tables[2].rows[0].cells[1].text, QStringLiteral("x"));
}

// The state picks a one-character prefix: blank for 0, "~" for 1, "<" for 2, ">" for 3 and "#" for
// a state it does not know. The angle brackets are expected in escaped form, and the number has
// one decimal, so 80.46 reads 80.5.
void TestReportPictureValues::valueTexts_data()
{
    QTest::addColumn<float>("celsius");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("withUnit");
    QTest::addColumn<QString>("text");
    QTest::newRow("in range, Celsius") << 25.04f << 0 << 0 << false << " 25.0";
    QTest::newRow("above, escaped") << 80.46f << 3 << 0 << false << "&gt;80.5";
    // -20 * 1.8 + 32 = -4.0; the prefix depends on the state alone, not on the sign of the number.
    QTest::newRow("below, Fahrenheit with unit") << -20.0f << 2 << 2 << true << "&lt;-4.0DegreeF";
    // 26.85 + 273.15 = 300.0.
    QTest::newRow("estimated, Kelvin") << 26.85f << 1 << 1 << true << "~300.0xYyCxaTr";
    QTest::newRow("unknown state") << 10.0f << 9 << 0 << true << "#10.0DegreeC";
}

void TestReportPictureValues::valueTexts()
{
    QFETCH(float, celsius);
    QFETCH(int, state);
    QFETCH(int, unit);
    QFETCH(bool, withUnit);
    QFETCH(QString, text);
    const ReportPictureData data;
    // Empty picture data is enough, because the text depends on the arguments and the unit and not
    // on any rule.
    QCOMPARE(ReportPictureValues(data, unit, 0).temperatureText(celsius, state, withUnit), text);
}

void TestReportPictureValues::withoutWholePictureRule()
{
    const ReportPictureData without = pictureData(false);
    // Fahrenheit is chosen so that a converted zero would read 32.0. The expected "0.0" is
    // therefore a fixed text for a missing measurement, with neither a conversion nor a prefix.
    const ReportPictureValues values(without, 2, 0);
    QCOMPARE(values.imageMaximum(), QStringLiteral("0.0"));
    QCOMPARE(values.imageMinimum(), QStringLiteral("0.0"));
    QCOMPARE(values.wholeMaximum(), QStringLiteral("&nbsp;"));
    QCOMPARE(values.wholeMinimum(), QStringLiteral("&nbsp;"));
    QCOMPARE(values.wholeCentre(), QStringLiteral("&nbsp;"));

    const ReportPictureData with = pictureData(true);
    const ReportPictureValues measured(with, 0, 0);
    // The image texts leave the unit out and the whole-picture texts add it, though both come from
    // the same rule.
    QCOMPARE(measured.imageMaximum(), QStringLiteral("&gt;80.0"));
    QCOMPARE(measured.imageMinimum(), QStringLiteral(" -5.0"));
    QCOMPARE(measured.wholeMaximum(), QStringLiteral("&gt;80.0DegreeC"));
    QCOMPARE(measured.wholeCentre(), QStringLiteral(" 36.5DegreeC"));
}

void TestReportPictureValues::ruleValuesByLayout()
{
    const ReportPictureData data = pictureData(true);
    const ReportPictureValues values(data, 0, 0);
    QVERIFY(values.hasPointRule());
    QVERIFY(values.hasShapeRule());

    ReportPicItem sectioned;
    values.putRuleValues(sectioned, false);
    // Sectioned: a point's maximum without unit; the whole picture is not listed.
    QCOMPARE(sectioned.pointValues, (QMap<QString, QString> { { "P1Max", " 36.0" } }));
    QCOMPARE(sectioned.shapeValues[RectangleShape],
        (QMap<QString, QString> { { "A_BMax", " 50.0" }, { "A_BMin", " 10.0" }, { "A_BAvg", " 20.0" } }));
    // The rule name is escaped inside the key as well, so a lookup has to use the escaped form.
    QCOMPARE(sectioned.shapeValues[CircleShape].value(QStringLiteral("&lt;i&gt;&amp;Max")), QStringLiteral("&lt;40.0"));
    QVERIFY(sectioned.shapeValues[LineShape].isEmpty());

    ReportPicItem fixed;
    values.putRuleValues(fixed, true);
    // Fixed: a point's average under "_Max", with unit.
    QCOMPARE(fixed.pointValues, (QMap<QString, QString> { { "P1_Max", " 36.5DegreeC" } }));
    // Shapes gain the underscore in their keys but still show no unit, unlike the point above.
    QCOMPARE(fixed.shapeValues[RectangleShape],
        (QMap<QString, QString> { { "A_B_Max", " 50.0" }, { "A_B_Min", " 10.0" }, { "A_B_Avg", " 20.0" } }));
}

void TestReportPictureValues::ruleAndThermalParametersInTheUsersUnits()
{
    const ReportPictureData data = pictureData(true);
    const ReportPictureValues values(data, 2, 1);
    ReportPicItem item;
    values.putRuleParameters(item);
    // Rule parameters go into their own maps, one for each kind of rule, and leave the item's
    // general parameter values untouched.
    QVERIFY(item.parameterValues().isEmpty());
    // The keys come out in sorted order, capitals before small letters, and must be matched
    // exactly as spelt here.
    QCOMPARE(item.ruleParameters[PointParameters].keys(),
        QStringList({ "P1_Distance", "P1_Emissty", "P1_reflectTemper" }));
    // 20 * 1.8 + 32 = 68.
    QCOMPARE(item.ruleParameters[RectangleParameters].value(QStringLiteral("A_B_reflectTemper")), 68.0f);
    // 2 m / 0.3048 = 6.5617 feet, compared with a tolerance because the expected number is
    // rounded.
    QVERIFY(qAbs(item.ruleParameters[RectangleParameters].value(QStringLiteral("A_B_Distance")) - 6.5617f) < 1e-3f);
    QCOMPARE(item.ruleParameters[CircleParameters].value(QStringLiteral("&lt;i&gt;&amp;_Emissty")), 0.9f);

    const QMap<QString, float> thermal = values.thermalParameters();
    QCOMPARE(thermal.value(QStringLiteral("Emissivity")), 0.95f);
    QCOMPARE(thermal.value(QStringLiteral("Humidity")), 45.0f);
    // 25 * 1.8 + 32 = 77. Emissivity and humidity have no unit to convert and stay as stored.
    QCOMPARE(thermal.value(QStringLiteral("EnvironmentTemp")), 77.0f);
    QCOMPARE(thermal.value(QStringLiteral("ReflectiveTemp")), 68.0f);
    QVERIFY(qAbs(thermal.value(QStringLiteral("Distance")) - 10.0f) < 1e-4f);
    QCOMPARE(values.temperatureUnit(), QStringLiteral("DegreeF"));
    QCOMPARE(values.distanceUnit(), QStringLiteral("Feet"));
}

void TestReportPictureValues::pictureTextsAreEscaped()
{
    const ReportPictureData data = pictureData(true);
    const ReportPictureValues values(data, 0, 0);
    // The "%2" has to survive as plain text: a remark passed through a chain of QString::arg calls
    // could have it replaced as a placeholder.
    QCOMPARE(values.remark(), QStringLiteral("&lt;b&gt;50%2 &amp; co&lt;/b&gt;"));
    QCOMPARE(values.deviceModel(), QStringLiteral("OR-T160 &lt;b&gt;"));
}

void TestReportPictureValues::paletteNames_data()
{
    QTest::addColumn<int>("highlightOn");
    QTest::addColumn<int>("colorCode");
    QTest::addColumn<QString>("name");
    // A highlight overrides the colour code: code 12 alone gives "tiehong1" and code 1 gives
    // "heiren", yet both rows expect "bairen".
    QTest::newRow("highlight 1") << 1 << 12 << "bairen";
    QTest::newRow("highlight 4") << 4 << 1 << "bairen";
    const char* const names[] = { "heiren", "ronghe1", "caihong", "ronghe2", "tiehong1", "tiehong2", "shenhese",
        "secai1", "secai2", "binhuo", "yu", "hongren", "lvren", "shenlan" };
    // Paired with the names by position, so a new palette needs an entry in both arrays and a
    // higher loop count.
    const int codes[] = { 1, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21 };
    for (int i = 0; i < 14; ++i)
        QTest::addRow("code %d", codes[i]) << 0 << codes[i] << names[i];
    // Codes just outside the table and in its gap after 1 fall back to "bairen".
    QTest::newRow("code 0") << 0 << 0 << "bairen";
    QTest::newRow("code 2") << 0 << 2 << "bairen";
    QTest::newRow("code 22") << 0 << 22 << "bairen";
}

void TestReportPictureValues::paletteNames()
{
    QFETCH(int, highlightOn);
    QFETCH(int, colorCode);
    QFETCH(QString, name);
    QCOMPARE(reportPaletteName(colorCode, highlightOn), name);
    // Every name has its strip among the built-in pictures.
    const QImage strip(QStringLiteral(":/Editor/ColorMode/Images/ColorCode/%1.png").arg(name));
    // An image that fails to load is null and has size 0 x 0, so this also catches a name without
    // a picture.
    QCOMPARE(strip.size(), QSize(24, 418));
}

void TestReportPictureValues::reportDate_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("Chinese") << int(QLocale::Chinese) << "2024Year" + QStringLiteral("lqquoGHo") + "Month5Day0TXWY4Y4";
    QTest::newRow("English, trailing blank") << int(QLocale::English) << "lqquoGHo 5 2024 ";
    QTest::newRow("Norwegian Bokmal") << int(QLocale::NorwegianBokmal) << "lqquoGHo 5 2024 ";
    // German puts the day first and pads day and month to two digits, whereas the English row has
    // a plain 5.
    QTest::newRow("German") << int(QLocale::German) << "05.03.2024";
}

void TestReportPictureValues::reportDate()
{
    QFETCH(int, language);
    QFETCH(QString, text);
    // The temporary object is gone before the date is formatted, so the language has to be kept
    // outside it. It also has to be set first, since formatReportDate is given only the date.
    QVERIFY(InternationalSetting().setLanguage(language, QLocale::AnyScript));
    QCOMPARE(ExportPdfReportThread::formatReportDate(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))), text);
}

OSTREL_TEST_MAIN(TestReportPictureValues)
#include "tst_reportpicturevalues.moc"
