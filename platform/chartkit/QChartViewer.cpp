// The chart viewer: the rendered chart as the label's pixmap, the image
// map's tool tips and the wheel signal.
#include "QChartViewer.h"

#include <QMouseEvent>
#include <QRegularExpression>
#include <QToolTip>
#include <QWheelEvent>

namespace ChartKit
{

// An outer pattern finds the area tags and an inner one walks through the attributes of each; only
// coords and title are kept. Areas stay in map order, but one without exactly four coordinates is
// left out and moves up the indices of those after it.
ImageMapHandler::ImageMapHandler(const QString& imageMap)
{
    static const QRegularExpression areaPattern(QStringLiteral("<area\\b([^>]*)>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attributePattern(
        QStringLiteral("(\\w+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    auto areas = areaPattern.globalMatch(imageMap);
    while (areas.hasNext()) {
        const QString attributes = areas.next().captured(1);
        Area area;
        bool hasRect = false;
        auto it = attributePattern.globalMatch(attributes);
        while (it.hasNext()) {
            const auto match = it.next();
            const QString name = match.captured(1).toLower();
            // Only one of the two quoting styles takes part in a match; the group of the other is
            // null.
            const QString value = match.captured(2).isNull() ? match.captured(3) : match.captured(2);
            if (name == QLatin1String("coords")) {
                const QStringList parts = value.split(QLatin1Char(','));
                if (parts.size() == 4) {
                    const int left = parts[0].trimmed().toInt();
                    const int top = parts[1].trimmed().toInt();
                    const int right = parts[2].trimmed().toInt();
                    const int bottom = parts[3].trimmed().toInt();
                    // The map's right and bottom are exclusive while QRect's corner points are
                    // inclusive: 10,20,15,40 gives width 5 and height 20. A bar without height
                    // ends up as an empty rectangle that contains no point.
                    area.rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
                    hasRect = true;
                }
            } else if (name == QLatin1String("title")) {
                area.title = value;
            }
        }
        if (hasRect)
            m_areas.push_back(area);
    }
}

// The first hit wins, so where bars of several layers overlap, the earlier layer answers.
int ImageMapHandler::areaAt(const QPoint& chartPoint) const
{
    for (int i = 0; i < m_areas.size(); ++i) {
        if (m_areas[i].rect.contains(chartPoint))
            return i;
    }
    return -1;
}

} // namespace ChartKit

QChartViewer::QChartViewer(QWidget* parent)
    : QLabel(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and no tip would show on
    // plain hovering.
    setMouseTracking(true);
}

QChartViewer::~QChartViewer() = default;

// Renders once, here: later changes to the chart show only after another call. The pointer is kept
// for toChart() and isMouseOnPlotArea(), so the chart must outlive its use here or be replaced
// first.
void QChartViewer::setChart(CBaseChart* chart)
{
    m_chart = chart;
    m_imageMap.reset();
    m_hoveredArea = -1;
    if (chart)
        setPixmap(QPixmap::fromImage(chart->render()));
    else
        setPixmap(QPixmap());
}

void QChartViewer::setImageMap(const QString& imageMap)
{
    m_imageMap = std::make_unique<ChartKit::ImageMapHandler>(imageMap);
    // The old index belongs to the former map; the next mouse move looks the area up afresh.
    m_hoveredArea = -1;
}

QPoint QChartViewer::toChart(const QPoint& viewerPoint) const
{
    if (!m_chart || !hasScaledContents() || width() <= 0 || height() <= 0)
        return viewerPoint;
    // A chart 400 wide shown 200 wide maps x 50 to 100. The multiplication comes first so that the
    // integer division loses little.
    return QPoint(viewerPoint.x() * m_chart->width() / width(), viewerPoint.y() * m_chart->height() / height());
}

bool QChartViewer::isMouseOnPlotArea() const
{
    // The cast gives null both when there is no chart and when it is of another type.
    auto* chart = dynamic_cast<ChartKit::XYChart*>(m_chart);
    if (!chart)
        return false;
    // The axes lie on the plot area's left and bottom edges; a pointer on
    // their lines counts as on the plot area.
    const QRect extended = chart->plotArea()->rect().adjusted(-chart->yAxis()->width(), 0, 0,
        chart->xAxis()->width());
    return extended.contains(toChart(m_mousePos));
}

void QChartViewer::mouseMoveEvent(QMouseEvent* event)
{
    m_mousePos = event->pos();
    if (m_imageMap) {
        const int area = m_imageMap->areaAt(toChart(event->pos()));
        // Acts only when the area changes, so moving within one bar does not show its tip again.
        if (area != m_hoveredArea) {
            m_hoveredArea = area;
            if (area >= 0)
                QToolTip::showText(event->globalPos(), m_imageMap->areas().at(area).title, this);
            else
                QToolTip::hideText();
        }
    }
    QLabel::mouseMoveEvent(event);
}

void QChartViewer::leaveEvent(QEvent* event)
{
    m_mousePos = QPoint(-1, -1);
    if (m_hoveredArea >= 0)
        QToolTip::hideText();
    m_hoveredArea = -1;
    QLabel::leaveEvent(event);
}

// The position is stored before the signal, so a receiver that asks isMouseOnPlotArea() gets the
// place of this wheel turn. The event lives only during this call, so receivers need a direct
// connection.
void QChartViewer::wheelEvent(QWheelEvent* event)
{
    m_mousePos = event->position().toPoint();
    // Taken by default; a receiver of mouseWheel may ignore it so that it
    // goes on to the parent.
    event->accept();
    emit mouseWheel(event);
}
