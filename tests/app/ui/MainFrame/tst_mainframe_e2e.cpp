// The whole program with its main window: the library and analysis pages,
// the preferences, the progress overlay, a language change refused by an
// unsaved-work check, and quitting. Saves the snapshots main-library,
// main-analysis, cover and language-de.
#include "AppearanceSetting.h"
#include "CBaseComboBox.h"
#include "CRoundProgressBar.h"
#include "CoverPage.h"
#include "DockHeader.h"
#include "EditorMainFrame.h"
#include "Folders.h"
#include "InternationalSetting.h"
#include "LanguageChangedHintDialog.h"
#include "LibraryView.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialsMgmt.h"
#include "PreferencesDialog.h"
#include "ProgramRunner.h"
#include "Snapshot.h"
#include "TServer.h"
#include "TabWindow.h"
#include "TestEnvironment.h"
#include "TestResponder.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

using namespace Zentho;
using Velkit::TestResponder;

namespace
{

// Fetches the window that the running program created; the tests do not own it. initTestCase()
// checks that it exists before the others use it.
EditorMainFrame* frame()
{
    return EditorMainFrame::instance();
}

// Only searches and never adds an action, so the result also shows that the program loaded the
// translation. Returns null when there is none.
QAction* languageAction(const QString& nativeName)
{
    auto* server = qobject_cast<TServer*>(QCoreApplication::instance());
    for (QAction* action : server->languageActionGroup()->actions()) {
        if (action->text() == nativeName)
            return action;
    }
    return nullptr;
}

} // namespace

// The tests share one window and one set of settings, and run in declaration order. Kelvin stored
// by one is expected by a later one, and the last closes the window.
class TestMainFrameE2E : public QObject
{
    Q_OBJECT
public:
    // Asked on quit; refuses while set, as unsaved work would.
    bool refuseQuit = false;
    int quitQuestions = 0;

private slots:
    void initTestCase();
    void startsOnTheLibraryPage();
    void analysisPageShowsItsDocks();
    void preferencesStoreKelvin();
    void coverShowsTheRing();
    void languageExitNowRefusedKeepsTheWindow();
    void quitStoresTheRectangle();
    void cleanupTestCase();
};

void TestMainFrameE2E::initTestCase()
{
    QVERIFY(frame());
    QVERIFY(frame()->isVisible());
    // Registered once for the whole run. It allows quitting while refuseQuit is false, which the
    // closing test depends on.
    frame()->registerQuitCheck([this]() {
        ++quitQuestions;
        return !refuseQuit;
    });
}

void TestMainFrameE2E::startsOnTheLibraryPage()
{
    QCOMPARE(frame()->mainTab()->currentWidget(), frame()->tabWindow(QStringLiteral("MATERIAL_MGMT")));
    QVERIFY(frame()->titleButton(QStringLiteral("FilesBtn"))->isVisible());
    QVERIFY(!frame()->titleButton(QStringLiteral("MeasureBtn"))->isVisible());
    // English texts, not ids, in the menus.
    QCOMPARE(frame()->tabWindow(QStringLiteral("MATERIAL_MGMT"))
                 ->actionFor<TabWindow::FileMenu>(TabWindow::QuitClient)
                 ->text(),
        QStringLiteral("Quit"));
    auto* library = frame()->findChild<MaterialsMgmt*>();
    QVERIFY(library);
    // Thumbnails arrive after the page is shown, so the snapshot waits for them.
    QTRY_VERIFY_WITH_TIMEOUT(Test::shownThumbnailsArrived(library->view()), 20000);
    Test::snapshot(frame(), QStringLiteral("main-library"));
}

