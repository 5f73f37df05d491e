// The main window's dialogs: preferences (rows, pending and saved values,
// the path check, the library move under the overlay), About, the language
// change with its built-in texts, and the user manual's failure notice.
#include "AppVersion.h"
#include "CBaseComboBox.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CPathFrame.h"
#include "CPushButton.h"
#include "CoverPage.h"
#include "DialogAbout.h"
#include "EditorMainFrame.h"
#include "Folders.h"
#include "InternationalSetting.h"
#include "LanguageChangedHintDialog.h"
#include "LocationsSetting.h"
#include "MaterialManager.h"
#include "PreferencesDialog.h"
#include "RawLibraryDatabase.h"
#include "TServer.h"
#include "TabWindow.h"
#include "TestMain.h"
#include "TestResponder.h"
#include "UrlCatcher.h"

#include <QActionGroup>
#include <QDesktopServices>
#include <QTemporaryDir>

#include <memory>

using namespace Zentho;
using Velkit::TestResponder;

namespace
{

// Builds a parentless window, so the returned pointer is its sole owner and the window goes when
// the calling test ends. init() comes before show().
std::unique_ptr<EditorMainFrame> makeFrame()
{
    auto frame = std::make_unique<EditorMainFrame>(nullptr);
    frame->init();
    frame->show();
    return frame;
}

// Writes Celsius, Metric and TargetHighLowTemp, which the preferences dialog shows as rows 1, 0
// and 1. The tests count on these starting rows.
void resetUnits()
{
    // The values outlive this object: other tests read them back through fresh
    // InternationalSetting instances.
    InternationalSetting international;
    international.setTempUnit(InternationalSetting::Celsius);
    international.setLengthUnit(InternationalSetting::Metric);
    international.setTempRangeRelevance(InternationalSetting::TargetHighLowTemp);
}

// A language action as the start-up builds them from installed translations.
QAction* addLanguageAction(const QString& nativeName, int language)
{
    // Needs the running application to be a TServer, since the group is fetched through the cast
    // pointer at once.
    auto* server = qobject_cast<TServer*>(QCoreApplication::instance());
    QActionGroup* group = server->languageActionGroup();
    // The group belongs to the application and outlives a test, so an action made by an earlier
    // test is reused instead of doubled. It keeps its old data and its checked state, which is why
    // tests set the checked action themselves.
    for (QAction* action : group->actions()) {
        if (action->text() == nativeName)
            return action;
    }
    // The group is the parent and therefore owns the action; callers must not delete it.
    auto* action = new QAction(nativeName, group);
    action->setCheckable(true);
    // Only the language number travels with the action, not a script. Two Chinese entries would
    // carry the same number and differ in their text alone.
    action->setData(language);
    group->addAction(action);
    return action;
}

// Lists the recorded dialogs by class in the order they were shown. Comparing the whole list
// checks the kind and the number of dialogs at once.
QStringList recordedClasses()
{
    QStringList classes;
    for (const TestResponder::DialogRecord& record : TestResponder::dialogs())
        classes << record.className;
    return classes;
}

} // namespace

// Qt Test runs the private slots in declaration order, with init() and cleanup() around each test
// and each data row. Every test therefore starts from the same units and with a responder that
// cancels dialogs, and changes only what it needs.
class TestMainFrameDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tempUnitRows_data();
    void tempUnitRows();
    void confirmWritesAndAnnouncesKelvin();
    void confirmWithoutChangeDoesNothing();
    void signalsComeDistanceTemperatureRelevance();
    void invalidPathKeepsDialogOpen_data();
    void invalidPathKeepsDialogOpen();
    void cancelRestoresSavedValues();
    void libraryMoveFollowsTheDatabase();

    void aboutTexts();
    void missingLicencesShowTheWarning();

    void hintTextsForEveryLanguage();
    void germanMessageExactly();
    void polishNoBreakSpaces();
    void chineseScripts();
    void languageInUseShowsNothing();
    void exitLaterStoresAndKeepsCurrent();
    void closeStoresNothing();
    void traditionalChineseStoresItsScript();
    void exitNowRefusedKeepsTheWindow();

    void missingUserManualShowsTip();

