// The picture view: measure items for the rules of an opened picture, the
// on-picture texts in their three positions with the exact HTML, escaping,
// item colours, the palette bar, a plain picture, and leaving full screen.
#include "CanvasDriver.h"
#include "DiagramScene.h"
#include "InfraredDiagram.h"
#include "InternationalSetting.h"
#include "LabelItems.h"
#include "MaterialTakedManager.h"
#include "MeasureItem.h"
#include "OpenedPictures.h"
#include "PseudoColorBarWidget.h"
#include "TestMain.h"
#include "WorkWidget.h"

#include <QApplication>
#include <QGraphicsView>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocument>

// Drives a real view with rules and results written straight into an opened picture, then reads
// back what stands on its canvas: items, labels, markers, text boxes and, in one test, pixels. A
// new view and a newly opened picture serve each test and data row, while the picture manager and
// the temperature unit setting are shared by the whole run. Most tests go through one helper that
// fills the rules, sets flags and text position, loads the items and only then draws the texts.
// Expected box HTML is built from the templates below and passed through a text document before it
// is compared. Tests that need a parent widget or a given size build a second view of their own.
Q_DECLARE_METATYPE(Zentho::ShowTemp)

using namespace Zentho;

namespace
{

// Filled in two steps, the column span first and the name second, because each single arg call
// replaces the lowest placeholder still left.
const QString kTitle = QStringLiteral(
    "<tr><td colspan=\"%1\" style=\"font-size:16pt; font-weight:bold; color:rgba(255,255,255,1)\">%2</td></tr>");
// The space before %2 stays even when the value brings its own leading blank, as " 41.5" does.
// HTML folds the two into one, so both sides agree after normalising.
const QString kValue = QStringLiteral("<tr><td>%1 </td><td align=\"right\"> %2</td></tr>");
const QString kUnit = QStringLiteral(
    "<head><style type=\"text/css\">p{color:rgba(255,255,255,1);font-size:14pt;}</style></head><p>°C</p>");

// A point's row: its name and its one reading.
QString pointRow(const char* name, const char* reading)
{
    // Span 1 instead of 2 leaves the second column free for the reading that is inserted next.
    const QString title = kTitle.arg(1).arg(QLatin1String(name));
    // The cell goes in before the closing row tag, so name and reading share one row. insert()
    // changes its string, hence the copy of the const title. The reading is trimmed because the
    // cell template already supplies one blank: " 33.0" gives "> 33.0<", and "&gt;33.0" gives ">
    // &gt;33.0<".
    return QString(title).insert(title.lastIndexOf("</tr>"),
        QStringLiteral("<td align=\"right\"> %1</td>").arg(QString::fromUtf8(reading).trimmed()));
}

QString table(const QString& rows)
{
    return QStringLiteral(
        "<head></head><body style=\"color:rgba(255,255,255,0.7);font-size:14pt;\"><table>%1</table></body>")
        .arg(rows);
}

QString averageBox(const QString& name, const QString& value)
{
    // Both values are filled in by one arg call, so a percent sign inside a name would not be
    // taken for a placeholder.
    return QStringLiteral(
        "<head><style type=\"text/css\">p{color:rgba(255,255,255,0.7);font-size:14pt;}</style></head><body><p><span "
        "style=\"color:white;font-size:16pt;font-weight:bold\">%1</span><table><tr><td>Average </td><td "
        "align=\"right\"> %2</td></tr></table></p></body>")
        .arg(name, value);
}

// Qt keeps a box's HTML in its own form: compare against the same form.
QString normalised(const QString& html)
{
    // A text document returns a full HTML skeleton even for empty input. Staying empty here lets
    // an expected empty string match what boxHtml gives for a hidden or empty box.
    if (html.isEmpty())
        return QString();
    QTextDocument document;
    document.setHtml(html);
    return document.toHtml();
}

// What a box shows; the canvas moves the unit box into the first box when
// the table is empty.
QString boxHtml(const QGraphicsTextItem* box)
{
    // The condition covers both tests before the question mark: a box counts as empty when it is
    // hidden or when it has no plain text. Otherwise the skeleton HTML of an empty box would look
    // like content.
    return !box->isVisible() || box->toPlainText().isEmpty() ? QString() : box->toHtml();
}

// Builds a result with fixed places in thousandths of the picture: minimum at 250, maximum at 500,
// centre at 750. They differ so that a feature point drawn at the wrong one shows up. The codes
// become the sign before a value: 0 a blank, 2 "<", 3 ">".
RuleResult result(float max, int maxCode, float min, int minCode, float avg, int avgCode, float centre = 30.0f)
{
    RuleResult r;
    r.maxTemp = max;
    r.maxRangeState = maxCode;
    r.maxX = 500;
    r.maxY = 500;
    r.minTemp = min;
    r.minRangeState = minCode;
    r.minX = 250;
    r.minY = 250;
    r.avgTemp = avg;
    r.avgRangeState = avgCode;
    r.centerTemp = centre;
    r.centerX = 750;
    r.centerY = 750;
    return r;
}

// Points are in thousandths of the picture's width and height, and the count is taken from the
// list, which must fit into the rule's point array. The colour is ARGB, opaque red by default; 0
// has a meaning of its own, tested in alarmColourAndColourZero.
RuleParam param(const char* name, std::initializer_list<RulePoint> points, uint32_t colour = 0xFFFF0000)
{
    RuleParam p;
    p.name = name;
    int i = 0;
    for (const RulePoint& point : points)
        p.points[i++] = point;
    p.pointCount = i;
    p.color = colour;
    return p;
}

// Looks at direct children only and returns the label source as set, so an escaped sign is still
// "&lt;" here and not "<".
QStringList childTexts(const QGraphicsItem* item)
{
    QStringList texts;
    for (const QGraphicsItem* child : item->childItems()) {
        if (child->type() == TextItem::Type)
            texts << static_cast<const TextItem*>(child)->text();
    }
    return texts;
}

int markerCount(const QGraphicsItem* item)
{
    int count = 0;
    // The comparison adds 1 for a triangle and 0 for another child, so labels do not count.
    for (const QGraphicsItem* child : item->childItems())
        count += child->type() == TriangleItem::Type;
    return count;
}

} // namespace