void TestMainFrameE2E::analysisPageShowsItsDocks()
{
    // Tab 1 is the analysis page, as the comparison with FILE_ANALYSIS confirms.
    frame()->mainTab()->setCurrentIndex(1);
    TabWindow* analysis = frame()->tabWindow(QStringLiteral("FILE_ANALYSIS"));
    QCOMPARE(frame()->mainTab()->currentWidget(), analysis);
    const QVector<QDockWidget*> docks = frame()->analysisAssembler()->dockWidgets();
    // Waits for the first dock, after which the second must be visible and the third must not.
    QTRY_VERIFY(docks[0]->isVisible());
    QVERIFY(docks[1]->isVisible());
    QVERIFY(!docks[2]->isVisible());
    for (DockHeader* header : frame()->analysisAssembler()->dockHeaders())
        QTRY_VERIFY(header->place() != DockHeader::Place::None);
    // The first run keeps the as-built layout as the default.
    QVERIFY(!AppearanceSetting().dockState().isEmpty());
    Test::snapshot(frame(), QStringLiteral("main-analysis"));
}

void TestMainFrameE2E::preferencesStoreKelvin()
{
    // Starting from Celsius makes sure that Kelvin at the end is a real change, without which no
    // signal would be sent.
    QCOMPARE(InternationalSetting().tempUnit(), int(InternationalSetting::Celsius));
    QSignalSpy changed(frame()->preferencesDialog(), &PreferencesDialog::signalTempUnitChanged);
    // Plays the user inside the dialog: picks row 0, Kelvin, and then confirms. Another dialog
    // would be cancelled untouched.
    TestResponder::install([](QDialog* dialog) {
        auto* preferences = qobject_cast<PreferencesDialog*>(dialog);
        if (!preferences)
            return TestResponder::Answer::Cancel;
        preferences->tempUnitCombo()->setCurrentIndex(0);
        return TestResponder::Answer::Confirm;
    });
    // The call returns only after the dialog has been answered, so the responder can be removed on
    // the next line.
    frame()->tabWindow(QStringLiteral("FILE_ANALYSIS"))
        ->actionFor<TabWindow::ConfigMenu>(TabWindow::Preferences)
        ->trigger();
    TestResponder::uninstall();
    QCOMPARE(InternationalSetting().tempUnit(), int(InternationalSetting::Kelvin));
    QCOMPARE(changed.count(), 1);
}

void TestMainFrameE2E::coverShowsTheRing()
{
    // Written by this thread and read by the job's, hence atomic. The job keeps running until it
    // is set, which holds the cover open for the checks and the snapshot.
    std::atomic<bool> release { false };
    const QFuture<void> job = frame()->runWithCover([&release]() {
        EditorMainFrame::setCoverProgress(42);
        while (!release)
            std::this_thread::yield();
    });
    CoverPage* cover = frame()->coverPage();
    QVERIFY(cover->isVisible());
    // The value is set from the job and reaches the ring through the event loop, so it is waited
    // for; rounding allows for a fractional percentage.
    QTRY_COMPARE(qRound(cover->progressBar()->percentage()), 42);
    Test::snapshot(frame(), QStringLiteral("cover"));
    release = true;
    // The job ends first and the cover hides some time after it, so the two are waited for
    // separately.
    QTRY_VERIFY(job.isFinished());
    QTRY_VERIFY_WITH_TIMEOUT(!cover->isVisible(), 3000);
}

