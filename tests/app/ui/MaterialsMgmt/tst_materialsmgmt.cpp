// The library window in the main window's page over real managers: the
// remembered filters, the controls that follow the checked pictures, the
// status bar, the collection column (building, switching, creating,
// deleting, menus, counts) and deleting pictures to the trash and for good.
#include "CIconTextPushButton.h"
#include "CLabel.h"
#include "CMenu.h"
#include "CNomalMessage.h"
#include "CNoticeStack.h"
#include "CheckBoxDialogWithButton.h"
#include "CollectionFixture.h"
#include "EditorMainFrame.h"
#include "LibraryWindow.h"
#include "LocationsSetting.h"
#include "MaterialSortFilterProxyModel.h"
#include "MaterialInfoListModel.h"
#include "MaterialsMgmt.h"
#include "MgmtStatusBar.h"
#include "ProxyModelManager.h"
#include "ScrollAreaItemWgt.h"
#include "TabWindow.h"
#include "TestMain.h"
#include "TestResponder.h"
#include "UIRecord.h"
#include "ViewWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <memory>

using namespace Zentho;
using namespace Zentho::Test;
using Velkit::TestResponder;

namespace
{

using Answer = TestResponder::Answer;

// Confirms every question; ticks a check-box dialog's box when `tick` is set.
TestResponder::Function confirmAll(bool tick = false)
{
    // Sets the box either way, so the result does not depend on how the dialog starts out. This
    // has to happen before Confirm is returned, since the caller reads the box once the dialog is
    // answered.
    return [tick](QDialog* dialog) {
        if (auto* box = qobject_cast<CheckBoxDialogWithButton*>(dialog))
            box->setChecked(tick);
        return Answer::Confirm;
    };
}

void remember(int type, const QString& name, int tagShow = 0)
{
    // Writes what the next window reads while it is being built, so call this before constructing
    // a Window. The annotation filter, sort time and sort rule are given fixed values, so a choice
    // made in an earlier test cannot show up in a later one.
    UIRecord record;
    record.setCollection(type, name);
    record.setTagShow(tagShow);
    record.setAnnotationFilter(0);
    record.setSortTime(2);
    record.setSortRule(1);
}

using Window = LibraryWindow;

QVector<Picture> pictures(int32_t first, int count, int flag)
{
    // The second field is the shoot time, id * 1000, so a higher id is newer and is listed higher:
    // pictures(1, 3, 1) shows as 3, 2, 1. Flag 1 puts the pictures in the library and 4 in the
    // trash.
    QVector<Picture> list;
    for (int32_t id = first; id < first + count; ++id)
        list.append({ id, id * 1000, flag });
    return list;
}

// Qt takes a plain function pointer as message handler, which cannot capture anything, so the
// messages are gathered in a variable outside the function.
QStringList s_messages;
void collectMessages(QtMsgType, const QMessageLogContext&, const QString& message)
{
    s_messages << message;
}

} // namespace

// init() and cleanup() run around each test and around each row of a test with a table. Every test
// therefore starts with questions answered by Confirm and with the All collection remembered.
class TestMaterialsMgmt : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rememberedTagFilter_data();
    void rememberedTagFilter();
    void combosWriteOnlyUserChoices();
    void toolRowKeepsItemsWhole_data();
    void toolRowKeepsItemsWhole();
    void controlsFollowCheckedPictures_data();
    void controlsFollowCheckedPictures();
    void buildsWithoutPageAndPlacesNotices();
    void noticesStackReadably();
    void statusBarCountsCheckedPictures();
    void checksAndControlsAgreeAfterChanges_data();
    void checksAndControlsAgreeAfterChanges();

    void freshTemplateListsDefaultCollection();
    void defaultCollectionFirstThenByName();
    void savedNameGoneSelectsFirstUnsortedRow();
    void savedTrashShowsTrashTools();
    void uniqueCollectionNames_data();
    void uniqueCollectionNames();
    void thirtyTwoCollectionsAtMost();
    void refusedCreationLeavesNoRow();
    void displayNameWithParentheses();
    void deletingCollections();
    void collectionRowsShareOneIndent();
    void collectionMenus_data();
    void collectionMenus();
    void returnKeyReshowsCollection();
    void deleteCollectionActionFollowsShownCollection_data();
    void deleteCollectionActionFollowsShownCollection();

    void trashRoom_data();
    void trashRoom();
    void customRemovalIgnoresFullTrash();
    void mixedBatch();
    void permanentDeletionKeepsReferencedFiles();
    void emptyTrash();
    void invalidCardDeleteMark();
    void refusedFlagStepKeepsFilesAndRecords();
    void libraryFolderWithBackslash();
};

void TestMaterialsMgmt::init()
{
    // Without a responder a modal question would wait for a user. Tests that need other answers
    // install their own function over this one.
    TestResponder::install(confirmAll());
    remember(CollectionTypeAll, QStringLiteral("AllCollection"));
}

void TestMaterialsMgmt::cleanup()
{
    TestResponder::uninstall();
}

// The frame ----------------------------------------------------------------------

void TestMaterialsMgmt::rememberedTagFilter_data()
{
    QTest::addColumn<int>("remembered");
    QTest::addColumn<QString>("shown");
    QTest::newRow("all") << 0 << "All";
    QTest::newRow("none") << 1 << "None";
    QTest::newRow("red") << 2 << "Red";
}

void TestMaterialsMgmt::rememberedTagFilter()
{
    QFETCH(int, remembered);
    QFETCH(QString, shown);
    CollectionFixture fixture(pictures(1, 3, 1));
    QVERIFY(fixture.ok);
    // Replaces the record written by init(). It must come before the Window, which reads the
    // remembered filter while it is built.
    remember(CollectionTypeAll, QStringLiteral("AllCollection"), remembered);
    Window window;
    auto* combo = window.child<QComboBox>("TagShow");
    QCOMPARE(combo->currentText(), shown);
    // The combo and the filter behind it are checked separately, because the right text could be
    // shown while the pictures are still filtered by another tag.
    QCOMPARE(window.page->view()->proxyModelManager()->colorTagFilter(), remembered);
}

