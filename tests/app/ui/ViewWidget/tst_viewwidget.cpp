// The grouped thumbnail view over a real library inside a main window: the
// groups and their heights, the group check boxes, filters and order,
// folding, drops, context menus, the refused-rename question, presses on
// cards, and which cards load their thumbnails.
#include "CIconPushButton.h"
#include "CLabel.h"
#include "CMenu.h"
#include "CollectionFixture.h"
#include "EditorMainFrame.h"
#include "Folders.h"
#include "LibraryFixture.h"
#include "MaterialDelegate.h"
#include "MaterialInfoListModel.h"
#include "MaterialListView.h"
#include "MaterialSortFilterProxyModel.h"
#include "ProxyModelManager.h"
#include "ScrollAreaItemWgt.h"
#include "TabWindow.h"
#include "TestMain.h"
#include "TestResponder.h"
#include "ViewWidget.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// Three days: 2021-08-14 (1 picture), 2021-08-12 (3), 2020-01-03 (2).
QVector<Picture> threeDays()
{
    // The fields read id, shoot time, file flag, name and type. Within a day the ids rise with the
    // hour, and the view opens with the newest first, so rows 0, 1 and 2 of the 2021/08/12 group
    // are pictures 4, 3 and 2. Many expected values below rest on that mapping.
    return {
        { 1, at(2021, 8, 14), 1, "A1.jpg", 3 },
        { 2, at(2021, 8, 12, 9), 1, "B1.jpg", 3 },
        { 3, at(2021, 8, 12, 10), 1, "B2.jpg", 3 },
        { 4, at(2021, 8, 12, 11), 1, "B3.jpg", 3 },
        { 5, at(2020, 1, 3, 9), 1, "C1.jpg", 3 },
        { 6, at(2020, 1, 3, 10), 1, "C2.jpg", 3 },
    };
}

// Made when a test first needs the library page; gone before the application object.
std::unique_ptr<EditorMainFrame>& frameHolder()
{
    // A static inside the function is built on the first call, so no frame exists before a fixture
    // asks for one. It would live until the process exits, which is why cleanupTestCase empties it
    // by hand.
    static std::unique_ptr<EditorMainFrame> frame;
    return frame;
}

EditorMainFrame* mainFrame()
{
    std::unique_ptr<EditorMainFrame>& frame = frameHolder();
    // One frame serves all the fixtures: init() runs once, right after construction, and later
    // calls return the same pointer. The holder keeps ownership.
    if (!frame) {
        frame = std::make_unique<EditorMainFrame>();
        frame->init();
    }
    return frame.get();
}

// A library, its list model on the All collection (or on the first stored
// collection when there are some) and a shown view.
struct ViewFixture {
    // With shown set to false the caller can attach spies and connections before the first paint
    // and then call show() itself. Passing stored collections opens the first of them instead of
    // All.
    explicit ViewFixture(const QVector<Picture>& pictures, QSize size = QSize(1000, 700), bool shown = true,
        const QVector<StoredCollection>& stored = {})
        : library(pictures, stored)
    {
        // The frame has to exist before the view is built: a view made without it has no groups,
        // as withoutLibraryPageNoGroups checks.
        mainFrame();
        view = std::make_unique<ViewWidget>();
        model.setCollection(stored.isEmpty()
                ? library.collections->getAllCollection()
                : library.collections->getCollection(CollectionTypeCustom, stored.first().name.toStdString()));
        // The size is set before the model and before showing, so the column counts and list
        // heights the tests expect come from this width.
        view->resize(size);
        view->setModel(&model);
        if (shown)
            show();
    }

    void show()
    {
        // Waiting for exposure lets the window system deliver the first paint, and the extra
        // processEvents runs layout work that was posted meanwhile. Tests may then read geometry
        // straight away.
        view->show();
        exposed = QTest::qWaitForWindowExposed(view.get());
        QCoreApplication::processEvents();
    }

    // The groups that show, in order.
    QVector<ScrollAreaItemWgt*> shown() const
    {
        // isVisibleTo(view) asks whether the group would show if the view did, so this also works
        // for a fixture whose view was never shown. Widgets kept for later use but hidden are left
        // out, which makes this list shorter than view->groups() after a coarser grouping.
        QVector<ScrollAreaItemWgt*> groups;
        for (ScrollAreaItemWgt* group : view->groups()) {
            if (group->isVisibleTo(view.get()))
                groups << group;
        }
        return groups;
    }
    QStringList headings() const
    {
        // Read from the labels on the widgets, not from the proxies, so a test sees what a user
        // would read, including headings that have not been refreshed yet.
        QStringList texts;
        for (ScrollAreaItemWgt* group : shown())
            texts << group->dateLabel()->text();
        return texts;
    }
    // The ids of the checked pictures across all groups. The tests expect them in rising order and
    // not in the order of the clicks: checking 4 and then 2 gives { 2, 4 }.
    std::vector<int> checked() const { return model.getCheckedMaterials(); }

    // Members are destroyed in reverse order, so the view goes first, then the model it shows,
    // then the library the model reads. Keep this order of declaration.
    CollectionFixture library;
    MaterialInfoListModel model;
    std::unique_ptr<ViewWidget> view;
    bool exposed = false;
};

// Ask again after a change of sort order or grouping: the groups may then hold other proxies, and
// a pointer taken earlier can belong to another heading.
QAbstractItemModel* proxyOf(ScrollAreaItemWgt* group)
{
    return group->listView()->model();
}

