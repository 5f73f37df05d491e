// The test responder: nothing blocks while it is installed, callers' 0 ms
// timers find the open dialog, and what was shown is recorded; file and
// folder choices are answered through the file-dialog seam.
#include "CLineEdit.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPathFrame.h"
#include "CToolButton.h"
#include "CToolTip.h"
#include "CWarningDlg.h"
#include "FileDialogs.h"
#include "TestMain.h"
#include "TestResponder.h"
#include "VelkitFixture.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using Velkit::TestResponder;
using Answer = Velkit::TestResponder::Answer;

// Checks the responder that answers dialogs in place of a person, and the functions through which
// files and folders are chosen. Most tests install a callback that receives the open dialog and
// returns an answer, call library code that would otherwise wait, and then read the recorded
// dialogs, notices, tool tips or file requests. Responder and chooser are shared by the whole
// process, so cleanup() removes both after each test. The last test sets a chooser of its own and
// needs no responder.
class TestVelkitResponder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void nothingBlocksWhileInstalled();
    void zeroTimerFindsWarningDialogAndRelabelsIt();
    void tipStaticsAreRecorded_data();
    void tipStaticsAreRecorded();
    void noticesAndToolTipsAreRecorded();
    void pathFrameTakesScriptedFolder();
    void fileDialogsAnswerTheChoice();
    void chooserReplacesQtDialogs();
};

void TestVelkitResponder::initTestCase()
{
    QVERIFY(VelkitTest::applyDarkSheet());
}

void TestVelkitResponder::cleanup()
{
    TestResponder::uninstall();
    // The chooser set in chooserReplacesQtDialogs() refers to a local list of that test, so it
    // must not outlive it.
    Velkit::FileDialogs::setChooser(nullptr);
}

void TestVelkitResponder::nothingBlocksWhileInstalled()
{
    // Declared first, so it exists before the first dialog opens and is destroyed after the last
    // one.
    VelkitTest::Watchdog watchdog(60, "a library dialog with the responder installed");
    QWidget parent;
    // Confirm where the dialog shows it, otherwise the one visible button.
    TestResponder::install([](QDialog* shown) {
        auto* withBottom = qobject_cast<Velkit::CBaseDialogWithBottom*>(shown);
        // A dialog without the bottom bar casts to null and gets Confirm. With the bar, the answer
        // depends on the confirm button: hidden on the two tips, which give 0, and visible on the
        // two warning dialogs, which give 1.
        return !withBottom || withBottom->GetConfirmBtn()->isVisible() ? Answer::Confirm : Answer::Cancel;
    });
    QCOMPARE(Velkit::CModalTipDialog::ShowMessageError("error", 0, &parent), 0);
    QCOMPARE(Velkit::CModalTipDialog::ShowMessageWarn("warn", 1, &parent), 0);
    QCOMPARE(Velkit::CWarningDlg::ShowMessageInfo("title", "info", &parent), 1);
    QCOMPARE(Velkit::CWarningDlg::CheckMessageInfo("title", "question", &parent), 1);
    Velkit::CBaseDialog plain(&parent);
    QCOMPARE(plain.exec(), 1);
    // Two tips, two warning dialogs and the plain one.
    QCOMPARE(TestResponder::dialogs().size(), 5);

    // A hidden button cannot be clicked: the responder says so and cancels.
    TestResponder::install([](QDialog*) { return Answer::Confirm; });
    // Has to be announced before the call that logs it. QTest also fails the test if the warning
    // never comes, so this line checks the message as well as silencing it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("hidden"));
    QCOMPARE(Velkit::CModalTipDialog::ShowMessageError("error", 0, &parent), 0);
}

