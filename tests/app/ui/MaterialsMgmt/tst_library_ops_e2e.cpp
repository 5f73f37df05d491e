// The library's operations in the running program, as a new user meets
// them: six dated pictures imported with copying into the default
// collection, grouped by month, one tagged red and filtered, a picture
// appended to a new collection and moved on to another, two deleted to the
// trash and restored past a name clash, and two sent to analysis.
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
#include "ProgramRunner.h"
#include "ScrollAreaItemWgt.h"
#include "Snapshot.h"
#include "TakedCollection.h"
#include "TestEnvironment.h"
#include "TestResponder.h"
#include "ViewWidget.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Zentho;
using Velkit::TestResponder;
using Answer = TestResponder::Answer;

namespace
{

// Runs the whole program in one process and works its library window through real buttons, menus
// and signals. main prepares the time zone and the folders, then hands a callback to the program
// loop, and the callback runs the slots in the order they are declared. The slots share one
// library: the import supplies the pictures that tagging, appending, deleting and analysis later
// look up by name, so a slot cannot be moved or run alone. Managers and widgets are found by
// object name or type, and results that arrive late are polled.
QString g_dated;
// Holds the file that clashes by name with a trashed picture; it stands apart from DatedPic so
// that the sources there stay as they are.
QString g_elsewhere;

MaterialsMgmt* libraryWindow()
{
    return EditorMainFrame::instance()->findChild<MaterialsMgmt*>();
}

CollectionManager* collectionManager()
{
    return QCoreApplication::instance()->findChild<CollectionManager*>(
        QStringLiteral("CollectionManager"), Qt::FindDirectChildrenOnly);
}

// Gives -1 for an unknown name, so a picture that was not imported shows as an odd id in the
// caller instead of a null dereference.
int idNamed(const QByteArray& name)
{
    const Material* material = MaterialManager::find()->getMaterialByName(name);
    return material ? material->getId() : -1;
}

void checkIds(std::initializer_list<int> ids)
{
    Test::checkCards(libraryWindow(), ids);
}

void showCollection(const QString& stored)
{
    Test::showCollection(libraryWindow(), stored);
}

// Compares the data of an action, which holds the stored collection name, and not its label;
// nullptr means that the menu offers no such target.
QAction* menuTarget(Velkit::CMenu* menu, const QString& stored)
{
    for (QAction* action : menu->actions()) {
        if (action->data().toString() == stored)
            return action;
    }
    return nullptr;
}

// Groups that a filter empties stay in groups() but are hidden, so they are told apart by
// visibility relative to the view.
int shownGroups()
{
    int count = 0;
    for (ScrollAreaItemWgt* group : libraryWindow()->view()->groups())
        count += group->isVisibleTo(libraryWindow()->view()) ? 1 : 0;
    return count;
}

} // namespace

class TestLibraryOpsE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void importIntoDefaultCollection();
    void tagAndFilterRed();
    void appendThenMove();
    void deleteAndRestorePastClash();
    void sendTwoToAnalysis();
};

void TestLibraryOpsE2E::initTestCase()
{
    TestResponder::install([](QDialog*) { return Answer::Confirm; });
    EditorMainFrame::instance()->resize(1500, 900);
    QVERIFY(QTest::qWaitForWindowExposed(EditorMainFrame::instance()));
    // A first start: the default collection is current.
    QCOMPARE(libraryWindow()->currentCollectionName(), std::string("defaultCollection"));
}

void TestLibraryOpsE2E::cleanupTestCase()
{
    TestResponder::uninstall();
}

void TestLibraryOpsE2E::importIntoDefaultCollection()
{
    MaterialsMgmt* window = libraryWindow();
    QStringList files;
    for (int i = 1; i <= 6; ++i)
        files << g_dated + QStringLiteral("IR_%1.jpg").arg(i);
    // Has to be set before the click, because the click opens the file dialog that takes its
    // answer from here.
    TestResponder::setFileChoice(files);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("LeadButton")), Qt::LeftButton);
    Collection* shown = collectionManager()->getCollection(5, "defaultCollection");
    QTRY_COMPARE_WITH_TIMEOUT(shown->getMaterialCount(), 6, 20000);
    // The count above reaches 6 when the pictures are listed; their records are stored in a later
    // step, which is over when nothing is pending.
    QTRY_COMPARE_WITH_TIMEOUT(window->pendingRecordCount(), 0, 20000);
    const QString library = LocationsSetting().materialManagePath();
    for (int i = 1; i <= 6; ++i)
        QTRY_VERIFY(QFile::exists(QDir(library).filePath(QStringLiteral("IR_%1.jpg").arg(i))));
    // Under index 1 the six pictures fall into three groups, the number tagAndFilterRed expects
    // again once its filter is off.
    window->findChild<QComboBox*>(QStringLiteral("SortTime"))->setCurrentIndex(1);
    QCOMPARE(shownGroups(), 3);
}

