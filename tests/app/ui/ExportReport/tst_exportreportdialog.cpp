// The report wizard with the real opened-picture manager (two radiometric
// pictures and a trailer picture open), the test responder answering its
// dialogs and the disk seams: construction from the user record, the form,
// the steps and their checks, the picture lists, the logo, the guard while a
// report is written and the outcome. No translator is loaded: texts are ids.
#include "AddPicturesWidget.h"
#include "CComboBox.h"
#include "CLineEdit.h"
#include "CPushButton.h"
#include "CScrollArea.h"
#include "CTableView.h"
#include "CWarningDlg.h"
#include "Common.h"
#include "ExportPdfReportThread.h"
#include "ExportReportDialog.h"
#include "FileContents.h"
#include "FormatStrategy.h"
#include "FileDialogs.h"
#include "LocationsSetting.h"
#include "LogoWidget.h"
#include "MaterialTakedManager.h"
#include "SDataCheckBoxModel.h"
#include "SelectPicView.h"
#include "SelectedPicModel.h"
#include "TServer.h"
#include "TemplateLabel.h"
#include "TestMain.h"
#include "TestResponder.h"
#include "UrlCatcher.h"
#include "UserDataRecord.h"
#include "Waits.h"
#include "WriteFailure.h"
#include "ui_ExportReportDialog.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>

using namespace Zentho;
using Velkit::TestResponder;

namespace
{

// Joins string literals at compile time around the picture directory macro, so
// "report_radiometric" becomes that directory plus "/report_radiometric.jpg". The result is also
// compared with the path the picture list returns, so it has to keep the exact form under which
// the pictures were opened.
QString reportPicture(const char* name)
{
    return QStringLiteral(OSTREL_REPORT_PICTURES "/") + QLatin1String(name) + QStringLiteral(".jpg");
}

// What the replaced disk queries answer. They sit at namespace scope because plain functions have
// to read them. The start value is 2 to the power 40 bytes, far above the 10 MiB the wizard asks
// for, so the space check passes unless a test lowers it; init() puts both values back.
int64_t g_freeBytes = int64_t(1) << 40;
bool g_writable = true;
// Ignores the folder it is asked about, so a test cannot give two folders different amounts of
// room.
int64_t freeSpace(const QString&)
{
    return g_freeBytes;
}
bool writable(const QString&)
{
    return g_writable;
}

// Images can be compared pixel by pixel with QCOMPARE, which is why the step icons are turned into
// QImage before they are checked.
QImage pixmapImage(const QLabel* label)
{
    return label->pixmap(Qt::ReturnByValue).toImage();
}

// Goes through QPixmap on purpose: image equality also depends on the pixel format, and a label's
// picture has been through a pixmap as well. Loading straight into a QImage could give another
// format for the same icon.
QImage resourceImage(const QString& name)
{
    return QPixmap(QStringLiteral(":/Editor/ExportReportWidget/Images/ExportReportWidget/") + name).toImage();
}

// A PNG padded to exactly `bytes`; the reader stops at its end chunk.
QString paddedPng(const QString& path, qint64 bytes)
{
    // The 2:1 shape matters to logoSizeLimit(), which expects the logo to be shown at 95 by 47.
    QImage logo(400, 200, QImage::Format_RGB32);
    logo.fill(Qt::darkCyan);
    logo.save(path, "PNG");
    QFile file(path);
    // Append keeps the encoded picture and puts the padding behind it. Opening the file for plain
    // writing would cut it to nothing first.
    file.open(QIODevice::Append);
    // The file size is still that of the encoded picture here, so the difference is the number of
    // zero bytes needed. The requested size has to be larger than the encoded picture. The file is
    // closed when the function returns, so the caller sees the full size.
    file.write(QByteArray(int(bytes - file.size()), '\0'));
    return path;
}

} // namespace

// Qt Test runs initTestCase() once and init() and cleanup() around each test row. The opened
// pictures and the temporary folder are shared by the whole run, so a report written by one test
// is still on disk for the next. The writing tests therefore use report names of their own; a
// reused name would bring up the question about an existing report.
class TestExportReportDialog : public QObject
{
    Q_OBJECT

private:
    // Owned by the application object. The dialogs under test are not handed this pointer; the
    // rendering test uses it to look up picture sizes.
    MaterialTakedManager* m_manager = nullptr;
    // Ids in opening order: 1 and 2 are the radiometric pictures, 3 is the trailer picture.
    QList<int> m_open;
    QTemporaryDir m_dir;
    // Ends with a slash, so report names are appended directly. The tests that read the recorded
    // path back expect the slash too.
    QString m_folder;

    // A dialog on step 1 with every input filled and valid, the open
    // pictures as result rows.
    std::unique_ptr<ExportReportDialog> filledDialog(const QString& name = QStringLiteral("Roof"))
    {
        // Built from the user record as init() left it, then filled by hand. The working set has
        // all three ids, but only the first two become results, so the trailer picture stays out
        // of the report.
        auto dialog = std::make_unique<ExportReportDialog>();
        dialog->setWorkingSetIds(m_open);
        dialog->setSelectedPictures(m_open.mid(0, 2));
        Ui::ExportReportDialog* ui = dialog->form();
        // Leaves the template step, which checks nothing, so the inputs can be filled afterwards.
        ui->m_pNextBtn->click();
        ui->m_pReportNameEdit->setText(name);
        ui->themeEdit->setText(QStringLiteral("Roof survey"));
        ui->authorEdit->setText(QStringLiteral("Ada"));
        ui->savedPathEdit->setText(m_folder);
        // Index 1 is ".pdf". With the name "Roof" the report becomes Roof.pdf/Roof.pdf below
        // m_folder: a folder and a file of the same name.
        ui->m_pFormatComBox->setCurrentIndex(1);
        return dialog;
    }

