// The export-picture dialog: the checks a confirm runs and what each refusal
// shows, the derived names and paths, the folder chooser and the type box.
#include "CLabel.h"
#include "Common.h"
#include "ExportPicDialog.h"
#include "FileDialogs.h"
#include "LocationsSetting.h"
#include "Snapshot.h"
#include "TestMain.h"
#include "TestResponder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Zentho;
using Velkit::TestResponder;

namespace
{

// Expected texts are looked up under this context. translate() hands back the id itself when no
// translation is loaded, so the comparisons work with or without a language file.
const char* const kContext = "Zentho::ExportPicDialog";

QString tipText(const char* id)
{
    return QCoreApplication::translate(kContext, id);
}

// What the disk seams answer.
int64_t g_freeBytes = int64_t(1) << 40;
bool g_writable = true;

// The path is ignored: whatever folder the dialog asks about, the answer is the number the running
// test has set. seamWritable() works the same way.
int64_t seamFreeSpace(const QString&)
{
    return g_freeBytes;
}

bool seamWritable(const QString&)
{
    return g_writable;
}

// The lookup goes by object name, so the name here must stay equal to the one the dialog gives its
// field. findChild() returns null on a mismatch, and the tests use the result directly.
QLineEdit* nameEdit(ExportPicDialog& dialog)
{
    return dialog.findChild<QLineEdit*>("picFilenameLineEdit");
}

QLineEdit* folderEdit(ExportPicDialog& dialog)
{
    return dialog.findChild<QLineEdit*>("savedPathLineEdit");
}

bool errorIconShown(ExportPicDialog& dialog)
{
    // The label itself is there whether or not an error is shown; only its picture tells the two
    // states apart, so a null pixmap counts as no icon.
    return !dialog.findChild<QLabel*>("filenameErrorLabel")->pixmap(Qt::ReturnByValue).isNull();
}

QString labelText(ExportPicDialog& dialog, const char* name)
{
    return dialog.findChild<Velkit::CLabel*>(name)->fullText();
}

// Clicks confirm on a shown dialog, as the user would.
void confirm(ExportPicDialog& dialog)
{
    // click() runs the connected slots before it returns, so a test can look at result(),
    // visibility and tool tips on the next line without waiting.
    dialog.GetConfirmBtn()->click();
}

} // namespace

// Qt Test runs init() and cleanup() around every data row as well as every plain test, so a row
// may change the disk answers, the responder or the folder without passing that on. A slot ending
// in _data fills the table for the test of the same name.
class TestExportPicDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsWithDefaults();
    void nameChecks_data();
    void nameChecks();
    void pressIntoNameClearsIcon();
    void folderChecks_data();
    void folderChecks();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void folderChooser_data();
    void folderChooser();
    void chooserAsksForFoldersOnly();
    void types_data();
    void types();
    void refusedNameForReview();

private:
    // Read anew from the settings in init(). It ends in a slash, which startsWithDefaults()
    // checks, so tests append file names to it directly.
    QString m_folder;
};

void TestExportPicDialog::init()
{
    g_freeBytes = int64_t(1) << 40;
    g_writable = true;
    // The queries must be in place before a confirm runs, otherwise the outcome would hang on the
    // disk of the machine the test runs on.
    setDiskQueries(&seamFreeSpace, &seamWritable);
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
    m_folder = LocationsSetting().exportedPicsFolder();
    // Deletes the folder with everything in it. startsWithDefaults() needs it missing, and a
    // picture file left by an earlier test could bring up the overwrite question where none is
    // expected.
    QDir(m_folder).removeRecursively();
}

void TestExportPicDialog::cleanup()
{
    TestResponder::uninstall();
    // The chooser set in chooserAsksForFoldersOnly() holds references to that test's local
    // variables, so it must not outlive the test.
    Velkit::FileDialogs::setChooser(nullptr);
    setDiskQueries(nullptr, nullptr);
}

