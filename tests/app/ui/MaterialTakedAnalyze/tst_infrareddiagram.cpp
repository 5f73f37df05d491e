// The picture canvas: its view settings, large pictures scaled down, the wheel
// swallowed, refitting after resizes, the cursor readout, and the relayed
// signals silenced by blockSignals while the scene keeps working.
#include "CanvasDriver.h"
#include "DiagramScene.h"
#include "InfraredDiagram.h"
#include "LabelItems.h"
#include "MeasureItem.h"
#include "TestMain.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QScrollBar>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// One call of the readout function as the canvas made it. The item stays null when the cursor is
// over no measuring item.
struct ReadoutCall {
    QPointF point;
    const MeasureItem* item = nullptr;
};

} // namespace

class TestInfraredDiagram : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void viewSettings();
    void largePicturesAreScaledDown_data();
    void largePicturesAreScaledDown();
    void wheelNeitherZoomsNorScrolls();
    void resizeRefitsOnceTheEventLoopRuns();
    void readoutGetsPicturePointAndHoveredItem_data();
    void readoutGetsPicturePointAndHoveredItem();
    void readoutShowsHidesAndStays();
    void readoutIsLegibleOnWhiteAndBlack_data();
    void readoutIsLegibleOnWhiteAndBlack();
    void blockedCanvasSignalsLeaveTheSceneWorking();

private:
    std::unique_ptr<InfraredDiagram> m_canvas;
    // Works on the canvas through a plain pointer. It is declared after the canvas, so it is also
    // destroyed before it.
    std::unique_ptr<CanvasDriver> m_driver;
};

// Qt Test calls this before each test and each data row, so no picture, rule or readout function
// is carried over from one to the next.
void TestInfraredDiagram::init()
{
    m_canvas = std::make_unique<InfraredDiagram>();
    m_driver = std::make_unique<CanvasDriver>(m_canvas.get());
}

void TestInfraredDiagram::cleanup()
{
    // The driver goes first because it was given a pointer to the canvas.
    m_driver.reset();
    m_canvas.reset();
}

void TestInfraredDiagram::viewSettings()
{
    QGraphicsView* view = m_canvas->view();
    QCOMPARE(m_canvas->objectName(), QStringLiteral("InfraredDiagramClass"));
    QCOMPARE(view->objectName(), QStringLiteral("graphicsView"));
    QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view->resizeAnchor(), QGraphicsView::AnchorUnderMouse);
    QVERIFY(view->cacheMode().testFlag(QGraphicsView::CacheBackground));
    QVERIFY(view->renderHints().testFlag(QPainter::Antialiasing));
    QVERIFY(view->renderHints().testFlag(QPainter::SmoothPixmapTransform));
    QCOMPARE(view->focusPolicy(), Qt::NoFocus);
    // The rectangle runs from -2048 to 4096 on both axes. A picture of the largest shown size,
    // 2048 x 2048, thus has its own size free on every side.
    QCOMPARE(m_canvas->scene()->sceneRect(), QRectF(-2048, -2048, 6144, 6144));
    QCOMPARE(m_canvas->scene()->itemIndexMethod(), QGraphicsScene::NoIndex);
    QVERIFY(!m_canvas->cursorTextItem()->isVisible());
    QCOMPARE(m_canvas->cursorTextItem()->zValue(), 10000001.0);
}

// The longer side is limited to 2048 and the other follows in proportion, with its fraction cut
// off.
void TestInfraredDiagram::largePicturesAreScaledDown_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown");
    // The limit itself still counts as small enough, so this picture stays untouched.
    QTest::newRow("2048 square: unscaled") << QSize(2048, 2048) << QSize(2048, 2048);
    // The height becomes 100 * 2048 / 2049 = 99.95, which is cut to 99 and not rounded to 100.
    QTest::newRow("2049 x 100: 2048 wide") << QSize(2049, 100) << QSize(2048, 99);
    QTest::newRow("4000 x 3000") << QSize(4000, 3000) << QSize(2048, 1536);
    // Here the height is the longer side: the width becomes 100 * 2048 / 3000 = 68.27 and is cut
    // to 68.
    QTest::newRow("100 x 3000") << QSize(100, 3000) << QSize(68, 2048);
}