    // True once the finish signal has been handled.
    static bool waitForRun(ExportReportDialog& dialog)
    {
        // Keeps the event loop running while it waits, which a finish signal from the writer needs
        // in order to be delivered; a blocking wait would hold it up. It gives false after 60
        // seconds, so callers have to check the result.
        return QTest::qWaitFor([&dialog]() { return !dialog.isExporting(); }, 60000);
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstOpeningShowsTheDataFolder();
    void recordedInputsComeBack_data();
    void recordedInputsComeBack();
    void builtInLogoOnlyOutsideTheNeutralEdition();
    void formHasEveryWidget_data();
    void formHasEveryWidget();
    void nextOnTheTemplatesChecksNothing();
    void checksStopAtTheFirstFailure_data();
    void checksStopAtTheFirstFailure();
    void existingReportAsksBeforeReuse();
    void failedReplaceKeepsTheEarlierPictures();
    void secondReportKeepsTheUsersFiles();
    void failedFirstReportLeavesNoFolder();
    void stepsMoveIconsLinesAndButtons();
    void resultListFollowsTheChoice();
    void deletingTheLastResultFailsTheCheck();
    void plainPicturesFromFiles();
    void logoSizeLimit_data();
    void logoSizeLimit();
    void templateCardsSwitchTheParameters();
    void runningWriterKeepsTheDialogOpen();
    void renderingsAreAskedForAsTheReportIsWritten();
    void outcomeAndOpenFolder();
};

void TestExportReportDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_folder = m_dir.filePath(QStringLiteral("out")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(m_folder));
    // Fixed before the first dialog is built, so text formatted through the default locale does
    // not vary with the machine running the tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_manager = new MaterialTakedManager(qApp);
    QVERIFY(m_manager->addMaterialTakedByPaths({ reportPicture("report_radiometric").toUtf8(),
        reportPicture("report_radiometric2").toUtf8(), QByteArray(OSTREL_EXAMPLE_DIR "/TrailerExample.jpg") }));
    // The ids are written out rather than asked for, which relies on the manager numbering
    // pictures from 1 in the order of the paths. The type check on id 3 catches a change of that
    // order for the trailer picture.
    m_open = { 1, 2, 3 };
    QCOMPARE(m_manager->getMaterialTakedType(3), int(MaterialTakedManager::TrailerTaked));
    // Stays in place for the whole run. Tests change the two globals behind the functions instead
    // of installing other ones.
    setDiskQueries(freeSpace, writable);
}

// Dialogs take their first inputs from the user record, and a successful step to the writing page
// stores the inputs there. Without this reset a row would start with the name, folder and format
// of the one before. Format 0 is ".doc".
void TestExportReportDialog::init()
{
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
    UserDataRecord record;
    record.setReportName(QString());
    record.setExportReportPath(QString());
    record.setReportTitle(QString());
    record.setReporterName(QString());
    record.setLogoPath(QString());
    record.setReportFormat(0);
    g_freeBytes = int64_t(1) << 40;
    g_writable = true;
}

// Runs after a failed check too, so a test that leaves early cannot pass on its dialog answers or
// the edition switch. The report writer and free-room overrides are not reset here; tests that set
// them must put them back themselves.
void TestExportReportDialog::cleanup()
{
    TestResponder::uninstall();
    Velkit::FileDialogs::setChooser(nullptr);
    TServer::setNeutralEditionForTesting(true);
}

