// The main window: its form and pages, title-bar buttons per page, the quit
// sequence with its checks, the analysis page's dock layout, the progress
// overlay and the user manual.
#include "AnalysisResultDock.h"
#include "AppearanceSetting.h"
#include "CoverPage.h"
#include "DockHeader.h"
#include "EditorMainFrame.h"
#include "Folders.h"
#include "InternationalSetting.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "TabWindow.h"
#include "TestMain.h"
#include "TestResponder.h"
#include "UIRecord.h"
#include "UrlCatcher.h"
#include "Waits.h"
#include "WorkAreaWidget.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>

using namespace Zentho;

namespace
{

// Hands the caller the sole owner of a parentless, initialised and shown window, so the window is
// destroyed when the test's scope ends. That moment matters: the destructor records the analysis
// layout in UIRecord, so a test that checks UIRecord has to know whether its frame still lives.
std::unique_ptr<EditorMainFrame> makeFrame()
{
    auto frame = std::make_unique<EditorMainFrame>(nullptr);
    frame->init();
    frame->show();
    return frame;
}

// Holds a job under the cover until the test opens it, without spinning a
// core meanwhile; opens by itself when the test leaves early, so no job stays
// blocked on the task pool.
class JobGate
{
public:
    JobGate() = default;
    // Two copies would share one semaphore but hold separate opened flags, so each could release
    // it and let a second waiter through.
    JobGate(const JobGate&) = delete;
    JobGate& operator=(const JobGate&) = delete;
    ~JobGate() { open(); }

    // What the job calls to wait at the gate.
    std::function<void()> waiter() const
    {
        // The lambda captures the shared pointer by value. A job still inside acquire() therefore
        // keeps the semaphore alive even after the gate itself has gone out of scope.
        return [semaphore = m_semaphore]() { semaphore->acquire(); };
    }
    void open()
    {
        // The flag makes a second call harmless, as happens when a test opens the gate and the
        // destructor follows. One release lets one waiter pass, so a gate serves a single job.
        if (!m_opened) {
            m_opened = true;
            m_semaphore->release();
        }
    }

private:
    // Starts with no permits, so a job that reaches acquire() first blocks until open() is called.
    std::shared_ptr<QSemaphore> m_semaphore = std::make_shared<QSemaphore>();
    bool m_opened = false;
};

// Names the buttons shown, in the fixed order of the list below, so a caller can compare the
// result with an exact list.
QStringList shownTitleButtons(const EditorMainFrame& frame)
{
    QStringList shown;
    for (const char* name : { "FilesBtn", "MeasureBtn", "ImageBtn", "ViewBtn", "SetBtn", "HelpBtn" }) {
        // Visibility is asked relative to the title bar: a button counts as shown if nothing
        // between it and the bar is hidden, whether or not the window itself is on screen.
        if (frame.titleButton(QLatin1String(name))->isVisibleTo(frame.titleBar()))
            shown << QLatin1String(name);
    }
    return shown;
}

} // namespace

// Each test builds its own frame and drives it through buttons, keys and tab changes, then reads
// the outcome from the frame or from the two persistent stores. AppearanceSetting holds the
// default dock layout, the first-run flag and the window rectangle; UIRecord holds the layout last
// left behind. These stores outlive a frame, which is why init() resets the layouts and the flag
// before every test and data row.
class TestEditorMainFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void formAndPages();
    void titleButtonsFollowThePage();
    void quitChecks_data();
    void quitChecks();
    void quitShortcutRunsTheSequence();
    void closeStoresTheRectangle();
    void firstRunStoresDefaultLayoutOnce();
    void libraryFirstStoresNothing();
    void leavingAnalysisStoresLayoutAndHidesDocks();
    void destroyingRecordsLayoutWithoutAnalysisShown();
    void restoreDefaultLayoutAppliesStoredDefault();
    void coverRunsOneJob();
    void overlayKeepsTheWindowFromActing();
    void userManual_data();
    void userManual();
};

