// The dock title bar's four-state machine: where it starts, what each event
// does in each state, the flyout's width and dragging it away.
#include "DockHeader.h"
#include "TabWindow.h"
#include "TestMain.h"
#include "Waits.h"

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Zentho;

// Lets the enum travel through QVariant, which the data columns and QFETCH rely on.
Q_DECLARE_METATYPE(DockHeader::Place)

namespace
{

// A page with one dock beside a content, shown at a known size.
struct DockFixture {
    QWidget host;
    TabWindow* page = nullptr;
    QDockWidget* dock = nullptr;
    DockHeader* header = nullptr;

    // Builds and shows the page but does not call start(), so each test can first put the dock
    // into the state the header is to find.
    DockFixture()
    {
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new TabWindow(&host);
        layout->addWidget(page);
        page->setContentWidget(new QLabel(QStringLiteral("content")), 1);
        dock = new QDockWidget;
        dock->setWindowTitle(QStringLiteral("Results"));
        dock->setObjectName(QStringLiteral("ResultsDock"));
        dock->setWidget(new QLabel(QStringLiteral("inside")));
        header = page->addDock(dock, QIcon(), QStringLiteral("Results"));
        host.setGeometry(50, 50, 1600, 700);
        host.show();
    }

    // Runs the event loop until the header reaches the place, for at most 2 s. Tests wait because
    // a new place may be taken up after the triggering call has returned. A timeout gives false,
    // which the caller must check.
    bool waitFor(DockHeader::Place place)
    {
        return QTest::qWaitFor([&]() { return header->place() == place; }, 2000);
    }
    QPushButton* buddy() const { return header->buddyButton(); }
};

} // namespace

class TestDockHeader : public QObject
{
    Q_OBJECT
private slots:
    void startWithoutBuddyFails();
    void initialState_data();
    void initialState();
    void transitions_data();
    void transitions();
    void popOutWidth_data();
    void popOutWidth();
    void shortDragMovesNothingButFloats();
    void longDragMovesTheFlyout();
    void stopEmitsManualStoped();
    void titleFollowsTheDock();
};

// start() needs both a dock as parent and a buddy button. Each half of the test leaves one of them
// out and expects false and a critical message.
void TestDockHeader::startWithoutBuddyFails()
{
    QDockWidget dock;
    auto* header = new DockHeader(&dock);
    // The constructor installs the header as the dock's title bar by itself; no separate call is
    // needed.
    QCOMPARE(dock.titleBarWidget(), header);
    // Has to be announced before the call that logs it. An announced message that never arrives
    // fails the test too.
    QTest::ignoreMessage(QtCriticalMsg, "parent or buddy btn is nullptr!!");
    QVERIFY(!header->start());
    QCOMPARE(header->place(), DockHeader::Place::None);

    // The opposite case: a buddy button is set, but there is no dock to control.
    DockHeader orphan(nullptr);
    orphan.setBuddyButton(new QPushButton(&orphan));
    QTest::ignoreMessage(QtCriticalMsg, "parent or buddy btn is nullptr!!");
    QVERIFY(!orphan.start());
}

void TestDockHeader::initialState_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("floating");
    QTest::addColumn<DockHeader::Place>("place");
    QTest::newRow("hidden") << false << false << DockHeader::Place::Hidden;
    QTest::newRow("floating") << true << true << DockHeader::Place::Floating;
    QTest::newRow("docked") << true << false << DockHeader::Place::Docked;
}

// Arranges the dock before start(), which must derive the first place from the dock's visible and
// floating flags.
void TestDockHeader::initialState()
{
    QFETCH(bool, visible);
    QFETCH(bool, floating);
    QFETCH(DockHeader::Place, place);
    DockFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    f.dock->setFloating(floating);
    f.dock->setVisible(visible);
    QVERIFY(f.header->start());
    QVERIFY(f.waitFor(place));
    // The buddy button shows only while the dock is hidden.
    QCOMPARE(f.buddy()->isVisible(), place == DockHeader::Place::Hidden);
    // Starting only reads the dock: it must not show or hide it.
    QCOMPARE(f.dock->isVisible(), visible);
}