private:
    // Read once in initTestCase() and written back by cleanup() after each test, because several
    // tests store another language.
    int m_savedLanguage = 0;
    int m_savedScript = 0;
};

void TestMainFrameDialogs::initTestCase()
{
    // Tests show and close windows one after another; without this, closing the last visible one
    // would ask the application to quit.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The enums must be known to the meta-type system so that QSignalSpy can record them as signal
    // arguments.
    qRegisterMetaType<InternationalSetting::TempUnitEnum>();
    qRegisterMetaType<InternationalSetting::MetricSystemEnum>();
    qRegisterMetaType<InternationalSetting::TempRangeRelevanceEnum>();
    InternationalSetting international;
    m_savedLanguage = international.language();
    m_savedScript = international.script();
    // The dialogs are compared with English texts such as "About" and "Note", so the locale is
    // fixed here and not taken from the machine.
    InternationalSetting::applyLocale(QLocale::English, QLocale::AnyScript);
}

// Cancel is the default answer, so a dialog that opens in a test without its own responder does
// not wait for a user. Tests that need Confirm or Close install another one over it.
void TestMainFrameDialogs::init()
{
    resetUnits();
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Cancel; });
}

// Qt Test calls this after a failed check too, so a test that stops halfway still gives back the
// language and the responder.
void TestMainFrameDialogs::cleanup()
{
    TestResponder::uninstall();
    InternationalSetting().setLanguage(m_savedLanguage, m_savedScript);
}

// Units and rows differ in their first two places: unit 0 is row 1 and unit 1 is row 0, while unit
// 2 is row 2. An unknown unit such as 7 gives -1.
void TestMainFrameDialogs::tempUnitRows_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("row");
    QTest::newRow("Celsius shows the second row") << 0 << 1;
    QTest::newRow("Kelvin shows the first row") << 1 << 0;
    QTest::newRow("Fahrenheit shows the third row") << 2 << 2;
    QTest::newRow("no such unit") << 7 << -1;
}

void TestMainFrameDialogs::tempUnitRows()
{
    QFETCH(int, unit);
    QFETCH(int, row);
    QCOMPARE(PreferencesDialog::rowForTempUnit(unit), row);
    // The way back and the dialog are checked just for real units; the row with -1 has nothing to
    // select.
    if (row >= 0) {
        QCOMPARE(PreferencesDialog::tempUnitForRow(row), unit);
        // Saved before the dialog is built, because the dialog takes its starting row from the
        // saved value.
        InternationalSetting().setTempUnit(unit);
        PreferencesDialog dialog(nullptr);
        QCOMPARE(dialog.tempUnitCombo()->currentIndex(), row);
        QCOMPARE(dialog.tempUnitCombo()->count(), 3);
        QCOMPARE(dialog.tempUnitCombo()->itemText(0), QStringLiteral("Kelvin (K)"));
    }
}

// Follows one change from the row to the setting: choosing a row leaves the saved unit alone, and
// confirming writes it and sends a single signal.
void TestMainFrameDialogs::confirmWritesAndAnnouncesKelvin()
{
    PreferencesDialog dialog(nullptr);
    // Row 1 is the Celsius that init() has just stored.
    QCOMPARE(dialog.tempUnitCombo()->currentIndex(), 1);
    QSignalSpy changed(&dialog, &PreferencesDialog::signalTempUnitChanged);
    dialog.tempUnitCombo()->setCurrentIndex(0);
    QCOMPARE(InternationalSetting().tempUnit(), 0); // pending only
    dialog.onConfirmBtnClicked();
    QCOMPARE(InternationalSetting().tempUnit(), 1);
    QCOMPARE(changed.count(), 1);
    // Both arguments carry the new unit. A receiver can't learn the former one from this signal.
    QCOMPARE(changed.first().at(0).value<InternationalSetting::TempUnitEnum>(), InternationalSetting::Kelvin);
    QCOMPARE(changed.first().at(1).value<InternationalSetting::TempUnitEnum>(), InternationalSetting::Kelvin);
}

