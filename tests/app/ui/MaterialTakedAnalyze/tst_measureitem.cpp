// Measure items on a 640 x 480 picture shown at 1:1: type numbers, the shape
// held on the picture while dragged, the handles' couplings, labels and
// markers on moving, and the context menu.
#include "CanvasDriver.h"
#include "Common.h"
#include "DiagramScene.h"
#include "InfraredDiagram.h"
#include "LabelItems.h"
#include "MeasureItem.h"
#include "NodeItem.h"
#include "TestMain.h"

#include <QMenu>

#include <functional>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

using ItemFactory = std::function<MeasureItem*()>;

// Returns a function that makes the item, not the item itself: data rows are all built before the
// first of them runs, while each run needs an item of its own for its own canvas. The rectangle is
// captured by value, as the argument is gone by then.
ItemFactory rectangle(const QRectF& rect)
{
    return [rect] {
        auto* item = new RectMeasureItem(-1, nullptr);
        item->setRect(rect);
        return item;
    };
}

ItemFactory circle(const QRectF& rect)
{
    return [rect] {
        auto* item = new CircleMeasureItem(-1, nullptr);
        item->setRect(rect);
        return item;
    };
}

ItemFactory ellipse(const QRectF& rect)
{
    return [rect] {
        auto* item = new EggMeasureItem(-1, nullptr);
        item->setRect(rect);
        return item;
    };
}

// Gives an empty rectangle for items of other kinds. The ellipse rows of handleDrags() rely on the
// cast to CircleMeasureItem matching an EggMeasureItem as well.
QRectF itemRect(MeasureItem* item)
{
    if (auto* rect = dynamic_cast<RectMeasureItem*>(item))
        return rect->rect();
    if (auto* round = dynamic_cast<CircleMeasureItem*>(item))
        return round->rect();
    return QRectF();
}

// The handles' places in picture coordinates, in creation order.
QList<QPointF> handlePlaces(MeasureItem* item)
{
    QList<QPointF> places;
    for (QGraphicsItem* child : item->childItems()) {
        // toNodeItem() is null for labels and markers, so only handles are kept.
        if (toNodeItem(child))
            places.append(child->scenePos());
    }
    return places;
}

// Counts direct children only; the text of a marker isn't included in the item's texts.
int childrenOfType(QGraphicsItem* item, int type)
{
    int count = 0;
    for (QGraphicsItem* child : item->childItems())
        count += child->type() == type;
    return count;
}

} // namespace

// Needed for using the factory type as a test data column. The macro specialises a Qt template and
// so has to stand outside any other namespace.
Q_DECLARE_METATYPE(ItemFactory)

class TestMeasureItem : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typesAndRuleTypes_data();
    void typesAndRuleTypes();
    void draggedShapeStaysOnThePicture_data();
    void draggedShapeStaysOnThePicture();
    void handleDrags_data();
    void handleDrags();
    void handlesShowWhileHoveredOrSelected();
    void movingShowsTheNameOnlyAndDropsMarkers();
    void rightClickSelectsTheItemAloneThenOpensItsMenu();

private:
    // Returns null when the canvas refuses the item.
    MeasureItem* insert(MeasureItem* item);

    // Outlives the driver, which is declared after it and holds its address.
    std::unique_ptr<InfraredDiagram> m_canvas;
    std::unique_ptr<CanvasDriver> m_driver;
};

void TestMeasureItem::init()
{
    m_canvas = std::make_unique<InfraredDiagram>();
    m_canvas->setDrawColor(QColor(8, 255, 0));
    m_canvas->setImage(gradientPicture());
    m_driver = std::make_unique<CanvasDriver>(m_canvas.get());
    // At scale 1, one viewport pixel is one picture pixel, so drags move shapes by the same whole
    // numbers that the rows give.
    QVERIFY(m_driver->fitAt(1.0));
}

void TestMeasureItem::cleanup()
{
    m_driver.reset();
    m_canvas.reset();
}

MeasureItem* TestMeasureItem::insert(MeasureItem* item)
{
    if (!m_canvas->insertItem(item))
        return nullptr;
    // Each test then starts with nothing selected, whatever insertion does to the selection;
    // otherwise a selected item would show its handles without being hovered.
    m_canvas->scene()->clearSelection();
    return item;
}