// Each row names a starting place, one event and the place expected afterwards. Rows with equal
// places state that the event is ignored there.
void TestDockHeader::transitions_data()
{
    QTest::addColumn<DockHeader::Place>("from");
    QTest::addColumn<QString>("event");
    QTest::addColumn<DockHeader::Place>("to");
    using P = DockHeader::Place;
    QTest::newRow("hidden, buddy checked: pops out") << P::Hidden << "buddy true" << P::PoppedOut;
    QTest::newRow("hidden, buddy unchecked: nothing") << P::Hidden << "buddy false" << P::Hidden;
    QTest::newRow("hidden, hide button: nothing") << P::Hidden << "hide" << P::Hidden;
    QTest::newRow("popped out, hide button") << P::PoppedOut << "hide" << P::Hidden;
    QTest::newRow("popped out, deactivated") << P::PoppedOut << "deactivate" << P::Hidden;
    QTest::newRow("popped out, dragged") << P::PoppedOut << "drag" << P::Floating;
    QTest::newRow("floating, hide button") << P::Floating << "hide" << P::Hidden;
    QTest::newRow("floating, docked") << P::Floating << "top-level false" << P::Docked;
    QTest::newRow("floating, buddy checked: nothing") << P::Floating << "buddy true" << P::Floating;
    QTest::newRow("docked, hide button") << P::Docked << "hide" << P::Hidden;
    QTest::newRow("docked, floated") << P::Docked << "top-level true" << P::Floating;
    QTest::newRow("docked, buddy checked: nothing") << P::Docked << "buddy true" << P::Docked;
    QTest::newRow("docked, deactivated: nothing") << P::Docked << "deactivate" << P::Docked;
}