void TestMaterialsMgmt::combosWriteOnlyUserChoices()
{
    CollectionFixture fixture(pictures(1, 3, 1));
    QVERIFY(fixture.ok);
    remember(CollectionTypeAll, QStringLiteral("AllCollection"), 2);
    // Overrides the 2 that remember() wrote. A temporary object is enough, since the value is kept
    // outside it and other UIRecord objects read it back.
    UIRecord().setSortTime(1);
    Window window;
    // Building selected the remembered rows without the slots: the view
    // would otherwise have been told again, which clears the checks.
    window.check({ 1 });
    auto* sortTime = window.child<QComboBox>("SortTime");
    QCOMPARE(sortTime->currentIndex(), 1);
    QCOMPARE(window.page->listModel()->getCheckedCount(), 1);

    auto* tags = window.child<QComboBox>("TagShow");
    // The rows are changed from code, and Qt reports that just when the index really changes. Each
    // new row here therefore differs from the remembered one: tag 2 to 3, sort time 1 to 0,
    // annotation 0 to 2, order 1 to 0.
    tags->setCurrentIndex(tags->findText(QStringLiteral("Yellow")));
    QCOMPARE(UIRecord().tagShow(), 3);
    QCOMPARE(window.page->view()->proxyModelManager()->colorTagFilter(), 3);
    tags->setCurrentIndex(0);
    QCOMPARE(UIRecord().tagShow(), 0);
    sortTime->setCurrentIndex(0);
    QCOMPARE(UIRecord().sortTime(), 0);
    QCOMPARE(window.page->view()->proxyModelManager()->groupMode(), 0);
    auto* annotation = window.child<QComboBox>("Annotation");
    annotation->setCurrentIndex(2);
    QCOMPARE(UIRecord().annotationFilter(), 2);
    auto* order = window.child<QComboBox>("SortRule");
    order->setCurrentIndex(0);
    QCOMPARE(UIRecord().sortRule(), 0);
}

void TestMaterialsMgmt::toolRowKeepsItemsWhole_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("filters"); // the widest rows of the filters and the order chosen
    // At 1280 the whole row fits, and with the wide filter texts it still fits because the buttons
    // drop their labels. At 1000 the row is cut at its end.
    QTest::newRow("default width") << 1280 << true << false;
    QTest::newRow("default width, filters on") << 1280 << true << true;
    QTest::newRow("narrow window") << 1000 << false << false;
}

// However narrow the window, no tool-row item loses letters or slides under
// its neighbour; what does not fit is cut at the row's end.
void TestMaterialsMgmt::toolRowKeepsItemsWhole()
{
    QFETCH(int, width);
    QFETCH(bool, whole);
    QFETCH(bool, filters);
    CollectionFixture fixture(pictures(1, 2, 1));
    QVERIFY(fixture.ok);
    Window window;
    window.frame->resize(width, 800);
    window.frame->show();
    // Sizes and positions are final once the window has been exposed; before that the layouts may
    // not have run.
    QVERIFY(QTest::qWaitForWindowExposed(window.frame.get()));
    if (filters) {
        window.child<QComboBox>("Annotation")->setCurrentIndex(2);
        window.child<QComboBox>("TagShow")->setCurrentIndex(2);
        window.child<QComboBox>("SortTime")->setCurrentIndex(1);
        window.child<QComboBox>("SortRule")->setCurrentIndex(0);
        // Changed combo texts make the layouts post a request for new sizes. Handling the pending
        // events lets it take effect before anything is measured.
        QCoreApplication::processEvents();
    }
    // The items from left to right. The loop below relies on this order, so an item added to or
    // moved in the tool row has to be placed here accordingly.
    const char* const order[] = { "LeadButton", "DeleteButton", "AnalysisButton", "MoreButton", "TagLabel", "R_Button",
        "Y_Button", "G_Button", "N_Button", "AnnotationLabel", "Annotation", "TagShowLabel", "TagShow", "SortTime",
        "SortRule" };
    QWidget* row = window.child<QWidget>("buttonWidget");
    // The row is never pressed below its minimum. In a narrow window it grows wider than the area
    // around it and is cut there, instead of squeezing its items.
    QVERIFY(row->width() >= row->minimumSizeHint().width());
    // The default window shows the whole row, the sort order included.
    if (whole)
        QVERIFY(row->minimumSizeHint().width() <= row->parentWidget()->width());
    // Starts at -1 so the first item may stand at 0. QRect::right() is the last pixel inside, so
    // an item at x = 40 and 20 wide ends at 59 and its neighbour may begin at 60.
    int right = -1;
    for (const char* name : order) {
        auto* item = window.child<QWidget>(name);
        QVERIFY2(item->x() > right, name);
        QVERIFY2(item->width() >= item->minimumWidth(), name);
        right = item->geometry().right();
    }
    for (const char* name : { "LeadButton", "DeleteButton", "AnalysisButton", "MoreButton" }) {
        auto* button = window.child<QPushButton>(name);
        // The size hint covers the button's current text, so this holds both for buttons showing
        // their label and for those that have given it up.
        QVERIFY2(button->width() >= button->sizeHint().width(), name);
    }
    auto* sort = window.child<QComboBox>("SortRule");
    QVERIFY(sort->width() > sort->fontMetrics().horizontalAdvance(sort->currentText()));
    // Whole: the sort order ends inside the window, the buttons give way.
    auto* area = window.child<QWidget>("toolRowArea");
    if (whole)
        QVERIFY(sort->mapTo(area, QPoint(sort->width(), 0)).x() <= area->width());
    // Labels are shown just at the default width with the filters off. With the filters on, the
    // combos need the room, and in the narrow window there is none to spare.
    const bool texts = !window.child<QPushButton>("LeadButton")->text().isEmpty();
    QCOMPARE(texts, whole && !filters);
}

void TestMaterialsMgmt::controlsFollowCheckedPictures_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("checked");
    // delete button, analysis, more, open folder (3), delete (8), delete for good (9), rename
    QTest::addColumn<QString>("enabled");
    // The digits follow the list above, from the delete button to rename. With two pictures
    // checked just rename goes off, as a name belongs to one picture.
    QTest::newRow("all, one") << "all" << 1 << "1111111";
    // Open folder opens the first checked picture's folder.
    QTest::newRow("all, two") << "all" << 2 << "1111110";
    QTest::newRow("custom, one") << "custom" << 1 << "1111111";
    QTest::newRow("custom, two") << "custom" << 2 << "1111110";
    // In the trash, analysis, the more button and deleting for good stay on. Moving to the trash,
    // opening the folder and renaming are off, whether one picture or two are checked.
    QTest::newRow("trash, one") << "trash" << 1 << "0110010";
    QTest::newRow("trash, two") << "trash" << 2 << "0110010";
    QTest::newRow("nothing") << "all" << 0 << "0000000";
}

