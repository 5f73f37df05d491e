/*
 * Turns a press on the bar into a drag that is followed across the whole application. The press
 * stores its position and both handle values; later moves update only the move position and emit
 * spacerAboutToMove, so a receiver can work out new values from the stored start. The bar itself
 * changes no value.
 */
#include "SpaceHover.h"

#include "SliderHandle.h"
#include "SliderPlus.h"
#include "SliderTip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace Zentho
{

SpaceHover::SpaceHover(SliderPlus* rail)
    : QWidget(rail)
    , m_rail(rail)
{
    setObjectName(QStringLiteral("SpaceHover"));
    setAttribute(Qt::WA_TranslucentBackground);
}

SpaceHover::~SpaceHover()
{
    // Takes the filter off the application if the bar goes away during a drag.
    endDrag();
}

void SpaceHover::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Clears a drag still open from an earlier press before the new start is stored.
    endDrag();
    m_pressPos = event->globalPos();
    m_movePos = m_pressPos;
    m_pressLeft = m_rail->leftValue();
    m_pressRight = m_rail->rightValue();
    m_dragging = true;
    qApp->installEventFilter(this);
    setCursor(Qt::ClosedHandCursor);
}

bool SpaceHover::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the application only between a press and its release;
    // moves still reach their widgets.
    if (event->type() == QEvent::MouseMove) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPos();
        // Measured from the press, and sideways only: after a press at x 100, moves to 98 through
        // 102 are ignored, so a plain click doesn't shift the range.
        if (std::abs(global.x() - m_pressPos.x()) > 2) {
            m_movePos = global;
            emit spacerAboutToMove();
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint local = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPos());
        setCursor(local.x() <= width() && local.y() <= height() ? Qt::OpenHandCursor : Qt::ArrowCursor);
        endDrag();
    }
    return QWidget::eventFilter(watched, event);
}

void SpaceHover::endDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    qApp->removeEventFilter(this);
}

void SpaceHover::enterEvent(QEvent* event)
{
    setCursor(Qt::OpenHandCursor);
    for (SliderHandle* handle : { m_rail->leftHandle(), m_rail->rightHandle() }) {
        handle->tip()->show();
        handle->placeTip(width());
    }
    QWidget::enterEvent(event);
}

void SpaceHover::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    for (SliderHandle* handle : { m_rail->leftHandle(), m_rail->rightHandle() }) {
        // Hiding a tip takes the focus from its spin box, which would throw away the value being
        // typed.
        if (!handle->tip()->isEditing())
            handle->tip()->hide();
    }
    QWidget::leaveEvent(event);
}

void SpaceHover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x07, 0x8D, 0xF5));
    painter.drawRoundedRect(rect(), 1, 1);
}

} // namespace Zentho
