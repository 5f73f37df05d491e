// The XY chart: layout of the plot area, axes and bars, rendering with
// QPainter, and the image map of the bars.
#include "ChartKit.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ChartKit
{

namespace
{

// Only a top byte of exactly 0xFF counts as transparent. 0xFE000000 still passes as a colour to
// draw, with an alpha of 1.
bool isTransparent(int color)
{
    return (static_cast<unsigned>(color) & 0xFF000000u) == 0xFF000000u;
}

// The top byte counts transparency while QColor wants opacity, hence the subtraction from 255:
// 0x80FF0000 becomes red with alpha 127, and a plain 0xRRGGBB is fully opaque.
QColor toColor(int color)
{
    const unsigned value = static_cast<unsigned>(color);
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF), 255 - int(value >> 24));
}

// Twelve significant digits hide binary rounding and drop trailing zeros: 3.0 gives "3" and 0.1 +
// 0.2 gives "0.3". From 1e12 upwards the text turns to exponent form.
QString formatValue(double value)
{
    return QString::number(value, 'g', 12);
}

} // namespace

// Negative margins become zero, so bars() cannot get a span wider than the plot area.
void Axis::setMargin(int start, int end)
{
    m_startMargin = std::max(0, start);
    m_endMargin = std::max(0, end);
}

void Axis::setColors(int line, int label, int title, int tick)
{
    m_lineColor = line;
    m_labelColor = label;
    m_titleColor = title;
    m_tickColor = tick;
}

void Axis::place(int x, int y)
{
    m_x = x;
    m_y = y;
}

// Copies the values, so the caller's array may go away afterwards. A null pointer or a count of
// zero or less leaves the layer empty, and it then adds no bars. The border starts in the fill
// colour, which render() takes as "no separate border".
Layer::Layer(const double* values, int count, int color, const QString& name, int depth)
    : m_color(color)
    , m_borderColor(color)
    , m_name(name)
    , m_depth(depth)
{
    if (values && count > 0)
        m_values = QVector<double>(values, values + count);
}

void Layer::setBorderColor(int color, int raisedEffect)
{
    Q_UNUSED(raisedEffect)
    m_borderColor = color;
}

BaseChart::BaseChart(int width, int height, int background, int edge, int raised)
    : m_width(std::max(0, width))
    , m_height(std::max(0, height))
    , m_background(background)
    , m_edge(edge)
    , m_raised(raised)
{
}

BaseChart::~BaseChart() = default;

XYChart::~XYChart() = default;

// Negative sizes become zero. The axes depend on the rectangle, so layout() has to follow the
// assignment. The pointer returned is to a member: a second call changes the same object, and the
// pointer lives as long as the chart.
PlotArea* XYChart::setPlotArea(
    int x, int y, int width, int height, int background, int altBackground, int edge, int hGrid, int vGrid)
{
    m_plotArea.m_rect = QRect(x, y, std::max(0, width), std::max(0, height));
    m_plotArea.m_background = background;
    m_plotArea.m_altBackground = altBackground;
    m_plotArea.m_edge = edge;
    m_plotArea.m_hGrid = hGrid;
    m_plotArea.m_vGrid = vGrid;
    layout();
    return &m_plotArea;
}

void XYChart::layout()
{
    // The x axis runs along the plot area's bottom edge, the y axis along its
    // left edge; both start at the lower-left corner.
    const QRect plot = m_plotArea.m_rect;
    // y + height is one row below the last plot row: a plot at y 10 with height 100 ends at row
    // 109 and puts the axes' origin at 110.
    m_xAxis.place(plot.x(), plot.y() + plot.height());
    m_yAxis.place(plot.x(), plot.y() + plot.height());
}

// Layers are held by pointer, so the one returned stays valid when later additions make the vector
// grow. The order of addition is the order in bars() and the order of painting.
Layer* XYChart::addBarLayer(const double* values, int count, int color, const QString& name, int depth)
{
    m_layers.push_back(std::make_unique<Layer>(values, count, color, name, depth));
    return m_layers.back().get();
}