void TestMainFrameE2E::languageExitNowRefusedKeepsTheWindow()
{
    QAction* german = languageAction(QStringLiteral("Deutsch"));
    QAction* english = languageAction(QStringLiteral("English"));
    QVERIFY(german && english);
    QVERIFY(english->isChecked());
    refuseQuit = true;
    // Starts the count afresh, so the 1 expected below stands for this exit alone.
    quitQuestions = 0;
    QString title;
    QString text;
    // The title, the text and the snapshot are taken while the dialog is open, since it may be
    // gone once trigger() returns. Confirm then asks to exit now.
    TestResponder::install([&](QDialog* dialog) {
        auto* hint = qobject_cast<LanguageChangedHintDialog*>(dialog);
        if (!hint)
            return TestResponder::Answer::Cancel;
        title = hint->title();
        text = hint->text();
        Test::snapshot(hint, QStringLiteral("language-de"));
        return TestResponder::Answer::Confirm;
    });
    german->trigger();
    TestResponder::uninstall();
    QCOMPARE(title, QStringLiteral("Hinweis"));
    QVERIFY(text.contains(QStringLiteral("Sprache wird auf Deutsch umgestellt.")));
    // The unsaved work was asked about and kept the program open, in its
    // language; the new one applies at the next start.
    QCOMPARE(quitQuestions, 1);
    QVERIFY(frame()->isVisible());
    QVERIFY(english->isChecked());
    QCOMPARE(InternationalSetting().language(), int(QLocale::German));
    // The unit from the preferences test must survive a language change.
    QCOMPARE(InternationalSetting().tempUnit(), int(InternationalSetting::Kelvin));
    // The next test quits for real and would be refused if this stayed set.
    refuseQuit = false;
}

void TestMainFrameE2E::quitStoresTheRectangle()
{
    const QRect rect(60, 40, 1300, 860);
    frame()->setGeometry(rect);
    // The window system may apply the geometry late, and closing before that could store another
    // rectangle.
    QTRY_COMPARE(frame()->geometry(), rect);
    // The quit check now agrees, so the window closes and its rectangle is stored on the way out.
    frame()->closeButton()->click();
    QVERIFY(!frame()->isVisible());
    QCOMPARE(AppearanceSetting().mainWindowRect(), rect);
}

void TestMainFrameE2E::cleanupTestCase()
{
}

// A program folder like the installed one, whose translations are English
// and a small German set.
bool layOutProgramFolder(const QString& binFolder, const QString& programFolder)
{
    const QDir bin(binFolder);
    for (const QString& entry : bin.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // This folder is made anew below with just two files; linking it would bring in the other
        // translations as well.
        if (entry == QLatin1String("translations"))
            continue;
        // Links stand in for copies of the program's files. The first one that fails ends the
        // layout, and main() then gives up.
        if (!QFile::link(bin.filePath(entry), QDir(programFolder).filePath(entry)))
            return false;
    }
    QDir program(programFolder);
    if (!program.mkdir(QStringLiteral("translations")))
        return false;
    // The German copy is tried only after the English one has succeeded; both must be there for
    // the language test to find its actions.
    return QFile::copy(bin.filePath(QStringLiteral("translations/Editor_en.qm")),
               program.filePath(QStringLiteral("translations/Editor_en.qm")))
        && QFile::copy(QStringLiteral(OSTREL_GERMAN_FIXTURE), program.filePath(QStringLiteral("translations/Editor_gm.qm")));
}

int main(int argc, char** argv)
{
    Test::ScopedTestEnvironment environment;
    QTemporaryDir programFolder;
    // Made absolute from argv[0], so that the links made from it do not depend on the current
    // directory.
    const QString binFolder = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
    if (!programFolder.isValid() || !layOutProgramFolder(binFolder, programFolder.path())) {
        qCritical("cannot lay out the program folder");
        return 1;
    }
    // Set before the program starts, so that it finds its translations in the prepared folder.
    setAppFolderOverride(programFolder.path());
    InternationalSetting::applyLocale(QLocale::English, QLocale::AnyScript);
    // Stays -1 if the program ends before its tests have run, which then counts as a failure.
    int testResult = -1;
    const int exitCode = Test::runProgram([&]() {
        TestMainFrameE2E test;
        testResult = QTest::qExec(&test, argc, argv);
        // The last test closed the window, which ends the loop; a failed run
        // may not have.
        if (testResult != 0)
            QCoreApplication::exit(1);
    });
    setAppFolderOverride(QString());
    if (exitCode != 0)
        qCritical("the program answered %d", exitCode);
    // The test result comes first: with two failed tests it is 2, even though the program itself
    // was ended with 1. The program's own code counts only when the tests passed.
    return testResult != 0 ? testResult : exitCode;
}

#include "tst_mainframe_e2e.moc"