void TestExportReportDialog::firstOpeningShowsTheDataFolder()
{
    const QString folder = LocationsSetting().exportedReportFolder();
    // Removed after its path was asked for, so the later check that the folder exists shows that
    // building the dialog created it.
    QDir(folder).removeRecursively();
    ExportReportDialog dialog;
    Ui::ExportReportDialog* ui = dialog.form();
    QCOMPARE(ui->savedPathEdit->text(), folder);
    QVERIFY(folder.endsWith(QStringLiteral("ExportedReport/")));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(ui->m_pFormatComBox->currentIndex(), 0);
    QCOMPARE(ui->m_pFormatComBox->currentData().toString(), QStringLiteral(".doc"));
    QCOMPARE(ui->LogoPositionCBox->currentData().toInt(), 1);
    QCOMPARE(dialog.windowFlags(), Qt::Dialog | Qt::FramelessWindowHint);
    QCOMPARE(ui->stackedWidget->currentIndex(), 0);
    QCOMPARE(ui->label_11->text(), QStringLiteral("Picture (scenario)"));
    QCOMPARE(ui->label_13->text(), QStringLiteral("Picture (Result)"));
    QVERIFY(dialog.logoPicture().isNull());
    QCOMPARE(dialog.templateNumber(), 1);
    // Asks isHidden() because the dialog is not shown in this test: isVisible() would be false for
    // every child, whereas isHidden() tells which ones were hidden explicitly.
    QVERIFY(ui->m_pTableView->isHidden());
    QVERIFY(ui->LogoPositionCBox->isHidden());
    QVERIFY(ui->m_pPreviousBtn->isHidden());
    QVERIFY(ui->m_pOpenFolderBtn->isHidden());
    QCOMPARE(dialog.dataModel()->rowCount(), 9);
    QCOMPARE(ui->m_pShowDataView->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

// A recorded value that is not acceptable comes back as an empty field, while the other fields
// keep theirs. The two bad names contain a path separator; the second is "..\x" once the C++
// escape is resolved.
void TestExportReportDialog::recordedInputsComeBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownTopic");
    QTest::newRow("ordinary") << "Roof"
                              << "Roof survey"
                              << "Roof"
                              << "Roof survey";
    QTest::newRow("name with a slash") << "a/b"
                                       << "Roof survey"
                                       << ""
                                       << "Roof survey";
    QTest::newRow("name leaving the folder") << "..\\x"
                                             << "Roof survey"
                                             << ""
                                             << "Roof survey";
    // A percent sign followed by a digit is a place marker for QString::arg(), so "%2" in a topic
    // could be replaced when texts are put together.
    QTest::newRow("topic with a placeholder") << "Roof"
                                              << "50%2"
                                              << "Roof"
                                              << "";
}

void TestExportReportDialog::recordedInputsComeBack()
{
    QFETCH(QString, name);
    QFETCH(QString, topic);
    QFETCH(QString, shownName);
    QFETCH(QString, shownTopic);
    {
        // The record object is gone before the dialog is built, so the dialog has to work from
        // what was stored, not from this object.
        UserDataRecord record;
        record.setReportName(name);
        record.setReportTitle(topic);
        record.setReporterName(QStringLiteral("Ada Inspector"));
        record.setExportReportPath(m_folder);
        record.setReportFormat(1);
    }
    ExportReportDialog dialog;
    Ui::ExportReportDialog* ui = dialog.form();
    QCOMPARE(ui->m_pReportNameEdit->text(), shownName);
    QCOMPARE(ui->themeEdit->text(), shownTopic);
    QCOMPARE(ui->authorEdit->text(), QStringLiteral("Ada Inspector"));
    QCOMPARE(ui->authorEdit->toolTip(), QStringLiteral("Ada Inspector"));
    QCOMPARE(ui->savedPathEdit->text(), m_folder);
    QCOMPARE(ui->m_pFormatComBox->currentData().toString(), QStringLiteral(".pdf"));
}

// The record names a logo file that does not exist, so no logo of the user's can be loaded. The
// neutral edition then shows none, while the other one falls back to the built-in picture. Its
// path stays empty, which keeps the fallback distinguishable from a logo chosen from a file.
void TestExportReportDialog::builtInLogoOnlyOutsideTheNeutralEdition()
{
    UserDataRecord().setLogoPath(m_dir.filePath(QStringLiteral("missing.png")));
    {
        ExportReportDialog neutral;
        QVERIFY(neutral.logoPicture().isNull());
        QVERIFY(neutral.form()->logoWidget->logo().isNull());
    }
    // Read when a dialog is built, so it has to be set before the second dialog. cleanup()
    // switches back to the neutral edition.
    TServer::setNeutralEditionForTesting(false);
    ExportReportDialog branded;
    QVERIFY(!branded.logoPicture().isNull());
    QCOMPARE(branded.logoPicture().toImage(), QPixmap(QStringLiteral(":/Editor/Images/NorvaneLogo.png")).toImage());
    QVERIFY(!branded.form()->logoWidget->logo().isNull());
    QVERIFY(branded.form()->logoWidget->logoPath().isEmpty());
}

void TestExportReportDialog::formHasEveryWidget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QSize>("fixedSize");
    // A default QSize is invalid (-1 by -1), which tells the test to skip the size comparison for
    // that widget.
    const QSize none;
    QTest::newRow("label_7") << "label_7"
                             << "Velkit::CLabel" << none;
    QTest::newRow("m_pCloseBtn") << "m_pCloseBtn"
                                 << "QPushButton" << QSize(24, 24);
    for (const char* icon : { "m_pStepLabel1", "m_pStepLabel2", "m_pStepLabel3" })
        QTest::newRow(icon) << icon << "QLabel" << QSize(32, 32);
    for (const char* line : { "line", "line_2" })
        QTest::newRow(line) << line << "QFrame" << QSize(63, 1);
    for (const char* caption : { "m_pStep1Label", "m_pStep2Label", "m_pStep3Label" })
        QTest::newRow(caption) << caption << "Velkit::CLabel" << QSize(150, 20);
    QTest::newRow("stackedWidget") << "stackedWidget"
                                   << "QStackedWidget" << none;
    QTest::newRow("line_3") << "line_3"
                            << "QFrame" << none;
    for (const char* button : { "m_pPreviousBtn", "m_pNextBtn", "m_pOpenFolderBtn" })
        QTest::newRow(button) << button << "QPushButton" << QSize(92, 32);
    for (const char* card : { "m_pTemplateLabel1", "m_pTemplateLabel2" })
        QTest::newRow(card) << card << "Zentho::TemplateLabel" << QSize(270, 315);
    for (const char* box : { "m_pTemplate1", "m_pTemplate2" })
        QTest::newRow(box) << box << "QCheckBox" << none;
    QTest::newRow("scrollArea_2") << "scrollArea_2"
                                  << "Velkit::CScrollArea" << none;
    QTest::newRow("scrollAreaWidgetContents") << "scrollAreaWidgetContents"
                                              << "QWidget" << none;
    for (const char* edit : { "m_pReportNameEdit", "savedPathEdit", "themeEdit", "authorEdit" })
        QTest::newRow(edit) << edit << "Velkit::CLineEdit" << QSize(240, 28);
    // Object names are matched letter by letter, so the spelling here has to be the one used in
    // the form.
    QTest::newRow("selectReortPathBtn") << "selectReortPathBtn"
                                        << "Velkit::CToolButton" << QSize(24, 24);
    for (const char* box : { "m_pFormatComBox", "LogoPositionCBox" })
        QTest::newRow(box) << box << "Velkit::CComboBox" << QSize(240, 28);
    QTest::newRow("logoWidget") << "logoWidget"
                                << "Zentho::LogoWidget" << QSize(95, 95);
    QTest::newRow("m_pInfoLabel") << "m_pInfoLabel"
                                  << "QLabel" << QSize(125, 95);
    for (const char* adder : { "m_pSelectPicWidget", "m_pSelectPicWidget2" })
        QTest::newRow(adder) << adder << "Zentho::AddPicturesWidget" << none;
    for (const char* list : { "m_pTableView", "m_pNeedExportView" })
        QTest::newRow(list) << list << "Zentho::SelectPicView" << QSize(240, 172);
    QTest::newRow("m_pShowDataView") << "m_pShowDataView"
                                     << "Velkit::CTableView" << QSize(240, 210);
    for (const char* label : { "BaseInfoLabel", "FileNameLabel", "label", "label_5", "ReportHPLabel", "label_2",
             "authorLabel", "label_4", "label_10", "label_11", "ContentsLabel", "label_13", "label_12" })
        QTest::newRow(label) << label << "Velkit::CLabel" << none;
    for (const char* box : { "widget", "widget_2", "widget_3", "widget_4" })
        QTest::newRow(box) << box << "QWidget" << none;
    QTest::newRow("m_pExportImageLabel") << "m_pExportImageLabel"
                                         << "QLabel" << none;
    QTest::newRow("m_pExportTextLabel") << "m_pExportTextLabel"
                                        << "QLabel" << none;
}

// Builds a fresh dialog for each row and looks the widget up by object name, at whatever depth it
// sits in the form.
void TestExportReportDialog::formHasEveryWidget()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QSize, fixedSize);
    ExportReportDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("ExportReportDialog"));
    QCOMPARE(dialog.minimumSize(), QSize(636, 614));
    auto* widget = dialog.findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    // inherits() also accepts derived classes, so a row naming QPushButton still passes if the
    // form uses a subclass of it. On a mismatch the message gives the actual class.
    QVERIFY2(widget->inherits(className.toLatin1().constData()),
        qPrintable(name + QStringLiteral(" is a ") + QString::fromLatin1(widget->metaObject()->className())));
    if (fixedSize.isValid()) {
        // A fixed size shows as equal minimum and maximum sizes, so both are compared with the one
        // expected value.
        QCOMPARE(widget->minimumSize(), fixedSize);
        QCOMPARE(widget->maximumSize(), fixedSize);
    }
}

