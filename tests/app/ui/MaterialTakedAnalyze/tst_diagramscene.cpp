// The drawing scene driven by mouse gestures on a canvas at 1:1: drawing each
// kind, the polygon's clicks, deleting, selection and stayed reports, the
// on-screen boxes, feature points and grabbing the picture.
#include "CanvasDriver.h"
#include "DiagramScene.h"
#include "InfraredDiagram.h"
#include "LabelItems.h"
#include "MeasureItem.h"
#include "NodeItem.h"
#include "TestMain.h"
#include "Waits.h"

#include <QGraphicsPixmapItem>
#include <QMenu>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// Given to the canvas in init() and expected back from drawn items and from a pixel of the grabbed
// image. Being opaque, it survives the alpha-free RGB888 grab unchanged, so exact comparison
// works.
const QColor kDrawColor(8, 255, 0);

// A shape's geometry as the work area reads it, in picture coordinates.
QVariant geometryOf(MeasureItem* item)
{
    // The casts are tried in turn and the first that fits decides the type inside the QVariant:
    // QLineF, QRectF or QPolygonF. Expected values must be built with the same type, or the
    // comparison fails even when the numbers agree.
    if (auto* line = dynamic_cast<LineMeasureItem*>(item))
        return line->line();
    if (auto* rect = dynamic_cast<RectMeasureItem*>(item))
        return rect->rect();
    if (auto* round = dynamic_cast<CircleMeasureItem*>(item))
        return round->rect();
    if (auto* polygon = dynamic_cast<PolygonMeasureItem*>(item))
        return QVariant::fromValue(polygon->polygon());
    // Whatever matches none of the casts, such as a point, is described by its position alone.
    return item->pos();
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each row of a
// data-driven one, so a test starts with a fresh canvas, picture and selection. Functions ending
// in _data only fill the table that the function of the same name reads with QFETCH.
class TestDiagramScene : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dragDrawing_data();
    void dragDrawing();
    void pointDrawnWithOneClick();
    void tenthPolygonClickBuildsIt();
    void rightClickFinishesPolygon_data();
    void rightClickFinishesPolygon();
    void deleteModeClick_data();
    void deleteModeClick();
    void stayedReportComesOnceAfterMovesAndNeverForDeletedItems();
    void selectedHandleKeepsItsItemSelected();
    void smallestRuleTakesThePress_data();
    void smallestRuleTakesThePress();
    void osdText_data();
    void osdText();
    void featurePoints();
    void grabImage_data();
    void grabImage();
    void grabImageOfNothingIsNull();

private:
    // Puts a ready rectangle on the canvas without a mouse gesture, for tests that need items with
    // known ids.
    MeasureItem* insertRect(const QRectF& rect, int id);

    std::unique_ptr<InfraredDiagram> m_canvas;
    // Works on the raw pointer of m_canvas. Declared after it, so it is also destroyed first if
    // cleanup() has not run.
    std::unique_ptr<CanvasDriver> m_driver;
    // Fetched again from the new canvas in init(); the test never deletes it.
    DiagramScene* m_scene = nullptr;
};

// The picture has to be there before fitAt(), which brings the view to 1:1. At that scale one view
// pixel covers one picture unit, which is why the tests expect coordinates at pixel centres, such
// as 100.5 for a press on pixel 100. A failed fit makes Qt Test skip the test function instead of
// running it at a wrong scale.
void TestDiagramScene::init()
{
    m_canvas = std::make_unique<InfraredDiagram>();
    m_canvas->setDrawColor(kDrawColor);
    m_canvas->setImage(gradientPicture());
    m_scene = m_canvas->scene();
    m_driver = std::make_unique<CanvasDriver>(m_canvas.get());
    QVERIFY(m_driver->fitAt(1.0));
}

// The driver goes first because it was built on the canvas's raw pointer.
void TestDiagramScene::cleanup()
{
    m_driver.reset();
    m_canvas.reset();
}

