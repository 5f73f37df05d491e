// The notice: a small frameless window with a state icon, a rich-text
// message and an optional close button. A success or an information closes
// itself after a while (the time stands still while the pointer rests on
// it); a failure stays until the user closes it. It frees itself when
// closed, announcing it with nomalMessageClose first. Holders keep a
// QPointer and never delete it.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QFrame;

namespace Velkit
{

class CIconPushButton;

class CNomalMessage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int state READ state WRITE setState)
    Q_PROPERTY(QString subject READ subject WRITE setSubject)

public:
    enum State { Success = 0, ItemFailure = 1, Failure = 2, Notice = 3 };
    Q_ENUM(State)
    // The narrowest a notice is drawn.
    static constexpr int kMinimumNoticeWidth = 280;

    explicit CNomalMessage(QWidget* parent = nullptr);

    void setShadowIsShow(bool show);
    // 0 success, 1 failure about one item, 2 failure or refusal, 3 notice.
    void setState(int state);
    int state() const { return m_state; }
    // Rich text; a link opens through the desktop.
    void setMsgText(const QString& text);
    QString msgText() const;
    void setCloseEable(bool enable);
    // A notice the user must have read stays until its close button is
    // pressed instead of closing itself; a failure always does.
    void setStaysOpen(bool staysOpen);
    bool staysOpen() const { return m_staysOpen || m_state == ItemFailure || m_state == Failure; }
    // What the notice is about (a picture's id, say), empty for the whole
    // program; see CNoticeStack.
    void setSubject(const QString& subject) { m_subject = subject; }
    QString subject() const { return m_subject; }
    // Whether it is counting down to closing itself.
    bool closesItself() const { return m_timer.isActive(); }
    // Moves the notice to a global position.
    void customMove(int x, int y);
    // At most this wide, its text wrapping sooner; where a dialog leaves
    // only a narrow column of the window free.
    void setMaximumNoticeWidth(int width);
    void show();

    // How long the notice stays once shown, in milliseconds, unless it
    // stays open or the pointer rests on it.
    static constexpr int kDefaultTimeoutMs = 4000;
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int timeout() const { return m_timeoutMs; }

signals:
    void nomalMessageClose();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void fitSize();

    QFrame* m_pFrame = nullptr;
    QLabel* m_pIconLabel = nullptr;
    QLabel* m_pTextLabel = nullptr;
    CIconPushButton* m_pCloseBtn = nullptr;
    QTimer m_timer;
    int m_timeoutMs = kDefaultTimeoutMs;
    int m_state = Notice;
    bool m_shadow = false;
    bool m_closing = false;
    bool m_staysOpen = false;
    int m_maximumTextWidth = 480;
    QString m_subject;
};

} // namespace Velkit
