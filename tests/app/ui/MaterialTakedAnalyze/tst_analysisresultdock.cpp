// The rule result dock over opened pictures of the real manager: the texts
// in the user's unit (measured spots read the generator's temperatures),
// hidden values, comparison symbols, alarm rows, the table's height, the
// row a click reports after re-sorting, the selection by rule id, the
// histogram it feeds, the more-info tip and the missing-manager path.
#include "AnalysisResultDock.h"
#include "AnalysisResultRow.h"
#include "CIconPushButton.h"
#include "CLabel.h"
#include "Common.h"
#include "CommonDelegate.h"
#include "CustomTableView.h"
#include "DockFixture.h"
#include "FreqHistogramWidget.h"
#include "HistogramViewer.h"
#include "OfflinePicAnlyzAlgo.h"
#include "Snapshot.h"
#include "TestMain.h"
#include "TestResponder.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// Reads the JSON file that lies beside a test picture under the same base name. A file that cannot
// be opened, or text that is not JSON, yields an empty object, so the caller's lookups give empty
// arrays and its count check fails instead of the read itself.
QJsonObject sidecar(const QString& name)
{
    QFile file(dockPicture(name + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The row whose column 0 carries the rule id; -1 for none.
int rowOfRule(const QStandardItemModel* model, int ruleId)
{
    // Walks the model's present row order, which sorting changes, so a row number found here holds
    // only until the next sort or update.
    for (int row = 0; row < model->rowCount(); ++row) {
        // A missing role would convert to 0, the same id that the whole picture's row carries, so
        // tests give their own rules ids from 1 up.
        if (model->item(row, 0)->data(ResultRow::RuleIdRole).toInt() == ruleId)
            return row;
    }
    return -1;
}

// Gives the rule id of the one selected row. No selection and several selected rows both give -1,
// so a test that expects an id also proves that nothing else is selected. selectedRows() returns
// indexes of column 0, where the id is kept.
int selectedRuleId(AnalysisResultDock& dock)
{
    const QModelIndexList rows = dock.tableView()->selectionModel()->selectedRows();
    if (rows.size() != 1)
        return -1;
    return rows.first().data(ResultRow::RuleIdRole).toInt();
}

} // namespace

// Each test gets its own freshly opened picture from init() and builds its own dock, so rules
// added or cleared in one test do not reach the next. The common pattern is to put rules with
// chosen results into the picture, call onUpdateWidget() with the picture index and the rule to
// select, and read the model, selection, label and histogram back.
class TestAnalysisResultDock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void measuredSpotsReadTheirTemperatures_data();
    void measuredSpotsReadTheirTemperatures();
    void comparisonSymbols_data();
    void comparisonSymbols();
    void hiddenValueShowsDashAndStillSorts();
    void alarmRowIsRedWithIconAlsoWhileSelected();
    void tableHeightFollowsTheRows();
    void valueColumnsHoldTheirWidestText();
    void clickAfterResortingReportsThatRowsRule();
    void unitChangeKeepsTheSelection();
    void twoRulesOfOneNameSelectTheNamedId();
    void selectedRuleFeedsTheHistogram();
    void valuesJustBelowZeroReadAsZero();
    void missingPictureOrManagerLeavesTheLabel();
    void resetEmptiesEverything();
    void moreInfoTipAtTheButton();

private:
    // Index of the picture that init() opened for the running test. It is -1 until then, and a
    // valid one is above 0.
    int m_index = -1;
};

// If the manager is missing here, Qt Test runs none of the test functions, so the tests may use
// find() without checking it again.
void TestAnalysisResultDock::initTestCase()
{
    QVERIFY(MaterialTakedManager::find());
}

// The units are shared by the whole process, and some tests switch to Fahrenheit, so every test
// starts by putting Celsius back before the picture is opened.
void TestAnalysisResultDock::init()
{
    setUnits(InternationalSetting::Celsius, InternationalSetting::Metric);
    m_index = openDockPicture(QStringLiteral("scene_radiometric.jpg"));
    QVERIFY(m_index > 0);
}

// Qt Test calls this after a failed test too. That matters for the responder, which
// moreInfoTipAtTheButton() installs and would leave behind if one of its checks returned early.
void TestAnalysisResultDock::cleanup()
{
    closeDockPictures();
    Velkit::TestResponder::uninstall();
}

// The unit names are looked up by position: 0 is the Celsius name and 2 the Fahrenheit name, as
// the other tests here also use them.
void TestAnalysisResultDock::measuredSpotsReadTheirTemperatures_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("unitName");
    QTest::newRow("Celsius") << int(InternationalSetting::Celsius) << temperatureUnitName(0);
    QTest::newRow("Fahrenheit") << int(InternationalSetting::Fahrenheit) << temperatureUnitName(2);
}