// Qt Test runs the private slots as tests: initTestCase once, init and cleanup around each test
// and each data row, and a slot ending in _data as the source of rows for the slot of the same
// name. Helpers such as setRules must therefore stay out of the slots section.
class TestWorkWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadRulesMakesItemsAtPixels();
    void tableWithAllFlags();
    void texts_data();
    void texts();
    void everyPointShowsItsReading_data();
    void everyPointShowsItsReading();
    void namesShowLiterally();
    void alarmColourAndColourZero();
    void paletteBar_data();
    void paletteBar();
    void plainPictureLeavesNoItems();
    void escapeLeavesFullScreen();
    void unitChangeRedrawsEveryText();
    void eightRulesStayInTheTextBox();
    void doubleClickWhileDrawingAPolygonIsNoFullScreenRequest();

private:
    // Rule 0, the point P1 and the rectangle R1 with known results.
    void setRules(const ShowTemp& flags, TextShowPos position, int codes = 0);

    MaterialTakedManager* m_manager = nullptr;
    // The id of the picture opened by init; m_picture points to the same picture and is only good
    // until cleanup removes this id.
    int m_id = 0;
    OfflinePicMaterialTaked* m_picture = nullptr;
    // Owned here and built anew for each test, so items, colours and window state do not carry
    // over.
    std::unique_ptr<WorkWidget> m_view;
};

void TestWorkWidget::initTestCase()
{
    m_manager = MaterialTakedManager::find();
    QVERIFY(m_manager);
    // The expected texts use a decimal point, so the default locale is fixed before a view formats
    // a number.
    QLocale::setDefault(QLocale::c());
}

