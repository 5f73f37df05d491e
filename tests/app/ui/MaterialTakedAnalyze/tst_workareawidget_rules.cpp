// The work area editing rules: their names and new parameters, the pixel a
// rule and the cursor read, drawing without the whole-picture rule, a failed
// first measurement, and the select and show flags.
#include "CNomalMessage.h"
#include "CNoticeStack.h"
#include "CanvasDriver.h"
#include "DiagramScene.h"
#include "HotPicAnlyzAlgo.h"
#include "InfraredDiagram.h"
#include "InternationalSetting.h"
#include "LabelItems.h"
#include "LastError.h"
#include "LoggingWorkArea.h"
#include "MaterialTakedManager.h"
#include "MeasureItem.h"
#include "OfflinePicAnlyzAlgo.h"
#include "PseudoColorBarWidget.h"
#include "RuleCoordinates.h"
#include "TermiqTesting.h"
#include "TestMain.h"
#include "TestResponder.h"
#include "ThumbnailWidget.h"
#include "VarnelTesting.h"
#include "WorkAreaTest.h"
#include "WorkAreaWidget.h"
#include "WorkWidget.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QPushButton>
#include <QSet>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Zentho;
using namespace Zentho::Test;

// Puts measuring items on the canvas, edits and deletes them, and checks that the picture's rules
// follow. An item enters with id -1; the work area then makes a rule from the whole-picture rule,
// measures it and gives the item the rule's id, by which the tests look the rule up. If that
// fails, both the item and the rule are taken back. Rule 0, the whole picture, has no item on the
// canvas and must be there before anything is drawn.
class TestWorkAreaWidgetRules : public WorkAreaTest
{
    Q_OBJECT
private slots:
    void ruleNames();
    void newRuleParameters();
    void thousandths_data();
    void thousandths();
    void rulesAndCursorReadThePixelDrawnUnderThem_data();
    void rulesAndCursorReadThePixelDrawnUnderThem();
    void drawingWithoutWholePictureRule();
    void failedFirstMeasurementTakesRuleBack();
    void clearSelectAndShowFlags();
};

void TestWorkAreaWidgetRules::ruleNames()
{
    const QList<int> ids = open({ analysisPath("scene_trailer") });
    HotPicMaterialTaked* picture = m_manager->getHotPicMaterialTaked(ids.at(0));
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    // Emitted once for each item that became a rule, so its count is compared with the number of
    // insertions.
    QSignalSpy drawn(m_area.get(), &WorkAreaWidget::signalResetDrawTool);
    QStringList names;
    // Reads the name back through the id that the insertion has just given the item, so it works
    // only for an insertion that succeeds.
    const auto add = [&](MeasureItem* item) {
        canvas->insertItem(item);
        names << QString::fromUtf8(picture->getRule(item->id)->getRuleParam().name);
        return item;
    };
    auto* point = new PointMeasureItem(-1, nullptr);
    point->setPos(20, 20);
    add(point);
    auto* line = new LineMeasureItem(-1, nullptr);
    line->setLine(QLineF(10, 10, 100, 60));
    add(line);
    auto* polygon = new PolygonMeasureItem(-1, nullptr);
    polygon->setPolygon(QPolygonF({ { 200, 200 }, { 260, 210 }, { 230, 260 } }));
    add(polygon);
    auto* egg = new EggMeasureItem(-1, nullptr);
    egg->setRect(QRectF(300, 300, 60, 40));
    add(egg);
    auto* circle = new CircleMeasureItem(-1, nullptr);
    circle->setRect(QRectF(400, 100, 50, 50));
    add(circle);
    auto* r1 = new RectMeasureItem(-1, nullptr);
    r1->setRect(QRectF(50, 300, 60, 40));
    add(r1);
    auto* r2 = new RectMeasureItem(-1, nullptr);
    r2->setRect(QRectF(150, 300, 60, 40));
    add(r2);
    // Each shape has its own prefix and its own count: the second rectangle is R2, while the six
    // shapes before it all carry number 1.
    QCOMPARE(names, QStringList({ "P1", "L1", "Po1", "Ep1", "Cr1", "R1", "R2" }));
    QCOMPARE(drawn.count(), 7);
    // The id is copied first, because the item must not be read once deleteItem has taken it.
    const int r1Id = r1->id;
    canvas->deleteItem(r1);
    QVERIFY(!picture->getRule(r1Id));
    auto* again = new RectMeasureItem(-1, nullptr);
    again->setRect(QRectF(50, 300, 60, 40));
    add(again);
    // A freed name is used again, a freed id is not: the new rectangle fills the gap at R1, yet
    // its id is one above that of R2. Code that holds an old rule id therefore does not meet a
    // different rule under it here.
    QCOMPARE(names.last(), QStringLiteral("R1"));
    QCOMPARE(again->id, r2->id + 1);
}