void TestExportPicDialog::startsWithDefaults()
{
    // Without this the next check would prove nothing: the folder has to be missing before the
    // constructor runs.
    QVERIFY(!QDir(m_folder).exists());
    ExportPicDialog dialog;
    QVERIFY2(QDir(m_folder).exists(), "the missing default folder was not created");
    QVERIFY(m_folder.endsWith("/ExportedPics/"));
    QCOMPARE(dialog.savedPath(), m_folder);
    QCOMPARE(folderEdit(dialog)->toolTip(), m_folder);
    QVERIFY(folderEdit(dialog)->isReadOnly());
    // The same 226 is the limit that folderChooser() tests, counted with the closing slash.
    QCOMPARE(folderEdit(dialog)->maxLength(), 226);
    QCOMPARE(nameEdit(dialog)->maxLength(), 64);
    QCOMPARE(labelText(dialog, "visiblePicNameLabel"), QString("ABC_DR.jpeg"));
    QCOMPARE(labelText(dialog, "thermalPicNameLabel"), QString("ABC_IR.jpeg"));
    QCOMPARE(dialog.size(), QSize(560, 350));
    // Equal smallest and largest sizes mean the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.title(), tipText("ExportPicture"));
    QCOMPARE(dialog.GetConfirmBtn()->text(), tipText("Confirm"));
    QCOMPARE(dialog.GetCancelBtn()->text(), tipText("UndoMerge"));
    QCOMPARE(dialog.thermalPicPath(), m_folder + "ABC_IR.jpeg");
    QCOMPARE(dialog.visiblePicPath(), m_folder + "ABC_DR.jpeg");
}

void TestExportPicDialog::nameChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip"); // empty when accepted
    QTest::addColumn<QString>("visible");
    QTest::addColumn<QString>("thermal");
    // An empty name changes no text, so the labels keep their first names.
    QTest::newRow("empty") << "" << tipText("TheFileNameCannotBeEswZZNxhZ") << "ABC_DR.jpeg"
                           << "ABC_IR.jpeg";
    // Trimming leaves nothing of the name, so the labels show the bare suffixes. The refusal has
    // its own text, different from the one for an empty field.
    QTest::newRow("blanks only") << "  " << tipText("IllegalSpace5OHVM57N") << "_DR.jpeg"
                                 << "_IR.jpeg";
    const QString forbiddenTip
        = tipText("A file name can't contain any of the following characters:") + QString(" \\/:*?\"<>|");
    // One row for each forbidden character, set in the middle of a name. For ':' the name is "a:b"
    // and the labels read "a:b_DR.jpeg" and "a:b_IR.jpeg": the labels follow the name even though
    // a confirm will refuse it.
    for (const QChar c : QString("\\/:*?\"<>|")) {
        const QString name = QString("a") + c + "b";
        QTest::newRow(qPrintable("forbidden " + QString(c)))
            << name << forbiddenTip << name + "_DR.jpeg" << name + "_IR.jpeg";
    }
    // A dot is not taken for the start of an extension, so nothing after it is cut off.
    QTest::newRow("dot inside") << "a.b" << QString() << "a.b_DR.jpeg"
                                << "a.b_IR.jpeg";
    // Outer blanks are dropped from the derived names only; the field keeps " pic " as typed,
    // which nameChecks() compares too.
    QTest::newRow("blanks around") << " pic " << QString() << "pic_DR.jpeg"
                                   << "pic_IR.jpeg";
}

void TestExportPicDialog::nameChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, tip);
    QFETCH(QString, visible);
    QFETCH(QString, thermal);
    ExportPicDialog dialog;
    dialog.initPicTypes(true);
    dialog.setPicFileName(name);
    QCOMPARE(nameEdit(dialog)->text(), name);
    QCOMPARE(nameEdit(dialog)->toolTip(), name);
    QCOMPARE(labelText(dialog, "visiblePicNameLabel"), visible);
    QCOMPARE(labelText(dialog, "thermalPicNameLabel"), thermal);
    QCOMPARE(dialog.findChild<QLabel*>("visiblePicNameLabel")->toolTip(), visible);
    QCOMPARE(dialog.findChild<QLabel*>("thermalPicNameLabel")->toolTip(), thermal);
    QVERIFY(dialog.findChild<Velkit::CLabel*>("thermalPicNameLabel")->showTooltip());
    QCOMPARE(dialog.visiblePicPath(), m_folder + visible);
    QCOMPARE(dialog.thermalPicPath(), m_folder + thermal);

    // The dialog must be visible first, since the checks below tell a refusal from an acceptance
    // by whether it is still open.
    dialog.show();
    confirm(dialog);
    if (tip.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QVERIFY(!errorIconShown(dialog));
        QVERIFY(TestResponder::toolTips().isEmpty());
        return;
    }
    QVERIFY2(dialog.isVisible(), "a refused name closed the dialog");
    QVERIFY(errorIconShown(dialog));
    QCOMPARE(dialog.focusWidget(), nameEdit(dialog));
    // Exactly one tip: a refused name must not set off the folder checks as well.
    QCOMPARE(TestResponder::toolTips().size(), 1);
    const TestResponder::ToolTipRecord shown = TestResponder::toolTips().at(0);
    QCOMPARE(shown.text, tip);
    QCOMPARE(shown.widget.data(), static_cast<QWidget*>(nameEdit(dialog)));
    // The tip is placed at the top left corner of the field, in screen coordinates.
    QCOMPARE(shown.position, nameEdit(dialog)->mapToGlobal(QPoint(0, 0)));
}