void TestWorkWidget::init()
{
    m_id = Test::openPicture(QStringLiteral(OSTREL_ANALYSIS_PICTURES "/scene_radiometric.jpg"));
    QVERIFY(m_id > 0);
    m_picture = m_manager->getOfflinePicMaterialTaked(m_id);
    QVERIFY(m_picture);
    m_view = std::make_unique<WorkWidget>();
    m_view->resize(800, 600);
    m_view->infraredDiagram()->setImage(Test::gradientPicture());
    // Shown, the picture is fitted to the view: the texts keep their screen
    // size, so what fits on the picture depends on that fit.
    m_view->show();
    // Exposure arrives through the event loop. Without the wait a test could lay out texts before
    // the picture has its final fit.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestWorkWidget::cleanup()
{
    // The view goes first, while the picture whose rules it displays is still open.
    m_view.reset();
    m_manager->removeMaterialTaked(m_id);
    m_picture = nullptr;
}

// Puts the picture into a known state and draws it. The code goes to the three values of rule 0,
// the average of P1 and the maximum of R1; the other values keep code 0, so a test can tell whose
// code was used.
void TestWorkWidget::setRules(const ShowTemp& flags, TextShowPos position, int codes)
{
    m_picture->clearAllRules();
    // Rule 0, the whole picture, is still there after clearing and only gets new values, while
    // rules 1 and 2 have to be added again.
    m_picture->getRule(0)->setRuleResult(result(41.5f, codes, 18.2f, codes, 25.0f, codes, 30.0f));
    RuleParam whole = m_picture->getRule(0)->getRuleParam();
    whole.name = "G";
    m_picture->getRule(0)->setRuleParam(whole);
    QVERIFY(m_picture->addRule(std::make_unique<Rule>(1, PointRule, param("P1", { { 500, 500 } }))));
    QVERIFY(m_picture->addRule(std::make_unique<Rule>(
        2, RectangleRule, param("R1", { { 100, 100 }, { 400, 100 }, { 400, 300 }, { 100, 300 } }))));
    // A point's reading takes its sign from the average: with code 3 the tests expect P1 as
    // ">33.0" although its maximum and minimum have code 0. The centre stays at the default 30.0,
    // so a reading wrongly taken from it would be seen.
    m_picture->getRule(1)->setRuleResult(result(33.0f, 0, 33.0f, 0, 33.0f, codes));
    m_picture->getRule(2)->setRuleResult(result(35.2f, codes, 22.7f, 0, 28.0f, 0));
    m_picture->setShowTemp(flags);
    m_picture->setTextShowPos(position);
    // Items come before texts, because the labels and markers hang on the items that loadRules
    // creates.
    m_view->loadRules(m_id);
    m_view->updateOsdText(m_id);
}

void TestWorkWidget::loadRulesMakesItemsAtPixels()
{
    setRules(ShowTemp { 1, 1, 1, 1 }, TextUpperLeft);
    const QList<MeasureItem*> items = m_view->infraredDiagram()->measureItems();
    // Three rules give two items: the whole-picture rule has none. The items come in rule order,
    // so index 0 is P1 and index 1 is R1 throughout these tests.
    QCOMPARE(items.size(), 2);
    QVERIFY(m_view->infraredDiagram()->selectedMeasureItems().isEmpty());
    const auto* point = dynamic_cast<PointMeasureItem*>(items.at(0));
    const auto* rect = dynamic_cast<RectMeasureItem*>(items.at(1));
    QVERIFY(point && rect);
    QCOMPARE(point->id, 1);
    // On the centres of the pixels holding the points: the integer part of
    // v / 1000 × size.
    QCOMPARE(point->pos(), QPointF(320.5, 240.5));
    // The corners (100, 100) and (400, 300) become pixels (64, 48) and (256, 144), again plus a
    // half.
    QCOMPARE(rect->rect(), QRectF(QPointF(64.5, 48.5), QPointF(256.5, 144.5)));
    // The picture's flags reach every rule.
    QCOMPARE(m_picture->getRule(2)->getRuleParam().showCenter, uint8_t(1));
}

void TestWorkWidget::tableWithAllFlags()
{
    setRules(ShowTemp { 1, 1, 1, 1 }, TextUpperLeft);
    // Rows follow the rule order, and the unit stands only after the first name. The centre flag
    // is on, yet only the whole picture gets a Centre line; the rectangle ends with its average,
    // and the point has a single row.
    const QString rows = kTitle.arg(2).arg("G (°C)") + kValue.arg("Max", " 41.5") + kValue.arg("Min", " 18.2")
        + kValue.arg("Average", " 25.0") + kValue.arg("Centre", " 30.0") + pointRow("P1", " 33.0")
        + kTitle.arg(2).arg("R1") + kValue.arg("Max", " 35.2") + kValue.arg("Min", " 22.7")
        + kValue.arg("Average", " 28.0");
    DiagramScene* scene = m_view->infraredDiagram()->scene();
    QCOMPARE(boxHtml(scene->primaryOsdBox()), normalised(table(rows)));
    // The unit follows the first name: no box of its own stands beside the table.
    QCOMPARE(boxHtml(scene->secondaryOsdBox()), QString());
    // Feature points without texts, on their pixels' centres: 0 the minimum,
    // 1 the maximum, 2 the centre.
    const QPointF places[] = { { 160.5, 120.5 }, { 320.5, 240.5 }, { 480.5, 360.5 } };
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(scene->featurePoint(i) && scene->featurePoint(i)->isVisible(), qPrintable(QString::number(i)));
        QCOMPARE(scene->featurePoint(i)->pos(), places[i]);
        // In this position the table carries the values, so a text at the feature point would show
        // them twice.
        QVERIFY(scene->featurePoint(i)->textItem().text().isEmpty());
    }
    const QList<MeasureItem*> items = m_view->infraredDiagram()->measureItems();
    QCOMPARE(childTexts(items.at(1)), QStringList { "R1" });
    QCOMPARE(markerCount(items.at(0)), 0);
    // The rectangle has one triangle for its maximum and one for its minimum; the point has none,
    // even with those flags on.
    QCOMPARE(markerCount(items.at(1)), 2);
}