void TestVelkitResponder::zeroTimerFindsWarningDialogAndRelabelsIt()
{
    QWidget parent;
    // Started before the dialog exists. It fires once CheckMessageInfo() runs an event loop, and
    // by then the dialog can be found as a child of parent.
    QTimer::singleShot(0, [&parent]() {
        for (Velkit::CWarningDlg* dialog : parent.findChildren<Velkit::CWarningDlg*>()) {
            dialog->GetCancelBtn()->setText("Keep it");
            dialog->GetConfirmBtn()->setText("Replace");
        }
    });
    QStringList labels;
    // Collecting the labels here proves the order: the caller's timer must have run before the
    // responder asks for an answer, or the original labels would be seen.
    TestResponder::install([&](QDialog* shown) {
        auto* warning = qobject_cast<Velkit::CWarningDlg*>(shown);
        labels << warning->GetConfirmBtn()->text() << warning->GetCancelBtn()->text();
        return Answer::Cancel;
    });
    QCOMPARE(Velkit::CWarningDlg::CheckMessageInfo("Prompt", "<b>exists</b>", &parent), 0);
    QCOMPARE(labels, QStringList({ "Replace", "Keep it" }));
    // The dialog must be gone when the static call returns, so repeated calls do not pile up
    // children on the parent.
    QVERIFY(parent.findChildren<Velkit::CWarningDlg*>().isEmpty());
}

void TestVelkitResponder::tipStaticsAreRecorded_data()
{
    QTest::addColumn<bool>("warn");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("title");
    // Neither model nor title is passed to the static functions; each has to set its own pair, 1
    // with "Error" and 2 with "Caution".
    QTest::newRow("ShowMessageError") << false << 1 << "Error";
    QTest::newRow("ShowMessageWarn") << true << 2 << "Caution";
}

void TestVelkitResponder::tipStaticsAreRecorded()
{
    QFETCH(bool, warn);
    QFETCH(int, model);
    QFETCH(QString, title);
    QWidget parent;
    TestResponder::install([](QDialog*) { return Answer::Cancel; });
    const QString text = "The picture is larger than 1 MiB.";
    const int result = warn ? Velkit::CModalTipDialog::ShowMessageWarn(text, 0, &parent)
                            : Velkit::CModalTipDialog::ShowMessageError(text, 0, &parent);
    QCOMPARE(result, 0);
    const QList<TestResponder::DialogRecord> records = TestResponder::dialogs();
    // Expected for both data rows, so nothing may remain from the first; cleanup() runs between
    // them.
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].className, QString("Velkit::CModalTipDialog"));
    QCOMPARE(records[0].model, model);
    QCOMPARE(records[0].title, title);
    QCOMPARE(records[0].text, text);
    QCOMPARE(records[0].parent.data(), &parent);
    QCOMPARE(records[0].result, 0);
}

void TestVelkitResponder::noticesAndToolTipsAreRecorded()
{
    TestResponder::install([](QDialog*) { return Answer::Cancel; });
    // Watches the notice without owning it, because the notice deletes itself after closing.
    QPointer<Velkit::CNomalMessage> notice = new Velkit::CNomalMessage;
    notice->setState(1);
    notice->setMsgText("One picture could not be moved.");
    notice->show();
    QWidget field;
    Velkit::CToolTip::showText(QPoint(10, 20), "Name is empty", &field);
    QCOMPARE(TestResponder::notices().size(), 1);
    QCOMPARE(TestResponder::notices()[0].state, 1);
    QCOMPARE(TestResponder::notices()[0].text, QString("One picture could not be moved."));
    QCOMPARE(TestResponder::toolTips().size(), 1);
    QCOMPARE(TestResponder::toolTips()[0].widget.data(), &field);
    QCOMPARE(TestResponder::toolTips()[0].text, QString("Name is empty"));
    QCOMPARE(TestResponder::toolTips()[0].position, QPoint(10, 20));
    notice->close();
    // The deletion may wait for the event loop, so this keeps processing events until the pointer
    // is null or the time runs out.
    QTRY_VERIFY(notice.isNull());
}