// The shape is set before insertion, so the canvas receives a complete item. Insertion can leave
// the new item selected, so callers that depend on the selection clear it afterwards. The returned
// pointer is valid only until the canvas deletes the item.
MeasureItem* TestDiagramScene::insertRect(const QRectF& rect, int id)
{
    auto* item = new RectMeasureItem(id, nullptr);
    item->setRect(rect);
    m_canvas->insertItem(item);
    return item;
}

void TestDiagramScene::dragDrawing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QVariant>("geometry");
    // Left invalid on purpose: dragDrawing() reads an invalid geometry as "this gesture must draw
    // nothing".
    const QVariant dropped;
    // Drawn between the centres of the pixels pressed and released on.
    QTest::newRow("line: a click draws nothing")
        << int(DiagramScene::ShapeLine) << QPointF(100, 100) << QPointF(100, 100) << dropped;
    QTest::newRow("line: 20 units") << int(DiagramScene::ShapeLine) << QPointF(100, 100) << QPointF(120, 100)
                                    << QVariant(QLineF(100.5, 100.5, 120.5, 100.5));
    // The drag spans only 2 x 1 units, which is too small to be kept as a rectangle.
    QTest::newRow("rectangle: tiny drag")
        << int(DiagramScene::ShapeRect) << QPointF(100, 100) << QPointF(102, 101) << dropped;
    QTest::newRow("rectangle: down and right") << int(DiagramScene::ShapeRect) << QPointF(100, 100) << QPointF(200, 150)
                                               << QVariant(QRectF(100.5, 100.5, 100, 50));
    // The same rectangle as the row above with the ends swapped: the result must be normalized,
    // with a positive width and height.
    QTest::newRow("rectangle: up and left") << int(DiagramScene::ShapeRect) << QPointF(200, 150) << QPointF(100, 100)
                                            << QVariant(QRectF(100.5, 100.5, 100, 50));
    // The end is held to the centre of the picture's last pixel, (639.5, 479.5) for 640 x 480.
    // From (600.5, 400.5) that leaves 639.5 - 600.5 = 39 by 479.5 - 400.5 = 79.
    QTest::newRow("rectangle: past the corner") << int(DiagramScene::ShapeRect) << QPointF(600, 400)
                                                << QPointF(700, 520) << QVariant(QRectF(600.5, 400.5, 39, 79));
    // A circle takes the shorter side of the dragged box: 100 x 40 gives 40 x 40.
    QTest::newRow("circle: over 100 x 40") << int(DiagramScene::ShapeCircle) << QPointF(100, 100) << QPointF(200, 140)
                                           << QVariant(QRectF(100.5, 100.5, 40, 40));
    // Dragged backwards, the square still sits at the top-left corner of the dragged box, (100.5,
    // 100.5), and not at the corner where the press was made.
    QTest::newRow("circle: up and left") << int(DiagramScene::ShapeCircle) << QPointF(200, 140) << QPointF(100, 100)
                                         << QVariant(QRectF(100.5, 100.5, 40, 40));
    // Unlike the circle, the ellipse keeps both sides of the dragged box, 100 x 50.
    QTest::newRow("ellipse: up and left") << int(DiagramScene::ShapeEllipse) << QPointF(300, 200) << QPointF(200, 150)
                                          << QVariant(QRectF(200.5, 150.5, 100, 50));
    // Each coordinate is clamped by itself: x from -50 to 0.5 and y from 600 to 479.5. The line is
    // not cut where it crosses the edge, so its slope changes.
    QTest::newRow("line: past the edge") << int(DiagramScene::ShapeLine) << QPointF(600, 100) << QPointF(-50, 600)
                                         << QVariant(QLineF(600.5, 100.5, 0.5, 479.5));
}