void TestWorkWidget::texts_data()
{
    QTest::addColumn<ShowTemp>("flags");
    // The position travels as a plain number and is cast in texts(): 0 draws markers only, 1 puts
    // values beside the rules, 2 puts them into the table.
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("codes");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("secondary");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("markers");

    // Without flags the table vanishes altogether, the point's row included, but the names stay
    // beside the rules.
    QTest::newRow("table, no flags: no box")
        << ShowTemp { 0, 0, 0, 0 } << 2 << 0 << QString() << QString() << QStringList { "P1", "R1" } << 0;
    // Code 3 reaches both values of G, the reading of P1 and the maximum of R1. R1's minimum has
    // code 0 and so keeps its blank. The signs must arrive as entities, or they would be read as
    // markup.
    QTest::newRow("table, codes 2 and 3 escaped")
        << ShowTemp { 1, 1, 0, 0 } << 2 << 3
        << table(kTitle.arg(2).arg("G (°C)") + kValue.arg("Max", "&gt;41.5") + kValue.arg("Min", "&gt;18.2")
               + pointRow("P1", "&gt;33.0") + kTitle.arg(2).arg("R1") + kValue.arg("Max", "&gt;35.2")
               + kValue.arg("Min", " 22.7"))
        << QString() << QStringList { "P1", "R1" } << 2;
    // With the values beside the rules, the box holds only the whole picture. Code 2 marks G and
    // P1, while R1's average has code 0. No triangles appear because the maximum and minimum flags
    // are off.
    QTest::newRow("beside the rules, average only")
        << ShowTemp { 0, 0, 1, 0 } << 1 << 2 << averageBox("G (°C)", "&lt;25.0") << QString()
        << QStringList { "P1(&lt;33.0)", "R1( 28.0)" } << 0;
    // All flags are on, so what is absent here is absent because of the position: no box and no
    // values in the labels, only R1's two triangles.
    QTest::newRow("markers only") << ShowTemp { 1, 1, 1, 1 } << 0 << 0 << QString() << QString()
                                  << QStringList { "P1", "R1" } << 2;
}

void TestWorkWidget::texts()
{
    QFETCH(ShowTemp, flags);
    QFETCH(int, position);
    QFETCH(int, codes);
    QFETCH(QString, primary);
    QFETCH(QString, secondary);
    QFETCH(QStringList, labels);
    QFETCH(int, markers);
    setRules(flags, TextShowPos(position), codes);
    DiagramScene* scene = m_view->infraredDiagram()->scene();
    QCOMPARE(boxHtml(scene->primaryOsdBox()), normalised(primary));
    QCOMPARE(boxHtml(scene->secondaryOsdBox()), normalised(secondary));
    const QList<MeasureItem*> items = m_view->infraredDiagram()->measureItems();
    QStringList shown;
    // The labels of both items go into one flat list, P1's first, which is the order the rows
    // spell out.
    for (const MeasureItem* item : items)
        shown << childTexts(item);
    QCOMPARE(shown, labels);
    QCOMPARE(markerCount(items.at(1)), markers);
}

void TestWorkWidget::everyPointShowsItsReading_data()
{
    QTest::addColumn<ShowTemp>("flags");
    QTest::newRow("maximum alone, the default") << ShowTemp { 1, 0, 0, 0 };
    QTest::newRow("maximum and centre") << ShowTemp { 1, 0, 0, 1 };
    QTest::newRow("minimum alone") << ShowTemp { 0, 1, 0, 0 };
    QTest::newRow("average alone") << ShowTemp { 0, 0, 1, 0 };
    // P1's result holds 30.0 as its centre and 33.0 for the rest, and the test still expects 33.0:
    // the flag for the centre must not switch a point to another value.
    QTest::newRow("centre alone") << ShowTemp { 0, 0, 0, 1 };
    QTest::newRow("all four") << ShowTemp { 1, 1, 1, 1 };
}

// A point has one reading: whichever temperatures are shown, it has its line
// in the upper-left table and its reading in its label beside the rule.
void TestWorkWidget::everyPointShowsItsReading()
{
    QFETCH(ShowTemp, flags);
    setRules(flags, TextUpperLeft);
    // The plain text of a table puts each cell on a line of its own, so the reading is the line
    // right after the name. Dropping empty lines removes the breaks around the table itself.
    const QStringList lines
        = m_view->infraredDiagram()->scene()->primaryOsdBox()->toPlainText().split('\n', Qt::SkipEmptyParts);
    const int at = lines.indexOf(QStringLiteral("P1"));
    // The bounds are checked first, so a name that is absent or stands last fails with the printed
    // table instead of reading past the list.
    QVERIFY2(at >= 0 && at + 1 < lines.size() && lines.at(at + 1).trimmed() == QStringLiteral("33.0"),
        qPrintable(lines.join('|')));

    // Only the texts depend on the position, so the existing items are kept and loadRules is not
    // called again.
    m_picture->setTextShowPos(TextAlongRule);
    m_view->updateOsdText(m_id);
    QCOMPARE(childTexts(m_view->infraredDiagram()->measureItems().at(0)), QStringList { "P1( 33.0)" });
}