void TestMainFrameDialogs::confirmWithoutChangeDoesNothing()
{
    // Fahrenheit differs from the Celsius of init(), so a confirmation that wrote a default would
    // show in the last check.
    InternationalSetting().setTempUnit(2);
    PreferencesDialog dialog(nullptr);
    QSignalSpy temperature(&dialog, &PreferencesDialog::signalTempUnitChanged);
    QSignalSpy distance(&dialog, &PreferencesDialog::signalDistUnitChanged);
    QSignalSpy relevance(&dialog, &PreferencesDialog::signalTempRangeRelevanceChanged);
    QSignalSpy path(&dialog, &PreferencesDialog::signalManagePathChanged);
    dialog.onConfirmBtnClicked();
    // Gives queued work a chance to arrive, so a late signal would still be counted.
    QCoreApplication::processEvents();
    // Counts can't be negative, so a sum of 0 means that each of the four signals stayed silent.
    QCOMPARE(temperature.count() + distance.count() + relevance.count() + path.count(), 0);
    QCOMPARE(InternationalSetting().tempUnit(), 2);
}

// Each receiver appends a word as it is called, on the dialog's own thread, so the list holds the
// order in which the signals were sent.
void TestMainFrameDialogs::signalsComeDistanceTemperatureRelevance()
{
    PreferencesDialog dialog(nullptr);
    QStringList order;
    connect(&dialog, &PreferencesDialog::signalTempUnitChanged, this, [&order]() { order << "temperature"; });
    // A failed QCOMPARE in this lambda leaves the lambda before "distance" is appended, so the
    // order check at the end fails as well.
    connect(&dialog, &PreferencesDialog::signalDistUnitChanged, this, [&order]() {
        // Written before the signal.
        QCOMPARE(InternationalSetting().lengthUnit(), 1);
        order << "distance";
    });
    connect(&dialog, &PreferencesDialog::signalTempRangeRelevanceChanged, this, [&order]() { order << "relevance"; });
    // The rows are changed in the reverse of the expected order. The result thus shows the order
    // kept by the confirmation, not the order of the edits.
    dialog.tempRangeCombo()->setCurrentIndex(0);
    dialog.tempUnitCombo()->setCurrentIndex(2);
    dialog.distUnitCombo()->setCurrentIndex(1);
    dialog.onConfirmBtnClicked();
    QCOMPARE(order, (QStringList { "distance", "temperature", "relevance" }));
    QCOMPARE(InternationalSetting().tempUnit(), 2);
    QCOMPARE(InternationalSetting().tempRangeRelevance(), 0);
}

// A file at the path gets the same message as a missing folder; only an empty path has its own.
void TestMainFrameDialogs::invalidPathKeepsDialogOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "empty" << "The folder cannot be empty.";
    QTest::newRow("missing folder") << "missing" << "The folder does not exist.";
    QTest::newRow("a file") << "file" << "The folder does not exist.";
}

