// The library window when the library stays closed at the start (here a
// damaged database that cannot be moved aside): no count of a collection
// it cannot read, the reason where the pictures would be, and every library
// operation answering with that reason instead of doing nothing.
#include "CLineEdit.h"
#include "CPathFrame.h"
#include "CoverPage.h"
#include "EditorMainFrame.h"
#include "FileContents.h"
#include "Folders.h"
#include "LibraryDatabaseCheck.h"
#include "MaterialsMgmt.h"
#include "PreferencesDialog.h"
#include "ProgramRunner.h"
#include "TabWindow.h"
#include "TestEnvironment.h"
#include "TestResponder.h"
#include "ViewWidget.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Zentho;
using Velkit::TestResponder;

namespace
{

// Runs the whole program on an empty database file and checks what the library window shows and
// answers while it cannot open that database. main() writes the file and makes its rename fail
// before the program starts, then runs the tests inside the running program. They share its one
// main frame and library window, so the library stays closed from test to test. The responder,
// installed before each row and removed after it, records dialogs, file requests and notices; the
// expected text comes from libraryClosedReason().
MaterialsMgmt* libraryWindow()
{
    return EditorMainFrame::instance() ? EditorMainFrame::instance()->findChild<MaterialsMgmt*>() : nullptr;
}

// Needs the main frame to exist already. Gives null when the page is not there, so callers verify
// the action before they trigger it.
QAction* fileAction(TabWindow::FileMenu number)
{
    TabWindow* page = EditorMainFrame::instance()->tabWindow(QStringLiteral("MATERIAL_MGMT"));
    return page ? page->actionFor<TabWindow::FileMenu>(number) : nullptr;
}

QString databasePath()
{
    return QDir::toNativeSeparators(dbFilePath(QStringLiteral("CollectionDatabase.db")));
}

// Goes through the data table as an int and is cast back in the switch. A new operation needs a
// row and a case; without the case nothing runs and the check for one notice fails.
enum class Operation { ImportButton, ImportMenu, DroppedPictures, NewCollectionButton, NewCollectionMenu };

} // namespace

class TestClosedLibrary : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowTellsTheLibraryIsClosed();
    void operationAnswersWithTheReason_data();
    void operationAnswersWithTheReason();
    void libraryMoveTellsWhyTheLibraryIsClosed();
};

void TestClosedLibrary::initTestCase()
{
    EditorMainFrame::instance()->resize(1500, 900);
    QVERIFY(QTest::qWaitForWindowExposed(EditorMainFrame::instance()));
    // When initTestCase() fails, Qt Test skips the test functions, so they can use libraryWindow()
    // without a null check.
    QVERIFY(libraryWindow());
}

void TestClosedLibrary::init()
{
    // A question left unanswered would be an operation that went ahead.
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Cancel; });
    // An import that still asked for files would get an empty choice and show up in
    // fileRequests(), which the operation test expects to stay empty.
    TestResponder::setFileChoice({});
}

void TestClosedLibrary::cleanup()
{
    TestResponder::uninstall();
}

void TestClosedLibrary::windowTellsTheLibraryIsClosed()
{
    MaterialsMgmt* window = libraryWindow();
    const QString reason = window->libraryClosedReason();
    // The reason carries the path HTML-escaped, so an ampersand in a folder name would not match
    // in its plain form.
    QVERIFY2(reason.contains(databasePath().toHtmlEscaped()), qPrintable(reason));

    QStringList sideBar { window->findChild<QPushButton*>(QStringLiteral("AllButton"))->text(),
        window->findChild<QPushButton*>(QStringLiteral("TrashButton"))->text() };
    for (int row = 0; row < window->collectionModel()->rowCount(); ++row)
        sideBar << window->collectionModel()->item(row)->text();
    for (const QString& text : sideBar)
        QVERIFY2(!text.contains(QStringLiteral("-1")) && !text.isEmpty(), qPrintable(text));

    auto* closed = window->findChild<QLabel*>(QStringLiteral("libraryClosedLabel"));
    QVERIFY(closed);
    QVERIFY(closed->isVisible());
    QCOMPARE(closed->text(), reason);
    // The label takes the place of the pictures: exactly one of the two is visible.
    QVERIFY(!window->view()->isVisible());
}

void TestClosedLibrary::operationAnswersWithTheReason_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("Import button") << int(Operation::ImportButton);
    QTest::newRow("File menu Import") << int(Operation::ImportMenu);
    QTest::newRow("pictures dropped on the view") << int(Operation::DroppedPictures);
    QTest::newRow("new collection button") << int(Operation::NewCollectionButton);
    QTest::newRow("File menu new collection") << int(Operation::NewCollectionMenu);
}