void TestDiagramScene::dragDrawing()
{
    QFETCH(int, kind);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QVariant, geometry);
    // Mode and kind are set before the drag because the scene needs both to know what the press
    // starts.
    m_canvas->setSceneMode(DiagramScene::SceneDraw);
    m_canvas->setShapeKind(kind);
    QSignalSpy inserted(m_canvas.get(), &InfraredDiagram::signalItemInserted);
    m_driver->drag(from, to);
    const QList<MeasureItem*> items = m_canvas->measureItems();
    // Rows that draw nothing end here, since first() below must not be called on an empty list.
    if (!geometry.isValid()) {
        QVERIFY(items.isEmpty());
        QCOMPARE(inserted.count(), 0);
        return;
    }
    QCOMPARE(items.size(), 1);
    QCOMPARE(inserted.count(), 1);
    MeasureItem* item = items.first();
    QCOMPARE(inserted.at(0).at(0).value<MeasureItem*>(), item);
    QCOMPARE(geometryOf(item), geometry);
    // Items drawn by hand come with id -1; real ids are passed in by code that builds items
    // itself, as insertRect() does.
    QCOMPARE(item->id, -1);
    QCOMPARE(item->color(), kDrawColor);
    QCOMPARE(m_canvas->selectedMeasureItems(), QList<MeasureItem*> { item });
    // No rubber band is left behind.
    QCOMPARE(m_scene->pictureItem()->childItems().size(), 1);
}

void TestDiagramScene::pointDrawnWithOneClick()
{
    QMenu menu;
    m_canvas->setItemMenu(&menu);
    m_canvas->setSceneMode(DiagramScene::SceneDraw);
    m_canvas->setShapeKind(DiagramScene::ShapePoint);
    m_driver->click(QPointF(50, 60));
    const QList<MeasureItem*> items = m_canvas->measureItems();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first()->type(), int(PointMeasureItem::Type));
    // On the centre of the pixel clicked.
    QCOMPARE(items.first()->pos(), QPointF(50.5, 60.5));
    // The menu given to the canvas before drawing is handed on to the item it creates.
    QCOMPARE(items.first()->menu(), &menu);
    // Presses off the picture draw nothing.
    m_driver->click(QPointF(-1.5, 60));
    // A press at x = -1.5 is refused, while a drag that starts on the picture and ends outside it
    // is clamped to the edge, as the dragDrawing() rows show.
    QCOMPARE(m_canvas->measureItems().size(), 1);
}

void TestDiagramScene::tenthPolygonClickBuildsIt()
{
    m_canvas->setSceneMode(DiagramScene::SceneDraw);
    m_canvas->setShapeKind(DiagramScene::ShapePolygon);
    QPolygonF clicked;
    // The vertices zigzag between y = 200 and y = 100, from (100, 200) to (370, 100). The check
    // before each click also covers the state after nine clicks, when the unfinished polygon must
    // not yet be listed among the measure items.
    for (int i = 0; i < 10; ++i) {
        const QPointF vertex(100 + 30 * i, i % 2 ? 100 : 200);
        m_driver->move(vertex);
        QVERIFY2(m_canvas->measureItems().isEmpty(), "built before the tenth click");
        m_driver->click(vertex);
        clicked.append(vertex + QPointF(0.5, 0.5));
    }
    const QList<MeasureItem*> items = m_canvas->measureItems();
    QCOMPARE(items.size(), 1);
    QCOMPARE(geometryOf(items.first()), QVariant::fromValue(clicked));
    // The eleventh click starts a new polygon.
    m_driver->click(QPointF(300, 300));
    // Still one item: the new polygon has a single vertex and does not count until it is finished.
    QCOMPARE(m_canvas->measureItems().size(), 1);
}

void TestDiagramScene::rightClickFinishesPolygon_data()
{
    QTest::addColumn<int>("vertices");
    QTest::addColumn<bool>("built");
    QTest::newRow("two vertices: dropped") << 2 << false;
    QTest::newRow("three vertices: a triangle") << 3 << true;
}

