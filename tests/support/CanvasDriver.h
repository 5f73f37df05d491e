// Drives the picture canvas in tests: generated pictures, a known view
// transform, and mouse gestures on the viewport given in picture coordinates.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSize>

class QMenu;

namespace Zentho
{
class InfraredDiagram;
}

namespace Zentho::Test
{

// A gradient (red across, green down, blue constant) with marked pixels: the
// four corner pixels white and the centre pixel black.
QImage gradientPicture(const QSize& size = QSize(640, 480));

class CanvasDriver
{
public:
    explicit CanvasDriver(InfraredDiagram* canvas);

    // For a canvas of its own: shows it sized so that the picture fits at
    // exactly this scale with whole-pixel offsets, and waits for the refit.
    bool fitAt(qreal scale);

    // The viewport pixel showing a picture point.
    QPoint toViewport(const QPointF& picturePoint) const;

    void press(const QPointF& point, Qt::MouseButton button = Qt::LeftButton);
    // Moves with the buttons held so far.
    void move(const QPointF& point);
    void release(const QPointF& point, Qt::MouseButton button = Qt::LeftButton);
    void click(const QPointF& point, Qt::MouseButton button = Qt::LeftButton);
    // Press, moves in steps, release.
    void drag(const QPointF& from, const QPointF& to, int steps = 4);
    // A right click as the desktop delivers it: the context menu is asked
    // for while the button is down.
    void rightClick(const QPointF& point);
    void wheel(const QPointF& point, int delta);
    void leave();

private:
    void sendMouse(int type, const QPointF& point, Qt::MouseButton button);

    InfraredDiagram* m_canvas;
    Qt::MouseButtons m_buttons;
};

// Closes the menu from a 0 ms timer: item menus run their own loop in
// QMenu::exec, outside the dialog test responder.
void closeMenuSoon(QMenu* menu);

} // namespace Zentho::Test