void TestEditorMainFrame::initTestCase()
{
    // Tests here close their only visible window, which would otherwise ask the application to
    // quit while later tests still need it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void TestEditorMainFrame::init()
{
    AppearanceSetting appearance;
    // True means that the default layout has yet to be stored: the flag turns false the first time
    // the analysis page is shown. Together with the empty layouts it puts every test at a first
    // run. The window rectangle is not reset here.
    appearance.setAppOpened(true);
    appearance.setDockState(QByteArray());
    UIRecord().setDockState(QByteArray());
}

void TestEditorMainFrame::formAndPages()
{
    auto frame = makeFrame();
    // The static accessor must give the frame just built, not one left from an earlier test.
    QCOMPARE(EditorMainFrame::instance(), frame.get());
    QCOMPARE(frame->objectName(), QStringLiteral("EditorMainFrameClass"));
    QVERIFY(frame->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(frame->titleBar()->objectName(), QStringLiteral("MainTitle"));
    QCOMPARE(frame->titleBar()->height(), 40);
    QCOMPARE(frame->closeButton()->objectName(), QStringLiteral("pCloseWinBtn"));
    QCOMPARE(frame->mainTab()->objectName(), QStringLiteral("MainTab"));
    QCOMPARE(frame->mainTab()->tabPosition(), QTabWidget::West);
    QCOMPARE(frame->windowTitle(), QStringLiteral("OstrelReport"));
    QCOMPARE(frame->findChild<QLabel*>(QStringLiteral("pLogoLabel"))->size(), QSize(24, 24));

    QCOMPARE(frame->mainTab()->count(), 2);
    TabWindow* library = frame->tabWindow(QStringLiteral("MATERIAL_MGMT"));
    TabWindow* analysis = frame->tabWindow(QStringLiteral("FILE_ANALYSIS"));
    QVERIFY(library && analysis);
    // An unknown page name gives null rather than some default page.
    QVERIFY(!frame->tabWindow(QStringLiteral("OTHER")));
    QCOMPARE(frame->mainTab()->widget(0), library);
    QCOMPARE(frame->mainTab()->tabText(0), QString());
    QCOMPARE(frame->mainTab()->tabToolTip(0), QStringLiteral("Picture library"));
    QCOMPARE(frame->mainTab()->tabToolTip(1), QStringLiteral("Picture analysis"));
    QCOMPARE(frame->mainTab()->currentWidget(), library);
    // Just the analysis page has an inner QMainWindow, since it is the one that carries docks.
    QVERIFY(!library->mainWindow());

    // The analysis page: work area beside three docks, the third hidden.
    QVERIFY(analysis->mainWindow());
    MateTakedAnlyzWidgetMag* assembler = frame->analysisAssembler();
    QCOMPARE(assembler->tabWindow(), analysis);
    QCOMPARE(analysis->mainWindow()->centralWidget(), assembler->workArea());
    // The order is fixed, and the other tests rely on it: 0 is temperature measurement, 1 the
    // parameters, 2 the image information. The dock headers use the same indexes.
    const QVector<QDockWidget*> docks = assembler->dockWidgets();
    QCOMPARE(docks[0]->objectName(), QStringLiteral("TemperatureMeasurementDock"));
    QCOMPARE(docks[1]->objectName(), QStringLiteral("ParametersConfigurationDock"));
    QCOMPARE(docks[2]->objectName(), QStringLiteral("ImageInformationDock"));
    QCOMPARE(docks[0]->windowTitle(), QStringLiteral("Temperature measurement"));
    QCOMPARE(docks[0]->widget(), assembler->analysisResultDock());
    frame->switchToTab(QStringLiteral("FILE_ANALYSIS"));
    QCOMPARE(frame->mainTab()->currentWidget(), analysis);
    QVERIFY(docks[0]->isVisible());
    QVERIFY(docks[1]->isVisible());
    QVERIFY(!docks[2]->isVisible());
    // The headers settle through the event loop, hence the wait. Hidden is the place of a closed
    // dock on a page that is showing; None is what the headers report while the page is away.
    QTRY_COMPARE(assembler->dockHeaders()[2]->place(), DockHeader::Place::Hidden);
    // The closed dock still offers its buddy button.
    QVERIFY(assembler->dockHeaders()[2]->buddyButton()->isVisible());
    // An unknown name changes nothing.
    frame->switchToTab(QStringLiteral("NOWHERE"));
    QCOMPARE(frame->mainTab()->currentWidget(), analysis);

    // Every page's system actions: quit, about, language, manual, preferences.
    for (TabWindow* page : { library, analysis }) {
        QAction* quit = page->actionFor<TabWindow::FileMenu>(TabWindow::QuitClient);
        QVERIFY(quit->isVisible());
        QCOMPARE(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QVERIFY(page->actionFor<TabWindow::HelpMenu>(TabWindow::About)->isVisible());
        // The feedback action exists on both pages but stays invisible, so it is looked up and not
        // merely assumed absent.
        QVERIFY(!page->actionFor<TabWindow::HelpMenu>(TabWindow::UserFeedback)->isVisible());
        QCOMPARE(page->actionFor<TabWindow::HelpMenu>(TabWindow::UserManual)->shortcut(), QKeySequence(Qt::Key_F1));
        QAction* language = page->actionFor<TabWindow::ConfigMenu>(TabWindow::Language);
        QVERIFY(language->isVisible());
        QVERIFY(language->menu());
        QVERIFY(page->actionFor<TabWindow::ConfigMenu>(TabWindow::Preferences)->isVisible());
    }
    // The library claims its own actions.
    QVERIFY(library->actionFor<TabWindow::FileMenu>(TabWindow::ImportMaterial)->isVisible());
    // Both pages own an action object for each entry, so a lookup on the wrong page succeeds; what
    // differs is its visibility.
    QVERIFY(!analysis->actionFor<TabWindow::FileMenu>(TabWindow::ImportMaterial)->isVisible());
    QVERIFY(analysis->actionFor<TabWindow::ViewMenu>(TabWindow::RestoreTheDefaultLayout)->isVisible());
    QVERIFY(!library->actionFor<TabWindow::ViewMenu>(TabWindow::RestoreTheDefaultLayout)->isVisible());
}

void TestEditorMainFrame::titleButtonsFollowThePage()
{
    auto frame = makeFrame();
    TabWindow* library = frame->tabWindow(QStringLiteral("MATERIAL_MGMT"));
    TabWindow* analysis = frame->tabWindow(QStringLiteral("FILE_ANALYSIS"));
    // The measure and image buttons are missing because the library shows no action in those
    // menus.
    QCOMPARE(shownTitleButtons(*frame), (QStringList { "FilesBtn", "ViewBtn", "SetBtn", "HelpBtn" }));
    // The button holds the current page's own menu object. The checks after the page change expect
    // a different object behind the same kind of button.
    QCOMPARE(frame->titleButton(QStringLiteral("FilesBtn"))->menu(), library->menuFor<TabWindow::FileMenu>());

    // Once the analysis parts show their measure and image actions, all six
    // buttons show there.
    analysis->actionFor<TabWindow::MeasurementMenu>(TabWindow::SelectTool)->setVisible(true);
    // Set before the page is switched to, so the count of six is worked out from the actions'
    // visibility at the time of the change.
    analysis->actionFor<TabWindow::DisplayMenu>(TabWindow::DisplayMode)->setVisible(true);
    frame->mainTab()->setCurrentWidget(analysis);
    QCOMPARE(shownTitleButtons(*frame).size(), 6);
    QCOMPARE(frame->titleButton(QStringLiteral("ImageBtn"))->menu(), analysis->menuFor<TabWindow::DisplayMenu>());
    QCOMPARE(frame->titleButton(QStringLiteral("HelpBtn"))->menu(), analysis->menuFor<TabWindow::HelpMenu>());
    // Going back must drop the two extra buttons again: the actions made visible belong to the
    // analysis page alone.
    frame->mainTab()->setCurrentWidget(library);
    QCOMPARE(shownTitleButtons(*frame).size(), 4);
}

void TestEditorMainFrame::quitChecks_data()
{
    // A row lists what each registered check answers, in order of registration, then the way of
    // closing, the number of checks that should run, and whether the window goes.
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("fromWindowManager");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("closed");
    QTest::newRow("no check") << QList<bool> {} << false << 0 << true;
    QTest::newRow("true, true") << QList<bool> { true, true } << false << 2 << true;
    // The first refusal ends the sequence: of two checks one is asked, and the agreeing second one
    // cannot rescue the quit.
    QTest::newRow("false, never asked") << QList<bool> { false, true } << false << 1 << false;
    QTest::newRow("true, false") << QList<bool> { true, false } << false << 2 << false;
    // These two rows call close() instead of clicking the button, to show that a request from
    // outside the title bar passes through the same checks.
    QTest::newRow("window manager, refusing check") << QList<bool> { false } << true << 1 << false;
    QTest::newRow("window manager, agreeing check") << QList<bool> { true } << true << 1 << true;
}

void TestEditorMainFrame::quitChecks()
{
    QFETCH(QList<bool>, answers);
    QFETCH(bool, fromWindowManager);
    QFETCH(int, asked);
    QFETCH(bool, closed);
    auto frame = makeFrame();
    int calls = 0;
    for (bool answer : answers) {
        // The counter is shared by reference, while the answer is copied: a reference to the loop
        // variable would dangle once the checks run after the loop.
        frame->registerQuitCheck([&calls, answer]() {
            ++calls;
            return answer;
        });
    }
    if (fromWindowManager)
        frame->close();
    else
        frame->closeButton()->click();
    // No waiting is needed, as the checks run inside close() or click().
    QCOMPARE(calls, asked);
    QCOMPARE(frame->isVisible(), !closed);
}

void TestEditorMainFrame::quitShortcutRunsTheSequence()
{
    auto frame = makeFrame();
    // Qt delivers shortcuts for the active window, so the key presses below would go nowhere
    // without this and the wait that follows.
    QApplication::setActiveWindow(frame.get());
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    int calls = 0;
    frame->registerQuitCheck([&calls]() {
        ++calls;
        // Refusing keeps the window open, so that the same frame can be tried again on the other
        // page.
        return false;
    });
    QTest::keyClick(frame.get(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(calls, 1);
    QVERIFY(frame->isVisible());
    // On the analysis page as well.
    frame->switchToTab(QStringLiteral("FILE_ANALYSIS"));
    QTest::keyClick(frame.get(), Qt::Key_Q, Qt::ControlModifier);
    // Each page has its own Ctrl+Q action. Were both live at once, Qt would find the shortcut
    // ambiguous and trigger neither, so exactly one more call shows that just the current page's
    // action answers.
    QCOMPARE(calls, 2);
}

void TestEditorMainFrame::closeStoresTheRectangle()
{
    auto frame = makeFrame();
    const QRect rect(40, 60, 1100, 720);
    frame->setGeometry(rect);
    // The window system may apply the geometry later; closing before it has arrived could store
    // the old rectangle.
    QTRY_COMPARE(frame->geometry(), rect);
    frame->closeButton()->click();
    QVERIFY(!frame->isVisible());
    // A fresh settings object is read, so the value must have reached the shared store and not
    // just the frame's own copy.
    QCOMPARE(AppearanceSetting().mainWindowRect(), rect);
    // The next window opens there.
    auto next = makeFrame();
    QCOMPARE(next->geometry(), rect);
}

// The default layout is taken the first time the analysis page is shown and must survive later
// runs. The first block checks the taking, the second that a new frame leaves the stored value
// alone.
void TestEditorMainFrame::firstRunStoresDefaultLayoutOnce()
{
    {
        auto frame = makeFrame();
        QMainWindow* inner = frame->tabWindow(QStringLiteral("FILE_ANALYSIS"))->mainWindow();
        frame->switchToTab(QStringLiteral("FILE_ANALYSIS"));
        AppearanceSetting appearance;
        QVERIFY(!appearance.dockState().isEmpty());
        // The stored default is the inner window's state as it stands once the page is shown,
        // docks in their places.
        QCOMPARE(appearance.dockState(), inner->saveState());
        QVERIFY(!appearance.appOpened());
        for (DockHeader* header : frame->analysisAssembler()->dockHeaders())
            QTRY_VERIFY(header->place() != DockHeader::Place::None);
    }
    // A marker that no saveState() would produce: if the second frame stored a layout again, the
    // text would be gone. The first frame was destroyed at the end of its block, so it can no
    // longer write.
    AppearanceSetting().setDockState(QByteArray("the default"));
    {
        auto frame = makeFrame();
        frame->switchToTab(QStringLiteral("FILE_ANALYSIS"));
        QCOMPARE(AppearanceSetting().dockState(), QByteArray("the default"));
    }
}

void TestEditorMainFrame::libraryFirstStoresNothing()
{
    // A marker again: any write of a real layout would replace it.
    UIRecord().setDockState(QByteArray("left by the user"));
    auto frame = makeFrame();
    // The library is already current, so the analysis page is neither shown nor left, and there is
    // no layout worth recording.
    frame->switchToTab(QStringLiteral("MATERIAL_MGMT"));
    // Checked while the frame is alive, since its destruction records a layout and would replace
    // the marker.
    QCOMPARE(UIRecord().dockState(), QByteArray("left by the user"));
    for (DockHeader* header : frame->analysisAssembler()->dockHeaders())
        QCOMPARE(header->place(), DockHeader::Place::None);
    // Still true, so the default layout will be stored when the analysis page is first shown.
    QVERIFY(AppearanceSetting().appOpened());
}

void TestEditorMainFrame::leavingAnalysisStoresLayoutAndHidesDocks()
{
    auto frame = makeFrame();
    frame->switchToTab(QStringLiteral("FILE_ANALYSIS"));
    MateTakedAnlyzWidgetMag* assembler = frame->analysisAssembler();
    QDockWidget* results = assembler->dockWidgets()[0];
    // The dock has to be settled in its docked place first, or the later change to Floating might
    // be mixed up with the initial placing.
    QTRY_COMPARE(assembler->dockHeaders()[0]->place(), DockHeader::Place::Docked);
    // The user floats a dock, then goes to the library.
    results->setFloating(true);
    QTRY_COMPARE(assembler->dockHeaders()[0]->place(), DockHeader::Place::Floating);
    QMainWindow* inner = frame->tabWindow(QStringLiteral("FILE_ANALYSIS"))->mainWindow();
    // Taken before the page changes, because leaving hides the docks and a state saved afterwards
    // would describe them as hidden.
    const QByteArray left = inner->saveState();
    frame->mainTab()->setCurrentIndex(0);
    QCOMPARE(UIRecord().dockState(), left);
    // A floating dock is a window of its own and would stay on screen above the library if it were
    // not hidden explicitly.
    for (QDockWidget* dock : assembler->dockWidgets())
        QVERIFY(!dock->isVisible());
    for (DockHeader* header : assembler->dockHeaders())
        QTRY_COMPARE(header->place(), DockHeader::Place::None);
    // Back on the analysis page the floating dock is restored.
    frame->mainTab()->setCurrentIndex(1);
    // The dock must come back both visible and floating: the hiding done on leaving must not
    // become part of the layout that is restored.
    QTRY_VERIFY(results->isVisible());
    QVERIFY(results->isFloating());
    QTRY_COMPARE(assembler->dockHeaders()[0]->place(), DockHeader::Place::Floating);
}

// A frame whose analysis page was never opened still records that page's layout when it is
// destroyed, replacing whatever was stored.
void TestEditorMainFrame::destroyingRecordsLayoutWithoutAnalysisShown()
{
    UIRecord().setDockState(QByteArray("stale"));
    QByteArray asBuilt;
    {
        auto frame = makeFrame();
        // Read while the frame exists; the closing brace below destroys it and so triggers the
        // write being tested.
        asBuilt = frame->tabWindow(QStringLiteral("FILE_ANALYSIS"))->mainWindow()->saveState();
    }
    QCOMPARE(UIRecord().dockState(), asBuilt);
}

void TestEditorMainFrame::restoreDefaultLayoutAppliesStoredDefault()
{
    auto frame = makeFrame();
    // As init() has set up a first run, this first showing also stores the default layout, which
    // the action applies further down.
    frame->switchToTab(QStringLiteral("FILE_ANALYSIS"));
    MateTakedAnlyzWidgetMag* assembler = frame->analysisAssembler();
    QDockWidget* parameters = assembler->dockWidgets()[1];
    QTRY_COMPARE(assembler->dockHeaders()[1]->place(), DockHeader::Place::Docked);
    // Moves the layout away from the default, so that the restore has something visible to undo.
    parameters->setFloating(true);
    QTRY_COMPARE(assembler->dockHeaders()[1]->place(), DockHeader::Place::Floating);
    QAction* restore = frame->tabWindow(QStringLiteral("FILE_ANALYSIS"))
                           ->actionFor<TabWindow::ViewMenu>(TabWindow::RestoreTheDefaultLayout);
    QCOMPARE(restore->text(), QStringLiteral("Restore default layout"));
    restore->trigger();
    QTRY_VERIFY(!parameters->isFloating());
    // Each header has to find a place again after the restore. The closed third dock counts as
    // Hidden, which also differs from None.
    for (DockHeader* header : assembler->dockHeaders())
        QTRY_VERIFY(header->place() != DockHeader::Place::None);
    QTRY_COMPARE(assembler->dockHeaders()[1]->place(), DockHeader::Place::Docked);
}

// One job at a time runs under the cover. The test holds the first job at a gate to show that a
// second is refused, that the progress stops at 100, and that the value 101 ends the cover on its
// own.
void TestEditorMainFrame::coverRunsOneJob()
{
    auto frame = makeFrame();
    // Declared after the frame and so destroyed before it: if a check fails and the test returns
    // early, the job is let go before the window is torn down.
    JobGate gate;
    // Atomic because a job that did run would count from a pool thread.
    std::atomic<int> secondRuns { 0 };
    const QFuture<void> first = frame->runWithCover([waitAtGate = gate.waiter()]() {
        // The two steps add up to 120, yet the value expected below is 100: the sum is capped.
        EditorMainFrame::addCoverProgress(30);
        EditorMainFrame::addCoverProgress(90);
        waitAtGate();
    });
    QVERIFY(frame->coverPage()->isVisible());
    const QFuture<void> second = frame->runWithCover([&secondRuns]() { ++secondRuns; });
    // The refused job gets a future that is already finished and cancelled, so a caller waiting on
    // it does not hang.
    QVERIFY(second.isFinished() && second.isCanceled());
    QTRY_COMPARE(first.progressValue(), 100);
    // Reaching 100 does not finish the future; the job is still waiting at its gate.
    QVERIFY(!first.isFinished());
    // One past the full value is the signal to end: the future finishes and the cover goes
    // although the job has not returned.
    EditorMainFrame::setCoverProgress(101);
    QTRY_VERIFY(first.isFinished());
    QTRY_VERIFY_WITH_TIMEOUT(!frame->coverPage()->isVisible(), 2000);
    // Opened after the cover has gone, which proves that the job's return was not what hid it.
    gate.open();
    // Watches for 50 ms more, in case the refused job had been queued and started once the first
    // one returned.
    QVERIFY(Test::staysFalse([&secondRuns]() { return secondRuns.load() > 0; }, 50));
}

namespace
{

// Presses the sequence's first chord on the widget.
void pressChord(QWidget* widget, const QKeySequence& sequence)
{
    // Key and modifiers share one integer and are split with the modifier mask. Ctrl+Q is
    // 0x04000051: the low part 0x51 is the key, 0x04000000 the modifier. The sequence must not be
    // empty; callers pass actions that have a shortcut.
    const int chord = sequence[0];
    QTest::keyClick(widget, Qt::Key(chord & ~int(Qt::KeyboardModifierMask)),
        Qt::KeyboardModifiers(chord & int(Qt::KeyboardModifierMask)));
}

} // namespace

// While a job runs under the overlay, neither keys nor the close button may act on the window, and
// Ctrl+Q is put off until the job ends. The test first shows that a key works without the overlay,
// then that it is silent under it, and finally that it works again.
void TestEditorMainFrame::overlayKeepsTheWindowFromActing()
{
    auto frame = makeFrame();
    QApplication::setActiveWindow(frame.get());
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    int quitAsked = 0;
    frame->registerQuitCheck([&quitAsked]() {
        ++quitAsked;
        return false;
    });
    // Every action of the window that a key reaches, Ctrl+Q aside.
    QList<QAction*> keyed;
    for (int index = 0; index < frame->mainTab()->count(); ++index) {
        for (QAction* action : frame->mainTab()->widget(index)->actions()) {
            // All of an action's shortcuts are searched for Ctrl+Q, since it might be a secondary
            // one. That key is left out because it is deferred rather than ignored.
            if (!action->shortcut().isEmpty() && !action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Q)))
                keyed << action;
        }
    }
    // With an empty list the loops below would pass without having pressed anything.
    QVERIFY(!keyed.isEmpty());
    QAction* manual = frame->tabWindow(QStringLiteral("MATERIAL_MGMT"))->actionFor<TabWindow::HelpMenu>(TabWindow::UserManual);
    QVERIFY(keyed.contains(manual));
    // No manual lies there: its failure notice is answered.
    Velkit::TestResponder::install([](QDialog*) { return Velkit::TestResponder::Answer::Close; });
    // This spy lives through the whole test, so its count adds up over all phases; the spies made
    // under the overlay start from zero.
    QSignalSpy manualShown(manual, &QAction::triggered);
    // Without the overlay the key acts: the test can tell.
    pressChord(frame.get(), manual->shortcut());
    QCOMPARE(manualShown.count(), 1);
    // Its failure notice took the focus for a while.
    QApplication::setActiveWindow(frame.get());
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));

    JobGate gate;
    frame->runWithCover(gate.waiter());
    QVERIFY(frame->coverPage()->isVisible());
    // Held by pointer because a QSignalSpy is a QObject and cannot be copied into a list. The
    // spies stand in the same order as the actions, so one index serves both.
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QAction* action : keyed)
        spies << std::make_shared<QSignalSpy>(action, &QAction::triggered);
    // Shortcuts reach only the active window: were it not, the quiet below
    // would prove nothing.
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(frame.get()));
    for (QAction* action : keyed) {
        // The cover is tried as well as the frame, as it may be the widget that has the keyboard
        // while it is up.
        for (QWidget* target : { static_cast<QWidget*>(frame.get()), static_cast<QWidget*>(frame->coverPage()) })
            pressChord(target, action->shortcut());
    }
    QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
    for (int i = 0; i < keyed.size(); ++i)
        QVERIFY2(spies[i]->isEmpty(), qPrintable(keyed[i]->text() + QLatin1Char(' ') + keyed[i]->shortcut().toString()));
    QCOMPARE(quitAsked, 0);

    // The quit key is taken, told and kept until the job ends.
    QTest::keyClick(frame.get(), Qt::Key_Q, Qt::ControlModifier);
    // The request is remembered, but no check is asked yet and the window stays.
    QVERIFY(frame->quitDeferred());
    QCOMPARE(quitAsked, 0);
    QVERIFY(frame->isVisible());
    gate.open();
    // The end of the job starts the waiting quit, which asks the check exactly once. The check
    // refuses, so the window remains and the deferred state is cleared.
    QTRY_COMPARE_WITH_TIMEOUT(quitAsked, 1, 5000);
    QVERIFY(!frame->quitDeferred());
    QTRY_VERIFY_WITH_TIMEOUT(!frame->coverPage()->isVisible(), 3000);

    // With the sheet gone the keys reach the window again, once the user is
    // back from the notice that told of the waiting quit.
    QApplication::setActiveWindow(frame.get());
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    pressChord(frame.get(), manual->shortcut());
    // One press before the overlay and one after it; those made under it added nothing.
    QCOMPARE(manualShown.count(), 2);
    Velkit::TestResponder::uninstall();
}

