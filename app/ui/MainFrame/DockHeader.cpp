/*
 * Drives a dock's title bar with a state machine whose entry handlers show, hide, float or dock
 * the parent dock and keep the buddy button in step. Dock signals and the button's toggles become
 * DockAreaEvents posted to the machine, while the hide button, loss of activation and the end of a
 * drag reach it as signal transitions. setBuddyButton() has to come before start(), which picks
 * the initial state from what the dock looks like at that moment. The handlers change the dock
 * themselves, and the events this causes find no matching transition in the state just entered, so
 * they are dropped.
 */
#include "DockHeader.h"

#include "CIconPushButton.h"
#include "CLabel.h"

#include <QDebug>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalTransition>
#include <QState>

#include <algorithm>

namespace Zentho
{

bool DockPosTransition::eventTest(QEvent* event)
{
    // The type is tested before the cast, since the machine offers events of other types here too.
    // The kind then picks the transition: a Docked event leaves m_floating, but means nothing to
    // m_docked.
    return event && event->type() == DockAreaEvent::kType && static_cast<DockAreaEvent*>(event)->kind == kind;
}

void DockPosTransition::onTransition(QEvent* event)
{
    Q_UNUSED(event);
}

DockHeader::DockHeader(QDockWidget* dock, Qt::WindowFlags flags)
    : QWidget(dock, flags)
{
    // Has to run first: the title label used below and the hide button that buildStateMachine()
    // connects are created there.
    setupUi();
    QPalette headerPalette = palette();
    // The Window brush is painted because setupUi() turns autoFillBackground on; without that the
    // colour would not show.
    headerPalette.setBrush(QPalette::All, QPalette::Window, QColor(31, 36, 44));
    setPalette(headerPalette);
    if (dock) {
        m_titleLabel->setText(dock->windowTitle());
        connect(dock, &QDockWidget::topLevelChanged, this, &DockHeader::onTopLevelChanged);
        connect(dock, &QWidget::windowTitleChanged, this, &DockHeader::onWindowTitleChanged);
    }
    connect(&m_machine, &QStateMachine::stopped, this, &DockHeader::onStopStateMachine);
    if (dock)
        dock->setTitleBarWidget(this);
}

DockHeader::~DockHeader()
{
    // Leaving states must not touch the dock while it is torn down.
    disconnect(&m_machine, nullptr, this, nullptr);
    // The states are null until the first start() builds them, hence the test before each
    // disconnect.
    if (m_hidden)
        m_hidden->disconnect(this);
    if (m_poppedOut)
        m_poppedOut->disconnect(this);
    if (m_floating)
        m_floating->disconnect(this);
    if (m_docked)
        m_docked->disconnect(this);
}

void DockHeader::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DockHeader"));
    resize(162, 32);
    setMouseTracking(true);
    setAutoFillBackground(true);
    setWindowTitle(QStringLiteral("Form"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(12, 0, 0, 0);
    m_titleLabel = new Velkit::CLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setText(QStringLiteral("Title"));
    layout->addWidget(m_titleLabel);
    layout->addItem(new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* hide = new Velkit::CIconPushButton(this);
    hide->setObjectName(QStringLiteral("hideBtn"));
    hide->setFixedSize(32, 32);
    hide->setNormalIcon(QStringLiteral(":/Editor/Button/Images/Button/common_angles_right_sm.svg"));
    m_hideBtn = hide;
    layout->addWidget(m_hideBtn);
}

QDockWidget* DockHeader::dock() const
{
    // Null when the header was made without a dock; callers test for it.
    return qobject_cast<QDockWidget*>(parentWidget());
}

void DockHeader::setBuddyButton(QPushButton* button)
{
    m_buddyButton = button;
    if (!button)
        return;
    // With the header out of sight the dock may be hidden as well, and the button is then the way
    // to bring it back.
    if (!isVisible())
        button->show();
    connect(button, &QPushButton::toggled, this, &DockHeader::onBuddyBtnToggled);
}

bool DockHeader::start()
{
    // Both are needed before any state is entered: the handlers act on the dock, and m_hidden is
    // left by a toggle of the buddy button. A failed start leaves the machine unbuilt.
    QDockWidget* owner = dock();
    if (!owner || !m_buddyButton) {
        qCritical("parent or buddy btn is nullptr!!");
        return false;
    }
    buildStateMachine(owner);
    m_machine.start();
    return true;
}

void DockHeader::stop()
{
    if (m_machine.isRunning())
        m_machine.stop();
}

DockHeader::Place DockHeader::place() const
{
    // QStateMachine enters its initial state from the event loop, so straight after start() the
    // answer can still be None.
    if (!m_machine.isRunning())
        return Place::None;
    const QSet<QAbstractState*> current = m_machine.configuration();
    if (current.contains(m_hidden))
        return Place::Hidden;
    if (current.contains(m_poppedOut))
        return Place::PoppedOut;
    if (current.contains(m_floating))
        return Place::Floating;
    if (current.contains(m_docked))
        return Place::Docked;
    return Place::None;
}

void DockHeader::buildStateMachine(QDockWidget* owner)
{
    // States and transitions are built once and reused by later starts; building them again would
    // connect each handler twice.
    if (!m_hidden) {
        m_hidden = new QState;
        m_poppedOut = new QState;
        m_floating = new QState;
        m_docked = new QState;
        connect(m_hidden, &QState::entered, this, &DockHeader::onDOCKh_BTNsu);
        connect(m_poppedOut, &QState::entered, this, &DockHeader::onDOCKsfBTNsc);
        connect(m_poppedOut, &QState::exited, this, &DockHeader::onDOCKsfBTNscExit);
        connect(m_floating, &QState::entered, this, &DockHeader::onDOCKsfBTNh_);
        connect(m_docked, &QState::entered, this, &DockHeader::onDOCKsuBTNh_);

        // Qt runs a transition's action after the source state is exited and before the target is
        // entered. So onPopOut() has already floated and placed the dock when onDOCKsfBTNsc()
        // runs.
        auto* popOut = new DockPosTransition(DockAreaEvent::PopOutAsked);
        popOut->setTargetState(m_poppedOut);
        connect(popOut, &QAbstractTransition::triggered, this, &DockHeader::onPopOut);
        m_hidden->addTransition(popOut);
        // A flyout has three ways out: losing activation or a click on the hide button hides it,
        // and a drag makes it a floating window. It has no transition for Docked or
        // BecameFloating, so the setFloating(true) in onPopOut() does not push it on.
        m_poppedOut->addTransition(this, &DockHeader::unActivated, m_hidden);
        m_poppedOut->addTransition(m_hideBtn, &QPushButton::clicked, m_hidden);
        m_poppedOut->addTransition(this, &DockHeader::windowDragged, m_floating);
        m_floating->addTransition(m_hideBtn, &QPushButton::clicked, m_hidden);
        auto* docked = new DockPosTransition(DockAreaEvent::Docked);
        docked->setTargetState(m_docked);
        m_floating->addTransition(docked);
        m_docked->addTransition(m_hideBtn, &QPushButton::clicked, m_hidden);
        auto* floated = new DockPosTransition(DockAreaEvent::BecameFloating);
        floated->setTargetState(m_floating);
        m_docked->addTransition(floated);

        // addState() makes the machine the parent of the state, which then frees it.
        m_machine.addState(m_hidden);
        m_machine.addState(m_poppedOut);
        m_machine.addState(m_floating);
        m_machine.addState(m_docked);
    }
    if (m_machine.isRunning())
        m_machine.stop();
    // isVisibleTo() asks whether the dock would show if its parent did, so a page that is itself
    // not on screen yet does not make its docks count as hidden.
    if (!owner->isVisibleTo(owner->parentWidget()))
        m_machine.setInitialState(m_hidden);
    else if (owner->isFloating())
        m_machine.setInitialState(m_floating);
    else
        m_machine.setInitialState(m_docked);
}

void DockHeader::onWindowTitleChanged(QString title)
{
    m_titleLabel->setText(title);
}

void DockHeader::postToMachine(int kind)
{
    // A stopped machine takes no events, and would not free them either.
    if (m_machine.isRunning())
        m_machine.postEvent(new DockAreaEvent(kind));
}

void DockHeader::onTopLevelChanged(bool topLevel)
{
    // Moves the machine just when its state waits for that kind: BecameFloating takes m_docked to
    // m_floating, Docked takes m_floating back.
    postToMachine(topLevel ? DockAreaEvent::BecameFloating : DockAreaEvent::Docked);
}

void DockHeader::onBuddyBtnToggled(bool topLevel)
{
    // Unchecking posts nothing, so the setChecked(false) calls in the state handlers cannot start
    // a new pop-out.
    if (topLevel)
        postToMachine(DockAreaEvent::PopOutAsked);
}

void DockHeader::onDOCKh_BTNsu()
{
    qDebug("dock enter hide.");
    if (QDockWidget* owner = dock()) {
        owner->hide();
        if (m_buddyButton)
            m_buddyButton->show();
    }
}

void DockHeader::onPopOut()
{
    qDebug("dock pop out triggered.");
    QDockWidget* owner = dock();
    if (!owner)
        return;
    owner->show();
    owner->setFloating(true);
    owner->activateWindow();
    auto* mainWindow = qobject_cast<QMainWindow*>(owner->parentWidget());
    if (!mainWindow)
        return;
    // Computed on the first pop-out and kept for later ones. A tall dock of 300 by 800 keeps its
    // 300; a wide one of 900 by 600 in a 1500 wide window gets 0.2 * 1500 = 300, raised to 320 if
    // that is its minimum width.
    if (m_popOutWidth == 0) {
        m_popOutWidth = owner->width() < owner->height() ? owner->width()
                                                         : static_cast<int>(mainWindow->width() * 0.2);
        // A narrower geometry would be widened to the right, past the window.
        m_popOutWidth = std::max(m_popOutWidth, owner->minimumWidth());
    }
    // Over the docked column the flyout covers it whole: a docked dock cut
    // in half would show clipped texts beside it.
    int width = m_popOutWidth;
    // A docked dock's x() is relative to the main window, so the distance to the right edge is the
    // column's width: at x 1120 in a 1500 wide window the flyout grows from 300 to 380.
    // m_popOutWidth itself stays 300.
    for (QDockWidget* docked : mainWindow->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (docked != owner && docked->isVisible() && !docked->isFloating()
            && mainWindow->dockWidgetArea(docked) == Qt::RightDockWidgetArea)
            width = std::max(width, mainWindow->width() - docked->x());
    }
    width = std::min(width, mainWindow->width());
    // A floating dock is placed in screen coordinates, so the window's top right corner is mapped
    // first and the width is taken off to the left.
    const QPoint topRight = mainWindow->mapToGlobal(QPoint(mainWindow->width(), 0));
    owner->setGeometry(QRect(topRight.x() - width, topRight.y(), width, mainWindow->height()));
}

void DockHeader::onDOCKsfBTNsc()
{
    qDebug("dock enter show floating stick.");
    m_isSticking = true;
    if (QDockWidget* owner = dock()) {
        // A floating dock is a window already; changing the flags anew would
        // re-parent and hide it.
        if (!owner->windowFlags().testFlag(Qt::Window)) {
            owner->setWindowFlag(Qt::Window, true);
            owner->show();
        }
        if (m_buddyButton)
            m_buddyButton->show();
        // Lets eventFilter() see the dock lose activation. The filter is removed on exit, so a
        // dock that floats for good stays open when another window is activated.
        owner->installEventFilter(this);
    }
}

void DockHeader::onDOCKsfBTNscExit()
{
    qDebug("dock exit show floating stick.");
    m_isSticking = false;
    if (QDockWidget* owner = dock())
        owner->removeEventFilter(this);
    // Leaves the button unchecked, so that the next click toggles it on and asks for a pop-out
    // again.
    if (m_buddyButton)
        m_buddyButton->setChecked(false);
}

void DockHeader::onDOCKsfBTNh_()
{
    qDebug("dock enter show floating unstick.");
    if (QDockWidget* owner = dock()) {
        owner->show();
        // Skipped when the user tore the dock off, as it floats already; needed when the state is
        // entered with the dock still docked.
        if (!owner->isFloating())
            owner->setFloating(true);
    }
    if (m_buddyButton) {
        m_buddyButton->hide();
        m_buddyButton->setChecked(false);
    }
}

void DockHeader::onDOCKsuBTNh_()
{
    qDebug("dock enter dock in");
    if (QDockWidget* owner = dock()) {
        owner->show();
        // The mirror of the floating handler: a dock that the user dropped into place is docked
        // already and is left as it is.
        if (owner->isFloating())
            owner->setFloating(false);
    }
    if (m_buddyButton) {
        m_buddyButton->hide();
        m_buddyButton->setChecked(false);
    }
}

void DockHeader::onStopStateMachine()
{
    emit manualStoped();
}

bool DockHeader::eventFilter(QObject* watched, QEvent* event)
{
    // unActivated takes the machine from m_poppedOut to m_hidden. The event is passed on, so the
    // dock still handles it.
    if (watched == dock() && event->type() == QEvent::WindowDeactivate)
        emit unActivated();
    return QWidget::eventFilter(watched, event);
}

void DockHeader::mousePressEvent(QMouseEvent* event)
{
    // Outside the flyout state the press goes to the base class, and dragging is left to
    // QDockWidget.
    if (!m_isSticking) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_isDragging = true;
    m_pressPos = event->globalPos();
    // The origin is kept from the press, so each move is worked out from the start and rounding or
    // skipped events do not add up.
    m_pressOrigin = mapToGlobal(QPoint(0, 0));
}

void DockHeader::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_isSticking || !m_isDragging) {
        event->ignore();
        return;
    }
    event->accept();
    const QPoint offset = event->globalPos() - m_pressPos;
    // A press that wanders a little is no drag.
    if (offset.manhattanLength() < 9)
        return;
    QDockWidget* owner = dock();
    if (!owner)
        return;
    QRect rect = owner->geometry();
    rect.moveTopLeft(m_pressOrigin + offset);
    owner->activateWindow();
    qDebug() << "dock rect" << rect;
    owner->setGeometry(rect);
}

void DockHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_isSticking || !m_isDragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_isDragging = false;
    // Takes the machine from m_poppedOut to m_floating, whose entry handler keeps the dock as a
    // window and hides the buddy button.
    emit windowDragged();
}

} // namespace Zentho