// A right click ends the polygon being drawn: with three vertices it is built, with two it is
// thrown away. The same click must not also open the item menu, although the pointer then lies
// inside the new triangle.
void TestDiagramScene::rightClickFinishesPolygon()
{
    QFETCH(int, vertices);
    QFETCH(bool, built);
    QMenu menu;
    menu.addAction(QStringLiteral("Delete"));
    QSignalSpy menuShown(&menu, &QMenu::aboutToShow);
    m_canvas->setItemMenu(&menu);
    m_canvas->setSceneMode(DiagramScene::SceneDraw);
    m_canvas->setShapeKind(DiagramScene::ShapePolygon);
    const QPolygonF triangle(QVector<QPointF> { { 100, 100 }, { 300, 100 }, { 200, 300 } });
    for (int i = 0; i < vertices; ++i) {
        m_driver->move(triangle[i]);
        m_driver->click(triangle[i]);
    }
    // Armed before the click, because an open menu could otherwise hold up the test in its own
    // event loop.
    closeMenuSoon(&menu);
    // Inside the triangle: a menu would open here if the release asked for one.
    m_driver->move(QPointF(200, 150));
    m_driver->rightClick(QPointF(200, 150));

    QTRY_COMPARE(m_canvas->measureItems().size(), built ? 1 : 0);
    const QList<MeasureItem*> items = m_canvas->measureItems();
    QCOMPARE(items.size(), built ? 1 : 0);
    if (built)
        QCOMPARE(geometryOf(items.first()), QVariant::fromValue(triangle.translated(0.5, 0.5)));
    QCOMPARE(menuShown.count(), 0);
    // One child for the built triangle, none for the dropped one: in both cases the temporary
    // outline must be gone.
    QCOMPARE(m_scene->pictureItem()->childItems().size(), items.size());

    // The next right click on the item opens its menu.
    if (built) {
        // Outside draw mode the same click at the same place is an ordinary right click on the
        // item, so the menu must now show exactly once.
        m_canvas->setSceneMode(DiagramScene::SceneSelect);
        closeMenuSoon(&menu);
        m_driver->rightClick(QPointF(200, 150));
        QCOMPARE(menuShown.count(), 1);
    }
}

void TestDiagramScene::deleteModeClick_data()
{
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QList<int>>("deleted");
    QTest::addColumn<QList<int>>("remaining");
    QTest::newRow("on a selected item") << 1 << QList<int> { 1, 2 } << QList<int> { 3 };
    QTest::newRow("on an unselected item") << 3 << QList<int> { 3 } << QList<int> { 1, 2 };
    QTest::newRow("on a selected item's handle") << -2 << QList<int> { 1, 2 } << QList<int> { 3 };
}

// Deleting a selected item takes the whole selection with it, and its handle counts as the item.
// Deleting an unselected item removes that one alone: with 1 and 2 selected, a click on 3 leaves
// both in place.
void TestDiagramScene::deleteModeClick()
{
    QFETCH(int, clicked);
    QFETCH(QList<int>, deleted);
    QFETCH(QList<int>, remaining);
    const QMap<int, QRectF> places {
        { 1, QRectF(100, 100, 80, 60) },
        { 2, QRectF(300, 100, 80, 60) },
        { 3, QRectF(100, 300, 80, 60) },
    };
    QMap<int, MeasureItem*> items;
    // QMap iterates by ascending key, so the items go in as 1, 2, 3. The unsorted list of
    // remaining ids further down relies on that order.
    for (auto it = places.begin(); it != places.end(); ++it)
        items[it.key()] = insertRect(it.value(), it.key());
    m_scene->clearSelection();
    items[1]->setSelected(true);
    items[2]->setSelected(true);
    QSignalSpy spy(m_canvas.get(), &InfraredDiagram::signalItemDeleted);

    m_canvas->setSceneMode(DiagramScene::SceneDelete);
    // A negative number clicks that item's top-right handle.
    const QPointF where = clicked > 0 ? places[clicked].center() : places[-clicked].topRight();
    m_driver->move(where);
    m_driver->click(where);

    // Each deleted item is reported by its own signal with a one-element list, so deleting 1 and 2
    // gives two signals. The ids are sorted before comparing, so the order of the reports does not
    // matter.
    QList<int> reported;
    for (const QList<QVariant>& signal : spy) {
        const QList<int> ids = signal.at(0).value<QList<int>>();
        QCOMPARE(ids.size(), 1);
        reported.append(ids.first());
    }
    std::sort(reported.begin(), reported.end());
    QCOMPARE(reported, deleted);
    QList<int> left;
    for (MeasureItem* item : m_canvas->measureItems())
        left.append(item->id);
    QCOMPARE(left, remaining);
    // Holds for the row that clicks item 3 as well: items 1 and 2 survive but are no longer
    // selected.
    QVERIFY(m_canvas->selectedMeasureItems().isEmpty());
}

