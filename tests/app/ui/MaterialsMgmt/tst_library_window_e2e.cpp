// The library window inside the running program, as a user meets it: the
// example pictures plus six library copies, two new collections, one renamed
// by typing, pictures put into it, the collection deleted with its pictures
// sent to the trash, a picture deleted for good, the trash emptied, and the
// trash shown again at the next start.
#include "CMenu.h"
#include "CheckBoxDialogWithButton.h"
#include "Collection.h"
#include "CollectionManager.h"
#include "EditorMainFrame.h"
#include "LibraryView.h"
#include "LibraryWindow.h"
#include "LocationsSetting.h"
#include "MaterialInfoListModel.h"
#include "MaterialManager.h"
#include "MaterialsMgmt.h"
#include "MgmtStatusBar.h"
#include "ProgramRunner.h"
#include "RawLibraryDatabase.h"
#include "Snapshot.h"
#include "TabWindow.h"
#include "TestEnvironment.h"
#include "TestResponder.h"
#include "ViewWidget.h"
#include "Waits.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

using namespace Zentho;
using Velkit::TestResponder;

namespace
{

// Prepares a library on disk and then starts the program twice on it within one process.
// prepareLibrary fills the database and the library folder before any window opens, the first
// start runs TestLibraryWindowE2E, and the second checks that the window comes back as it was
// left. The slots of the first class pass their state on: collections made and named early are
// filled, renamed, deleted and emptied later, and the counts they expect add up over the slots.
// Work that finishes on a later pass of the event loop is polled, and window sizes and filters
// changed by a layout test are put back at its end.
QString g_programFolder;
// The library folder where prepareLibrary puts its six copies.
QString g_copies;

// The order is tied to prepareLibrary, which picks the source file and the type number by the same
// i % 3.
const char* const kExamples[] = { "RadiometricExample.jpg", "TrailerExample.jpg", "PhotoExample.jpg" };

// The template library in the data root, as an earlier run left it, with six
// more rows on copies of the examples inside the library folder.
bool prepareLibrary(const Test::ScopedTestEnvironment& environment)
{
    const QString dbFolder = environment.dataRoot() + QStringLiteral("db/");
    // Read after the environment has been built, since main passes it in ready made.
    g_copies = LocationsSetting().materialManagePath();
    if (!QDir().mkpath(dbFolder) || !QDir().mkpath(g_copies))
        return false;
    const QString db = dbFolder + QStringLiteral("CollectionDatabase.db");
    // QFile::copy carries over the permissions of the source, and a read-only template would
    // refuse the statements below.
    if (!QFile::copy(g_programFolder + QStringLiteral("CollectionDatabase.db"), db)
        || !QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    Tabrix::SqlDatabase raw;
    // Every later step is joined with ok &&, so the first failure skips the rest while close() is
    // still reached.
    bool ok = raw.open(db.toStdString(), false, std::string());
    // Turns the stored paths into absolute ones; the folder already ends in a slash. It must run
    // before the inserts, or the six new rows, absolute from the start, would get the prefix too.
    ok = ok && raw.exec("UPDATE materials SET file_dir = ? || file_dir", { g_programFolder.toStdString() });
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("Site_%1.jpg").arg(i + 1);
        const QString copy = QDir(g_copies).filePath(name);
        ok = ok
            && QFile::copy(g_programFolder + QStringLiteral("ExamplePic/") + QLatin1String(kExamples[i % 3]), copy);
        // With i = 4 the row is Site_5.jpg, a copy of TrailerExample.jpg with type 2, shot 80 days
        // after the first. The steps of 20 days run from 27 February to 6 June 2024, with two
        // pictures in April. The is_reference value 0 marks the files as the library's own, so
        // deleting for good removes them from disk.
        ok = ok
            && raw.exec("INSERT INTO materials (file_name, file_dir, type, is_reference, material_flag, shoot_time) "
                        "VALUES (?, ?, ?, 0, 1, datetime(?, 'unixepoch'))",
                { name.toStdString(), copy.toStdString(), i % 3 == 0 ? 3 : (i % 3 == 1 ? 2 : 4),
                    int64_t(1709000000) + i * 86400 * 20 });
    }
    // The program opens the same database next, so this connection is given up first.
    raw.close();
    return ok;
}

MaterialsMgmt* libraryWindow()
{
    // Null without a main frame, which the first check of trashShownAgain turns into a plain
    // failure.
    return EditorMainFrame::instance() ? EditorMainFrame::instance()->findChild<MaterialsMgmt*>() : nullptr;
}

// Finds an entry of the File menu by its number on the library's tab, or null when there is no
// such tab.
QAction* fileAction(int number)
{
    TabWindow* page = EditorMainFrame::instance()->tabWindow(QStringLiteral("MATERIAL_MGMT"));
    return page ? page->actionFor<TabWindow::FileMenu>(number) : nullptr;
}

CollectionManager* collectionManager()
{
    return QCoreApplication::instance()->findChild<CollectionManager*>(
        QStringLiteral("CollectionManager"), Qt::FindDirectChildrenOnly);
}

// Ticks from the top in the order of the model, which need not be the order of ids; a caller that
// needs the id reads it back.
void checkRows(MaterialInfoListModel* model, int count)
{
    for (int row = 0; row < count; ++row)
        model->setData(model->index(row), Qt::Checked, Qt::CheckStateRole);
}

} // namespace

