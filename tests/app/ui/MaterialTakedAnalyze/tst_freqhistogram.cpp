// The temperature histogram: binning (with damaged values skipped), the
// chart it builds and keeps across resizes, the range texts, the no-data
// picture and the wheel hand-off to the scroll area around it.
#include "FreqHistogramWidget.h"
#include "HistogramBins.h"
#include "HistogramViewer.h"

#include <QApplication>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Zentho;

namespace
{

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Bins that hold a count, as (bin, count) pairs.
QVector<QPair<int, int>> filledBins(const QVector<double>& counts)
{
    QVector<QPair<int, int>> filled;
    for (int i = 0; i < counts.size(); ++i) {
        // Counts are whole numbers held as doubles, so comparing with zero exactly and converting
        // to int lose nothing.
        if (counts[i] != 0.0)
            filled.push_back({ i, int(counts[i]) });
    }
    return filled;
}

using Filled = QVector<QPair<int, int>>;

} // namespace

// Lets the type travel through the test's data table. The alias is needed because the comma inside
// QPair<int, int> would split the macro's argument in two.
Q_DECLARE_METATYPE(Filled)

class TestFreqHistogram : public QObject
{
    Q_OBJECT

private slots:
    void bins_data();
    void bins();
    void listWithoutFiniteValueIsNoValues();
    void valuesBuildTheChartAndTheImageMap();
    void emptyValuesKeepTheShownChart();
    void resizeRebuildsWithoutRecounting();
    void clearChartShowsTheCentredNoDataPicture();
    void axesAndTextsAreDrawnUnderTheBars();
    void wheelOffThePlotAreaIsLeftToTheParent();
};

// Each row gives the values, the expected range, the width of one of the 25 bins, which is the
// range divided by 25, and the bins that are not empty.
void TestFreqHistogram::bins_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<Filled>("filled");

    // The range of 10 gives a step of 0.4. The value 25 lies 5 / 0.4 = 12.5 steps up and falls
    // into bin 12. The maximum would be step 25, one past the end, and is put into bin 24.
    QTest::newRow("three values") << QVector<double> { 20, 25, 30 } << 20.0 << 30.0 << 0.4
                                  << Filled { { 0, 1 }, { 12, 1 }, { 24, 1 } };
    // A single value has no range to divide, so the maximum is set 100 above the minimum: 36.5 to
    // 136.5 in steps of 4.
    QTest::newRow("one value") << QVector<double> { 36.5 } << 36.5 << 136.5 << 4.0 << Filled { { 0, 1 } };
    QTest::newRow("all equal") << QVector<double> { -5, -5, -5, -5 } << -5.0 << 95.0 << 4.0 << Filled { { 0, 4 } };
    // Both values of 100 lie exactly 25 steps up and share the last bin instead of being lost.
    QTest::newRow("maximum into the last bin") << QVector<double> { 0, 100, 100 } << 0.0 << 100.0 << 4.0
                                               << Filled { { 0, 1 }, { 24, 2 } };
    // The expected result equals that of the three plain values, so the damaged ones must affect
    // neither the range nor the counts.
    QTest::newRow("NaN and infinities skipped")
        << QVector<double> { kNaN, 20, -kInf, 25, kInf, 30, kNaN } << 20.0 << 30.0 << 0.4
        << Filled { { 0, 1 }, { 12, 1 }, { 24, 1 } };
}

void TestFreqHistogram::bins()
{
    QFETCH(QVector<double>, values);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(Filled, filled);
    HistogramBins bins;
    // The return value tells whether there was a finite value to count. The result itself is
    // written into the last argument.
    QVERIFY(HistogramBins::compute(values, 25, bins));
    QCOMPARE(bins.minimum, minimum);
    QCOMPARE(bins.maximum, maximum);
    // A step such as 0.4 has no exact binary form, so a tiny difference is allowed.
    QVERIFY2(std::fabs(bins.step - step) < 1e-12, qPrintable(QString::number(bins.step, 'g', 17)));
    QCOMPARE(bins.counts.size(), 25);
    QCOMPARE(filledBins(bins.counts), filled);
}

void TestFreqHistogram::listWithoutFiniteValueIsNoValues()
{
    HistogramBins bins;
    QVERIFY(!HistogramBins::compute({}, 25, bins));
    QVERIFY(!HistogramBins::compute({ kNaN, kInf, -kInf }, 25, bins));
    // Too wide a span for a double: counted where defined, never undefined.
    QVERIFY(HistogramBins::compute({ -1e308, 1e308 }, 25, bins));

    FreqHistogramWidget widget;
    widget.resize(300, 200);
    // A list of nothing but NaN is treated like an empty one: the widget keeps none of the values
    // and builds no chart.
    widget.setValues(QVector<double> { kNaN, kNaN });
    QVERIFY(!widget.chart());
    QVERIFY(widget.values().isEmpty());
    QVERIFY(!widget.viewer()->getChart());
}

