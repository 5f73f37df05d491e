/*
 * Builds a marked test picture and turns gestures given in picture coordinates into Qt events sent
 * straight to the canvas's viewport. Each point goes through the view's current transform, so the
 * view has to be settled first, for instance by fitAt(). Presses and releases keep one shared set
 * of held buttons, which moves and wheel turns report. Events are delivered synchronously: their
 * handlers have run when a gesture returns.
 */
#include "CanvasDriver.h"

#include "DiagramScene.h"
#include "InfraredDiagram.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest>

namespace Zentho::Test
{

QImage gradientPicture(const QSize& size)
{
    QImage image(size, QImage::Format_RGB888);
    const int w = size.width();
    const int h = size.height();
    // On the default 640 x 480 picture, (320, 120) gets red 320 * 255 / 639 = 127 and green 120 *
    // 255 / 479 = 63. The max() avoids dividing by zero on a one-pixel side.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1), 96));
    }
    for (const QPoint corner : { QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1) })
        image.setPixel(corner, qRgb(255, 255, 255));
    // Set last, so black wins where the centre is also a corner, as in a 2 x 2 picture.
    image.setPixel(w / 2, h / 2, qRgb(0, 0, 0));
    return image;
}

CanvasDriver::CanvasDriver(InfraredDiagram* canvas)
    : m_canvas(canvas)
{
}

bool CanvasDriver::fitAt(qreal scale)
{
    const QGraphicsPixmapItem* picture = m_canvas->scene()->pictureItem();
    if (picture == nullptr)
        return false;
    // The view keeps a 2-pixel margin around a fitted picture.
    const QSizeF shown = picture->boundingRect().size() * scale;
    // A 640 x 480 picture at 0.5 gives a canvas of 324 x 244.
    m_canvas->resize(qRound(shown.width()) + 4, qRound(shown.height()) + 4);
    m_canvas->show();
    if (!QTest::qWaitForWindowExposed(m_canvas))
        return false;
    return QTest::qWaitFor([&] { return qFuzzyCompare(m_canvas->view()->transform().m11(), scale); });
}

QPoint CanvasDriver::toViewport(const QPointF& picturePoint) const
{
    // Takes picture coordinates as scene coordinates and rounds to whole pixels.
    return m_canvas->view()->mapFromScene(picturePoint);
}

void CanvasDriver::sendMouse(int type, const QPointF& point, Qt::MouseButton button)
{
    QWidget* viewport = m_canvas->view()->viewport();
    const QPoint local = toViewport(point);
    QMouseEvent event(QEvent::Type(type), local, viewport->mapToGlobal(local), button, m_buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

void CanvasDriver::press(const QPointF& point, Qt::MouseButton button)
{
    // In Qt a press already counts its button as held and a release no longer does, so both
    // methods update the set before sending.
    m_buttons |= button;
    sendMouse(QEvent::MouseButtonPress, point, button);
}

void CanvasDriver::move(const QPointF& point)
{
    sendMouse(QEvent::MouseMove, point, Qt::NoButton);
}

void CanvasDriver::release(const QPointF& point, Qt::MouseButton button)
{
    m_buttons &= ~button;
    sendMouse(QEvent::MouseButtonRelease, point, button);
}

void CanvasDriver::click(const QPointF& point, Qt::MouseButton button)
{
    press(point, button);
    release(point, button);
}

void CanvasDriver::drag(const QPointF& from, const QPointF& to, int steps)
{
    move(from);
    press(from);
    // From (0, 0) to (100, 40) in 4 steps the moves reach (25, 10), (50, 20), (75, 30) and (100,
    // 40), so the release adds no movement.
    for (int i = 1; i <= steps; ++i)
        move(from + (to - from) * qreal(i) / steps);
    release(to);
}

void CanvasDriver::rightClick(const QPointF& point)
{
    QWidget* viewport = m_canvas->view()->viewport();
    const QPoint local = toViewport(point);
    press(point, Qt::RightButton);
    QContextMenuEvent request(QContextMenuEvent::Mouse, local, viewport->mapToGlobal(local), Qt::NoModifier);
    // If a handler runs a menu's exec(), this returns only after the menu closes, and the release
    // follows then.
    QApplication::sendEvent(viewport, &request);
    release(point, Qt::RightButton);
}

void CanvasDriver::wheel(const QPointF& point, int delta)
{
    QWidget* viewport = m_canvas->view()->viewport();
    const QPoint local = toViewport(point);
    // The delta is in eighths of a degree: 120 is one notch of a common mouse wheel.
    QWheelEvent event(QPointF(local), QPointF(viewport->mapToGlobal(local)), QPoint(), QPoint(0, delta), m_buttons,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

void CanvasDriver::leave()
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(m_canvas->view()->viewport(), &event);
}

void closeMenuSoon(QMenu* menu)
{
    // Call this before the menu opens: the timer then fires inside the menu's own loop. It is
    // dropped if the menu is destroyed first.
    QTimer::singleShot(0, menu, &QMenu::close);
}

} // namespace Zentho::Test