// Nothing is cached: each call works from the present plot rectangle, margins and values, so a
// margin changed after the layer was added still counts. A first pass finds the largest value of
// all layers, a second scales the bars to it.
std::vector<XYChart::Bar> XYChart::bars()
{
    std::vector<Bar> out;
    const QRect plot = m_plotArea.m_rect;
    // Starting from zero means that data without a positive value leaves this at zero, and the
    // test below then avoids the division.
    double largest = 0.0;
    for (const auto& layer : m_layers) {
        for (double v : layer->values()) {
            if (std::isfinite(v))
                largest = std::max(largest, v);
        }
    }
    // The bars of all layers share the axis; every layer's bars stand side
    // by side over the span between the x axis's margins.
    const int left = plot.x() + m_xAxis.startMargin();
    const int span = std::max(0, plot.width() - m_xAxis.startMargin() - m_xAxis.endMargin());
    const int bottom = plot.y() + plot.height();
    for (const auto& layer : m_layers) {
        const int count = layer->values().size();
        for (int i = 0; i < count; ++i) {
            const double value = layer->values().at(i);
            // Both edges come from the same formula, so neighbours share an edge without gaps
            // despite rounding. A span of 10 with 3 bars has edges at 0, 3, 7 and 10, which makes
            // widths of 3, 4 and 3.
            const int x0 = left + int(std::lround(double(span) * i / count));
            const int x1 = left + int(std::lround(double(span) * (i + 1) / count));
            int height = 0;
            // Zero, negative, NaN and infinite values keep height 0. Otherwise the largest bar
            // fills the plot: 5 out of a largest 20 on a plot 100 high gives 25.
            if (largest > 0.0 && std::isfinite(value) && value > 0.0)
                height = int(std::lround(value / largest * plot.height()));
            // Bars of no height are stored as well; render() relies on one entry per value to keep
            // its index in step.
            out.push_back(Bar { QRect(x0, bottom - height, x1 - x0, height), value });
        }
    }
    return out;
}

// Paints from back to front: background, chart edge, plot background, grid, bars, plot edge, axes.
// Whatever comes later covers what came before, so the order of the blocks matters.
QImage XYChart::render()
{
    // A QImage without width or height is null and cannot be painted on, so an empty chart still
    // yields one pixel.
    QImage image(std::max(1, m_width), std::max(1, m_height), QImage::Format_ARGB32_Premultiplied);
    image.fill(isTransparent(m_background) ? QColor(Qt::transparent) : toColor(m_background));
    QPainter painter(&image);
    if (!isTransparent(m_edge)) {
        painter.setPen(toColor(m_edge));
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's size, so the
        // minus 1 keeps the right and bottom lines inside the image.
        painter.drawRect(QRect(0, 0, m_width - 1, m_height - 1));
    }
    const QRect plot = m_plotArea.m_rect;
    if (!isTransparent(m_plotArea.m_background))
        painter.fillRect(plot, toColor(m_plotArea.m_background));
    if (!isTransparent(m_plotArea.m_hGrid)) {
        painter.setPen(toColor(m_plotArea.m_hGrid));
        // Three lines at the quarters; multiplying before dividing keeps the rounding small. A
        // height of 100 puts them 25, 50 and 75 rows below the top.
        for (int i = 1; i < 4; ++i)
            painter.drawLine(plot.left(), plot.top() + plot.height() * i / 4, plot.right(),
                plot.top() + plot.height() * i / 4);
    }
    const std::vector<Bar> drawn = bars();
    if (!isTransparent(m_plotArea.m_vGrid)) {
        painter.setPen(toColor(m_plotArea.m_vGrid));
        // The vertical lines stand at the bars' left edges, so their spacing follows the data and
        // several layers each add their own.
        for (const Bar& bar : drawn)
            painter.drawLine(bar.rect.left(), plot.top(), bar.rect.left(), plot.bottom());
    }
    // Runs on across the layers in the order bars() used. It advances in the loop header, so a
    // skipped bar does not shift those after it.
    size_t index = 0;
    for (const auto& layer : m_layers) {
        for (int i = 0; i < layer->values().size(); ++i, ++index) {
            const QRect rect = drawn[index].rect;
            if (rect.height() <= 0 || rect.width() <= 0)
                continue;
            if (!isTransparent(layer->color()))
                painter.fillRect(rect, toColor(layer->color()));
            // A border in the fill colour is not drawn separately. The outline is shrunk by one
            // pixel to stay within the bar.
            if (!isTransparent(layer->borderColor()) && layer->borderColor() != layer->color()) {
                painter.setPen(toColor(layer->borderColor()));
                painter.drawRect(rect.adjusted(0, 0, -1, -1));
            }
        }
    }
    if (!isTransparent(m_plotArea.m_edge)) {
        painter.setPen(toColor(m_plotArea.m_edge));
        painter.drawRect(plot.adjusted(0, 0, -1, -1));
    }
    // Axis lines; an axis in the transparent colour draws nothing.
    if (!isTransparent(m_xAxis.lineColor())) {
        painter.setPen(QPen(toColor(m_xAxis.lineColor()), m_xAxis.width()));
        painter.drawLine(m_xAxis.x(), m_xAxis.y(), m_xAxis.x() + plot.width(), m_xAxis.y());
    }
    if (!isTransparent(m_yAxis.lineColor())) {
        painter.setPen(QPen(toColor(m_yAxis.lineColor()), m_yAxis.width()));
        painter.drawLine(m_yAxis.x(), m_yAxis.y(), m_yAxis.x(), m_yAxis.y() - plot.height());
    }
    return image;
}

