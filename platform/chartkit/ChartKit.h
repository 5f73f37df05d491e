// Our chart layer: an XY chart with a plot area, two axes and bar layers,
// rendered with QPainter into an image, and an HTML-style image map of the
// bars. The C-style calls are what the histogram uses; the classes behind
// them also answer what they drew, so a test can read the rendering back.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

// Colours are 0xRRGGBB; the top byte is transparency, and this one draws
// nothing.
constexpr int ChartKit_Transparent = static_cast<int>(0xFF000000u);

namespace ChartKit
{

class Axis
{
public:
    int width() const { return m_width; }
    void setWidth(int width) { m_width = width; }
    int startMargin() const { return m_startMargin; }
    int endMargin() const { return m_endMargin; }
    void setMargin(int start, int end);
    void setColors(int line, int label, int title, int tick);
    int lineColor() const { return m_lineColor; }
    // Where the axis lies on the chart (set when the plot area is set).
    int x() const { return m_x; }
    int y() const { return m_y; }
    void place(int x, int y);

private:
    int m_width = 1;
    int m_startMargin = 0;
    int m_endMargin = 0;
    int m_lineColor = 0x000000;
    int m_labelColor = 0x000000;
    int m_titleColor = 0x000000;
    int m_tickColor = 0x000000;
    int m_x = 0;
    int m_y = 0;
};

class PlotArea
{
public:
    QRect rect() const { return m_rect; }
    int width() const { return m_rect.width(); }
    int height() const { return m_rect.height(); }

private:
    friend class XYChart;
    QRect m_rect;
    int m_background = ChartKit_Transparent;
    int m_altBackground = ChartKit_Transparent;
    int m_edge = ChartKit_Transparent;
    int m_hGrid = ChartKit_Transparent;
    int m_vGrid = ChartKit_Transparent;
};

class Layer
{
public:
    Layer(const double* values, int count, int color, const QString& name, int depth);

    const QVector<double>& values() const { return m_values; }
    int color() const { return m_color; }
    int borderColor() const { return m_borderColor; }
    void setBorderColor(int color, int raisedEffect);
    QString name() const { return m_name; }

private:
    QVector<double> m_values;
    int m_color;
    int m_borderColor;
    QString m_name;
    int m_depth;
};

class BaseChart
{
public:
    BaseChart(int width, int height, int background, int edge, int raised);
    virtual ~BaseChart();

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Draws the chart; the image is width x height.
    virtual QImage render() = 0;
    // One <area> per drawn bar, in bar order, at the chart's coordinates
    // plus the offsets; "{value}" in the extra attributes is the bar's value.
    virtual QString htmlImageMap(
        const QString& url, const QString& queryFormat, const QString& extraAttr, int offsetX, int offsetY) = 0;

protected:
    int m_width;
    int m_height;
    int m_background;
    int m_edge;
    int m_raised;
};

class XYChart : public BaseChart
{
public:
    using BaseChart::BaseChart;
    ~XYChart() override;

    PlotArea* setPlotArea(int x, int y, int width, int height, int background, int altBackground, int edge,
        int hGrid, int vGrid);
    PlotArea* plotArea() { return &m_plotArea; }
    Axis* xAxis() { return &m_xAxis; }
    Axis* yAxis() { return &m_yAxis; }
    Layer* addBarLayer(const double* values, int count, int color, const QString& name, int depth);

    QImage render() override;
    QString htmlImageMap(
        const QString& url, const QString& queryFormat, const QString& extraAttr, int offsetX, int offsetY) override;

    // What the last layout placed: one rectangle per bar of every layer, in
    // order, with the value it stands for.
    struct Bar {
        QRect rect;
        double value = 0.0;
    };
    std::vector<Bar> bars();

private:
    void layout();

    PlotArea m_plotArea;
    Axis m_xAxis;
    Axis m_yAxis;
    std::vector<std::unique_ptr<Layer>> m_layers;
};

} // namespace ChartKit

using CXYChart = ChartKit::XYChart;
using CBaseChart = ChartKit::BaseChart;
using CAxis = ChartKit::Axis;
using CPlotArea = ChartKit::PlotArea;
using CLayer = ChartKit::Layer;

// The calls the histogram makes. The chart owns its plot area, axes and
// layers; the caller deletes the chart.
CXYChart* CXYChart_create(int width, int height, int background, int edge, int raised);
void CXYChart_destroy(CXYChart* chart);
CPlotArea* CXYChart_setPlotArea(CXYChart* chart, int x, int y, int width, int height, int background,
    int altBackground, int edge, int hGrid, int vGrid);
CPlotArea* CXYChart_getPlotArea(CXYChart* chart);
CAxis* CXYChart_xAxis(CXYChart* chart);
CAxis* CXYChart_yAxis(CXYChart* chart);
CLayer* CXYChart_addBarLayer(CXYChart* chart, const double* values, int count, int color, const char* name, int depth);
int CPlotArea_getWidth(const CPlotArea* plotArea);
int CPlotArea_getHeight(const CPlotArea* plotArea);
void CAxis_setWidth(CAxis* axis, int width);
void CAxis_setMargin(CAxis* axis, int startMargin, int endMargin);
void CAxis_setColors(CAxis* axis, int line, int label, int title, int tick);
int CAxis_getX(const CAxis* axis);
int CAxis_getY(const CAxis* axis);
void CLayer_setBorderColor(CLayer* layer, int color, int raisedEffect);
QString CBaseChart_getHTMLImageMap(
    CBaseChart* chart, const char* url, const char* queryFormat, const char* extraAttr, int offsetX, int offsetY);