// Writes the check state through the proxy as data, without a mouse event. That way it adds to the
// checks already there, whereas a plain click on a card would clear the others.
void setChecked(QAbstractItemModel* proxy, int row, bool checked)
{
    proxy->setData(proxy->index(row, 0), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// The centre of a card of a group's list, in the list's viewport.
QPoint cardPoint(ScrollAreaItemWgt* group, int row, QPoint offset = QPoint(90, 70))
{
    // visualRect gives the card in viewport coordinates, which is what QTest's mouse calls on the
    // viewport expect. The offset picks the part of the card: (90, 70) is on the picture, (166,
    // 16) on the check icon, (90, 150) on the name and (166, 120) on the delete icon.
    const QRect card = group->listView()->visualRect(proxyOf(group)->index(row, 0));
    return card.topLeft() + offset;
}

// Plays a drag in two steps and returns whether the view accepted the enter event. On a refusal no
// drop is sent and dropped stays as it was; after an accepted one it is filled if the view emitted
// exactly one signalDragMaterials.
bool sendDrag(ViewWidget* view, const QList<QUrl>& urls, QStringList* dropped)
{
    // The events hold just a pointer to this data. sendEvent delivers synchronously, so an object
    // on the stack outlives both of them.
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    if (!enter.isAccepted())
        return false;
    // The spy has to be in place before the drop, since the signal is read as soon as sendEvent
    // returns.
    QSignalSpy spy(view, &ViewWidget::signalDragMaterials);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    if (spy.count() == 1)
        *dropped = spy.at(0).at(0).toStringList();
    return true;
}

} // namespace

// Qt Test runs the private slots in the order they are declared here, and a slot with a _data
// partner once per row of its table. The order matters for the first test, and cleanupTestCase
// runs after the last one.
class TestViewWidget : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase();
    // Has to stay ahead of the other tests: each of them builds a ViewFixture, which creates the
    // main window this one needs to be absent.
    void withoutLibraryPageNoGroups();
    void groupsFollowTheViewMenu();
    void listHeight_data();
    void listHeight();
    void drops_data();
    void drops();
    void groupCheckBox();
    void groupBoxFollowsLiveMembers_data();
    void groupBoxFollowsLiveMembers();
    void filterChangeClearsChecksAndUnfolds();
    void sortOrderChangeKeepsFoldingAndChecks();
    void everyPictureReachableInEveryGrouping_data();
    void everyPictureReachableInEveryGrouping();
    void changeOfOnePictureReachesItsRow_data();
    void changeOfOnePictureReachesItsRow();
    void unknownShootTimeHeading();
    void refusedRenameAsks_data();
    void refusedRenameAsks();
    void renameOpensEditorOnCheckedCard();
    void contextMenuByFileStateAndCollection_data();
    void contextMenuByFileStateAndCollection();
    void pressesOnCards();
    void managerChangesRefreshLater();
    void thumbnailsLoadOnlyForShownCards();
    void firstScreenCountsTheCardsItShows();
};

void TestViewWidget::cleanupTestCase()
{
    // Destroys the main window while the application object still exists; widgets must not outlive
    // it.
    frameHolder().reset();
}

// Built before the main window exists: the view has no groups and its calls
// do nothing harmful.
void TestViewWidget::withoutLibraryPageNoGroups()
{
    // Guards the order of the tests: if something has already made the main window, this stops
    // here instead of testing the wrong case.
    QVERIFY(!EditorMainFrame::instance());
    CollectionFixture library(threeDays());
    QVERIFY(library.ok);
    MaterialInfoListModel model;
    model.setCollection(library.collections->getAllCollection());
    ViewWidget view;
    QVERIFY(view.groups().isEmpty());
    view.setModel(&model);
    // The grouping values used throughout are 0 for years, 1 for months and 2 for days. The model
    // was set while grouping by day, so three proxies exist before this call reduces the groups to
    // two.
    view.setTimeGrouping(1);
    view.setSortOrder(0);
    view.onFoldAll();
    QVERIFY(view.proxyModelManager());
    // Two months, and the third day's proxy kept as a spare.
    QCOMPARE(view.proxyModelManager()->getProxyModels().size(), 3);
}

void TestViewWidget::groupsFollowTheViewMenu()
{
    ViewFixture fixture(threeDays());
    QVERIFY(fixture.library.ok);
    // One widget per group, built when the groups are.
    QCOMPARE(fixture.view->groups().size(), 3);
    QCOMPARE(fixture.headings(), (QStringList { "2021/08/14", "2021/08/12", "2020/01/03" }));
    // The actions are taken from the page of the main window and triggered there, so the test
    // covers the connection from the page to the view as well as the folding itself.
    TabWindow* page = EditorMainFrame::instance()->tabWindow(QStringLiteral("MATERIAL_MGMT"));
    QAction* foldAll = page->actionFor<TabWindow::ViewMenu>(TabWindow::FoldAll);
    QAction* expandAll = page->actionFor<TabWindow::ViewMenu>(TabWindow::ExpandAll);
    QVERIFY(foldAll->isVisible());
    QVERIFY(expandAll->isVisible());
    foldAll->trigger();
    for (ScrollAreaItemWgt* group : fixture.shown()) {
        // A checked fold button means the group is open, so folding everything leaves all of them
        // unchecked.
        QVERIFY(!group->foldButton()->isChecked());
        // Asked relative to the group, this tells whether the list itself was hidden, whatever the
        // state of the widgets above it.
        QVERIFY(!group->listView()->isVisibleTo(group));
    }
    expandAll->trigger();
    for (ScrollAreaItemWgt* group : fixture.shown()) {
        QVERIFY(group->foldButton()->isChecked());
        QVERIFY(group->listView()->isVisibleTo(group));
    }
    // The fold button folds its own group only.
    ScrollAreaItemWgt* second = fixture.shown().at(1);
    // The click goes to the second group after Expand All has opened the groups, so a fold that
    // reached the first group too would show in the last check.
    QTest::mouseClick(second->foldButton(), Qt::LeftButton);
    QVERIFY(!second->listView()->isVisibleTo(second));
    QVERIFY(fixture.shown().at(0)->listView()->isVisibleTo(fixture.shown().at(0)));
}

void TestViewWidget::listHeight_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("height");
    // The expected heights fit 184 pixels per row of cards plus 16. Five cards in two columns need
    // three rows: 3 * 184 + 16 = 568. Two cards fit in one row: 184 + 16 = 200.
    QTest::newRow("600 wide, 5 cards: 2 columns, 3 rows") << 600 << 5 << 568;
    QTest::newRow("600 wide, 2 cards: one row") << 600 << 2 << 200;
    // An empty list keeps the height of one row, so the height does not drop to zero.
    QTest::newRow("600 wide, empty") << 600 << 0 << 200;
    // 400 is still too narrow for a second column, so three cards take three rows and reach the
    // same 568 as five cards at 600.
    QTest::newRow("400 wide, 3 cards: 1 column") << 400 << 3 << 568;
    // 211 is one pixel short of a column, so no row count can be worked out and the height passed
    // in, 77, comes back. The next row of the table shows that 212 is enough.
    QTest::newRow("narrower than 212 keeps its height") << 211 << 5 << 77;
    QTest::newRow("212 wide holds one column") << 212 << 2 << 384;
}

void TestViewWidget::listHeight()
{
    QFETCH(int, width);
    QFETCH(int, rows);
    QFETCH(int, height);
    // 77 stands for the current height. It matches none of the computed heights, so getting it
    // back proves the fallback was taken.
    QCOMPARE(MaterialListView::heightFor(width, rows, 77), height);
}