// A bad path holds back the closing of the dialog but not the other settings: the pending unit
// must stay unwritten after accept() and after a direct confirmation.
void TestMainFrameDialogs::invalidPathKeepsDialogOpen()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir folder;
    // Stays empty for the kind "empty", which neither branch below handles.
    QString path;
    if (kind == "missing")
        path = folder.filePath(QStringLiteral("nowhere"));
    else if (kind == "file") {
        path = folder.filePath(QStringLiteral("a.txt"));
        QFile file(path);
        // Opening for writing creates the file. It is closed at the end of this block but stays in
        // the temporary folder.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString saved = LocationsSetting().managePath();
    PreferencesDialog dialog(nullptr);
    dialog.show();
    // The dialog has to be on screen before its focus and its visibility are worth checking.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.pathFrame()->GetPathSelEdit()->setText(path);
    // A pending Kelvin would turn the saved 0 into 1 if a refused confirmation still wrote the
    // units.
    dialog.tempUnitCombo()->setCurrentIndex(0);
    dialog.accept();
    QVERIFY(dialog.isVisible());
    // 0 is the result of a dialog that has not been accepted; a successful accept() would set 1
    // and hide it.
    QCOMPARE(dialog.result(), 0);
    // The focus goes to the edit field so the path can be corrected at once, while the tip belongs
    // to the frame around the field.
    QCOMPARE(dialog.focusWidget(), dialog.pathFrame()->GetPathSelEdit());
    QVERIFY(!TestResponder::toolTips().isEmpty());
    QCOMPARE(TestResponder::toolTips().last().text, message);
    QCOMPARE(TestResponder::toolTips().last().widget.data(), dialog.pathFrame());
    // Confirming directly writes nothing either.
    dialog.onConfirmBtnClicked();
    QCOMPARE(InternationalSetting().tempUnit(), 0);
    QCOMPARE(LocationsSetting().managePath(), saved);
}

// Changes all four values, cancels on the open dialog and expects the saved ones in the rows. The
// dialog object is used again afterwards, so leftover pending values would matter.
void TestMainFrameDialogs::cancelRestoresSavedValues()
{
    // An existing folder, so that the path check would let it through and a leftover path would
    // not merely be refused.
    QTemporaryDir elsewhere;
    PreferencesDialog dialog(nullptr);
    const QString saved = dialog.savedManagePath();
    dialog.tempUnitCombo()->setCurrentIndex(2);
    dialog.distUnitCombo()->setCurrentIndex(1);
    dialog.tempRangeCombo()->setCurrentIndex(0);
    dialog.pathFrame()->GetPathSelEdit()->setText(elsewhere.path());
    dialog.onCancelBtnClicked();
    // Rows 1, 0 and 1 are the units written by resetUnits().
    QCOMPARE(dialog.tempUnitCombo()->currentIndex(), 1);
    QCOMPARE(dialog.distUnitCombo()->currentIndex(), 0);
    QCOMPARE(dialog.tempRangeCombo()->currentIndex(), 1);
    QCOMPARE(dialog.pathFrame()->GetDirectory(), saved);
    // The pending values came back with the rows: confirming changes nothing.
    QSignalSpy temperature(&dialog, &PreferencesDialog::signalTempUnitChanged);
    dialog.onConfirmBtnClicked();
    QCOMPARE(temperature.count(), 0);
}