void TestMeasureItem::typesAndRuleTypes_data()
{
    QTest::addColumn<ItemFactory>("make");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("ruleType");
    const int user = QGraphicsItem::UserType;
    // The lambda is wrapped in ItemFactory because a streamed value must have exactly the column's
    // type. Addition binds tighter than <<, so this streams user + 33 and then 2. Type numbers are
    // fixed values here, so renumbering a class fails its row.
    QTest::newRow("point") << ItemFactory([] { return new PointMeasureItem(1, nullptr); }) << user + 33 << 2;
    QTest::newRow("line") << ItemFactory([] { return new LineMeasureItem(1, nullptr); }) << user + 34 << 3;
    QTest::newRow("rectangle") << ItemFactory([] { return new RectMeasureItem(1, nullptr); }) << user + 35 << 4;
    QTest::newRow("circle") << ItemFactory([] { return new CircleMeasureItem(1, nullptr); }) << user + 36 << 7;
    QTest::newRow("ellipse") << ItemFactory([] { return new EggMeasureItem(1, nullptr); }) << user + 37 << 6;
    QTest::newRow("polygon") << ItemFactory([] { return new PolygonMeasureItem(1, nullptr); }) << user + 38 << 5;
    // The base class has its own type number but gives rule type 2, the same as a point.
    QTest::newRow("plain measure item") << ItemFactory([] { return new MeasureItem(1, nullptr); }) << user + 32 << 2;
}

void TestMeasureItem::typesAndRuleTypes()
{
    QFETCH(ItemFactory, make);
    QFETCH(int, type);
    QFETCH(int, ruleType);
    // The item never enters a scene, so the test has to delete it.
    std::unique_ptr<MeasureItem> item(make());
    QCOMPARE(item->type(), type);
    QCOMPARE(workModeFromRuleShape(item->type()), ruleType);
    QCOMPARE(toMeasureItem(item.get()), item.get());
    QVERIFY(toNodeItem(item.get()) == nullptr);
    // Handles made by the constructor must be recognised as nodes, never as measure items, and
    // their type falls to rule type 2.
    for (QGraphicsItem* child : item->childItems()) {
        QVERIFY(toNodeItem(child) != nullptr);
        QVERIFY(toMeasureItem(child) == nullptr);
        QCOMPARE(workModeFromRuleShape(child->type()), 2);
    }
    TextItem label(Qt::white, nullptr);
    TriangleItem marker(0, nullptr);
    FeaturePointItem feature(0, nullptr);
    // The casts give all entries one type, which the braced list needs for the loop.
    for (QGraphicsItem* other : { static_cast<QGraphicsItem*>(&label), static_cast<QGraphicsItem*>(&marker),
             static_cast<QGraphicsItem*>(&feature) }) {
        QVERIFY(toMeasureItem(other) == nullptr);
        QVERIFY(toNodeItem(other) == nullptr);
    }
    QCOMPARE(label.type(), QGraphicsItem::UserType + 43);
    QCOMPARE(marker.type(), QGraphicsItem::UserType + 44);
    QCOMPARE(feature.type(), QGraphicsItem::UserType + 46);
}

void TestMeasureItem::draggedShapeStaysOnThePicture_data()
{
    QTest::addColumn<ItemFactory>("make");
    QTest::addColumn<QPointF>("grip");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QPointF>("position");
    // A point has no rectangle, so it is placed by its position.
    const ItemFactory point = [] {
        auto* item = new PointMeasureItem(-1, nullptr);
        item->setPos(100.5, 100.5);
        return item;
    };
    // Shapes stand on pixel centres and stop on those of the outer pixels.
    QTest::newRow("rectangle to the right") << rectangle(QRectF(400.5, 100.5, 100, 50)) << QPointF(450, 125)
                                            << QPointF(750, 125) << QPointF(539.5, 100.5);
    // Dragged by 500 and 175 beyond what the picture allows, the top left corner stops at the
    // centre of the first pixel, (0.5, 0.5). In the row before, the right side stops at 639.5, so
    // a width of 100 leaves x at 539.5.
    QTest::newRow("rectangle up and left")
        << rectangle(QRectF(400.5, 100.5, 100, 50)) << QPointF(450, 125) << QPointF(-50, -50) << QPointF(0.5, 0.5);
    // A circle's position is its centre: 300.5 + 40 = 340.5 across, and downwards 479.5 less the
    // radius of 40, which is 439.5.
    QTest::newRow("circle down") << circle(QRectF(300.5, 300.5, 80, 80)) << QPointF(340, 340) << QPointF(340, 700)
                                 << QPointF(340.5, 439.5);
    QTest::newRow("point up and left") << point << QPointF(100, 100) << QPointF(-20, -20) << QPointF(0.5, 0.5);
    QTest::newRow("point down and right") << point << QPointF(100, 100) << QPointF(900, 900) << QPointF(639.5, 479.5);
}