void TestLibraryOpsE2E::tagAndFilterRed()
{
    MaterialsMgmt* window = libraryWindow();
    const int red = idNamed("IR_4.jpg");
    checkIds({ red });
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("R_Button")), Qt::LeftButton);
    QCOMPARE(MaterialManager::find()->getMaterial(red)->getColorTag(), RedTag);
    // Thumbnails arrive after their cards, so a snapshot taken at once could show cards without
    // pictures.
    QTRY_VERIFY_WITH_TIMEOUT(Test::shownThumbnailsArrived(window->view()), 20000);
    Test::snapshot(EditorMainFrame::instance(), QStringLiteral("library-import"));

    auto* tags = window->findChild<QComboBox*>(QStringLiteral("TagShow"));
    // Looks the entry up by its tag value, which holds even if the entries of the combo change
    // order.
    tags->setCurrentIndex(tags->findData(int(RedTag)));
    QCOMPARE(shownGroups(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(Test::shownThumbnailsArrived(window->view()), 20000);
    Test::snapshot(EditorMainFrame::instance(), QStringLiteral("library-red"));
    tags->setCurrentIndex(0);
    QCOMPARE(shownGroups(), 3);
}

void TestLibraryOpsE2E::appendThenMove()
{
    MaterialsMgmt* window = libraryWindow();
    auto* list = window->findChild<QListView*>(QStringLiteral("listView"));
    for (int i = 0; i < 2; ++i) {
        window->onAddCollections();
        // Escape closes the name editor of the new row and keeps the generated name, on which the
        // lookups below depend.
        if (QLineEdit* editor = list->findChild<QLineEdit*>())
            QTest::keyClick(editor, Qt::Key_Escape);
    }
    const QString first = QCoreApplication::translate("Zentho::MaterialsMgmt", "NewMaterialSetirHjqXDPRK");
    // The first name is taken by then, so the second collection gets the suffix _02.
    const QString second = first + QStringLiteral("_02");
    const int picture = idNamed("IR_1.jpg");
    // Adding a collection makes it the current one, so the default collection must be shown again
    // before its card can be checked.
    showCollection(QStringLiteral("defaultCollection"));
    checkIds({ picture });
    window->onAppendtoCollections(menuTarget(window->appendToMenu(), first));
    // The shown side of a collection follows on the next pass of the event loop.
    QTRY_COMPARE(
        collectionManager()->getCollection(5, first.toStdString())->getMaterials(), std::vector<int32_t> { picture });
    // A move takes the picture out of the collection on show, which is why the first one is opened
    // before moving to the second.
    showCollection(first);
    checkIds({ picture });
    window->onMovetoCollections(menuTarget(window->moveToMenu(), second));
    QTRY_VERIFY(collectionManager()->getCollection(5, first.toStdString())->isEmpty());
    QTRY_COMPARE(
        collectionManager()->getCollection(5, second.toStdString())->getMaterials(), std::vector<int32_t> { picture });
}

void TestLibraryOpsE2E::deleteAndRestorePastClash()
{
    MaterialsMgmt* window = libraryWindow();
    window->onAllBtnClicked();
    const int two = idNamed("IR_2.jpg");
    const int three = idNamed("IR_3.jpg");
    checkIds({ two, three });
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("DeleteButton")), Qt::LeftButton);
    QTRY_COMPARE(collectionManager()->getTrashCollection()->getMaterialCount(), 2);

    // A new picture under the name of a trashed one.
    const QString again = QDir(g_elsewhere).filePath(QStringLiteral("IR_2.jpg"));
    QVERIFY(QFile::copy(g_dated + QStringLiteral("IR_5.jpg"), again));
    // Imports the file as a drop on the view would, without a file dialog.
    emit window->view()->signalDragMaterials({ again });
    // Nine pictures were in All before the deletion, the six imported and three others: 9 - 2 + 1
    // = 8.
    QTRY_COMPARE_WITH_TIMEOUT(collectionManager()->getAllCollection()->getMaterialCount(), 8, 20000);

    window->onTrashBtnClicked();
    checkIds({ two, three });
    TestResponder::clearRecords();
    window->onMovetoCollections(menuTarget(window->moveToMenu(), QStringLiteral("AllCollection")));
    // IR_2.jpg is taken by the new picture and IR_3.jpg is free, so one question is asked; the
    // records were cleared to leave out the earlier dialogs.
    QCOMPARE(TestResponder::dialogs().size(), 1);
    QTRY_COMPARE(collectionManager()->getTrashCollection()->getMaterialCount(), 0);
    // The restored picture gives way and takes the next free name, while the new one keeps
    // IR_2.jpg.
    QCOMPARE(MaterialManager::find()->getMaterial(two)->getName(), QByteArray("IR_2 (2).jpg"));
    window->onAllBtnClicked();
    QTRY_COMPARE(collectionManager()->getAllCollection()->getMaterialCount(), 10);
    // Oldest first: January, where the restored picture lies, comes first.
    window->findChild<QComboBox*>(QStringLiteral("SortRule"))->setCurrentIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(Test::shownThumbnailsArrived(window->view()), 20000);
    Test::snapshot(EditorMainFrame::instance(), QStringLiteral("library-restored"));
}

void TestLibraryOpsE2E::sendTwoToAnalysis()
{
    MaterialsMgmt* window = libraryWindow();
    checkIds({ idNamed("IR_5.jpg"), idNamed("IR_6.jpg") });
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("AnalysisButton")), Qt::LeftButton);
    auto* tabs = EditorMainFrame::instance()->findChild<QTabWidget*>(QStringLiteral("MainTab"));
    QCOMPARE(tabs->currentWidget()->objectName(), QString("FILE_ANALYSIS"));
    QTRY_COMPARE(collectionManager()->getWorkCollection()->getMaterialCount(), 2);
}

int main(int argc, char** argv)
{
    // Set before the program starts, so that the shoot times fall into the same months whatever
    // the zone of the machine.
    qputenv("TZ", "UTC");
    g_dated = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + QStringLiteral("/DatedPic/");
    // Has to exist before dataRoot() is read below and lives until main returns, so it covers the
    // whole run.
    Test::ScopedTestEnvironment environment;
    g_elsewhere = environment.dataRoot() + QStringLiteral("elsewhere");
    QDir().mkpath(g_elsewhere);
    return Test::runProgram([argc, argv]() {
        TestLibraryOpsE2E test;
        // Ends the program loop with the number of failed tests as exit code, 0 when they pass.
        QCoreApplication::exit(QTest::qExec(&test, argc, argv));
    });
}

#include "tst_library_ops_e2e.moc"
