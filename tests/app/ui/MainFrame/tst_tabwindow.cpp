// A page of the main window: its layout indexes, the dock bar, and the six
// menus with their hidden actions and shortcuts.
#include "DockHeader.h"
#include "TabWindow.h"
#include "TestMain.h"
#include "UIRecord.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>

using namespace Zentho;

// Each test builds fresh TabWindow pages and reads the result back through Qt's own menus,
// actions, layouts and docks, so what counts is what a page holds and not just what its calls
// return. Menu actions are looked up by a menu type and a number. Widgets go in through
// setContentWidget, whose second argument picks plain mode (0) or docking mode (1), and addDock
// works only after docking mode was chosen. The last test leaves the page's scope on purpose,
// because the dock layout is recorded when the page is destroyed.
class TestTabWindow : public QObject
{
    Q_OBJECT
private slots:
    void everyActionStartsHidden();
    void actionsOutsideTheTablesAreNull();
    void shortcuts_data();
    void shortcuts();
    void textsOfEveryMenu();
    void layoutIndexes();
    void dockBarOrderWithSpacerLast();
    void plainModeRefusesDocks();
    void destroyingRecordsDockLayout();
};

void TestTabWindow::everyActionStartsHidden()
{
    TabWindow page;
    // The order here is tied to the counts below by index: the file menu is entry 0 and must have
    // 14 actions, the help menu is entry 5 and must have 3. The last entry is also used further
    // down as the help menu.
    const QList<QMenu*> menus = { page.menuFor<TabWindow::FileMenu>(), page.menuFor<TabWindow::MeasurementMenu>(),
        page.menuFor<TabWindow::DisplayMenu>(), page.menuFor<TabWindow::ViewMenu>(),
        page.menuFor<TabWindow::ConfigMenu>(), page.menuFor<TabWindow::HelpMenu>() };
    const QList<int> counts = { 14, 8, 3, 4, 2, 3 };
    for (int i = 0; i < menus.size(); ++i) {
        QVERIFY(menus[i]);
        QCOMPARE(menus[i]->actions().size(), counts[i]);
        for (QAction* action : menus[i]->actions()) {
            QVERIFY2(!action->isVisible(), qPrintable(action->text()));
            QVERIFY(!action->isCheckable());
            QVERIFY(action->icon().isNull());
        }
    }
    // The six keys are distinct.
    QCOMPARE(QSet<QMenu*>(menus.begin(), menus.end()).size(), 6);
    // The string key of a menu is the typeid name of its type, so the lookup by string and the one
    // by type must end at the same menu. An unknown key gives null.
    QCOMPARE(page.menu(typeid(TabWindow::HelpMenu).name()), menus.last());
    QVERIFY(!page.menu("no such menu"));
}

void TestTabWindow::actionsOutsideTheTablesAreNull()
{
    TabWindow page;
    // Action numbers start at 1, so for the file menu with its 14 actions 0 and 15 are both
    // outside and 14 is the last valid one. For the other menus the number tried is one more than
    // their count. A new action therefore changes this test as well as the counts in
    // everyActionStartsHidden.
    QVERIFY(!page.actionFor<TabWindow::FileMenu>(0));
    QVERIFY(!page.actionFor<TabWindow::FileMenu>(15));
    QVERIFY(page.actionFor<TabWindow::FileMenu>(14));
    QVERIFY(!page.actionFor<TabWindow::MeasurementMenu>(9));
    QVERIFY(!page.actionFor<TabWindow::DisplayMenu>(4));
    QVERIFY(!page.actionFor<TabWindow::ViewMenu>(5));
    QVERIFY(!page.actionFor<TabWindow::ConfigMenu>(3));
    QVERIFY(!page.actionFor<TabWindow::HelpMenu>(4));
    // Each page has its own actions.
    TabWindow other;
    QVERIFY(page.actionFor<TabWindow::FileMenu>(TabWindow::Save)
        != other.actionFor<TabWindow::FileMenu>(TabWindow::Save));
}

void TestTabWindow::shortcuts_data()
{
    QTest::addColumn<QString>("menu");
    // The number is a plain int because the rows draw on the separate enumerations of three menus.
    QTest::addColumn<int>("number");
    QTest::addColumn<QKeySequence>("shortcut");
    // A standard key stands for the platform's own binding, so the row holds wherever the test
    // runs.
    QTest::newRow("import") << "file" << int(TabWindow::ImportMaterial) << QKeySequence(QKeySequence::Open);
    QTest::newRow("save") << "file" << int(TabWindow::Save) << QKeySequence(QKeySequence::Save);
    QTest::newRow("save as") << "file" << int(TabWindow::SaveAs) << QKeySequence(QKeySequence::SaveAs);
    QTest::newRow("full screen") << "view" << int(TabWindow::FullScreen)
                                 << QKeySequence(QKeySequence::FullScreen);
    // An empty key sequence is what an action without a shortcut reports, so this row fails as
    // soon as the page itself sets one.
    QTest::newRow("quit is set by the window") << "file" << int(TabWindow::QuitClient) << QKeySequence();
    QTest::newRow("export picture has none") << "file" << int(TabWindow::ExportPicture) << QKeySequence();
    QTest::newRow("user manual is set by the window") << "help" << int(TabWindow::UserManual) << QKeySequence();
}