// Measures the real picture instead of planting results, then compares the dock's maximum for each
// spot with the temperature written in the picture's JSON file. It runs once per unit, with the
// known Celsius value converted to the unit on show.
void TestAnalysisResultDock::measuredSpotsReadTheirTemperatures()
{
    QFETCH(int, unit);
    QFETCH(QString, unitName);
    setUnits(unit, InternationalSetting::Metric);
    OfflinePicAnlyzAlgo algo(m_index);
    // Fills in the rule results that the dock reads, so it has to come before onUpdateWidget().
    QVERIFY(algo.measureAllRules());
    // The picture may be known to the manager under either of two lookups, so the second is tried
    // when the first finds nothing.
    MaterialTaked* picture = MaterialTakedManager::find()->getPicMaterialTaked(m_index);
    if (!picture)
        picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index);
    QVERIFY(picture);

    // A value that is switched off shows as a dash, which could not be read back as a number. The
    // parameters are changed in a local copy, so they must be written back with setRuleParam().
    for (Rule* rule : picture->getRules()) {
        RuleParam param = rule->getRuleParam();
        param.showMax = 1;
        rule->setRuleParam(param);
    }
    AnalysisResultDock dock;
    // Watches the dock's model from before the first fill and turns any breach of Qt's model rules
    // during the update into a test failure.
    QAbstractItemModelTester tester(dock.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    dock.onUpdateWidget(m_index, 0);
    QCOMPARE(dock.model()->rowCount(), picture->getRuleCount());

    // The spot points "S0".. sit on uniform spots of known temperature.
    const QJsonArray spots = sidecar(QStringLiteral("scene_radiometric")).value("scene").toObject().value("spots").toArray();
    QCOMPARE(spots.size(), 4);
    // A spot rule's name holds its place in the JSON array: "S2" is compared with spots[2]. Rules
    // whose names do not begin with S have no known temperature and are passed over.
    for (const auto& rule : picture->getRules()) {
        const QString name = QString::fromUtf8(rule->getRuleParam().name);
        if (!name.startsWith(QLatin1Char('S')))
            continue;
        const double celsius = spots.at(name.mid(1).toInt()).toObject().value("temperature").toDouble();
        const double shown = convertTemperature(celsius, InternationalSetting::Celsius, unit);
        const int row = rowOfRule(dock.model(), rule->getId());
        QVERIFY(row >= 0);
        // Column 1 is the maximum. On a uniform spot the maximum is the spot's temperature, so it
        // can be held against the single known value.
        const QString maxText = dock.model()->item(row, 1)->text();
        QVERIFY2(maxText.endsWith(QLatin1Char(' ') + unitName), qPrintable(maxText));
        // Cuts the number out of the text, which is one symbol character, the number, a space and
        // the unit name; the 2 stands for the symbol and the space. With a two-character unit
        // name, " 36.7 " plus the unit is 8 long, so mid(1, 4) gives "36.7". QLocale reads it with
        // the user's decimal sign.
        const double read = QLocale().toDouble(maxText.mid(1, maxText.size() - unitName.size() - 2));
        // Rounding to one decimal already accounts for up to 0.05 of the difference, which leaves
        // about 0.1 for the measurement.
        QVERIFY2(std::fabs(read - shown) <= 0.15, qPrintable(QStringLiteral("%1: %2 for %3").arg(name, maxText).arg(shown)));
        // The sort key is the rule's own maxTemp, neither rounded nor converted, so the order of
        // rows does not depend on the text or on the unit shown.
        QCOMPARE(dock.model()->item(row, 1)->data(ResultRow::SortRole).toFloat(), rule->getRuleResult().maxTemp);
    }
}