void TestMeasureItem::draggedShapeStaysOnThePicture()
{
    QFETCH(ItemFactory, make);
    QFETCH(QPointF, grip);
    QFETCH(QPointF, to);
    QFETCH(QPointF, position);
    MeasureItem* item = insert(make());
    // The grip is a place inside the shape, away from its handles, so the drag moves the whole
    // item.
    m_driver->drag(grip, to);
    QCOMPARE(item->pos(), position);
}

void TestMeasureItem::handleDrags_data()
{
    QTest::addColumn<ItemFactory>("make");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QRectF>("shape");
    QTest::addColumn<QList<QPointF>>("handles");

    // Rectangle handles: top-left, top-right, bottom-right, bottom-left.
    // Handles stand on pixel centres: each drag below moves one by whole pixels.
    QTest::newRow("rectangle corner takes its row and column")
        << rectangle(QRectF(100.5, 100.5, 100, 50)) << QPointF(100, 100) << QPointF(80, 70)
        << QRectF(80.5, 70.5, 120, 80)
        << QList<QPointF> { { 80.5, 70.5 }, { 200.5, 70.5 }, { 200.5, 150.5 }, { 80.5, 150.5 } };
    // Round handles: top, bottom, left, right.
    QTest::newRow("circle radius stops at the nearest edge")
        << circle(QRectF(60.5, 200.5, 80, 80)) << QPointF(140, 240) << QPointF(400, 240)
        << QRectF(0.5, 140.5, 200, 200)
        << QList<QPointF> { { 100.5, 140.5 }, { 100.5, 340.5 }, { 0.5, 240.5 }, { 200.5, 240.5 } };
    // The centre (240.5, 240.5) stays. Moving the handle 30 to the left takes the radius from 40
    // to 70, so the circle spans 170.5 to 310.5 both ways; the 40 upwards are ignored.
    QTest::newRow("circle's left handle moves sideways only")
        << circle(QRectF(200.5, 200.5, 80, 80)) << QPointF(200, 240) << QPointF(170, 200)
        << QRectF(170.5, 170.5, 140, 140)
        << QList<QPointF> { { 240.5, 170.5 }, { 240.5, 310.5 }, { 170.5, 240.5 }, { 310.5, 240.5 } };
    // The centre stays at y = 130.5. Moving the top by 20 makes half the height 50, so the bottom
    // goes to 180.5 while the width remains 120.
    QTest::newRow("ellipse's top handle mirrors the bottom one")
        << ellipse(QRectF(200.5, 100.5, 120, 60)) << QPointF(260, 100) << QPointF(260, 80)
        << QRectF(200.5, 80.5, 120, 100)
        << QList<QPointF> { { 260.5, 80.5 }, { 260.5, 180.5 }, { 200.5, 130.5 }, { 320.5, 130.5 } };
    // Half the width grows from 60 to 90 around x = 260.5, giving 170.5 to 350.5; the 30 downwards
    // have no effect.
    QTest::newRow("ellipse's right handle moves sideways only")
        << ellipse(QRectF(200.5, 100.5, 120, 60)) << QPointF(320, 130) << QPointF(350, 160)
        << QRectF(170.5, 100.5, 180, 60)
        << QList<QPointF> { { 260.5, 100.5 }, { 260.5, 160.5 }, { 170.5, 130.5 }, { 350.5, 130.5 } };
}

void TestMeasureItem::handleDrags()
{
    QFETCH(ItemFactory, make);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QRectF, shape);
    QFETCH(QList<QPointF>, handles);
    MeasureItem* item = insert(make());
    // Set up after insertion, so it counts only what the drag emits.
    QSignalSpy ended(m_canvas.get(), &InfraredDiagram::signalItemNodeEndEdit);
    m_driver->drag(from, to);
    // In the row that drags a circle's handle out to x = 400, the centre (100.5, 240.5) lies 100
    // from the first pixel's centre. The radius therefore stops at 100 and the circle spans 0.5 to
    // 200.5 across.
    QCOMPARE(itemRect(item), shape);
    QCOMPARE(handlePlaces(item), handles);
    // One drag reports its end once, however many mouse moves it consists of.
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).value<MeasureItem*>(), item);
}