void TestExportReportDialog::nextOnTheTemplatesChecksNothing()
{
    ExportReportDialog dialog;
    // An empty name is refused on the next step, as the first row of checksStopAtTheFirstFailure()
    // shows, so moving on here proves that leaving the templates does not run that check.
    dialog.form()->m_pReportNameEdit->clear();
    dialog.form()->m_pNextBtn->click();
    QCOMPARE(dialog.currentStep(), 1);
    QCOMPARE(dialog.form()->stackedWidget->currentIndex(), 1);
    // A refusal's tip shows 300 ms after the check.
    QVERIFY(Test::staysFalse([]() { return !TestResponder::toolTips().isEmpty(); }, 400));
}

// The number picks the case that spoils the inputs, the widget is the one that must get focus and
// tip, and the text is the id of the message. Row 1 also covers precedence: with several inputs
// empty, the name is reported.
void TestExportReportDialog::checksStopAtTheFirstFailure_data()
{
    QTest::addColumn<int>("failing");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");
    QTest::newRow("1 name, all empty") << 1 << "m_pReportNameEdit"
                                       << "CannotBeEmpty";
    QTest::newRow("2 topic") << 2 << "themeEdit"
                             << "CannotBeEmpty";
    QTest::newRow("3 author") << 3 << "authorEdit"
                              << "CannotBeEmpty";
    QTest::newRow("4 no result picture") << 4 << "m_pNeedExportView"
                                         << "ChooseAtLeastOneOfflmjVimUHb";
    QTest::newRow("5 no folder") << 5 << "savedPathEdit"
                                 << "TheSavePathCannotBeEriGCTdR";
    QTest::newRow("6 folder missing") << 6 << "savedPathEdit"
                                      << "TheFolderWhereTheFilbLZbJdjV";
    QTest::newRow("7 not writable") << 7 << "savedPathEdit"
                                    << "DirectoryWritesWithovNBIbbtM";
    // The limit is 10 * 1024 * 1024 = 10485760 bytes and this row offers 10485759. Keep it last:
    // it ends by writing Roof.pdf, and each row checks that this path does not exist yet.
    QTest::newRow("8 one byte short of 10 MiB") << 8 << "savedPathEdit"
                                                << "InsufficientDiskSpacevbnDqtcm";
}

void TestExportReportDialog::checksStopAtTheFirstFailure()
{
    QFETCH(int, failing);
    QFETCH(QString, widget);
    QFETCH(QString, text);
    std::unique_ptr<ExportReportDialog> dialog = filledDialog();
    Ui::ExportReportDialog* ui = dialog->form();
    dialog->show();
    // Without an active window QApplication::focusWidget() gives null, and the focus check below
    // would fail for a reason unrelated to the wizard.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    switch (failing) {
    case 1:
        // Every field empty: the name is still the one reported.
        ui->themeEdit->clear();
        ui->authorEdit->clear();
        ui->savedPathEdit->clear();
        dialog->resultPictureModel()->removeRows(0, dialog->resultPictureModel()->rowCount());
        ui->m_pReportNameEdit->clear();
        break;
    case 2:
        ui->themeEdit->clear();
        break;
    case 3:
        ui->authorEdit->clear();
        break;
    case 4:
        dialog->resultPictureModel()->removeRows(0, dialog->resultPictureModel()->rowCount());
        break;
    case 5:
        ui->savedPathEdit->clear();
        break;
    case 6:
        // A well-formed path that was not created, so the field is filled and the check for a
        // missing folder is the one that refuses.
        ui->savedPathEdit->setText(m_dir.filePath(QStringLiteral("nowhere")) + QLatin1Char('/'));
        break;
    case 7:
        g_writable = false;
        break;
    case 8:
        g_freeBytes = 10485759;
        break;
    }
    // Cleared after the inputs were spoiled, so the tips counted below come from this click.
    TestResponder::clearRecords();
    ui->m_pNextBtn->click();
    QCOMPARE(dialog->currentStep(), 1);
    QWidget* field = dialog->findChild<QWidget*>(widget);
    QCOMPARE(QApplication::focusWidget(), field);
    // Together with the retry on the next line this pins the delay: no tip right after the click,
    // exactly one a little later.
    QVERIFY2(TestResponder::toolTips().isEmpty(), "the tip waits 300 ms");
    QTRY_COMPARE(TestResponder::toolTips().size(), 1);
    const TestResponder::ToolTipRecord tip = TestResponder::toolTips().first();
    QCOMPARE(tip.text, text);
    QCOMPARE(tip.widget.data(), field);
    QCOMPARE(tip.position, field->mapToGlobal(QPoint(0, 0)));
    // A refused step must leave no trace: the name blanked by init() is still blank in the record,
    // and nothing was created in the report folder.
    QCOMPARE(UserDataRecord().reportName(), QString());
    QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("Roof.pdf")));

    if (failing == 8) {
        // Exactly 10 MiB free is enough.
        g_freeBytes = 10485760;
        // The same dialog carries on after a refusal, without being filled again. The limit itself
        // counts as enough room, so this click starts a real report, and the test has to wait for
        // it before the dialog is destroyed.
        ui->m_pNextBtn->click();
        QCOMPARE(dialog->currentStep(), 2);
        QVERIFY(waitForRun(*dialog));
    }
}

void TestExportReportDialog::existingReportAsksBeforeReuse()
{
    std::unique_ptr<ExportReportDialog> dialog = filledDialog(QStringLiteral("Again"));
    // An empty folder with the report's name is enough to bring up the question; there is no
    // report file inside it.
    QVERIFY(QDir().mkpath(m_folder + QStringLiteral("Again.pdf")));
    QStringList labels;
    QString question;
    // Notes the button texts and the question, then declines. Other dialogs are declined without
    // being noted, so the lists below describe the warning alone.
    TestResponder::install([&](QDialog* shown) {
        auto* warning = qobject_cast<Velkit::CWarningDlg*>(shown);
        if (!warning)
            return TestResponder::Answer::Cancel;
        labels << warning->GetConfirmBtn()->text() << warning->GetCancelBtn()->text();
        question = warning->text();
        return TestResponder::Answer::Cancel;
    });
    dialog->form()->m_pNextBtn->click();
    // Comparing the whole list also shows that the question came once; a second one would have
    // added two more labels.
    QCOMPARE(labels, (QStringList { "Confirm", "UndoMerge" }));
    QCOMPARE(question,
        QStringLiteral("<b><font size=\"5\" color=\"#E7F2FF\">TheFileAlreadyExistselsWvfIh</font></b><br />"));
    QCOMPARE(dialog->currentStep(), 1);
    // Declining must not store the inputs. They are recorded once the step to the writing page
    // goes through, as the checks after the second click show.
    QCOMPARE(UserDataRecord().reportName(), QString());

    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
    dialog->form()->m_pNextBtn->click();
    QCOMPARE(dialog->currentStep(), 2);
    UserDataRecord record;
    QCOMPARE(record.reportName(), QStringLiteral("Again"));
    QCOMPARE(record.exportReportPath(), m_folder);
    QCOMPARE(record.reportTitle(), QStringLiteral("Roof survey"));
    QCOMPARE(record.reporterName(), QStringLiteral("Ada"));
    QCOMPARE(record.logoPath(), QString());
    QCOMPARE(record.reportFormat(), 1);
    QVERIFY(waitForRun(*dialog));
    // QFileInfo::size() is 0 for a file that does not exist, so this one check covers both a
    // missing and an empty report.
    QVERIFY(QFileInfo(m_folder + QStringLiteral("/Again.pdf/Again.pdf")).size() > 0);
}