void TestMaterialsMgmt::controlsFollowCheckedPictures()
{
    QFETCH(QString, shown);
    QFETCH(int, checked);
    QFETCH(QString, enabled);
    CollectionFixture fixture(libraryWithTrash(), { { 7, "site", { 1, 2, 3 } } });
    QVERIFY(fixture.ok);
    Window window;
    if (shown == "custom")
        window.showCollection(QStringLiteral("site"));
    else if (shown == "trash")
        window.page->onTrashBtnClicked();
    // In the trash the two pictures are 7 and 8, while 1 and 2 belong both to the library and to
    // "site". The same row of the table can so be used for each view.
    if (checked >= 1)
        window.check({ shown == "trash" ? 7 : 1 });
    if (checked >= 2)
        window.check({ shown == "trash" ? 8 : 2 });
    // This order must match the digits in the table; a control inserted in the middle shifts the
    // meaning of every expected string.
    const QList<bool> states { window.child<QPushButton>("DeleteButton")->isEnabled(),
        window.child<QPushButton>("AnalysisButton")->isEnabled(), window.child<QPushButton>("MoreButton")->isEnabled(),
        window.fileAction(3)->isEnabled(), window.fileAction(8)->isEnabled(), window.fileAction(9)->isEnabled(),
        window.page->renameAction()->isEnabled() };
    QString got;
    for (bool state : states)
        got += state ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(got, enabled);
}

void TestMaterialsMgmt::buildsWithoutPageAndPlacesNotices()
{
    CollectionFixture fixture(pictures(1, 2, 1));
    QVERIFY(fixture.ok);
    s_messages.clear();
    // The handler is in place just while the page is built and the former one is put back at once,
    // so later output and Qt Test's own messages go their normal way.
    QtMessageHandler previous = qInstallMessageHandler(collectMessages);
    auto page = std::make_unique<MaterialsMgmt>(nullptr);
    qInstallMessageHandler(previous);
    const QStringList expected { "[SUCC] MaterialsMgmt initUi finished.", "[SUCC] MaterialsMgmt initConnection finished.",
        "[SUCC] MaterialsMgmt preview finished." };
    // Other messages may appear in between, so just the three expected ones are kept. Comparing
    // the lists then checks that each came once and in this order.
    QStringList lines;
    for (const QString& message : s_messages) {
        if (expected.contains(message))
            lines << message;
    }
    QCOMPARE(lines, expected);
    QCOMPARE(page->listModel()->rowCount(), 2);
    // No page: no bound action, and deleting a collection from nowhere does nothing.
    page->onDeleteCollection();

    page->setGeometry(100, 50, 1000, 700);
    page->show();
    TestResponder::clearRecords();
    page->showNotice(MaterialsMgmt::NoticeState::Success, QStringLiteral("placed"));
    Velkit::CNomalMessage* notice = nullptr;
    // The notice is a window of its own, not a child of the page, so it is looked for among the
    // top-level widgets. Hidden ones are passed over, as an earlier notice may still exist.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<Velkit::CNomalMessage*>(widget); candidate && candidate->isVisible())
            notice = candidate;
    }
    QVERIFY(notice);
    const QRect frame = page->window()->geometry();
    // Centred over the window and 64 below its top. With the page at x = 100 and 1000 wide, a
    // notice 300 wide would start at 100 + 700 / 2 = 450.
    QCOMPARE(notice->x(), frame.left() + (frame.width() - notice->width()) / 2);
    QCOMPARE(notice->y(), frame.top() + 64);
    QCOMPARE(notice->state(), int(Velkit::CNomalMessage::Success));
    notice->close();
}

// Two notices at once: one below the other, the newest on top, both under
// the tool row; the one left moves up when the other is closed.
void TestMaterialsMgmt::noticesStackReadably()
{
    CollectionFixture fixture(pictures(1, 2, 1));
    QVERIFY(fixture.ok);
    Window window;
    window.frame->resize(1280, 800);
    window.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.frame.get()));
    window.page->showNotice(MaterialsMgmt::NoticeState::Failure, QStringLiteral("The first notice."));
    window.page->showNotice(MaterialsMgmt::NoticeState::Success, QStringLiteral("The second, newer notice."));
    Velkit::CNoticeStack* stack = Velkit::CNoticeStack::of(window.frame.get());
    // The stack lists the newest first, so index 0 is the second notice shown and index 1 the
    // first.
    const QList<Velkit::CNomalMessage*> shown = stack->notices();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0)->msgText(), QStringLiteral("The second, newer notice."));
    QVERIFY(shown.at(0)->isVisible() && shown.at(1)->isVisible());
    const QRect newer = shown.at(0)->frameGeometry();
    const QRect older = shown.at(1)->frameGeometry();
    QVERIFY(!newer.intersects(older));
    QVERIFY(newer.bottom() < older.top());
    auto* row = window.child<QWidget>("toolRowArea");
    // The notices are placed in screen coordinates, so the lower edge of the tool row is mapped to
    // the screen before the two are compared.
    QVERIFY(newer.top() > row->mapToGlobal(QPoint(0, row->height())).y());
    // A QPointer turns null if the notice is deleted, whereas a plain pointer would be left
    // dangling.
    const QPointer<Velkit::CNomalMessage> left = shown.at(1);
    shown.at(0)->close();
    QCOMPARE(stack->notices().size(), 1);
    // The remaining notice takes the exact place of the closed one, and has done so by the time
    // close() returns.
    QCOMPARE(left->y(), newer.y());
    left->close();
}

void TestMaterialsMgmt::statusBarCountsCheckedPictures()
{
    CollectionFixture fixture(libraryWithTrash());
    QVERIFY(fixture.ok);
    Window window;
    // A widget derived from QWidget paints a style sheet background just when this attribute is
    // set.
    QVERIFY(window.bar->testAttribute(Qt::WA_StyledBackground));
    auto* number = window.bar->findChild<Velkit::CLabel*>("selectNum");
    QCOMPARE(number->text(), QString("0"));
    // The expected text is looked up under the same context and key as the window uses, so the
    // comparison holds for whichever language is loaded.
    QCOMPARE(window.bar->findChild<Velkit::CLabel*>("selectName")->fullText(),
        QCoreApplication::translate("Zentho::MgmtStatusBar", "NumberOfMaterialChecoRrsoNP"));
    window.check({ 1, 2, 3 });
    QCOMPARE(number->text(), QString("3"));
    // Showing another collection drops the checks, and the count has to follow without a click on
    // any card.
    window.page->onTrashBtnClicked();
    QCOMPARE(number->text(), QString("0"));
}

// After each change the status bar's count, the cards' boxes, the group
// boxes and the controls that need checked pictures tell the same story.
void TestMaterialsMgmt::checksAndControlsAgreeAfterChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("left"); // checked pictures afterwards
    // Three pictures, 1 to 3, are checked before each change. Marking 4 deletes an unchecked card
    // and leaves 3, marking 2 takes one away and leaves 2. The delete button and the move act on
    // the checked ones themselves, and the filter clears the checks.
    QTest::newRow("mark of an unchecked card") << "mark 4" << "all" << 3;
    QTest::newRow("mark of a checked card") << "mark 2" << "all" << 2;
    QTest::newRow("mark in a collection") << "mark 4" << "custom" << 3;
    QTest::newRow("delete button") << "delete" << "all" << 0;
    QTest::newRow("tag filter") << "filter" << "all" << 0;
    QTest::newRow("moved") << "move" << "custom" << 0;
}

