// The chart layer's viewer: a label that shows a rendered chart, shows the
// value of the image-map area under the pointer as a tool tip, and reports
// wheel turns.
#pragma once

#include "ChartKit.h"

#include <QLabel>
#include <QRect>
#include <QString>
#include <QVector>

#include <memory>

class QWheelEvent;

namespace ChartKit
{

// The areas of an HTML image map: rectangles with their attributes.
class ImageMapHandler
{
public:
    struct Area {
        QRect rect;
        QString title;
    };

    explicit ImageMapHandler(const QString& imageMap);

    const QVector<Area>& areas() const { return m_areas; }
    // The area at a point in chart coordinates; -1 for none.
    int areaAt(const QPoint& chartPoint) const;

private:
    QVector<Area> m_areas;
};

} // namespace ChartKit

class QChartViewer : public QLabel
{
    Q_OBJECT

public:
    explicit QChartViewer(QWidget* parent = nullptr);
    ~QChartViewer() override;

    // Renders the chart into the label's pixmap and drops the image map;
    // null clears the pixmap. The viewer does not own the chart.
    void setChart(CBaseChart* chart);
    CBaseChart* getChart() const { return m_chart; }

    void setImageMap(const QString& imageMap);
    // Null while no image map is set.
    const ChartKit::ImageMapHandler* getImageMapHandler() const { return m_imageMap.get(); }

    // A viewer point in chart coordinates: the pixmap is scaled to the
    // viewer when scaled contents are on.
    QPoint toChart(const QPoint& viewerPoint) const;
    // Whether the pointer's last known place lies on the plot area of an
    // XY chart, extended by the x axis's margins.
    bool isMouseOnPlotArea() const;
    // The pointer's last known place over the viewer.
    QPoint mousePosition() const { return m_mousePos; }

signals:
    void mouseWheel(QWheelEvent* event);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    CBaseChart* m_chart = nullptr;
    std::unique_ptr<ChartKit::ImageMapHandler> m_imageMap;
    QPoint m_mousePos { -1, -1 };
    int m_hoveredArea = -1;
};
