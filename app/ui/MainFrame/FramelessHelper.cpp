/*
 * Lets the mouse move, resize and maximise a top-level widget that has no system frame. The helper
 * filters the application's events, maps the mouse events of its own window to window coordinates,
 * and classifies the point as an edge, a corner, title or ordinary content. A left press outside
 * content starts a move or resize, which is offered to the platform first and otherwise worked out
 * here from mouse deltas until the release. The private object holds what these steps share:
 * margins, title bar, last scale factor and the geometry a drag began with.
 */
#include "FramelessHelper.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSet>
#include <QVector>
#include <QWidget>
#include <QWindow>

// Each side of the resize band sets one bit, so a corner is the sum of its two sides. A band whose
// direction cannot be resized yields client, not caption, so a press there neither resizes nor
// drags. A corner needs both directions free and does not fall back to a single edge.
FramelessHit framelessHitTest(const QPoint& pos, const QSize& size, const QMargins& resizeMargins,
    const QSize& minSize, const QSize& maxSize, const std::function<bool(const QPoint&)>& titleTest)
{
    // A margin of 0 becomes 4: in a window 100 wide the left band is x 0 to 3 and the right band x
    // 96 to 99.
    auto side = [](int width) { return width < 1 ? kFramelessZeroMarginWidth : width; };
    const bool left = pos.x() < side(resizeMargins.left());
    const bool right = pos.x() > size.width() - 1 - side(resizeMargins.right());
    const bool top = pos.y() < side(resizeMargins.top());
    const bool bottom = pos.y() > size.height() - 1 - side(resizeMargins.bottom());
    // A fixed width has equal minimum and maximum, which turns this direction off.
    const bool widthResizable = minSize.width() < maxSize.width();
    const bool heightResizable = minSize.height() < maxSize.height();
    const bool both = widthResizable && heightResizable;

    // Top and left give 4 + 1 = 5, a corner; left and right together give 3, which has no case of
    // its own.
    const int flags = (left ? 1 : 0) | (right ? 2 : 0) | (top ? 4 : 0) | (bottom ? 8 : 0);
    switch (flags) {
    case 4:
        return heightResizable ? FramelessHitTop : FramelessHitClient;
    case 1:
        return widthResizable ? FramelessHitLeft : FramelessHitClient;
    case 2:
        return widthResizable ? FramelessHitRight : FramelessHitClient;
    case 8:
        return heightResizable ? FramelessHitBottom : FramelessHitClient;
    case 4 | 1:
        return both ? FramelessHitTopLeft : FramelessHitClient;
    case 4 | 2:
        return both ? FramelessHitTopRight : FramelessHitClient;
    case 8 | 1:
        return both ? FramelessHitBottomLeft : FramelessHitClient;
    case 8 | 2:
        return both ? FramelessHitBottomRight : FramelessHitClient;
    default:
        // No band, or opposite bands of a window narrower than both together.
        if (!titleTest)
            return FramelessHitCaption;
        return titleTest(pos) ? FramelessHitCaption : FramelessHitClient;
    }
}

// The empty value for client and caption matters to the callers: startDrag and dragTo take it as a
// move, eventFilter as no resize cursor.
Qt::Edges framelessHitEdges(FramelessHit hit)
{
    switch (hit) {
    case FramelessHitLeft:
        return Qt::LeftEdge;
    case FramelessHitRight:
        return Qt::RightEdge;
    case FramelessHitTop:
        return Qt::TopEdge;
    case FramelessHitBottom:
        return Qt::BottomEdge;
    case FramelessHitTopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case FramelessHitTopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case FramelessHitBottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case FramelessHitBottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return Qt::Edges();
    }
}

class FramelessHelperPrivate
{
public:
    // Whether a point of the window (its coordinates) drags it.
    bool titleHitTest(const QPoint& pos) const;
    int titleHeight() const;
    double scaleFactor() const;
    void followScreen();
    void startDrag(FramelessHit hit, const QPoint& globalPos);
    void dragTo(const QPoint& globalPos);

    FramelessHelper* q = nullptr;
    QWidget* window = nullptr;
    QMargins resizeMargins;
    QMargins maximizedMargins;
    int titleBarHeight = 0;
    QWidget* titleBar = nullptr;
    QVector<QWidget*> dragItems;
    // The factor last announced through scaleFactorChanged.
    double lastScaleFactor = 1.0;
    // Set once screenChanged is connected, so repeated show events add no second connection.
    bool screenFollowed = false;

    // A move or resize done by the mouse deltas where the platform cannot.
    bool dragging = false;
    // Empty while the whole window is being moved.
    Qt::Edges dragEdges;
    QPoint dragStartGlobal;
    QRect dragStartGeometry;
};