// The slots depend on their order. "Site A" is made in the second slot listed after the set-up
// pair, gets two pictures in the next, and is deleted by deleteCollectionToTrash, whose two
// trashed pictures are what deleteForGoodAndEmptyTrash removes.
class TestLibraryWindowE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void createAndRenameCollections();
    void collectionWithPictures();
    void namesFiltersAndNoticesAtTheDefaultWidth();
    void byMonthFitsTheDefaultWindow();
    void deleteCollectionToTrash();
    void deleteForGoodAndEmptyTrash();
};

// Runs in the second start on the data the first one left behind; it makes no changes of its own.
class TestLibraryWindowRestart : public QObject
{
    Q_OBJECT
private slots:
    void trashShownAgain();
};

void TestLibraryWindowE2E::initTestCase()
{
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
    EditorMainFrame::instance()->resize(1500, 900);
    QVERIFY(QTest::qWaitForWindowExposed(EditorMainFrame::instance()));
    MaterialsMgmt* window = libraryWindow();
    QVERIFY(window);
    // The default collection stands alone at first, the base for the later counts: 1 + 2 added =
    // 3, and 3 - 1 deleted = 2 at the next start.
    QCOMPARE(window->collectionModel()->rowCount(), 1);
}

void TestLibraryWindowE2E::cleanupTestCase()
{
    TestResponder::uninstall();
}

void TestLibraryWindowE2E::createAndRenameCollections()
{
    MaterialsMgmt* window = libraryWindow();
    auto* list = window->findChild<QListView*>(QStringLiteral("listView"));
    window->onAddCollections();
    const QString first = QCoreApplication::translate("Zentho::MaterialsMgmt", "NewMaterialSetirHjqXDPRK");
    QCOMPARE(window->currentCollectionName(), first.toStdString());
    // The editor opened on the new row: type the name as a user would.
    auto* editor = list->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    editor->setFocus();
    // With the generated name selected, the typed text replaces it instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Site A"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(collectionManager()->getCollection(5, "Site A"));
    // The row shows the name with its count in brackets, so it is compared with the count of 0.
    QCOMPARE(window->collectionModel()->item(Test::collectionRow(window, "Site A"))->text(), QString("Site A (0)"));

    window->onAddCollections();
    if (QLineEdit* second = list->findChild<QLineEdit*>()) {
        // Keeps the generated name, by which namesFiltersAndNoticesAtTheDefaultWidth finds this
        // collection later.
        QTest::keyClick(second, Qt::Key_Escape);
    }
    QCOMPARE(collectionManager()->getCustomCollectionNames().size(), size_t(3));
}