void TestMaterialsMgmt::checksAndControlsAgreeAfterChanges()
{
    QFETCH(QString, change);
    QFETCH(QString, shown);
    QFETCH(int, left);
    CollectionFixture fixture(pictures(1, 6, 1), { { 7, "site", { 1, 2, 3, 4, 5, 6 } }, { 8, "other", {} } });
    QVERIFY(fixture.ok);
    Window window;
    if (shown == "custom")
        window.showCollection(QStringLiteral("site"));
    window.check({ 1, 2, 3 });
    QStringList questions;
    // Replaces the responder from init() to note the question of the check-box dialog before
    // confirming it. In the All collection a different dialog asks, so this list stays empty there
    // and the text is taken from the responder's records below.
    TestResponder::install([&questions](QDialog* dialog) {
        if (auto* box = qobject_cast<CheckBoxDialogWithButton*>(dialog))
            questions << box->findChild<QLabel*>(QStringLiteral("pixmapMsg"))->text();
        return Answer::Confirm;
    });
    MaterialInfoListModel* model = window.page->listModel();
    if (change.startsWith("mark")) {
        // Takes the number after the blank: "mark 4" gives 4.
        const int id = change.section(' ', 1).toInt();
        // The matching row is deleted inside the loop. That is harmless because the row count is
        // read anew on each pass and no second row has the same id.
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->materialIdAt(row) == id)
                model->setData(model->index(row), QVariant(), MaterialInfoListModel::DeleteCommandRole);
        }
        // The question names what the mark deletes: one picture, whatever is checked.
        QCOMPARE(TestResponder::dialogs().size(), 1);
        if (questions.isEmpty())
            questions << TestResponder::dialogs().at(0).text;
        // The last argument is the number for the plural form. It is 1 although two or three other
        // pictures are checked.
        QCOMPARE(questions, QStringList(QCoreApplication::translate(
                                "Zentho::MaterialsMgmt", "DoYouWantToDeleteMatNSaXlEQA", nullptr, 1)));
        QCOMPARE(model->rowCount(), 5);
    } else if (change == "move") {
        // Picks the entry by its data, which holds the collection's name, and not by its text. If
        // there is none the pointer stays null and the check after the loop fails.
        QAction* target = nullptr;
        for (QAction* action : window.page->moveToMenu()->actions())
            target = action->data().toString() == QStringLiteral("other") ? action : target;
        QVERIFY(target);
        window.page->onMovetoCollections(target);
        // All six pictures were in "site". The three checked ones went to "other", so three rows
        // remain.
        QCOMPARE(model->rowCount(), 3);
    } else if (change == "delete") {
        QVERIFY(window.page->onDeletematerials());
        QCOMPARE(model->rowCount(), 3);
    } else {
        window.child<QComboBox>("TagShow")->setCurrentIndex(1);
    }
    QCOMPARE(model->getCheckedCount(), left);
    QCOMPARE(window.bar->findChild<Velkit::CLabel*>("selectNum")->text(), QString::number(left));
    int boxes = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        boxes += model->index(row).data(Qt::CheckStateRole).toInt() == Qt::Checked ? 1 : 0;
    QCOMPARE(boxes, left);
    // Not every group has a proxy model; those without one have no rows to compare with. For the
    // others the box must show the state worked out from the group's own rows.
    for (ScrollAreaItemWgt* group : window.page->view()->groups()) {
        if (MaterialSortFilterProxyModel* proxy = group->proxyModel())
            QCOMPARE(group->checkBox()->checkState(), proxy->groupCheckState());
    }
    for (const char* name : { "DeleteButton", "AnalysisButton", "MoreButton" })
        QVERIFY2(window.child<QPushButton>(name)->isEnabled() == (left > 0), name);
}

// The collection column ------------------------------------------------------------

void TestMaterialsMgmt::freshTemplateListsDefaultCollection()
{
    CollectionFixture fixture(pictures(1, 2, 1));
    QVERIFY(fixture.ok);
    // With the file gone, start() has to create the database again from its template, which
    // isCreatedFromTemplate() confirms.
    QVERIFY(QFile::remove(dbFilePath(QStringLiteral("CollectionDatabase.db"))));
    QVERIFY(fixture.start());
    QVERIFY(fixture.database->isCreatedFromTemplate());
    remember(CollectionTypeCustom, QStringLiteral("defaultCollection"));
    Window window;
    // The default collection is shown under a translated name but is stored and reported as
    // "defaultCollection". Code that compares names has to use the stored one.
    const QString shown = QCoreApplication::translate("Zentho::MaterialsMgmt", "DefaultMaterialSetEKDaSljRLv");
    QCOMPARE(window.rows(), QStringList { shown + " (0)" });
    QCOMPARE(window.list()->currentIndex().row(), 0);
    QCOMPARE(window.page->currentCollectionName(), std::string("defaultCollection"));
    QVERIFY(window.child<QPushButton>("AllButton")->text().endsWith("(" + QString::number(fixture.libraryIds().size()) + ")"));
}

void TestMaterialsMgmt::defaultCollectionFirstThenByName()
{
    // The default collection is stored third, behind A and B, to show that its place at the top
    // does not come from the stored order.
    CollectionFixture fixture(pictures(1, 3, 1),
        { { 4, "A", { 1 } }, { 5, "B", {} }, { 0, "defaultCollection", { 1, 2 } }, { 6, "x", {} } });
    QVERIFY(fixture.ok);
    remember(CollectionTypeCustom, QStringLiteral("B"));
    Window window;
    const QString shown = QCoreApplication::translate("Zentho::MaterialsMgmt", "DefaultMaterialSetEKDaSljRLv");
    // The lower-case x stands before A and B. Neither plain character codes nor an order that
    // ignores case would give this, so keep it in mind when touching the comparison.
    QCOMPARE(window.rows(), (QStringList { shown + " (2)", "x (0)", "A (1)", "B (0)" }));
    // The saved collection stayed current through the sort.
    QCOMPARE(window.list()->currentIndex().row(), 3);
    QCOMPARE(window.page->currentCollectionName(), std::string("B"));
    // Action 10 deletes the shown collection and is on here because a custom one is shown.
    QVERIFY(window.fileAction(10)->isEnabled());
}

void TestMaterialsMgmt::savedNameGoneSelectsFirstUnsortedRow()
{
    CollectionFixture fixture(pictures(1, 1, 1), { { 4, "A", {} }, { 0, "defaultCollection", {} }, { 6, "x", {} } });
    QVERIFY(fixture.ok);
    remember(CollectionTypeCustom, QStringLiteral("gone"));
    Window window;
    // "A" was row 0 before the default collection moved up.
    QCOMPARE(window.page->currentCollectionName(), std::string("A"));
    QCOMPARE(window.list()->currentIndex().row(), 2);
}

