/*
 * Runs the program's frameless main window: a title bar with menu buttons above a tab widget that
 * holds the library page and the analysis page. The constructor merely registers the instance;
 * init() has to follow and builds the widgets, then the pages, then the menus, each step using the
 * one before. A tab change hangs the new page's menus on the shared title buttons and saves or
 * restores the analysis page's dock layout, starting or stopping its dock headers. Quit requests
 * and window closes pass the same two gates, a wait for running work and the registered checks,
 * before the window closes and open dialogs are rejected.
 */
#include "EditorMainFrame.h"

#include "AppearanceSetting.h"
#include "BlockedCloseFilter.h"
#include "CCheckMenu.h"
#include "CIconPushButton.h"
#include "CNomalMessage.h"
#include "CoverPage.h"
#include "DelayedProcesser.h"
#include "DockHeader.h"
#include "Folders.h"
#include "FramelessHelper.h"
#include "InternationalSetting.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialManager.h"
#include "MaterialsMgmt.h"
#include "MgmtStatusBar.h"
#include "RunningWork.h"
#include "TServer.h"
#include "TabRelayoutFilter.h"
#include "TabWindow.h"
#include "UIRecord.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDockWidget>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <vector>

// The window's icons are compiled into the frame services' static library;
// their registration must be asked for by name, or the linker drops it.
static void initMainFrameImages()
{
    // The macro declares a function by its plain name, so it has to be expanded outside any
    // namespace; inside Zentho the linker would look for a symbol that does not exist.
    Q_INIT_RESOURCE(MainFrameImages);
}

namespace Zentho
{

namespace
{

// The frame constructed last. The destructor clears it just when it still points to the frame
// being destroyed, so a newer frame stays registered.
EditorMainFrame* g_instance = nullptr;

// These two are object names of the pages and serve as keys: addTabWindow() sets them, and
// tabWindow() and applyTabLayout() compare against them.
const QString kLibraryPage = QStringLiteral("MATERIAL_MGMT");
const QString kAnalysisPage = QStringLiteral("FILE_ANALYSIS");
// Compared with the text of the language actions in scriptForLanguageAction(), so they must match
// that text exactly and must not be translated.
const QString kSimplifiedChinese = QStringLiteral("简体中文");
const QString kTraditionalChinese = QStringLiteral("繁體中文");

QString translateForm(const char* text)
{
    // The context is the form's, not the one tr() uses in this class. The QT_TRANSLATE_NOOP marks
    // in setupUi() name the same context; with a different one the lookup would give back the
    // source text.
    return QCoreApplication::translate("EditorMainFrameClass", text);
}

} // namespace

struct EditorMainFramePrivate {
    CoverPage* coverPage = nullptr;
    // Asked in the order of registration; a check returns true to let the quit go on.
    std::vector<std::function<bool()>> quitChecks;

    FramelessHelper* frameless = nullptr;
    // The window manager's close of the window while a modal dialog is open.
    std::unique_ptr<OstrelPlatform::BlockedCloseFilter> blockedClose;
    // Set while the quit sequence closes the window: its checks were asked.
    bool quitting = false;
    // Set while a quit waits for a library move or a report export.
    bool quitDeferred = false;
    // The notice that says so; it goes when the wait ends, whatever the
    // quit's checks answer then.
    QPointer<Velkit::CNomalMessage> quitDeferredNotice;
    // Keeps a repeated initSystemMenus() from connecting the shared language group a second time,
    // which would run the handler twice for one choice.
    bool languageGroupConnected = false;