// Code 0 still yields a character, a space, so every value text has exactly one character before
// the number. The last row feeds a code outside 0 to 3, which must show as "#".
void TestAnalysisResultDock::comparisonSymbols_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("0 blank") << 0 << " ";
    QTest::newRow("1 about") << 1 << "~";
    QTest::newRow("2 below") << 2 << "<";
    QTest::newRow("3 above") << 3 << ">";
    QTest::newRow("other") << 9 << "#";
}

// Gives all three values the same range state, so one data row proves the symbol in the maximum,
// minimum and average columns alike. The maximum of 36.66 also shows the rounding: it must read
// 36.7.
void TestAnalysisResultDock::comparisonSymbols()
{
    QFETCH(int, code);
    QFETCH(QString, symbol);
    auto* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index);
    RuleResult r = result("R9", 36.66f, 20.0f, 25.0f);
    r.maxRangeState = code;
    r.minRangeState = code;
    r.avgRangeState = code;
    putRule(*picture, 40, RectangleRule, "R9", r);
    AnalysisResultDock dock;
    dock.onUpdateWidget(m_index, 40);
    const int row = rowOfRule(dock.model(), 40);
    QVERIFY(row >= 0);
    QCOMPARE(dock.model()->item(row, 1)->text(), symbol + QStringLiteral("36.7 ") + temperatureUnitName(0));
    QCOMPARE(dock.model()->item(row, 2)->text(), symbol + QStringLiteral("20.0 ") + temperatureUnitName(0));
    QCOMPARE(dock.model()->item(row, 3)->text(), symbol + QStringLiteral("25.0 ") + temperatureUnitName(0));
}

// Hides only the average of three rules and checks that the dash replaces the text but not the
// sort key. If sorting went by the text, three equal dashes would say nothing about the order.
void TestAnalysisResultDock::hiddenValueShowsDashAndStillSorts()
{
    auto* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index);
    picture->clearAllRules();
    // Rules 1, 2 and 3 get 30, 10 and 20, so sorting by average upwards must give 2, 3, 1, which
    // differs from both the insertion order and its reverse.
    const float averages[] = { 30.0f, 10.0f, 20.0f };
    for (int i = 0; i < 3; ++i) {
        Rule* rule = putRule(*picture, i + 1, RectangleRule, QByteArray("R") + QByteArray::number(i + 1),
            result(QByteArray("R") + QByteArray::number(i + 1), 50.0f, 0.0f, averages[i]));
        RuleParam param = rule->getRuleParam();
        param.showAvg = 0;
        rule->setRuleParam(param);
    }
    AnalysisResultDock dock;
    dock.onUpdateWidget(m_index, 1);
    // Three rules make four rows, as the whole picture has a row of its own with id 0.
    QCOMPARE(dock.model()->rowCount(), 4);
    for (int id = 1; id <= 3; ++id) {
        const int row = rowOfRule(dock.model(), id);
        QCOMPARE(dock.model()->item(row, 3)->text(), QStringLiteral("-"));
        QVERIFY(dock.model()->item(row, 1)->text() != QStringLiteral("-"));
    }
    dock.tableView()->sortByColumn(3, Qt::AscendingOrder);
    QList<int> order;
    for (int row = 0; row < dock.model()->rowCount(); ++row) {
        const int id = dock.model()->item(row, 0)->data(ResultRow::RuleIdRole).toInt();
        // The whole picture's row is left out, since its place depends on its own average and not
        // on the values planted here.
        if (id != 0)
            order << id;
    }
    QCOMPARE(order, (QList<int> { 2, 3, 1 }));
}

