// The notices over one window, one below the other with the newest on top,
// centred under the lowest tool row the window shows, so that no notice
// lies over a control. While a dialog is open over the window the notices
// stand beside it, never over its controls, and can still be closed. A
// notice about a subject (a picture, say) replaces the earlier one about it,
// and goes when the subject does.
#pragma once

#include "CNomalMessage.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QRect;
class QWidget;

namespace Velkit
{


class CNoticeStack : public QObject
{
    Q_OBJECT
public:
    // Widgets with this property set to true are tool rows: notices stack
    // below the lowest one shown.
    static const char* const kToolRowProperty;
    // Widgets with this property set to true are read while notices stand
    // over the window (a scale's end labels, say): a notice that would
    // cover one moves aside to its left, or below it where the window has
    // no room on the left.
    static const char* const kKeepClearProperty;
    // Without a tool row, the stack starts this far below the window's top.
    static constexpr int kTopOffset = 64;
    static constexpr int kGap = 8;

    // The window's stack, made on first use; null without a window.
    static CNoticeStack* of(QWidget* window);
    ~CNoticeStack() override;

    // Places the notice on top of the stack and shows it. A shown notice of
    // the same subject, or without subject of the same state and text, is
    // closed first.
    void push(CNomalMessage* notice);
    // Newest first.
    QList<CNomalMessage*> notices() const;
    // Closes the notices about the subject.
    void closeAbout(const QString& subject);
    // Places the notices again, for example after the window moved.
    void relayout();
    // How long the notices pushed from here on stay (CNomalMessage::setTimeout);
    // negative: as each notice says. Tests shorten or lengthen it.
    void setNoticeTimeout(int milliseconds) { m_noticeTimeoutMs = milliseconds; }
    int noticeTimeout() const { return m_noticeTimeoutMs < 0 ? CNomalMessage::kDefaultTimeoutMs : m_noticeTimeoutMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CNoticeStack(QWidget* window);
    // The global y where the first notice starts.
    int top() const;
    // The notice's place moved off the keep-clear widgets it would cover.
    QPoint clearOf(const QRect& place) const;
    // The dialogs shown over the window, by their frames on the screen.
    QList<QRect> dialogFrames() const;
    // Where the stack goes beside the dialogs: the free column's left edge
    // and width; false when the window has no free column beside them.
    bool besideDialogs(const QList<QRect>& dialogs, int* left, int* width) const;
    // A notice under a modal dialog takes the user's click only as the
    // dialog's own window.
    void followModalWindow(CNomalMessage* notice) const;

    // Filters the application's events while a notice is shown.
    void watchWindows(bool watch);
    // One relayout after the events of this turn of the event loop.
    void relayoutSoon();

    QWidget* m_window;
    QList<QPointer<CNomalMessage>> m_notices;
    bool m_watching = false;
    bool m_relayoutQueued = false;
    int m_noticeTimeoutMs = -1;
};

} // namespace Velkit