// Writes an entry for each element of bars(), so an area's position in the map equals the bar's
// index; a bar without height gets an empty area. An empty url leaves out the href. The extra
// attributes go in as given, so they must bring their own names and quotes.
QString XYChart::htmlImageMap(
    const QString& url, const QString& queryFormat, const QString& extraAttr, int offsetX, int offsetY)
{
    QString map;
    for (const Bar& bar : bars()) {
        const QRect r = bar.rect.translated(offsetX, offsetY);
        // The right and bottom coordinates are exclusive, unlike QRect::right(): a bar at x 10
        // with width 5 is written as 10 and 15. ImageMapHandler takes the one off again when it
        // reads the map.
        QString area = QStringLiteral("<area shape=\"rect\" coords=\"%1,%2,%3,%4\"")
                           .arg(r.left())
                           .arg(r.top())
                           .arg(r.left() + r.width())
                           .arg(r.top() + r.height());
        const QString value = formatValue(bar.value);
        if (!url.isEmpty()) {
            QString query = queryFormat;
            query.replace(QStringLiteral("{value}"), value);
            // Escaping follows the replacement, so "&" between query parameters becomes "&amp;".
            // Passing both strings in one arg() call keeps a "%2" inside the url from being taken
            // as a placeholder.
            area += QStringLiteral(" href=\"%1%2\"").arg(url, query.toHtmlEscaped());
        }
        if (!extraAttr.isEmpty()) {
            QString extra = extraAttr;
            extra.replace(QStringLiteral("{value}"), value);
            area += QLatin1Char(' ') + extra;
        }
        map += area + QStringLiteral(">\n");
    }
    return map;
}

} // namespace ChartKit

CXYChart* CXYChart_create(int width, int height, int background, int edge, int raised)
{
    return new CXYChart(width, height, background, edge, raised);
}

// Also ends the plot area, axes and layers, so pointers to them obtained earlier must not be used
// afterwards. Null is allowed.
void CXYChart_destroy(CXYChart* chart)
{
    delete chart;
}

// A null chart gives null here and in the getters below, and the axis and layer calls accept null,
// so results can be passed on without a check.
CPlotArea* CXYChart_setPlotArea(CXYChart* chart, int x, int y, int width, int height, int background,
    int altBackground, int edge, int hGrid, int vGrid)
{
    return chart ? chart->setPlotArea(x, y, width, height, background, altBackground, edge, hGrid, vGrid) : nullptr;
}

CPlotArea* CXYChart_getPlotArea(CXYChart* chart)
{
    return chart ? chart->plotArea() : nullptr;
}

CAxis* CXYChart_xAxis(CXYChart* chart)
{
    return chart ? chart->xAxis() : nullptr;
}

CAxis* CXYChart_yAxis(CXYChart* chart)
{
    return chart ? chart->yAxis() : nullptr;
}

// The name is read as UTF-8, and a null name becomes an empty one.
CLayer* CXYChart_addBarLayer(CXYChart* chart, const double* values, int count, int color, const char* name, int depth)
{
    return chart ? chart->addBarLayer(values, count, color, QString::fromUtf8(name ? name : ""), depth) : nullptr;
}

// Zero stands both for a null plot area and for an empty one.
int CPlotArea_getWidth(const CPlotArea* plotArea)
{
    return plotArea ? plotArea->width() : 0;
}

int CPlotArea_getHeight(const CPlotArea* plotArea)
{
    return plotArea ? plotArea->height() : 0;
}

// The width is stored as given, whereas the margins are clamped to zero.
void CAxis_setWidth(CAxis* axis, int width)
{
    if (axis)
        axis->setWidth(width);
}

void CAxis_setMargin(CAxis* axis, int startMargin, int endMargin)
{
    if (axis)
        axis->setMargin(startMargin, endMargin);
}

void CAxis_setColors(CAxis* axis, int line, int label, int title, int tick)
{
    if (axis)
        axis->setColors(line, label, title, tick);
}

// Zero for a null axis, and also until a plot area has been set.
int CAxis_getX(const CAxis* axis)
{
    return axis ? axis->x() : 0;
}

int CAxis_getY(const CAxis* axis)
{
    return axis ? axis->y() : 0;
}

void CLayer_setBorderColor(CLayer* layer, int color, int raisedEffect)
{
    if (layer)
        layer->setBorderColor(color, raisedEffect);
}

// Null strings become empty ones, which drops the href or the extra attributes. A null chart gives
// an empty map.
QString CBaseChart_getHTMLImageMap(
    CBaseChart* chart, const char* url, const char* queryFormat, const char* extraAttr, int offsetX, int offsetY)
{
    if (!chart)
        return QString();
    return chart->htmlImageMap(QString::fromUtf8(url ? url : ""), QString::fromUtf8(queryFormat ? queryFormat : ""),
        QString::fromUtf8(extraAttr ? extraAttr : ""), offsetX, offsetY);
}