// Replacing a report whose writing fails: the earlier report keeps its file
// and every picture beside it, and nothing of the attempt is left aside.
void TestExportReportDialog::failedReplaceKeepsTheEarlierPictures()
{
    std::unique_ptr<ExportReportDialog> dialog = filledDialog(QStringLiteral("Replaced"));
    const QString report = m_folder + QStringLiteral("Replaced.pdf");
    // Creates the report folder and its picture folder in one go, standing in for a report from an
    // earlier run.
    QVERIFY(QDir().mkpath(report + QStringLiteral("/res")));
    QVERIFY(Test::writeFile(report + QStringLiteral("/Replaced.pdf"), "%PDF-earlier report"));
    QVERIFY(Test::writeFile(report + QStringLiteral("/res/IR0.png"), "earlier IR0"));
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
    // Writes half of the bytes and returns that smaller count, so the caller sees a short write.
    // With 1000 bytes to write, 500 reach the file and 500 is returned.
    setReportFileWriter([](QIODevice& file, const QByteArray& bytes) -> qint64 {
        return file.write(bytes.left(bytes.size() / 2));
    });
    dialog->form()->m_pNextBtn->click();
    QCOMPARE(dialog->currentStep(), 2);
    // Kept in a variable because a failing QVERIFY returns at once: the override has to be taken
    // back first, or later tests would go on writing half files.
    const bool ran = waitForRun(*dialog);
    setReportFileWriter(nullptr);
    QVERIFY(ran);
    QVERIFY(!dialog->form()->m_pOpenFolderBtn->isEnabled());
    QCOMPARE(Test::readFile(report + QStringLiteral("/Replaced.pdf")), QByteArray("%PDF-earlier report"));
    // Comparing the complete listing also catches pictures of the failed attempt that were left
    // beside the earlier one.
    QCOMPARE(QDir(report + QStringLiteral("/res")).entryList(QDir::Files), QStringList { "IR0.png" });
    QCOMPARE(Test::readFile(report + QStringLiteral("/res/IR0.png")), QByteArray("earlier IR0"));
    QVERIFY(!QFileInfo::exists(report + QStringLiteral("/res.earlier")));
}

// A report written again into its folder replaces only the files it writes
// itself: a photo and a hidden file the user keeps in "res" stay as they were.
void TestExportReportDialog::secondReportKeepsTheUsersFiles()
{
    const QString res = m_folder + QStringLiteral("Twice.pdf/res/");
    // The hex escape stops at "P" because that is not a hex digit. Text beginning with a letter
    // from A to F would be read as part of the number.
    const QByteArray photo = QByteArray("\x89PNG the user's own photo");
    // The first run creates the folder and the test then adds the user's files, so the second run
    // has something to preserve. The question about the existing report in the second run is
    // answered by the Confirm that init() installed.
    for (int run = 0; run < 2; ++run) {
        std::unique_ptr<ExportReportDialog> dialog = filledDialog(QStringLiteral("Twice"));
        dialog->form()->m_pNextBtn->click();
        QVERIFY(waitForRun(*dialog));
        // Both runs must end with the success text. A second run that failed would also leave the
        // user's files alone and prove nothing.
        QCOMPARE(dialog->form()->m_pExportTextLabel->text(), QStringLiteral("RnvmXrwpcVaVvkXTnf"));
        if (run == 0) {
            QVERIFY(Test::writeFile(res + QStringLiteral("photo.png"), photo));
            QVERIFY(Test::writeFile(res + QStringLiteral(".hidden"), "hidden"));
        }
    }
    QCOMPARE(Test::readFile(res + QStringLiteral("photo.png")), photo);
    QCOMPARE(Test::readFile(res + QStringLiteral(".hidden")), QByteArray("hidden"));
    QVERIFY(QFile::exists(res + QStringLiteral("IR0.png")));
}

