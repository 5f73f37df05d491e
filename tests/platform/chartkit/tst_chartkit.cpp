// The chart layer: bars laid out and drawn as the histogram asks for them,
// the axes' places, transparent axes drawing nothing, the image map with
// its tool tips, and the viewer's plot-area test under scaled contents.
#include "ChartKit.h"
#include "QChartViewer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace
{

// Colors are plain 0xRRGGBB numbers, the form the chart functions take.
constexpr int kBackground = 0x282D36;
constexpr int kBar = 0x6661FF;

// Charts come from CXYChart_create as raw pointers and go back through CXYChart_destroy, also when
// a failed check leaves a test early.
struct ChartDeleter {
    void operator()(CXYChart* chart) const { CXYChart_destroy(chart); }
};
using ChartPtr = std::unique_ptr<CXYChart, ChartDeleter>;

// A chart set up the way the histogram sets its own up.
ChartPtr histogramChart(int width, int height, const QVector<double>& counts)
{
    ChartPtr chart(CXYChart_create(width, height, kBackground, kBackground, 0));
    // For the usual 300 x 260 chart this gives a plot area of 280 x 200 at (6, 6), so its right
    // edge is 286 and its bottom edge 206. The expected numbers in the tests follow from these
    // margins.
    CXYChart_setPlotArea(chart.get(), 6, 6, width - 20, height - 60, kBackground, -1, ChartKit_Transparent,
        ChartKit_Transparent, ChartKit_Transparent);
    for (CAxis* axis : { CXYChart_xAxis(chart.get()), CXYChart_yAxis(chart.get()) }) {
        CAxis_setWidth(axis, 2);
        CAxis_setColors(axis, ChartKit_Transparent, ChartKit_Transparent, ChartKit_Transparent, ChartKit_Transparent);
    }
    // Ten pixels are kept free before the first bar and none after the last: the bars run from 6 +
    // 10 = 16 to 286.
    CAxis_setMargin(CXYChart_xAxis(chart.get()), 10, 0);
    CLayer* layer = CXYChart_addBarLayer(chart.get(), counts.constData(), counts.size(), kBar, "", 0);
    // The border has the bar's own color, so no outline sets the bars apart from each other.
    CLayer_setBorderColor(layer, kBar, 0);
    return chart;
}

// Turns a chart color into what QImage::pixel returns. qRgb adds full opacity, without which no
// comparison would match: 0x282D36 becomes (40, 45, 54) with alpha 255.
QRgb rgb(int color)
{
    return qRgb((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

} // namespace

// Layout is checked through the rectangles from bars(), drawing through single pixels of render(),
// and the viewer through mouse events sent to it directly, so the real pointer is not needed.
class TestChartKit : public QObject
{
    Q_OBJECT

private slots:
    void barsStandOnThePlotAreaInProportion();
    void renderingShowsBarsAndNoTransparentAxes();
    void visibleAxesAreDrawn();
    void imageMapKeepsEveryBar();
    void hoveringABarShowsItsCount();
    void plotAreaTestUnderScaledContents_data();
    void plotAreaTestUnderScaledContents();
    void wheelIsReportedAndTaken();
};

// The largest count takes the full height of 200 and the others their share of it: 3 of 6 gives
// 100, and 0 gives a flat bar that still keeps its place in the row.
void TestChartKit::barsStandOnThePlotAreaInProportion()
{
    ChartPtr chart = histogramChart(300, 260, { 0, 3, 6 });
    CPlotArea* plot = CXYChart_getPlotArea(chart.get());
    QCOMPARE(plot->rect(), QRect(6, 6, 280, 200));
    QCOMPARE(CPlotArea_getWidth(plot), 280);
    QCOMPARE(CPlotArea_getHeight(plot), 200);
    // The x axis lies on the plot area's left and bottom edge.
    QCOMPARE(CAxis_getX(CXYChart_xAxis(chart.get())), 6);
    QCOMPARE(CAxis_getY(CXYChart_xAxis(chart.get())), 206);

    const auto bars = chart->bars();
    QCOMPARE(int(bars.size()), 3);
    QCOMPARE(bars[0].rect.height(), 0);
    QCOMPARE(bars[1].rect.height(), 100);
    QCOMPARE(bars[2].rect.height(), 200);
    // The edge is computed as y + height because QRect::bottom() is one less for historical
    // reasons. The flat bar has to stand on 206 too.
    for (const auto& bar : bars)
        QCOMPARE(bar.rect.y() + bar.rect.height(), 206);
    // Side by side from the axis margin to the plot area's right edge.
    QCOMPARE(bars[0].rect.left(), 16);
    // The bars share the 286 - 16 = 270 pixels without gaps or overlap, whatever way the widths
    // are rounded.
    QCOMPARE(bars[1].rect.left(), bars[0].rect.left() + bars[0].rect.width());
    QCOMPARE(bars[2].rect.left(), bars[1].rect.left() + bars[1].rect.width());
    QCOMPARE(bars[2].rect.left() + bars[2].rect.width(), 286);
    QCOMPARE(bars[2].rect.top(), 6);

    // No positive count: every bar is flat.
    ChartPtr empty = histogramChart(300, 260, { 0, 0 });
    for (const auto& bar : empty->bars())
        QCOMPARE(bar.rect.height(), 0);
}

void TestChartKit::renderingShowsBarsAndNoTransparentAxes()
{
    ChartPtr chart = histogramChart(300, 260, { 0, 3, 6 });
    const QImage image = chart->render();
    QCOMPARE(image.size(), QSize(300, 260));
    const auto bars = chart->bars();
    QCOMPARE(image.pixel(bars[2].rect.center()), rgb(kBar));
    QCOMPARE(image.pixel(bars[1].rect.center()), rgb(kBar));
    // Above the half bar, and where the empty bar stands, the background.
    QCOMPARE(image.pixel(bars[1].rect.center().x(), 50), rgb(kBackground));
    QCOMPARE(image.pixel(bars[0].rect.center().x(), 200), rgb(kBackground));
    // Transparent axes: nothing along the bottom edge or the left edge.
    for (int x = 0; x < 300; ++x)
        QCOMPARE(image.pixel(x, 207), rgb(kBackground));
    // Column 5 lies just left of the plot area, which begins at 6, and row 207 above lies just
    // under its bottom edge. A visible axis two pixels wide would show there.
    for (int y = 0; y < 260; ++y)
        QCOMPARE(image.pixel(5, y), rgb(kBackground));
}

void TestChartKit::visibleAxesAreDrawn()
{
    ChartPtr chart = histogramChart(300, 260, { 1 });
    // Overrides only the x axis. The y axis keeps its transparent colors, which the check at
    // column 5 relies on.
    CAxis_setColors(CXYChart_xAxis(chart.get()), 0xFFFFFF, 0, 0, 0);
    const QImage image = chart->render();
    // The single bar covers rows 6 to 205, so row 206 is the first one below it and shows the axis
    // line instead of the bar.
    QCOMPARE(image.pixel(150, 206), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(5, 100), rgb(kBackground));
}

void TestChartKit::imageMapKeepsEveryBar()
{
    ChartPtr chart = histogramChart(300, 260, { 0, 3, 6 });
    // {value} in the title is replaced by the count of each bar. The areas come in bar order, and
    // the flat bar gets one as well, so an index means the same bar in both lists.
    const QString map = CBaseChart_getHTMLImageMap(chart.get(), "", "", "title='{value}'", 0, 0);
    const ChartKit::ImageMapHandler handler(map);
    QCOMPARE(handler.areas().size(), 3);
    const auto bars = chart->bars();
    const QStringList titles { "0", "3", "6" };
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(handler.areas()[i].rect, bars[size_t(i)].rect);
        QCOMPARE(handler.areas()[i].title, titles[i]);
    }
    // areaAt gives the index of the area under a point and -1 where there is none, as in the
    // chart's corner.
    QCOMPARE(handler.areaAt(bars[2].rect.center()), 2);
    QCOMPARE(handler.areaAt(QPoint(2, 2)), -1);
    // Offsets move every area.
    const ChartKit::ImageMapHandler moved(CBaseChart_getHTMLImageMap(chart.get(), "", "", "", 5, 7));
    QCOMPARE(moved.areas()[1].rect, bars[1].rect.translated(5, 7));
}

void TestChartKit::hoveringABarShowsItsCount()
{
    ChartPtr chart = histogramChart(300, 260, { 1, 3, 6, 2 });
    QChartViewer viewer;
    viewer.resize(300, 260);
    viewer.setChart(chart.get());
    QVERIFY(!viewer.getImageMapHandler());
    viewer.setImageMap(CBaseChart_getHTMLImageMap(chart.get(), "", "", "title='{value}'", 0, 0));
    QVERIFY(viewer.getImageMapHandler());
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));

    const auto bars = chart->bars();
    // The order jumps between bars with the counts 6, 1 and 2. Each differs from the one before,
    // so a tool tip left over from the last bar cannot pass the check.
    for (int k : { 2, 0, 3 }) {
        const QPoint at = bars[size_t(k)].rect.center();
        QMouseEvent move(QEvent::MouseMove, at, viewer.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&viewer, &move);
        // Retried for a while, since the tool tip may change only once the event loop has run.
        QTRY_COMPARE(QToolTip::text(), QString::number(bars[size_t(k)].value));
    }
    // A new chart drops the image map.
    viewer.setChart(chart.get());
    QVERIFY(!viewer.getImageMapHandler());
    // The tool tip belongs to the application and not to the viewer, so it is taken down before
    // the next test.
    QToolTip::hideText();
}