// Takes the library through a refused move, a successful one and the way back. The units are saved
// only when the move succeeds, as is the path, so a refusal must leave both as they were.
void TestMainFrameDialogs::libraryMoveFollowsTheDatabase()
{
    MaterialManager* manager = MaterialManager::find();
    QVERIFY(manager);
    // With no pictures there would be no database row for the trigger to refuse and no file to
    // find in the target.
    QVERIFY2(!manager->getLibraryIds().isEmpty(), "the library needs pictures to move");
    auto frame = makeFrame();
    PreferencesDialog* dialog = frame->preferencesDialog();
    // The window hands out the same dialog on each of these calls, so the spy and the saved path
    // below refer to the one that the window uses.
    QCOMPARE(frame->preferencesDialog(), dialog);
    QCOMPARE(dialog->parent(), frame.get());
    const QString saved = LocationsSetting().managePath();
    QSignalSpy moved(dialog, &PreferencesDialog::signalManagePathChanged);
    QTemporaryDir target;

    // The database refuses the new paths: the library stays, the units go.
    QVERIFY(Test::rawLibraryExec("CREATE TRIGGER refuse BEFORE UPDATE OF file_dir ON materials "
                                 "BEGIN SELECT RAISE(ABORT, 'no'); END"));
    // The trigger aborts an UPDATE of file_dir on a materials row, so the move fails in the
    // database although the target folder itself is fine.
    dialog->pathFrame()->GetPathSelEdit()->setText(target.path());
    dialog->tempUnitCombo()->setCurrentIndex(0);
    // Starts the move and returns while it is still under way; the cover is already up by then,
    // and the waits below follow the job to its end.
    dialog->onConfirmBtnClicked();
    QVERIFY(frame->coverPage()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!frame->coverPage()->jobRunning(), 20000);
    // The cover goes once the job's end has been handled, after anything it queued.
    QTRY_VERIFY_WITH_TIMEOUT(!frame->coverPage()->isVisible(), 3000);
    // A refused move sends no signal and keeps the old path in the settings and in the dialog. The
    // unit check expects 1, the Kelvin chosen above.
    QCOMPARE(moved.count(), 0);
    QCOMPARE(LocationsSetting().managePath(), saved);
    QCOMPARE(dialog->savedManagePath(), saved);
    QCOMPARE(InternationalSetting().tempUnit(), 1);
    QVERIFY(QDir(target.path()).entryList(QDir::Files).isEmpty());

    // Without the refusal a later confirmation moves it.
    QVERIFY(Test::rawLibraryExec("DROP TRIGGER refuse"));
    // The edit still holds the target path after the refusal, so confirming again is enough to
    // start the same move.
    dialog->onConfirmBtnClicked();
    // The spy counts finished moves: still 0 after the refusal, 1 here and 2 once the library is
    // back.
    QTRY_COMPARE_WITH_TIMEOUT(moved.count(), 1, 20000);
    QTRY_COMPARE(LocationsSetting().managePath(), target.path());
    // The setting switches with the rows; the dialog hears of it queued.
    QTRY_COMPARE(dialog->savedManagePath(), target.path());
    QVERIFY(!QDir(target.path()).entryList(QDir::Files).isEmpty());
    // Moved back, so later tests find the library where it was.
    dialog->pathFrame()->GetPathSelEdit()->setText(saved);
    // The first move's job and cover must be gone before another confirmation starts the next one.
    QTRY_VERIFY_WITH_TIMEOUT(!frame->coverPage()->jobRunning(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!frame->coverPage()->isVisible(), 3000);
    dialog->onConfirmBtnClicked();
    QTRY_COMPARE_WITH_TIMEOUT(moved.count(), 2, 20000);
}

// The dialog is never shown here, so isVisible() would be false for any button; isHidden() tells
// that the confirm button was hidden on purpose.
void TestMainFrameDialogs::aboutTexts()
{
    DialogAbout about(nullptr);
    QCOMPARE(about.nameLabel()->text(), QStringLiteral("OstrelReport v1.0.1.6 c2"));
    // The build part comes from appBuildText() and can differ between builds, so only its
    // beginning is fixed below.
    QCOMPARE(about.versionLabel()->text(), QStringLiteral("v1.0.1.6 c2 ") + appBuildText());
    QVERIFY(appBuildText().startsWith(QStringLiteral("build")));
    QCOMPARE(about.title(), QStringLiteral("About"));
    // Translated: the program's English texts are installed.
    QVERIFY(about.GetConfirmBtn()->isHidden());
    QCOMPARE(about.GetCancelBtn()->text(), QStringLiteral("Close"));
    QCOMPARE(about.size(), QSize(460, 230));
}

void TestMainFrameDialogs::missingLicencesShowTheWarning()
{
    QTemporaryDir program;
    // Points the program at an empty folder, so the licences are missing whatever the real program
    // folder holds.
    setAppFolderOverride(program.path());
    UrlCatcher catcher;
    // File URLs now go to the catcher's open slot instead of a viewer on the desktop, and can be
    // compared afterwards.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    DialogAbout about(nullptr);
    about.show();
    // The warning is answered by the responder from init(), so the click returns and the records
    // can be read straight after it.
    about.detailButton()->click();
    QCOMPARE(recordedClasses(), QStringList { "Velkit::CWarningDlg" });
    QCOMPARE(TestResponder::dialogs().first().title, QStringLiteral("Note"));
    QCOMPARE(TestResponder::dialogs().first().text, QStringLiteral("The open-source licences could not be opened."));
    QVERIFY(about.isVisible());
    QVERIFY(catcher.urls.isEmpty());

    // With the folder there it is opened, and nothing is shown.
    QVERIFY(QDir(program.path()).mkdir(QStringLiteral("Open Source Software Licenses")));
    // Drops the first warning from the records; otherwise the check for no dialog would find it.
    TestResponder::clearRecords();
    about.detailButton()->click();
    QVERIFY(TestResponder::dialogs().isEmpty());
    QCOMPARE(catcher.urls,
        QList<QUrl> { QUrl::fromLocalFile(program.filePath(QStringLiteral("Open Source Software Licenses"))) });
    // The handler and the folder override hold for the whole process, and the catcher lives only
    // in this function, so both are undone before it ends.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    setAppFolderOverride(QString());
}

// There are more native names than text sets, 34 against 20, so some listed languages depend on
// the fallback. Each must still give a title, two button texts and a name.
void TestMainFrameDialogs::hintTextsForEveryLanguage()
{
    const QMap<int, QString> names = LanguageChangedHintDialog::nativeNames();
    QCOMPARE(names.size(), 34);
    QCOMPARE(LanguageChangedHintDialog::hintTexts().size(), 20);
    QList<int> languages = names.keys();
    // Both are tried whether or not the name table holds them, which is why the name comparison in
    // the loop is guarded by contains().
    languages << QLocale::Welsh << QLocale::AnyLanguage;
    for (int language : languages) {
        // Chinese has two sets of texts and needs a script to choose one; the others are asked for
        // with 0, which is AnyScript.
        const int script = language == QLocale::Chinese ? int(QLocale::SimplifiedHanScript) : 0;
        const LanguageChangedHintDialog::Texts texts = LanguageChangedHintDialog::textsFor(language, script);
        // Printed when a check fails, to tell which language number the loop had reached.
        const QString row = QString::number(language);
        QVERIFY2(!texts.title.isEmpty(), qPrintable(row));
        QVERIFY2(!texts.exitNow.isEmpty() && !texts.exitLater.isEmpty(), qPrintable(row));
        QVERIFY2(!texts.nativeName.isEmpty(), qPrintable(row));
        QVERIFY2(LanguageChangedHintDialog::message(texts).contains(texts.nativeName), qPrintable(row));
        if (names.contains(language))
            QCOMPARE(texts.nativeName, names.value(language));
    }
    // A language without texts speaks English with its own name.
    const LanguageChangedHintDialog::Texts greek = LanguageChangedHintDialog::textsFor(QLocale::Greek, 0);
    QCOMPARE(greek.title, QStringLiteral("Note"));
    // The texts keep the %1 placeholder; message() puts the native name in its place.
    QCOMPARE(greek.changeNotice, QStringLiteral("Language will be changed to %1."));
    QCOMPARE(greek.nativeName, QStringLiteral("Ελληνικά"));
    QCOMPARE(LanguageChangedHintDialog::textsFor(QLocale::Welsh, 0).nativeName, QStringLiteral("Cymraeg"));
}

// The hint speaks the language being chosen, not the one in use: the program runs in English here
// and the title is German.
void TestMainFrameDialogs::germanMessageExactly()
{
    LanguageChangedHintDialog dialog(QLocale::German, 0, nullptr);
    QCOMPARE(dialog.title(), QStringLiteral("Hinweis"));
    // The message is rich text in two bold parts, the notice with the name filled in and then the
    // restart notice. The line breaks are part of the comparison.
    QCOMPARE(dialog.text(),
        QStringLiteral("<b><font color=\"#FFFFFF\">Sprache wird auf Deutsch umgestellt.</font></b><br />\n"
                       "<b><font color=\"#FFFFFF\">\n"
                       "Die neuen Einstellungen werden nach dem Neustart wirksam.\n"
                       "</font></b>"));
    QCOMPARE(dialog.GetConfirmBtn()->text(), QStringLiteral("Jetzt beendeny"));
    QCOMPARE(dialog.GetCancelBtn()->text(), QStringLiteral("Später beenden"));
    QCOMPARE(dialog.icon(), QStringLiteral(":/Editor/Dialog/Images/Dialog/picQuestion.svg"));
    // The dialog was not shown, so the question is whether the button would be visible along with
    // it.
    QVERIFY(dialog.GetCancelBtn()->isVisibleTo(&dialog));
}

// The no-break space U+00A0 keeps a short word on the same line as the word after it. It looks
// like a normal space in an editor, so the tests spell it by code and also rule out the plain
// form.
void TestMainFrameDialogs::polishNoBreakSpaces()
{
    const LanguageChangedHintDialog::Texts polish = LanguageChangedHintDialog::textsFor(QLocale::Polish, 0);
    QVERIFY(polish.restartNotice.contains(QStringLiteral("po") + QChar(0x00A0) + QStringLiteral("ponownym")));
    QVERIFY(polish.changeNotice.endsWith(QStringLiteral("na") + QChar(0x00A0) + QStringLiteral("%1.")));
    QVERIFY(!polish.restartNotice.contains(QStringLiteral("po ponownym")));
}

// Both calls pass the same language number; the script alone decides between the two names and
// texts.
void TestMainFrameDialogs::chineseScripts()
{
    const LanguageChangedHintDialog::Texts traditional
        = LanguageChangedHintDialog::textsFor(QLocale::Chinese, QLocale::TraditionalHanScript);
    QCOMPARE(traditional.nativeName, QStringLiteral("繁體中文"));
    QCOMPARE(traditional.restartNotice, QStringLiteral("語言切換後，需手動重新啟動用戶端。"));
    QVERIFY(LanguageChangedHintDialog::message(traditional).contains(QStringLiteral("用戶端語言將切換為 繁體中文")));
    const LanguageChangedHintDialog::Texts simplified
        = LanguageChangedHintDialog::textsFor(QLocale::Chinese, QLocale::SimplifiedHanScript);
    QCOMPARE(simplified.nativeName, QStringLiteral("简体中文"));
    QCOMPARE(simplified.exitNow, QStringLiteral("立即关闭"));
}

void TestMainFrameDialogs::languageInUseShowsNothing()
{
    auto frame = makeFrame();
    QAction* english = addLanguageAction(QStringLiteral("English"), QLocale::English);
    // English is the locale applied in initTestCase(), so choosing it again changes nothing and
    // must not open the hint.
    english->trigger();
    QVERIFY(TestResponder::dialogs().isEmpty());
    QVERIFY(english->isChecked());
}

void TestMainFrameDialogs::exitLaterStoresAndKeepsCurrent()
{
    auto frame = makeFrame();
    QAction* english = addLanguageAction(QStringLiteral("English"), QLocale::English);
    QAction* german = addLanguageAction(QStringLiteral("Deutsch"), QLocale::German);
    // The group is shared between tests, so the starting check mark is set here and not assumed.
    english->setChecked(true);
    // The responder from init() answers Cancel, which on this dialog is the button for exiting
    // later. The choice is stored for the next start, while the check mark returns to the language
    // still in use.
    german->trigger();
    QCOMPARE(recordedClasses(), QStringList { "LanguageChangedHintDialog" });
    QCOMPARE(TestResponder::dialogs().first().title, QStringLiteral("Hinweis"));
    QVERIFY(english->isChecked());
    QVERIFY(!german->isChecked());
    QCOMPARE(InternationalSetting().language(), int(QLocale::German));
    QCOMPARE(InternationalSetting().script(), int(QLocale::AnyScript));
    QVERIFY(frame->isVisible());
}

// Close differs from Cancel: it gives up the change, so neither the stored language nor the check
// mark moves.
void TestMainFrameDialogs::closeStoresNothing()
{
    auto frame = makeFrame();
    // Gives the last check a known stored value to compare with.
    InternationalSetting().setLanguage(QLocale::English, QLocale::AnyScript);
    QAction* english = addLanguageAction(QStringLiteral("English"), QLocale::English);
    QAction* german = addLanguageAction(QStringLiteral("Deutsch"), QLocale::German);
    english->setChecked(true);
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Close; });
    german->trigger();
    QCOMPARE(recordedClasses().size(), 1);
    QVERIFY(english->isChecked());
    QCOMPARE(InternationalSetting().language(), int(QLocale::English));
}

