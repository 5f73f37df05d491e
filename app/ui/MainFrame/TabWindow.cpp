/*
 * Builds one page as a vertical stack of widgets and fills six menus with actions taken from
 * static tables. The constructor runs resetMenu once per menu enum; it turns table rows into
 * hidden actions and files them under the enum's typeid name, the same key that menuFor and
 * actionFor use for lookup. The page body is placed later through the three setters, which work in
 * any order because each one computes or implies its place in the stack. addDock depends on
 * setContentWidget having run with mode 1, since the inner main window and the dock bar exist only
 * then. The destructor reads the dock layout while that inner window is still alive.
 */
#include "TabWindow.h"

#include "CCheckMenu.h"
#include "CNoticeStack.h"
#include "DockHeader.h"
#include "UIRecord.h"

#include <QAction>
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>


namespace Zentho
{

namespace
{

// One action of a menu. resetMenu looks rows up by number, so the order of rows in a table does
// not affect the menu, which follows the numbers.
struct ActionText {
    int number;
    // The lookup key for tr(), or the final text when plain is set.
    const char* text;
    QKeySequence::StandardKey shortcut;
    // Shown as written, not translated.
    bool plain;
};

// Marks a row without a shortcut; resetMenu then leaves the action's shortcuts untouched.
constexpr QKeySequence::StandardKey kNoKey = QKeySequence::UnknownKey;

// The texts and shortcuts of every menu's actions, by number.
const ActionText kFileTexts[] = {
    { TabWindow::NewMaterialSet, QT_TRANSLATE_NOOP("Zentho::TabWindow", "NewMaterialSetQaqrkuOqbv"), kNoKey, false },
    { TabWindow::ImportMaterial, QT_TRANSLATE_NOOP("Zentho::TabWindow", "TheImportMaterialAWcDQomDmM"),
        QKeySequence::Open, false },
    { TabWindow::OpenFolder, QT_TRANSLATE_NOOP("Zentho::TabWindow", "OpenYourFolderEuFKvUoBf"), kNoKey, false },
    { TabWindow::Save, QT_TRANSLATE_NOOP("Zentho::TabWindow", "Save"), QKeySequence::Save, false },
    { TabWindow::SaveAs, QT_TRANSLATE_NOOP("Zentho::TabWindow", "SaveThePictureAsOnVyMtEt"), QKeySequence::SaveAs,
        false },
    { TabWindow::ExportPicture, QT_TRANSLATE_NOOP("Zentho::TabWindow", "ExportPicture"), kNoKey, false },
    { TabWindow::SaveAll, QT_TRANSLATE_NOOP("Zentho::TabWindow", "SaveAllDuMUUTgiDL"), kNoKey, false },
    { TabWindow::DeleteMaterial, QT_TRANSLATE_NOOP("Zentho::TabWindow", "DeleteTheMaterial"), kNoKey, false },
    { TabWindow::DeleteMaterialCompletely, QT_TRANSLATE_NOOP("Zentho::TabWindow", "DeleteFootageCompletJPCIdwTW"),
        kNoKey, false },
    { TabWindow::DeleteMaterialSet, QT_TRANSLATE_NOOP("Zentho::TabWindow", "DeletedMaterialSetXnWAeVyIEI"), kNoKey,
        false },
    { TabWindow::Close, QT_TRANSLATE_NOOP("Zentho::TabWindow", "Close"), kNoKey, false },
    { TabWindow::CloseAll, QT_TRANSLATE_NOOP("Zentho::TabWindow", "AllClosedzAZGHgAFIe"), kNoKey, false },
    { TabWindow::ExportReport, QT_TRANSLATE_NOOP("Zentho::TabWindow", "FZFlDpuzyxCKkqWJdK"), kNoKey, false },
    { TabWindow::QuitClient, QT_TRANSLATE_NOOP("Zentho::TabWindow", "QuitClient"), kNoKey, false },
};

// Numbers 1 to 8. A row added here also needs the count passed to resetMenu in the constructor
// raised, or the loop stops before reaching it.
const ActionText kMeasurementTexts[] = {
    { TabWindow::SelectTool, QT_TRANSLATE_NOOP("Zentho::TabWindow", "RBxVoafXsFOEAhaIFT"), kNoKey, false },
    { TabWindow::DeleteTool, QT_TRANSLATE_NOOP("Zentho::TabWindow", "PtgKWJYczWLecpXHRj"), kNoKey, false },
    { TabWindow::DeleteRules, QT_TRANSLATE_NOOP("Zentho::TabWindow", "DeleteRulesyooPclxJDZ"), kNoKey, false },
    { TabWindow::ClearRules, QT_TRANSLATE_NOOP("Zentho::TabWindow", "ClearRulesDeQkUYcvYe"), kNoKey, false },
    { TabWindow::EditTheColor, QT_TRANSLATE_NOOP("Zentho::TabWindow", "EditTheColorfWVlTebzfu"), kNoKey, false },
    { TabWindow::GlobalRuleProperty, QT_TRANSLATE_NOOP("Zentho::TabWindow", "GlobalRulePropertynTHuhGzCoq"), kNoKey,
        false },
    { TabWindow::RuleProperty, QT_TRANSLATE_NOOP("Zentho::TabWindow", "DYhmjMhVaIilsJMOG"), kNoKey, false },
    { TabWindow::TemperatureMeasurement, QT_TRANSLATE_NOOP("Zentho::TabWindow", "TemperatureMeasuremeFDbuAHK"),
        kNoKey, false },
};

// AGC is the one plain row in these tables: it has no QT_TRANSLATE_NOOP and bypasses tr(), so it
// reads the same in every language.
const ActionText kDisplayTexts[] = {
    { TabWindow::PseudoColorPattern, QT_TRANSLATE_NOOP("Zentho::TabWindow", "PseudoColorPatternTUnVmwsHhg"), kNoKey,
        false },
    { TabWindow::AGC, "AGC", kNoKey, true },
    { TabWindow::DisplayMode, QT_TRANSLATE_NOOP("Zentho::TabWindow", "DisplayMode"), kNoKey, false },
};

const ActionText kViewTexts[] = {
    { TabWindow::FullScreen, QT_TRANSLATE_NOOP("Zentho::TabWindow", "FullScreen"), QKeySequence::FullScreen, false },
    { TabWindow::RestoreTheDefaultLayout, QT_TRANSLATE_NOOP("Zentho::TabWindow", "RestoreTheDefaultLayoJREpPhi"),
        kNoKey, false },
    { TabWindow::ExpandAll, QT_TRANSLATE_NOOP("Zentho::TabWindow", "ExpandAllYblGISYDxa"), kNoKey, false },
    { TabWindow::FoldAll, QT_TRANSLATE_NOOP("Zentho::TabWindow", "FoldAllhQBjnUhbYo"), kNoKey, false },
};

const ActionText kConfigTexts[] = {
    { TabWindow::Language, QT_TRANSLATE_NOOP("Zentho::TabWindow", "Language"), kNoKey, false },
    { TabWindow::Preferences, QT_TRANSLATE_NOOP("Zentho::TabWindow", "YExzPoCoVjODPokuyw"), kNoKey, false },
};

const ActionText kHelpTexts[] = {
    { TabWindow::UserManual, QT_TRANSLATE_NOOP("Zentho::TabWindow", "UserManual"), kNoKey, false },
    { TabWindow::UserFeedback, QT_TRANSLATE_NOOP("Zentho::TabWindow", "UserFeedback"), kNoKey, false },
    { TabWindow::About, QT_TRANSLATE_NOOP("Zentho::TabWindow", "About"), kNoKey, false },
};

// A half-open range over one of the tables above: end points past the last row and must not be
// read.
struct MenuTexts {
    const ActionText* begin;
    const ActionText* end;
};

// Maps a menu enum to its table at compile time. The general template has no body, so using an
// enum without a specialization breaks the build instead of producing an empty menu.
template <typename E> MenuTexts textsOf();
template <> MenuTexts textsOf<TabWindow::FileMenu>()
{
    return { std::begin(kFileTexts), std::end(kFileTexts) };
}
template <> MenuTexts textsOf<TabWindow::MeasurementMenu>()
{
    return { std::begin(kMeasurementTexts), std::end(kMeasurementTexts) };
}
template <> MenuTexts textsOf<TabWindow::DisplayMenu>()
{
    return { std::begin(kDisplayTexts), std::end(kDisplayTexts) };
}
template <> MenuTexts textsOf<TabWindow::ViewMenu>()
{
    return { std::begin(kViewTexts), std::end(kViewTexts) };
}
template <> MenuTexts textsOf<TabWindow::ConfigMenu>()
{
    return { std::begin(kConfigTexts), std::end(kConfigTexts) };
}
template <> MenuTexts textsOf<TabWindow::HelpMenu>()
{
    return { std::begin(kHelpTexts), std::end(kHelpTexts) };
}

} // namespace

// Plain pointers into the page's widget tree, which Qt's parent-child ownership frees. Null also
// carries meaning: a set topWidget shifts the content down by one, and a set mainWindow marks the
// page as one that takes docks. In that mode contentWidget stays null.
struct TabWindowPrivate {
    QVBoxLayout* pageLayout = nullptr;
    QWidget* topWidget = nullptr;
    QWidget* bottomWidget = nullptr;
    QWidget* contentWidget = nullptr;
    QHBoxLayout* areaLayout = nullptr;
    QFrame* dockBar = nullptr;
    QMainWindow* mainWindow = nullptr;
    QVBoxLayout* dockBarLayout = nullptr;
};

TabWindow::TabWindow(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , d(std::make_unique<TabWindowPrivate>())
{
    d->pageLayout = new QVBoxLayout(this);
    d->pageLayout->setObjectName(QStringLiteral("TabWindowVLayout"));
    d->pageLayout->setSpacing(0);
    d->pageLayout->setContentsMargins(0, 0, 0, 0);

    // Each count is one past the highest number of its enum, because the loop in resetMenu runs
    // from 1 while number < count: 15 here gives actions 1 to 14, ending with QuitClient.
    resetMenu<FileMenu>(15);
    resetMenu<MeasurementMenu>(9);
    resetMenu<DisplayMenu>(4);
    resetMenu<ViewMenu>(5);
    resetMenu<ConfigMenu>(3);
    resetMenu<HelpMenu>(4);
}

TabWindow::~TabWindow()
{
    // Must happen in this body: the inner window is a child of the page and is destroyed later, by
    // the QWidget base destructor. A plain page has no inner window and records nothing.
    if (d->mainWindow)
        UIRecord().setDockState(d->mainWindow->saveState());
    // The menus were created without a parent, so nothing else frees them. Their actions are
    // children of the menus and go with them, which is why m_actions needs no deleting.
    for (auto& entry : m_menus)
        delete entry.second;
}

// Builds the menu of enum E afresh and creates its actions in number order.
template <typename E> void TabWindow::resetMenu(int count)
{
    const std::string key = typeid(E).name();
    // On the first call operator[] inserts a null pointer, and deleting null does nothing.
    delete m_menus[key];
    // Stored before the loop because createAction finds the menu through this map.
    m_menus[key] = new Velkit::CCheckMenu(nullptr);
    const MenuTexts texts = textsOf<E>();
    for (int number = 1; number < count; ++number) {
        const ActionText* row
            = std::find_if(texts.begin, texts.end, [number](const ActionText& t) { return t.number == number; });
        // A number without a row is skipped, so action() returns null for it.
        if (row == texts.end)
            continue;
        // tr() looks up in the class's own context, Zentho::TabWindow, which is the one the tables
        // name in QT_TRANSLATE_NOOP. The text is translated once, at this moment.
        QAction* created = createAction(key, number, row->plain ? QString::fromLatin1(row->text) : tr(row->text));
        if (row->shortcut != kNoKey)
            created->setShortcuts(row->shortcut);
        // Every action starts hidden, so a menu shows nothing until an action is made visible
        // through actionFor.
        created->setVisible(false);
    }
}

// The menu for key must already be in m_menus, as its pointer is used without a test. The menu
// owns the action; m_actions only refers to it.
QAction* TabWindow::createAction(const std::string& key, int number, const QString& text)
{
    QAction* created = menu(key)->addAction(text);
    m_actions[key][number] = created;
    return created;
}

QMenu* TabWindow::menu(const std::string& key) const
{
    const auto found = m_menus.find(key);
    return found == m_menus.end() ? nullptr : found->second;
}

// Uses find at both levels, so asking for an unknown menu or number gives null and adds no empty
// entry to the maps.
QAction* TabWindow::action(const std::string& key, int number) const
{
    const auto menuActions = m_actions.find(key);
    if (menuActions == m_actions.end())
        return nullptr;
    const auto found = menuActions->second.find(number);
    return found == menuActions->second.end() ? nullptr : found->second;
}

// The content's place in the page layout: below the top widget if there is one, else first. With
// only a bottom widget present the index is 0, so the content still lands above it.
int TabWindow::contentIndex() const
{
    return d->topWidget ? 1 : 0;
}

bool TabWindow::setContentWidget(QWidget* widget, int mode)
{
    // Both pointers are tested because each mode sets a different one. All refusals come before
    // any change, so a false result leaves the page as it was.
    if (!widget || d->contentWidget || d->mainWindow || (mode != 0 && mode != 1))
        return false;
    if (mode == 0) {
        d->contentWidget = widget;
        d->pageLayout->insertWidget(contentIndex(), widget);
        return true;
    }
    d->areaLayout = new QHBoxLayout;
    d->areaLayout->setSpacing(0);
    d->areaLayout->setContentsMargins(0, 0, 0, 0);
    d->areaLayout->setObjectName(QStringLiteral("TabWindowAreaHLayout"));

    // Created without a parent on purpose of embedding: QMainWindow sets the window flag on
    // itself, and it is the reparenting done by the layout, once inserted into the page, that
    // clears the flag and puts it inside the page.
    d->mainWindow = new QMainWindow(nullptr);
    d->mainWindow->setCentralWidget(widget);

    d->dockBar = new QFrame(nullptr);
    d->dockBar->setObjectName(QStringLiteral("DockBar"));
    // Equal minimum and maximum fix the width at 48, the size of the buttons addDock makes, while
    // the height stays free.
    d->dockBar->setMinimumSize(48, 0);
    d->dockBar->setMaximumSize(48, QWIDGETSIZE_MAX);
    d->dockBar->setFrameShape(QFrame::Panel);
    d->dockBar->setFrameShadow(QFrame::Plain);
    d->dockBar->setLineWidth(1);
    d->dockBarLayout = new QVBoxLayout(d->dockBar);
    d->dockBarLayout->setObjectName(QStringLiteral("DockBarLayout"));
    d->dockBarLayout->setSpacing(0);
    d->dockBarLayout->setContentsMargins(0, 0, 0, 0);
    // Takes up the spare height and so keeps the buttons at the top. It must remain the last item,
    // since addDock inserts relative to it.
    d->dockBarLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    d->areaLayout->addWidget(d->mainWindow);
    d->areaLayout->addWidget(d->dockBar);
    d->pageLayout->insertLayout(contentIndex(), d->areaLayout);
    return true;
}

bool TabWindow::setTopWidget(QWidget* widget)
{
    if (!widget || d->topWidget)
        return false;
    d->topWidget = widget;
    // A page's top widget holds its tools: notices keep clear of it.
    widget->setProperty(Velkit::CNoticeStack::kToolRowProperty, true);
    // Index 0 pushes down whatever is already there, so the top widget may be set after the
    // content.
    d->pageLayout->insertWidget(0, widget);
    return true;
}

bool TabWindow::setBottomWidget(QWidget* widget)
{
    if (!widget || d->bottomWidget)
        return false;
    d->bottomWidget = widget;
    // Appended at the end; content set later is still inserted before it, by contentIndex.
    d->pageLayout->addWidget(widget);
    return true;
}

// Null until setContentWidget has succeeded with mode 1.
QMainWindow* TabWindow::mainWindow() const
{
    return d->mainWindow;
}

QWidget* TabWindow::dockBar() const
{
    return d->dockBar;
}

DockHeader* TabWindow::addDock(QDockWidget* dock, const QIcon& icon, const QString& toolTip)
{
    if (!dock || !d->mainWindow)
        return nullptr;
    // Counts the spacer too, so count - 1 is the slot just before it. The first dock sees 1 and
    // inserts at 0, the second sees 2 and inserts at 1: buttons run downwards in the order the
    // docks are added.
    const int count = d->dockBarLayout->count();
    auto* button = new QPushButton(d->dockBar);
    button->setToolTip(toolTip);
    button->setFixedSize(48, 48);
    button->setIcon(icon);
    button->setIconSize(QSize(48, 48));
    button->setCheckable(true);
    // Needed for the translucent window brush set below to be painted behind the button.
    button->setAutoFillBackground(true);
    QPalette palette = button->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QColor(0, 0, 0, 100));
    button->setPalette(palette);
    d->dockBarLayout->insertWidget(count - 1, button);

    d->mainWindow->addDockWidget(Qt::RightDockWidgetArea, dock);
    auto* header = new DockHeader(dock);
    header->setBuddyButton(button);
    dock->setMinimumSize(288, 80);
    // The user can move the dock to the right or bottom area only; the right one, where it was
    // just placed, has to stay in the set.
    dock->setAllowedAreas(Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    return header;
}

} // namespace Zentho