void TestInfraredDiagram::largePicturesAreScaledDown()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, shown);
    m_canvas->setImage(gradientPicture(picture));
    QCOMPARE(m_canvas->scene()->pictureItem()->pixmap().size(), shown);
}

void TestInfraredDiagram::wheelNeitherZoomsNorScrolls()
{
    m_canvas->setImage(gradientPicture());
    // At scale 1 one picture pixel covers one pixel of the view, which keeps mouse positions and
    // expected values simple.
    QVERIFY(m_driver->fitAt(1.0));
    QGraphicsView* view = m_canvas->view();
    const QTransform transform = view->transform();
    const int x = view->horizontalScrollBar()->value();
    const int y = view->verticalScrollBar()->value();
    m_driver->wheel(QPointF(320, 240), 120);
    // The second turn is twice as long as the first and goes the other way, so two zooms or
    // scrolls could not cancel out and go unnoticed.
    m_driver->wheel(QPointF(320, 240), -240);
    QCOMPARE(view->transform(), transform);
    QCOMPARE(view->horizontalScrollBar()->value(), x);
    QCOMPARE(view->verticalScrollBar()->value(), y);
}

void TestInfraredDiagram::resizeRefitsOnceTheEventLoopRuns()
{
    m_canvas->resize(300, 200);
    m_canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get()));
    // Runs whatever the first resize left pending, so the check below would notice a fit made
    // without a picture.
    QCoreApplication::processEvents();
    QVERIFY2(m_canvas->view()->transform().isIdentity(), "no picture: nothing to fit");

    m_canvas->setImage(gradientPicture());
    QVERIFY(m_driver->fitAt(1.0));
    auto* point = new PointMeasureItem(1, nullptr);
    point->setPos(100, 100);
    m_canvas->insertItem(point);
    // Remembered at scale 1 for the comparison after the view has shrunk.
    const QRectF boundsAt1 = point->boundingRect();

    // Half of the 640 x 480 picture is 320 x 240. The four extra pixels each way are the view's
    // margin, so the fit comes out at exactly 0.5.
    m_canvas->resize(324, 244);
    // Directly after the resize the old scale must still hold, as the fit is put off to the event
    // loop. The next check lets events run until it has happened.
    QCOMPARE(m_canvas->view()->transform().m11(), 1.0);
    QTRY_COMPARE(m_canvas->view()->transform().m11(), 0.5);
    // The scene keeps its own copy of the scale, which the items need for parts of constant size,
    // and it must follow the view.
    QCOMPARE(m_canvas->scene()->viewScale(), 0.5);
    // Zoomed out, the constant-size cross hair covers more picture units.
    QVERIFY(point->boundingRect().width() > boundsAt1.width());
}

void TestInfraredDiagram::readoutGetsPicturePointAndHoveredItem_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("hovered");
    QTest::newRow("bare picture") << QPointF(500, 400) << "";
    QTest::newRow("inside a rectangle") << QPointF(150, 130) << "R1";
    // The upper right corner of R1, which spans 100 to 200 by 100 to 150. A handle belongs to its
    // rule, unlike the labels and markers in the rows below.
    QTest::newRow("on the rectangle's handle") << QPointF(200, 100) << "R1";
    // The point lies on the long label of R2, far outside its small rectangle, so a label must not
    // stand in for its rule.
    QTest::newRow("on a label beside nothing") << QPointF(70, 300) << "";
    // 35 pixels below R1's lower edge but on its marker. The marker belongs to R1, yet the cursor
    // is not over the measured area.
    QTest::newRow("on a marker below the rectangle") << QPointF(150, 185) << "";
    QTest::newRow("on the marker's text") << QPointF(170, 204) << "";
    QTest::newRow("point item") << QPointF(400, 100) << "P1";
}