// Checks the alarm look twice: first the colours, alignment and icon kept in the model, then the
// pixels the table's delegate really paints for a selected row, where a style would normally swap
// in the palette's highlighted text colour.
void TestAnalysisResultDock::alarmRowIsRedWithIconAlsoWhileSelected()
{
    auto* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index);
    RuleResult alarm = result("R8", 90.0f, 80.0f, 85.0f);
    alarm.isAlarm = 1;
    putRule(*picture, 41, RectangleRule, "R8", alarm);
    putRule(*picture, 42, RectangleRule, "R7", result("R7", 30.0f, 20.0f, 25.0f));
    AnalysisResultDock dock;
    dock.resize(400, 560);
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    dock.onUpdateWidget(m_index, 41);
    QCOMPARE(selectedRuleId(dock), 41);
    // The table gets its final height only when the layout has run, so the check retries until
    // then; the screenshot that follows needs the settled layout.
    QTRY_VERIFY(dock.tableView()->height() >= dock.tableView()->minimumHeight());
    snapshot(&dock, QStringLiteral("result-dock-alarm"));

    const int alarmRow = rowOfRule(dock.model(), 41);
    const int plainRow = rowOfRule(dock.model(), 42);
    for (int column = 0; column < 4; ++column) {
        QCOMPARE(dock.model()->item(alarmRow, column)->foreground().color(), QColor(255, 0, 0, 255));
        QCOMPARE(dock.model()->item(plainRow, column)->foreground().color(), QColor(255, 255, 255, 178));
        // 0x84 is Qt::AlignCenter, that is AlignVCenter (0x80) with AlignHCenter (0x04).
        QCOMPARE(dock.model()->item(alarmRow, column)->data(Qt::TextAlignmentRole).toInt(), 0x84);
        QVERIFY(!dock.model()->item(alarmRow, column)->isEditable());
    }
    QVERIFY(!dock.model()->item(alarmRow, 0)->icon().isNull());
    QVERIFY(dock.model()->item(plainRow, 0)->icon().isNull());
    QCOMPARE(dock.model()->item(alarmRow, 0)->data(ResultRow::AlarmRole).toBool(), true);

    // Painted as selected on a dark highlight, the alarm text stays red and
    // the other row's text stays white.
    auto paintSelected = [&](int row) {
        // Paints one maximum cell, which has text but no icon, into an image of its own. The
        // view's focus, scrolling and selection then have no say in the result, and the row can be
        // painted as selected whatever the real selection is.
        QImage image(140, 32, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(dock.tableView());
        option.rect = image.rect();
        option.state |= QStyle::State_Selected | QStyle::State_Enabled | QStyle::State_Active;
        option.palette.setColor(QPalette::Highlight, QColor(20, 20, 20));
        // Green is a marker that neither row's text uses. Green pixels in the image would mean
        // that the delegate had taken the palette's highlighted text colour instead of the item's
        // own.
        option.palette.setColor(QPalette::HighlightedText, Qt::green);
        auto* delegate = qobject_cast<CommonDelegate*>(dock.tableView()->itemDelegate());
        delegate->paint(&painter, option, dock.model()->index(row, 1));
        painter.end();
        int red = 0, white = 0, green = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Each test adds 0 or 1 to its counter. The plain text is white at alpha 178,
                // which comes out near grey 184 on the highlight of 20, so "white" means nearly
                // equal channels above 90; the dark background falls under every threshold.
                red += c.red() > 120 && c.green() < 60 && c.blue() < 60;
                white += c.red() > 90 && std::abs(c.red() - c.green()) < 20 && std::abs(c.red() - c.blue()) < 20;
                green += c.green() > 120 && c.red() < 60;
            }
        }
        return std::make_tuple(red, white, green);
    };
    const auto [alarmRed, alarmWhite, alarmGreen] = paintSelected(alarmRow);
    // More than 10 pixels shows that text was really drawn, so an empty cell cannot pass merely
    // because the two wrong colours are absent.
    QVERIFY2(alarmRed > 10 && alarmWhite == 0 && alarmGreen == 0,
        qPrintable(QStringLiteral("%1 %2 %3").arg(alarmRed).arg(alarmWhite).arg(alarmGreen)));
    const auto [plainRed, plainWhite, plainGreen] = paintSelected(plainRow);
    QVERIFY2(plainWhite > 10 && plainRed == 0 && plainGreen == 0,
        qPrintable(QStringLiteral("%1 %2 %3").arg(plainRed).arg(plainWhite).arg(plainGreen)));
}

// Follows the table's height limits from an empty dock through three rows and back to empty. The
// numbers are built from 38 pixels for the table without rows and 32 for each row.
void TestAnalysisResultDock::tableHeightFollowsTheRows()
{
    AnalysisResultDock dock;
    QCOMPARE(dock.tableView()->minimumSize(), QSize(269, 38));
    auto* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index);
    picture->clearAllRules();
    putRule(*picture, 1, PointRule, "P1", result("P1", 1, 1, 1));
    putRule(*picture, 2, LineRule, "L1", result("L1", 2, 2, 2));
    dock.onUpdateWidget(m_index, 0);
    // The whole picture's row and the two rules.
    QCOMPARE(dock.model()->rowCount(), 3);
    // Tall enough for every row where there is room; two rows and the
    // header at least, scrolling the rest, so that the histogram keeps its
    // height below.
    QCOMPARE(dock.tableView()->maximumHeight(), 134);
    // 102 is 38 + 2 * 32, two rows; the maximum of 134 is 38 + 3 * 32, all three. With fewer or
    // more rows only the maximum is expected to follow the count.
    QCOMPARE(dock.tableView()->minimumSize(), QSize(269, 102));
    QCOMPARE(dock.tableView()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(dock.tableView()->rowHeight(2), 32);
    dock.onResetWidget();
    QCOMPARE(dock.tableView()->minimumSize(), QSize(269, 38));
}