// A first report that cannot be written (the disk is full) leaves no folder
// of its own behind.
void TestExportReportDialog::failedFirstReportLeavesNoFolder()
{
    std::unique_ptr<ExportReportDialog> dialog = filledDialog(QStringLiteral("NoRoom"));
    // The disk fills up halfway through the report file.
    setReportFileWriter([](QIODevice& file, const QByteArray& bytes) -> qint64 {
        return file.write(bytes.left(bytes.size() / 2));
    });
    dialog->form()->m_pNextBtn->click();
    // Held back until the writer override is removed, since the check on the next lines may leave
    // the test.
    const bool ran = waitForRun(*dialog);
    setReportFileWriter(nullptr);
    QVERIFY(ran);
    QVERIFY(!dialog->form()->m_pOpenFolderBtn->isEnabled());
    // If the folder is still there, the failure message lists what is in it.
    QVERIFY2(!QFileInfo::exists(m_folder + QStringLiteral("NoRoom.pdf")),
        qPrintable(QDir(m_folder + QStringLiteral("NoRoom.pdf")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(',')));
}

void TestExportReportDialog::stepsMoveIconsLinesAndButtons()
{
    std::unique_ptr<ExportReportDialog> dialog = filledDialog(QStringLiteral("Steps"));
    Ui::ExportReportDialog* ui = dialog->form();
    // On step 1 after one step forward.
    QCOMPARE(pixmapImage(ui->m_pStepLabel1), resourceImage(QStringLiteral("icon_step_complete.png")));
    // The current step has an "operating" icon, a step behind it the "complete" one and a step not
    // reached yet "unoperate". The line between two steps is blue once the later one has been
    // reached and white again after going back.
    QCOMPARE(pixmapImage(ui->m_pStepLabel2), resourceImage(QStringLiteral("icon_step2_operating.png")));
    QCOMPARE(ui->line->styleSheet(), QStringLiteral("border:1px solid #2196F2;"));
    QVERIFY(!ui->m_pNextBtn->isHidden());
    QVERIFY(!ui->m_pPreviousBtn->isHidden());
    QVERIFY(ui->m_pOpenFolderBtn->isHidden());

    ui->m_pPreviousBtn->click();
    QCOMPARE(dialog->currentStep(), 0);
    QCOMPARE(pixmapImage(ui->m_pStepLabel2), resourceImage(QStringLiteral("icon_step2_unoperate.png")));
    QCOMPARE(pixmapImage(ui->m_pStepLabel1), resourceImage(QStringLiteral("icon_step1_operating.png")));
    QCOMPARE(ui->line->styleSheet(), QStringLiteral("border:1px solid #FFFFFF;"));
    QVERIFY(ui->m_pPreviousBtn->isHidden());

    // The first click leaves the templates unchecked, the second runs the checks of step 1. That
    // it gets through shows that going back kept the inputs. It also starts the writing.
    ui->m_pNextBtn->click();
    ui->m_pNextBtn->click();
    QCOMPARE(dialog->currentStep(), 2);
    QCOMPARE(pixmapImage(ui->m_pStepLabel3), resourceImage(QStringLiteral("icon_step3_operating.png")));
    QCOMPARE(ui->line_2->styleSheet(), QStringLiteral("border:1px solid #2196F2;"));
    QVERIFY(ui->m_pNextBtn->isHidden());
    QVERIFY(!ui->m_pOpenFolderBtn->isHidden());
    // The Previous button is hidden while a report is written, so going back can be tested only
    // after the run has ended.
    QVERIFY(waitForRun(*dialog));
    QVERIFY(!ui->m_pPreviousBtn->isHidden());
    ui->m_pPreviousBtn->click();
    QCOMPARE(dialog->currentStep(), 1);
    QCOMPARE(pixmapImage(ui->m_pStepLabel3), resourceImage(QStringLiteral("icon_step3_unoperate.png")));
    QCOMPARE(ui->line_2->styleSheet(), QStringLiteral("border:1px solid #FFFFFF;"));
}

void TestExportReportDialog::resultListFollowsTheChoice()
{
    ExportReportDialog dialog;
    // Set before choosing pictures, as filledDialog() does too.
    dialog.setWorkingSetIds(m_open);
    SelectedPicModel* list = dialog.resultPictureModel();
    // An id that is not open is skipped; duplicates are not looked for.
    dialog.setSelectedPictures({ 1, 99, 2, 3 });
    QCOMPARE(list->pictureIds(), (QList<int> { 1, 2, 3 }));
    QCOMPARE(list->index(0, 0).data().toString(), QStringLiteral("report_radiometric.jpg"));
    QCOMPARE(list->index(0, 0).data(SelectedPicModel::PathRole).toString(), reportPicture("report_radiometric"));
    QCOMPARE(list->index(0, 1).data(Velkit::ClickablePixmap).toString(),
        QStringLiteral(":/Editor/ToolBar/Images/ToolBar/icon_deleteall_nor.svg"));
    // Qt alignment flags added up: 129 is left (1) plus vertically centred (128), and 130 is right
    // (2) plus vertically centred (128).
    QCOMPARE(list->index(0, 0).data(Qt::TextAlignmentRole).toInt(), 129);
    QCOMPARE(list->index(0, 1).data(Qt::TextAlignmentRole).toInt(), 130);

    // Choosing again with 2 unchecked: kept rows keep their order, new ones follow.
    dialog.onShowNeedAnaylsisPictures({ 3, 1 });
    QCOMPARE(list->pictureIds(), (QList<int> { 1, 3 }));
    // The list is now 1, 3 and the choice is 2, 1. Row 3 is dropped, 1 stays where it is and 2 is
    // appended, giving 1, 2 and not the order of the choice.
    dialog.onShowNeedAnaylsisPictures({ 2, 1 });
    QCOMPARE(list->pictureIds(), (QList<int> { 1, 2 }));
    // The widget for adding pictures has to agree with the list, otherwise its next choice would
    // start from outdated check marks.
    QCOMPARE(dialog.form()->m_pSelectPicWidget2->checkedIds(), (QList<int> { 1, 2 }));
}

void TestExportReportDialog::deletingTheLastResultFailsTheCheck()
{
    std::unique_ptr<ExportReportDialog> dialog = filledDialog();
    Ui::ExportReportDialog* ui = dialog->form();
    SelectedPicModel* list = dialog->resultPictureModel();
    // Only a click on the delete picture removes a row.
    emit ui->m_pNeedExportView->signalClickedPixmap(list->index(0, 0), Velkit::HeaderCheckBox);
    QCOMPARE(list->rowCount(), 2);
    // Row 0 both times: after the first removal the second picture moves up. The index is fetched
    // again for each call because the old one is stale once its row is gone.
    emit ui->m_pNeedExportView->signalClickedPixmap(list->index(0, 1), Velkit::ClickablePixmap);
    emit ui->m_pNeedExportView->signalClickedPixmap(list->index(0, 1), Velkit::ClickablePixmap);
    QCOMPARE(list->rowCount(), 0);
    QVERIFY(ui->m_pSelectPicWidget2->checkedIds().isEmpty());
    TestResponder::clearRecords();
    ui->m_pNextBtn->click();
    QCOMPARE(dialog->currentStep(), 1);
    QTRY_COMPARE(TestResponder::toolTips().size(), 1);
    QCOMPARE(TestResponder::toolTips().first().text, QStringLiteral("ChooseAtLeastOneOfflmjVimUHb"));
}

void TestExportReportDialog::plainPicturesFromFiles()
{
    std::unique_ptr<ExportReportDialog> dialog = filledDialog(QStringLiteral("Plain"));
    Ui::ExportReportDialog* ui = dialog->form();
    dialog->onSelectTemplate(1);
    QStringList files;
    // The first and last names are the same, so one file is listed twice, and the other two differ
    // from it in case or extension. The four entries separate matching by exact ending from
    // matching without regard to case.
    for (const char* name : { "site.jpeg", "SITE.JPEG", "site.jpg", "site.jpeg" }) {
        const QString path = m_dir.filePath(QLatin1String(name));
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        picture.save(path, "JPEG");
        files.append(path);
    }
    // Has to be set before the click, because the file dialog is asked for while the click is
    // handled.
    TestResponder::setFileChoice(files);
    ui->m_pSelectPicWidget->addButton()->click();
    QCOMPARE(TestResponder::fileRequests().last().filter, QStringLiteral("ImagesFilterJpgPngBmpQzRw"));
    SelectedPicModel* plain = dialog->plainPictureModel();
    QCOMPARE(plain->picturePaths(), files);
    QCOMPARE(plain->index(1, 0).data().toString(), QStringLiteral("SITE.JPEG"));
    // Pictures added from files are known by path and have no id from the picture manager, so the
    // id role gives an invalid value.
    QVERIFY(!plain->index(0, 0).data(SelectedPicModel::IdRole).isValid());

    // Connected before the click: the signal is already counted when the click returns.
    QSignalSpy hot(dialog.get(), &ExportReportDialog::signalDealHotImage);
    ui->m_pNextBtn->click();
    QCOMPARE(dialog->currentStep(), 2);
    QCOMPARE(hot.count(), 1);
    // Just the entries ending in lower-case ".jpeg" are passed on. "SITE.JPEG" and "site.jpg" are
    // left out, and the repeated path appears twice because duplicates are not merged.
    QCOMPARE(hot.at(0).at(0).value<QList<QString>>(), (QList<QString> { files[0], files[3] }));
    QVERIFY(waitForRun(*dialog));
}

void TestExportReportDialog::logoSizeLimit_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("accepted");
    // The limit is 1024 * 1024 = 1048576 bytes and belongs to the accepted sizes; the second row
    // is the first size beyond it.
    QTest::newRow("exactly 1 MiB") << qint64(1048576) << true;
    QTest::newRow("one byte more") << qint64(1048577) << false;
}

