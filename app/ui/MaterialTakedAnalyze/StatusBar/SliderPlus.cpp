/*
 * Keeps the slider's value pair and turns it into pixel geometry and back. Typed values, handle
 * drags, bar drags and setValues are each constrained in their own way and then meet in
 * applyValues, the one place that changes the pair, lays out the children and emits both
 * valueChanged signals. Values, range, marks and minimum span are integers multiplied by the same
 * scale, so the scale has to be set before them. Layout starts with resizeEvent, which derives the
 * groove and the handle size that the other geometry builds on.
 */
#include "SliderPlus.h"

#include "SliderHandle.h"
#include "SliderScale.h"
#include "SliderTip.h"
#include "SpaceHover.h"

#include <QPainter>
#include <QResizeEvent>

#include <climits>
#include <cmath>

namespace Zentho
{

SliderPlus::SliderPlus(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    m_bar = new SpaceHover(this);
    m_leftHandle = new SliderHandle(this, SliderHandle::Left);
    m_rightHandle = new SliderHandle(this, SliderHandle::Right);
    for (SliderHandle* handle : { m_leftHandle, m_rightHandle }) {
        connect(handle, &SliderHandle::sliderAboutToMove, this, &SliderPlus::onSliderMoved);
        connect(handle, &SliderHandle::sliderDistanceChange, this, &SliderPlus::refreshTips);
        connect(handle, &SliderHandle::tabHandleSwitch, this, &SliderPlus::switchTips);
    }
    connect(m_bar, &SpaceHover::spacerAboutToMove, this, &SliderPlus::onSpacerMoved);
}

void SliderPlus::setScale(int scale)
{
    // Integers already held are not converted; after a change of scale the span, range, marks and
    // values have to be set again.
    if (scale != 0)
        m_scale = scale;
}

void SliderPlus::setMinimumSpan(double span)
{
    // Truncation can make the span vanish: 0.5 gives 5 at scale 10 but 0 at scale 1, where the
    // handles may meet.
    m_minimumSpan = scaledToInt(m_scale * std::fabs(span));
}

void SliderPlus::setUnit(const QString& unit)
{
    m_leftHandle->tip()->setUnit(unit);
    m_rightHandle->tip()->setUnit(unit);
}

bool SliderPlus::setRange(double minimum, double maximum)
{
    return setRange(scaledToInt(minimum * m_scale), scaledToInt(maximum * m_scale));
}

bool SliderPlus::setRange(int minimum, int maximum)
{
    if (maximum < minimum)
        return false;
    // The current values are not moved into the new range and no signal is sent; a value left
    // outside is drawn by handleRect's special cases.
    m_minimum = minimum;
    m_maximum = maximum;
    updateMarkBand();
    relayout();
    updateTipSpinRanges();
    return true;
}

void SliderPlus::updateTipSpinRanges()
{
    // Runs only from setRange, so the tips learn of a new scale with the next range.
    const int decimals = decimalsForScale(m_scale);
    for (SliderHandle* handle : { m_leftHandle, m_rightHandle }) {
        handle->tip()->setSpinRange(
            static_cast<double>(m_minimum) / m_scale, static_cast<double>(m_maximum) / m_scale, decimals);
    }
}

bool SliderPlus::setValues(double low, double high)
{
    // Rounded before scaledToInt truncates: 0.29 at scale 100 multiplies to just under 29 and
    // would otherwise become 28.
    return setValues(scaledToInt(std::round(m_scale * low)), scaledToInt(std::round(m_scale * high)));
}

bool SliderPlus::setValues(int low, int high)
{
    if (low > high)
        return false;
    // The smallest int as right value stands for "keep the current right".
    const int right = high == INT_MIN ? m_right : high;
    // The low value is settled first and the high one follows from it. In a range of 0 to 1000
    // with a span of 5, 300 and 302 become 297 and 302, while -10 and 2 become 0 and 5.
    if (m_bounded && low < m_minimum) {
        low = m_minimum;
    } else {
        if (m_bounded)
            low = qMin(low, m_maximum);
        low = qMin(low, right - m_minimumSpan);
    }
    if (m_bounded && high > m_maximum) {
        high = m_maximum;
    } else {
        if (m_bounded)
            high = qMax(high, m_minimum);
        high = qMax(high, low + m_minimumSpan);
    }
    applyValues(low, high);
    return true;
}

bool SliderPlus::setMarks(double low, double high)
{
    return setMarks(scaledToInt(low * m_scale), scaledToInt(high * m_scale));
}

bool SliderPlus::setMarks(int low, int high)
{
    if (high < low)
        return false;
    m_lowMark = low;
    m_highMark = high;
    updateMarkBand();
    update();
    return true;
}

void SliderPlus::applyValues(int low, int high)
{
    // An unchanged pair emits nothing, which ends the loop when a slot sets the same values again.
    // The members change before the signals, so slots read the new pair.
    if (low != m_left || high != m_right) {
        m_left = low;
        m_right = high;
        relayout();
        emit valueChanged(low, high);
        emit valueChanged(static_cast<double>(low) / m_scale, static_cast<double>(high) / m_scale);
    }
    // Done for an unchanged pair too, because the scale or the bounded flag may have changed
    // since.
    m_leftHandle->tip()->showValue(m_left, m_scale, m_bounded);
    m_rightHandle->tip()->showValue(m_right, m_scale, m_bounded);
}

void SliderPlus::setHandleValue(int side, int value)
{
    if (side == SliderHandle::Left) {
        if (value == m_left)
            return;
        if (m_bounded) {
            if (value < m_minimum) {
                applyValues(m_minimum, m_right);
                return;
            }
            value = qMin(value, m_maximum);
        }
        // The other handle stays put and the moved one stops short of it: with right at 300 and a
        // span of 5, a typed 400 becomes 295.
        applyValues(qMin(value, m_right - m_minimumSpan), m_right);
        return;
    }
    if (value == m_right)
        return;
    if (m_bounded) {
        if (value > m_maximum) {
            applyValues(m_left, m_maximum);
            return;
        }
        value = qMax(value, m_minimum);
    }
    applyValues(m_left, qMax(value, m_left + m_minimumSpan));
}

int SliderPlus::deltaFor(int pixels) const
{
    if (m_groove.width() <= 0)
        return 0;
    // Over a range of 0 to 1000 and a groove of 200 pixels, 10 pixels give 50. The product is
    // formed in 64 bits because large scales make it outgrow an int.
    return static_cast<int>(static_cast<qint64>(m_maximum - m_minimum) * pixels / m_groove.width());
}

void SliderPlus::onSliderMoved()
{
    // Both handles share this slot, so it works only when called through their signal; a direct
    // call has no sender and returns.
    auto* handle = qobject_cast<SliderHandle*>(sender());
    if (!handle || m_groove.isEmpty() || !handle->isDragging())
        return;
    // Counted from the press value and the whole travel, so truncation does not add up over many
    // moves and a returning cursor brings the old value back.
    const int candidate = handle->pressValue() + deltaFor(handle->movePos().x() - handle->pressPos().x());
    if (handle->side() == SliderHandle::Left) {
        int left = candidate;
        if (m_bounded) {
            if (left < m_minimum) {
                applyValues(m_minimum, m_right);
                return;
            }
            left = qMin(left, m_maximum);
        }
        applyValues(qMin(left, m_right - m_minimumSpan), m_right);
        return;
    }
    int right = candidate;
    if (m_bounded) {
        if (right > m_maximum) {
            applyValues(m_left, m_maximum);
            return;
        }
        right = qMax(right, m_minimum);
    }
    applyValues(m_left, qMax(right, m_left + m_minimumSpan));
}

void SliderPlus::onSpacerMoved()
{
    if (!m_bar->isDragging())
        return;
    const int travel = m_bar->movePos().x() - m_bar->pressPos().x();
    const int delta = deltaFor(travel);
    int left = m_bar->pressLeft() + delta;
    int right = m_bar->pressRight() + delta;
    // A bar drag moves both ends together; at an end of the range the bar stops with its span
    // intact, so 100 to 300 moved by -150 becomes 0 to 200.
    const int span = m_right - m_left;
    if (travel <= 0) {
        if (m_bounded) {
            if (left < m_minimum) {
                applyValues(m_minimum, m_minimum + span);
                return;
            }
            left = qMin(left, m_maximum);
        }
        // Limits the step of one report when the cursor turns back quickly: a bar pressed at 500
        // to 600 and now at 0 to 100 goes to 95 to 195 with a span of 5, not straight to 500.
        if (left > m_right - m_minimumSpan) {
            left = m_right - m_minimumSpan;
            right = left + span;
        }
        applyValues(left, right);
        return;
    }
    if (m_bounded) {
        if (right > m_maximum) {
            applyValues(m_maximum - span, m_maximum);
            return;
        }
        right = qMax(right, m_minimum);
    }
    if (right < m_left + m_minimumSpan) {
        right = m_left + m_minimumSpan;
        left = right - span;
    }
    applyValues(left, right);
}

void SliderPlus::switchTips(QString tabName)
{
    // The names must match those SliderHandle gives its tips; any name other than LeftTip opens
    // the left handle's editor.
    SliderHandle* other = tabName == QLatin1String("LeftTip") ? m_rightHandle : m_leftHandle;
    other->startTipEditing();
}

void SliderPlus::refreshTips(int distance)
{
    m_leftHandle->placeTip(distance);
    m_rightHandle->placeTip(distance);
}

int SliderPlus::barWidth() const
{
    return m_bar->width();
}

int SliderPlus::offsetOf(int value) const
{
    if (m_maximum == m_minimum)
        return 0;
    // Not clamped: with 0 to 1000 on 200 pixels, 250 gives 50 and -100 gives -20. handleRect
    // relies on such offsets to recognise values outside the range.
    return static_cast<int>(
        static_cast<qint64>(m_groove.width()) * (static_cast<qint64>(value) - m_minimum) / (m_maximum - m_minimum));
}

void SliderPlus::updateMarkBand()
{
    // The band depends on groove, range and marks, so a change to any of them has to call this
    // again. With the groove at x = 16, 200 pixels wide, and a range of 0 to 1000, marks 200 and
    // 400 give x = 56 and 96.
    if (m_groove.isEmpty() || m_maximum == m_minimum) {
        m_markBand = QRect();
        return;
    }
    const double width = m_groove.width();
    const double span = static_cast<double>(m_maximum) - m_minimum;
    const int x1 = m_groove.left() + static_cast<int>((m_lowMark - m_minimum) / span * width);
    const int x2 = m_groove.left() + static_cast<int>((m_highMark - m_minimum) / span * width);
    m_markBand = QRect(QPoint(x1, m_groove.top()), QPoint(x2, m_groove.bottom()));
}

QRect SliderPlus::handleRect(int offset) const
{
    const int grooveWidth = m_groove.width();
    const int grooveHeight = m_groove.height();
    // Below the range the handle stays at the left end and shrinks: offset -540 with a groove
    // height of 20 takes off 10 pixels. Beyond the right end the same excess moves it 10 pixels
    // left and up instead.
    if (offset < 0) {
        const int shrink = -offset * grooveHeight / 1080;
        return m_handleTemplate.adjusted(0, 0, -shrink, -shrink);
    }
    if (offset > grooveWidth) {
        const int shift = (offset - grooveWidth) * grooveHeight / 1080;
        return m_handleTemplate.translated(grooveWidth - shift, -shift);
    }
    return m_handleTemplate.translated(offset, 0);
}

void SliderPlus::relayout()
{
    // Before the first usable resize there is no handle size; resizeEvent lays out the values set
    // until then.
    if (m_handleTemplate.isEmpty())
        return;
    update();
    m_leftOffset = offsetOf(m_left);
    m_rightOffset = offsetOf(m_right);
    const int grooveWidth = m_groove.width();
    const int x1 = m_groove.left() + qBound(0, m_leftOffset, grooveWidth);
    const int x2 = m_groove.left() + qBound(0, m_rightOffset, grooveWidth);
    // The bar comes before the handles, since their move events read its width to place the tips.
    m_bar->setGeometry(x1, m_groove.top(), qMax(0, x2 - x1), m_groove.height());
    m_leftHandle->setGeometry(handleRect(m_leftOffset));
    m_rightHandle->setGeometry(handleRect(m_rightOffset));
    // Keeps the handles above the bar where they overlap; the right one ends on top when they
    // meet.
    m_leftHandle->raise();
    m_rightHandle->raise();
}

void SliderPlus::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int t = static_cast<int>(h * 0.62);
    m_handleTemplate = QRect(4, h - t - 1, t, t);
    const int g = static_cast<int>(std::ceil(std::ceil(h * 0.618) * 0.618));
    // The groove starts half a handle in, so a handle's centre sits exactly on its value. A height
    // of 40 gives 24 pixel handles and a groove 16 high at x = 16, and a width of 232 leaves it
    // 200 pixels.
    m_groove = QRect(t / 2 + 4, (h - g) / 2, qMax(0, w - t - 8), g);
    updateMarkBand();
    relayout();
}

void SliderPlus::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}

void SliderPlus::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x4B, 0x55, 0x62));
    painter.drawRoundedRect(m_groove, 1, 1);
    if (!m_markBand.isEmpty()) {
        painter.setBrush(QColor(255, 255, 255, 51));
        painter.drawRoundedRect(m_markBand, 1, 1);
    }
}

} // namespace Zentho