// Positions are in viewer coordinates. At half size they count double on the chart: (50, 50) is
// (100, 100) there, and (50, 110) is (100, 220), below the bottom edge at 206.
void TestChartKit::plotAreaTestUnderScaledContents_data()
{
    QTest::addColumn<QSize>("viewerSize");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("onPlotArea");
    // The chart is 300 x 260 with its plot area at (6, 6, 280, 200).
    QTest::newRow("same size, inside") << QSize(300, 260) << QPoint(100, 100) << true;
    QTest::newRow("same size, under the axis") << QSize(300, 260) << QPoint(100, 240) << false;
    // Row 207 is already past the plot area's own rectangle but still counts as on it, so the
    // tested region reaches over the axis line. Row 240 is beyond that.
    QTest::newRow("same size, on the x axis line") << QSize(300, 260) << QPoint(100, 207) << true;
    QTest::newRow("same size, right margin") << QSize(300, 260) << QPoint(295, 100) << false;
    QTest::newRow("half size, inside") << QSize(150, 130) << QPoint(50, 50) << true;
    QTest::newRow("half size, below the plot area") << QSize(150, 130) << QPoint(50, 110) << false;
}

void TestChartKit::plotAreaTestUnderScaledContents()
{
    QFETCH(QSize, viewerSize);
    QFETCH(QPoint, position);
    QFETCH(bool, onPlotArea);
    ChartPtr chart = histogramChart(300, 260, { 1, 2 });
    QChartViewer viewer;
    // The chart is stretched to the viewer's size, so the viewer has to scale the mouse position
    // back before comparing it with the plot area.
    viewer.setScaledContents(true);
    viewer.resize(viewerSize);
    // Without a chart and before any mouse event the answer has to be false.
    QVERIFY(!viewer.isMouseOnPlotArea());
    viewer.setChart(chart.get());
    QMouseEvent move(
        QEvent::MouseMove, position, viewer.mapToGlobal(position), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&viewer, &move);
    QCOMPARE(viewer.isMouseOnPlotArea(), onPlotArea);
}