void TestWorkWidget::namesShowLiterally()
{
    // The average flag is needed for the second half: beside the rules, the box shows the whole
    // picture's name together with its average.
    setRules(ShowTemp { 1, 0, 1, 0 }, TextUpperLeft);
    RuleParam p = m_picture->getRule(2)->getRuleParam();
    p.name = "<b>x&";
    m_picture->getRule(2)->setRuleParam(p);
    m_view->updateOsdText(m_id);
    const QString text = m_view->infraredDiagram()->scene()->primaryOsdBox()->toPlainText();
    // The check reads plain text on purpose. Had the name been taken as HTML, "<b>" would have
    // turned into formatting and disappeared from it.
    QVERIFY2(text.contains("<b>x&"), qPrintable(text));

    m_picture->setTextShowPos(TextAlongRule);
    RuleParam whole = m_picture->getRule(0)->getRuleParam();
    whole.name = "a<i>b";
    m_picture->getRule(0)->setRuleParam(whole);
    m_view->updateOsdText(m_id);
    const QString box = m_view->infraredDiagram()->scene()->primaryOsdBox()->toPlainText();
    QVERIFY2(box.contains("a<i>b"), qPrintable(box));
}

void TestWorkWidget::alarmColourAndColourZero()
{
    setRules(ShowTemp { 1, 1, 1, 0 }, TextUpperLeft);
    RuleResult alarm = m_picture->getRule(2)->getRuleResult();
    alarm.isAlarm = 1;
    m_picture->getRule(2)->setRuleResult(alarm);
    RuleParam p = m_picture->getRule(1)->getRuleParam();
    p.color = 0;
    m_picture->getRule(1)->setRuleParam(p);
    // Run again after the changes, so that the items are built from the alarm and the zero colour.
    m_view->loadRules(m_id);
    m_view->updateOsdText(m_id);
    const QList<MeasureItem*> items = m_view->infraredDiagram()->measureItems();
    const QColor drawColour(0x08, 0xFF, 0x00);
    QCOMPARE(items.at(0)->color(), drawColour);
    // Colour 0 stands for "use the drawing colour". The replacement is written back into the rule
    // as opaque ARGB, 0xFF08FF00, not just used for the item.
    QCOMPARE(m_picture->getRule(1)->getRuleParam().color, drawColour.rgba());
    QCOMPARE(items.at(1)->color(), QColor(Qt::red));

    // The colour dialog's alarm colour reaches the next update; colour 0
    // was replaced for good, so a new drawing colour leaves P1 alone.
    m_view->setAlarmColor(QColor(Qt::magenta));
    m_view->infraredDiagram()->setDrawColor(Qt::cyan);
    m_view->updateOsdText(m_id);
    QCOMPARE(items.at(1)->color(), QColor(Qt::magenta));
    QCOMPARE(items.at(0)->color(), drawColour);
}

void TestWorkWidget::paletteBar_data()
{
    QTest::addColumn<bool>("trailer");
    QTest::addColumn<int>("agcMode");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("bottom");
    // The expected texts begin with the sign for the code: state 3 on 120.0 gives ">120.0", state
    // 2 on -10.0 gives "<-10.0". Manual limits have no code and begin with a blank.
    QTest::newRow("automatic: the pipeline's range with its codes") << false << 1 << ">120.0°C"
                                                                    << "<-10.0°C";
    QTest::newRow("manual") << false << 2 << " 60.0°C"
                            << " 5.0°C";
    QTest::newRow("gain mode 0 is automatic") << false << 0 << ">120.0°C"
                                              << "<-10.0°C";
    // The same codes apply to a result: 240.0 with code 0 gets a blank, and -5.0 with code 2 gets
    // "<".
    QTest::newRow("trailer automatic: rule 0's range") << true << 1 << " 240.0°C"
                                                       << "<-5.0°C";
    QTest::newRow("trailer gain mode 0 is automatic") << true << 0 << " 240.0°C"
                                                      << "<-5.0°C";
    QTest::newRow("trailer manual") << true << 2 << " 60.0°C"
                                    << " 5.0°C";
}