// German stands for a language with no manual of its own and gets the English file; Chinese has
// its own.
void TestEditorMainFrame::userManual_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("English") << int(QLocale::English) << "User Manual.pdf";
    QTest::newRow("German") << int(QLocale::German) << "User Manual.pdf";
    QTest::newRow("Chinese") << int(QLocale::Chinese) << QStringLiteral("用户手册.pdf");
}

void TestEditorMainFrame::userManual()
{
    QFETCH(int, language);
    QFETCH(QString, fileName);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Both manuals lie there; the language picks one.
    for (const QString& name : { QStringLiteral("User Manual.pdf"), QStringLiteral("用户手册.pdf") }) {
        // An empty file is enough, as the test compares the address that is opened and not the
        // content.
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    auto frame = makeFrame();
    // The language is a stored setting shared with other tests, so the old pair is kept for
    // putting back. The frame was built before the change, so the manual must be picked by the
    // language in force when the action is triggered.
    const int savedLanguage = InternationalSetting().language();
    const int savedScript = InternationalSetting().script();
    // Chinese needs a script to be told apart as Simplified; 0 is QLocale's value for any script.
    InternationalSetting().setLanguage(language, language == QLocale::Chinese ? QLocale::SimplifiedHanScript : 0);
    setAppFolderOverride(folder.path());
    UrlCatcher catcher;
    // Takes over file addresses, so that no viewer starts on the machine and the request lands in
    // the catcher.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    frame->tabWindow(QStringLiteral("MATERIAL_MGMT"))->actionFor<TabWindow::HelpMenu>(TabWindow::UserManual)->trigger();
    // Handler, folder and language are put back before the comparison, since a failing QCOMPARE
    // returns at once and would leave them changed for the next row.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    setAppFolderOverride(QString());
    InternationalSetting().setLanguage(savedLanguage, savedScript);
    // Comparing the whole list also demands that the manual was opened exactly once.
    QCOMPARE(catcher.urls, QList<QUrl> { QUrl::fromLocalFile(folder.filePath(fileName)) });
}

OSTREL_TEST_MAIN_INITIALIZED(TestEditorMainFrame)
#include "tst_editormainframe.moc"
