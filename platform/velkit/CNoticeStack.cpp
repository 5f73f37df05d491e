// Notices stacked over a window.
#include "CNoticeStack.h"

#include "CNomalMessage.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace Velkit
{

// Keeps the notices of one window in a list, newest first, and places them in global coordinates.
// A notice enters through push, which closes the ones it replaces, links its close signal to the
// list, turns on the application event filter, places the stack and only then shows the notice.
// While the filter is on, changes to the window or to a dialog queue one relayout, which picks a
// column beside the dialogs or the middle of the window. The last notice to close turns the filter
// off again.
const char* const CNoticeStack::kToolRowProperty = "velkitNoticesBelow";
const char* const CNoticeStack::kKeepClearProperty = "velkitNoticesClear";

CNoticeStack::CNoticeStack(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("velkitNoticeStack"));
}

CNoticeStack::~CNoticeStack()
{
    watchWindows(false);
}

void CNoticeStack::watchWindows(bool watch)
{
    // Returning on an unchanged state lets push ask for every notice while one call removes the
    // filter. Without an application object there is nothing to filter, as at shutdown.
    if (watch == m_watching || !qApp)
        return;
    m_watching = watch;
    // The window moves, and dialogs come and go over it: the notices make
    // way for them. Watched only while a notice is shown, as the filter
    // sees every event of the application.
    if (watch)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void CNoticeStack::relayoutSoon()
{
    // However many windows moved in this turn of the event loop, the
    // notices are placed once, after them.
    if (m_relayoutQueued)
        return;
    m_relayoutQueued = true;
    // With this object as context, a queued call is dropped if the stack is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this]() {
            // Cleared before placing, so that a change arriving during the relayout can queue
            // another.
            m_relayoutQueued = false;
            relayout();
        },
        Qt::QueuedConnection);
}

CNoticeStack* CNoticeStack::of(QWidget* window)
{
    if (!window)
        return nullptr;
    // The name is the one the constructor sets. Direct children only: a dialog below this window
    // may have a stack of its own.
    if (auto* stack = window->findChild<CNoticeStack*>(QStringLiteral("velkitNoticeStack"), Qt::FindDirectChildrenOnly))
        return stack;
    return new CNoticeStack(window);
}

void CNoticeStack::push(CNomalMessage* notice)
{
    if (!notice)
        return;
    // The loop runs over the copy notices() returns, because close() emits nomalMessageClose and
    // its handler takes the notice out of m_notices.
    for (CNomalMessage* shown : notices()) {
        const bool sameSubject = !notice->subject().isEmpty() && shown->subject() == notice->subject();
        const bool sameNotice = notice->subject().isEmpty() && shown->subject().isEmpty()
            && shown->state() == notice->state() && shown->msgText() == notice->msgText();
        // A notice pushed a second time must not close itself.
        if (shown != notice && (sameSubject || sameNotice))
            shown->close();
    }
    // Set before the notice is shown, as its showEvent starts the countdown with this value.
    if (m_noticeTimeoutMs >= 0)
        notice->setTimeout(m_noticeTimeoutMs);
    // Pushing a listed notice again moves it to the top instead of listing it twice.
    m_notices.removeAll(notice);
    m_notices.prepend(notice);
    // A closed notice frees itself later; it leaves the stack at once.
    connect(notice, &CNomalMessage::nomalMessageClose, this,
        [this, notice]() {
            m_notices.removeAll(notice);
            // Asks notices() rather than m_notices, so that pointers to deleted notices don't keep
            // the filter on.
            if (notices().isEmpty())
                watchWindows(false);
            relayout();
        },
        Qt::UniqueConnection);
    watchWindows(true);
    // Placed before it is shown, so that it doesn't appear elsewhere and jump.
    relayout();
    notice->show();
    // Its window exists from its first showing on.
    followModalWindow(notice);
}

QList<CNomalMessage*> CNoticeStack::notices() const
{
    QList<CNomalMessage*> list;
    for (const QPointer<CNomalMessage>& notice : m_notices) {
        if (notice)
            list.append(notice);
    }
    return list;
}

void CNoticeStack::closeAbout(const QString& subject)
{
    // An empty subject would match every notice about the whole program.
    if (subject.isEmpty())
        return;
    for (CNomalMessage* notice : notices()) {
        if (notice->subject() == subject)
            notice->close();
    }
}

int CNoticeStack::top() const
{
    const QPoint origin = m_window->mapToGlobal(QPoint(0, 0));
    int y = origin.y() + kTopOffset;
    for (QWidget* row : m_window->findChildren<QWidget*>()) {
        if (!row->property(kToolRowProperty).toBool() || !row->isVisible())
            continue;
        // The window's top at 100 gives 164. A row ending at 190 moves the start to 198; one
        // ending at 140 gives 148 and changes nothing.
        const int bottom = row->mapToGlobal(QPoint(0, row->height())).y() + kGap;
        y = qMax(y, bottom);
    }
    return y;
}