void TestExportReportDialog::logoSizeLimit()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, accepted);
    ExportReportDialog dialog;
    const QString path = paddedPng(m_dir.filePath(QStringLiteral("logo%1.png").arg(bytes)), bytes);
    // Makes sure the padding hit the exact size, since a file off by one byte would test the wrong
    // side of the limit.
    QCOMPARE(QFileInfo(path).size(), bytes);
    TestResponder::setFileChoice({ path });
    // Emits the widget's signal in place of a user's click, so what is tested is the dialog's
    // handling: picking the file, checking its size and loading it.
    emit dialog.form()->logoWidget->signalUpload();
    QCOMPARE(!dialog.logoPicture().isNull(), accepted);
    QCOMPARE(dialog.form()->logoWidget->logoPath(), accepted ? path : QString());
    // A refused logo leaves picture and path empty and is explained in one dialog.
    if (!accepted) {
        QCOMPARE(TestResponder::dialogs().size(), 1);
        QCOMPARE(TestResponder::dialogs().first().text, QStringLiteral("ThePictureSizeShouldSdNyCPHJ"));
        QCOMPARE(TestResponder::dialogs().first().model, 1);
        return;
    }
    // The picture shown is fitted into the 95 by 95 widget with its proportions kept: 400 by 200
    // at width 95 gives a height of 47.5, shown as 47.
    QCOMPARE(dialog.form()->logoWidget->logo().size(), QSize(95, 47));
    emit dialog.form()->logoWidget->signalDelete();
    QVERIFY(dialog.logoPicture().isNull());
    QVERIFY(dialog.form()->logoWidget->logoPath().isEmpty());
}

void TestExportReportDialog::templateCardsSwitchTheParameters()
{
    ExportReportDialog dialog;
    Ui::ExportReportDialog* ui = dialog.form();
    // A press on the card and, further down, a click on the check box are two ways to the same
    // choice. Both have to move the number, the check marks and the parameters together.
    QTest::mousePress(ui->m_pTemplateLabel2, Qt::LeftButton);
    QCOMPARE(dialog.templateNumber(), 2);
    QVERIFY(ui->m_pTemplate2->isChecked());
    QVERIFY(!ui->m_pTemplate1->isChecked());
    QCOMPARE(ui->m_pTemplateLabel2->styleSheet(), QStringLiteral("border:4px solid #02BF0F;"));
    QCOMPARE(ui->m_pTemplateLabel1->styleSheet(), QStringLiteral("border:None;"));
    QVERIFY(!ui->m_pTableView->isHidden());
    QVERIFY(!ui->LogoPositionCBox->isHidden());
    // The second template shows more inputs, so the scrolled form may grow to 1080; with the first
    // template it is held to 820.
    QCOMPARE(ui->scrollAreaWidgetContents->maximumHeight(), 1080);

    ui->m_pTemplate1->click();
    QCOMPARE(dialog.templateNumber(), 1);
    QVERIFY(ui->m_pTableView->isHidden());
    QCOMPARE(ui->scrollAreaWidgetContents->maximumHeight(), 820);
    // Pressed while template 1 is chosen, so a card that reacted to the right button would show up
    // as a change to 2.
    QTest::mousePress(ui->m_pTemplateLabel2, Qt::RightButton);
    QCOMPARE(dialog.templateNumber(), 1);
}

void TestExportReportDialog::runningWriterKeepsTheDialogOpen()
{
    std::unique_ptr<ExportReportDialog> dialog = filledDialog(QStringLiteral("Held"));
    Ui::ExportReportDialog* ui = dialog->form();
    // Starts at zero, so the writer blocks in acquire() until the test releases it. That keeps the
    // run going for as long as the checks need, without depending on timing.
    QSemaphore gate;
    // Installed before the click that starts the run; set later, it could miss the start.
    dialog->writer()->setRunGate([&gate]() { gate.acquire(); });
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    ui->m_pNextBtn->click();
    QCOMPARE(dialog->currentStep(), 2);
    QVERIFY(dialog->writer()->isRunning());
    QVERIFY(!ui->m_pCloseBtn->isEnabled());
    QVERIFY(ui->m_pPreviousBtn->isHidden());
    QCOMPARE(ui->m_pExportImageLabel->movie() != nullptr, true);

    // Escape closes a QDialog through reject() and close() goes through the close event, so both
    // ways out have to be refused while the writer runs.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->close());
    QVERIFY(dialog->isVisible());
    // Open folder during the first run has no path yet.
    QTest::ignoreMessage(QtWarningMsg, "The path of folder is empty! It can not be opened.");
    // The announced warning is itself the check: Qt Test fails the test if a message it was told
    // to ignore does not arrive.
    ui->m_pOpenFolderBtn->click();

    gate.release();
    QVERIFY(waitForRun(*dialog));
    QCOMPARE(ui->m_pExportTextLabel->text(), QStringLiteral("RnvmXrwpcVaVvkXTnf"));
    QVERIFY(ui->m_pCloseBtn->isEnabled());
    QVERIFY(!ui->m_pPreviousBtn->isHidden());
    // close() gives true once the dialog accepts it, in contrast to the refusal during the run.
    QVERIFY(dialog->close());
    // The gate is declared after the dialog and would be destroyed before it. Ending the dialog
    // here means the callback that refers to the gate goes first.
    dialog.reset();
}