void TestInfraredDiagram::readoutGetsPicturePointAndHoveredItem()
{
    QFETCH(QPointF, point);
    QFETCH(QString, hovered);
    m_canvas->setImage(gradientPicture());
    QVERIFY(m_driver->fitAt(1.0));
    auto* rect = new RectMeasureItem(1, nullptr);
    rect->setRect(QRectF(100, 100, 100, 50));
    m_canvas->insertItem(rect);
    rect->setAnnotation(LabelRole, QStringLiteral("R1"), QStringLiteral("35.2 °C"));
    // A marker reaching below the rectangle, its text on the bare picture.
    rect->setAnnotation(ColdestMarkerRole, QPointF(150, 190), QStringLiteral("20.3"));
    // A small rectangle at the left edge whose long label reaches across the bare picture, for the
    // row that points at a label.
    auto* lone = new RectMeasureItem(2, nullptr);
    lone->setRect(QRectF(0, 290, 20, 20));
    m_canvas->insertItem(lone);
    lone->setAnnotation(LabelRole, QStringLiteral("R2"), QStringLiteral("a long label over the picture"));
    auto* pointItem = new PointMeasureItem(3, nullptr);
    pointItem->setPos(400, 100);
    m_canvas->insertItem(pointItem);
    pointItem->setAnnotation(LabelRole, QStringLiteral("P1"), QString());
    // With nothing selected, the item handed to the function cannot come from the selection and
    // must come from the cursor's position.
    m_canvas->scene()->clearSelection();

    QList<ReadoutCall> calls;
    // Set after the items are in place, so the list holds just the calls caused by the one move
    // below.
    m_canvas->setCursorTextFunc([&calls](const QPointF& p, const MeasureItem* item) {
        calls.append({ p, item });
        return QStringLiteral("25.0");
    });
    m_driver->move(point);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().point, point);
    // A null item is turned into an empty name, which matches the empty strings in the table.
    QCOMPARE(calls.first().item ? calls.first().item->name() : QString(), hovered);
}

void TestInfraredDiagram::readoutShowsHidesAndStays()
{
    m_canvas->setImage(gradientPicture());
    QVERIFY(m_driver->fitAt(1.0));
    const TextItem* readout = m_canvas->cursorTextItem();
    // The function reads this variable by reference, so the test changes the next answer by
    // assigning to it between moves.
    QString answer = QStringLiteral("31.4");
    int calls = 0;
    m_canvas->setCursorTextFunc([&](const QPointF&, const MeasureItem*) {
        ++calls;
        return answer;
    });

    m_driver->move(QPointF(200, 150));
    QVERIFY(readout->isVisible());
    QCOMPARE(readout->text(), QStringLiteral("31.4"));
    const QPoint cursor = m_driver->toViewport(QPointF(200, 150));
    // The readout stands 16 pixels right of the cursor and 8 below it. The offset is added in view
    // pixels before mapping to the scene, so it looks the same at every zoom.
    QCOMPARE(readout->scenePos(), m_canvas->view()->mapToScene(cursor + QPoint(16, 8)));

    // Off the picture, on the view's margin: the last readout stays.
    answer = QStringLiteral("never shown");
    m_driver->move(QPointF(-1.5, 150));
    // The count shows that the function was not even asked outside the picture, so the old text
    // stays because nothing new was fetched.
    QCOMPARE(calls, 1);
    QVERIFY(readout->isVisible());
    QCOMPARE(readout->text(), QStringLiteral("31.4"));

    m_driver->leave();
    QVERIFY(!readout->isVisible());

    // An empty answer hides the readout even though the cursor is on the picture. The next answer
    // with text must bring it back.
    answer.clear();
    m_driver->move(QPointF(210, 150));
    QVERIFY(!readout->isVisible());
    answer = QStringLiteral("30.0");
    m_driver->move(QPointF(220, 150));
    QVERIFY(readout->isVisible());
    QCOMPARE(readout->text(), QStringLiteral("30.0"));
}

