// The report wizard inside the running program with the two fixture
// radiometric pictures open: a sectioned PDF with a logo and a plain
// picture, written again with one picture less, then as ".doc" opened in
// LibreOffice. Snapshots of the three steps are for a person to look at.
#include "AddPicturesWidget.h"
#include "CNomalMessage.h"
#include "CPushButton.h"
#include "CWarningDlg.h"
#include "ExportReportDialog.h"
#include "FileContents.h"
#include "FormatStrategy.h"
#include "LogoWidget.h"
#include "MainFrameServices.h"
#include "MaterialTakedManager.h"
#include "ProgramRunner.h"
#include "ReportTools.h"
#include "SDataCheckBoxModel.h"
#include "SelectedPicModel.h"
#include "Snapshot.h"
#include "TestEnvironment.h"
#include "TestResponder.h"
#include "UserDataRecord.h"
#include "WriteFailure.h"
#include "ui_ExportReportDialog.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QtTest>

using namespace Zentho;
using namespace Zentho::Test;
using Velkit::TestResponder;

namespace
{

// Asks pdftotext to write to standard output and returns the simplified text. A failed run gives
// an empty string, which would satisfy a check that some word is absent, so the callers test for a
// word that must be present first.
QString pdfText(const QString& pdf)
{
    const Tool text = runTool(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    return text.exitCode == 0 ? simplifiedText(text.out) : QString();
}

// Answers false if the export is still going after 120000 ms. qWaitFor keeps handling events
// meanwhile, so the wizard stays alive and can finish its run during the wait.
bool waitForRun(ExportReportDialog* dialog)
{
    return QTest::qWaitFor([dialog]() { return !dialog->isExporting(); }, 120000);
}

// The pictures whose file name matches it are refused by the disk.
QRegularExpression g_refusedPicture;

// Takes the place of the report's picture writer through setReportPictureWriter. It answers -1, as
// QIODevice::write does on an error, when the bare file name matches g_refusedPicture; the folder
// plays no part. Other devices and files get the real write. An empty pattern matches every name,
// so the pattern has to be set before this function is installed.
qint64 refusingPictureWriter(QIODevice& device, const QByteArray& bytes)
{
    auto* file = qobject_cast<QFile*>(&device);
    if (file && g_refusedPicture.match(QFileInfo(file->fileName()).fileName()).hasMatch())
        return -1;
    return device.write(bytes);
}

} // namespace

// QtTest calls initTestCase first and then the other slots in the order they are declared. They
// share one running program, the pictures opened in initTestCase and one temporary folder, so
// whatever a slot changes in the program has to be put back before the next one runs.
class TestReportWizardE2E : public QObject
{
    Q_OBJECT

private:
    // Holds the logos, the plain picture and the reports; it is deleted together with the test
    // object.
    QTemporaryDir m_dir;
    // Ids of the two radiometric pictures in ascending order. The first one is the picture that is
    // later taken out of the report.
    QList<int> m_ids;

