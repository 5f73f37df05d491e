// The histogram widget: binning, chart building and the wheel hand-off to
// the enclosing scroll area.
#include "FreqHistogramWidget.h"

#include "HistogramViewer.h"

#include <QResizeEvent>
#include <QWheelEvent>

#include <cmath>

namespace Zentho
{

namespace
{

// Shows a list of values as a bar chart in a child viewer. New values pass through rebin(), which
// fills m_bins, and then redraw(), which builds a chart from those bins and hands it to the
// viewer; a resize enters at redraw(). The chart is destroyed here while the viewer only points to
// it, so it is detached from the viewer before it is destroyed. Emptying m_values turns later
// redraws off.
constexpr int kBackground = 0x282D36;

// Matches the condition under which HistogramBins::compute refuses a list, so rebin() can ignore
// its result.
bool hasFiniteValue(const QVector<double>& values)
{
    for (double v : values) {
        if (std::isfinite(v))
            return true;
    }
    return false;
}

} // namespace

FreqHistogramWidget::FreqHistogramWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FreqHistogramWidget"));
    resize(94, 71);
    setWindowTitle(QStringLiteral("FreqHistogramWidget"));
    m_pViewer = new HistogramViewer(this);
    m_pViewer->setObjectName(QStringLiteral("m_pHistogramViewer"));
    m_pViewer->setGeometry(0, 0, 54, 16);
    m_pViewer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_pViewer->setMinimumSize(10, 10);
    // The same colour as kBackground, so that label and chart do not differ; change both together.
    m_pViewer->setStyleSheet(QStringLiteral("border:0px;\nbackground-color:#282D36;"));
    // The slot must run while the wheel event is still being delivered, as it works on the event
    // itself; a queued connection would come too late.
    connect(m_pViewer, &QChartViewer::mouseWheel, this, &FreqHistogramWidget::onMouseWheelChart);
    m_pViewer->setScaledContents(true);
}

FreqHistogramWidget::~FreqHistogramWidget()
{
    // The viewer is a child and outlives this body, so it must let go of the chart first.
    m_pViewer->setChart(nullptr);
    CXYChart_destroy(m_chart);
}

void FreqHistogramWidget::setValues(const QVector<double>& values)
{
    if (!hasFiniteValue(values)) {
        m_values.clear();
        return;
    }
    m_values = values;
    rebin();
    redraw();
}

void FreqHistogramWidget::setValues(const double* values, int count)
{
    if (!values || count <= 0) {
        m_values.clear();
        return;
    }
    setValues(QVector<double>(values, values + count));
}

void FreqHistogramWidget::setRangeTexts(const QString& minimumText, const QString& maximumText)
{
    m_pViewer->setRangeTexts(minimumText, maximumText);
}

void FreqHistogramWidget::clearChart()
{
    if (m_pViewer->getChart()) {
        m_pViewer->setChart(nullptr);
        CXYChart_destroy(m_chart);
        m_chart = nullptr;
        m_pViewer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        // Drops the rendered picture the label still holds; otherwise the no-data picture would be
        // painted over the old bars.
        m_pViewer->clear();
        m_values.clear();
    }
    update();
}

void FreqHistogramWidget::onMouseWheelChart(QWheelEvent* event)
{
    // Off the plot area the wheel belongs to the scroll area around us.
    if (!m_pViewer->isMouseOnPlotArea())
        event->ignore();
}

void FreqHistogramWidget::resizeEvent(QResizeEvent* event)
{
    // The viewer covers the whole widget, so the chart built at the widget's
    // size is shown one to one and the axes drawn over it meet the bars.
    m_pViewer->setFixedSize(event->size());
    if (!m_values.isEmpty())
        redraw();
    QWidget::resizeEvent(event);
}

void FreqHistogramWidget::rebin()
{
    ++m_binningRuns;
    // For values from 20 to 70 the step is 50 / 25 = 2, so 33 lands in bin 6 (13 / 2 = 6.5,
    // truncated).
    HistogramBins::compute(m_values, kBinCount, m_bins);
}

void FreqHistogramWidget::redraw()
{
    if (m_values.isEmpty() || m_bins.counts.size() != kBinCount)
        return;
    if (m_pViewer->getChart()) {
        m_pViewer->setChart(nullptr);
        CXYChart_destroy(m_chart);
        m_chart = nullptr;
    }
    m_chart = CXYChart_create(width(), height(), kBackground, kBackground, 0);
    // At the initial 94 by 71 the plot area is 74 by 11; the clamp keeps it from going negative in
    // a widget under 20 wide or 60 high.
    CXYChart_setPlotArea(m_chart, 6, 6, std::max(0, width() - 20), std::max(0, height() - 60), kBackground, -1,
        ChartKit_Transparent, ChartKit_Transparent, ChartKit_Transparent);
    // The chart's own axes stay invisible because HistogramViewer::paintEvent draws the lines,
    // arrows and end texts itself.
    for (CAxis* axis : { CXYChart_xAxis(m_chart), CXYChart_yAxis(m_chart) }) {
        CAxis_setWidth(axis, 2);
        CAxis_setColors(axis, ChartKit_Transparent, ChartKit_Transparent, ChartKit_Transparent, ChartKit_Transparent);
    }
    CAxis_setMargin(CXYChart_xAxis(m_chart), 10, 0);
    // The viewer's texts survive every redraw.
    const auto texts = m_pViewer->rangeTexts();
    m_pViewer->setRangeTexts(texts.first, texts.second);
    CLayer* layer = CXYChart_addBarLayer(m_chart, m_bins.counts.constData(), m_bins.counts.size(), kBarColor, "", 0);
    CLayer_setBorderColor(layer, kBarColor, 0);
    m_pViewer->setChart(m_chart);
    if (!m_pViewer->getImageMapHandler() && m_chart)
        m_pViewer->setImageMap(CBaseChart_getHTMLImageMap(m_chart, "", "", "title='{value}'", 0, 0));
}

} // namespace Zentho