void TestViewWidget::drops_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("accepted");
    // The ending is matched without regard to case, and both spellings of the format count.
    QTest::newRow("JPG and jpeg") << QStringList { "a.JPG", "b.jpeg" } << true;
    // A drop is taken whole or not at all: one file of another kind refuses the good one beside
    // it.
    QTest::newRow("one png among them") << QStringList { "a.jpg", "b.png" } << false;
    QTest::newRow("a file named jpg") << QStringList { "jpg" } << true;
    QTest::newRow("name ending in a dot") << QStringList { "x." } << false;
    // The name looks right but the address is not a local file, so the ending alone is not enough.
    QTest::newRow("web address") << QStringList { "http://example.invalid/a.jpg" } << false;
    QTest::newRow("folder named like a picture") << QStringList { "folder:x.jpg" } << false;
    QTest::newRow("missing file") << QStringList { "missing:gone.jpg" } << false;
}

void TestViewWidget::drops()
{
    // A name may carry a prefix that tells the loop what to create: "folder:" makes a directory,
    // "missing:" creates nothing, and a plain name writes a small file. An "http:" name becomes an
    // address as it stands.
    QFETCH(QStringList, names);
    QFETCH(bool, accepted);
    ViewFixture fixture(threeDays());
    QTemporaryDir dir;
    QList<QUrl> urls;
    QStringList paths;
    for (const QString& name : names) {
        if (name.startsWith("http:")) {
            urls << QUrl(name);
            continue;
        }
        // Takes the text after the last colon, so "folder:x.jpg" gives x.jpg and a name without a
        // colon stays whole.
        const QString path = dir.filePath(name.section(':', -1));
        if (name.startsWith("folder:"))
            QVERIFY(QDir().mkpath(path));
        else if (!name.startsWith("missing:"))
            QVERIFY(writeFile(path, "x"));
        urls << QUrl::fromLocalFile(path);
        // Paths are collected in the order of the addresses, because the dropped list is later
        // compared element by element.
        paths << path;
    }
    QStringList dropped;
    // An accepted case has to deliver its paths too; a refused one ends at the enter event and has
    // nothing further to compare.
    QCOMPARE(sendDrag(fixture.view.get(), urls, &dropped), accepted);
    if (accepted)
        QCOMPARE(dropped, paths);
}

