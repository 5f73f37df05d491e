/*
 * Handles the mouse for one end of the range slider and keeps its value tip in place. A press
 * records the value and cursor position and installs an application-wide event filter; the filter
 * then stores each move and signals the rail, which works out the new value from the press data
 * and moves the handle. Moving the handle in turn signals the bar's width, so that the rail places
 * both tips again. The release ends the drag.
 */
#include "SliderHandle.h"

#include "AnalysisInfoResources.h"
#include "SliderPlus.h"
#include "SliderTip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace Zentho
{

SliderHandle::SliderHandle(SliderPlus* rail, Side side)
    : QWidget(rail)
    , m_rail(rail)
    , m_side(side)
    , m_normal(QStringLiteral(":/Editor/Slider/Images/Slider/normal_slider.png"))
    , m_hover(QStringLiteral(":/Editor/Slider/Images/Slider/hover_slider.png"))
{
    registerAnalysisInfoImages();
    setAttribute(Qt::WA_Hover);
    setObjectName(side == Left ? QStringLiteral("LeftHandle") : QStringLiteral("RightHandle"));
    m_current = m_normal;
    m_tip = new SliderTip(this, side == Left ? QStringLiteral("LeftTip") : QStringLiteral("RightTip"));
    connect(m_tip, &SliderTip::tabSwitch, this, &SliderHandle::tabHandleSwitch);
    connect(m_tip, &SliderTip::editRequested, this, &SliderHandle::startTipEditing);
}

SliderHandle::~SliderHandle()
{
    // Takes the filter off the application if the handle is destroyed in mid-drag.
    endDrag();
}

void SliderHandle::placeTip(int distance)
{
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const int tipWidth = m_tip->width();
    const int tipHeight = m_tip->height();
    int x = topLeft.x() + static_cast<int>(std::ceil((width() - tipWidth) * 0.5));
    const int y = topLeft.y() - static_cast<int>(tipHeight + qMin(tipHeight - 4, height()) * 0.382 + 1);
    int arrowOffset = 0;
    // The handles' centres are `distance` apart, so tips wider than that would overlap. With 60
    // pixel tips and a distance of 20, each moves 21 pixels outwards, which puts their centres 62
    // apart; the arrow is offset by the same 21 the other way.
    if (distance < tipWidth) {
        const int l = static_cast<int>(std::ceil((tipWidth - distance) * 0.5)) + 1;
        x += m_side == Left ? -l : l;
        arrowOffset = m_side == Left ? l : -l;
    }
    m_tip->setArrowOffset(arrowOffset);
    m_tip->move(x, y);
    m_tip->update();
}

void SliderHandle::startTipEditing()
{
    m_tip->startEditing();
    m_tip->show();
    placeTip(m_rail->barWidth());
}

bool SliderHandle::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the application only between a press and its release.
    if (event->type() == QEvent::MouseMove) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPos();
        // Measured from the press, not from the last move: after a press at x = 100, 102 is
        // ignored and 103 is reported.
        if (std::abs(global.x() - m_pressPos.x()) > 2) {
            m_movePos = global;
            emit sliderAboutToMove();
        }
        // Moves are swallowed during a drag, so other widgets do not react to the cursor passing
        // over them.
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        endDrag();
        // The release still goes on to the widget it was meant for.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void SliderHandle::endDrag()
{
    if (m_pressValue == NoPressValue)
        return;
    m_pressValue = NoPressValue;
    m_pressPos = QPoint();
    qApp->removeEventFilter(this);
}

bool SliderHandle::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
        m_current = m_hover;
        update();
        m_tip->show();
        placeTip(m_rail->barWidth());
        break;
    case QEvent::HoverLeave:
        m_current = m_normal;
        update();
        // A tip being edited stays open when the cursor leaves the handle.
        if (!m_tip->isEditing())
            m_tip->hide();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void SliderHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A drag whose release was not seen is closed before the new one starts.
    endDrag();
    m_pressValue = m_side == Left ? m_rail->leftValue() : m_rail->rightValue();
    m_pressPos = event->globalPos();
    m_movePos = m_pressPos;
    qApp->installEventFilter(this);
}

void SliderHandle::mouseDoubleClickEvent(QMouseEvent*)
{
    startTipEditing();
}

void SliderHandle::paintEvent(QPaintEvent*)
{
    if (m_current.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRect source = m_current.rect();
    if (width() < m_current.width()) {
        // A piece of the handle's own size from the picture's centre; tiny
        // handles take a 21 x 21 piece.
        const QSize piece = width() < 20 ? QSize(21, 21) : size();
        source = QRect(QPoint(0, 0), piece);
        source.moveCenter(m_current.rect().center());
    }
    painter.drawPixmap(rect(), m_current, source);
}

void SliderHandle::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // SliderPlus::relayout sizes the bar before it moves the handles, so this width is already the
    // new one.
    emit sliderDistanceChange(m_rail->barWidth());
}

} // namespace Zentho