// A title bar widget wins with its real height. Otherwise the configured height is scaled and cut
// to a whole number, so 30 at a factor of 1.25 gives 37.
int FramelessHelperPrivate::titleHeight() const
{
    if (titleBar)
        return titleBar->height();
    return static_cast<int>(scaleFactor() * titleBarHeight);
}

double FramelessHelperPrivate::scaleFactor() const
{
    return window ? window->devicePixelRatioF() : 1.0;
}

// Since childAt returns the innermost child, a button on the title bar does not match unless it
// was added as a drag item, and its clicks reach it. Height counts from the window's top, so a
// drag item below it does not drag. With no title bar set, bare window within the height matches
// too, both pointers being null.
bool FramelessHelperPrivate::titleHitTest(const QPoint& pos) const
{
    const int height = titleHeight();
    if (!window || height <= 0 || pos.y() >= height)
        return false;
    QWidget* child = window->childAt(pos);
    if (child == titleBar)
        return true;
    return child && dragItems.contains(child);
}

// Does nothing until the native window exists, which may be after construction; eventFilter
// therefore calls it again on Show and WinIdChange.
void FramelessHelperPrivate::followScreen()
{
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle || screenFollowed)
        return;
    screenFollowed = true;
    // With q as context the connection ends with the helper. A move between screens of equal
    // factor emits nothing.
    QObject::connect(handle, &QWindow::screenChanged, q, [this](QScreen*) {
        const double factor = scaleFactor();
        if (!qFuzzyCompare(factor, lastScaleFactor)) {
            lastScaleFactor = factor;
            emit q->scaleFactorChanged(factor);
        }
    });
    const double factor = scaleFactor();
    // The window may already be on a scaled screen, with no change to wait for, so its factor is
    // announced at once.
    if (!qFuzzyCompare(factor, 1.0)) {
        lastScaleFactor = factor;
        emit q->scaleFactorChanged(factor);
    }
}

// When the platform accepts the drag, dragging stays false, so eventFilter neither moves the
// window itself nor swallows the release.
void FramelessHelperPrivate::startDrag(FramelessHit hit, const QPoint& globalPos)
{
    const Qt::Edges edges = framelessHitEdges(hit);
    // The platform's own move and resize follow the mouse best; where it has
    // none (offscreen, some window managers) the deltas move the window.
    if (QWindow* handle = window->windowHandle()) {
        if (edges ? handle->startSystemResize(edges) : handle->startSystemMove())
            return;
    }
    dragging = true;
    dragEdges = edges;
    dragStartGlobal = globalPos;
    dragStartGeometry = window->geometry();
}

// Measures from the press, not from the previous step, so nothing adds up when the mouse runs past
// a size limit and comes back.
void FramelessHelperPrivate::dragTo(const QPoint& globalPos)
{
    const QPoint delta = globalPos - dragStartGlobal;
    if (!dragEdges) {
        window->move(dragStartGeometry.topLeft() + delta);
        return;
    }
    QRect rect = dragStartGeometry;
    const QSize minSize = window->minimumSize();
    const QSize maxSize = window->maximumSize();
    // The right edge stays put, so the size limits become limits of the left position. With left
    // 100 and width 400, right is 499; a minimum width of 300 caps left at 499 + 1 - 300 = 200,
    // and a pull of 150 stops there instead of at 250.
    if (dragEdges & Qt::LeftEdge)
        rect.setLeft(qBound(rect.right() + 1 - maxSize.width(), rect.left() + delta.x(), rect.right() + 1 - minSize.width()));
    // Here the size itself can be bounded, as setWidth keeps the left edge.
    if (dragEdges & Qt::RightEdge)
        rect.setWidth(qBound(minSize.width(), rect.width() + delta.x(), maxSize.width()));
    if (dragEdges & Qt::TopEdge)
        rect.setTop(qBound(rect.bottom() + 1 - maxSize.height(), rect.top() + delta.y(), rect.bottom() + 1 - minSize.height()));
    if (dragEdges & Qt::BottomEdge)
        rect.setHeight(qBound(minSize.height(), rect.height() + delta.y(), maxSize.height()));
    window->setGeometry(rect);
}

// The application object must exist already and the parent must be a widget. The private fields
// are filled before followScreen, which reads the window and connects through q.
FramelessHelper::FramelessHelper(QObject* parent)
    : QObject(parent)
    , d(new FramelessHelperPrivate)
{
    Q_CHECK_PTR(parent);
    d->q = this;
    d->window = qobject_cast<QWidget*>(parent);
    Q_CHECK_PTR(d->window);
    // Presses and hovers reach the children under the mouse first; the
    // application filter sees them all, the window's own events included.
    qApp->installEventFilter(this);
    d->followScreen();
}

FramelessHelper::~FramelessHelper()
{
    delete d;
}

void FramelessHelper::setResizeMargins(const QMargins& margins)
{
    d->resizeMargins = margins;
}

