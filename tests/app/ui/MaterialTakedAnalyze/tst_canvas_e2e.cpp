// The picture canvas inside the running program, in the analysis page's work
// area: one item of each kind drawn with the mouse, moved, reshaped and
// deleted; the signal log, the items' geometry, the grabbed rendering; the
// screen matching a fresh rendering after moves (no stale marks); and
// screenshots at 1:1 and zoomed out for a person to look at.
#include "CanvasDriver.h"
#include "DiagramScene.h"
#include "EditorMainFrame.h"
#include "InfraredDiagram.h"
#include "LabelItems.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MeasureItem.h"
#include "ProgramRunner.h"
#include "Snapshot.h"
#include "TestEnvironment.h"
#include "WorkAreaWidget.h"
#include "WorkWidget.h"

#include <QGraphicsView>
#include <QScreen>
#include <QWindow>
#include <QtTest>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// Fully opaque, and compared exactly by colourNear(), so a blended edge pixel does not count as
// the outline.
const QColor kDrawColor(0x08, 0xFF, 0x00);

// Builds the sample table for the canvas's text overlay: a heading and two value rows for "G" and
// the same for "R1". In the headings arg(2) fills the column span first and the next arg() the
// text; the value rows fill both places in one call.
QString osdTable()
{
    const QString title = QStringLiteral(
        "<tr><td colspan=\"%1\" style=\"font-size:16pt; font-weight:bold; color:rgba(255,255,255,1)\">%2</td></tr>");
    const QString value = QStringLiteral("<tr><td>%1 </td><td align=\"right\"> %2</td></tr>");
    const QString rows = title.arg(2).arg("G") + value.arg("Max", "41.5") + value.arg("Min", "18.2")
        + title.arg(2).arg("R1") + value.arg("Max", "35.2") + value.arg("Min", "22.7");
    return QStringLiteral("<head></head><body style=\"color:rgba(255,255,255,0.7);font-size:14pt;\"><table>%1</table>"
                          "</body>")
        .arg(rows);
}

QString unitBox()
{
    return QStringLiteral("<head><style type=\"text/css\">p{color:rgba(255,255,255,1);font-size:14pt;}</style>"
                          "</head><p>°C</p>");
}

// Whether a pixel within one pixel of the place has the colour.
bool colourNear(const QImage& image, const QPointF& place, const QColor& colour)
{
    // Rounds to the nearest pixel and then looks at the 3 x 3 pixels around it. (499, 90) * 1.25
    // is (623.75, 112.5), so the centre is (624, 113). Places beyond the image are skipped, as
    // pixelColor() must not be asked for them.
    const QPoint centre = place.toPoint();
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = centre + QPoint(dx, dy);
            if (image.rect().contains(p) && image.pixelColor(p) == colour)
                return true;
        }
    }
    return false;
}

// Pixels that differ clearly between two renderings of the same place.
int differingPixels(const QImage& a, const QImage& b)
{
    // Brings both images to one pixel format without alpha, so that a screen grab and a widget
    // rendering can be compared channel by channel.
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    // Images of different size cannot be matched pixel by pixel, so every pixel of the first
    // counts as different and a comparison with 0 fails.
    if (left.size() != right.size())
        return left.width() * left.height();
    int count = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            // One channel that is off by more than 48 is enough, and a pixel counts once however
            // many channels differ. Smaller differences, such as slight rounding of colours, are
            // let through.
            count += std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48
                || std::abs(qBlue(p) - qBlue(q)) > 48;
        }
    }
    return count;
}

} // namespace

// The tests share one canvas and build on each other in the order declared, which is the order Qt
// Test runs them in: the first leaves five items, the second labels them and the third moves three
// of them at a smaller scale. A new test that adds or removes items has to keep this in mind.
class TestCanvasE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void drawMoveReshapeAndDelete();
    void labelsMarkersAndTextsAtOneToOne();
    void zoomedOutMovesLeaveNoStaleMarks();
    void cleanupTestCase();