void TestLibraryWindowE2E::collectionWithPictures()
{
    MaterialsMgmt* window = libraryWindow();
    CollectionManager* manager = collectionManager();
    const std::vector<int32_t> all = manager->getAllCollection()->getMaterials();
    // Six copies from prepareLibrary and three pictures from the template.
    QCOMPARE(all.size(), size_t(9));
    // Two of the library's own copies.
    const int32_t first = MaterialManager::find()->getMaterialByName("Site_1.jpg")->getId();
    const int32_t second = MaterialManager::find()->getMaterialByName("Site_2.jpg")->getId();
    // Copying leaves the pictures in All as well, so the nine there do not change.
    QVERIFY(manager->copyToCollection({ first, second }, "Site A", 5));
    // The shown side of a collection follows on the next pass of the event loop.
    QTRY_COMPARE(window->collectionModel()->item(Test::collectionRow(window, "Site A"))->text(), QString("Site A (2)"));
    window->onAllBtnClicked();
    checkRows(window->listModel(), 3);
    auto* bar = EditorMainFrame::instance()->findChild<MgmtStatusBar*>();
    // The status bar follows the check marks set through the model, not just clicks on cards.
    QCOMPARE(bar->selectedNum(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(Test::shownThumbnailsArrived(window->view()), 20000);
    Test::snapshot(EditorMainFrame::instance(), QStringLiteral("library-window"));
}

// At 1280 x 800 with filters on: a long collection name gives way in its
// middle with its count whole, the sort order stays whole, and two notices
// stand one below the other under the tool row.
void TestLibraryWindowE2E::namesFiltersAndNoticesAtTheDefaultWidth()
{
    EditorMainFrame* frame = EditorMainFrame::instance();
    const QSize before = frame->size();
    frame->resize(1280, 800);
    MaterialsMgmt* window = libraryWindow();
    // The second new collection, still under its first name.
    const QString base = QCoreApplication::translate("Zentho::MaterialsMgmt", "NewMaterialSetirHjqXDPRK");
    int row = -1;
    for (int i = 0; i < window->collectionModel()->rowCount(); ++i) {
        // Compares the stored name, because the text of the row also carries the count; the prefix
        // matches with or without a number behind it.
        if (window->collectionModel()->item(i)->data(MaterialsMgmt::collectionNameRole).toString().startsWith(base))
            row = i;
    }
    QVERIFY(row >= 0);
    // Renaming acts on the current collection, so the row is selected first.
    window->onCustomBtnClicked(window->collectionModel()->index(row, 0));
    window->onCollectionRename();
    auto* list = window->findChild<QListView*>(QStringLiteral("listView"));
    auto* editor = list->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    editor->setFocus();
    editor->selectAll();
    const QString name = QStringLiteral("North plant second floor switchboards");
    QTest::keyClicks(editor, name);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(collectionManager()->getCollection(5, name.toStdString()));
    const char* const combos[] = { "Annotation", "TagShow", "SortTime", "SortRule" };
    // Paired with combos by position: index 2 for Annotation and TagShow, 1 for SortTime, 0 for
    // SortRule.
    const int widest[] = { 2, 2, 1, 0 };
    for (int i = 0; i < 4; ++i)
        window->findChild<QComboBox*>(QLatin1String(combos[i]))->setCurrentIndex(widest[i]);
    // The new size and texts are laid out on later passes of the event loop, so positions read
    // before settling could be stale.
    Test::settle();
    auto* sort = window->findChild<QComboBox*>(QStringLiteral("SortRule"));
    // The combo has coordinates of its own parent, so its corner is mapped into the frame before
    // the two rectangles are compared.
    QVERIFY(frame->rect().contains(QRect(sort->mapTo(frame, QPoint(0, 0)), sort->size())));
    Test::snapshot(frame, QStringLiteral("library-collection-name"));

    // Built from three parts: the plural text for 2 files, their names put into it, and the cause
    // of the write failure behind it. It stays up while the second notice is shown, so that one
    // snapshot holds both.
    window->showNotice(MaterialsMgmt::NoticeState::ItemFailure,
        QCoreApplication::translate("Zentho::MaterialsMgmt", "ImportCopiesFailedNotice", nullptr, 2)
                .arg(QStringLiteral("Site_3.jpg, Site_4.jpg"))
            + QLatin1Char(' ') + QCoreApplication::translate("Zentho::WriteFailure", "WriteFailureNoRoomQxTbeW"));
    window->showNotice(MaterialsMgmt::NoticeState::Failure,
        QCoreApplication::translate("Zentho::MaterialsMgmt", "TheUpperLimitOfTheNuGlSpmhiU"));
    Test::settle();
    Test::snapshot(frame, QStringLiteral("notices-two"));
    // The notices are windows of their own and not found among the page's cards, so they are
    // picked by class name and closed before later snapshots.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("Velkit::CNomalMessage"))
            widget->close();
    }
    // Takes the two filters back to index 0 and resets the grouping and the sort order for the
    // slots that follow.
    const int start[] = { 0, 0, 2, 1 };
    for (int i = 0; i < 4; ++i)
        window->findChild<QComboBox*>(QLatin1String(combos[i]))->setCurrentIndex(start[i]);
    window->onAllBtnClicked();
    frame->resize(before);
}

// On a 1280 pixel wide screen, grouped by month: every combo of the tool row
// shows whole inside the window.
void TestLibraryWindowE2E::byMonthFitsTheDefaultWindow()
{
    EditorMainFrame* frame = EditorMainFrame::instance();
    const QSize before = frame->size();
    frame->resize(1280, 800);
    auto* grouping = libraryWindow()->findChild<QComboBox*>(QStringLiteral("SortTime"));
    QVERIFY(grouping);
    // findText gives -1 when there is no such entry, and the comparison after it then fails on the
    // empty text.
    grouping->setCurrentIndex(grouping->findText(QStringLiteral("By month")));
    QCOMPARE(grouping->currentText(), QStringLiteral("By month"));
    Test::settle();
    Test::snapshot(frame, QStringLiteral("library-by-month"));
    // Nothing of the row is cut: it is no wider than the room it has.
    auto* area = libraryWindow()->findChild<QWidget*>(QStringLiteral("toolRowArea"));
    auto* row = libraryWindow()->findChild<QWidget*>(QStringLiteral("buttonWidget"));
    QVERIFY(area && row);
    QString widths;
    for (QWidget* item : row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Collected for the failure message alone, as name and width of each visible child, to
        // show which one takes up the room.
        if (item->isVisible())
            widths += QStringLiteral(" %1:%2").arg(item->objectName()).arg(item->width());
    }
    QVERIFY2(row->width() <= area->width(),
        qPrintable(QStringLiteral("row %1 in %2;%3").arg(row->width()).arg(area->width()).arg(widths)));
    const QRect window = frame->rect();
    for (const char* name : { "Annotation", "TagShow", "SortTime", "SortRule" }) {
        auto* combo = libraryWindow()->findChild<QComboBox*>(QLatin1String(name));
        QVERIFY(combo);
        const QRect shown(combo->mapTo(frame, QPoint(0, 0)), combo->size());
        // A combo 120 wide at x 1200 would end at 1319, past the last column 1279 of a 1280 wide
        // frame, and fail here.
        QVERIFY2(combo->isVisible() && window.contains(shown),
            qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in a window %6 wide")
                           .arg(QLatin1String(name))
                           .arg(shown.x())
                           .arg(shown.y())
                           .arg(shown.width())
                           .arg(shown.height())
                           .arg(window.width())));
        // The text it shows fits the box.
        QVERIFY2(combo->width() >= combo->fontMetrics().horizontalAdvance(combo->currentText()), name);
    }
    frame->resize(before);
}