void TestExportPicDialog::pressIntoNameClearsIcon()
{
    ExportPicDialog dialog;
    dialog.initPicTypes(true);
    dialog.setPicFileName("a|b");
    dialog.show();
    confirm(dialog);
    QVERIFY(errorIconShown(dialog));
    // The click takes the icon away but leaves "a|b" in the field, so the second confirm is
    // refused again and the icon returns.
    QTest::mouseClick(nameEdit(dialog), Qt::LeftButton);
    QVERIFY(!errorIconShown(dialog));
    // A name accepted after a refusal clears the icon too.
    confirm(dialog);
    QVERIFY(errorIconShown(dialog));
    dialog.setPicFileName("ab");
    confirm(dialog);
    QVERIFY(!errorIconShown(dialog));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestExportPicDialog::folderChecks_data()
{
    QTest::addColumn<QString>("folder"); // relative to the default folder's parent; "-" for the default
    QTest::addColumn<bool>("writable");
    QTest::addColumn<qint64>("freeBytes");
    QTest::addColumn<QString>("tip"); // empty when accepted
    const qint64 plenty = qint64(1) << 40;
    QTest::newRow("empty") << "" << true << plenty << tipText("TheSavePathCannotBeEriGCTdR");
    QTest::newRow("missing") << "missing/" << true << plenty << tipText("TheFolderWhereTheFilbLZbJdjV");
    QTest::newRow("not writable") << "-" << false << plenty << tipText("DirectoryWritesWithovNBIbbtM");
    // A negative answer stands for a failed query and is treated like a full disk.
    QTest::newRow("free-space query fails") << "-" << true << qint64(-1) << tipText("InsufficientDiskSpacevbnDqtcm");
    // This row and the next pin the limit from both sides: 9999999 bytes are refused and 10000000
    // are accepted, so the limit itself is enough.
    QTest::newRow("one byte short") << "-" << true << qint64(9999999) << tipText("InsufficientDiskSpacevbnDqtcm");
    QTest::newRow("just enough") << "-" << true << qint64(10000000) << QString();
}

void TestExportPicDialog::folderChecks()
{
    QFETCH(QString, folder);
    QFETCH(bool, writable);
    QFETCH(qint64, freeBytes);
    QFETCH(QString, tip);
    g_writable = writable;
    g_freeBytes = freeBytes;
    ExportPicDialog dialog;
    dialog.initPicTypes(true);
    dialog.setPicFileName("pic");
    // The field is read-only for the user, but setText() still works, which lets a test put in a
    // folder the chooser would not give. "missing/" becomes a sibling of the default folder that
    // nobody has created.
    if (folder != "-")
        folderEdit(dialog)->setText(folder.isEmpty() ? folder : m_folder + "../" + folder);
    dialog.show();
    confirm(dialog);
    // The icon belongs to the name alone; a refused folder shows only a tip and takes the focus.
    QVERIFY(!errorIconShown(dialog));
    if (tip.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(TestResponder::toolTips().isEmpty());
        return;
    }
    QVERIFY2(dialog.isVisible(), "a refused folder closed the dialog");
    QCOMPARE(dialog.focusWidget(), folderEdit(dialog));
    QCOMPARE(TestResponder::toolTips().size(), 1);
    QCOMPARE(TestResponder::toolTips().at(0).text, tip);
    QCOMPARE(TestResponder::toolTips().at(0).position, folderEdit(dialog)->mapToGlobal(QPoint(0, 0)));
}

void TestExportPicDialog::overwriteQuestion_data()
{
    QTest::addColumn<bool>("agree");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestExportPicDialog::overwriteQuestion()
{
    QFETCH(bool, agree);
    ExportPicDialog dialog;
    dialog.initPicTypes(true);
    dialog.setPicFileName("pic");
    // Row 1 is the thermal-only entry, as types_data() lists them.
    dialog.findChild<QComboBox*>("picTypeComboBox")->setCurrentIndex(1);
    QVERIFY(dialog.isThermalPicWanted() && !dialog.isVisiblePicWanted());
    // Only the visible target is there, and the thermal one is the one wanted.
    QFile existing(dialog.visiblePicPath());
    // Opening for writing creates the empty file. Its folder exists because the dialog's
    // constructor made it.
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    int exportRounds = 0;
    QStringList questionButtons;
    // Replaces the responder from init(), and is asked about both the export dialog and the
    // question it raises. The first round confirms the export; if the question is declined, the
    // export dialog is asked again and cancelled, which is what ends exec().
    TestResponder::install([&](QDialog* shown) {
        if (shown == &dialog)
            return ++exportRounds == 1 ? TestResponder::Answer::Confirm : TestResponder::Answer::Cancel;
        auto* question = qobject_cast<Velkit::CBaseDialogWithBottom*>(shown);
        questionButtons = QStringList { question->GetConfirmBtn()->text(), question->GetCancelBtn()->text() };
        return agree ? TestResponder::Answer::Confirm : TestResponder::Answer::Cancel;
    });
    QCOMPARE(dialog.exec(), agree ? 1 : 0);
    // Refused, the dialog was still open for a second answer.
    QCOMPARE(exportRounds, agree ? 1 : 2);
    const QList<TestResponder::DialogRecord> asked = TestResponder::dialogs();
    // The export dialog and the question. The second round of a declined run adds no record, so
    // the count is 2 for both rows.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(1).className, QString("Velkit::CModalTipDialog"));
    QCOMPARE(asked.at(1).model, 5);
    QCOMPARE(asked.at(1).parent.data(), static_cast<QWidget*>(&dialog));
    QCOMPARE(asked.at(1).title, tipText("Caution"));
    QCOMPARE(asked.at(1).text, tipText("TheFileAlreadyExistselsWvfIh"));
    QCOMPARE(questionButtons, QStringList({ tipText("Confirm"), tipText("UndoMerge") }));
    // remove() fails on a missing file, so this also shows that agreeing to overwrite did not
    // delete the file by itself.
    QVERIFY(QFile::remove(dialog.visiblePicPath()));
}

void TestExportPicDialog::folderChooser_data()
{
    QTest::addColumn<QString>("chosen"); // empty for a cancel
    QTest::addColumn<QString>("folder"); // empty when the folder is kept
    QTest::addColumn<bool>("tooLong");
    const QString base = "/tmp/";
    // Pads "/tmp/" to the wanted total length: ofLength(226) is those 5 characters and 221 times
    // 'd'.
    auto ofLength = [&](int length) { return base + QString(length - base.size(), QLatin1Char('d')); };
    // The path would fit as it stands, but the added slash makes it 227, one over the limit. With
    // 225 the slash brings it to exactly 226, and a path that already ends in a slash gets no
    // second one.
    QTest::newRow("226 without slash") << ofLength(226) << QString() << true;
    QTest::newRow("225 gets its slash") << ofLength(225) << ofLength(225) + "/" << false;
    QTest::newRow("226 with slash") << ofLength(225) + "/" << ofLength(225) + "/" << false;
    QTest::newRow("cancelled") << QString() << QString() << false;
}

void TestExportPicDialog::folderChooser()
{
    QFETCH(QString, chosen);
    QFETCH(QString, folder);
    QFETCH(bool, tooLong);
    ExportPicDialog dialog;
    const QString before = dialog.savedPath();
    // An empty list is how the chooser reports a cancel.
    TestResponder::setFileChoice(chosen.isEmpty() ? QStringList() : QStringList { chosen });
    QTest::mouseClick(dialog.findChild<QAbstractButton*>("savedPathSelectBtn"), Qt::LeftButton);

    QCOMPARE(TestResponder::fileRequests().size(), 1);
    const TestResponder::FileRequest request = TestResponder::fileRequests().at(0);
    QCOMPARE(int(request.kind), int(TestResponder::FileRequest::Kind::Folder));
    QCOMPARE(request.caption, tipText("ChooseThePathrvTIdySvPfnjVtV"));
    QCOMPARE(request.folder, before);
    const QString expected = folder.isEmpty() ? before : folder;
    QCOMPARE(dialog.savedPath(), expected);
    QCOMPARE(folderEdit(dialog)->toolTip(), expected);
    // Checks the table rather than the dialog: no expected path may be longer than the field can
    // hold.
    QCOMPARE(expected.size() <= 226, true);
    const QList<TestResponder::DialogRecord> shown = TestResponder::dialogs();
    // The folder request is not counted among the dialogs, so the warning is the only one that can
    // appear here.
    QCOMPARE(shown.size(), tooLong ? 1 : 0);
    if (tooLong) {
        QCOMPARE(shown.at(0).className, QString("Velkit::CWarningDlg"));
        QCOMPARE(shown.at(0).title, tipText("PromptU8IQO549"));
        QCOMPARE(shown.at(0).text, tipText("TheFilePathIsTooLong"));
        QCOMPARE(shown.at(0).parent.data(), static_cast<QWidget*>(&dialog));
    }
}

void TestExportPicDialog::chooserAsksForFoldersOnly()
{
    // The responder answers folder requests too, as folderChooser() relies on, so it makes way for
    // a chooser that sees the whole request with its options.
    TestResponder::uninstall();
    Velkit::FileDialogs::Request asked;
    Velkit::FileDialogs::setChooser([&](const Velkit::FileDialogs::Request& request) {
        asked = request;
        return QStringList { "/tmp/elsewhere" };
    });
    ExportPicDialog dialog;
    dialog.onSelectSavedPath();
    QCOMPARE(asked.parent, static_cast<QWidget*>(&dialog));
    QCOMPARE(asked.options, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    QCOMPARE(dialog.savedPath(), QString("/tmp/elsewhere/"));
}

void TestExportPicDialog::types_data()
{
    QTest::addColumn<bool>("hasVisible");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("data");
    // The only entry sits in row 0 but carries the value 1, so the wanted pictures must be read
    // from the item data and not from the row number.
    QTest::newRow("without a visible image")
        << false << QStringList { tipText("OnlyThermalImagesCtKvLGdEfQV") } << QList<int> { 1 };
    QTest::newRow("with a visible image")
        << true
        << QStringList { tipText("ThermalAndVisibleImaEPfhiJIh"), tipText("OnlyThermalImagesCtKvLGdEfQV"),
               tipText("VisibleImageOnlyRpJMtIiYYssj") }
        << QList<int> { 0, 1, 2 };
}

void TestExportPicDialog::types()
{
    QFETCH(bool, hasVisible);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, data);
    ExportPicDialog dialog;
    dialog.initPicTypes(hasVisible);
    auto* box = dialog.findChild<QComboBox*>("picTypeComboBox");
    QStringList shownTexts;
    QList<int> shownData;
    for (int row = 0; row < box->count(); ++row) {
        shownTexts << box->itemText(row);
        shownData << box->itemData(row, Qt::UserRole).toInt();
    }
    QCOMPARE(shownTexts, texts);
    QCOMPARE(shownData, data);
    // The first entry is the selected one after filling, and the box's tip repeats its text.
    QCOMPARE(box->toolTip(), texts.first());
    QCOMPARE(dialog.isThermalPicWanted(), true);
    QCOMPARE(dialog.isVisiblePicWanted(), hasVisible);
    if (hasVisible) {
        box->setCurrentIndex(2);
        QVERIFY(!dialog.isThermalPicWanted() && dialog.isVisiblePicWanted());
    }
}

// The dialog as a user sees it after a refused name, for a person to look at
// when OSTREL_SNAPSHOT_DIR is set.
void TestExportPicDialog::refusedNameForReview()
{
    ExportPicDialog dialog;
    dialog.initPicTypes(true);
    dialog.setPicFileName("a:b");
    dialog.show();
    // The window has to be on the screen before the picture is taken, or the snapshot could miss
    // what was not yet painted.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    confirm(dialog);
    QVERIFY(errorIconShown(dialog));
    Test::snapshot(&dialog, QStringLiteral("export-pic-dialog"));
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
OSTREL_TEST_MAIN_INITIALIZED(TestExportPicDialog)
#include "tst_exportpicdialog.moc"