void TestViewWidget::groupCheckBox()
{
    ViewFixture fixture(threeDays());
    ScrollAreaItemWgt* group = fixture.shown().at(1);
    QAbstractItemModel* proxy = proxyOf(group);
    QCOMPARE(proxy->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        setChecked(proxy, row, true);
    QCOMPARE(group->checkBox()->checkState(), Qt::Checked);
    // Row 1 is picture 3, so 2 and 4 stay checked and the box turns to partly checked.
    setChecked(proxy, 1, false);
    QCOMPARE(group->checkBox()->checkState(), Qt::PartiallyChecked);
    QCOMPARE(fixture.checked(), (std::vector<int> { 2, 4 }));
    // The first group had no checks, and its box must not react to those of its neighbour.
    QCOMPARE(fixture.shown().at(0)->checkBox()->checkState(), Qt::Unchecked);

    // A click on a partly checked box checks the whole group; the next click, on a full box,
    // clears it. Both go through the real check box, so its own step from partial to checked is
    // tested as well.
    QTest::mouseClick(group->checkBox(), Qt::LeftButton);
    QCOMPARE(group->checkBox()->checkState(), Qt::Checked);
    QCOMPARE(fixture.checked(), (std::vector<int> { 2, 3, 4 }));
    QTest::mouseClick(group->checkBox(), Qt::LeftButton);
    QVERIFY(fixture.checked().empty());

    // A press on the view outside the lists clears every check.
    setChecked(proxy, 0, true);
    setChecked(proxyOf(fixture.shown().at(2)), 1, true);
    // The point (1, 1) lies in the corner of the view itself. Checks were set in two groups just
    // before, to show that the press clears more than one group.
    QTest::mouseClick(fixture.view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QVERIFY(fixture.checked().empty());
}

// The two ways a picture can leave the group while its widget stays: into the trash, or out of the
// collection that is being shown.
enum class MemberChange { DeleteToTrash, MoveOutOfCollection };
// Needed so that the test table can carry the enum through a QVariant. The macro has to stand
// outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(MemberChange)

// The 2021/08/12 group holds 2, 3 and 4; the checked cards are changed and
// the group's box must then show what its remaining cards hold, not the
// state it had before. A stale partial box checked the whole group on the
// next click.
void TestViewWidget::groupBoxFollowsLiveMembers_data()
{
    QTest::addColumn<MemberChange>("change");
    QTest::addColumn<QVector<int>>("checkedIds");
    QTest::addColumn<QVector<int>>("changedIds");
    QTest::addColumn<Qt::CheckState>("expected");

    // Pictures 2 and 4 remain and neither is checked, so the box goes from partial to empty.
    QTest::newRow("checked card deleted")
        << MemberChange::DeleteToTrash << QVector<int> { 3 } << QVector<int> { 3 } << Qt::Unchecked;
    // The opposite case: no check is touched, yet the box must become full, because the one card
    // left is the checked one.
    QTest::newRow("unchecked cards deleted, the checked one stays")
        << MemberChange::DeleteToTrash << QVector<int> { 3 } << QVector<int> { 2, 4 } << Qt::Checked;
    QTest::newRow("checked card moved out of the collection")
        << MemberChange::MoveOutOfCollection << QVector<int> { 3 } << QVector<int> { 3 } << Qt::Unchecked;
}

void TestViewWidget::groupBoxFollowsLiveMembers()
{
    QFETCH(MemberChange, change);
    QFETCH(QVector<int>, checkedIds);
    QFETCH(QVector<int>, changedIds);
    QFETCH(Qt::CheckState, expected);

    // Taking pictures out needs a stored collection. This one holds all six pictures, so its
    // groups and rows are the same as those of All and the rest of the test can stay common to
    // both changes.
    const QVector<StoredCollection> stored = change == MemberChange::MoveOutOfCollection
        ? QVector<StoredCollection> { { 10, "Roofs", { 1, 2, 3, 4, 5, 6 } } }
        : QVector<StoredCollection>();
    ViewFixture fixture(threeDays(), QSize(1000, 700), true, stored);
    QVERIFY(fixture.library.ok);
    ScrollAreaItemWgt* group = fixture.shown().at(1);
    QAbstractItemModel* proxy = proxyOf(group);
    QCOMPARE(proxy->rowCount(), 3);
    // Rows are matched by id and not by position, so the table can name pictures without knowing
    // the sort order.
    for (int row = 0; row < proxy->rowCount(); ++row)
        setChecked(
            proxy, row, checkedIds.contains(proxy->index(row, 0).data(MaterialInfoListModel::MaterialIdRole).toInt()));
    // Checks the starting state first: with one of three checked the box has to be partial, or the
    // later comparison would prove nothing.
    QCOMPARE(group->checkBox()->checkState(), checkedIds.size() == 3 ? Qt::Checked : Qt::PartiallyChecked);

    const std::vector<int32_t> changed(changedIds.begin(), changedIds.end());
    switch (change) {
    case MemberChange::DeleteToTrash:
        QVERIFY(fixture.library.collections->deleteMaterialsToTrash(changed));
        break;
    case MemberChange::MoveOutOfCollection:
        QVERIFY(fixture.library.collections->getCollection(CollectionTypeCustom, "Roofs")->removeMaterials(changed));
        break;
    }
    // The library's change reaches the model and the group through queued work, which has to run
    // before the rows and the box are read.
    runQueuedTasks();
    // The proxy taken before the change is still the group's own and has merely lost rows:
    // removing 2 and 4 leaves 3 - 2 = 1.
    QCOMPARE(proxy->rowCount(), 3 - changedIds.size());
    QCOMPARE(group->checkBox()->checkState(), expected);

    // The next click turns the box from what it shows, over the cards left.
    QTest::mouseClick(group->checkBox(), Qt::LeftButton);
    // An empty box must turn full and a full one empty. This catches a box that displays the right
    // state but acts on an old one.
    const Qt::CheckState clicked = expected == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    QCOMPARE(group->checkBox()->checkState(), clicked);
    for (int row = 0; row < proxy->rowCount(); ++row)
        QCOMPARE(proxy->index(row, 0).data(Qt::CheckStateRole).toInt(), int(clicked));
}

void TestViewWidget::filterChangeClearsChecksAndUnfolds()
{
    ViewFixture fixture(threeDays());
    setChecked(proxyOf(fixture.shown().at(1)), 0, true);
    setChecked(proxyOf(fixture.shown().at(2)), 0, true);
    // Folds the last group before the filter is set, so that its unfolding can be seen.
    QTest::mouseClick(fixture.shown().at(2)->foldButton(), Qt::LeftButton);
    QVERIFY(!fixture.shown().at(2)->foldButton()->isChecked());

    // Both years still have a group further down, so the value 0 hides neither of them. Setting
    // the filter clears the checks and opens the groups even so.
    fixture.view->setColorTagFilter(0);
    QVERIFY(fixture.checked().empty());
    for (ScrollAreaItemWgt* group : fixture.shown()) {
        QCOMPARE(group->checkBox()->checkState(), Qt::Unchecked);
        QVERIFY(group->foldButton()->isChecked());
        QVERIFY(group->listView()->isVisibleTo(group));
    }

    // A fresh check, since the filter has just removed the earlier ones; a change of grouping must
    // clear checks too.
    setChecked(proxyOf(fixture.shown().at(0)), 0, true);
    fixture.view->setTimeGrouping(0);
    QVERIFY(fixture.checked().empty());
    QCOMPARE(fixture.headings(), (QStringList { "2021", "2020" }));
    // None of the sample pictures carries a remark, so this filter empties every group and no
    // heading shows. Setting it back to 0 has to bring both years back.
    fixture.view->setAnnotationFilter(1);
    QVERIFY(fixture.shown().isEmpty());
    fixture.view->setAnnotationFilter(0);
    QCOMPARE(fixture.shown().size(), 2);
}

// The groups receive other proxies when the order turns; binding a partly
// checked group must not check the rest of it.
void TestViewWidget::sortOrderChangeKeepsFoldingAndChecks()
{
    ViewFixture fixture(threeDays());
    // Row 1 of 2021/08/12 is picture 3 and row 0 of 2020/01/03 is picture 6, each the only checked
    // one in its group, so both boxes are partial before the order turns.
    setChecked(proxyOf(fixture.shown().at(1)), 1, true);
    setChecked(proxyOf(fixture.shown().at(2)), 0, true);
    const std::vector<int> before = fixture.checked();
    QCOMPARE(before, (std::vector<int> { 3, 6 }));
    QTest::mouseClick(fixture.shown().at(0)->foldButton(), Qt::LeftButton);

    // 0 sorts oldest first and 1 newest first. Unlike a filter or a grouping, the order keeps the
    // checks.
    fixture.view->setSortOrder(0);
    QCOMPARE(fixture.headings(), (QStringList { "2020/01/03", "2021/08/12", "2021/08/14" }));
    QCOMPARE(fixture.checked(), before);
    // The top place now shows 2020/01/03 with 6 checked and 5 not. Had binding the new proxy set
    // the box as a click does, 5 would be checked as well and the comparison of the ids would
    // fail.
    QCOMPARE(fixture.shown().at(0)->checkBox()->checkState(), Qt::PartiallyChecked);
    QCOMPARE(fixture.shown().at(1)->checkBox()->checkState(), Qt::PartiallyChecked);
    QCOMPARE(fixture.shown().at(2)->checkBox()->checkState(), Qt::Unchecked);
    // Folding stays with the place and not with the date: the first group was folded while it
    // showed 2021/08/14 and is still folded now that it shows 2020/01/03.
    QVERIFY(!fixture.shown().at(0)->foldButton()->isChecked());
    QVERIFY(fixture.shown().at(1)->foldButton()->isChecked());

    fixture.view->setSortOrder(1);
    QCOMPARE(fixture.checked(), before);
    // Inside a sorted group the older picture comes first in ascending order.
    fixture.view->setSortOrder(0);
    // The proxy is fetched anew here, since the groups were bound again by the changes of order
    // above.
    QAbstractItemModel* days = proxyOf(fixture.shown().at(1));
    QCOMPARE(days->index(0, 0).data().toString(), QString("B1.jpg"));
}

// 250 pictures over 150 days from 2019-11-15 to 2020-04-12: each day has
// one, the pictures past 150 fall on days spread over the span.
QVector<Picture> hundredFiftyDays()
{
    QVector<Picture> pictures;
    for (int id = 1; id <= 250; ++id) {
        // Ids 1 to 150 take days 0 to 149 in turn. Later ids are spread by the multiplication: 151
        // * 37 = 5587, and 5587 % 150 = 37. As 37 and 150 share no factor, the 100 extra pictures
        // fall on 100 different days, so a day holds one or two.
        const int day = id <= 150 ? id - 1 : (id * 37) % 150;
        // The hours run from 8 to 17, which keeps a picture well inside its day.
        pictures.append({ id, at(2019, 11, 15, 8 + id % 10) + day * 86400 });
    }
    return pictures;
}

// The heading of a picture's group under a grouping, from its date alone.
QString headingOf(int64_t shootTime, int mode)
{
    // Read in UTC, so the expected heading does not depend on the time zone of the machine.
    const QDate date = QDateTime::fromSecsSinceEpoch(shootTime, Qt::UTC).date();
    // Indexed by the grouping value, so mode has to be 0, 1 or 2.
    const char* formats[] = { "yyyy", "yyyy/MM", "yyyy/MM/dd" };
    return date.toString(QLatin1String(formats[mode]));
}

void TestViewWidget::everyPictureReachableInEveryGrouping_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("by day") << 2;
    QTest::newRow("by month") << 1;
    QTest::newRow("by year") << 0;
}

// Far more groups than a screen holds: every group gets its widget, in
// heading order, with its own pictures and no other, down to the oldest at
// the bottom of the scroll range; each group's box checks its pictures only.
void TestViewWidget::everyPictureReachableInEveryGrouping()
{
    QFETCH(int, mode);
    const QVector<Picture> pictures = hundredFiftyDays();
    // QMap keeps its keys sorted as text. The headings start with the year and pad month and day
    // with zeros, so text order equals date order, and reversing it gives the newest first.
    // Pictures are added by rising id, so each list is already sorted.
    QMap<QString, QVector<int>> expected;
    for (const Picture& picture : pictures)
        expected[headingOf(picture.shootTime, mode)].append(picture.id);
    QStringList headings = expected.keys();
    std::reverse(headings.begin(), headings.end());

    ViewFixture fixture(pictures);
    QVERIFY(fixture.library.ok);
    fixture.view->setTimeGrouping(mode);
    QCoreApplication::processEvents();
    // Compares the complete list, so a missing, doubled or misplaced group fails here before its
    // contents are looked at.
    QCOMPARE(fixture.headings(), headings);
    // Built for the 150 days the view opened with; fewer groups reuse them.
    QCOMPARE(fixture.view->groups().size(), 150);

    const QVector<ScrollAreaItemWgt*> groups = fixture.shown();
    for (ScrollAreaItemWgt* group : groups) {
        QAbstractItemModel* proxy = proxyOf(group);
        QVector<int> ids;
        for (int row = 0; row < proxy->rowCount(); ++row)
            ids << proxy->index(row, 0).data(MaterialInfoListModel::MaterialIdRole).toInt();
        // The proxy lists ids by shoot time while the expected list runs by id, so they are sorted
        // before comparing.
        std::sort(ids.begin(), ids.end());
        const QString heading = group->dateLabel()->text();
        QCOMPARE(ids, expected.value(heading));
        // The fallback height is 0, so the comparison rests on the list's real width and its
        // number of cards.
        QCOMPARE(group->listView()->height(), MaterialListView::heightFor(group->listView()->width(), ids.size(), 0));
    }

    // The end of the oldest group shows at the end of the scroll range,
    // once the layout has settled on the new heights.
    auto* area = fixture.view->findChild<QScrollArea*>();
    const auto oldestEndShown = [&]() {
        // Set again on each try, because the maximum grows while the layout still works out the
        // list heights.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        const QRect oldest(groups.last()->mapTo(area->viewport(), QPoint(0, 0)), groups.last()->size());
        // The lower edge of the last group has to lie inside the viewport; its top may well be
        // above it when the group is taller than the screen.
        return oldest.bottom() >= 0 && oldest.bottom() < area->viewport()->height();
    };
    QTRY_VERIFY(oldestEndShown());

    // The box of the oldest and of a middle group: their pictures, no others.
    for (ScrollAreaItemWgt* group : { groups.last(), groups.at(groups.size() / 2) }) {
        // The event goes directly to the check box, so the middle group need not be scrolled into
        // view.
        QTest::mouseClick(group->checkBox(), Qt::LeftButton);
        QCOMPARE(group->checkBox()->checkState(), Qt::Checked);
        const QVector<int> wanted = expected.value(group->dateLabel()->text());
        // Both sides are in rising order of id, so they can be compared directly.
        QCOMPARE(fixture.checked(), std::vector<int>(wanted.begin(), wanted.end()));
        for (ScrollAreaItemWgt* other : groups) {
            if (other != group)
                QCOMPARE(other->checkBox()->checkState(), Qt::Unchecked);
        }
        // The second click leaves nothing checked for the next pass. Grouped by year there are two
        // groups, so the last and the middle one, 2 / 2 = 1, are the same widget and this pass
        // runs twice on it.
        QTest::mouseClick(group->checkBox(), Qt::LeftButton);
        QVERIFY(fixture.checked().empty());
    }
}

void TestViewWidget::changeOfOnePictureReachesItsRow_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("role");
    // Each kind of change is paired with the role the model has to name when it reports it.
    QTest::newRow("colour tag") << "tag" << int(MaterialInfoListModel::ColorTagRole);
    QTest::newRow("remark") << "remark" << int(MaterialInfoListModel::AnnotationRole);
    QTest::newRow("shoot time") << "time" << int(MaterialInfoListModel::ShootTimeRole);
}

