/*
 * Draws a bubble window with an arrow that shows a slider handle's value and lets the user type a
 * new one. Values come in as scaled integers through showValue, with the spin box's signals
 * blocked. Typed values go out through its textChanged signal, which onSpinboxValueChanged passes
 * to the rail. The current page of the stack is the only record of whether editing is on, and
 * eventFilter turns keys and lost focus into finishEditing or cancelEditing. Call setSpinRange
 * before showValue, because the spin box clamps and rounds what it is given.
 */
#include "SliderTip.h"

#include "SliderHandle.h"
#include "SliderPlus.h"
#include "SliderScale.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>

namespace Zentho
{

namespace
{

const QColor kTipColor(0x4B, 0x55, 0x62);

} // namespace

SliderTip::SliderTip(QWidget* handle, const QString& name)
    : QWidget(handle, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(name);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(92, 41);

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    grid->addWidget(m_stackedWidget, 0, 0);
    // Keeps the bottom strip free of widgets, because paintEvent draws the arrow there.
    grid->addItem(new QSpacerItem(20, ArrowHeight, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);

    auto* page = new QWidget(m_stackedWidget);
    page->setObjectName(QStringLiteral("page"));
    auto* pageGrid = new QGridLayout(page);
    pageGrid->setObjectName(QStringLiteral("gridLayout_2"));
    pageGrid->setContentsMargins(9, 9, 9, 9);
    pageGrid->setSpacing(6);
    m_textLabel = new QLabel(QStringLiteral("0.0"), page);
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    QFont font = m_textLabel->font();
    font.setPointSize(12);
    m_textLabel->setFont(font);
    m_textLabel->setFocusPolicy(Qt::NoFocus);
    m_textLabel->setAlignment(Qt::AlignCenter);
    // The label and the spin box handle their own events, so the tip sees double clicks, keys and
    // focus changes only through these filters.
    m_textLabel->installEventFilter(this);
    pageGrid->addWidget(m_textLabel, 0, 0);
    m_stackedWidget->addWidget(page);

    auto* page2 = new QWidget(m_stackedWidget);
    page2->setObjectName(QStringLiteral("page_2"));
    auto* page2Grid = new QGridLayout(page2);
    page2Grid->setObjectName(QStringLiteral("gridLayout_3"));
    page2Grid->setContentsMargins(9, 9, 9, 9);
    page2Grid->setSpacing(6);
    m_spinBox = new QDoubleSpinBox(page2);
    m_spinBox->setObjectName(QStringLiteral("doubleSpinBox"));
    m_spinBox->setKeyboardTracking(false);
    m_spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_spinBox->installEventFilter(this);
    page2Grid->addWidget(m_spinBox, 0, 0);
    m_stackedWidget->addWidget(page2);
    m_stackedWidget->setCurrentIndex(0);

    connect(m_spinBox, &QDoubleSpinBox::textChanged, this, &SliderTip::valueChanged);
    connect(m_spinBox, &QDoubleSpinBox::textChanged, this,
        &SliderTip::onSpinboxValueChanged);
    hide();
}

void SliderTip::setUnit(const QString& unit)
{
    m_unit = unit;
}

// Signals are blocked because new decimals or limits can change the spin box's value, and
// textChanged would then write that change into the rail.
void SliderTip::setSpinRange(double minimum, double maximum, int decimals)
{
    const QSignalBlocker blocker(m_spinBox);
    m_spinBox->setDecimals(decimals);
    m_spinBox->setRange(minimum, maximum);
    m_spinBox->setSingleStep(0.1);
}

// Divides by the scale, so 253 at scale 10 shows as 25.3; the scale must not be 0. The blocked
// signals keep a value that came from the rail from being sent back to it.
void SliderTip::showValue(int value, int scale, bool bounded)
{
    const double real = static_cast<double>(value) / scale;
    const QSignalBlocker blocker(m_spinBox);
    if (!bounded)
        m_spinBox->setRange(qMin(m_spinBox->minimum(), real), qMax(m_spinBox->maximum(), real));
    m_spinBox->setValue(real);
    // Read back from the spin box, so the label shows the value after clamping and rounding, not
    // the raw input.
    m_textLabel->setText(QLocale().toString(m_spinBox->value(), 'f', m_spinBox->decimals()) + m_unit);
}

// The page is switched first because a widget on a hidden page can't take the focus, and the
// window must be active for typing to reach the spin box.
void SliderTip::startEditing()
{
    m_stackedWidget->setCurrentIndex(1);
    activateWindow();
    m_spinBox->setFocus(Qt::OtherFocusReason);
    m_spinBox->selectAll();
}

bool SliderTip::isEditing() const
{
    return m_stackedWidget->currentIndex() == 1;
}

void SliderTip::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (visible)
        raise();
}

// Rebuilds the scale from the decimals, ten for each one: 25.5 at one decimal becomes 255. Without
// a SliderHandle as parent, or without its rail, the value goes nowhere.
void SliderTip::onSpinboxValueChanged()
{
    auto* handle = qobject_cast<SliderHandle*>(parentWidget());
    if (!handle || !handle->rail())
        return;
    double factor = 1.0;
    for (int i = 0; i < m_spinBox->decimals(); ++i)
        factor *= 10.0;
    handle->rail()->setHandleValue(handle->side(), scaledToInt(m_spinBox->value() * factor));
}

void SliderTip::cancelEditing()
{
    QString text = m_textLabel->text();
    if (!m_unit.isEmpty() && text.endsWith(m_unit))
        text.chop(m_unit.size());
    bool ok = false;
    const double shown = QLocale().toDouble(text, &ok);
    if (ok) {
        const QSignalBlocker blocker(m_spinBox);
        m_spinBox->setValue(shown);
    }
    m_stackedWidget->setCurrentIndex(0);
    hide();
}

void SliderTip::finishEditing()
{
    // Keyboard tracking is off: this is where a typed value is applied.
    m_spinBox->interpretText();
    m_textLabel->setText(m_spinBox->text() + m_unit);
    m_stackedWidget->setCurrentIndex(0);
    hide();
}

// Runs before the spin box's own handlers. On lost focus the old value is therefore back in place
// before the spin box could apply what was typed.
bool SliderTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textLabel && event->type() == QEvent::MouseButtonDblClick) {
        emit editRequested();
        return true;
    }
    if (watched == m_spinBox && isEditing() && !m_leavingEdit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape) {
                // Switching the page and hiding the window can take the focus from the spin box
                // and send FocusOut back in here. The flag stops that from starting a second leave
                // inside the first.
                m_leavingEdit = true;
                cancelEditing();
                m_leavingEdit = false;
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
                m_leavingEdit = true;
                finishEditing();
                m_leavingEdit = false;
                if (key == Qt::Key_Tab)
                    emit tabSwitch(objectName());
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            m_leavingEdit = true;
            cancelEditing();
            m_leavingEdit = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// At the initial 92 by 41 the body is 36 high with a radius of 18.4, so its ends are nearly round.
// With offset 0 the arrow's base runs from x 43.5 to 48.5 and its point is at y 41.
void SliderTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTipColor);
    const qreal bodyHeight = height() - ArrowHeight;
    const qreal radius = width() / 5.0;
    painter.drawRoundedRect(QRectF(0, 0, width(), bodyHeight), radius, radius);
    const qreal centre = width() / 2.0 + m_arrowOffset;
    QPainterPath arrow;
    arrow.moveTo(centre - ArrowHeight / 2.0, bodyHeight);
    arrow.lineTo(centre + ArrowHeight / 2.0, bodyHeight);
    arrow.lineTo(centre, bodyHeight + ArrowHeight);
    arrow.closeSubpath();
    painter.drawPath(arrow);
}

} // namespace Zentho