void TestDiagramScene::stayedReportComesOnceAfterMovesAndNeverForDeletedItems()
{
    MeasureItem* kept = insertRect(QRectF(100, 100, 80, 60), 1);
    MeasureItem* doomed = insertRect(QRectF(300, 100, 80, 60), 2);
    QSignalSpy stayed(m_canvas.get(), &InfraredDiagram::signalItemStayedNewPosition);
    // The loop never returns to the event loop, so the five moves of each item form one burst that
    // must end in a single report.
    for (int step = 1; step <= 5; ++step) {
        kept->setPos(100 + step, 100);
        doomed->setPos(300 + step, 100);
    }
    // Deleted while its report is still pending; the report must be dropped with the item, or it
    // would carry a dangling pointer.
    m_canvas->deleteItem(doomed);
    QTRY_COMPARE(stayed.count(), 1);
    QCOMPARE(stayed.at(0).at(0).value<MeasureItem*>(), kept);
    // Keeps watching after the first report, since a late second one would slip past a check made
    // only once.
    QVERIFY(Test::staysFalse([&stayed]() { return stayed.count() > 1; }));
}

void TestDiagramScene::selectedHandleKeepsItsItemSelected()
{
    auto* circle = new CircleMeasureItem(7, nullptr);
    circle->setRect(QRectF(200, 200, 80, 80));
    m_canvas->insertItem(circle);
    // The spy starts after insertion, which has already made the circle count as selected; only
    // changes caused by the clicks are recorded.
    QSignalSpy changed(m_canvas.get(), &InfraredDiagram::signalItemSelectionChange);
    m_driver->move(QPointF(240, 240));
    // The circle spans 200 to 280 in x with its centre at y = 240, so this hits the handle on its
    // right edge. Qt's own selection leaves the circle, yet selectedMeasureItems() still returns
    // it and no change is reported.
    m_driver->click(QPointF(280, 240));
    QVERIFY(!circle->isSelected());
    QCOMPARE(m_canvas->selectedMeasureItems(), QList<MeasureItem*> { circle });
    QCOMPARE(changed.count(), 0);
    m_driver->click(QPointF(500, 400));
    QVERIFY(m_canvas->selectedMeasureItems().isEmpty());
    QCOMPARE(changed.count(), 1);
}

void TestDiagramScene::smallestRuleTakesThePress_data()
{
    QTest::addColumn<bool>("pointFirst");
    QTest::addColumn<QString>("gesture");
    // Two drawing orders times four gestures give eight rows, so the outcome cannot depend on
    // which item was inserted last.
    for (const bool pointFirst : { true, false }) {
        const char* order = pointFirst ? "point drawn first" : "polygon drawn first";
        for (const char* gesture : { "click", "drag", "right click", "delete" })
            QTest::addRow("%s, %s", order, gesture) << pointFirst << QString::fromLatin1(gesture);
    }
}

