/*
 * Couples a two-handled rail with a label at each end and reports the chosen pair in steps of the
 * current precision. Values set from outside are stored as scaled integers and passed to the rail;
 * moves of the rail come back through onSliderValueChanged, which updates those integers and emits
 * the signal from them. The precision index gives both the decimals of the labels and the scale of
 * the integers, so it must be set before the range and the values.
 */
#include "DoubleSliderWidget.h"

#include "DelayedProcesser.h"
#include "SliderPlus.h"
#include "SliderScale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace Zentho
{

DoubleSliderWidget::DoubleSliderWidget(QWidget* parent, int precisionIndex, QString unit)
    : QWidget(parent)
    , m_unit(std::move(unit))
{
    setObjectName(QStringLiteral("DoubleSliderWidget"));
    resize(348, 30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);
    auto* horizontal = new QHBoxLayout();
    horizontal->setObjectName(QStringLiteral("horizontalLayout"));
    horizontal->setSpacing(0);
    vertical->addLayout(horizontal);

    m_labelSpanLeft = new QLabel(QStringLiteral("DvjqpZkvmFxTlPc"), this);
    m_labelSpanLeft->setObjectName(QStringLiteral("labelSpanLeft"));
    m_labelSpanLeft->setMinimumSize(46, 14);
    m_labelSpanLeft->setMaximumSize(60, 14);
    m_labelSpanLeft->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_rail = new SliderPlus(this);
    m_rail->setObjectName(QStringLiteral("SliderRail"));
    m_rail->setMinimumHeight(28);
    m_rail->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_labelSpanRight = new QLabel(QStringLiteral("McWTsXtvkYGekVMY"), this);
    m_labelSpanRight->setObjectName(QStringLiteral("labelSpanRight"));
    m_labelSpanRight->setMinimumSize(46, 14);
    m_labelSpanRight->setMaximumSize(60, 14);
    m_labelSpanRight->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontal->addWidget(m_labelSpanLeft);
    horizontal->addWidget(m_rail);
    horizontal->addWidget(m_labelSpanRight);

    // The precision comes first because setRange formats the labels with it. The rail is connected
    // last, and the NoValue pair keeps it silent until real values arrive.
    setPrecision(precisionIndex);
    m_rail->setUnit(m_unit);
    m_rail->setMinimumSpan(m_minimumSpan);
    setRange(-20, 150);
    setValues(NoValue, NoValue);
    attachRail();
}

// A scale of 0 marks an index that is not supported; the earlier precision then stays in force.
// After a change the values must be set again, since the stored integers belong to the old scale:
// 253 means 25.3 at scale 10 but 2.53 at scale 100.
bool DoubleSliderWidget::setPrecision(int index)
{
    const int scale = scaleForPrecision(index);
    if (scale == 0)
        return false;
    m_precisionIndex = index;
    m_rail->setScale(scale);
    return true;
}

int DoubleSliderWidget::scale() const
{
    return m_rail->scale();
}

void DoubleSliderWidget::setRange(double lower, double upper)
{
    const QLocale locale;
    m_labelSpanLeft->setText(QStringLiteral("%1%2").arg(locale.toString(lower, 'f', m_precisionIndex), m_unit));
    m_labelSpanRight->setText(QStringLiteral("%1%2").arg(locale.toString(upper, 'f', m_precisionIndex), m_unit));
    // The rail's ends are rounded to tenths whatever the precision: 36.64 becomes 36.6.
    m_rail->setRange(std::round(lower * 10) * 0.1, std::round(upper * 10) * 0.1);
}

void DoubleSliderWidget::setValues(double low, double high)
{
    // Only a pair of two NoValue entries mutes the rail; its handles then stay where they are, and
    // the next real pair unmutes it.
    if (low == NoValue && high == NoValue) {
        m_rail->blockSignals(true);
        return;
    }
    m_rail->blockSignals(false);
    m_lastLeft = scaledToInt(std::round(low * scale()));
    m_lastRight = scaledToInt(std::round(high * scale()));
    m_rail->setValues(low, high);
}

void DoubleSliderWidget::setMarks(double low, double high)
{
    m_rail->setMarks(low, high);
}

// The end labels show the new unit from the next setRange on, which builds their texts.
void DoubleSliderWidget::setUnit(QString unit)
{
    m_unit = std::move(unit);
    m_rail->setUnit(m_unit);
}

void DoubleSliderWidget::detachRail()
{
    disconnect(m_railConnection);
    // Clearing the handle lets attachRail connect again.
    m_railConnection = {};
}

void DoubleSliderWidget::attachRail()
{
    // A second connection would run the handler twice for each move.
    if (m_railConnection)
        return;
    m_railConnection = connect(m_rail, QOverload<double, double>::of(&SliderPlus::valueChanged), this,
        &DoubleSliderWidget::onSliderValueChanged);
}

// The cast prevents an integer division: 253 at scale 10 gives 25.3, not 25.
double DoubleSliderWidget::reportedLeft() const
{
    return static_cast<double>(m_lastLeft) / scale();
}

double DoubleSliderWidget::reportedRight() const
{
    return static_cast<double>(m_lastRight) / scale();
}

void DoubleSliderWidget::onSliderValueChanged(double LeftSliderValue, double RightSliderValue)
{
    // A drag reports every pixel; only the newest pair of a burst reaches
    // the work area. The posted task may outlive the widget.
    QPointer<DoubleSliderWidget> self(this);
    execLatestByKey(
        ZENTHO_CALL_SITE_KEY,
        [self, LeftSliderValue, RightSliderValue]() {
            if (!self)
                return;
            // Read when the task runs, so a precision changed since the drag already applies.
            const int scale = self->scale();
            const int left = scaledToInt(LeftSliderValue * scale);
            const int right = scaledToInt(RightSliderValue * scale);
            const int tolerance = 1 / scale;
            if (std::abs(left - self->m_lastLeft) > tolerance || std::abs(right - self->m_lastRight) > tolerance) {
                self->m_lastLeft = left;
                self->m_lastRight = right;
            }
            // Sent for each task that runs, even if the stored pair did not change; listeners get
            // the stored values, not the raw slider positions.
            emit self->signalSliderValueChanged(self->reportedLeft(), self->reportedRight());
        },
        false);
}

} // namespace Zentho