// No mouse move is sent first, so the wheel event alone has to bring the viewer's mouse position
// up to date, and it must do so before the signal goes out: the slot asks for the plot area.
void TestChartKit::wheelIsReportedAndTaken()
{
    ChartPtr chart = histogramChart(300, 260, { 1, 2 });
    QChartViewer viewer;
    viewer.resize(300, 260);
    viewer.setChart(chart.get());
    QPoint seen;
    bool onPlot = false;
    connect(&viewer, &QChartViewer::mouseWheel, this, [&](QWheelEvent* event) {
        seen = event->position().toPoint();
        onPlot = viewer.isMouseOnPlotArea();
    });
    // An angle delta of 120 is one notch of an ordinary wheel. The pixel delta stays empty.
    QWheelEvent wheel(QPointF(100, 100), viewer.mapToGlobal(QPoint(100, 100)), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    // Events are created accepted. Clearing that first makes the last check prove that the viewer
    // took the event.
    wheel.ignore();
    QApplication::sendEvent(&viewer, &wheel);
    QCOMPARE(seen, QPoint(100, 100));
    QVERIFY(onPlot);
    QVERIFY(wheel.isAccepted());
}

// Widgets need a QApplication, which this macro creates. The guiless variant would not do.
QTEST_MAIN(TestChartKit)
#include "tst_chartkit.moc"