// At its narrowest the dock still shows every value whole: the value columns
// share what the name column leaves, beside the scroll bar of a short dock.
void TestAnalysisResultDock::valueColumnsHoldTheirWidestText()
{
    auto* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index);
    picture->clearAllRules();
    // Four digits and a minus sign with three digits make texts about as wide as a reading gets,
    // once the leading symbol and the unit are added.
    putRule(*picture, 1, RectangleRule, "R1", result("R1", 1240.0f, -120.0f, 888.8f));
    AnalysisResultDock dock;
    dock.onUpdateWidget(m_index, 1);
    // The least width the dock asks for, with a height of 200 that is too short for everything, so
    // the scroll bar takes its share of the width as well.
    dock.resize(dock.minimumSizeHint().width(), 200);
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    const QFontMetrics metrics(dock.tableView()->font());
    for (int row = 0; row < dock.model()->rowCount(); ++row) {
        for (int column = 1; column < 4; ++column) {
            const QString text = dock.model()->item(row, column)->text();
            // The column must be strictly wider than the text in the table's own font, otherwise
            // the view would shorten the text with an ellipsis.
            QVERIFY2(dock.tableView()->columnWidth(column) > metrics.horizontalAdvance(text),
                qPrintable(QStringLiteral("%1 in %2 px").arg(text).arg(dock.tableView()->columnWidth(column))));
        }
    }
}

// The clicks go to places in the sorted table and must report the rules now shown there, not those
// that were inserted at these positions. The two clicks use different columns, as a click anywhere
// in a row counts for its rule.
void TestAnalysisResultDock::clickAfterResortingReportsThatRowsRule()
{
    auto* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index);
    picture->clearAllRules();
    putRule(*picture, 1, RectangleRule, "R1", result("R1", 40.0f, 0, 0));
    putRule(*picture, 2, RectangleRule, "R2", result("R2", 900.0f, 0, 0));
    putRule(*picture, 3, RectangleRule, "R3", result("R3", 10.0f, 0, 0));
    AnalysisResultDock dock;
    dock.resize(420, 500);
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    dock.onUpdateWidget(m_index, 0);
    dock.tableView()->sortByColumn(1, Qt::DescendingOrder);
    // The spy starts after the fill and the sort, so the counts below are those of the clicks
    // alone.
    QSignalSpy selected(&dock, &AnalysisResultDock::signalSelectRule);
    // Sorted by maximum downwards, rule 2 with 900 is in row 0, although it was inserted after
    // rule 1.
    const QRect first = dock.tableView()->visualRect(dock.model()->index(0, 2));
    QTest::mouseClick(dock.tableView()->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 2);
    // 900, 40, 10 and the unmeasured whole picture's 0.
    const QRect last = dock.tableView()->visualRect(dock.model()->index(2, 0));
    QTest::mouseClick(dock.tableView()->viewport(), Qt::LeftButton, Qt::NoModifier, last.center());
    QCOMPARE(selected.count(), 2);
    QCOMPARE(selected.at(1).at(0).toInt(), 3);
}