void TestMaterialsMgmt::savedTrashShowsTrashTools()
{
    CollectionFixture fixture(libraryWithTrash(), { { 0, "defaultCollection", {} } });
    QVERIFY(fixture.ok);
    remember(CollectionTypeTrash, QStringLiteral("TrashCollection"));
    Window window;
    // isVisible() is false for every child of a window that has not been shown, so the checks on
    // the hidden tools would pass for the wrong reason without this.
    window.frame->show();
    QVERIFY(window.child<QPushButton>("TrashButton")->isChecked());
    QVERIFY(!window.child<QPushButton>("AllButton")->isChecked());
    // The trash is chosen by its button, so no row of the collection list may look selected at the
    // same time.
    QVERIFY(!window.list()->currentIndex().isValid());
    QVERIFY(window.child<QWidget>("ClearnButton")->isVisible());
    for (const char* name : { "LeadButton", "R_Button", "TagShow", "Annotation", "SortTime" })
        QVERIFY2(!window.child<QWidget>(name)->isVisible(), name);
    QCOMPARE(window.page->listModel()->rowCount(), 2);
    QVERIFY(!window.fileAction(10)->isEnabled());
    QVERIFY(!window.fileAction(2)->isEnabled());
}

void TestMaterialsMgmt::uniqueCollectionNames_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    // The first free name wins. Numbering starts at 02 and is padded to two digits, and a gap is
    // filled before the row is continued: with B and B_03 present the next is B_02.
    QTest::newRow("free") << QStringList { "A" } << "B";
    QTest::newRow("taken") << QStringList { "B" } << "B_02";
    QTest::newRow("two taken") << QStringList { "B", "B_02" } << "B_03";
    QTest::newRow("gap kept") << QStringList { "B", "B_03" } << "B_02";
    QTest::newRow("nine taken")
        << QStringList { "B", "B_02", "B_03", "B_04", "B_05", "B_06", "B_07", "B_08", "B_09" } << "B_10";
}

void TestMaterialsMgmt::uniqueCollectionNames()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    QVector<StoredCollection> stored;
    // The ids start at 10 and count up so that no two stored collections share one; their values
    // do not matter to the names.
    int32_t id = 10;
    for (const QString& name : existing)
        stored.append({ id++, name.toUtf8(), {} });
    CollectionFixture fixture(pictures(1, 1, 1), stored);
    QVERIFY(fixture.ok);
    Window window;
    QCOMPARE(QString::fromStdString(window.page->makeUniqueCollectionName("B")), expected);
}

void TestMaterialsMgmt::thirtyTwoCollectionsAtMost()
{
    // The default collection and thirty others make 31, so one more may be added and the one after
    // that is refused.
    QVector<StoredCollection> stored { { 0, "defaultCollection", {} } };
    for (int32_t id = 1; id <= 30; ++id)
        stored.append({ id, QByteArray("c") + QByteArray::number(id), {} });
    CollectionFixture fixture(pictures(1, 1, 1), stored);
    QVERIFY(fixture.ok);
    Window window;
    const QString base = QCoreApplication::translate("Zentho::MaterialsMgmt", "NewMaterialSetirHjqXDPRK");
    window.page->onAddCollections();
    QCOMPARE(fixture.collections->getCustomCollectionNames().size(), size_t(32));
    QCOMPARE(window.page->currentCollectionName(), base.toStdString());
    // Created last and kept last until the next start.
    QCOMPARE(window.rowOf(base), 31);
    // Adding a collection opens the name editor at once, which shows as a line edit inside the
    // list.
    QVERIFY(window.list()->findChild<QLineEdit*>());
    // Forgets what has been asked so far, so the single dialog counted below is the refusal.
    TestResponder::clearRecords();
    window.page->onAddCollections();
    QCOMPARE(fixture.collections->getCustomCollectionNames().size(), size_t(32));
    QCOMPARE(window.page->collectionModel()->rowCount(), 32);
    QCOMPARE(TestResponder::dialogs().size(), 1);
    QCOMPARE(TestResponder::dialogs().at(0).model, 1);
    QCOMPARE(TestResponder::dialogs().at(0).text,
        QCoreApplication::translate("Zentho::MaterialsMgmt", "TheNumberOfMaterialShQEoGGGk"));
}

void TestMaterialsMgmt::refusedCreationLeavesNoRow()
{
    CollectionFixture fixture(pictures(1, 1, 1), { { 0, "defaultCollection", {} } });
    QVERIFY(fixture.ok);
    Window window;
    // From here on the database refuses new collections, while reading and everything else goes on
    // as before.
    QVERIFY(fixture.failOn("collections", "INSERT"));
    // Expects the warning as well as silencing it: Qt Test fails the test if no matching message
    // arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("addCustomCollection failed"));
    window.page->onAddCollections();
    // The row must not stay behind in the list when the collection could not be stored, and the
    // window still has a collection to show.
    QCOMPARE(window.page->collectionModel()->rowCount(), 1);
    QCOMPARE(fixture.collections->getCustomCollectionNames().size(), size_t(1));
    QVERIFY(window.page->currentCollection());
}

void TestMaterialsMgmt::displayNameWithParentheses()
{
    CollectionFixture fixture(pictures(1, 3, 1), { { 0, "defaultCollection", {} }, { 4, "a(b)", { 1, 2, 3 } } });
    QVERIFY(fixture.ok);
    Window window;
    // The count is added to the name in a second pair of brackets. Taking the name back from this
    // text by cutting at the first bracket would give "a", which is why the menu entries and the
    // editor are checked for the full "a(b)".
    QCOMPARE(window.page->collectionModel()->item(window.rowOf("a(b)"))->text(), QString("a(b) (3)"));
    window.page->onAllBtnClicked();
    window.check({ 1 });
    // The default collection comes first, so the entry for a(b) is the second one.
    const QList<QAction*> entries = window.page->appendToMenu()->actions();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(1)->text(), QString("a(b)"));
    QCOMPARE(entries.at(1)->data().toString(), QString("a(b)"));
    window.showCollection("a(b)");
    window.page->onCollectionRename();
    auto* editor = window.list()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("a(b)"));
    // Counts follow the collection.
    QVERIFY(fixture.collections->getCollection(5, "a(b)")->removeMaterials({ 3 }));
    QCOMPARE(window.page->collectionModel()->item(window.rowOf("a(b)"))->text(), QString("a(b) (2)"));
}

