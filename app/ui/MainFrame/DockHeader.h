// The title bar of a dock of the analysis page. A four-state machine decides
// where the dock is: hidden behind its dock-bar button, popped out as a
// flyout along the right edge of the page, floating as a window of its own,
// or docked.
#pragma once

#include <QAbstractTransition>
#include <QEvent>
#include <QPoint>
#include <QStateMachine>
#include <QWidget>

class QDockWidget;
class QLabel;
class QPushButton;
class QState;

namespace Zentho
{

// Tells the header's machine what happened to its dock.
class DockAreaEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 1);
    enum Kind { Docked = 0, BecameFloating = 1, PopOutAsked = 2 };

    explicit DockAreaEvent(int kind)
        : QEvent(kType)
        , kind(kind)
    {
    }
    int kind;
};

// A transition taken on a DockAreaEvent of its own kind.
class DockPosTransition : public QAbstractTransition
{
    Q_OBJECT
public:
    explicit DockPosTransition(int kind, QState* source = nullptr)
        : QAbstractTransition(source)
        , kind(kind)
    {
    }
    int kind;

protected:
    bool eventTest(QEvent* event) override;
public slots:
    void onTransition(QEvent* event) override;
};

class DockHeader : public QWidget
{
    Q_OBJECT
public:
    enum class Place { None, Hidden, PoppedOut, Floating, Docked };

    // The dock is the header's parent; the header becomes its title bar.
    explicit DockHeader(QDockWidget* dock, Qt::WindowFlags flags = Qt::WindowFlags());
    ~DockHeader() override;

    void setBuddyButton(QPushButton* button);
    QPushButton* buddyButton() const { return m_buddyButton; }
    // Builds the machine on the first call and starts it in the state the
    // dock is in; false without a dock parent or buddy button.
    bool start();
    void stop();

    // The state the running machine is in; None when it is not running.
    Place place() const;
    int popOutWidth() const { return m_popOutWidth; }
    QStateMachine& machine() { return m_machine; }
    QPushButton* hideButton() const { return m_hideBtn; }
    QLabel* titleLabel() const { return m_titleLabel; }

signals:
    void manualStoped();
    void unActivated();
    void windowDragged();

public slots:
    void onWindowTitleChanged(QString title);
    void onTopLevelChanged(bool topLevel);
    void onBuddyBtnToggled(bool topLevel);
    void onDOCKsfBTNh_();
    void onDOCKsuBTNh_();
    void onDOCKh_BTNsu();
    void onDOCKsfBTNsc();
    void onDOCKsfBTNscExit();
    void onPopOut();
    void onStopStateMachine();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setupUi();
    void buildStateMachine(QDockWidget* dock);
    QDockWidget* dock() const;
    void postToMachine(int kind);

    QLabel* m_titleLabel = nullptr;
    QPushButton* m_hideBtn = nullptr;
    QStateMachine m_machine;
    bool m_isSticking = false;
    bool m_isDragging = false;
    QPoint m_pressPos;
    QPoint m_pressOrigin;
    QPushButton* m_buddyButton = nullptr;
    QState* m_hidden = nullptr;
    QState* m_poppedOut = nullptr;
    QState* m_floating = nullptr;
    QState* m_docked = nullptr;
    int m_popOutWidth = 0;
};

} // namespace Zentho