// The action's data says only Chinese, yet the traditional script must be stored too; without it
// the two Chinese entries could not be told apart later.
void TestMainFrameDialogs::traditionalChineseStoresItsScript()
{
    auto frame = makeFrame();
    QAction* english = addLanguageAction(QStringLiteral("English"), QLocale::English);
    QAction* traditional = addLanguageAction(QStringLiteral("繁體中文"), QLocale::Chinese);
    english->setChecked(true);
    traditional->trigger();
    QCOMPARE(TestResponder::dialogs().size(), 1);
    QCOMPARE(TestResponder::dialogs().first().title, QStringLiteral("提示"));
    QVERIFY(TestResponder::dialogs().first().text.contains(QStringLiteral("繁體中文")));
    QCOMPARE(InternationalSetting().language(), int(QLocale::Chinese));
    QCOMPARE(InternationalSetting().script(), int(QLocale::TraditionalHanScript));
}

void TestMainFrameDialogs::exitNowRefusedKeepsTheWindow()
{
    auto frame = makeFrame();
    QAction* english = addLanguageAction(QStringLiteral("English"), QLocale::English);
    QAction* german = addLanguageAction(QStringLiteral("Deutsch"), QLocale::German);
    english->setChecked(true);
    int asked = 0;
    // Returning false refuses to quit, and the counter shows that the check was asked once and not
    // skipped or repeated.
    frame->registerQuitCheck([&asked]() {
        ++asked;
        return false;
    });
    // Confirm is the button for exiting now, in place of the default Cancel.
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
    german->trigger();
    QCOMPARE(asked, 1);
    QVERIFY(frame->isVisible());
    QVERIFY(english->isChecked());
    // The language is stored although quitting was refused; only the exit is called off.
    QCOMPARE(InternationalSetting().language(), int(QLocale::German));
}