void TestMaterialsMgmt::deletingCollections()
{
    CollectionFixture fixture(pictures(1, 3, 1), { { 4, "empty", {} }, { 5, "full", { 1, 2 } } });
    QVERIFY(fixture.ok);
    Window window;

    // Cancelling the second question keeps a collection with pictures.
    window.showCollection("full");
    int asked = 0;
    // The first question is confirmed and the second cancelled. The counter also shows that a
    // collection with pictures asks twice.
    TestResponder::install([&asked](QDialog*) { return ++asked == 2 ? Answer::Cancel : Answer::Confirm; });
    window.page->onDeleteCollection();
    QCOMPARE(asked, 2);
    QVERIFY(fixture.collections->getCollection(5, "full"));

    // Confirmed with the box cleared: the pictures stay in the library. The
    // pictures' question speaks of the collection, as nothing is checked.
    QStringList messages;
    // Just the pictures' question has a label with this name, so one text is collected although
    // two dialogs appear. The answer itself is left to confirmAll() with the box cleared.
    TestResponder::install([&messages](QDialog* dialog) {
        if (auto* message = dialog->findChild<QLabel*>(QStringLiteral("pixmapMsg")))
            messages << message->text();
        return confirmAll(false)(dialog);
    });
    window.page->onDeleteCollection();
    // The two dialogs of the cancelled attempt are not counted, because installing a responder
    // starts the records afresh.
    QCOMPARE(TestResponder::dialogs().size(), 2);
    QCOMPARE(
        messages, QStringList { QCoreApplication::translate("Zentho::MaterialsMgmt", "DoYouWantToDeleteThiIYMeabQy") });
    QVERIFY(!fixture.collections->getCollection(5, "full"));
    QCOMPARE(fixture.libraryIds().size(), size_t(3));

    // An empty one asks once; the last one gone leaves All shown.
    window.showCollection("empty");
    TestResponder::install(confirmAll());
    window.page->onDeleteCollection();
    QCOMPARE(TestResponder::dialogs().size(), 1);
    QCOMPARE(window.page->collectionModel()->rowCount(), 0);
    QVERIFY(window.child<QPushButton>("AllButton")->isChecked());
    QCOMPARE(window.page->listModel()->rowCount(), 3);
}

// The shown collection's row is marked by its background only: its name
// starts where every other row's name starts.
void TestMaterialsMgmt::collectionRowsShareOneIndent()
{
    CollectionFixture fixture(pictures(1, 3, 1), { { 4, "A", {} }, { 5, "B", {} }, { 6, "C", {} } });
    QVERIFY(fixture.ok);
    Window window;
    window.frame->resize(1280, 800);
    window.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.frame.get()));
    window.showCollection("B");
    QListView* list = window.list();
    QTRY_VERIFY(list->isVisible());
    // The pixel checks below take row 1 for the selected one and rows 0 and 2 for the others,
    // which holds as long as B is sorted between A and C.
    QCOMPARE(list->currentIndex().row(), window.rowOf("B"));
    const QImage shot = list->viewport()->grab().toImage();
    QList<int> starts;
    for (int row = 0; row < 3; ++row) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        // Scans along the middle of the row from left to right. The first pixel that stands out
        // clearly from the background is taken as the start of the name, and -1 means nothing was
        // found.
        const int y = rect.center().y();
        // The background is sampled in each row itself, since the selected row is coloured
        // differently from the others.
        const int background = qGray(shot.pixel(rect.left() + 1, y));
        int start = -1;
        for (int x = rect.left() + 2; x < rect.right() && start < 0; ++x) {
            if (qAbs(qGray(shot.pixel(x, y)) - background) > 60)
                start = x - rect.left();
        }
        starts << start;
    }
    // Also catches a name that was not found, as -1 is below 20.
    QVERIFY2(starts[0] >= 20 && starts[0] == starts[2], qPrintable(QString::number(starts[0])));
    // Two pixels of tolerance, because the edge of a letter stands out differently on the selected
    // row's background and may pass the threshold a little earlier or later.
    QVERIFY2(qAbs(starts[1] - starts[0]) <= 2,
        qPrintable(QStringLiteral("selected row at %1, others at %2").arg(starts[1]).arg(starts[0])));
}

void TestMaterialsMgmt::collectionMenus_data()
{
    QTest::addColumn<QStringList>("collections");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("moveEnabled");
    QTest::addColumn<bool>("appendEnabled");
    QTest::addColumn<QStringList>("moveTargets");
    // All can be added from but not moved from. A custom collection needs another one as target
    // and does not list itself. The trash offers a way back, to All or to any custom collection,
    // but no adding.
    QTest::newRow("all") << QStringList { "A", "B" } << "all" << false << true << QStringList();
    QTest::newRow("custom alone") << QStringList { "A" } << "A" << false << false << QStringList();
    QTest::newRow("custom of two") << QStringList { "A", "B" } << "A" << true << true << QStringList { "B" };
    QTest::newRow("trash") << QStringList { "A", "B" } << "trash" << true << false
                           << QStringList { "AllCollection", "A", "B" };
}

void TestMaterialsMgmt::collectionMenus()
{
    QFETCH(QStringList, collections);
    QFETCH(QString, shown);
    QFETCH(bool, moveEnabled);
    QFETCH(bool, appendEnabled);
    QFETCH(QStringList, moveTargets);
    QVector<StoredCollection> stored;
    int32_t id = 10;
    for (const QString& name : collections)
        stored.append({ id++, name.toUtf8(), { 1 } });
    CollectionFixture fixture(libraryWithTrash(), stored);
    QVERIFY(fixture.ok);
    Window window;
    // No picture is checked in this test, so whether the menus are on depends on what is shown and
    // on which collections there are.
    if (shown == "all")
        window.page->onAllBtnClicked();
    else if (shown == "trash")
        window.page->onTrashBtnClicked();
    else
        window.showCollection(shown);
    QCOMPARE(window.page->moveToMenu()->isEnabled(), moveEnabled);
    QCOMPARE(window.page->appendToMenu()->isEnabled(), appendEnabled);
    if (moveEnabled) {
        QStringList targets;
        for (QAction* action : window.page->moveToMenu()->actions())
            targets << action->data().toString();
        // Compares the stored names kept in the actions' data, in menu order. For the trash the
        // All collection comes first.
        QCOMPARE(targets, moveTargets);
    }
    // Leaving the trash is worded as putting back, so the same menu changes its title with the
    // shown collection.
    const char* title = shown == "trash" ? "BackToThewlpLtESCSS" : "MoveToThekbjgJbPkrG";
    QCOMPARE(window.page->moveToMenu()->title(), QCoreApplication::translate("Zentho::MaterialsMgmt", title));
}