private:
    void setCanvasScale(qreal scale);
    MeasureItem* itemOfType(int type) const;
    void label(
        MeasureItem* item, const QString& name, const QString& text, const QPointF& hottest, const QPointF& coldest);

    // Belongs to the program's work area and is only borrowed here.
    InfraredDiagram* m_canvas = nullptr;
    std::unique_ptr<CanvasDriver> m_driver;
    // The canvas's signals in order of arrival, one line for each inserted, moved or deleted item,
    // compared as a whole by the first test.
    QStringList m_log;
    int m_nextId = 1;
};

void TestCanvasE2e::initTestCase()
{
    EditorMainFrame* window = EditorMainFrame::instance();
    QVERIFY(window);
    QVERIFY(window->analysisAssembler());
    WorkAreaWidget* workArea = window->analysisAssembler()->workArea();
    QVERIFY(workArea);
    window->switchToTab(QStringLiteral("FILE_ANALYSIS"));
    // Large enough for the work area to hold the canvas at 1:1, which setCanvasScale() checks.
    window->resize(1560, 960);
    // The work area's own canvas, with no picture opened: the work area
    // leaves drawn items alone.
    m_canvas = workArea->workWidget()->infraredDiagram();
    m_canvas->setBackgroundBrush(QColor(0x1A, 0x1F, 0x26));
    m_canvas->setDrawColor(kDrawColor);
    m_canvas->setImage(gradientPicture());
    m_driver = std::make_unique<CanvasDriver>(m_canvas);
    // The canvas is laid out only once the window is on screen, so this comes before the scale is
    // set and waited for.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    setCanvasScale(1.0);

    // The work area's part: a drawn item gets the next rule id.
    connect(m_canvas, &InfraredDiagram::signalItemInserted, this, [this](MeasureItem* item) {
        // The later signals name an item by its id, so the id must be set here, as soon as the
        // item is inserted.
        item->id = m_nextId++;
        // Logs the type as its distance from QGraphicsItem::UserType, which gives the short
        // numbers 33 to 38 in the expected log.
        m_log << QStringLiteral("inserted %1 %2").arg(item->id).arg(item->type() - QGraphicsItem::UserType);
    });
    connect(m_canvas, &InfraredDiagram::signalItemStayedNewPosition, this,
        [this](MeasureItem* item) { m_log << QStringLiteral("stayed %1").arg(item->id); });
    connect(m_canvas, &InfraredDiagram::signalItemDeleted, this, [this](const QList<int>& ids) {
        for (int id : ids)
            m_log << QStringLiteral("deleted %1").arg(id);
    });
}

void TestCanvasE2e::cleanupTestCase()
{
    // The driver works on the canvas, so it is let go here, before the program is taken down.
    m_driver.reset();
}

void TestCanvasE2e::setCanvasScale(qreal scale)
{
    // The scale is not set directly but follows from the canvas's size for a 640 x 480 picture:
    // 1.0 gives 644 x 484 and 0.4 gives 260 x 196.
    m_canvas->setFixedSize(qRound(640 * scale) + 4, qRound(480 * scale) + 4);
    // The view takes up its new transform after the resize has been handled, so the scale is
    // waited for. Mouse places worked out before that would be wrong.
    QTRY_VERIFY(qFuzzyCompare(m_canvas->view()->transform().m11(), scale));
    // A canvas larger than its parent would be cut off, and mouse events and screen grabs near its
    // edges would miss.
    QVERIFY2(m_canvas->parentWidget()->width() >= m_canvas->width()
            && m_canvas->parentWidget()->height() >= m_canvas->height(),
        "the work area is smaller than the canvas");
}

// Returns the first item of the kind, or null. The tests draw one of each kind, so the first is
// also the only one.
MeasureItem* TestCanvasE2e::itemOfType(int type) const
{
    for (MeasureItem* item : m_canvas->measureItems()) {
        if (item->type() == type)
            return item;
    }
    return nullptr;
}