// A unit change rewrites the texts, and the selected rule must survive that. The shared unit is
// set first and the dock told afterwards, so that the dock finds the new unit when it writes its
// texts.
void TestAnalysisResultDock::unitChangeKeepsTheSelection()
{
    auto* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index);
    putRule(*picture, 43, RectangleRule, "R5", result("R5", 100.0f, 0.0f, 50.0f));
    AnalysisResultDock dock;
    dock.onUpdateWidget(m_index, 43);
    QCOMPARE(selectedRuleId(dock), 43);
    setUnits(InternationalSetting::Fahrenheit, InternationalSetting::Metric);
    dock.onUpdateTempUnit(InternationalSetting::Celsius, InternationalSetting::Fahrenheit);
    QCOMPARE(selectedRuleId(dock), 43);
    const int row = rowOfRule(dock.model(), 43);
    // 100 degrees Celsius is 100 * 1.8 + 32 = 212 Fahrenheit, and 0 is 32. The leading space is
    // the blank comparison symbol, which the histogram's text below does not have.
    QCOMPARE(dock.model()->item(row, 1)->text(), QStringLiteral(" 212.0 ") + temperatureUnitName(2));
    QCOMPARE(dock.model()->item(row, 2)->text(), QStringLiteral(" 32.0 ") + temperatureUnitName(2));
    QCOMPARE(dock.histogram()->viewer()->rangeTexts().second, QStringLiteral("212.0 ") + temperatureUnitName(2));
}

// Both rules carry the same name, so only the id can tell them apart. Selecting the later one and
// then the earlier one rules out a search by name that stops at the first or the last match.
void TestAnalysisResultDock::twoRulesOfOneNameSelectTheNamedId()
{
    auto* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index);
    putRule(*picture, 44, RectangleRule, "Twin", result("Twin", 1, 1, 1));
    putRule(*picture, 45, RectangleRule, "Twin", result("Twin", 2, 2, 2));
    AnalysisResultDock dock;
    dock.onUpdateWidget(m_index, 45);
    QCOMPARE(selectedRuleId(dock), 45);
    QCOMPARE(dock.currentRuleId(), 45);
    dock.onUpdateWidget(m_index, 44);
    QCOMPARE(selectedRuleId(dock), 44);
}

// "-0.0" would read as a reading below zero in the table and under the histogram.
void TestAnalysisResultDock::valuesJustBelowZeroReadAsZero()
{
    auto* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index);
    // Rounded to one decimal, -0.04 and -0.01 would print as "-0.0" if the sign were kept, while
    // 0.03 gives a plain "0.0" to compare with.
    RuleResult r = result("R7", 0.03f, -0.04f, -0.01f);
    r.values = { -0.04, 0.0, 0.03 };
    putRule(*picture, 47, RectangleRule, "R7", r);
    setUnits(InternationalSetting::Celsius, InternationalSetting::Metric);
    AnalysisResultDock dock;
    dock.onUpdateWidget(m_index, 47);
    const QString zero = QStringLiteral("0.0 ") + temperatureUnitName(0);
    // The lowest value, -0.04, and the highest, 0.03, must both read "0.0" under the histogram.
    QCOMPARE(dock.histogram()->viewer()->rangeTexts(), qMakePair(zero, zero));
    const int row = rowOfRule(dock.model(), 47);
    for (int column = 1; column <= 3; ++column)
        QCOMPARE(dock.model()->item(row, column)->text(), QStringLiteral(" ") + zero);
}

// Selecting a rule hands its measured values to the histogram and its name to the label. The
// second half asks for an unknown rule and checks which parts are emptied and which keep the last
// found rule.
void TestAnalysisResultDock::selectedRuleFeedsTheHistogram()
{
    auto* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index);
    RuleResult r = result("R6", 30.0f, 20.0f, 25.0f);
    r.values = { 20.0, 22.5, 25.0, 30.0 };
    putRule(*picture, 46, RectangleRule, "R6", r);
    AnalysisResultDock dock;
    dock.resize(400, 600);
    dock.onUpdateWidget(m_index, 46);
    QCOMPARE(dock.histogram()->values(), r.values);
    QVERIFY(dock.histogram()->chart());
    QCOMPARE(dock.histogram()->viewer()->rangeTexts(),
        qMakePair(QStringLiteral("20.0 ") + temperatureUnitName(0), QStringLiteral("30.0 ") + temperatureUnitName(0)));
    QVERIFY(dock.ruleNameLabel()->fullText().contains(QStringLiteral("R6")));
    QVERIFY(!dock.moreInfoButton()->isHidden());

    // A rule the picture does not have: the values go, the chart stays.
    dock.onUpdateWidget(m_index, 99);
    QVERIFY(dock.histogram()->values().isEmpty());
    QVERIFY(dock.histogram()->chart());
    // No row matches id 99, so nothing is selected, while the label and the current rule id stay
    // with rule 46.
    QCOMPARE(selectedRuleId(dock), -1);
    QVERIFY(dock.ruleNameLabel()->fullText().contains(QStringLiteral("R6")));
    QCOMPARE(dock.currentRuleId(), 46);
}