// The hundred values are 20 to 29, ten of each, which gives a range of 9 and a step of 0.36. Only
// ten of the 25 bins are filled, yet each bin must have a bar and an area of the image map.
void TestFreqHistogram::valuesBuildTheChartAndTheImageMap()
{
    FreqHistogramWidget widget;
    widget.resize(300, 200);
    QVector<double> values;
    for (int i = 0; i < 100; ++i)
        values << 20.0 + (i % 10);
    widget.setValues(values);
    QVERIFY(widget.chart());
    QCOMPARE(widget.viewer()->getChart(), static_cast<CBaseChart*>(widget.chart()));
    QCOMPARE(widget.chart()->width(), 300);
    QCOMPARE(widget.chart()->height(), 200);
    // The plot area starts at (6, 6) and is 20 narrower and 60 lower than the widget: 300 x 200
    // leaves 280 x 140.
    QCOMPARE(widget.chart()->plotArea()->rect(), QRect(6, 6, 280, 140));
    const auto bars = widget.chart()->bars();
    QCOMPARE(int(bars.size()), 25);
    double total = 0;
    for (const auto& bar : bars)
        total += bar.value;
    QCOMPARE(total, 100.0);
    QVERIFY(widget.viewer()->getImageMapHandler());
    QCOMPARE(widget.viewer()->getImageMapHandler()->areas().size(), 25);
    // The last bin holds the ten values of 29, and the title of its area is that count.
    QCOMPARE(widget.viewer()->getImageMapHandler()->areas().last().title, QStringLiteral("10"));
}

// An empty list drops the values but leaves the drawn chart in place, unlike clearChart(), which
// removes the chart too.
void TestFreqHistogram::emptyValuesKeepTheShownChart()
{
    FreqHistogramWidget widget;
    widget.resize(300, 200);
    widget.setValues(QVector<double> { 1, 2, 3 });
    // The pointer is kept to show that the very same chart object stays, not an equal one built
    // anew.
    CXYChart* shown = widget.chart();
    widget.setValues(QVector<double>());
    QVERIFY(widget.values().isEmpty());
    QCOMPARE(widget.chart(), shown);
    widget.setValues(QVector<double> { 4, 5 });
    // The overload taking a pointer and a length must treat null with length 0 like the empty
    // list. Fresh values are set just before, so the emptiness can only come from this call.
    widget.setValues(nullptr, 0);
    QVERIFY(widget.values().isEmpty());
    QVERIFY(widget.viewer()->getChart());
}

void TestFreqHistogram::resizeRebuildsWithoutRecounting()
{
    QWidget window;
    auto* widget = new FreqHistogramWidget(&window);
    widget->setGeometry(0, 0, 300, 200);
    window.resize(600, 400);
    window.show();
    // Qt delivers a resize at once only to a visible widget and puts it off for a hidden one. The
    // window is shown so that the checks can directly follow resize().
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    widget->setValues(QVector<double> { 10, 20, 30, 30 });
    widget->setRangeTexts(QStringLiteral("10.0 °C"), QStringLiteral("30.0 °C"));
    // Taken after the values are set. The resize below must lay the chart out again from the bins
    // already counted, leaving this number as it is.
    const int runs = widget->binningRuns();
    const QVector<double> counts = widget->bins().counts;

    widget->resize(420, 240);
    QCOMPARE(widget->chart()->width(), 420);
    // The margins stay fixed while the plot area grows: 420 - 20 = 400 and 240 - 60 = 180.
    QCOMPARE(widget->chart()->plotArea()->rect(), QRect(6, 6, 400, 180));
    QCOMPARE(widget->viewer()->size(), QSize(420, 240));
    QCOMPARE(widget->binningRuns(), runs);
    QCOMPARE(widget->bins().counts, counts);
    QCOMPARE(widget->viewer()->rangeTexts(), qMakePair(QStringLiteral("10.0 °C"), QStringLiteral("30.0 °C")));
}