void TestMaterialsMgmt::returnKeyReshowsCollection()
{
    CollectionFixture fixture(pictures(1, 3, 1), { { 4, "A", { 1 } } });
    QVERIFY(fixture.ok);
    Window window;
    window.showCollection("A");
    // Another collection's pictures in the model: Return puts the shown one back.
    window.page->listModel()->setCollection(fixture.collections->getAllCollection());
    // Enter on the keypad is a different key from Return for Qt and must leave the model alone, so
    // the count is still 3.
    QKeyEvent keypad(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(window.list(), &keypad);
    QCOMPARE(window.page->listModel()->rowCount(), 3);
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(window.list(), &ret);
    QCOMPARE(window.page->listModel()->rowCount(), 1);
}

void TestMaterialsMgmt::deleteCollectionActionFollowsShownCollection_data()
{
    QTest::addColumn<int>("startType");
    QTest::addColumn<bool>("deleteEnabled");
    QTest::addColumn<bool>("importEnabled");
    // The numbers are the remembered collection types: 1 for All, 3 for the trash, 5 for a custom
    // collection. Importing is off just for the trash, deleting the collection is on just for a
    // custom one.
    QTest::newRow("all") << 1 << false << true;
    QTest::newRow("trash") << 3 << false << false;
    QTest::newRow("custom") << 5 << true << true;
}

void TestMaterialsMgmt::deleteCollectionActionFollowsShownCollection()
{
    QFETCH(int, startType);
    QFETCH(bool, deleteEnabled);
    QFETCH(bool, importEnabled);
    CollectionFixture fixture(libraryWithTrash(), { { 4, "A", { 1 } } });
    QVERIFY(fixture.ok);
    // For All and the trash the remembered name matches no collection, which shows that the type
    // alone decides there.
    remember(startType, startType == 5 ? QStringLiteral("A") : QStringLiteral("x"));
    Window window;
    QCOMPARE(window.fileAction(10)->isEnabled(), deleteEnabled);
    QCOMPARE(window.fileAction(2)->isEnabled(), importEnabled);

    // With All or the trash shown, action 10 changes nothing even when triggered.
    TestResponder::install(confirmAll(true));
    if (startType != 5) {
        window.page->onDeleteCollection();
        QVERIFY(TestResponder::dialogs().isEmpty());
        QVERIFY(fixture.collections->getCollection(5, "A"));
        QCOMPARE(fixture.libraryIds().size(), size_t(6));
        QCOMPARE(fixture.trashIds().size(), size_t(2));
    }
    // The same actions are checked again after switching by hand, since a window can start out
    // right and still miss a later change.
    window.page->onTrashBtnClicked();
    QVERIFY(!window.fileAction(10)->isEnabled());
    QVERIFY(!window.fileAction(2)->isEnabled());
    window.page->onAllBtnClicked();
    QVERIFY(!window.fileAction(10)->isEnabled());
    QVERIFY(window.fileAction(2)->isEnabled());
    window.showCollection("A");
    QVERIFY(window.fileAction(10)->isEnabled());
    QVERIFY(window.fileAction(2)->isEnabled());
}

// Deleting pictures ------------------------------------------------------------------

void TestMaterialsMgmt::trashRoom_data()
{
    QTest::addColumn<int>("inTrash");
    QTest::addColumn<int>("checked");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("notice");
    // The trash holds 1024 pictures. With 1000 in it there is room for 24, so 24 may go and 25 may
    // not.
    QTest::newRow("24 of 24") << 1000 << 24 << true << QString();
    QTest::newRow("25 of 24") << 1000 << 25 << false
                              << QStringLiteral("The trash has room for 24 more pictures.");
    QTest::newRow("full") << 1024 << 1 << false
                          << QCoreApplication::translate("Zentho::MaterialsMgmt", "KbdlAiCKaBvlWuWkhV");
}

void TestMaterialsMgmt::trashRoom()
{
    QFETCH(int, inTrash);
    QFETCH(int, checked);
    QFETCH(bool, moved);
    QFETCH(QString, notice);
    // The library uses the ids 1 to 25 and the trash starts at 100, so the two sets cannot
    // overlap.
    CollectionFixture fixture(pictures(1, 25, 1) + pictures(100, inTrash, 4));
    QVERIFY(fixture.ok);
    Window window;
    MaterialInfoListModel* model = window.page->listModel();
    for (int row = 0; row < checked; ++row)
        model->setData(model->index(row), Qt::Checked, Qt::CheckStateRole);
    TestResponder::clearRecords();
    QCOMPARE(window.page->onDeletematerials(), moved);
    // All or nothing: with 25 pictures and room for 24 none is moved, and the trash still counts
    // 1000.
    QCOMPARE(static_cast<int>(fixture.trashIds().size()), inTrash + (moved ? checked : 0));
    if (notice.isEmpty()) {
        QCOMPARE(TestResponder::dialogs().size(), 1);
    } else {
        // The room is checked before anything is asked, so a refusal shows a notice and no
        // question.
        QVERIFY(TestResponder::dialogs().isEmpty());
        QCOMPARE(TestResponder::notices().size(), 1);
        QCOMPARE(TestResponder::notices().at(0).state, 2);
        QCOMPARE(TestResponder::notices().at(0).text, notice);
    }
}

void TestMaterialsMgmt::customRemovalIgnoresFullTrash()
{
    CollectionFixture fixture(pictures(1, 3, 1) + pictures(100, 1024, 4), { { 4, "A", { 1, 2, 3 } } });
    QVERIFY(fixture.ok);
    Window window;
    window.showCollection("A");
    window.check({ 1, 2 });
    // With the box clear the pictures just leave the collection and stay in the library. Nothing
    // enters the trash, so it does not matter that it is full.
    TestResponder::install(confirmAll(false));
    QVERIFY(window.page->onDeletematerials());
    QCOMPARE(fixture.collections->getCollection(5, "A")->getMaterials(), ids({ 3 }));
    QCOMPARE(fixture.libraryIds().size(), size_t(3));
    QCOMPARE(TestResponder::dialogs().size(), 1);
    QCOMPARE(TestResponder::dialogs().at(0).className, QString("Zentho::CheckBoxDialogWithButton"));

    // Ticked, the full trash refuses.
    window.check({ 3 });
    // Now picture 3 would have to go to the trash as well, and the full trash stops the whole
    // deletion.
    TestResponder::install(confirmAll(true));
    QVERIFY(!window.page->onDeletematerials());
    QCOMPARE(TestResponder::notices().size(), 1);
    QCOMPARE(fixture.libraryIds().size(), size_t(3));
}

void TestMaterialsMgmt::mixedBatch()
{
    QVector<Picture> rows = pictures(1, 3, 1);
    // Index 1 is picture 2. It cannot be kept in the trash as the others can, so it is removed for
    // good within the same batch.
    rows[1].type = 0; // not a picture
    CollectionFixture fixture(rows);
    QVERIFY(fixture.ok);
    Window window;
    window.check({ 1, 2, 3 });
    TestResponder::clearRecords();
    QVERIFY(window.page->onDeletematerials());
    // One question covers the whole batch, although its pictures are treated in two ways.
    QCOMPARE(TestResponder::dialogs().size(), 1);
    QVERIFY(!fixture.materials->getMaterial(2));
    // The trash too is listed newest first, so 3 comes before 1.
    QCOMPARE(fixture.trashIds(), ids({ 3, 1 }));
    QVERIFY(fixture.libraryIds().empty());
}

void TestMaterialsMgmt::permanentDeletionKeepsReferencedFiles()
{
    LocationsSetting locations;
    const QString folder = locations.materialManagePath();
    QVERIFY(QDir().mkpath(folder));
    const QString copy = QDir(folder).filePath("copy.jpg");
    const QString kept = QDir(folder).filePath("kept.jpg");
    for (const QString& path : { copy, kept }) {
        // The file is closed when it goes out of scope at the end of each pass, so both files are
        // complete before the pictures are deleted.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x", 1) == 1);
    }
    QVector<Picture> rows { { 1, 1000, 1, "copy.jpg", 4, 1, 2, copy }, { 2, 2000, 1, "kept.jpg", 4, 1, 2, kept } };
    CollectionFixture fixture(rows);
    QVERIFY(fixture.ok);
    // Picture 1 becomes a copy owned by the library, while picture 2 goes on pointing to a file
    // that is merely referenced. This decides which file may be removed from disk.
    QVERIFY(fixture.exec("UPDATE materials SET is_reference = 0 WHERE id = 1"));
    // The row was changed directly in the database, so the managers have to be started again to
    // read it.
    QVERIFY(fixture.start());
    Window window;
    window.check({ 1, 2 });
    window.page->onDeleteMaterialPermanent();
    QVERIFY(!QFile::exists(copy));
    QVERIFY(QFile::exists(kept));
    // Both records go. Just the file on disk is treated differently.
    QVERIFY(!fixture.materials->getMaterial(1));
    QVERIFY(!fixture.materials->getMaterial(2));
}

void TestMaterialsMgmt::emptyTrash()
{
    {
        CollectionFixture fixture(pictures(1, 2, 1));
        QVERIFY(fixture.ok);
        Window window;
        window.page->onTrashBtnClicked();
        // An empty trash has nothing to confirm, so no question comes up.
        window.page->onClearnCollection();
        QVERIFY(TestResponder::dialogs().isEmpty());
    }
    CollectionFixture fixture(libraryWithTrash());
    QVERIFY(fixture.ok);
    Window window;
    window.page->onTrashBtnClicked();
    window.page->onClearnCollection();
    QCOMPARE(TestResponder::dialogs().size(), 1);
    QVERIFY(fixture.trashIds().empty());
    // Counts the stored records: the two from the trash are gone from the database itself, and the
    // six in the library are untouched.
    QCOMPARE(fixture.number("SELECT COUNT(*) FROM materials"), 6);
}

void TestMaterialsMgmt::invalidCardDeleteMark()
{
    QVector<Picture> rows = pictures(1, 2, 1);
    rows[0].type = 0;
    CollectionFixture fixture(rows);
    QVERIFY(fixture.ok);
    Window window;
    TestResponder::clearRecords();
    int id = 1;
    // Sends the signal that the delete mark on a card leads to. Picture 1 has type 0, so it is
    // removed at once, with a notice in place of the question.
    emit window.page->listModel()->signalDeleteClicked(id);
    QVERIFY(TestResponder::dialogs().isEmpty());
    QCOMPARE(TestResponder::notices().size(), 1);
    QCOMPARE(TestResponder::notices().at(0).state, 0);
    QVERIFY(!fixture.materials->getMaterial(1));
}

void TestMaterialsMgmt::refusedFlagStepKeepsFilesAndRecords()
{
    const QString folder = LocationsSetting().materialManagePath();
    QVector<Picture> rows;
    for (int32_t id = 1; id <= 3; ++id) {
        const QString path = QDir(folder).filePath(QStringLiteral("t%1.jpg").arg(id));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x", 1) == 1);
        // Flag 4 puts the three pictures in the trash from the start. Pictures 1 and 2 will be
        // deleted, and 3 is there to show that others are not touched.
        rows.append({ id, id * 1000, 4, QByteArray("t") + QByteArray::number(id) + ".jpg", 4, 1, 2, path });
    }
    CollectionFixture fixture(rows);
    QVERIFY(fixture.ok);
    // Marks the files as owned by the library. Referenced files would be kept in any case, and the
    // test would then prove nothing about them.
    QVERIFY(fixture.exec("UPDATE materials SET is_reference = 0"));
    QVERIFY(fixture.start());
    Window window;
    window.page->onTrashBtnClicked();
    // Only the step that marks the pictures for deletion is refused.
    QVERIFY(fixture.exec("CREATE TRIGGER refuse_mark BEFORE UPDATE ON materials WHEN NEW.material_flag = 5 "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QTest::ignoreMessage(QtWarningMsg, "modBatchMaterialFlag to TOBEDELETED in DB failed.");
    // Marking comes before removing, so a refused mark must end the deletion with false while
    // files and records are still whole. In the other order the records would be left pointing to
    // files that no longer exist.
    QVERIFY(!window.page->deleteMaterialsFromTrash({ 1, 2 }));
    for (int32_t id = 1; id <= 3; ++id) {
        QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("t%1.jpg").arg(id))));
        QVERIFY(fixture.storedFlag(id) != 5);
    }
    QCOMPARE(fixture.number("SELECT COUNT(*) FROM materials"), 3);
}