void TestTabWindow::shortcuts()
{
    QFETCH(QString, menu);
    QFETCH(int, number);
    QFETCH(QKeySequence, shortcut);
    TabWindow page;
    // Every menu word other than "file" and "view" ends at the help menu, so a row for a further
    // menu needs its own branch here.
    QAction* action = menu == "file" ? page.actionFor<TabWindow::FileMenu>(number)
                                     : menu == "view" ? page.actionFor<TabWindow::ViewMenu>(number)
                                                      : page.actionFor<TabWindow::HelpMenu>(number);
    QVERIFY(action);
    QCOMPARE(action->shortcut(), shortcut);
}

void TestTabWindow::textsOfEveryMenu()
{
    TabWindow page;
    // The program's English texts, installed for the test as at start-up.
    QCOMPARE(page.actionFor<TabWindow::FileMenu>(TabWindow::NewMaterialSet)->text(),
        QStringLiteral("New collection"));
    QCOMPARE(page.actionFor<TabWindow::FileMenu>(TabWindow::QuitClient)->text(), QStringLiteral("Quit"));
    QCOMPARE(page.actionFor<TabWindow::MeasurementMenu>(TabWindow::TemperatureMeasurement)->text(),
        QStringLiteral("Show"));
    QCOMPARE(page.actionFor<TabWindow::DisplayMenu>(TabWindow::AGC)->text(), QStringLiteral("AGC"));
    QCOMPARE(page.actionFor<TabWindow::ViewMenu>(TabWindow::RestoreTheDefaultLayout)->text(),
        QStringLiteral("Restore default layout"));
    QCOMPARE(page.actionFor<TabWindow::ConfigMenu>(TabWindow::Preferences)->text(),
        QStringLiteral("Preferences..."));
    QCOMPARE(page.actionFor<TabWindow::HelpMenu>(TabWindow::About)->text(), QStringLiteral("About"));
    const QList<QAction*> file = page.menuFor<TabWindow::FileMenu>()->actions();
    // The position counts from 0, so this is the eighth entry of the menu. A missing action would
    // give -1.
    QCOMPARE(file.indexOf(page.actionFor<TabWindow::FileMenu>(TabWindow::DeleteMaterial)), 7);
}

void TestTabWindow::layoutIndexes()
{
    {
        // A top widget after a plain content lands above it.
        TabWindow page;
        auto* content = new QLabel(QStringLiteral("content"));
        auto* top = new QLabel(QStringLiteral("top"));
        auto* bottom = new QLabel(QStringLiteral("bottom"));
        QVERIFY(page.setContentWidget(content, 0));
        QVERIFY(page.setTopWidget(top));
        QVERIFY(page.setBottomWidget(bottom));
        // The content was alone at index 0 until the top widget was put before it, which moved it
        // to 1; the bottom widget then followed at 2.
        QCOMPARE(page.layout()->indexOf(top), 0);
        QCOMPARE(page.layout()->indexOf(content), 1);
        QCOMPARE(page.layout()->indexOf(bottom), 2);
        QVERIFY(!page.mainWindow());
        // Each is set once.
        auto* spare = new QLabel(&page);
        // The spare label has the page as its parent, so it is deleted with the page although
        // every call refuses it. The count of 3 below shows that no refused call left anything in
        // the layout.
        QVERIFY(!page.setContentWidget(spare, 0));
        QVERIFY(!page.setTopWidget(spare));
        QVERIFY(!page.setBottomWidget(spare));
        QCOMPARE(page.layout()->count(), 3);
    }
    {
        // A content after a top widget lands below it; docking mode puts the
        // inner main window and the dock bar there.
        TabWindow page;
        auto* top = new QLabel(QStringLiteral("top"));
        auto* content = new QLabel(QStringLiteral("content"));
        // An unknown mode and a null content are refused without using up the single chance to set
        // a content: the valid call below still succeeds.
        QVERIFY(!page.setContentWidget(content, 2));
        QVERIFY(!page.setContentWidget(nullptr, 1));
        QVERIFY(page.setTopWidget(top));
        QVERIFY(page.setContentWidget(content, 1));
        QCOMPARE(page.layout()->indexOf(top), 0);
        // In docking mode the item below the top widget is a nested layout and not a widget, hence
        // the step through layout(). The content itself sits one level deeper, as the central
        // widget of the inner main window.
        auto* area = page.layout()->itemAt(1)->layout();
        QVERIFY(area);
        QCOMPARE(area->objectName(), QStringLiteral("TabWindowAreaHLayout"));
        QCOMPARE(area->itemAt(0)->widget(), page.mainWindow());
        QCOMPARE(area->itemAt(1)->widget(), page.dockBar());
        QCOMPARE(page.mainWindow()->centralWidget(), content);
        QCOMPARE(page.dockBar()->objectName(), QStringLiteral("DockBar"));
        // Equal minimum and maximum fix the bar's width at 48, the side of the square dock
        // buttons.
        QCOMPARE(page.dockBar()->minimumWidth(), 48);
        QCOMPARE(page.dockBar()->maximumWidth(), 48);
        QVERIFY(!page.setContentWidget(new QLabel(&page), 0));
    }
}

