// The analysis canvas per frame: a full repaint of a 640 x 480 picture with 33
// measure items, their labels and markers in a 1280 x 960 view (budget 8 ms),
// beside painting the bare picture; one cursor readout (budget 0.2 ms).
#include "DiagramScene.h"
#include "InfraredDiagram.h"
#include "MeasureItem.h"

#include <QApplication>
#include <QGraphicsView>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Zentho;

namespace
{

// Red runs with x and green with y over a fixed blue. Dividing by 639 and 479, the last indices,
// makes the final column and row reach exactly 255; the integer division rounds down, so x = 320
// gives 127.
QImage gradient()
{
    QImage image(640, 480, QImage::Format_RGB888);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x)
            image.setPixel(x, y, qRgb(x * 255 / 639, y * 255 / 479, 96));
    }
    return image;
}

// 33 items of every kind over the picture, each with its label and both markers.
void addItems(InfraredDiagram& canvas)
{
    for (int i = 0; i < 33; ++i) {
        // Six columns 100 pixels apart and rows 75 apart, so the shapes, at most 70 x 55, do not
        // overlap. The last item, i = 32, lands in column 2 of row 5 at (220, 395) and still ends
        // inside the picture.
        const QPointF at(20 + (i % 6) * 100, 20 + (i / 6) * 75);
        MeasureItem* item = nullptr;
        // The kind follows the column, so 33 items make six points, lines and rectangles and five
        // of each other kind. Ids start at 1.
        switch (i % 6) {
        case 0:
            item = new PointMeasureItem(i + 1, nullptr);
            // A point is placed by its position; the other kinds carry picture coordinates in
            // their geometry.
            item->setPos(at + QPointF(30, 30));
            break;
        case 1: {
            auto* line = new LineMeasureItem(i + 1, nullptr);
            line->setLine(QLineF(at, at + QPointF(70, 50)));
            item = line;
            break;
        }
        case 2: {
            auto* rect = new RectMeasureItem(i + 1, nullptr);
            rect->setRect(QRectF(at, QSizeF(70, 50)));
            item = rect;
            break;
        }
        case 3: {
            auto* circle = new CircleMeasureItem(i + 1, nullptr);
            circle->setRect(QRectF(at, QSizeF(50, 50)));
            item = circle;
            break;
        }
        case 4: {
            auto* ellipse = new EggMeasureItem(i + 1, nullptr);
            ellipse->setRect(QRectF(at, QSizeF(70, 50)));
            item = ellipse;
            break;
        }
        default: {
            auto* polygon = new PolygonMeasureItem(i + 1, nullptr);
            polygon->setPolygon(QPolygonF(QVector<QPointF> { at, at + QPointF(70, 10), at + QPointF(40, 55) }));
            item = polygon;
            break;
        }
        }
        canvas.insertItem(item);
        item->setAnnotation(LabelRole, QStringLiteral("R%1").arg(i + 1), QStringLiteral("35.2 °C"));
        item->setAnnotation(HottestMarkerRole, at + QPointF(20, 20), QStringLiteral("41.5"));
        item->setAnnotation(ColdestMarkerRole, at + QPointF(30, 40), QStringLiteral("20.3"));
    }
    // The frames are to show the items unselected, whatever inserting them left selected.
    canvas.scene()->clearSelection();
}

std::unique_ptr<InfraredDiagram> makeCanvas(bool withItems)
{
    auto canvas = std::make_unique<InfraredDiagram>();
    canvas->setImage(gradient());
    // The view keeps a 2-pixel margin around the fitted picture.
    canvas->resize(1284, 964);
    canvas->show();
    // Showing and resizing take effect through events; a second pass takes up what the first may
    // have posted, so the view has its final size before its scale is read.
    QApplication::processEvents();
    QApplication::processEvents();
    if (withItems) {
        addItems(*canvas);
        canvas->setFeaturePoint(0, QPointF(10, 470), QStringLiteral("18.0"));
        canvas->setFeaturePoint(1, QPointF(630, 10), QStringLiteral("45.0"));
        canvas->setFeaturePoint(2, QPointF(320, 240), QStringLiteral("30.0"));
        canvas->setOsdText(QStringLiteral("<body style=\"color:white\"><table><tr><td>Max</td><td>45.0</td></tr>"
                                          "<tr><td>Min</td><td>18.0</td></tr></table></body>"),
            QStringLiteral("<p style=\"color:white\">°C</p>"));
    }
    return canvas;
}

void repaint(benchmark::State& state, bool withItems, const char* label)
{
    const std::unique_ptr<InfraredDiagram> canvas = makeCanvas(withItems);
    QWidget* viewport = canvas->view()->viewport();
    // 1284 x 964 less the margins is 1280 x 960, twice the picture each way. At another scale the
    // timings would not compare; after the error the loop below runs no iteration.
    if (canvas->view()->transform().m11() != 2.0)
        state.SkipWithError("the picture is not shown at 2:1");
    for (auto _ : state)
        viewport->repaint();
    state.SetLabel(label);
}

void BM_RepaintWith33Items(benchmark::State& state)
{
    repaint(state, true, "budget 8 ms");
}

void BM_RepaintBarePicture(benchmark::State& state)
{
    repaint(state, false, "reference: the picture alone");
}

void BM_CursorReadout(benchmark::State& state)
{
    const std::unique_ptr<InfraredDiagram> canvas = makeCanvas(true);
    canvas->setCursorTextFunc([](const QPointF& point, const MeasureItem* item) {
        return QString::number(20.0 + point.x() / 64.0, 'f', 1) + (item ? QStringLiteral(" R") : QString());
    });
    QWidget* viewport = canvas->view()->viewport();
    int step = 0;
    for (auto _ : state) {
        // x steps from 100 to 1095 by 5 and then wraps, so no move repeats the position before it.
        const QPoint at(100 + (step++ % 200) * 5, 300);
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // Handing the move straight to the filter leaves event delivery out of the timing.
        canvas->eventFilter(viewport, &move);
    }
    state.SetLabel("budget 0.2 ms");
}

BENCHMARK(BM_RepaintWith33Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintBarePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorReadout)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when the application is constructed, so this must come first; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