QList<QRect> CNoticeStack::dialogFrames() const
{
    QList<QRect> frames;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget == m_window || !widget->isVisible() || qobject_cast<CNomalMessage*>(widget)
            || widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip)
            continue;
        if (qobject_cast<QDialog*>(widget) || widget->isModal())
            frames.append(widget->frameGeometry());
    }
    return frames;
}

bool CNoticeStack::besideDialogs(const QList<QRect>& dialogs, int* left, int* width) const
{
    // Several dialogs count as one block, including the space between them.
    QRect covered;
    for (const QRect& dialog : dialogs)
        covered |= dialog;
    // Beside the dialogs inside the window; where the window leaves too
    // little room, beside them on the screen.
    const QRect window(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
    QList<QRect> areas { window };
    if (QScreen* screen = m_window->screen())
        areas.append(screen->availableGeometry());
    for (const QRect& area : qAsConst(areas)) {
        // A gap is kept on both sides of the column. In a window from 0 to 999 with a dialog from
        // 300 to 699, both sides leave 284, enough for the minimum of 280; the tie goes left, so
        // the column starts at 8 and ends 8 short of the dialog.
        const int leftFree = covered.left() - area.left() - 2 * kGap;
        const int rightFree = area.right() - covered.right() - 2 * kGap;
        const int free = qMax(leftFree, rightFree);
        if (free < CNomalMessage::kMinimumNoticeWidth)
            continue;
        *width = free;
        *left = leftFree >= rightFree ? area.left() + kGap : covered.right() + 1 + kGap;
        return true;
    }
    // left and width are untouched here; relayout reads them only on true.
    return false;
}

void CNoticeStack::followModalWindow(CNomalMessage* notice) const
{
    // A notice not yet shown may have no window handle, so push calls this again after show().
    QWindow* own = notice->windowHandle();
    if (!own)
        return;
    QWindow* modal = QGuiApplication::modalWindow();
    // Once the modal dialog is gone, the next relayout hands the notice back to the stack's
    // window.
    QWindow* parent = modal && modal != own ? modal : m_window->windowHandle();
    if (own->transientParent() != parent)
        own->setTransientParent(parent);
}

QPoint CNoticeStack::clearOf(const QRect& place) const
{
    const int windowLeft = m_window->mapToGlobal(QPoint(0, 0)).x();
    QRect moved = place;
    for (QWidget* clear : m_window->findChildren<QWidget*>()) {
        if (!clear->property(kKeepClearProperty).toBool() || !clear->isVisible())
            continue;
        const QRect kept(clear->mapToGlobal(QPoint(0, 0)), clear->size());
        if (!moved.intersects(kept))
            continue;
        // A notice 280 wide before a widget at 420 goes to 132 if the window starts at 100. With
        // the window starting at 150 it goes below instead. The next widget is tested against the
        // moved place.
        const int left = kept.left() - kGap - moved.width();
        if (left >= windowLeft)
            moved.moveLeft(left);
        else
            moved.moveTop(kept.bottom() + 1 + kGap);
    }
    return moved.topLeft();
}

void CNoticeStack::relayout()
{
    const QPoint origin = m_window->mapToGlobal(QPoint(0, 0));
    const QList<QRect> dialogs = dialogFrames();
    int left = 0;
    int width = 0;
    const bool beside = !dialogs.isEmpty() && besideDialogs(dialogs, &left, &width);
    int y = top();
    for (CNomalMessage* notice : notices()) {
        // This may resize the notice, so it comes before width() is read. QWIDGETSIZE_MAX lifts an
        // earlier dialog's limit.
        notice->setMaximumNoticeWidth(beside ? width : QWIDGETSIZE_MAX);
        const int x = beside ? left + (width - notice->width()) / 2
                             : origin.x() + (m_window->width() - notice->width()) / 2;
        const QPoint place = beside ? QPoint(x, y) : clearOf(QRect(QPoint(x, y), notice->size()));
        notice->customMove(place.x(), place.y());
        followModalWindow(notice);
        // Counts from the final place, so a notice moved down takes the later ones with it: at 198
        // and 44 high, the next starts from 250.
        y = place.y() + notice->height() + kGap;
    }
}

bool CNoticeStack::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // Notices are left out below, or each relayout would trigger the next by moving them. Events
    // are only observed and still reach their widget.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The window itself, or a dialog over it.
        if (widget == m_window
            || (widget->isWindow() && !qobject_cast<CNomalMessage*>(widget)
                && (qobject_cast<QDialog*>(widget) || widget->isModal())))
            relayoutSoon();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Velkit