void TestWorkWidget::paletteBar()
{
    QFETCH(bool, trailer);
    QFETCH(int, agcMode);
    QFETCH(QString, top);
    QFETCH(QString, bottom);
    setRules(ShowTemp { 1, 1, 0, 0 }, TextUpperLeft);
    // These limits are set on the first picture in the trailer rows as well. There the bar is
    // asked for the other picture, so 120.0 or -10.0 in it would mean that the wrong picture was
    // read.
    OfflineImageParam ip = m_picture->getImageParam();
    ip.agcMode = uint8_t(agcMode);
    ip.autoHigh = 120.0f;
    ip.autoHighState = 3;
    ip.autoLow = -10.0f;
    ip.autoLowState = 2;
    ip.manualHigh = 60.0f;
    ip.manualLow = 5.0f;
    m_picture->setImageParam(ip);
    int id = m_id;
    if (trailer) {
        id = Test::openPicture(QStringLiteral(OSTREL_ANALYSIS_PICTURES "/scene_trailer.jpg"));
        QVERIFY(id > 0 && id != m_id);
        HotPicMaterialTaked* hot = m_manager->getHotPicMaterialTaked(id);
        QVERIFY(hot);
        // A trailer picture opens in gain mode 0; the row's mode replaces it.
        QCOMPARE(int(hot->getImageParam().agcMode), 0);
        // The work area gives it its whole-picture rule; here the test does.
        QVERIFY(hot->addRule(std::make_unique<Rule>(0, WholePictureRule, RuleParam())));
        hot->getRule(0)->setRuleResult(result(240.0f, 0, -5.0f, 2, 30.0f, 0));
        HotImageParam hp = hot->getImageParam();
        hp.agcMode = uint8_t(agcMode);
        hp.manualHigh = 60.0f;
        hp.manualLow = 5.0f;
        hot->setImageParam(hp);
    }
    m_view->updatePaletteBar(id);
    // Removed before the comparisons, because a failing one leaves the function at once. The bar
    // keeps the texts it was given, so its labels can still be read.
    if (trailer)
        m_manager->removeMaterialTaked(id);
    PseudoColorBarWidget* bar = m_view->pseudoColorBar();
    QVERIFY(!bar->isHidden());
    QCOMPARE(bar->findChild<QLabel*>("m_pMaxTempLabel")->text(), top);
    QCOMPARE(bar->findChild<QLabel*>("m_pMinTempLabel")->text(), bottom);
}

void TestWorkWidget::plainPictureLeavesNoItems()
{
    // Starts with two items on the canvas, so the empty list further down shows that switching
    // pictures took them away.
    setRules(ShowTemp { 1, 1, 0, 0 }, TextUpperLeft);
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.jpg");
    QImage plain(40, 30, QImage::Format_RGB32);
    plain.fill(Qt::darkCyan);
    QVERIFY(plain.save(path, "JPG"));
    QVERIFY(m_manager->addMaterialTaked(path.toUtf8()));
    // Ids are taken to run on by one, since this picture is opened right after the one from init;
    // the type check below confirms that the id is the plain picture.
    const int plainId = m_id + 1;
    QCOMPARE(m_manager->getMaterialTakedType(plainId), int(MaterialTakedManager::PlainTaked));

    m_view->clear();
    m_view->loadRules(plainId);
    m_view->updateOsdText(plainId);
    m_view->updatePaletteBar(plainId);
    QVERIFY(m_view->infraredDiagram()->measureItems().isEmpty());
    QCOMPARE(m_view->currentMaterialId(), plainId);
    QCOMPARE(m_view->pseudoColorBar()->maxTemperature(), 0.0f);
    QCOMPARE(m_view->pseudoColorBar()->minTemperature(), 0.0f);
    // No temperatures, so none at the bar's ends.
    QCOMPARE(m_view->pseudoColorBar()->findChild<QLabel*>("m_pMaxTempLabel")->text(), QString());
    QCOMPARE(m_view->pseudoColorBar()->findChild<QLabel*>("m_pMinTempLabel")->text(), QString());

    // The canvas's signals work again after loading.
    QSignalSpy inserted(m_view.get(), &WorkWidget::singalRuleInsert);
    auto* item = new PointMeasureItem(-1, nullptr);
    QVERIFY(m_view->infraredDiagram()->insertItem(item));
    QCOMPARE(inserted.count(), 1);
    m_manager->removeMaterialTaked(plainId);
}

void TestWorkWidget::escapeLeavesFullScreen()
{
    setRules(ShowTemp { 1, 0, 0, 0 }, TextUpperLeft);
    QWidget host;
    // A view with a parent is needed: m_view has none and is a window from the start, so leaving
    // full screen could not be seen on it. The host owns this view and deletes it.
    auto* view = new WorkWidget(&host);
    host.show();
    view->updateOsdText(m_id);
    QTest::mouseDClick(view, Qt::LeftButton);
    // Going full screen turns the child into a window that still has its parent; Escape must undo
    // both, which is why the flag, the state and the parent are checked.
    QVERIFY(view->windowFlags().testFlag(Qt::Window));
    QVERIFY(view->isFullScreen());
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!view->isWindow());
    QVERIFY(!view->isFullScreen());
    QCOMPARE(view->parentWidget(), &host);
}