    // The widgets below are null until setupUi() creates them; the lookups that may be called
    // earlier test for that.
    QFrame* backFrame = nullptr;
    QFrame* mainTitle = nullptr;
    QLabel* logoLabel = nullptr;
    QHBoxLayout* menuBarLayout = nullptr;
    QPushButton* filesBtn = nullptr;
    QPushButton* measureBtn = nullptr;
    QPushButton* imageBtn = nullptr;
    QPushButton* viewBtn = nullptr;
    QPushButton* setBtn = nullptr;
    QPushButton* helpBtn = nullptr;
    Velkit::CIconPushButton* minWinBtn = nullptr;
    Velkit::CIconPushButton* maxWinBtn = nullptr;
    Velkit::CIconPushButton* closeWinBtn = nullptr;
    QTabWidget* mainTab = nullptr;
};

EditorMainFrame::EditorMainFrame(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , d(std::make_unique<EditorMainFramePrivate>())
{
    // The icons have to be registered before init() loads them by their resource paths.
    initMainFrameImages();
    g_instance = this;
}

EditorMainFrame::~EditorMainFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

EditorMainFrame* EditorMainFrame::instance()
{
    return g_instance;
}

void EditorMainFrame::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("EditorMainFrameClass"));
    resize(878, 955);
    setAutoFillBackground(false);
    setWindowTitle(translateForm("EditorMainFrame"));

    // The grid holds one cell without margins, so backFrame fills the window to its edges.
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    d->backFrame = new QFrame(this);
    d->backFrame->setObjectName(QStringLiteral("backFrame"));
    d->backFrame->setFrameShape(QFrame::NoFrame);
    d->backFrame->setFrameShadow(QFrame::Plain);
    d->backFrame->setLineWidth(0);
    grid->addWidget(d->backFrame, 0, 0, 1, 1);

    auto* vertical = new QVBoxLayout(d->backFrame);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(0);
    vertical->setContentsMargins(0, 0, 0, 0);

    d->mainTitle = new QFrame(d->backFrame);
    d->mainTitle->setObjectName(QStringLiteral("MainTitle"));
    d->mainTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Equal minimum and maximum heights fix the title bar at 40, whatever its size policy would
    // allow.
    d->mainTitle->setMinimumSize(0, 40);
    d->mainTitle->setMaximumSize(QWIDGETSIZE_MAX, 40);
    d->mainTitle->setFrameShape(QFrame::Box);
    d->mainTitle->setFrameShadow(QFrame::Plain);
    d->mainTitle->setLineWidth(1);
    vertical->addWidget(d->mainTitle);