// A picture in the middle of 3,000 reports to its own row only, and the
// values the groups filter by follow: the red filter finds it, a new day
// gets its group.
void TestViewWidget::changeOfOnePictureReachesItsRow()
{
    QFETCH(QString, change);
    QFETCH(int, role);
    QVector<Picture> pictures;
    // The pictures spread over 100 days with 30 on each, and adding the id as seconds gives those
    // of one day different times. 1517 % 100 = 17, so the picture under test falls 17 days after
    // the first date.
    for (int id = 1; id <= 3000; ++id)
        pictures.append({ id, at(2021, 1, 1) + (id % 100) * 86400 + id });
    // The view stays hidden: the test reads models and headings, so nothing has to be painted for
    // 3,000 pictures.
    ViewFixture fixture(pictures, QSize(1000, 700), false);
    QVERIFY(fixture.library.ok);
    const int id = 1517;
    int row = -1;
    for (int candidate = 0; candidate < fixture.model.rowCount(); ++candidate) {
        if (fixture.model.index(candidate).data(MaterialInfoListModel::MaterialIdRole).toInt() == id)
            row = candidate;
    }
    // Makes sure the row is far from both ends, where a wrong range could pass by chance. It also
    // fails if the id was not found and row is still -1.
    QVERIFY(row > 500 && row < 2500);

    MaterialManager* manager = fixture.library.materials;
    // Both spies are set before the change, so no report can slip by.
    QSignalSpy changed(&fixture.model, &QAbstractItemModel::dataChanged);
    QSignalSpy timeChanged(&fixture.model, &MaterialInfoListModel::signalMaterialTimeChanged);
    const int64_t newTime = at(2022, 6, 1);
    if (change == "tag") {
        QVERIFY(manager->modBatchMaterialColorTag({ id }, RedTag));
    } else if (change == "remark") {
        QVERIFY(manager->modMaterialAnnotationFlag(id, Annotated));
    } else {
        // The update takes a whole record, so the current one is copied and just the shoot time
        // replaced; the other fields go back unchanged.
        MaterialInfo info = manager->getMaterial(id)->getMaterialInfo();
        info.shootTime = newTime;
        QVERIFY(manager->updateAnalyzedMaterial(id, info));
    }
    // The change reaches the model queued.
    QTRY_VERIFY(std::any_of(changed.cbegin(), changed.cend(),
        [role](const QList<QVariant>& arguments) { return arguments.at(2).value<QVector<int>>().contains(role); }));

    // Other reports may arrive as well. Those that do not name the role are skipped, so the flag
    // has to prove that at least one report was really examined.
    bool reached = false;
    for (const QList<QVariant>& arguments : changed) {
        const QModelIndex first = arguments.at(0).value<QModelIndex>();
        const QModelIndex last = arguments.at(1).value<QModelIndex>();
        const QVector<int> roles = arguments.at(2).value<QVector<int>>();
        if (roles.contains(role)) {
            // Only the picture's row, wherever the collection's new order put it.
            QCOMPARE(first, last);
            QCOMPARE(first.data(MaterialInfoListModel::MaterialIdRole).toInt(), id);
            reached = true;
        }
    }
    QVERIFY(reached);

    if (change == "tag") {
        // The filter works on values held for the grouping, so finding exactly this one picture
        // shows that they followed the change and not the row alone.
        fixture.view->setColorTagFilter(RedTag);
        QCOMPARE(fixture.shown().size(), 1);
        QCOMPARE(proxyOf(fixture.shown().at(0))->rowCount(), 1);
        QCOMPARE(proxyOf(fixture.shown().at(0))->index(0, 0).data(MaterialInfoListModel::MaterialIdRole).toInt(), id);
    } else if (change == "remark") {
        fixture.view->setAnnotationFilter(Annotated);
        QCOMPARE(fixture.shown().size(), 1);
        QCOMPARE(proxyOf(fixture.shown().at(0))->index(0, 0).data(MaterialInfoListModel::MaterialIdRole).toInt(), id);
    } else {
        // The signal carries the id first and the new time third, and may come just once for one
        // change.
        QCOMPARE(timeChanged.size(), 1);
        QCOMPARE(timeChanged.at(0).at(0).toInt(), id);
        QCOMPARE(timeChanged.at(0).at(2).toLongLong(), newTime);
        // The new date is later than all the others, so its group comes first. value(0) gives an
        // empty string for an empty list, which lets the check be repeated safely until the group
        // is there.
        QTRY_COMPARE(fixture.headings().value(0), QString("2022/06/01"));
        QCOMPARE(proxyOf(fixture.shown().at(0))->rowCount(), 1);
    }
}