// Gives an item what a measurement would: its name and text, and the places of its hottest and
// coldest point in picture coordinates.
void TestCanvasE2e::label(
    MeasureItem* item, const QString& name, const QString& text, const QPointF& hottest, const QPointF& coldest)
{
    item->setAnnotation(LabelRole, name, text);
    item->setAnnotation(HottestMarkerRole, hottest, QString());
    item->setAnnotation(ColdestMarkerRole, coldest, QString());
}

// Draws the six kinds in turn, then moves, reshapes and deletes, with the mouse alone. The log
// proves the order of the reports, the items' geometry proves where they ended up, and the grabbed
// rendering proves that they are drawn there.
void TestCanvasE2e::drawMoveReshapeAndDelete()
{
    m_canvas->setSceneMode(DiagramScene::SceneDraw);
    m_canvas->setShapeKind(DiagramScene::ShapePoint);
    m_driver->move(QPointF(80, 420));
    m_driver->click(QPointF(80, 420));
    m_canvas->setShapeKind(DiagramScene::ShapeLine);
    m_driver->drag(QPointF(40, 40), QPointF(200, 100));
    m_canvas->setShapeKind(DiagramScene::ShapeRect);
    m_driver->drag(QPointF(240, 40), QPointF(380, 140));
    m_canvas->setShapeKind(DiagramScene::ShapeCircle);
    // The circle lies about (120, 240) with radius 60 after this drag, which is why its right
    // handle is grabbed at (180, 240) further down.
    m_driver->drag(QPointF(60, 180), QPointF(180, 320));
    m_canvas->setShapeKind(DiagramScene::ShapeEllipse);
    // Dragged from the lower right to the upper left, so the item must put its corners in order:
    // the rectangle expected below starts at (260.5, 360.5) with a positive size.
    m_driver->drag(QPointF(420, 440), QPointF(260, 360));
    m_canvas->setShapeKind(DiagramScene::ShapePolygon);
    const QPolygonF polygon(QVector<QPointF> { { 450, 200 }, { 600, 230 }, { 560, 330 }, { 440, 310 } });
    for (const QPointF& vertex : polygon) {
        m_driver->move(vertex);
        m_driver->click(vertex);
    }
    m_driver->move(QPointF(520, 260));
    // The right click ends the polygon and adds no vertex of its own: the finished shape has just
    // the four clicked ones.
    m_driver->rightClick(QPointF(520, 260));
    QCOMPARE(m_canvas->measureItems().size(), 6);

    m_canvas->setSceneMode(DiagramScene::SceneSelect);
    // The rectangle dragged far past the right edge stops at it.
    m_driver->drag(QPointF(310, 90), QPointF(700, 90));
    // The moved item reports from a timer once it has stayed put.
    QTRY_VERIFY(m_log.contains(QStringLiteral("stayed 3")));
    // The circle's right handle dragged out: the left edge limits the radius.
    m_driver->move(QPointF(120, 240));
    m_driver->drag(QPointF(180, 240), QPointF(240, 240));
    // Waits for the report before the line is deleted; otherwise "deleted 2" could come into the
    // log ahead of "stayed 4".
    QTRY_VERIFY(m_log.contains(QStringLiteral("stayed 4")));
    m_canvas->setSceneMode(DiagramScene::SceneDelete);
    m_driver->move(QPointF(120, 70));
    // (120, 70) is the middle of the line from (40, 40) to (200, 100), so the click hits the line
    // and nothing else.
    m_driver->click(QPointF(120, 70));
    m_canvas->setSceneMode(DiagramScene::SceneSelect);

    const QStringList expected { "inserted 1 33", "inserted 2 34", "inserted 3 35", "inserted 4 36", "inserted 5 37",
        "inserted 6 38", "stayed 3", "stayed 4", "deleted 2" };
    QTRY_COMPARE(m_log, expected);

    // itemOfType() has matched type(), so the casts name the right classes. A missing item stays
    // null through the cast and is caught by the check below.
    auto* point = static_cast<PointMeasureItem*>(itemOfType(PointMeasureItem::Type));
    auto* rect = static_cast<RectMeasureItem*>(itemOfType(RectMeasureItem::Type));
    auto* circle = static_cast<CircleMeasureItem*>(itemOfType(CircleMeasureItem::Type));
    auto* ellipse = static_cast<EggMeasureItem*>(itemOfType(EggMeasureItem::Type));
    auto* drawnPolygon = static_cast<PolygonMeasureItem*>(itemOfType(PolygonMeasureItem::Type));
    QVERIFY(point && rect && circle && ellipse && drawnPolygon);
    QVERIFY(itemOfType(LineMeasureItem::Type) == nullptr);
    // Each on the centres of the pixels it was drawn on.
    QCOMPARE(point->pos(), QPointF(80.5, 420.5));
    // Drawn from x 240 to 380 and pulled 390 to the right, it would reach 770. It stops with its
    // right edge on the last pixel's centre, 499.5 + 140 = 639.5, and keeps its size.
    QCOMPARE(rect->rect(), QRectF(499.5, 40.5, 140, 100));
    // The radius grew from 60 to 120 about the unmoved centre (120.5, 240.5), so the left edge
    // lies on the first pixel's centre, 0.5.
    QCOMPARE(circle->rect(), QRectF(0.5, 120.5, 240, 240));
    QCOMPARE(ellipse->rect(), QRectF(260.5, 360.5, 160, 80));
    QCOMPARE(drawnPolygon->polygon(), polygon.translated(0.5, 0.5));

    // Every outline in the draw colour at its place in the 800 x 600 rendering.
    m_canvas->scene()->clearSelection();
    const QImage grabbed = m_canvas->grabImage();
    QCOMPARE(grabbed.size(), QSize(800, 600));
    // The rendering is 800 wide for a picture of 640, so picture places are multiplied by 800 /
    // 640 = 1.25.
    const qreal s = 1.25;
    // Each place lies on an outline: the rectangle's left edge, the circle's top, the ellipse's
    // bottom, the middle of the polygon's first edge at ((450 + 600) / 2, (200 + 230) / 2) = (525,
    // 215), and the point's mark 8 above its centre.
    QVERIFY(colourNear(grabbed, QPointF(499, 90) * s, kDrawColor));
    QVERIFY(colourNear(grabbed, QPointF(120, 120) * s, kDrawColor));
    QVERIFY(colourNear(grabbed, QPointF(340, 440) * s, kDrawColor));
    QVERIFY(colourNear(grabbed, QPointF(525, 215) * s, kDrawColor));
    QVERIFY(colourNear(grabbed, QPointF(80, 420 - 8) * s, kDrawColor));
    QVERIFY2(!colourNear(grabbed, QPointF(120, 70) * s, kDrawColor), "the deleted line is still drawn");
}