// A point inside a polygon lies under the polygon's filled hit area.
void TestDiagramScene::smallestRuleTakesThePress()
{
    QFETCH(bool, pointFirst);
    QFETCH(QString, gesture);
    QMenu menu;
    menu.addAction(QStringLiteral("Delete"));
    int menusShown = 0;
    // Hooked to aboutToShow so that a menu is counted and its closing arranged whenever it opens.
    // The connection ends with the local menu, so the captured references do not outlive it.
    connect(&menu, &QMenu::aboutToShow, this, [&menu, &menusShown] {
        ++menusShown;
        closeMenuSoon(&menu);
    });
    m_canvas->setItemMenu(&menu);
    const QPolygonF outline(QVector<QPointF> { { 100, 100 }, { 400, 120 }, { 380, 350 }, { 120, 330 } });
    auto* polygon = new PolygonMeasureItem(1, &menu);
    auto* point = new PointMeasureItem(2, &menu);
    point->setPos(QPointF(250.5, 220.5));
    if (pointFirst)
        m_canvas->insertItem(point);
    m_canvas->insertItem(polygon);
    polygon->setPolygon(outline);
    if (!pointFirst)
        m_canvas->insertItem(point);
    // Rules stand on pixel centres: the gestures must leave them where they
    // were placed.
    const QPolygonF placed = geometryOf(polygon).value<QPolygonF>();
    const QPointF spot = point->pos();
    m_scene->clearSelection();
    // The polygon starts out selected, so a press that reached it instead of the point would show
    // up in the selection or in a moved outline.
    polygon->setSelected(true);
    m_driver->move(spot);

    if (gesture == QLatin1String("click")) {
        m_driver->click(spot);
        QCOMPARE(m_canvas->selectedMeasureItems(), QList<MeasureItem*> { point });
    } else if (gesture == QLatin1String("drag")) {
        m_driver->drag(spot, spot + QPointF(30, 20));
        QCOMPARE(point->pos(), spot + QPointF(30, 20));
        QCOMPARE(geometryOf(polygon).value<QPolygonF>(), placed);
    } else if (gesture == QLatin1String("right click")) {
        m_driver->rightClick(spot);
        QTRY_COMPARE(menusShown, 1);
        QTRY_VERIFY(!menu.isVisible());
        QCOMPARE(m_canvas->selectedMeasureItems(), QList<MeasureItem*> { point });
    } else {
        // With nothing selected, the delete click removes just the item it hits, so the surviving
        // polygon proves that the point took the press.
        m_scene->clearSelection();
        m_canvas->setSceneMode(DiagramScene::SceneDelete);
        m_driver->click(spot);
        QCOMPARE(m_canvas->measureItems(), QList<MeasureItem*> { polygon });
        // The point no longer exists here, and the checks below would read through its pointer.
        return;
    }
    QCOMPARE(geometryOf(polygon).value<QPolygonF>(), placed);
    // Every rule stays where the drawing order put it.
    QCOMPARE(point->zValue(), polygon->zValue());
}

void TestDiagramScene::osdText_data()
{
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("secondary");
    QTest::addColumn<QString>("firstShows");
    QTest::addColumn<bool>("secondShown");
    QTest::newRow("table and unit") << "<p>Max 41.5</p>"
                                    << "<p>°C</p>"
                                    << "Max 41.5" << true;
    // With no primary text, the secondary text moves into the first box and the second box stays
    // hidden, so no gap is left in front of it.
    QTest::newRow("unit only") << ""
                               << "<p>°C</p>"
                               << "°C" << false;
    QTest::newRow("table only") << "<p>Max 41.5</p>"
                                << ""
                                << "Max 41.5" << false;
    QTest::newRow("nothing") << ""
                             << ""
                             << "" << false;
}

void TestDiagramScene::osdText()
{
    QFETCH(QString, primary);
    QFETCH(QString, secondary);
    QFETCH(QString, firstShows);
    QFETCH(bool, secondShown);
    m_canvas->setOsdText(primary, secondary);
    ForegroundTextItem* first = m_scene->primaryOsdBox();
    ForegroundTextItem* second = m_scene->secondaryOsdBox();
    QVERIFY(first && second);
    QCOMPARE(first->isVisible(), !firstShows.isEmpty());
    QCOMPARE(first->toPlainText(), firstShows);
    QCOMPARE(second->isVisible(), secondShown);
    // A 640 x 480 picture: 480 / 64 = 7.
    QCOMPARE(first->pos(), QPointF(7, 7));
    // Checked in the hidden rows too: the second box is placed one unit to the right of the first.
    // The expected value leaves out first->pos(), so it is relative to the first box.
    QCOMPARE(second->pos(), first->boundingRect().topRight() + QPointF(1, 0));
}