void TestViewWidget::unknownShootTimeHeading()
{
    ViewFixture fixture({ { 1, at(2021, 8, 14) }, { 2, kNoShootTime } });
    // Pictures without a shoot time form a group of their own, ahead of the newest date, under
    // each of the three groupings.
    QCOMPARE(fixture.headings(), (QStringList { "Unknown", "2021/08/14" }));
    fixture.view->setTimeGrouping(1);
    QCOMPARE(fixture.headings(), (QStringList { "Unknown", "2021/08" }));
    fixture.view->setTimeGrouping(0);
    QCOMPARE(fixture.headings(), (QStringList { "Unknown", "2021" }));
}

void TestViewWidget::refusedRenameAsks_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestViewWidget::refusedRenameAsks()
{
    QFETCH(bool, confirm);
    // Picture 1 is the newer one and so sits in the first group. It will be given the name that
    // picture 2 already has.
    ViewFixture fixture({ { 1, at(2021, 8, 14), 1, "IR_0001.jpg", 3 }, { 2, at(2021, 8, 12), 1, "Taken.jpg", 3 } });
    using Velkit::TestResponder;
    // Answers the dialog in place of a user, so that the rename below can run to its end
    // unattended.
    TestResponder::install(
        [confirm](QDialog*) { return confirm ? TestResponder::Answer::Confirm : TestResponder::Answer::Cancel; });
    QAbstractItemModel* proxy = proxyOf(fixture.shown().at(0));
    // The call returns true for both answers, cancelled ones too, so the outcome has to be read
    // from the picture's name.
    QVERIFY(proxy->setData(proxy->index(0, 0), "Taken", Qt::EditRole));
    // The records are copied and the responder removed before the comparisons start, because a
    // failing QCOMPARE leaves the function at once and later tests would otherwise still get these
    // answers.
    const QList<TestResponder::DialogRecord> dialogs = TestResponder::dialogs();
    TestResponder::uninstall();
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.at(0).className, QString("Velkit::CModalTipDialog"));
    QCOMPARE(dialogs.at(0).model, 5);
    // The new name was typed without an ending. The question offers the next free name with the
    // ending kept: "Taken" becomes "Taken (2).jpg".
    QVERIFY2(dialogs.at(0).text.endsWith("Taken (2).jpg?"), qPrintable(dialogs.at(0).text));
    QCOMPARE(dialogs.at(0).parent.data(), fixture.view.get());
    // Confirming applies the offered name; cancelling leaves the old one in place.
    QCOMPARE(fixture.library.materials->getMaterial(1)->getName(),
        confirm ? QByteArray("Taken (2).jpg") : QByteArray("IR_0001.jpg"));
}

void TestViewWidget::renameOpensEditorOnCheckedCard()
{
    ViewFixture fixture(threeDays());
    QAbstractItemModel* proxy = proxyOf(fixture.shown().at(1));
    // Row 2 is picture 2, B1.jpg. Checking it is what tells the rename which card is meant, as the
    // call itself takes no argument.
    setChecked(proxy, 2, true);
    fixture.view->onSingleMaterialRename();
    auto* editor = fixture.shown().at(1)->listView()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    // The editor offers the name without its ending, so a rename cannot drop or change it by
    // accident.
    QCOMPARE(editor->text(), QString("B1"));
}

void TestViewWidget::contextMenuByFileStateAndCollection_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QString>("menu");
    // The columns are the picture's type, its file flag, whether the file exists on disk and the
    // menu that should open. A picture that is not valid, or whose file is gone, gets the menu for
    // invalid ones.
    QTest::newRow("picture in the library") << 3 << 1 << true << "library";
    QTest::newRow("not a picture") << 0 << 1 << true << "invalid";
    QTest::newRow("file missing") << 3 << 3 << false << "invalid";
    QTest::newRow("picture in the trash") << 3 << 4 << true << "trash";
}