void TestClosedLibrary::operationAnswersWithTheReason()
{
    QFETCH(int, operation);
    MaterialsMgmt* window = libraryWindow();
    const int collectionRows = window->collectionModel()->rowCount();
    switch (static_cast<Operation>(operation)) {
    case Operation::ImportButton:
        window->findChild<QPushButton*>(QStringLiteral("LeadButton"))->click();
        break;
    case Operation::ImportMenu:
        QVERIFY(fileAction(TabWindow::ImportMaterial));
        fileAction(TabWindow::ImportMaterial)->trigger();
        break;
    case Operation::DroppedPictures:
        // Emits the view's own signal instead of simulating a drag, so the test starts where the
        // dropped paths are handed over.
        emit window->view()->signalDragMaterials({ appFolder() + QStringLiteral("ExamplePic/PhotoExample.jpg") });
        break;
    case Operation::NewCollectionButton:
        window->findChild<QPushButton*>(QStringLiteral("AddButton"))->click();
        break;
    case Operation::NewCollectionMenu:
        QVERIFY(fileAction(TabWindow::NewMaterialSet));
        fileAction(TabWindow::NewMaterialSet)->trigger();
        break;
    }
    QCOMPARE(TestResponder::dialogs().size(), 0);
    // The Cancel answer from init() would also leave the collections unchanged. No dialog, no file
    // request and exactly one notice tell a refused operation from one that started and was then
    // cancelled.
    QCOMPARE(TestResponder::fileRequests().size(), 0);
    QCOMPARE(TestResponder::notices().size(), 1);
    const TestResponder::NoticeRecord notice = TestResponder::notices().first();
    QCOMPARE(notice.state, int(MaterialsMgmt::NoticeState::Failure));
    QCOMPARE(notice.text, window->libraryClosedReason());
    QCOMPARE(window->collectionModel()->rowCount(), collectionRows);
}

// A move of the library folder asked for while the library is closed says
// that it is closed and why, not that the database could not record it.
void TestClosedLibrary::libraryMoveTellsWhyTheLibraryIsClosed()
{
    EditorMainFrame* frame = EditorMainFrame::instance();
    PreferencesDialog* dialog = frame->preferencesDialog();
    QVERIFY(dialog);
    QTemporaryDir target;
    QVERIFY(target.isValid());
    // Drops what was recorded so far, so only notices of the move itself can match below.
    TestResponder::clearRecords();
    dialog->pathFrame()->GetPathSelEdit()->setText(target.path());
    dialog->onConfirmBtnClicked();
    QTRY_VERIFY_WITH_TIMEOUT(!frame->coverPage()->jobRunning(), 20000);
    const QString reason = libraryWindow()->libraryClosedReason();
    // Other notices may come as well, so all are searched, but one and the same notice must name
    // both the target folder and the reason.
    const auto toldWhy = [&]() {
        for (const TestResponder::NoticeRecord& notice : TestResponder::notices()) {
            if (notice.text.contains(QDir::toNativeSeparators(target.path())) && notice.text.contains(reason))
                return true;
        }
        return false;
    };
    // Retried, because the notice may arrive after the job has stopped running.
    QTRY_VERIFY(toldWhy());
    QVERIFY(QDir(target.path()).entryList(QDir::Files).isEmpty());
}

int main(int argc, char** argv)
{
    Test::ScopedTestEnvironment environment;
    // An empty database is damage; the failing rename keeps it in its place.
    const QString database = dbFilePath(QStringLiteral("CollectionDatabase.db"));
    // The folder is made first, since opening a file for writing does not create its parent
    // folders.
    if (!QDir().mkpath(QFileInfo(database).path()) || !Test::writeFile(database, QByteArray())) {
        qCritical("database not prepared");
        return 1;
    }
    LibraryDatabaseCheck::setRenameForTesting([](const QString&, const QString&) { return false; });
    // Starts as a failure, so a program that ends before the tests have run does not count as
    // passed.
    int testResult = 1;
    const int exitCode = Test::runProgram([&]() {
        TestClosedLibrary test;
        testResult = QTest::qExec(&test, argc, argv);
        // Ends the event loop with 0 whatever the tests found; their outcome travels in
        // testResult.
        QCoreApplication::exit(0);
    });
    LibraryDatabaseCheck::setRenameForTesting(nullptr);
    // A failing program exit comes first. With exit code 0 and two failed tests the process
    // returns 2.
    return exitCode != 0 ? exitCode : testResult;
}

#include "tst_closedlibrary.moc"