void TestMeasureItem::handlesShowWhileHoveredOrSelected()
{
    // The second pair of parentheses calls the factory that rectangle() returns.
    MeasureItem* item = insert(rectangle(QRectF(100, 100, 100, 50))());
    const auto shown = [item] {
        const QList<QGraphicsItem*> children = item->childItems();
        return std::count_if(
            children.begin(), children.end(), [](QGraphicsItem* c) { return toNodeItem(c) && c->isVisible(); });
    };
    QCOMPARE(shown(), 0);
    m_driver->move(QPointF(150, 125));
    QCOMPARE(shown(), 4);
    m_driver->move(QPointF(400, 400));
    QCOMPARE(shown(), 0);
    // The mouse is away from the item by now, so selection alone has to show all four handles.
    item->setSelected(true);
    QCOMPARE(shown(), 4);
    item->setSelected(false);
    QCOMPARE(shown(), 0);
}

void TestMeasureItem::movingShowsTheNameOnlyAndDropsMarkers()
{
    MeasureItem* item = insert(rectangle(QRectF(100.5, 100.5, 100, 50))());
    item->setAnnotation(LabelRole, QStringLiteral("R1"), QStringLiteral("35.2 °C"));
    item->setAnnotation(HottestMarkerRole, QPointF(150, 120), QStringLiteral("40.1"));
    item->setAnnotation(ColdestMarkerRole, QPointF(120, 140), QStringLiteral("20.3"));
    QCOMPARE(childrenOfType(item, TriangleItem::Type), 2);
    // Created after the annotations are set, so only the move is recorded.
    QSignalSpy moved(m_canvas.get(), &InfraredDiagram::signalItemPositionChange);

    m_driver->drag(QPointF(150, 125), QPointF(170, 135));

    QCOMPARE(item->pos(), QPointF(120.5, 110.5));
    // The markers and reading belong to the old place, so a move by (20, 10) drops them and leaves
    // the label with the bare name, while name() keeps its value.
    QCOMPARE(childrenOfType(item, TriangleItem::Type), 0);
    QCOMPARE(childrenOfType(item, TextItem::Type), 1);
    for (QGraphicsItem* child : item->childItems()) {
        if (child->type() == TextItem::Type)
            QCOMPARE(static_cast<TextItem*>(child)->text(), QStringLiteral("R1"));
    }
    QCOMPARE(item->name(), QStringLiteral("R1"));
    // Only a lower limit, since the number of signals depends on how many steps the drag takes.
    QVERIFY(moved.count() >= 1);
}

void TestMeasureItem::rightClickSelectsTheItemAloneThenOpensItsMenu()
{
    QMenu menu;
    menu.addAction(QStringLiteral("Delete"));
    QSignalSpy shown(&menu, &QMenu::aboutToShow);
    m_canvas->setItemMenu(&menu);
    MeasureItem* clicked = insert(rectangle(QRectF(100, 100, 100, 50))());
    MeasureItem* other = insert(rectangle(QRectF(300, 100, 100, 50))());
    MeasureItem* third = insert(rectangle(QRectF(300, 300, 100, 50))());
    // Two other items are selected beforehand, so the right click must both drop them and select
    // the one clicked.
    other->setSelected(true);
    third->setSelected(true);
    QSet<MeasureItem*> selectedWhenShown;
    // Records the selection at the moment the menu is about to open. Checking it after the click
    // alone could not tell whether selecting came before or after opening.
    connect(&menu, &QMenu::aboutToShow, this, [&] {
        const QList<MeasureItem*> selected = m_canvas->selectedMeasureItems();
        selectedWhenShown = QSet<MeasureItem*>(selected.begin(), selected.end());
    });
    // Has to be arranged before the click, which may not return until the menu has closed.
    closeMenuSoon(&menu);

    m_driver->rightClick(QPointF(150, 125));

    QCOMPARE(shown.count(), 1);
    QCOMPARE(selectedWhenShown, QSet<MeasureItem*> { clicked });
    // The selection must also remain after the menu has closed.
    QCOMPARE(m_canvas->selectedMeasureItems(), QList<MeasureItem*> { clicked });
}

OSTREL_TEST_MAIN(TestMeasureItem)
#include "tst_measureitem.moc"