void TestMainFrameDialogs::missingUserManualShowsTip()
{
    QTemporaryDir program;
    // A folder of the manual's name is no manual.
    QVERIFY(QDir(program.path()).mkdir(QStringLiteral("User Manual.pdf")));
    // Set before the window is built and the menu action runs, so the manual is looked for in this
    // folder.
    setAppFolderOverride(program.path());
    InternationalSetting().setLanguage(QLocale::English, QLocale::AnyScript);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    auto frame = makeFrame();
    frame->tabWindow(QStringLiteral("MATERIAL_MGMT"))->actionFor<TabWindow::HelpMenu>(TabWindow::UserManual)->trigger();
    // Undone before the checks, because a failed check returns from the function at once and would
    // leave the handler and the override in place.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    setAppFolderOverride(QString());
    QVERIFY(catcher.urls.isEmpty());
    QCOMPARE(recordedClasses(), QStringList { "Velkit::CModalTipDialog" });
    QCOMPARE(TestResponder::dialogs().first().model, 2);
    QCOMPARE(TestResponder::dialogs().first().text, QStringLiteral("The user manual could not be opened."));
}

// The class with Q_OBJECT is declared in this source file, so its generated code has to be
// included here at the end.
OSTREL_TEST_MAIN_INITIALIZED(TestMainFrameDialogs)
#include "tst_mainframe_dialogs.moc"