// Each colour tests one half of the readout: on white, the dark pixels must come from the box, and
// on black, the light ones must come from the letters.
void TestInfraredDiagram::readoutIsLegibleOnWhiteAndBlack_data()
{
    QTest::addColumn<QColor>("picture");
    QTest::newRow("white") << QColor(Qt::white);
    QTest::newRow("black") << QColor(Qt::black);
}

// The white readout stands on a dark box: its letters differ clearly from
// what lies around them whatever the picture's colour.
void TestInfraredDiagram::readoutIsLegibleOnWhiteAndBlack()
{
    QFETCH(QColor, picture);
    QImage flat(640, 480, QImage::Format_RGB32);
    flat.fill(picture);
    m_canvas->setImage(flat);
    QVERIFY(m_driver->fitAt(1.0));
    m_canvas->setCursorTextFunc([](const QPointF&, const MeasureItem*) { return QStringLiteral("888.8 °C"); });
    m_driver->move(QPointF(200, 150));
    const TextItem* readout = m_canvas->cursorTextItem();
    QVERIFY(readout->isVisible());
    // The text's rectangle goes from item to scene to view coordinates, which match the pixels of
    // the viewport grabbed below.
    const QRect box = m_canvas->view()->mapFromScene(readout->mapToScene(readout->textRect())).boundingRect();
    const QImage shown = m_canvas->view()->viewport()->grab().toImage();
    int dark = 0;
    int light = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const int grey = qGray(shown.pixel(x, y));
            // A comparison adds 0 or 1. Greys from 100 to 200, such as the smoothed edges of
            // letters, count for neither side.
            dark += grey < 100;
            light += grey > 200;
        }
    }
    const int area = box.width() * box.height();
    // Mostly box, with white letters on it.
    QVERIFY2(dark > area / 2, qPrintable(QStringLiteral("%1 dark of %2").arg(dark).arg(area)));
    QVERIFY2(light > area / 50, qPrintable(QStringLiteral("%1 light of %2").arg(light).arg(area)));
}

void TestInfraredDiagram::blockedCanvasSignalsLeaveTheSceneWorking()
{
    m_canvas->setImage(gradientPicture());
    QVERIFY(m_driver->fitAt(1.0));
    auto* rect = new RectMeasureItem(9, nullptr);
    rect->setRect(QRectF(100, 100, 100, 50));
    m_canvas->insertItem(rect);
    // Scene and canvas each have a signal of this name, and the canvas passes the scene's on.
    // Watching both shows where the silence begins.
    QSignalSpy canvasDeleted(m_canvas.get(), &InfraredDiagram::signalItemDeleted);
    QSignalSpy sceneDeleted(m_canvas->scene(), &DiagramScene::signalItemDeleted);
    QSignalSpy canvasInserted(m_canvas.get(), &InfraredDiagram::signalItemInserted);

    // blockSignals() silences this one object. The scene is another object and goes on emitting,
    // so deleting still works inside it.
    m_canvas->blockSignals(true);
    auto* loaded = new RectMeasureItem(10, nullptr);
    loaded->setRect(QRectF(300, 100, 100, 50));
    m_canvas->insertItem(loaded);
    m_canvas->setSceneMode(DiagramScene::SceneDelete);
    // The centre of rule 9. In delete mode a click on a rule removes it.
    m_driver->click(QPointF(150, 125));
    m_canvas->blockSignals(false);

    QCOMPARE(sceneDeleted.count(), 1);
    QCOMPARE(sceneDeleted.at(0).at(0).value<QList<int>>(), QList<int> { 9 });
    QCOMPARE(canvasDeleted.count(), 0);
    QCOMPARE(canvasInserted.count(), 0);
    // The rule inserted while the canvas was silent is really there, and the clicked one is gone,
    // although the canvas announced neither.
    QCOMPARE(m_canvas->measureItems(), QList<MeasureItem*> { loaded });

    // Delete mode is still on. With the block lifted the same action is announced again, so the
    // silence ended with the block.
    m_driver->click(QPointF(350, 125));
    QCOMPARE(canvasDeleted.count(), 1);
}

OSTREL_TEST_MAIN(TestInfraredDiagram)
#include "tst_infrareddiagram.moc"