// Needs the items that the first test left. It puts every kind of text and marker on the canvas
// together, so that one screenshot shows them all.
void TestCanvasE2e::labelsMarkersAndTextsAtOneToOne()
{
    MeasureItem* rect = itemOfType(RectMeasureItem::Type);
    QVERIFY(rect);
    label(rect, "R1", QStringLiteral("35.2 °C"), QPointF(560, 100), QPointF(600, 60));
    label(itemOfType(CircleMeasureItem::Type), "Cr1", QStringLiteral("30.1 °C"), QPointF(150, 250), QPointF(60, 300));
    label(itemOfType(EggMeasureItem::Type), "Ep1", QStringLiteral("28.4 °C"), QPointF(380, 410), QPointF(300, 390));
    label(itemOfType(PolygonMeasureItem::Type), "Po1", QStringLiteral("33.0 °C"), QPointF(540, 280), QPointF(480, 300));
    itemOfType(PointMeasureItem::Type)->setAnnotation(LabelRole, "P1", QStringLiteral("25.3 °C"));
    QVERIFY(m_canvas->setFeaturePoint(0, QPointF(20, 460), QStringLiteral("18.2")));
    QVERIFY(m_canvas->setFeaturePoint(1, QPointF(470, 150), QStringLiteral("41.5")));
    QVERIFY(m_canvas->setFeaturePoint(2, QPointF(320, 240), QStringLiteral("29.9")));
    m_canvas->setOsdText(osdTable(), unitBox());
    m_canvas->scene()->clearSelection();
    // Only the rectangle is selected, so the screenshot shows the selected look beside the plain
    // one.
    rect->setSelected(true);
    m_driver->leave();
    // Both overlay boxes have to be on show before the screenshot is taken, and the first is
    // waited for.
    QTRY_VERIFY(m_canvas->scene()->primaryOsdBox()->isVisible());
    QVERIFY(m_canvas->scene()->secondaryOsdBox()->isVisible());
    snapshot(m_canvas, QStringLiteral("canvas-1to1"));
}