void TestLibraryWindowE2E::deleteCollectionToTrash()
{
    MaterialsMgmt* window = libraryWindow();
    CollectionManager* manager = collectionManager();
    window->onCustomBtnClicked(window->collectionModel()->index(Test::collectionRow(window, "Site A"), 0));
    TestResponder::install([](QDialog* dialog) {
        // The ticked box makes the pictures go to the trash together with the collection; a dialog
        // without a box is just confirmed.
        if (auto* box = qobject_cast<CheckBoxDialogWithButton*>(dialog))
            box->setChecked(true);
        return TestResponder::Answer::Confirm;
    });
    window->onDeleteCollection();
    QCOMPARE(TestResponder::dialogs().size(), 2);
    QVERIFY(!manager->getCollection(5, "Site A"));
    QCOMPARE(Test::collectionRow(window, "Site A"), -1);
    QTRY_COMPARE(manager->getTrashCollection()->getMaterialCount(), 2);
    window->onTrashBtnClicked();
    QCOMPARE(window->listModel()->rowCount(), 2);
    // In the trash the button that empties it is shown and the tag buttons are hidden.
    QVERIFY(window->findChild<QWidget*>(QStringLiteral("ClearnButton"))->isVisible());
    QVERIFY(!window->findChild<QWidget*>(QStringLiteral("R_Button"))->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(Test::shownThumbnailsArrived(window->view()), 20000);
    Test::snapshot(EditorMainFrame::instance(), QStringLiteral("library-trash"));
}

void TestLibraryWindowE2E::deleteForGoodAndEmptyTrash()
{
    MaterialsMgmt* window = libraryWindow();
    CollectionManager* manager = collectionManager();
    MaterialManager* materials = MaterialManager::find();
    const std::vector<int32_t> trash = manager->getTrashCollection()->getMaterials();
    // Both paths are read now, because the records, and the paths with them, are gone after the
    // deletions.
    const QString firstFile = QString::fromUtf8(materials->getMaterial(trash[0])->getFilePath());
    const QString secondFile = QString::fromUtf8(materials->getMaterial(trash[1])->getFilePath());
    QVERIFY(QFile::exists(firstFile));
    // Replaces the responder that ticks boxes, left in place by the slot before.
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
    checkRows(window->listModel(), 1);
    const int checked = window->listModel()->getCheckedMaterials().front();
    window->onDeleteMaterialPermanent();
    QVERIFY(!materials->getMaterial(checked));
    QTRY_COMPARE(manager->getTrashCollection()->getMaterialCount(), 1);
    // The first card may be either picture, so the checked id decides which of the two files must
    // be gone.
    const QString gone = checked == trash[0] ? firstFile : secondFile;
    QVERIFY2(!QFile::exists(gone), qPrintable(gone));

    window->onClearnCollection();
    QTRY_COMPARE(manager->getTrashCollection()->getMaterialCount(), 0);
    QVERIFY(!QFile::exists(firstFile));
    QVERIFY(!QFile::exists(secondFile));
    // Nine pictures less the two from "Site A".
    QTRY_COMPARE(manager->getAllCollection()->getMaterialCount(), 7);
    // Examples live in the program folder and are never the library's to delete.
    QVERIFY(QFile::exists(g_programFolder + QStringLiteral("ExamplePic/PhotoExample.jpg")));
}

void TestLibraryWindowRestart::trashShownAgain()
{
    MaterialsMgmt* window = libraryWindow();
    QVERIFY(window);
    QVERIFY(window->findChild<QPushButton*>(QStringLiteral("TrashButton"))->isChecked());
    // The first start ended with the trash on show, and the window returns to it.
    QCOMPARE(window->currentCollection(), collectionManager()->getTrashCollection());
    QVERIFY(!fileAction(10)->isEnabled());
    QCOMPARE(window->collectionModel()->rowCount(), 2);
}

int main(int argc, char** argv)
{
    qputenv("TZ", "UTC");
    g_programFolder = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + QLatin1Char('/');
    Test::ScopedTestEnvironment environment;
    // Done before the program first starts, so that it opens a finished library; on failure
    // nothing is started.
    if (!prepareLibrary(environment)) {
        qCritical("library not prepared");
        return 1;
    }
    const int first = Test::runProgram([argc, argv]() {
        TestLibraryWindowE2E test;
        QCoreApplication::exit(QTest::qExec(&test, argc, argv));
    });
    // The second start checks what the first one leaves, so it is skipped after a failure and the
    // first exit code is passed on.
    if (first != 0)
        return first;
    // The same environment object is still alive, which gives this start the same data root.
    return Test::runProgram([argc, argv]() {
        TestLibraryWindowRestart test;
        QCoreApplication::exit(QTest::qExec(&test, argc, argv));
    });
}

#include "tst_library_window_e2e.moc"