void TestDiagramScene::featurePoints()
{
    // Only indexes 0 to 2 exist; others are refused with false.
    QVERIFY(!m_canvas->setFeaturePoint(3, QPointF(10, 10), QStringLiteral("x")));
    QVERIFY(!m_canvas->setFeaturePoint(-1, QPointF(10, 10), QStringLiteral("x")));
    QVERIFY(m_canvas->setFeaturePoint(1, QPointF(320, 240), QStringLiteral("41.5")));
    FeaturePointItem* hottest = m_scene->featurePoint(1);
    QVERIFY(hottest);
    QVERIFY(hottest->isVisible());
    QCOMPARE(hottest->pos(), QPointF(320, 240));
    QCOMPARE(hottest->textItem().text(), QStringLiteral("41.5"));
    QCOMPARE(hottest->color(), QColor(0xFE, 0x35, 0x6E));
    QVERIFY(!hottest->flags().testFlag(QGraphicsItem::ItemIsSelectable));

    // x = 700 lies outside the 640-wide picture. The call is refused, and the marker keeps its old
    // position instead of being clamped.
    QVERIFY(!m_canvas->setFeaturePoint(1, QPointF(700, 240), QStringLiteral("50.0")));
    QCOMPARE(hottest->pos(), QPointF(320, 240));
    // An invalid position is a valid request: it hides the marker and returns true.
    QVERIFY(m_canvas->setFeaturePoint(1, QVariant(), QString()));
    QVERIFY(!hottest->isVisible());

    // Clearing the canvas leaves all three markers available but hidden. They are fetched again by
    // index and the earlier pointer is not used.
    m_canvas->clear();
    for (int index = 0; index < 3; ++index) {
        QVERIFY(m_scene->featurePoint(index));
        QVERIFY(!m_scene->featurePoint(index)->isVisible());
    }
    QCOMPARE(m_scene->featurePoint(0)->color(), QColor(0x07, 0x8D, 0xF5));
    QCOMPARE(m_scene->featurePoint(2)->color(), QColor(0x9E, 0xB2, 0xCA));
}

void TestDiagramScene::grabImage_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("grabbed");
    // The grab fits within 800 x 600 and keeps the aspect ratio: 640 x 480 grows by 1.25, while
    // 480 x 640 is limited by its height and shrinks by 600 / 640 to 450 x 600.
    QTest::newRow("landscape") << QSize(640, 480) << QSize(800, 600);
    QTest::newRow("portrait") << QSize(480, 640) << QSize(450, 600);
}

void TestDiagramScene::grabImage()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, grabbed);
    m_canvas->setImage(gradientPicture(picture));
    insertRect(QRectF(100, 100, 200, 100), 1);
    m_scene->clearSelection();
    const QImage image = m_canvas->grabImage();
    QCOMPARE(image.size(), grabbed);
    QCOMPARE(image.format(), QImage::Format_RGB888);
    // For the landscape row this is 1.25, so the probe at (124.5, 187.5) rounds to pixel (125,
    // 188). For the portrait row it is 0.9375, which gives (93.25, 140.625) and pixel (93, 141).
    const qreal scale = qreal(grabbed.width()) / picture.width();
    // Inside the left edge's two-pixel outline, half-way down.
    const QPoint onEdge = QPointF(100 * scale - 0.5, 150 * scale).toPoint();
    QCOMPARE(image.pixelColor(onEdge), kDrawColor);
    // The picture's marked corner pixel, scaled: white.
    QCOMPARE(image.pixelColor(grabbed.width() - 1, 0), QColor(Qt::white));
}

void TestDiagramScene::grabImageOfNothingIsNull()
{
    // A scene that never had a picture.
    DiagramScene bare;
    QVERIFY(bare.grabImage().isNull());
    // A failed colouring hands the canvas an empty picture.
    m_canvas->setImage(QImage());
    // init() had set a picture, so this also shows that an empty image replaces the old one
    // instead of leaving it to be grabbed.
    QVERIFY(m_canvas->grabImage().isNull());
}

// The class is declared with Q_OBJECT in a .cpp file, so its moc output has to be included here,
// after the class definition.
OSTREL_TEST_MAIN(TestDiagramScene)
#include "tst_diagramscene.moc"