// Brings the header into the starting place, fires the event, waits for the expected place and
// then checks that dock and buddy button agree with it.
void TestDockHeader::transitions()
{
    QFETCH(DockHeader::Place, from);
    QFETCH(QString, event);
    QFETCH(DockHeader::Place, to);
    using P = DockHeader::Place;
    DockFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    // Popped out is no place that start() is asked to find here: such rows begin hidden like the
    // Hidden ones and are popped out through the buddy button below.
    f.dock->setVisible(from != P::Hidden && from != P::PoppedOut);
    f.dock->setFloating(from == P::Floating);
    QVERIFY(f.header->start());
    if (from == P::PoppedOut) {
        QVERIFY(f.waitFor(P::Hidden));
        f.buddy()->setChecked(true);
    }
    // The starting place must be confirmed before the event is fired; otherwise the event would be
    // judged against another state.
    QVERIFY(f.waitFor(from));

    // The unchecked case calls the slot directly, because setChecked(false) on a button that is
    // already unchecked emits no toggled signal.
    if (event == "buddy true")
        f.buddy()->setChecked(true);
    else if (event == "buddy false")
        f.header->onBuddyBtnToggled(false);
    else if (event == "hide")
        f.header->hideButton()->click();
    else if (event == "deactivate") {
        // Sent straight to the dock, so the result does not depend on how the window system hands
        // out activation.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(f.dock, &deactivate);
    } else if (event == "drag") {
        // Press and release at the same point: even a drag of zero length turns the flyout into a
        // floating dock.
        QTest::mousePress(f.header, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
        QTest::mouseRelease(f.header, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    } else if (event == "top-level false")
        f.dock->setFloating(false);
    else if (event == "top-level true")
        f.dock->setFloating(true);
    // Where nothing may change, a wrong transition gets its chance to run.
    if (from == to)
        QVERIFY(Test::staysFalse([&f, to]() { return f.header->place() != to; }, 20));
    QVERIFY(f.waitFor(to));

    switch (to) {
    case P::Hidden:
        QVERIFY(!f.dock->isVisible());
        QVERIFY(f.buddy()->isVisible());
        // Hiding a popped-out dock must also uncheck the button, or the next setChecked(true)
        // would emit nothing and the dock could not pop out again. Rows that begin hidden are
        // exempt.
        QVERIFY(!f.buddy()->isChecked() || from == P::Hidden);
        break;
    case P::PoppedOut:
        QVERIFY(f.dock->isVisible());
        QVERIFY(f.dock->isFloating());
        QVERIFY(f.buddy()->isVisible());
        break;
    case P::Floating:
        QVERIFY(f.dock->isFloating());
        QVERIFY(!f.buddy()->isVisible());
        // In the row that starts and ends floating, the test itself checked the button and the
        // header ignores it, so it may stay checked. When the dock comes from another place, it
        // must be unchecked.
        QVERIFY(!f.buddy()->isChecked() || from == to);
        break;
    case P::Docked:
        QVERIFY(!f.dock->isFloating());
        QVERIFY(f.dock->isVisible());
        QVERIFY(!f.buddy()->isVisible());
        break;
    // None is the place of a header that is not running, so no row may end there.
    case P::None:
        QFAIL("no place");
    }
}

// The rows differ in shape: a dock wider than high gets a share of the page, one higher than wide
// keeps its own width, and a minimum width sets a floor under the share.
void TestDockHeader::popOutWidth_data()
{
    QTest::addColumn<QSize>("dockSize");
    QTest::addColumn<bool>("ownWidth");
    QTest::addColumn<int>("minimumWidth");
    QTest::newRow("wide dock: 20 % of the page") << QSize(400, 120) << false << 0;
    QTest::newRow("narrow dock keeps its width") << QSize(300, 500) << true << 0;
    // Placed at 20 %, the dock would widen past the page's right edge.
    QTest::newRow("wide dock: at least its minimum") << QSize(500, 120) << false << 400;
}

void TestDockHeader::popOutWidth()
{
    QFETCH(QSize, dockSize);
    QFETCH(bool, ownWidth);
    QFETCH(int, minimumWidth);
    DockFixture f;
    if (minimumWidth > 0)
        f.dock->setMinimumWidth(minimumWidth);
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    // The shape the dock had when it was hidden decides.
    f.dock->setFloating(true);
    f.dock->resize(dockSize);
    // The window system may apply a resize later, so the size is awaited before the dock is hidden
    // with it.
    QTRY_COMPARE(f.dock->size(), dockSize);
    // Read back while the dock is still shown, as the expected width for the row that keeps its
    // own.
    const int dockWidth = f.dock->width();
    f.dock->hide();
    QVERIFY(f.header->start());
    QVERIFY(f.waitFor(DockHeader::Place::Hidden));
    f.buddy()->setChecked(true);
    QVERIFY(f.waitFor(DockHeader::Place::PoppedOut));
    QMainWindow* inner = f.page->mainWindow();
    // The share is cut to whole pixels before it is compared with the minimum: for an inner width
    // of 1600, max(320, 0) gives 320.
    const int expected = ownWidth ? dockWidth : std::max(static_cast<int>(inner->width() * 0.2), minimumWidth);
    QCOMPARE(f.header->popOutWidth(), expected);
    // Along the page's right edge, full height.
    const QPoint topRight = inner->mapToGlobal(QPoint(inner->width(), 0));
    // The corner's x lies one past the last pixel column, so subtracting the width gives the left
    // edge exactly. A flyout of 320 on a 1600 wide window starts 1280 from its left side.
    QTRY_COMPARE(f.dock->geometry(), QRect(topRight.x() - expected, topRight.y(), expected, inner->height()));

    // The width found first is kept for later pop-outs.
    f.header->hideButton()->click();
    QVERIFY(f.waitFor(DockHeader::Place::Hidden));
    // A new calculation would show here: 20 % of 1900 is 380, while the first row must still
    // report the 320 found at 1600.
    f.host.resize(1900, 700);
    f.buddy()->setChecked(true);
    QVERIFY(f.waitFor(DockHeader::Place::PoppedOut));
    QCOMPARE(f.header->popOutWidth(), expected);
}

// Moving the pointer a few pixels must leave the flyout where it is, but letting go of the button
// still makes it float.
void TestDockHeader::shortDragMovesNothingButFloats()
{
    DockFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    f.dock->hide();
    QVERIFY(f.header->start());
    QVERIFY(f.waitFor(DockHeader::Place::Hidden));
    f.buddy()->setChecked(true);
    QVERIFY(f.waitFor(DockHeader::Place::PoppedOut));
    const QRect before = f.dock->geometry();
    QTest::mousePress(f.header, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    // The pointer goes from (20, 10) to (25, 13), a Manhattan length of 8. As in a real drag, the
    // move names no button as its cause but lists the left one as held.
    QMouseEvent move(QEvent::MouseMove, QPoint(25, 13), f.header->mapToGlobal(QPoint(25, 13)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.header, &move);
    QCOMPARE(f.dock->geometry(), before);
    QTest::mouseRelease(f.header, Qt::LeftButton, Qt::NoModifier, QPoint(25, 13));
    QVERIFY(f.waitFor(DockHeader::Place::Floating));
}

// A drag beyond the threshold carries the flyout along by the pointer's path while the button is
// still held; no release is sent before the check.
void TestDockHeader::longDragMovesTheFlyout()
{
    DockFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    f.dock->hide();
    QVERIFY(f.header->start());
    QVERIFY(f.waitFor(DockHeader::Place::Hidden));
    f.buddy()->setChecked(true);
    QVERIFY(f.waitFor(DockHeader::Place::PoppedOut));
    // Taken before the drag, since the header moves with the dock and would give another position
    // afterwards.
    const QPoint origin = f.header->mapToGlobal(QPoint(0, 0));
    const QRect before = f.dock->geometry();
    QTest::mousePress(f.header, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    const QPoint pressGlobal = f.header->mapToGlobal(QPoint(20, 10));
    // Local and global positions describe the same step of (-60, 20): 20 - 60 is -40 and 10 + 20
    // is 30.
    QMouseEvent move(QEvent::MouseMove, QPoint(-40, 30), pressGlobal + QPoint(-60, 20), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.header, &move);
    // The flyout's corner must land at the header's old corner plus the step, with its size
    // unchanged.
    QCOMPARE(f.dock->geometry(), QRect(origin + QPoint(-60, 20), before.size()));
}

void TestDockHeader::stopEmitsManualStoped()
{
    DockFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.host));
    QSignalSpy stopped(f.header, &DockHeader::manualStoped);
    // The spy is already attached, so a signal sent by a header that was never started would be
    // counted.
    f.header->stop(); // not running: nothing
    QVERIFY(Test::staysFalse([&stopped]() { return stopped.count() > 0; }, 20));
    QVERIFY(f.header->start());
    QVERIFY(f.waitFor(DockHeader::Place::Docked));
    f.header->stop();
    // One stop of a running header gives exactly one signal, and the early stop above has added
    // none.
    QTRY_COMPARE(stopped.count(), 1);
    QCOMPARE(f.header->place(), DockHeader::Place::None);
    // A later start chooses the state anew.
    f.dock->hide();
    // The same header found the dock docked the first time and must find it hidden now, so nothing
    // of the earlier run may linger.
    QVERIFY(f.header->start());
    QVERIFY(f.waitFor(DockHeader::Place::Hidden));
}

// start() is not called here: the title must follow the dock even while the state machine is not
// running.
void TestDockHeader::titleFollowsTheDock()
{
    DockFixture f;
    QCOMPARE(f.header->titleLabel()->text(), QStringLiteral("Results"));
    f.dock->setWindowTitle(QStringLiteral("Parameters"));
    QCOMPARE(f.header->titleLabel()->text(), QStringLiteral("Parameters"));
    // The object name stays fixed while the title changes, so lookups and style rules by name keep
    // matching.
    QCOMPARE(f.header->objectName(), QStringLiteral("DockHeader"));
}

OSTREL_TEST_MAIN(TestDockHeader)
#include "tst_dockheader.moc"