void FramelessHelper::setMaximizedMargins(const QMargins& margins)
{
    d->maximizedMargins = margins;
}

// The height before scaling, used while no title bar widget is set.
void FramelessHelper::setTitleBarHeight(int height)
{
    d->titleBarHeight = height;
}

// The widget is borrowed and read at later hit tests, so set another or null before deleting it.
void FramelessHelper::setTitleBar(QWidget* titleBar)
{
    d->titleBar = titleBar;
}

// Registers this very widget, not its children; adding it twice changes nothing.
void FramelessHelper::addDragItem(QWidget* item)
{
    if (!d->dragItems.contains(item))
        d->dragItems.append(item);
}

QMargins FramelessHelper::resizeMargins() const
{
    return d->resizeMargins;
}

QMargins FramelessHelper::maximizedMargins() const
{
    return d->maximizedMargins;
}

int FramelessHelper::titleBarHeight() const
{
    return d->titleBarHeight;
}

QWidget* FramelessHelper::titleBar() const
{
    return d->titleBar;
}

int FramelessHelper::titleHeight() const
{
    return d->titleHeight();
}

double FramelessHelper::scaleFactor() const
{
    return d->scaleFactor();
}

bool FramelessHelper::isMaximized() const
{
    return d->window && d->window->windowState().testFlag(Qt::WindowMaximized);
}

FramelessHit FramelessHelper::hitTest(const QPoint& pos) const
{
    // A maximised window has no edges to resize at.
    if (isMaximized())
        return d->titleHitTest(pos) ? FramelessHitCaption : FramelessHitClient;
    // Size and limits are read at each call, so a changed minimum or maximum applies to the next
    // hit.
    auto title = [this](const QPoint& point) { return d->titleHitTest(point); };
    return framelessHitTest(
        pos, d->window->size(), d->resizeMargins, d->window->minimumSize(), d->window->maximumSize(), title);
}

// Returning true keeps an event from the widget under the mouse. That happens for the moves and
// release of a drag done here, a left press outside content and a left double-click on the title;
// the rest goes on to its receiver.
bool FramelessHelper::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* window = d->window;
    if (watched == window && (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show))
        d->followScreen();

    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Dialogs and menus are windows of their own, so their mouse events are left alone even when
    // this window is their parent.
    if (!widget || widget->window() != window)
        return QObject::eventFilter(watched, event);

    auto* mouse = static_cast<QMouseEvent*>(event);
    // The event's own position is relative to the receiving child, hence the way through global
    // coordinates.
    const QPoint pos = window->mapFromGlobal(mouse->globalPos());
    switch (type) {
    case QEvent::MouseMove:
        if (d->dragging) {
            d->dragTo(mouse->globalPos());
            return true;
        }
        if (mouse->buttons() == Qt::NoButton) {
            const Qt::Edges edges = framelessHitEdges(hitTest(pos));
            // Corners are tested before single directions, because the tests below would match
            // them as well.
            if ((edges & (Qt::LeftEdge | Qt::TopEdge)) == (Qt::LeftEdge | Qt::TopEdge)
                || (edges & (Qt::RightEdge | Qt::BottomEdge)) == (Qt::RightEdge | Qt::BottomEdge))
                window->setCursor(Qt::SizeFDiagCursor);
            else if (edges & (Qt::LeftEdge | Qt::RightEdge) && edges & (Qt::TopEdge | Qt::BottomEdge))
                window->setCursor(Qt::SizeBDiagCursor);
            else if (edges & (Qt::LeftEdge | Qt::RightEdge))
                window->setCursor(Qt::SizeHorCursor);
            else if (edges)
                window->setCursor(Qt::SizeVerCursor);
            else
                window->unsetCursor();
        }
        break;
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            // The resize band lies over the children: a press inside it resizes even where a
            // button sits.
            const FramelessHit hit = hitTest(pos);
            if (hit != FramelessHitClient) {
                d->startDrag(hit, mouse->globalPos());
                return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        // Releasing another button does not end the drag.
        if (d->dragging && mouse->button() == Qt::LeftButton) {
            d->dragging = false;
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (mouse->button() == Qt::LeftButton && hitTest(pos) == FramelessHitCaption) {
            const QSize minSize = window->minimumSize();
            const QSize maxSize = window->maximumSize();
            // A window of fixed width or height keeps its size.
            if (minSize.width() < maxSize.width() && minSize.height() < maxSize.height())
                onMaximizeActionTriggered();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FramelessHelper::onMinimizeActionTriggered()
{
    if (d->window)
        d->window->showMinimized();
}

// Toggles by the current state, so the same slot maximises and restores; the title double-click
// ends here too.
void FramelessHelper::onMaximizeActionTriggered()
{
    if (!d->window)
        return;
    if (d->window->windowState().testFlag(Qt::WindowMaximized))
        d->window->showNormal();
    else
        d->window->showMaximized();
}
