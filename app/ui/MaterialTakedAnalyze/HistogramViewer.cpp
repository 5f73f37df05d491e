// Painting of the histogram view.
#include "HistogramViewer.h"

#include "AppearanceSetting.h"

#include <QLocale>
#include <QPainter>
#include <QSvgRenderer>

// Paints the label's chart picture and draws axes, arrow heads and the two range texts over it, or
// a centred no-data picture when there is no XY chart. Positions are read from the chart at each
// paint, so the overlay follows whichever chart was set last.
static void registerNoDataPicture()
{
    static const bool registered = [] {
        // Q_INIT_RESOURCE must not be used inside a namespace, hence a function at global scope.
        Q_INIT_RESOURCE(WorkAreaImages);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace Zentho
{

HistogramViewer::HistogramViewer(QWidget* parent)
    : QChartViewer(parent)
{
    // Has to come before the renderer, which loads the resource path as it is constructed.
    registerNoDataPicture();
    m_noData = new QSvgRenderer(QStringLiteral(":/Editor/DockWidget/Images/DockWidget/default_no_data_d.svg"), this);
}

HistogramViewer::~HistogramViewer() = default;

void HistogramViewer::setRangeTexts(const QString& minimumText, const QString& maximumText)
{
    m_minimumText = minimumText;
    m_maximumText = maximumText;
    update();
}

void HistogramViewer::paintEvent(QPaintEvent* event)
{
    // Runs before the painter below is opened, so the overlay lands on top and two painters are
    // never active on the widget at once.
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    auto* chart = dynamic_cast<CXYChart*>(getChart());
    if (!chart) {
        // The size check keeps a repaint caused by this resize from resizing again.
        if (QWidget* parent = parentWidget(); parent && size() != parent->size())
            setFixedSize(parent->size());
        m_noData->render(&painter, QRectF((width() - 64) / 2, (height() - 64) / 2, 64, 64));
        return;
    }
    CAxis* xAxis = CXYChart_xAxis(chart);
    CPlotArea* plot = CXYChart_getPlotArea(chart);
    const int x0 = CAxis_getX(xAxis);
    const int y0 = CAxis_getY(xAxis) + 5;
    const int x1 = x0 + CPlotArea_getWidth(plot);
    const int y1 = y0 - CPlotArea_getHeight(plot);
    const QColor grey(151, 151, 151);
    painter.setPen(QPen(grey, 1));
    painter.drawLine(x0, y0, x1, y0);
    painter.drawLine(x0, y0, x0, y1);
    painter.setBrush(grey);
    painter.drawPolygon(QPolygon({ QPoint(x1, y0 - 6), QPoint(x1 + 10, y0), QPoint(x1, y0 + 6) }));
    painter.drawPolygon(QPolygon({ QPoint(x0 + 6, y1), QPoint(x0, y1 - 10), QPoint(x0 - 6, y1) }));
    QFont font = AppearanceSetting::defaultFont(QLocale::Chinese);
    font.setPointSize(10);
    painter.setFont(font);
    painter.drawText(QPoint(x0, y0 + 16), m_minimumText);
    // The text's width is taken off so that it ends about 6 pixels before x1: with x1 = 180 and a
    // width of 40 it starts at 134.
    const int w = painter.fontMetrics().boundingRect(m_maximumText).width();
    painter.drawText(QPoint(x1 - w - 6, y0 + 16), m_maximumText);
}

void HistogramViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

} // namespace Zentho