void TestTabWindow::dockBarOrderWithSpacerLast()
{
    TabWindow page;
    // Without docking mode there would be no dock bar and each addDock below would be refused.
    QVERIFY(page.setContentWidget(new QLabel, 1));
    QList<QDockWidget*> docks;
    QList<DockHeader*> headers;
    for (const char* tip : { "first", "second", "third" }) {
        auto* dock = new QDockWidget;
        docks << dock;
        headers << page.addDock(dock, QIcon(), QLatin1String(tip));
        QVERIFY(headers.last());
    }
    QLayout* bar = page.dockBar()->layout();
    // Three buttons and the spacer make four items.
    QCOMPARE(bar->count(), 4);
    for (int i = 0; i < 3; ++i) {
        auto* button = qobject_cast<QPushButton*>(bar->itemAt(i)->widget());
        QVERIFY(button);
        QCOMPARE(button, headers[i]->buddyButton());
        QCOMPARE(button->size(), QSize(48, 48));
        QVERIFY(button->isCheckable());
        QCOMPARE(docks[i]->titleBarWidget(), headers[i]);
        QCOMPARE(docks[i]->minimumSize(), QSize(288, 80));
        QCOMPARE(docks[i]->allowedAreas(), Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
        QCOMPARE(page.mainWindow()->dockWidgetArea(docks[i]), Qt::RightDockWidgetArea);
        QCOMPARE(button->toolTip(), QString::fromLatin1(i == 0 ? "first" : i == 1 ? "second" : "third"));
    }
    // Each new button has to go in before the spacer. One appended after it would be pushed to the
    // far end of the bar, away from the others.
    QVERIFY(bar->itemAt(3)->spacerItem());
    // Added docks are not started.
    QCOMPARE(headers[0]->place(), DockHeader::Place::None);
}

void TestTabWindow::plainModeRefusesDocks()
{
    TabWindow page;
    QVERIFY(page.setContentWidget(new QLabel, 0));
    QDockWidget dock;
    // The dock lives on the stack, so a refusal must leave it to the caller and not delete it.
    QVERIFY(!page.addDock(&dock, QIcon(), QStringLiteral("tip")));
    QVERIFY(!page.dockBar());
    TabWindow docking;
    QVERIFY(docking.setContentWidget(new QLabel, 1));
    // Here the mode allows docks, so the null dock alone is the reason for the refusal.
    QVERIFY(!docking.addDock(nullptr, QIcon(), QString()));
}

void TestTabWindow::destroyingRecordsDockLayout()
{
    // Emptied first, so that a state left by an earlier page cannot satisfy the comparison at the
    // end.
    UIRecord().setDockState(QByteArray());
    QByteArray state;
    {
        TabWindow page;
        QVERIFY(page.setContentWidget(new QLabel, 1));
        auto* dock = new QDockWidget;
        // QMainWindow::saveState identifies docks by their object name, so the dock needs one
        // before the state is taken.
        dock->setObjectName(QStringLiteral("OnlyDock"));
        page.addDock(dock, QIcon(), QString());
        // Taken as the last step before the page goes, so it must equal what the page's
        // destruction records.
        state = page.mainWindow()->saveState();
    }
    QVERIFY(!state.isEmpty());
    QCOMPARE(UIRecord().dockState(), state);
    // A plain page records nothing.
    UIRecord().setDockState(QByteArray("kept"));
    {
        TabWindow page;
        QVERIFY(page.setContentWidget(new QLabel, 0));
    }
    // The marker would be overwritten, even by an empty state, if a page without an inner main
    // window recorded anything.
    QCOMPARE(UIRecord().dockState(), QByteArray("kept"));
}

OSTREL_TEST_MAIN_INITIALIZED(TestTabWindow)
#include "tst_tabwindow.moc"