void TestVelkitResponder::pathFrameTakesScriptedFolder()
{
    QTemporaryDir first;
    QTemporaryDir second;
    Velkit::CPathFrame frame;
    frame.SetFileMode(4); // the deprecated folders-only mode
    // The old number 4 has to come out as two current settings: the Directory mode and the
    // ShowDirsOnly option.
    QCOMPARE(frame.fileMode(), QFileDialog::Directory);
    QVERIFY(frame.options().testFlag(QFileDialog::ShowDirsOnly));
    // The typed folder is where browsing must start, as the recorded request shows below. Expected
    // paths get the same separator conversion, so the comparisons hold on each platform.
    frame.GetPathSelEdit()->setText(QDir::toNativeSeparators(first.path()));

    TestResponder::install([](QDialog*) { return Answer::Cancel; });
    TestResponder::setFileChoice({ second.path() });
    frame.browseButton()->click();
    QCOMPARE(frame.GetDirectory(), QDir::toNativeSeparators(second.path()));
    QCOMPARE(TestResponder::fileRequests().size(), 1);
    QCOMPARE(int(TestResponder::fileRequests()[0].kind), int(TestResponder::FileRequest::Kind::Folder));
    QCOMPARE(TestResponder::fileRequests()[0].folder, QDir::toNativeSeparators(first.path()));

    TestResponder::setFileChoice({}); // cancelled
    // An empty choice stands for a cancelled dialog, which must leave the earlier path in place.
    frame.browseButton()->click();
    QCOMPARE(frame.GetDirectory(), QDir::toNativeSeparators(second.path()));
}

void TestVelkitResponder::fileDialogsAnswerTheChoice()
{
    TestResponder::install([](QDialog*) { return Answer::Cancel; });
    // One choice serves the three calls below and is not used up: the multi-file call returns both
    // names, the single-file calls only the first.
    TestResponder::setFileChoice({ "/tmp/a.jpg", "/tmp/b.jpg" });
    QCOMPARE(Velkit::FileDialogs::chooseOpenFiles(nullptr, "Open", ".", "Pictures (*.jpg)"),
        QStringList({ "/tmp/a.jpg", "/tmp/b.jpg" }));
    QCOMPARE(Velkit::FileDialogs::chooseOpenFile(nullptr, "Open", ".", "Pictures (*.jpg)"), QString("/tmp/a.jpg"));
    // The answer keeps its .jpg ending although "pdf" is the default suffix; the suffix is only
    // recorded with the request.
    QCOMPARE(
        Velkit::FileDialogs::chooseSaveFile(nullptr, "Save", ".", "Reports (*.pdf)", "pdf"), QString("/tmp/a.jpg"));
    const QList<TestResponder::FileRequest> requests = TestResponder::fileRequests();
    // Requests are kept in call order: 0 is the multi-file call, 2 the save call.
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests[2].defaultSuffix, QString("pdf"));
    QCOMPARE(requests[0].filter, QString("Pictures (*.jpg)"));
    TestResponder::setFileChoice({});
    QCOMPARE(Velkit::FileDialogs::chooseFolder(nullptr, "Folder", "."), QString());
}

void TestVelkitResponder::chooserReplacesQtDialogs()
{
    QList<Velkit::FileDialogs::Request> seen;
    // With no responder installed, this function alone supplies the answer. Its list is reduced to
    // the first entry for a folder.
    Velkit::FileDialogs::setChooser([&](const Velkit::FileDialogs::Request& request) {
        seen << request;
        return QStringList { "/chosen" };
    });
    QCOMPARE(Velkit::FileDialogs::chooseFolder(nullptr, "Folder", "/start"), QString("/chosen"));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].folder, QString("/start"));
    // The caller passed no options, so chooseFolder() must have added this one itself.
    QVERIFY(seen[0].options.testFlag(QFileDialog::ShowDirsOnly));
}

OSTREL_TEST_MAIN(TestVelkitResponder)
#include "tst_velkit_responder.moc"