void TestViewWidget::contextMenuByFileStateAndCollection()
{
    QFETCH(int, type);
    QFETCH(int, flag);
    QFETCH(bool, fileThere);
    QFETCH(QString, menu);
    QTemporaryDir dir;
    const QString path = dir.filePath("shown.jpg");
    if (fileThere)
        QVERIFY(writeFile(path, "x"));
    ViewFixture fixture({ { 1, at(2021, 8, 14), flag, "shown.jpg", type, 1, 2, path } });
    // A picture with this flag is looked for in the trash collection, so the model is switched to
    // it and set on the view again to build the groups from there.
    if (flag == 4) {
        fixture.model.setCollection(fixture.library.collections->getTrashCollection());
        fixture.view->setModel(&fixture.model);
    }
    // Each menu holds one action whose text names it, so reading that text tells which menu has
    // opened.
    Velkit::CMenu library;
    Velkit::CMenu trash;
    Velkit::CMenu invalid;
    library.addAction("library");
    trash.addAction("trash");
    invalid.addAction("invalid");
    fixture.view->setLibraryMenu(&library);
    fixture.view->setTrashMenu(&trash);
    fixture.view->setInvalidMaterialMenu(&invalid);
    ScrollAreaItemWgt* group = fixture.shown().at(0);
    MaterialListView* list = group->listView();

    QString opened;
    // Call this before asking for the menu. An open menu keeps the request from returning, and the
    // zero timer fires inside the menu's own event loop, notes the first action and closes the
    // popup. If no menu opened, opened stays empty.
    const auto watchMenu = [&opened]() {
        QTimer::singleShot(0, [&opened]() {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                opened = static_cast<QMenu*>(popup)->actions().value(0)->text();
                popup->close();
            }
        });
    };
    // Nothing selected yet: no menu.
    watchMenu();
    emit list->customContextMenuRequested(cardPoint(group, 0));
    // Lets the timer fire when no menu came up. Left pending, it would still be waiting when the
    // next menu opens.
    QCoreApplication::processEvents();
    QCOMPARE(opened, QString());

    // A right press selects and checks the card, which is what the menu request needs.
    QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, cardPoint(group, 0));
    QTest::mouseRelease(list->viewport(), Qt::RightButton, Qt::NoModifier, cardPoint(group, 0));
    QCOMPARE(fixture.checked(), std::vector<int> { 1 });
    watchMenu();
    emit list->customContextMenuRequested(cardPoint(group, 0));
    // No processEvents is needed here: the menu has already been opened, read and closed by the
    // time the request returns.
    QCOMPARE(opened, menu);

    // Beside the cards: the selection goes, no menu.
    opened.clear();
    watchMenu();
    // Two pixels in from the lower right corner, where no card lies.
    emit list->customContextMenuRequested(QPoint(list->width() - 2, list->height() - 2));
    QCoreApplication::processEvents();
    QCOMPARE(opened, QString());
    QVERIFY(!list->selectionModel()->hasSelection());
}

void TestViewWidget::pressesOnCards()
{
    ViewFixture fixture(threeDays());
    ScrollAreaItemWgt* days12 = fixture.shown().at(1);
    ScrollAreaItemWgt* days03 = fixture.shown().at(2);
    MaterialListView* list = days12->listView();
    // A check in another group, so the plain clicks below have to show that they clear checks
    // beyond their own list.
    setChecked(proxyOf(days03), 0, true);

    // A plain click anywhere on the picture, also where a standard check
    // indicator would sit, leaves this card the only checked one.
    for (const QPoint offset : { QPoint(90, 70), QPoint(10, 68), QPoint(20, 84), QPoint(170, 90) }) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cardPoint(days12, 1, offset));
        QCOMPARE(fixture.checked(), std::vector<int> { 3 });
    }
    // Row 0 is picture 4. With Control held the click adds it to 3, and the next one, on the card
    // already checked, takes 3 out again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, cardPoint(days12, 0));
    QCOMPARE(fixture.checked(), (std::vector<int> { 3, 4 }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, cardPoint(days12, 1));
    QCOMPARE(fixture.checked(), std::vector<int> { 4 });
    // The check icon toggles.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cardPoint(days12, 2, QPoint(166, 16)));
    // Picture 2 joins 4, so the icon changes its own card and leaves the others alone, unlike a
    // click on the picture.
    QCOMPARE(fixture.checked(), (std::vector<int> { 2, 4 }));
    QCOMPARE(days12->checkBox()->checkState(), Qt::PartiallyChecked);
    // A press beside the cards of a list clears every check.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(list->width() - 2, list->height() - 2));
    QVERIFY(fixture.checked().empty());

    // Double clicks: on the picture it opens, on the name it edits.
    // A double click comes after the press and release of its first click.
    QSignalSpy opened(&fixture.model, &MaterialInfoListModel::signalDBClicked);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cardPoint(days12, 0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cardPoint(days12, 0));
    QCOMPARE(opened.count(), 1);
    // Row 0 is picture 4, and the signal passes the picture's id, not its row.
    QCOMPARE(opened.at(0).at(0).toInt(), 4);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cardPoint(days12, 0, QPoint(90, 150)));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cardPoint(days12, 0, QPoint(90, 150)));
    QVERIFY(list->findChild<QLineEdit*>());
    int deleted = 0;
    // The signal passes the id by reference, so the slot has to take a reference too.
    connect(&fixture.model, &MaterialInfoListModel::signalDeleteClicked, this, [&deleted](int& id) { deleted = id; });
    // The press alone triggers the delete signal; no release is sent.
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, cardPoint(days12, 2, QPoint(166, 120)));
    QCOMPARE(deleted, 2);
}

// Manager changes reach the groups on a later turn of the event loop, so a
// burst of them costs one refresh.
void TestViewWidget::managerChangesRefreshLater()
{
    ViewFixture fixture(threeDays());
    ProxyModelManager* manager = fixture.view->proxyModelManager();
    // The grouping is changed on the manager directly, past the view, so the view learns of it
    // just through the notifications that follow.
    QVERIFY(manager->setGroupMode(0));
    fixture.view->onProxyModelMgrChanged();
    fixture.view->onProxyModelMgrChanged();
    fixture.view->onProxyModelMgrChanged();
    // Still inside the same turn of the event loop: the labels hold the old days, though two
    // groups show because two years need no third.
    QCOMPARE(fixture.headings(), (QStringList { "2021/08/14", "2021/08/12" }));
    QTRY_COMPARE(fixture.headings(), (QStringList { "2021", "2020" }));

    // A picture of a new date arrives: its group shows once the loop turns.
    QVERIFY(fixture.library.collections->deleteMaterialsToTrash({ 5, 6 }));
    // Pictures 5 and 6 were the only ones of 2020, so that group disappears.
    QTRY_COMPARE(fixture.headings(), QStringList { "2021" });
}