void TestMaterialsMgmt::libraryFolderWithBackslash()
{
    // The backslash is part of the folder's name here, not a separator. Turning it into a slash
    // would lead to a folder "a" inside "lib", which is another place.
    const QString folder = dataRoot() + QStringLiteral("lib\\a");
    LocationsSetting locations;
    const QString previous = locations.managePath();
    QVERIFY(locations.setManagePath(folder));
    QCOMPARE(locations.materialManagePath(), folder);
    const QString copy = folder + QStringLiteral("/b.jpg");
    QFile file(copy);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x", 1) == 1);
    // Closed by hand because the object lives until the end of the test, and the file should be
    // complete before it is deleted.
    file.close();
    CollectionFixture fixture({ { 1, 1000, 4, "b.jpg", 4, 1, 2, copy } });
    QVERIFY(fixture.ok);
    QVERIFY(fixture.exec("UPDATE materials SET is_reference = 0"));
    QVERIFY(fixture.start());
    Window window;
    window.page->onTrashBtnClicked();
    window.check({ 1 });
    window.page->onDeleteMaterialPermanent();
    QVERIFY(!QFile::exists(copy));
    // Nothing along the way may have created the folder that the converted path would name.
    QVERIFY(!QFileInfo::exists(dataRoot() + QStringLiteral("lib/a")));
    // The setting outlives this test, so the former folder is put back for whatever uses it next.
    QVERIFY(locations.setManagePath(previous));
}

OSTREL_TEST_MAIN_INITIALIZED(TestMaterialsMgmt)
#include "tst_materialsmgmt.moc"