    // Opens the wizard the way the analysis tab does and runs `drive` once
    // it shows; answers when the wizard has closed.
    void runWizard(const std::function<void(ExportReportDialog*)>& drive)
    {
        // exec() blocks, so the driving code is queued beforehand and runs inside the wizard's own
        // event loop, where the wizard is the active modal widget. A failed QVERIFY or QCOMPARE
        // inside drive leaves only drive, so the closing step below still runs and exec() can
        // return.
        QTimer::singleShot(0, this, [drive]() {
            auto* dialog = qobject_cast<ExportReportDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            drive(dialog);
            // drive may have closed the wizard already. The pointer is still valid then, because
            // the wizard lives on the stack of runWizard and exec() can't return before this
            // function has.
            if (dialog->isVisible())
                dialog->form()->m_pCloseBtn->click();
        });
        ExportReportDialog wizard(QApplication::activeWindow());
        wizard.setWorkingSetIds(m_ids);
        wizard.setSelectedPictures(m_ids);
        wizard.exec();
    }

private slots:
    void initTestCase();
    void sectionedPdfThenFewerPicturesThenDoc();
    void closeButtonLeavesTheWizard();
    void noticesStandBesideTheWizard();
    void refusedPictureFailsTheReportByName_data();
    void refusedPictureFailsTheReportByName();
};

void TestReportWizardE2E::initTestCase()
{
    QVERIFY(m_dir.isValid());
    MaterialTakedManager* manager = MaterialTakedManager::find();
    QVERIFY(manager);
    // The program may already hold pictures, so the check is on the increase by two and not on a
    // total.
    const int before = manager->getMaterialTakedCount();
    QVERIFY(manager->addMaterialTakedByPaths(
        { reportPicture("report_radiometric").toUtf8(), reportPicture("report_radiometric2").toUtf8() }));
    QCOMPARE(manager->getMaterialTakedCount(), before + 2);
    // The ids are found by trying 1 to 99 and keeping those of the radiometric type, until there
    // are two. If pictures 1 and 3 were radiometric and 2 was not, the list would be 1, 3.
    for (int id = 1; m_ids.size() < 2 && id < 100; ++id) {
        if (manager->getMaterialTakedType(id) == MaterialTakedManager::RadiometricTaked)
            m_ids.append(id);
    }
    QCOMPARE(m_ids.size(), 2);
    // Every dialog handed to the responder is answered with Confirm. Without it, a modal question
    // such as the warning about an existing report would wait for a person.
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
}

void TestReportWizardE2E::sectionedPdfThenFewerPicturesThenDoc()
{
    QImage logo(400, 200, QImage::Format_ARGB32);
    logo.fill(QColor(20, 120, 160));
    const QString logoPath = m_dir.filePath(QStringLiteral("logo.png"));
    QVERIFY(logo.save(logoPath));
    QImage plain(320, 240, QImage::Format_RGB32);
    plain.fill(QColor(200, 180, 60));
    const QString plainPath = m_dir.filePath(QStringLiteral("site photo.png"));
    QVERIFY(plain.save(plainPath));
    // The trailing slash matters: the same string is typed into the wizard and later compared
    // exactly with the saved export path.
    const QString folder = m_dir.filePath(QStringLiteral("reports")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(folder));

    // These are filled while the wizard is open and checked after it has closed. If a check inside
    // the lambda fails, the later ones stay empty.
    QString pdfPath;
    QString docPath;
    QString firstText;
    QString secondText;
    runWizard([&](ExportReportDialog* dialog) {
        Ui::ExportReportDialog* ui = dialog->form();
        Test::snapshot(dialog, QStringLiteral("report-templates"));

        QTest::mouseClick(ui->m_pTemplateLabel2, Qt::LeftButton);
        QTest::mouseClick(ui->m_pNextBtn, Qt::LeftButton);
        QCOMPARE(ui->stackedWidget->currentIndex(), 1);
        // keyClicks adds to what the field holds, so a name that is already there has to go first.
        ui->m_pReportNameEdit->clear();
        QTest::keyClicks(ui->m_pReportNameEdit, QStringLiteral("Roof"));
        QTest::keyClicks(ui->themeEdit, QStringLiteral("Roof survey"));
        QTest::keyClicks(ui->authorEdit, QStringLiteral("Ada Inspector"));
        ui->savedPathEdit->setText(folder);
        // The choice must be set before the click, since the file request is answered during the
        // click and the logo path is compared straight after it, without waiting.
        TestResponder::setFileChoice({ logoPath });
        QTest::mouseClick(ui->logoWidget->findChild<QPushButton*>(QStringLiteral("m_pUploadBtn")), Qt::LeftButton);
        QCOMPARE(ui->logoWidget->logoPath(), logoPath);
        TestResponder::setFileChoice({ plainPath });
        QTest::mouseClick(ui->m_pSelectPicWidget->addButton(), Qt::LeftButton);
        QCOMPARE(dialog->plainPictureModel()->rowCount(), 1);
        // The logo's and the scene photos' dialogs name their filters alike.
        const QList<TestResponder::FileRequest> requests = TestResponder::fileRequests();
        // Guards the mid() below, which takes the last two requests: of five it takes those at
        // index 3 and 4, the logo's and the plain picture's.
        QVERIFY(requests.size() >= 2);
        for (const TestResponder::FileRequest& request : requests.mid(requests.size() - 2))
            QVERIFY2(request.filter.startsWith(QStringLiteral("Images (*.jpg *.png ")), qPrintable(request.filter));
        // The format is looked up by its extension, so the test depends on neither the order nor
        // the wording of the entries.
        ui->m_pFormatComBox->setCurrentIndex(ui->m_pFormatComBox->findData(QStringLiteral(".pdf")));
        // Goes with the later check that the report's text does not contain "Humidity".
        dialog->dataModel()->item(5, 0)->setCheckState(Qt::Unchecked);
        // As tall as the screen allows, scrolled to the logo: the logo, both
        // picture lists and the head of the data list show at once.
        const QSize size = dialog->size();
        dialog->resize(size.width(), 990);
        dialog->move(dialog->x(), 5);
        // The window may not be allowed to grow to 990: with a maximum height of 760, 760 is
        // expected.
        QTRY_COMPARE(dialog->height(), qMin(990, dialog->maximumHeight()));
        QScrollBar* scroll = ui->scrollArea_2->verticalScrollBar();
        // Leaves 12 pixels above the logo. With the logo at y 300 in the contents the bar is set
        // to 288, and the contents should then lie at y -288. The check reads the bar's value
        // back, because the bar limits it to its own range.
        scroll->setValue(ui->logoWidget->mapTo(ui->scrollAreaWidgetContents, QPoint(0, 0)).y() - 12);
        QTRY_COMPARE(ui->scrollAreaWidgetContents->y(), -scroll->value());
        Test::snapshot(dialog, QStringLiteral("report-parameters"));
        dialog->resize(size);

        QTest::mouseClick(ui->m_pNextBtn, Qt::LeftButton);
        QCOMPARE(ui->stackedWidget->currentIndex(), 2);
        QVERIFY(waitForRun(dialog));
        QVERIFY(ui->m_pOpenFolderBtn->isEnabled());
        // The finish picture replaces the animation once the layout has run.
        QTRY_COMPARE(ui->m_pExportImageLabel->size(), QSize(150, 150));
        Test::snapshot(dialog, QStringLiteral("report-done"));
        // The text is read now because the next run writes to the same path.
        pdfPath = dialog->reportPath();
        firstText = pdfText(pdfPath);

        // Again without the first picture, over the existing report.
        QTest::mouseClick(ui->m_pPreviousBtn, Qt::LeftButton);
        SelectedPicModel* results = dialog->resultPictureModel();
        // Sends the view's own signal for the picture in row 0, in place of a click at a position
        // in the list. Only the second picture may remain.
        emit ui->m_pNeedExportView->signalClickedPixmap(results->index(0, 1), Velkit::ClickablePixmap);
        QCOMPARE(results->pictureIds(), QList<int> { m_ids[1] });
        // Earlier dialogs are forgotten so that exactly one can be expected: the warning raised
        // because the report already exists. The responder confirms it during the click, and the
        // run goes on.
        TestResponder::clearRecords();
        QTest::mouseClick(ui->m_pNextBtn, Qt::LeftButton);
        QCOMPARE(TestResponder::dialogs().size(), 1);
        QCOMPARE(TestResponder::dialogs().first().className, QStringLiteral("Velkit::CWarningDlg"));
        QVERIFY(waitForRun(dialog));
        QCOMPARE(dialog->reportPath(), pdfPath);
        secondText = pdfText(pdfPath);

        QTest::mouseClick(ui->m_pPreviousBtn, Qt::LeftButton);
        ui->m_pFormatComBox->setCurrentIndex(ui->m_pFormatComBox->findData(QStringLiteral(".doc")));
        QTest::mouseClick(ui->m_pNextBtn, Qt::LeftButton);
        QVERIFY(waitForRun(dialog));
        docPath = dialog->reportPath();
    });

    QVERIFY2(firstText.contains(QStringLiteral("Roof survey")), qPrintable(firstText));
    QVERIFY2(firstText.contains(QStringLiteral("Ada Inspector")), qPrintable(firstText));
    // The characters have to come out literally: %2 would be lost to a later QString::arg, and the
    // tags and the ampersand to anything that reads the text as HTML.
    QVERIFY2(firstText.contains(QStringLiteral("<b>50%2 & co</b>")), qPrintable(firstText));
    QVERIFY2(firstText.contains(QStringLiteral("Second roof section")), qPrintable(firstText));
    QVERIFY2(!firstText.contains(QStringLiteral("Humidity")), qPrintable(firstText));
    // A new record object has to show what was entered in the wizard, which no longer exists at
    // this point.
    UserDataRecord record;
    QCOMPARE(record.reportName(), QStringLiteral("Roof"));
    QCOMPARE(record.reportTitle(), QStringLiteral("Roof survey"));
    QCOMPARE(record.reporterName(), QStringLiteral("Ada Inspector"));
    QCOMPARE(record.exportReportPath(), folder);
    QCOMPARE(record.logoPath(), logoPath);

    // The second picture's text comes first, as an empty text would pass the check that the first
    // picture's is gone.
    QVERIFY2(secondText.contains(QStringLiteral("Second roof section")), qPrintable(secondText));
    QVERIFY2(!secondText.contains(QStringLiteral("50%2")), qPrintable(secondText));

    QVERIFY(docPath.endsWith(QStringLiteral("Roof.doc")));
    // Only the opening in LibreOffice is skipped; the checks above have already run.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QSKIP("soffice not found: scripts/install-deps.sh test installs libreoffice-writer-nogui");
    const Tool check = runTool(
        QStringLiteral("bash"), { QStringLiteral(OSTREL_SOURCE_DIR "/tools/check-doc-report.sh"), docPath }, 300000);
    QVERIFY2(check.exitCode == 0, qPrintable(check.err));
    const QString opened = simplifiedText(check.out);
    QVERIFY2(opened.contains(QStringLiteral("Roof survey")), qPrintable(opened));
    QVERIFY2(opened.contains(QStringLiteral("Ada Inspector")), qPrintable(opened));
}

// The wizard draws its own title row; its close button is the visible way
// out and must show its icon (a person checks the snapshot).
void TestReportWizardE2E::closeButtonLeavesTheWizard()
{
    // Becomes true only if the lambda reaches its end, with the wizard hidden by its own button
    // and not by runWizard.
    bool closed = false;
    runWizard([&closed](ExportReportDialog* dialog) {
        QPushButton* close = dialog->form()->m_pCloseBtn;
        QVERIFY(close->isVisible());
        Test::snapshot(dialog, QStringLiteral("report-wizard-close"));
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!dialog->isVisible());
        closed = true;
    });
    QVERIFY(closed);
}