void TestFreqHistogram::clearChartShowsTheCentredNoDataPicture()
{
    QWidget window;
    auto* widget = new FreqHistogramWidget(&window);
    widget->setGeometry(0, 0, 300, 200);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    widget->setValues(QVector<double> { 1, 2, 3 });
    widget->clearChart();
    QVERIFY(!widget->chart());
    QVERIFY(!widget->viewer()->getChart());
    QVERIFY(widget->values().isEmpty());

    QImage image(widget->viewer()->size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before the widget is rendered into it.
    image.fill(Qt::black);
    widget->viewer()->render(&image);
    // Only the 64 x 64 square in the middle holds the drawing's strokes.
    QRect drawn;
    // Finds the smallest rectangle around all pixels bright enough in red and blue to belong to
    // the strokes. Darker background pixels are passed over.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 0x50 && c.blue() > 0x60)
                drawn |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(!drawn.isEmpty(), "no drawing");
    // The square is centred in 300 x 200, so its corner lies at (300 - 64) / 2 = 118 and (200 -
    // 64) / 2 = 68.
    QVERIFY2(QRect(118, 68, 64, 64).contains(drawn),
        qPrintable(QStringLiteral("drawn at %1,%2 %3x%4").arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(
            drawn.height())));
    QVERIFY2(std::abs(drawn.center().x() - 150) <= 2 && std::abs(drawn.center().y() - 100) <= 2, "not centred");
}

void TestFreqHistogram::axesAndTextsAreDrawnUnderTheBars()
{
    QWidget window;
    auto* widget = new FreqHistogramWidget(&window);
    widget->setGeometry(0, 0, 300, 200);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    widget->setValues(QVector<double> { 1, 2, 3, 3 });
    widget->setRangeTexts(QStringLiteral("1.0"), QStringLiteral("3.0"));
    QImage image(widget->viewer()->size(), QImage::Format_ARGB32);
    widget->viewer()->render(&image);
    // Antialiased one-pixel lines on whole coordinates spread over the two
    // pixels beside them.
    auto greyNear = [&](int x, int y) {
        for (const QPoint& p : { QPoint(x, y), QPoint(x - 1, y), QPoint(x, y - 1), QPoint(x - 1, y - 1) }) {
            const QColor c = image.pixelColor(p);
            // Grey means that red and blue are nearly equal. Asking for this as well as for
            // brightness keeps a clearly coloured bar from passing as an axis line.
            if (c.red() > 80 && std::abs(c.red() - c.blue()) < 12)
                return true;
        }
        return false;
    };
    // The x axis line five pixels under the plot area's bottom (146 + 5),
    // the y axis at the plot area's left, the arrow heads past both ends.
    QVERIFY(greyNear(150, 151));
    QVERIFY(greyNear(6, 100));
    // The plot area ends at x = 6 + 280 = 286, so this point lies five pixels past it, on the
    // arrow head of the x axis.
    QVERIFY(greyNear(291, 151));
    QVERIFY(greyNear(6, 6));
    // The counter-check: between the two texts and below the axis there is no line, so greyNear
    // must be able to answer no.
    QVERIFY(!greyNear(150, 170));
    // Some text under the axis at both ends.
    auto hasInk = [&](const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y).red() > 0x60)
                    return true;
        return false;
    };
    // The strips begin below the axis line at y = 151, so the line itself cannot be taken for
    // text.
    QVERIFY(hasInk(QRect(6, 155, 40, 14)));
    QVERIFY(hasInk(QRect(240, 155, 40, 14)));
}

void TestFreqHistogram::wheelOffThePlotAreaIsLeftToTheParent()
{
    FreqHistogramWidget widget;
    widget.resize(300, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.setValues(QVector<double> { 1, 2, 3 });
    // Sends one wheel notch down (-120) to the viewer and tells whether it was accepted.
    // sendEvent() returns after the event is handled, so the flag can be read at once.
    auto turn = [&](const QPoint& at) {
        QWheelEvent wheel(QPointF(at), QPointF(widget.viewer()->mapToGlobal(at)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget.viewer(), &wheel);
        return wheel.isAccepted();
    };
    // Over the bars the chart keeps the wheel; under the axis, or without a
    // chart, it is left unaccepted and goes on to the scroll area.
    QVERIFY(turn(QPoint(150, 80)));
    // The plot area covers x 6 to 285 and y 6 to 145. This point is below it and the next one, at
    // x = 295, is to its right.
    QVERIFY(!turn(QPoint(150, 190)));
    QVERIFY(!turn(QPoint(295, 80)));
    widget.clearChart();
    // The same point that kept the wheel before now lets it go, so the chart makes the difference
    // and not the position.
    QVERIFY(!turn(QPoint(150, 80)));
}

QTEST_MAIN(TestFreqHistogram)
#include "tst_freqhistogram.moc"