namespace
{

// Every text beside a rule, marker or feature point, and the boxes' texts.
QStringList shownTexts(const InfraredDiagram& canvas)
{
    QStringList texts;
    // Walks the tree under the picture with a queue, so markers' texts, which lie deeper than rule
    // labels, are found too.
    QList<QGraphicsItem*> pending = canvas.scene()->pictureItem()->childItems();
    while (!pending.isEmpty()) {
        QGraphicsItem* item = pending.takeFirst();
        if (item->type() == TextItem::Type)
            texts << static_cast<TextItem*>(item)->text();
        pending += item->childItems();
    }
    texts << canvas.scene()->primaryOsdBox()->toPlainText() << canvas.scene()->secondaryOsdBox()->toPlainText();
    texts.removeAll(QString());
    // Sorted, so two canvases compare equal whatever the stacking order of their items.
    texts.sort();
    return texts;
}

// A picture view of its own, shown at the given size over the gradient
// picture, with the opened picture's rules and texts.
struct ShownView {
    QWidget host;
    WorkWidget* view = new WorkWidget(&host);

    // Reports failure as a result because QVERIFY returns without a value and fits only in void
    // functions; callers wrap the call in QVERIFY.
    bool show(const QSize& size, int materialId)
    {
        host.resize(size);
        // The host has no layout, so the view does not follow its size.
        view->resize(size);
        view->infraredDiagram()->setImage(Test::gradientPicture());
        host.show();
        // Rules and texts are loaded after exposure, when the fit that decides the text layout is
        // final.
        if (!QTest::qWaitForWindowExposed(&host))
            return false;
        view->loadRules(materialId);
        view->updateOsdText(materialId);
        return true;
    }
    InfraredDiagram* canvas() const { return view->infraredDiagram(); }
};

} // namespace

// With every value shown beside the rules, a unit change draws every text
// anew, as a picture opened in that unit shows them: the whole picture's
// centre (30.0 to 86.0) and minimum (18.2 to 64.8) keep their width, which
// once left their old pictures on the canvas.
void TestWorkWidget::unitChangeRedrawsEveryText()
{
    // The setting outlives this temporary object and applies to later tests too, so it is set
    // explicitly here and put back to Celsius at the end.
    InternationalSetting().setTempUnit(InternationalSetting::Celsius);
    setRules(ShowTemp { 1, 1, 1, 1 }, TextAlongRule);
    ShownView shown;
    QVERIFY(shown.show(QSize(800, 600), m_id));
    WorkWidget* view = shown.view;
    QWidget* viewport = view->infraredDiagram()->view()->viewport();
    const QImage celsius = viewport->grab().toImage();

    InternationalSetting().setTempUnit(InternationalSetting::Fahrenheit);
    view->updateOsdText(m_id);
    const QImage changed = viewport->grab().toImage();
    // Guards the final comparison: if the unit had no effect, two unchanged pictures could still
    // be equal.
    QVERIFY(changed != celsius);
    const QStringList texts = shownTexts(*view->infraredDiagram());
    // The values are Celsius × 1.8 + 32 with one decimal: 41.5 gives 106.7, R1's maximum 35.2
    // gives 95.36 and so 95.4, and its minimum 22.7 gives 72.86 and so 72.9.
    for (const char* fahrenheit :
        { " 106.7", " 64.8", "77.0", " 86.0", " 95.4", " 72.9", "R1( 82.4)", "P1( 91.4)", "°F" })
        QVERIFY2(texts.join('|').contains(QString::fromUtf8(fahrenheit)), qPrintable(texts.join('|')));

    // Has the same size as the first view and hence the same fit, so the two can be compared pixel
    // by pixel. The texts are compared first, which tells a wrong text from a wrong drawing.
    ShownView fresh;
    QVERIFY(fresh.show(QSize(800, 600), m_id));
    QCOMPARE(shownTexts(*fresh.canvas()), texts);
    QVERIFY2(fresh.canvas()->view()->viewport()->grab().toImage() == changed,
        "the canvas differs from a picture opened in the new unit");
    InternationalSetting().setTempUnit(InternationalSetting::Celsius);
}