void TestViewWidget::thumbnailsLoadOnlyForShownCards()
{
    const QString example = appFolder() + QStringLiteral("ExamplePic/PhotoExample.jpg");
    QVERIFY(QFileInfo::exists(example));
    QVector<Picture> pictures;
    for (int id = 1; id <= 30; ++id) {
        // Ten pictures on each of three days. The hour is id % 10, so picture 10 gets hour 0 and
        // comes last in its group, behind 1; the newest is 9.
        const int day = id <= 10 ? 14 : (id <= 20 ? 12 : 10);
        pictures.append(
            { id, at(2021, 8, day, id % 10), 1, QByteArray("P") + QByteArray::number(id) + ".jpg", 4, 1, 2, example });
    }
    // Built without showing, so the counters are connected before the first paint can ask for a
    // thumbnail.
    ViewFixture fixture(pictures, QSize(1000, 420), false);
    QMap<int, int> loads;
    for (int id = 1; id <= 30; ++id) {
        Material* material = fixture.library.materials->getMaterial(id);
        connect(material, &Material::signalImageUpdate, this, [&loads, id]() { ++loads[id]; });
    }
    fixture.show();
    // Repaints while the loads run ask again and again.
    for (int paint = 0; paint < 5; ++paint)
        fixture.view->repaint();
    // Waits for the loads the paints have started. The repaint after it, with the thumbnails now
    // there, must not start them a second time.
    drainLibraryTasks();
    fixture.view->repaint();
    drainLibraryTasks();

    // The first row of the first group shows (9, 8, 7, 6 by shoot time);
    // the last group lies below the screen.
    for (int id = 1; id <= 30; ++id)
        QVERIFY2(loads.value(id) <= 1, qPrintable(QString("picture %1 loaded %2 times").arg(id).arg(loads.value(id))));
    for (int id : { 6, 7, 8, 9 })
        QVERIFY2(loads.value(id) == 1, qPrintable(QString("shown picture %1 not loaded").arg(id)));
    // Pictures 10 to 20 and 1 to 5 are held to at most one load, since how many of them reach the
    // screen depends on the layout. The last group must have none.
    for (int id = 21; id <= 30; ++id)
        QVERIFY2(loads.value(id) == 0, qPrintable(QString("unseen picture %1 loaded").arg(id)));
    // Brings both pictures to the same pixel format, because QImage's comparison depends on it.
    const QImage shown = fixture.model.index(0)
                             .data(Qt::DecorationRole)
                             .value<QPixmap>()
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    // The size shows that a scaled thumbnail is held, and the comparison after it that this is not
    // the default picture standing in for one.
    QCOMPARE(shown.size(), QSize(180, 136));
    QVERIFY(
        shown != QPixmap(Material::defaultPicturePath(PlainMaterial)).toImage().convertToFormat(QImage::Format_ARGB32));
}

OSTREL_TEST_MAIN_INITIALIZED(TestViewWidget)
namespace
{
// Global because a Qt message handler is a plain function and has no object to keep its results
// in. The test clears the list before each use.
QStringList g_firstScreenLines;
// Filled from what qInstallMessageHandler returns, and used both to pass messages on and to put
// the old handler back.
QtMessageHandler g_previousHandler = nullptr;

void catchFirstScreen(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("first screen drawn")))
        g_firstScreenLines << message;
    // Everything is passed on, matching or not, so warnings and failures still reach the test log
    // while this handler is installed.
    g_previousHandler(type, context, message);
}

// The cards of the view that lie on its scroll area's screen, by geometry.
int cardsOnScreen(ViewWidget& view)
{
    const QWidget* screen = view.findChild<QScrollArea*>()->viewport();
    int cards = 0;
    for (ScrollAreaItemWgt* group : view.groups()) {
        MaterialListView* list = group->listView();
        // Groups that are hidden or have no proxy bound have no cards to count.
        if (!group->isVisible() || !list->model())
            continue;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            // Cut to the list's own viewport first, so a card or part of one that the list does
            // not show is not counted.
            const QRect card = list->visualRect(list->model()->index(row, 0)).intersected(list->viewport()->rect());
            const QRect onScreen(list->viewport()->mapTo(screen, card.topLeft()), card.size());
            // A card cut by the edge of the screen counts as shown; it is enough that some part of
            // it overlaps.
            cards += !card.isEmpty() && onScreen.intersects(screen->rect()) ? 1 : 0;
        }
    }
    return cards;
}
} // namespace

// The support log's first screen is noted once, when the cards on the screen
// were all painted with their thumbnails where they lie: its count is the one
// the settled screen shows, never that of a layout still on its way.
void TestViewWidget::firstScreenCountsTheCardsItShows()
{
    const QString example = appFolder() + QStringLiteral("ExamplePic/PhotoExample.jpg");
    QVector<Picture> pictures;
    for (int id = 1; id <= 30; ++id) {
        // Groups of 4, 7 and 19 pictures. The uneven sizes leave rows partly filled, so a count
        // taken from full rows or from a half-finished layout would differ from the real one.
        const int day = id <= 4 ? 14 : (id <= 11 ? 12 : 10);
        pictures.append(
            { id, at(2021, 8, day, id % 10), 1, QByteArray("P") + QByteArray::number(id) + ".jpg", 4, 1, 2, example });
    }
    g_firstScreenLines.clear();
    // Installed before the view is made, so the line is caught however early it comes.
    g_previousHandler = qInstallMessageHandler(catchFirstScreen);
    ViewFixture fixture(pictures, QSize(1000, 700), false);
    fixture.show();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // The lambda runs again on every try: it finishes the loads that are under way and
            // asks for another paint, which the line depends on, until it has been logged or 30
            // seconds are over.
            drainLibraryTasks();
            fixture.view->update();
            return !g_firstScreenLines.isEmpty();
        }(),
        30000);
    // Gives a second line the chance to arrive while the handler still listens; the size check
    // below would then fail.
    QCoreApplication::processEvents();
    // The old handler is back before the comparisons, so a failing one does not leave this handler
    // installed.
    qInstallMessageHandler(g_previousHandler);
    QCOMPARE(g_firstScreenLines.size(), 1);
    // The expected count is worked out from the settled geometry and not from the view's own
    // bookkeeping, which makes it an independent check of the logged number.
    const QString expected = QStringLiteral("first screen drawn: %1 cards.").arg(cardsOnScreen(*fixture.view));
    QVERIFY2(g_firstScreenLines.first().contains(expected), qPrintable(g_firstScreenLines.first() + " / " + expected));
}

#include "tst_viewwidget.moc"