// Notices the program raises while the wizard is open stand beside it,
// over none of its fields, and each can be closed (snapshot
// "wizard-with-notices").
void TestReportWizardE2E::noticesStandBesideTheWizard()
{
    // The services object and the main window are the same object seen through two types; the cast
    // gives null if it is not a widget.
    auto* frame = dynamic_cast<QWidget*>(MainFrameServices::instance());
    QVERIFY(frame);
    // The window as large as the program opens on a 1280 x 800 screen.
    const QRect was = frame->geometry();
    frame->setGeometry(0, 0, 1280, 800);
    // runWizard takes the active window as the wizard's parent, so the frame has to be active
    // before the wizard is built.
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame));
    runWizard([&](ExportReportDialog* dialog) {
        Ui::ExportReportDialog* ui = dialog->form();
        QTest::mouseClick(ui->m_pNextBtn, Qt::LeftButton);
        // QPointer turns null when its notice is destroyed, which is how the end of this test sees
        // that a notice was closed.
        QList<QPointer<Velkit::CNomalMessage>> notices;
        for (const QString& text : { QStringLiteral("The picture could not be read."),
                 QStringLiteral("A report is being written. The program closes as soon as it is done."),
                 QStringLiteral("Saved.") })
            notices.append(MainFrameServices::showNoticeOver(frame, Velkit::CNomalMessage::Failure, text, true));
        for (Velkit::CNomalMessage* notice : qAsConst(notices)) {
            // The geometry is compared only once the notice is on screen, and with window frames
            // included.
            QVERIFY(notice && QTest::qWaitForWindowExposed(notice));
            QVERIFY2(!notice->frameGeometry().intersects(dialog->frameGeometry()), qPrintable(QStringLiteral("%1 %2,%3 %4x%5 dialog %6,%7 %8x%9 frame %10x%11 screen %12x%13").arg(notice->msgText()).arg(notice->x()).arg(notice->y()).arg(notice->width()).arg(notice->height()).arg(dialog->x()).arg(dialog->y()).arg(dialog->width()).arg(dialog->height()).arg(frame->width()).arg(frame->height()).arg(frame->screen()->availableGeometry().width()).arg(frame->screen()->availableGeometry().height())));
        }
        Test::snapshot(frame, QStringLiteral("wizard-with-notices"));
        // Closed the way a user clicks, through the window system.
        for (Velkit::CNomalMessage* notice : qAsConst(notices)) {
            // The click goes to the notice's window, not to the button, so its position must be in
            // the notice's coordinates. A 16 x 16 button at 200,10 has its centre at 7,7 and is
            // clicked at 207,17.
            QWidget* close = notice->findChild<QWidget*>(QStringLiteral("velkitNoticeCloseBtn"));
            QTest::mouseClick(notice->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                close->mapTo(notice, close->rect().center()));
        }
        for (const QPointer<Velkit::CNomalMessage>& notice : qAsConst(notices))
            QTRY_VERIFY(notice.isNull());
    });
    frame->setGeometry(was);
}

