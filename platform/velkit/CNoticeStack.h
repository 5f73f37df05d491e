// The notices over one window, one below the other with the newest on top,
// centred under the lowest tool row the window shows, so that no notice
// lies over a control. A notice about a subject (a picture, say) replaces
// the earlier one about it, and goes when the subject does.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace Velkit
{

class CNomalMessage;

class CNoticeStack : public QObject
{
    Q_OBJECT
public:
    // Widgets with this property set to true are tool rows: notices stack
    // below the lowest one shown.
    static const char* const kToolRowProperty;
    // Without a tool row, the stack starts this far below the window's top.
    static constexpr int kTopOffset = 64;
    static constexpr int kGap = 8;

    // The window's stack, made on first use; null without a window.
    static CNoticeStack* of(QWidget* window);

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CNoticeStack(QWidget* window);
    // The global y where the first notice starts.
    int top() const;

    QWidget* m_window;
    QList<QPointer<CNomalMessage>> m_notices;
};

} // namespace Velkit