void TestExportReportDialog::outcomeAndOpenFolder()
{
    UrlCatcher catcher;
    // Takes over opening of file links, so the test can read the address and no file manager
    // appears.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");

    // The job folder path is a regular file: nothing can be written there.
    std::unique_ptr<ExportReportDialog> failing = filledDialog(QStringLiteral("Blocked"));
    QFile blocker(m_folder + QStringLiteral("Blocked.pdf"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    // The wizard still moves on to the writing page, so the obstacle shows up as a failed run, not
    // as a refused input.
    failing->form()->m_pNextBtn->click();
    QCOMPARE(failing->currentStep(), 2);
    QVERIFY(waitForRun(*failing));
    QCOMPARE(failing->form()->m_pExportTextLabel->text(), QStringLiteral("TTDCgGAXcCWCfrTdEl"));
    QCOMPARE(pixmapImage(failing->form()->m_pExportImageLabel).size(), QSize(150, 150));
    QVERIFY(failing->form()->m_pCloseBtn->isEnabled());
    QVERIFY(!failing->form()->m_pOpenFolderBtn->isEnabled());
    // On a full disk the failure says why.
    setFreeRoomForTests(0);
    // Uses the blocked path again, so writing fails as before and only the reason differs. The
    // free room set above is separate from g_freeBytes, which the input check reads and which is
    // still large; otherwise the wizard would stop at step 1.
    std::unique_ptr<ExportReportDialog> full = filledDialog(QStringLiteral("Blocked"));
    full->form()->m_pNextBtn->click();
    const bool ran = waitForRun(*full);
    // Taken back before the result is checked, so a failed check does not leave later reports
    // without room.
    setFreeRoomForTests(-1);
    QVERIFY(ran);
    QCOMPARE(full->form()->m_pExportTextLabel->text(), QStringLiteral("TTDCgGAXcCWCfrTdEl WriteFailureNoRoomQxTbeW"));

    std::unique_ptr<ExportReportDialog> dialog = filledDialog(QStringLiteral("Done"));
    dialog->form()->m_pNextBtn->click();
    QVERIFY(waitForRun(*dialog));
    QCOMPARE(dialog->form()->m_pExportTextLabel->text(), QStringLiteral("RnvmXrwpcVaVvkXTnf"));
    QVERIFY(dialog->form()->m_pOpenFolderBtn->isEnabled());
    const QFileInfo report(dialog->reportPath());
    QVERIFY2(report.size() > 0, qPrintable(dialog->reportPath()));
    dialog->form()->m_pOpenFolderBtn->click();
    QCOMPARE(catcher.urls.size(), 1);
    // Compares canonical paths because the temporary folder may be reached through a symbolic
    // link. The link has to lead to the folder that holds the report, not to the report file.
    QCOMPARE(QFileInfo(catcher.urls.first().toLocalFile()).canonicalFilePath(), report.absoluteDir().canonicalPath());
    // The catcher is a local object, so the handler must not stay registered after the test.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// Asked for as the report is written, one picture an event-loop pass while
// the wizard shows its progress; the writer takes them in place of the
// pictures' own.
void TestExportReportDialog::renderingsAreAskedForAsTheReportIsWritten()
{
    std::unique_ptr<ExportReportDialog> dialog = filledDialog(QStringLiteral("Rendered"));
    int passes = 0;
    QTimer ticker;
    // A timer with interval 0 fires as the event loop comes round, so the counter serves as a
    // clock of event-loop passes.
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, this, [&passes] { ++passes; });
    ticker.start();
    QList<QList<int>> asked;
    QList<int> passesAsked;
    // Notes which ids were asked for and at which pass, then returns one JPEG per id.
    dialog->setThermalRenderer([&](const QList<int>& ids) {
        asked << ids;
        passesAsked << passes;
        QMap<int, QByteArray> renderings;
        for (int id : ids) {
            // Has the size of the picture's own thermal image, so the rendering can stand in for
            // it without a change of size.
            QImage solid(m_manager->analysedPicture(id)->getPicInfo().thermalImageSize, QImage::Format_RGB32);
            solid.fill(QColor(255, 0, 255));
            // Indexing the map creates the entry, and the buffer writes straight into its byte
            // array, so nothing has to be copied back afterwards.
            QBuffer buffer(&renderings[id]);
            buffer.open(QIODevice::WriteOnly);
            solid.save(&buffer, "JPEG", 100);
        }
        return renderings;
    });
    // Lets pending events run first, so the empty list shows that filling in the wizard does not
    // request renderings ahead of time.
    QTest::qWait(0);
    QVERIFY(asked.isEmpty());
    dialog->form()->m_pNextBtn->click();
    QVERIFY(waitForRun(*dialog));
    QCOMPARE(dialog->form()->m_pExportTextLabel->text(), QStringLiteral("RnvmXrwpcVaVvkXTnf"));
    // Two calls with one id each, in list order. The trailer picture is open but not among the
    // results, so it is not asked for.
    QCOMPARE(asked, (QList<QList<int>> { { m_open.at(0) }, { m_open.at(1) } }));
    // A higher count at the second call means the event loop ran in between, which is what lets
    // the progress display move.
    QVERIFY2(passesAsked.at(1) > passesAsked.at(0), "both pictures were rendered in one pass");
    const QImage written(QFileInfo(dialog->reportPath()).absolutePath() + QStringLiteral("/res/IR0.png"));
    QVERIFY(!written.isNull());
    const QColor centre = written.pixelColor(written.width() / 2, written.height() / 2);
    // JPEG does not keep colours exactly, so the centre has to be near magenta, not equal to it.
    // The thermal picture's own pixels would not be expected to pass all three limits.
    QVERIFY2(centre.red() > 240 && centre.green() < 16 && centre.blue() > 240, qPrintable(centre.name()));
}

// The include below is needed because the test class with Q_OBJECT is defined in this source file,
// so its generated code has to be compiled along with it.
OSTREL_TEST_MAIN(TestExportReportDialog)
#include "tst_exportreportdialog.moc"