void TestReportWizardE2E::refusedPictureFailsTheReportByName_data()
{
    // "refused" is matched against the bare file name on disk, "named" is the pattern expected
    // inside the notice and so has no anchors, and "earlier" says whether a report of that name
    // exists beforehand. The palette strip's pattern wants small letters and then digits:
    // "strip1.png" matches, but "IR1.png" and "logo.png" do not.
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("earlier");
    QTest::newRow("thermal picture, new report") << "^IR1\\.png$" << "res/IR1\\.png" << false;
    QTest::newRow("palette strip, new report") << "^[a-z]+\\d+\\.png$" << "res/[a-z]+\\d+\\.png" << false;
    QTest::newRow("logo, over an earlier report") << "^logo\\.png$" << "res/logo\\.png" << true;
    QTest::newRow("visible picture, over an earlier report") << "^DR0\\.png$" << "res/DR0\\.png" << true;
}

// A disk that refuses one of the report's pictures, and is full: the
// report fails with a notice that names the picture and the cause, leaves
// nothing new behind and gives an earlier report of its name back whole
// (snapshot "report-picture-failed").
void TestReportWizardE2E::refusedPictureFailsTheReportByName()
{
    QFETCH(QString, refused);
    QFETCH(QString, named);
    QFETCH(bool, earlier);
    // The row's name is part of the path, so no row finds the report of another.
    const QString folder = m_dir.filePath(QStringLiteral("refused/%1").arg(QTest::currentDataTag())) + QLatin1Char('/');
    // The report is a folder named Roof.pdf, which holds the document Roof.pdf and the pictures in
    // res.
    const QString report = folder + QStringLiteral("Roof.pdf");
    QVERIFY(QDir().mkpath(earlier ? report + QStringLiteral("/res") : folder));
    if (earlier) {
        QVERIFY(Test::writeFile(report + QStringLiteral("/Roof.pdf"), "%PDF-earlier report"));
        QVERIFY(Test::writeFile(report + QStringLiteral("/res/IR0.png"), "earlier IR0"));
    }
    QImage logo(200, 100, QImage::Format_ARGB32);
    logo.fill(QColor(20, 120, 160));
    const QString logoPath = m_dir.filePath(QStringLiteral("refused-logo.png"));
    QVERIFY(logo.save(logoPath));

    QString told;
    // The pattern comes before the writer that reads it. The free room of 0 is what the notice's
    // sentence about the full disk depends on.
    g_refusedPicture = QRegularExpression(refused);
    setReportPictureWriter(refusingPictureWriter);
    setFreeRoomForTests(0);
    runWizard([&](ExportReportDialog* dialog) {
        Ui::ExportReportDialog* ui = dialog->form();
        QTest::mouseClick(ui->m_pNextBtn, Qt::LeftButton);
        ui->m_pReportNameEdit->setText(QStringLiteral("Roof"));
        ui->themeEdit->setText(QStringLiteral("Roof survey"));
        ui->authorEdit->setText(QStringLiteral("Ada Inspector"));
        ui->savedPathEdit->setText(folder);
        TestResponder::setFileChoice({ logoPath });
        QTest::mouseClick(ui->logoWidget->findChild<QPushButton*>(QStringLiteral("m_pUploadBtn")), Qt::LeftButton);
        ui->m_pFormatComBox->setCurrentIndex(ui->m_pFormatComBox->findData(QStringLiteral(".pdf")));
        QTest::mouseClick(ui->m_pNextBtn, Qt::LeftButton);
        QCOMPARE(ui->stackedWidget->currentIndex(), 2);
        QVERIFY(waitForRun(dialog));
        QVERIFY(!ui->m_pOpenFolderBtn->isEnabled());
        // Copied out because the label is destroyed with the wizard.
        told = ui->m_pExportTextLabel->text();
        if (QTest::currentDataTag() == QLatin1String("thermal picture, new report")) {
            QTRY_COMPARE(ui->m_pExportImageLabel->size(), QSize(150, 150));
            Test::snapshot(dialog, QStringLiteral("report-picture-failed"));
        }
    });
    // Both settings belong to the whole program, so they are put back before the first check
    // below: a failed check leaves the function and would carry them into the next row.
    setFreeRoomForTests(-1);
    setReportPictureWriter(nullptr);

    // The row's pattern replaces %1, and the anchors make the whole notice count. For the first
    // row it has to say that res/IR1.png could not be written, followed by the cause.
    const QRegularExpression notice(QStringLiteral("^The report could not be exported\\. %1 could not be written\\. "
                                                   "There is no room left on the disk\\.$")
                                        .arg(named));
    QVERIFY2(notice.match(told).hasMatch(), qPrintable(told));
    // Without an earlier report the whole report folder must be gone, not only the picture that
    // failed.
    if (!earlier) {
        QVERIFY2(!QFileInfo::exists(report), qPrintable(report));
        return;
    }
    QCOMPARE(Test::readFile(report + QStringLiteral("/Roof.pdf")), QByteArray("%PDF-earlier report"));
    // Exactly the earlier picture may be in res; a picture from the failed run would show up in
    // this list.
    QCOMPARE(QDir(report + QStringLiteral("/res")).entryList(QDir::Files), QStringList { "IR0.png" });
    QCOMPARE(Test::readFile(report + QStringLiteral("/res/IR0.png")), QByteArray("earlier IR0"));
    QVERIFY(!QFileInfo::exists(report + QStringLiteral("/res.earlier")));
}

int main(int argc, char** argv)
{
    Zentho::Test::ScopedTestEnvironment environment;
    // Stays 1 if the program ends before the tests have run, so that this counts as a failure.
    int result = 1;
    Zentho::Test::runProgram([&]() {
        TestReportWizardE2E test;
        // The tests run inside the started program, and exit() then ends its event loop so that
        // runProgram can return.
        result = QTest::qExec(&test, argc, argv);
        QCoreApplication::exit(result);
    });
    return result;
}

#include "tst_report_wizard_e2e.moc"