void TestCanvasE2e::zoomedOutMovesLeaveNoStaleMarks()
{
    setCanvasScale(0.4);
    // What the screen shows equals a fresh rendering of the whole view once
    // the repaints the changes asked for have run.
    QWidget* viewport = m_canvas->view()->viewport();
    // grabWindow() takes its rectangle relative to the window, so the viewport's corner is mapped
    // there first.
    const QPoint origin = viewport->mapTo(viewport->window(), QPoint(0, 0));
    const auto stalePixels = [viewport, origin]() {
        const QImage onScreen = viewport->screen()
                                    ->grabWindow(viewport->window()->winId(), origin.x(), origin.y(), viewport->width(),
                                        viewport->height())
                                    .toImage();
        // Where the platform gives no screen grab the image is null and the count is 0, so the
        // comparison then has nothing to say. Otherwise grab() paints the viewport anew, and a
        // mark left on the screen by a missed repaint shows up as a difference.
        return onScreen.isNull() ? 0 : differingPixels(onScreen, viewport->grab().toImage());
    };
    // Checked before anything moves, so that a difference found later comes from the moves and not
    // from the change of scale.
    QTRY_COMPARE(stalePixels(), 0);
    MeasureItem* ellipse = itemOfType(EggMeasureItem::Type);
    MeasureItem* polygon = itemOfType(PolygonMeasureItem::Type);
    MeasureItem* point = itemOfType(PointMeasureItem::Type);
    // Scripted moves at 0.4: the ellipse left, the polygon down, the point up;
    // then, once the moves are reported, the texts come back as after a new
    // measurement.
    const int logged = m_log.size();
    // The places are in picture coordinates at this scale too: (340, 400) is the ellipse's centre,
    // although the canvas is now only 260 pixels wide.
    m_driver->drag(QPointF(340, 400), QPointF(300, 380));
    m_driver->drag(QPointF(520, 270), QPointF(520, 330));
    m_driver->drag(QPointF(80, 420), QPointF(110, 380));
    m_driver->leave();
    QTRY_VERIFY(m_log.size() > logged);
    // The hottest places move along with their items: the ellipse's from (380, 410) to (340, 390),
    // as the drag went 40 left and 20 up, and the polygon's 60 down.
    label(ellipse, "Ep1", QStringLiteral("28.6 °C"), QPointF(340, 390), QPointF(270, 370));
    label(polygon, "Po1", QStringLiteral("33.4 °C"), QPointF(540, 340), QPointF(480, 360));
    point->setAnnotation(LabelRole, "P1", QStringLiteral("26.0 °C"));
    // Retried until the pending repaints have run. A trace of an old outline, label or marker that
    // no repaint covers would keep the count above 0 until the wait runs out.
    QTRY_COMPARE(stalePixels(), 0);
    snapshot(m_canvas, QStringLiteral("canvas-zoomed-out"));
}

int main(int argc, char** argv)
{
    return execInProgram<TestCanvasE2e>(argc, argv);
}

#include "tst_canvas_e2e.moc"