// Tries an index without a picture and then a manager that cannot be found. Both must empty the
// table, leave the label as it was and log the same debug message.
void TestAnalysisResultDock::missingPictureOrManagerLeavesTheLabel()
{
    auto* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index);
    putRule(*picture, 47, RectangleRule, "R4", result("R4", 1, 1, 1));
    AnalysisResultDock dock;
    dock.onUpdateWidget(m_index, 47);
    const QString label = dock.ruleNameLabel()->fullText();

    // ignoreMessage() also demands the message: the test fails if it does not come. It covers one
    // message only, so it is repeated before the second call.
    QTest::ignoreMessage(QtDebugMsg, "materialTakedManager is nullptr!");
    dock.onUpdateWidget(m_index + 100, 47);
    QCOMPARE(dock.model()->rowCount(), 0);
    QCOMPARE(dock.ruleNameLabel()->fullText(), label);
    // The failed update must not replace the remembered picture index with the unknown one.
    QCOMPARE(dock.currentMaterialIndex(), m_index);

    MaterialTakedManager* manager = MaterialTakedManager::find();
    const QString name = manager->objectName();
    // Under another object name the manager is no longer found, which stands in for a missing
    // manager without destroying the one that the other tests need.
    manager->setObjectName(QStringLiteral("hidden"));
    QTest::ignoreMessage(QtDebugMsg, "materialTakedManager is nullptr!");
    dock.onUpdateWidget(m_index, 47);
    // The name goes back before the next checks, because a failing QCOMPARE returns at once and
    // would leave the later tests without a manager.
    manager->setObjectName(name);
    QCOMPARE(dock.model()->rowCount(), 0);
    QCOMPARE(dock.ruleNameLabel()->fullText(), label);
}

// Unlike an update with an unknown rule, a reset also clears the label, removes the chart and
// hides the button.
void TestAnalysisResultDock::resetEmptiesEverything()
{
    auto* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index);
    RuleResult r = result("R3", 3, 1, 2);
    r.values = { 1, 2, 3 };
    putRule(*picture, 48, RectangleRule, "R3", r);
    AnalysisResultDock dock;
    dock.onUpdateWidget(m_index, 48);
    dock.onResetWidget();
    QCOMPARE(dock.model()->rowCount(), 0);
    QVERIFY(dock.ruleNameLabel()->fullText().isEmpty());
    QVERIFY(!dock.histogram()->chart());
    QVERIFY(dock.moreInfoButton()->isHidden());
    // The last picture and rule stay for a later unit change.
    dock.onUpdateTempUnit(InternationalSetting::Celsius, InternationalSetting::Celsius);
    // A change from Celsius to Celsius alters no text, yet it fills the table again and selects
    // rule 48, which proves that the reset kept the picture index and the rule id.
    QCOMPARE(selectedRuleId(dock), 48);
}

void TestAnalysisResultDock::moreInfoTipAtTheButton()
{
    // The responder records tool tips in place of a person seeing them, so it has to be in place
    // before the click. A dialog that opened unexpectedly would be answered with Cancel and not
    // block the test.
    Velkit::TestResponder::install([](QDialog*) { return Velkit::TestResponder::Answer::Cancel; });
    auto* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index);
    putRule(*picture, 49, RectangleRule, "R2", result("R2", 1, 1, 1));
    AnalysisResultDock dock;
    dock.resize(400, 600);
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    dock.onUpdateWidget(m_index, 49);
    Velkit::CIconPushButton* button = dock.moreInfoButton();
    // The button is shown only once a rule is selected, and a mouse click sent to a hidden widget
    // would not reach it.
    QTRY_VERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    const auto tips = Velkit::TestResponder::toolTips();
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips.first().text, AnalysisResultDock::tr("YZTWVmTrJVqAjvUBFo"));
    // The tip belongs directly under the button, at its lower left corner in screen coordinates.
    QCOMPARE(tips.first().position, button->mapToGlobal(QPoint(0, button->height())));
    QCOMPARE(tips.first().widget.data(), static_cast<QWidget*>(button));
}

OSTREL_TEST_MAIN_INITIALIZED(TestAnalysisResultDock)
#include "tst_analysisresultdock.moc"