    auto* titleLayout = new QHBoxLayout(d->mainTitle);
    titleLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    titleLayout->setSpacing(4);
    titleLayout->setContentsMargins(20, 0, 4, 0);
    d->logoLabel = new QLabel(d->mainTitle);
    d->logoLabel->setObjectName(QStringLiteral("pLogoLabel"));
    d->logoLabel->setFixedSize(24, 24);
    d->logoLabel->setScaledContents(true);
    titleLayout->addWidget(d->logoLabel);
    titleLayout->addItem(new QSpacerItem(24, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    d->menuBarLayout = new QHBoxLayout;
    d->menuBarLayout->setObjectName(QStringLiteral("menuBarLayout"));
    d->menuBarLayout->setSpacing(0);
    // Only the left margin is cleared, so that the first button starts at the layout's edge; the
    // other three keep the style's defaults.
    const QMargins defaults = d->menuBarLayout->contentsMargins();
    d->menuBarLayout->setContentsMargins(0, defaults.top(), defaults.right(), defaults.bottom());
    // The text arrives as a variable, which the translation tools cannot collect; that is why each
    // call wraps its literal in QT_TRANSLATE_NOOP. The object name is what titleButton() searches
    // for.
    auto menuButton = [this](const char* name, const char* text) {
        auto* button = new QPushButton(d->mainTitle);
        button->setObjectName(QLatin1String(name));
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        button->setMinimumSize(68, 32);
        button->setMaximumSize(128, 32);
        button->setText(translateForm(text));
        d->menuBarLayout->addWidget(button);
        return button;
    };
    d->filesBtn = menuButton("FilesBtn", QT_TRANSLATE_NOOP("EditorMainFrameClass", "Files"));
    d->measureBtn = menuButton("MeasureBtn", QT_TRANSLATE_NOOP("EditorMainFrameClass", "HfJFGcBWkXoxRVXSW"));
    d->imageBtn = menuButton("ImageBtn", QT_TRANSLATE_NOOP("EditorMainFrameClass", "Image"));
    d->viewBtn = menuButton("ViewBtn", QT_TRANSLATE_NOOP("EditorMainFrameClass", "View"));
    d->setBtn = menuButton("SetBtn", QT_TRANSLATE_NOOP("EditorMainFrameClass", "SetUpThekMNhqVNpTSQdmusJ"));
    d->helpBtn = menuButton("HelpBtn", QT_TRANSLATE_NOOP("EditorMainFrameClass", "Help"));
    titleLayout->addLayout(d->menuBarLayout);
    // Takes up the free width, which keeps the menus at the left and the window buttons, added
    // after it, at the right.
    titleLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Each call appends to the title layout, so the order of the calls below is the order on the
    // bar.
    auto iconButton = [this, titleLayout](const char* name, const char* icon) {
        auto* button = new Velkit::CIconPushButton(d->mainTitle);
        button->setObjectName(QLatin1String(name));
        button->setNormalIcon(QLatin1String(icon));
        titleLayout->addWidget(button);
        return button;
    };
    d->minWinBtn = iconButton("pMinWinBtn", ":/Editor/Button/Images/Button/window_min.svg");
    d->maxWinBtn = iconButton("pMaxWinBtn", ":/Editor/Button/Images/Button/window_max.svg");
    d->maxWinBtn->setMinimumSize(0, 0);
    d->maxWinBtn->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    d->closeWinBtn = iconButton("pCloseWinBtn", ":/Editor/Button/Images/Button/window_close.svg");

    d->mainTab = new QTabWidget(d->backFrame);
    d->mainTab->setObjectName(QStringLiteral("MainTab"));
    d->mainTab->setTabPosition(QTabWidget::West);
    d->mainTab->setIconSize(QSize(24, 24));
    new TabRelayoutFilter(d->mainTab);
    vertical->addWidget(d->mainTab);
    d->mainTab->setCurrentIndex(-1);
}

void EditorMainFrame::init()
{
    qInfo("[SUCC] EditorMainFrame init begin.");
    // The call looks the frame up when it runs and does not capture this, so it does nothing if
    // there is no frame by then.
    execOnMain([]() {
        if (EditorMainFrame* frame = instance())
            frame->preferencesDialog();
    });
    // The cover page needs closeWinBtn just below, so the widgets have to exist first.
    setupUi();
    d->coverPage = new CoverPage(this);
    d->coverPage->setQuitButton(d->closeWinBtn);
    connect(d->coverPage, &CoverPage::signalQuitRequested, this, &EditorMainFrame::onWillQuitClient);
    // Queued, so that a waiting quit goes on from the event loop and not from inside the signal
    // that reports the end of the work. resumeDeferredQuit() does nothing when no quit is waiting.
    connect(&d->coverPage->watcher(), &QFutureWatcher<void>::finished, this, &EditorMainFrame::resumeDeferredQuit,
        Qt::QueuedConnection);
    if (RunningWork* work = RunningWork::instance()) {
        connect(work, &RunningWork::signalQuitRequested, this, &EditorMainFrame::onWillQuitClient);
        connect(work, &RunningWork::signalWorkEnded, this, &EditorMainFrame::resumeDeferredQuit, Qt::QueuedConnection);
    }
    // Under a modal dialog the toolkit drops the window's close. The close
    // does what the quit key does in the same state: while work that a quit
    // waits for runs, it is that quit, deferred with its notice; a dialog
    // with a quit key of its own (the report wizard) quits as that key does;
    // any other dialog keeps the window as it keeps every other input.
    d->blockedClose = std::make_unique<OstrelPlatform::BlockedCloseFilter>([this](QWindow* window) {
        // Closes blocked on other windows are not the frame's concern.
        if (window != windowHandle())
            return;
        if (!runningWorkNotice().isEmpty()) {
            // Queued, so that the quit, which may open a notice or ask its checks, starts after
            // the filter's callback has returned.
            QMetaObject::invokeMethod(this, &EditorMainFrame::onWillQuitClient, Qt::QueuedConnection);
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        // Looks at direct children, so the dialog itself must own the quit action; one that
        // belongs to a nested widget is not taken.
        if (QAction* quit = modal ? modal->findChild<QAction*>(quitActionName(), Qt::FindDirectChildrenOnly) : nullptr)
            QMetaObject::invokeMethod(quit, &QAction::trigger, Qt::QueuedConnection);
    });
    setWindowIcon(QApplication::windowIcon());
    d->logoLabel->setPixmap(QApplication::windowIcon().pixmap(d->logoLabel->size()));

    // The pages come before the menus, because initSystemMenus() walks the tabs to find the
    // actions it connects.
    initTabWindows();
    qInfo("[SUCC] initTabWindows finished.");
    initSystemMenus();
    qInfo("[SUCC] initSystemMenus finished.");

    d->frameless = new FramelessHelper(this);
    d->frameless->setResizeMargins(QMargins(3, 3, 3, 3));
    d->frameless->setMaximizedMargins(QMargins(3, 3, 3, 3));
    d->frameless->setTitleBar(d->mainTitle);
    d->frameless->addDragItem(d->logoLabel);

    // Replaces the size set in setupUi() with the rectangle that closeEvent() stored.
    setGeometry(AppearanceSetting().mainWindowRect());

    connect(d->closeWinBtn, &QPushButton::clicked, this, &EditorMainFrame::onWillQuitClient);
    connect(d->maxWinBtn, SIGNAL(clicked()), d->frameless, SLOT(onMaximizeActionTriggered()));
    connect(d->minWinBtn, SIGNAL(clicked()), d->frameless, SLOT(onMinimizeActionTriggered()));
    connect(d->mainTab, &QTabWidget::currentChanged, this, &EditorMainFrame::onCurrentTabChanged);
    // Page 0 has been current since initTabWindows(), before currentChanged was connected, so no
    // signal will report it. Without this call the title buttons would have no menus until the
    // first tab change. It comes after initSystemMenus(), because button visibility depends on the
    // visible actions.
    switchTab(0);

    if (auto* server = qobject_cast<TServer*>(QCoreApplication::instance()))
        setWindowTitle(server->appName());
    qInfo("[SUCC] EditorMainFrame init finished.");
}

void EditorMainFrame::initTabWindows()
{
    // Created without a parent; the tab widget takes the page over in addTabWindow(). The library
    // is added first and so gets index 0, the page that init() opens.
    auto* library = new TabWindow(nullptr);
    QIcon libraryIcon;
    libraryIcon.addFile(QStringLiteral(":/Editor/Tab/Images/Tab/common_folder.svg"), QSize(), QIcon::Normal, QIcon::Off);
    libraryIcon.addFile(
        QStringLiteral(":/Editor/Tab/Images/Tab/common_folder.svg"), QSize(), QIcon::Selected, QIcon::Off);
    addTabWindow(library, libraryIcon, kLibraryPage);

    m_materialsMgmt = new MaterialsMgmt(this);
    qInfo("[SUCC] MaterialsMgmt create finished.");
    library->setContentWidget(m_materialsMgmt, 0);
    m_mgmtStatusBar = new MgmtStatusBar(nullptr);
    qInfo("[SUCC] MgmtStatusBar create finished.");
    library->setBottomWidget(m_mgmtStatusBar);
    connect(m_materialsMgmt, &MaterialsMgmt::signalSelectedNumChanged, m_mgmtStatusBar,
        &MgmtStatusBar::onUpdateSelectedNum);
    qInfo("[SUCC] MaterialsMgmt Tab Finished.");

    auto* analysis = new TabWindow(nullptr);
    QIcon analysisIcon;
    analysisIcon.addFile(
        QStringLiteral(":/Editor/Tab/Images/Tab/common_analysis.svg"), QSize(), QIcon::Normal, QIcon::Off);
    analysisIcon.addFile(
        QStringLiteral(":/Editor/Tab/Images/Tab/common_analysis_sel.svg"), QSize(), QIcon::Selected, QIcon::On);
    addTabWindow(analysis, analysisIcon, kAnalysisPage);
    m_analysisAssembler = new MateTakedAnlyzWidgetMag(this);
    m_analysisAssembler->attachToTabWindow(analysis);
    qInfo("[SUCC] FileAnalysisTab Tab Finished.");

    d->mainTab->setCurrentIndex(0);
}

void EditorMainFrame::addTabWindow(TabWindow* page, const QIcon& icon, const QString& name)
{
    page->setObjectName(name);
    // The tab has an icon but no text; the tooltip set below is what names it.
    const int index = d->mainTab->addTab(page, icon, QString());
    if (name == kLibraryPage)
        d->mainTab->setTabToolTip(index, tr("MaterialManagement"));
    else if (name == kAnalysisPage)
        d->mainTab->setTabToolTip(index, tr("MaterialAnalysisFVDWaXdAy"));
    else
        d->mainTab->setTabToolTip(index, tr("Unknown"));
}

void EditorMainFrame::initSystemMenus()
{
    // Null when the application object is not a TServer; the language submenus then stay empty and
    // the rest of the menus still work.
    auto* server = qobject_cast<TServer*>(QCoreApplication::instance());
    QActionGroup* languages = server ? server->languageActionGroup() : nullptr;
    for (int index = 0; index < d->mainTab->count(); ++index) {
        auto* page = qobject_cast<TabWindow*>(d->mainTab->widget(index));
        if (!page)
            continue;
        // Each page has menus and actions of its own, so the wiring is repeated per page. An
        // action the page does not offer comes back null and is skipped.
        if (QAction* quit = page->actionFor<TabWindow::FileMenu>(TabWindow::QuitClient)) {
            quit->setVisible(true);
            quit->setShortcuts(quitKeySequences());
            connect(quit, &QAction::triggered, this, &EditorMainFrame::onWillQuitClient);
        }
        if (QAction* about = page->actionFor<TabWindow::HelpMenu>(TabWindow::About)) {
            about->setIcon(QIcon(QStringLiteral(":/Editor/TitleBar/Images/TitleBar/icon_about_nor.svg")));
            about->setVisible(true);
            connect(about, &QAction::triggered, this, &EditorMainFrame::execAboutDialog);
        }
        if (QAction* language = page->actionFor<TabWindow::ConfigMenu>(TabWindow::Language)) {
            language->setVisible(true);
            // Owned by the page's menu, which the page deletes.
            auto* submenu = new Velkit::CCheckMenu(page->menuFor<TabWindow::ConfigMenu>());
            // The same action objects are put into each page's submenu, so a check mark set on one
            // page shows on the other as well.
            if (languages)
                submenu->addActions(languages->actions());
            language->setMenu(submenu);
        }
        if (QAction* manual = page->actionFor<TabWindow::HelpMenu>(TabWindow::UserManual)) {
            manual->setShortcut(QKeySequence(Qt::Key_F1));
            manual->setIcon(QIcon(QStringLiteral(":/Editor/TitleBar/Images/TitleBar/icon_usermanual_nor.svg")));
            manual->setVisible(true);
            connect(manual, &QAction::triggered, this, &EditorMainFrame::openUserManual);
        }
        if (QAction* preferences = page->actionFor<TabWindow::ConfigMenu>(TabWindow::Preferences)) {
            preferences->setVisible(true);
            connect(preferences, &QAction::triggered, this, &EditorMainFrame::execPreferencesDialog);
        }
        // Shortcuts of a menu that is never shown work only when the window
        // carries its actions.
        for (QMenu* menu : { page->menuFor<TabWindow::FileMenu>(), page->menuFor<TabWindow::MeasurementMenu>(),
                 page->menuFor<TabWindow::DisplayMenu>(), page->menuFor<TabWindow::ViewMenu>(),
                 page->menuFor<TabWindow::ConfigMenu>(), page->menuFor<TabWindow::HelpMenu>() })
            page->addActions(menu->actions());
    }
    // Connected to the group and outside the loop: the actions are shared, so connecting once for
    // each of the two pages would handle one choice twice.
    if (languages && !d->languageGroupConnected) {
        d->languageGroupConnected = true;
        connect(languages, &QActionGroup::triggered, this, &EditorMainFrame::onLanguageActionTriggered);
    }
}

TabWindow* EditorMainFrame::tabWindow(const QString& name) const
{
    // Makes the lookup usable before setupUi(); it then finds nothing.
    if (!d->mainTab)
        return nullptr;
    for (int index = 0; index < d->mainTab->count(); ++index) {
        auto* page = qobject_cast<TabWindow*>(d->mainTab->widget(index));
        if (page && page->objectName() == name)
            return page;
    }
    return nullptr;
}

void EditorMainFrame::switchToTab(const QString& name)
{
    TabWindow* page = tabWindow(name);
    if (!page)
        return;
    d->mainTab->setCurrentWidget(page);
    // setCurrentWidget() emits currentChanged just when the page differs from the current one.
    // This call applies the layout for a page that is already in front too.
    applyTabLayout(page);
}

void EditorMainFrame::onCurrentTabChanged(int tabIndex)
{
    switchTab(tabIndex);
}

void EditorMainFrame::switchTab(int tabIndex)
{
    // Gives null for an index out of range, such as the -1 of an empty tab widget; the buttons
    // then keep the menus they have.
    auto* page = qobject_cast<TabWindow*>(d->mainTab->widget(tabIndex));
    if (!page)
        return;
    d->filesBtn->setMenu(page->menuFor<TabWindow::FileMenu>());
    d->measureBtn->setMenu(page->menuFor<TabWindow::MeasurementMenu>());
    d->imageBtn->setMenu(page->menuFor<TabWindow::DisplayMenu>());
    d->viewBtn->setMenu(page->menuFor<TabWindow::ViewMenu>());
    d->setBtn->setMenu(page->menuFor<TabWindow::ConfigMenu>());
    d->helpBtn->setMenu(page->menuFor<TabWindow::HelpMenu>());
    // Hides a button whose menu has nothing visible to offer and shows it again for a page where
    // it has. An empty menu counts as nothing visible; a button without a menu is left as it is.
    for (int index = 0; index < d->menuBarLayout->count(); ++index) {
        auto* button = qobject_cast<QPushButton*>(d->menuBarLayout->itemAt(index)->widget());
        if (!button || !button->menu())
            continue;
        const QList<QAction*> actions = button->menu()->actions();
        const bool anyVisible
            = std::any_of(actions.begin(), actions.end(), [](const QAction* action) { return action->isVisible(); });
        button->setVisible(anyVisible);
    }
    applyTabLayout(page);
}

// Returns false when a part it needs, such as the page's inner main window or the dock assembler,
// is missing. A page with no layout work counts as success.
bool EditorMainFrame::applyTabLayout(TabWindow* page)
{
    if (!page)
        return false;
    if (page->objectName() == kAnalysisPage) {
        QMainWindow* inner = page->mainWindow();
        if (m_firstAnalysisShow) {
            AppearanceSetting appearance;
            // Runs while appOpened() reads true and clears it, so the default is stored once. It
            // has to come before restoreState() below, or the stored default would be the user's
            // layout and not the built one.
            if (inner && appearance.appOpened()) {
                // The as-built layout is the default the View menu restores.
                appearance.setDockState(inner->saveState());
                appearance.setAppOpened(false);
            }
            if (inner)
                inner->restoreState(UIRecord().dockState());
            m_firstAnalysisShow = false;
        } else {
            if (!m_analysisAssembler)
                return false;
            if (inner)
                inner->restoreState(UIRecord().dockState());
        }
        // Comes after the restore, because start() reads from each dock whether it is hidden,
        // floating or docked to choose the machine's initial state.
        if (m_analysisAssembler) {
            for (DockHeader* header : m_analysisAssembler->dockHeaders()) {
                if (header)
                    header->start();
            }
        }
        return true;
    }
    // Until the analysis page has been shown, its docks still have the built layout; saving that
    // would overwrite the layout recorded for the user.
    if (page->objectName() == kLibraryPage && !m_firstAnalysisShow) {
        TabWindow* analysis = tabWindow(kAnalysisPage);
        QMainWindow* inner = analysis ? analysis->mainWindow() : nullptr;
        if (!inner)
            return false;
        // Has to come before the docks are hidden below, since saveState() records their
        // visibility.
        UIRecord().setDockState(inner->saveState());
        if (!m_analysisAssembler)
            return false;
        // No floating dock may stay over the library.
        for (DockHeader* header : m_analysisAssembler->dockHeaders()) {
            // A stopped header ignores what happens to its dock; the next visit to the analysis
            // page starts it again from the dock's state then.
            if (header)
                header->stop();
        }
        for (QDockWidget* dock : m_analysisAssembler->dockWidgets()) {
            if (dock)
                dock->hide();
        }
        return true;
    }
    return true;
}

void EditorMainFrame::registerQuitCheck(std::function<bool()> check)
{
    // The check is stored with the frame, so whatever it captures has to stay valid as long as
    // quits can be asked for.
    d->quitChecks.push_back(std::move(check));
}

bool EditorMainFrame::quitChecksPass()
{
    // A copy: a check may register or show dialogs that register more.
    const std::vector<std::function<bool()>> checks = d->quitChecks;
    // The first refusal ends the round, so later checks are not asked and show no dialogs. A check
    // registered during the round is asked at the next quit, and an empty function counts as
    // consent.
    for (const std::function<bool()>& check : checks) {
        if (check && !check())
            return false;
    }
    return true;
}

void EditorMainFrame::onWillQuitClient()
{
    // Running work is tested first, so the user is not asked about unsaved work for a quit that
    // has to wait anyway.
    if (deferQuitWhileWorkRuns() || !quitChecksPass())
        return;
    // Tells closeEvent() that the checks were passed; without it close() would ask them a second
    // time.
    d->quitting = true;
    // close() returns false when the event was ignored. The flag is then taken back, or the next
    // close from the window manager would skip the checks.
    if (!close())
        d->quitting = false;
}

void EditorMainFrame::closeEvent(QCloseEvent* event)
{
    // A close from the window manager has not asked the checks yet; unsaved
    // work must not go without the question.
    if (!d->quitting && (deferQuitWhileWorkRuns() || !quitChecksPass())) {
        event->ignore();
        return;
    }
    // Cleared here for a close that goes through, so that a frame shown again asks its checks at
    // the next close.
    d->quitting = false;
    AppearanceSetting().setMainWindowRect(geometry());
    event->accept();
    // A dialog left open would keep the program running without its window.
    closeOpenDialogs();
}

void EditorMainFrame::closeOpenDialogs()
{
    // Dialogs with a parent are windows of their own and appear in this list too. reject() ends
    // them as a cancel, so a nested exec() returns to its caller.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

// An empty text means that nothing holds up a quit, and callers use it as that test. When both
// kinds of work run, the library move is the one named.
QString EditorMainFrame::runningWorkNotice() const
{
    RunningWork* work = RunningWork::instance();
    if (d->coverPage && d->coverPage->jobRunning())
        return tr("QuitWaitsForLibraryMove");
    if (work && work->isRunning(RunningWork::ReportExport))
        return tr("QuitWaitsForReportExport");
    return QString();
}

bool EditorMainFrame::deferQuitWhileWorkRuns()
{
    const QString running = runningWorkNotice();
    if (running.isEmpty())
        return false;
    // Further quit requests during the wait are swallowed without a second notice; the one already
    // pending covers them.
    if (!d->quitDeferred) {
        d->quitDeferred = true;
        d->quitDeferredNotice = showNoticeOver(this, Velkit::CNomalMessage::Notice, running, true);
    }
    return true;
}

void EditorMainFrame::resumeDeferredQuit()
{
    if (!d->quitDeferred)
        return;
    // Both kinds of work end up here. If the library move finishes while a report is still
    // exporting, the quit keeps waiting, and the end of the export calls this again.
    if (!runningWorkNotice().isEmpty())
        return;
    // Cleared before the quit is tried again, so that if new work holds it up,
    // deferQuitWhileWorkRuns() can start a fresh wait with its own notice.
    d->quitDeferred = false;
    // Its promise is kept now or not at all: the quit's checks may still
    // keep the program open.
    if (d->quitDeferredNotice)
        d->quitDeferredNotice->close();
    // Takes the whole route from the start; the checks have not been asked for this quit yet, as
    // the wait came before them.
    onWillQuitClient();
}

bool EditorMainFrame::quitDeferred() const
{
    return d->quitDeferred;
}

void EditorMainFrame::showFrameNotice(Velkit::CNomalMessage::State state, const QString& text, bool staysOpen)
{
    showNoticeOver(this, state, text, staysOpen);
}

QString EditorMainFrame::libraryChangeRefusal() const
{
    // Without a library page there is nothing to refuse, so the text is empty.
    return m_materialsMgmt ? m_materialsMgmt->libraryChangeRefusal() : QString();
}

bool EditorMainFrame::moveLibrary(const QString& folder, const std::function<void(int)>& progress, int total,
    LibraryMoveFailure* failure, LibraryCopyFailure* copyFailure)
{
    // With no manager the move fails before anything is copied: failure, which may be null, is set
    // to NotRecorded, and copyFailure is left untouched. Otherwise the arguments are handed on and
    // the manager's result is returned.
    MaterialManager* manager = MaterialManager::find();
    if (!manager) {
        if (failure)
            *failure = LibraryMoveFailure::NotRecorded;
        return false;
    }
    return manager->copyOrigMgmtMaterialsToNew(folder, progress, total, failure, copyFailure);
}

void EditorMainFrame::openUserManual()
{
    QString path = appFolder();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // Compares the language alone, so Simplified and Traditional Chinese open the same manual; any
    // other language gets the English one.
    path += InternationalSetting().language() == QLocale::Chinese ? QStringLiteral("用户手册.pdf")
                                                                   : QStringLiteral("User Manual.pdf");
    // The file is tested first, so a missing manual is not handed to the desktop. A file that the
    // desktop cannot open ends in the same failure message.
    if (QFileInfo(path).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return;
    showUserManualFailure();
}

// An action's data holds a language number, which is the same for both Chinese entries; the text
// is what tells them apart. Other languages give AnyScript, which isCurrentLanguage() does not
// look at.
int EditorMainFrame::scriptForLanguageAction(const QAction* action)
{
    if (action->text() == kTraditionalChinese)
        return QLocale::TraditionalHanScript;
    if (action->text() == kSimplifiedChinese)
        return QLocale::SimplifiedHanScript;
    return QLocale::AnyScript;
}

bool EditorMainFrame::isCurrentLanguage(int language, int script)
{
    // A default-constructed QLocale is the program's current default locale.
    const QLocale current;
    if (language != current.language())
        return false;
    // The script counts for Chinese alone. An English action carries AnyScript while the English
    // locale reports LatinScript, so comparing them would never match.
    return language != QLocale::Chinese || script == current.script();
}

void EditorMainFrame::checkCurrentLanguageAction()
{
    auto* server = qobject_cast<TServer*>(QCoreApplication::instance());
    QActionGroup* languages = server ? server->languageActionGroup() : nullptr;
    if (!languages)
        return;
    // Checks the first action that fits and stops. When none fits, the check marks stay as they
    // were.
    for (QAction* action : languages->actions()) {
        if (isCurrentLanguage(action->data().toInt(), scriptForLanguageAction(action))) {
            action->setChecked(true);
            return;
        }
    }
}

QAbstractButton* EditorMainFrame::closeButton() const
{
    return d->closeWinBtn;
}

QPushButton* EditorMainFrame::titleButton(const QString& objectName) const
{
    // Searches by object name, for example "FilesBtn"; gives null for an unknown name or before
    // setupUi().
    return d->mainTitle ? d->mainTitle->findChild<QPushButton*>(objectName) : nullptr;
}

QTabWidget* EditorMainFrame::mainTab() const
{
    return d->mainTab;
}

QFrame* EditorMainFrame::titleBar() const
{
    return d->mainTitle;
}

CoverPage* EditorMainFrame::coverPage() const
{
    return d->coverPage;
}

FramelessHelper* EditorMainFrame::framelessHelper() const
{
    // Null until init() has built the menus, as the helper is created after them.
    return d->frameless;
}

} // namespace Zentho