// Eight rectangles with all four values in the table at the upper left: on a
// picture shown about 560 pixels wide, the box lies on the picture and lists every
// rule with its values, still readable.
void TestWorkWidget::eightRulesStayInTheTextBox()
{
    m_picture->clearAllRules();
    m_picture->getRule(0)->setRuleResult(result(41.5f, 0, 18.2f, 0, 25.0f, 0, 30.0f));
    for (int id = 1; id <= 8; ++id) {
        // Places four columns by two rows: rule 1 starts at (50, 100), rule 6 at (150, 500). The
        // last one ends at (430, 800), so all stay within the 0 to 1000 range.
        const uint32_t x = 100 * ((id - 1) % 4) + 50;
        const uint32_t y = (id - 1) / 4 * 400 + 100;
        const QByteArray name = "Rectangle " + QByteArray::number(id);
        QVERIFY(m_picture->addRule(std::make_unique<Rule>(id, RectangleRule,
            param(name.constData(), { { x, y }, { x + 80, y }, { x + 80, y + 300 }, { x, y + 300 } }))));
        // Maxima run from 36.2 to 43.2 and match no other value in the table, so finding one
        // proves that its rule was listed with its own result.
        m_picture->getRule(id)->setRuleResult(result(35.2f + id, 0, 22.7f, 0, 28.0f, 0));
    }
    m_picture->setShowTemp(ShowTemp { 1, 1, 1, 1 });
    m_picture->setTextShowPos(TextUpperLeft);
    ShownView shown;
    QVERIFY(shown.show(QSize(680, 470), m_id));
    InfraredDiagram* canvas = shown.canvas();
    DiagramScene* scene = canvas->scene();
    // Read after the view is shown, since the fit changes it. Box and picture are both compared in
    // viewport pixels because the texts do not scale with the picture.
    const QTransform viewport = canvas->view()->viewportTransform();
    const QRectF picture
        = scene->pictureItem()->deviceTransform(viewport).mapRect(scene->pictureItem()->boundingRect());
    for (const QRectF& box : scene->osdRects(viewport))
        QVERIFY2(picture.contains(box), qPrintable(QStringLiteral("box %1 high").arg(box.height())));
    const QString table = scene->primaryOsdBox()->toPlainText();
    for (int id = 1; id <= 8; ++id) {
        const QString line = QStringLiteral("Rectangle %1").arg(id);
        QVERIFY2(table.contains(line), qPrintable(table));
        QVERIFY2(table.contains(QString::number(35.2 + id, 'f', 1)), qPrintable(line));
    }
    // One for the whole picture and one for each of the eight rectangles.
    QCOMPARE(table.count(QStringLiteral("Average")), 9);
    QVERIFY(table.contains(QStringLiteral("Centre")));
    // Laid out in columns rather than shrunk past reading.
    QVERIFY2(scene->primaryOsdBox()->scale() >= 0.75, qPrintable(QString::number(scene->primaryOsdBox()->scale())));
}

// A double click while a polygon is drawn is two of the polygon's clicks:
// the view stays in the work area and the polygon is still being drawn.
void TestWorkWidget::doubleClickWhileDrawingAPolygonIsNoFullScreenRequest()
{
    setRules(ShowTemp { 1, 0, 0, 0 }, TextUpperLeft);
    ShownView shown;
    QVERIFY(shown.show(QSize(800, 600), m_id));
    WorkWidget* view = shown.view;
    InfraredDiagram* canvas = view->infraredDiagram();
    canvas->setSceneMode(DiagramScene::SceneDraw);
    canvas->setShapeKind(DiagramScene::ShapePolygon);
    Test::CanvasDriver driver(canvas);
    // Counted before drawing: P1 and R1 are already there, so only the increase shows that a
    // polygon was made.
    const int items = canvas->measureItems().size();
    for (const QPointF& vertex : { QPointF(100, 100), QPointF(200, 120), QPointF(150, 200) }) {
        driver.move(vertex);
        driver.click(vertex);
    }
    // The second click of a double click: a press, then the double click.
    driver.press(QPointF(150, 200));
    QWidget* viewport = canvas->view()->viewport();
    const QPoint at = driver.toViewport(QPointF(150, 200));
    // Sent straight to the viewport, where the view gets its mouse input. The global position is
    // derived from the same point so that both agree.
    QMouseEvent twice(
        QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &twice);
    // Ends the press, so no button is held when the polygon is continued.
    driver.release(QPointF(150, 200));
    QVERIFY(!view->isFullScreen());
    QVERIFY(!view->isWindow());
    // The right click still finishes the polygon.
    driver.move(QPointF(120, 220));
    driver.rightClick(QPointF(120, 220));
    // Retries until the count is reached or the time runs out, which allows the item to arrive
    // through the event loop.
    QTRY_COMPARE(canvas->measureItems().size(), items + 1);
}

OSTREL_TEST_MAIN_INITIALIZED(TestWorkWidget)

#include "tst_workwidget.moc"