void TestWorkAreaWidgetRules::newRuleParameters()
{
    const QList<int> ids = open({ analysisPath("scene_radiometric") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(0));
    // The flags stand in the order maximum, minimum, average, centre. They are set before the
    // insertion because a new rule takes its own flags from the picture at that moment.
    picture->setShowTemp(ShowTemp { 1, 0, 1, 1 });
    QSignalSpy updates(m_area.get(), &WorkAreaWidget::signalUpdate);
    auto* item = new RectMeasureItem(-1, nullptr);
    item->setRect(QRectF(140, 120, 40, 40));
    m_area->workWidget()->infraredDiagram()->insertItem(item);
    const Rule* rule = picture->getRule(item->id);
    QVERIFY(rule);
    QCOMPARE(updates.last(), QVariantList({ ids.at(0), item->id }));
    // The whole-picture rule is the pattern for a new one: emissivity, distance and reflected
    // temperature are compared with it below.
    const RuleParam whole = picture->getRule(0)->getRuleParam();
    const RuleParam param = rule->getRuleParam();
    QCOMPARE(param.fRuleEmissivity, whole.fRuleEmissivity);
    QCOMPARE(param.distance, whole.distance);
    QCOMPARE(param.reflectedTemp, whole.reflectedTemp);
    QCOMPARE(param.alarmType, int(AlarmOff));
    QCOMPARE(param.color, QColor(0x08, 0xFF, 0x00).rgba());
    QCOMPARE(param.showMax, uint8_t(1));
    QCOMPARE(param.showMin, uint8_t(0));
    QCOMPARE(param.showAvg, uint8_t(1));
    // The centre flag is not passed on. It is 1 on the picture and still 0 on the rule, unlike the
    // other three.
    QCOMPARE(param.showCenter, uint8_t(0));
    // The rule is measured as part of the insertion, so it has values without any further call.
    QVERIFY(!rule->getRuleResult().values.isEmpty());
}

void TestWorkAreaWidgetRules::thousandths_data()
{
    QTest::addColumn<QPointF>("pixel");
    QTest::addColumn<uint>("x");
    QTest::addColumn<uint>("y");
    // The thousandth nearest each pixel's centre, of those read back as it.
    QTest::newRow("top left") << QPointF(0, 0) << 1u << 1u;
    // The centres 639.5 and 479.5 are 999.2 and 998.96 thousandths, so both give 999. That reads
    // back as 639.36 and 479.52, still inside the last pixels, and stays below 1000, which would
    // lie outside.
    QTest::newRow("bottom right") << QPointF(639, 479) << 999u << 999u;
    // A place in the right half of pixel 319 is that pixel, not its neighbour.
    QTest::newRow("the pixel drawn under it") << QPointF(319.6, 239.4) << 499u << 499u;
}

void TestWorkAreaWidgetRules::thousandths()
{
    QFETCH(QPointF, pixel);
    QFETCH(uint, x);
    QFETCH(uint, y);
    const QList<int> ids = open({ analysisPath("scene_trailer") });
    HotPicMaterialTaked* picture = m_manager->getHotPicMaterialTaked(ids.at(0));
    auto* item = new PointMeasureItem(-1, nullptr);
    // The position is set as it is, fraction included. Choosing the pixel and turning it into
    // thousandths is left to the insertion.
    item->setPos(pixel);
    m_area->workWidget()->infraredDiagram()->insertItem(item);
    const Rule* rule = picture->getRule(item->id);
    QVERIFY(rule);
    QCOMPARE(rule->getRuleParam().pointCount, 1);
    QCOMPARE(rule->getRuleParam().points[0].x, x);
    QCOMPARE(rule->getRuleParam().points[0].y, y);
}

void TestWorkAreaWidgetRules::rulesAndCursorReadThePixelDrawnUnderThem_data()
{
    QTest::addColumn<int>("workMode");
    QTest::addColumn<QSize>("areaSize");
    QTest::addColumn<qreal>("leastZoom");
    QTest::addColumn<QPointF>("quarter");
    // The numbers are the work modes passed to onSetWorkMode, one for each drawing tool.
    const QList<QPair<const char*, int>> kinds { { "point", 2 }, { "line", 3 }, { "circle", 4 }, { "ellipse", 5 },
        { "rectangle", 6 }, { "polygon", 7 } };
    // The 32 x 24 picture fitted about 5.5 and 23 times.
    const QList<std::tuple<const char*, QSize, qreal>> zooms { { "small", QSize(420, 300), 4.0 },
        { "large", QSize(1000, 700), 16.0 } };
    // The middle of each quarter of a pixel. Those at 0.75 tell cutting from rounding: 5.75
    // belongs to pixel 5 but would round to 6.
    const QList<QPair<const char*, QPointF>> quarters { { "upper left", { 0.25, 0.25 } },
        { "upper right", { 0.75, 0.25 } }, { "lower left", { 0.25, 0.75 } }, { "lower right", { 0.75, 0.75 } } };
    // Every shape is drawn at both zooms on all four quarters, which makes 6 * 2 * 4 = 48 rows.
    for (const auto& [kind, mode] : kinds) {
        for (const auto& [zoom, size, least] : zooms) {
            for (const auto& [quarter, offset] : quarters) {
                QTest::addRow("%s, %s zoom, %s quarter", kind, zoom, quarter) << mode << size << least << offset;
            }
        }
    }
}

// Drawn with the mouse on given quarters of the drawn pixels: every point of
// the new rule is drawn on, stored as and measured at the pixel under the
// mouse, and the cursor readout there reads that pixel.
void TestWorkAreaWidgetRules::rulesAndCursorReadThePixelDrawnUnderThem()
{
    QFETCH(int, workMode);
    QFETCH(QSize, areaSize);
    QFETCH(qreal, leastZoom);
    QFETCH(QPointF, quarter);
    // Resized before opening, so that the picture is fitted to this size and the row gets the zoom
    // it is meant to test.
    m_area->resize(areaSize);
    const QList<int> ids = open({ analysisPath("pixel_index_trailer") });
    QCOMPARE(ids.size(), 1);
    HotPicMaterialTaked* picture = m_manager->getHotPicMaterialTaked(ids.first());
    QVERIFY(picture);
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    const QSize size(32, 24);
    // Fitted to the view as it now stands (within the 2 pixels the view
    // keeps on every side).
    const auto fitted = [canvas, size] {
        // The tighter direction decides the scale. A viewport of 200 x 150 leaves 196 x 146, which
        // gives 6.125 across and 6.083 down, so the fit is 6.083.
        const QSize room = canvas->view()->viewport()->size() - QSize(4, 4);
        const qreal fit = std::min(qreal(room.width()) / size.width(), qreal(room.height()) / size.height());
        return qAbs(canvas->view()->transform().m11() - fit) < 1e-9;
    };
    // Layout and fitting may need the event loop, which QTRY_VERIFY keeps running. The zoom is
    // read only afterwards, or it could belong to an earlier size.
    QTRY_VERIFY(fitted());
    const qreal zoom = canvas->view()->transform().m11();
    QVERIFY2(zoom > leastZoom, qPrintable(QString::number(zoom)));
    // Pixel (x, y) reads y * 32 + x degrees.
    const auto temperatureOf = [](const QPoint& pixel) { return double(pixel.y() * 32 + pixel.x()); };
    // The place the mouse goes to for a pixel: (5, 4) on the upper right quarter is (5.75, 4.25).
    const auto on = [&quarter](const QPoint& pixel) { return QPointF(pixel) + quarter; };

    Test::CanvasDriver driver(canvas);
    const QPoint first(5, 4);
    const QPoint second(20, 15);
    // Steep edges: the lowest vertex is alone in its row of the polygon.
    const QPoint third(14, 22);
    QList<QPoint> expected { first, second };
    m_area->onSetWorkMode(workMode);
    if (workMode == 2) {
        driver.move(on(first));
        driver.click(on(first));
        expected = { first };
    } else if (workMode == 7) {
        // Each vertex is one click, and the right click ends the polygon. It lies on the third
        // vertex and must not add a fourth.
        for (const QPoint& vertex : { first, second, third }) {
            driver.move(on(vertex));
            driver.click(on(vertex));
        }
        driver.rightClick(on(third));
        expected = { first, second, third };
    } else {
        // The drag spans 15 columns and 11 rows, from (5, 4) to (20, 15). A circle keeps 11 both
        // ways and so ends at (16, 15).
        driver.drag(on(first), on(second));
        // A circle takes the smaller side of the area dragged over.
        if (workMode == 4)
            expected = { first, first + QPoint(11, 11) };
    }
    // Drawing is switched off again, so that the mouse moves at the end only read the cursor and
    // start no new item.
    m_area->onSetWorkMode(0);
    const QList<MeasureItem*> items = canvas->measureItems();
    QCOMPARE(items.size(), 1);
    MeasureItem* item = items.first();

    // Drawn: the cross, the ends, the corners or the vertices.
    QList<QPoint> drawn;
    // The kind of item is found by casting. An item of an unexpected kind leaves the list empty,
    // and the comparison below fails.
    if (auto* point = dynamic_cast<PointMeasureItem*>(item)) {
        drawn << pixelAtOf(point->pos());
    } else if (auto* line = dynamic_cast<LineMeasureItem*>(item)) {
        drawn << pixelAtOf(line->line().p1()) << pixelAtOf(line->line().p2());
    } else if (auto* rect = dynamic_cast<RectMeasureItem*>(item)) {
        // QRectF gives the true lower right corner, without the one that QRect takes off, so it
        // can be compared with the pixel directly.
        drawn << pixelAtOf(rect->rect().topLeft()) << pixelAtOf(rect->rect().bottomRight());
    } else if (auto* round = dynamic_cast<CircleMeasureItem*>(item)) {
        drawn << pixelAtOf(round->rect().topLeft()) << pixelAtOf(round->rect().bottomRight());
    } else if (auto* polygon = dynamic_cast<PolygonMeasureItem*>(item)) {
        for (const QPointF& vertex : polygon->polygon())
            drawn << pixelAtOf(vertex);
    }
    QCOMPARE(drawn, expected);

    // Stored: the first points, or the opposite corners 0 and 2.
    const Rule* rule = picture->getRule(item->id);
    QVERIFY(rule);
    const RuleParam param = rule->getRuleParam();
    // These three shapes are stored as four corner points, while the others store just the points
    // they were drawn with.
    const bool corners = workMode == 4 || workMode == 5 || workMode == 6;
    QCOMPARE(param.pointCount, corners ? 4 : int(expected.size()));
    QList<QPoint> stored;
    // The index list is cut to the number of points: {0} for a point, {0, 1} for a line, {0, 1, 2}
    // for the polygon.
    for (int i : corners ? QList<int> { 0, 2 } : QList<int> { 0, 1, 2 }.mid(0, expected.size())) {
        stored << QPoint(thousandthsToPixel(param.points[i].x, size.width()),
            thousandthsToPixel(param.points[i].y, size.height()));
    }
    QCOMPARE(stored, expected);

    // Read: the point's pixel; the hottest and coldest of the other shapes
    // lie on their last and first points. A circle and an ellipse read their
    // coldest in their top corners' row and their hottest in their bottom
    // corners' row or the one above it (their centre is taken in
    // thousandths, and an even span has no middle pixel).
    const RuleResult result = rule->getRuleResult();
    // A point covers one pixel, so its average is that pixel's own value: 4 * 32 + 5 = 133 for (5,
    // 4).
    if (workMode == 2) {
        QCOMPARE(double(result.avgTemp), temperatureOf(first));
    } else if (workMode == 4 || workMode == 5) {
        // Dividing by the width of 32 turns a temperature back into its row: 133 / 32 is 4. Only
        // the row is compared, because a round shape need not include its corner pixels.
        QCOMPARE(int(result.minTemp) / 32, expected.first().y());
        const int hottestRow = int(result.maxTemp) / 32;
        QVERIFY2(qAbs(hottestRow - expected.last().y()) <= 1, qPrintable(QString::number(result.maxTemp)));
    } else {
        // Starts below the lowest possible reading, 0. Temperatures rise along a row and then from
        // row to row, so the expected maximum is 500 at (20, 15) for a line or rectangle and 718
        // at (14, 22) for the polygon.
        double hottest = -1;
        for (const QPoint& pixel : expected)
            hottest = std::max(hottest, temperatureOf(pixel));
        QCOMPARE(double(result.maxTemp), hottest);
        QCOMPARE(double(result.minTemp), temperatureOf(first));
    }

    // The cursor readout over that quarter of each pixel reads it.
    const QRegularExpression number(QStringLiteral("-?[0-9]+\\.[0-9]"));
    // The first and last pixels of the picture are added, which read 0 and 23 * 32 + 31 = 767, so
    // the readout is also checked at the very edges.
    for (const QPoint& pixel : expected + QList<QPoint> { QPoint(0, 0), QPoint(31, 23) }) {
        driver.move(on(pixel));
        const QString text = canvas->cursorTextItem()->text();
        QVERIFY2(canvas->cursorTextItem()->isVisible(), qPrintable(text));
        QCOMPARE(number.match(text).captured().toDouble(), temperatureOf(pixel));
    }
}

void TestWorkAreaWidgetRules::drawingWithoutWholePictureRule()
{
    // Goes straight to the manager, so the steps the work area takes when it opens a picture are
    // left out.
    QVERIFY(m_manager->addMaterialTaked(analysisPath("scene_trailer").toUtf8()));
    int id = 0;
    // The call above is only checked for success, so the id is searched for. The highest existing
    // one below 100 is kept, and 0 would mean that none was found.
    for (int i = 1; i < 100; ++i) {
        if (m_manager->isMaterialTakedExist(i))
            id = i;
    }
    // Added behind the work area's back: no rule 0.
    auto* card = new FileListItem;
    card->setMaterialId(id);
    m_area->thumbnailWidget()->addItem(card);
    card->setSelected(true);
    // Selecting the card is what makes the area show the picture. The item below needs a shown
    // picture to be inserted into.
    QCOMPARE(m_area->shownMaterialId(), id);
    QSignalSpy deleted(m_area->workWidget(), &WorkWidget::signalRuleDeleted);
    auto* item = new RectMeasureItem(-1, nullptr);
    item->setRect(QRectF(10, 10, 40, 40));
    m_area->workWidget()->infraredDiagram()->insertItem(item);
    // There is no rule 0 to copy the parameters from, so the insertion is undone: the item leaves
    // the canvas and the work widget reports one deletion. The item pointer must not be used from
    // here on.
    QVERIFY(m_area->workWidget()->infraredDiagram()->measureItems().isEmpty());
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(m_manager->getHotPicMaterialTaked(id)->getRuleCount(), 0);
}

void TestWorkAreaWidgetRules::failedFirstMeasurementTakesRuleBack()
{
    const QList<int> ids = open({ analysisPath("scene_radiometric") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(0));
    const int rules = picture->getRuleCount();
    Velkit::TestResponder::clearRecords();
    QSignalSpy drawn(m_area.get(), &WorkAreaWidget::signalResetDrawTool);
    auto* item = new PointMeasureItem(-1, nullptr);
    item->setPos(100, 100);
    // The failure is switched on only around the insertion. Switched on earlier, it could also hit
    // the measuring of the picture's own rules during opening.
    TermiqTest_FailConversion(1, 11);
    m_area->workWidget()->infraredDiagram()->insertItem(item);
    TermiqTest_FailConversion(0, 0);
    QCOMPARE(picture->getRuleCount(), rules);
    // One less than the rules, because the whole-picture rule has no item on the canvas.
    QCOMPARE(m_area->workWidget()->infraredDiagram()->measureItems().size(), rules - 1);
    // The drawing tool is reset only after a successful insertion, so nothing is emitted here.
    QCOMPARE(drawn.count(), 0);
    const QList<Velkit::TestResponder::NoticeRecord> notices = Velkit::TestResponder::notices();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text, WorkAreaWidget::tr("XDcbFfwrQfSjQZlNEO"));
}

void TestWorkAreaWidgetRules::clearSelectAndShowFlags()
{
    const QList<int> ids = open({ analysisPath("scene_radiometric") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(0));
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    // The stored picture must bring at least three items, or taking the third one below would go
    // past the end of the list.
    QVERIFY(canvas->measureItems().size() >= 3);
    const int chosen = canvas->measureItems().at(2)->id;
    QSignalSpy updates(m_area.get(), &WorkAreaWidget::signalUpdate);
    // Selecting by rule id has to mark the matching item on the canvas and announce that rule, not
    // the whole picture.
    m_area->onSelectRule(chosen);
    const QList<MeasureItem*> selected = canvas->selectedMeasureItems();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first()->id, chosen);
    QCOMPARE(updates.last(), QVariantList({ ids.at(0), chosen }));

    // The first three flags go to the rules the picture already has, not just to later ones. The
    // centre flag is checked on the picture itself.
    m_area->onShowTempChanged(ShowTemp { 0, 1, 1, 1 });
    for (const Rule* rule : picture->getRules()) {
        const RuleParam param = rule->getRuleParam();
        QCOMPARE(param.showMax, uint8_t(0));
        QCOMPARE(param.showMin, uint8_t(1));
        QCOMPARE(param.showAvg, uint8_t(1));
    }
    QCOMPARE(picture->getShowTemp().showCenter, uint8_t(1));

    // Clearing empties the canvas but keeps the whole-picture rule, which every later drawing
    // depends on.
    m_area->onClearAllRules();
    QCOMPARE(picture->getRuleCount(), 1);
    QVERIFY(picture->getRule(0));
    QVERIFY(canvas->measureItems().isEmpty());
    // Asking for rule 0 by name does not remove it either. The last update still names it, so
    // listeners have a rule to show.
    m_area->onRuleDeleted({ 0 });
    QVERIFY(picture->getRule(0));
    QCOMPARE(updates.last(), QVariantList({ ids.at(0), 0 }));
}

// The class with Q_OBJECT is declared in a .cpp file, so the moc file has to be included here,
// after the class. Without it the meta-object that lists the test slots would be undefined.
OSTREL_TEST_MAIN_INITIALIZED(TestWorkAreaWidgetRules)
#include "tst_workareawidget_rules.moc"
