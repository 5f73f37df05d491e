// Progress ring.
#include "CRoundProgressBar.h"

#include <QPainter>
#include <QPen>
#include <QtMath>

namespace Velkit
{

// Draws a percentage as a ring with the number in its middle. The setters store a value and
// request a repaint; paintEvent works out the geometry from the current size each time.
CRoundProgressBar::CRoundProgressBar(QWidget* parent)
    : QWidget(parent)
{
}

void CRoundProgressBar::setPercentage(float percentage)
{
    // NaN holds at 0 as well.
    const float held = percentage > 0.0f ? qMin(percentage, 100.0f) : 0.0f;
    // Comparing relative to zero would fail, so both sides are shifted by one.
    if (qFuzzyCompare(held + 1.0f, m_percentage + 1.0f))
        return;
    m_percentage = held;
    update();
}

QColor CRoundProgressBar::trackColor() const
{
    // An unset colour follows the palette, including later palette changes.
    return m_trackColor.isValid() ? m_trackColor : palette().color(QPalette::Mid);
}

void CRoundProgressBar::setTrackColor(const QColor& colour)
{
    m_trackColor = colour;
    update();
}

QColor CRoundProgressBar::arcColor() const
{
    return m_arcColor.isValid() ? m_arcColor : palette().color(QPalette::Highlight);
}

void CRoundProgressBar::setArcColor(const QColor& colour)
{
    m_arcColor = colour;
    update();
}

QSize CRoundProgressBar::sizeHint() const
{
    return QSize(128, 128);
}

void CRoundProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height());
    const qreal thickness = qMax<qreal>(3.0, side / 14.0);
    // The pen is centred on its path, so the ring is inset by half the thickness to stay inside
    // the widget. A side of 128 gives a thickness of about 9.1 and an inset of 4.6.
    const QRectF ring = QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side)
                            .adjusted(thickness / 2, thickness / 2, -thickness / 2, -thickness / 2);

    QPen track(trackColor(), thickness, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(track);
    painter.drawEllipse(ring);

    // 25 percent spans 90 degrees, passed as -1440; negative runs clockwise.
    if (m_percentage > 0.0f) {
        QPen arc(arcColor(), thickness, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(arc);
        // Clockwise from twelve o'clock; Qt counts sixteenths of a degree.
        painter.drawArc(ring, 90 * 16, -qRound(m_percentage * 3.6 * 16));
    }

    QFont font = painter.font();
    font.setPixelSize(qMax(8, side / 6));
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    // The number is rounded, so 99.6 reads 100% before the ring closes.
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1%").arg(qRound(m_percentage)));
}

} // namespace Velkit
