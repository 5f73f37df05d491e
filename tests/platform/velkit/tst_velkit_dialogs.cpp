// The control library's dialogs and notices: what exec answers for each
// button, dialogs that stay open, re-wired confirm buttons, custom buttons,
// the tip dialog's models, and the notice freeing itself.
#include "CBaseDialogWithBottom.h"
#include "CIconPushButton.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CNoticeStack.h"
#include "CWarningDlg.h"
#include "TestMain.h"
#include "TestResponder.h"
#include "VelkitFixture.h"
#include "Waits.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using Velkit::TestResponder;
using Answer = Velkit::TestResponder::Answer;

// QFETCH and addColumn carry the answer in a QVariant, which needs the type declared. The macro
// has to stand at global scope and before the first use.
Q_DECLARE_METATYPE(Answer)

namespace
{

// A form whose accept() refuses while its name field is empty.
class NameDialog : public Velkit::CBaseDialogWithBottom
{
public:
    NameDialog()
    {
        // The form is built on the set-up widget, the part of the dialog left to its content, so
        // the base keeps its own title and button rows.
        auto* layout = new QVBoxLayout(GetSetUpUiWidget());
        name = new QLineEdit(GetSetUpUiWidget());
        layout->addWidget(name);
    }
    void accept() override
    {
        // Counted before the check, so refused attempts are counted too. Without the call to the
        // base class nothing closes the dialog.
        ++acceptCalls;
        if (!name->text().isEmpty())
            CBaseDialogWithBottom::accept();
    }
    QLineEdit* name = nullptr;
    int acceptCalls = 0;
};

// Receives the re-wired confirm button.
class ConfirmReceiver : public QObject
{
    Q_OBJECT
public slots:
    // ReConnect is given this slot as text, so renaming it compiles but breaks the connection at
    // run time.
    void onConfirmButtonClicked() { ++calls; }

public:
    int calls = 0;
};

} // namespace

// Runs dialogs mostly through TestResponder, which answers exec in place of a user, and checks the
// result, the signals and whether the dialog stayed open. Notices are shown for real and followed
// through a QPointer, because they delete themselves. initTestCase sets the sheet and empties the
// shared dialog strings for the whole run, and cleanup removes the responder after each test.
// Checks on notice positions let pending events run first, since the stack places its notices in a
// queued call.
class TestVelkitDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void execAnswersByButton_data();
    void execAnswersByButton();
    void modalLoopAnswersConfirm();
    void refusedAcceptKeepsDialogOpen();
    void responderGivesUpOnADialogThatNeverCloses();
    void reConnectedConfirmRunsSlotAndKeepsOpen();
    void customButtonRunsHandlerAndEndsRejected();
    void tipDialogDefaults();
    void tipDialogModels_data();
    void tipDialogModels();
    void callerTitleSurvivesModel();
    void contentBuiltOnTheSetUpWidget();
    void tipDialogSizes();
    void warningDialogButtons();
    void draggingTheTitleRowMovesTheDialog();

    void noticeFreesItself_data();
    void noticeFreesItself();
    void noticeHolderWithPointerIsClean();
    void noticeWidthIsKnownBeforeShow();
    void longNoticeTextStaysClearOfTheCloseButton();
    void noticeWaitsWhileHovered();
    void noticesMakeWayForAModalDialog();
    void noticesKeepClearOfMarkedWidgets_data();
    void noticesKeepClearOfMarkedWidgets();
    void noticesArePlacedOncePerTurn();
};

void TestVelkitDialogs::initTestCase()
{
    QVERIFY(VelkitTest::applyDarkSheet());
    // An empty list brings back the built-in English texts, which the titles expected further down
    // rely on.
    Velkit::CModalTipDialog::setConstStrings({});
}

void TestVelkitDialogs::cleanup()
{
    // Runs after each data row and also after a failed check. The installed handlers capture
    // locals by reference, so none may stay behind once its test has returned.
    TestResponder::uninstall();
}

void TestVelkitDialogs::execAnswersByButton_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("pressEscape");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("accepted");
    QTest::newRow("confirm") << Answer::Confirm << false << 1 << 1;
    QTest::newRow("cancel") << Answer::Cancel << false << 0 << 0;
    QTest::newRow("close button") << Answer::Close << false << 0 << 0;
    // The handler answers Confirm here, yet 0 is expected: the key has already rejected the
    // dialog, and the later answer must not turn that round.
    QTest::newRow("escape key") << Answer::Confirm << true << 0 << 0;
}

void TestVelkitDialogs::execAnswersByButton()
{
    QFETCH(Answer, answer);
    QFETCH(bool, pressEscape);
    QFETCH(int, result);
    QFETCH(int, accepted);

    // Declared before the dialog and so destroyed after it, the watchdog also covers the dialog's
    // destruction.
    VelkitTest::Watchdog watchdog(30, "exec");
    Velkit::CBaseDialogWithBottom dialog;
    QSignalSpy acceptedSpy(&dialog, &QDialog::accepted);
    QSignalSpy rejectedSpy(&dialog, &QDialog::rejected);
    int asked = 0;
    TestResponder::install([&](QDialog* shown) {
        ++asked;
        if (pressEscape)
            QTest::keyClick(shown, Qt::Key_Escape);
        return answer;
    });
    QCOMPARE(dialog.exec(), result);
    // One question means that each answer closed the dialog in the first round.
    QCOMPARE(asked, 1);
    QCOMPARE(acceptedSpy.count(), accepted);
    // Exactly one of the two signals is emitted: 1 - accepted gives 0 for the confirm row and 1
    // for the others.
    QCOMPARE(rejectedSpy.count(), 1 - accepted);
    QVERIFY(!dialog.isVisible());
}

void TestVelkitDialogs::modalLoopAnswersConfirm()
{
    // Without the responder the real modal loop runs; a timer clicks.
    VelkitTest::Watchdog watchdog(30, "modal loop");
    Velkit::CBaseDialogWithBottom dialog;
    // A zero timer fires only when an event loop runs, so the click arrives inside exec and not
    // before it. With the dialog as context the call is dropped if the dialog goes first.
    QTimer::singleShot(0, &dialog, [&dialog]() { dialog.GetConfirmBtn()->click(); });
    QCOMPARE(dialog.exec(), 1);
    // The same dialog is run again, which shows that an accepted dialog can be reused and that the
    // old result does not stick.
    QTimer::singleShot(0, &dialog, [&dialog]() { dialog.GetCloseBtn()->click(); });
    QCOMPARE(dialog.exec(), 0);
}

void TestVelkitDialogs::refusedAcceptKeepsDialogOpen()
{
    NameDialog dialog;
    QStringList seen;
    TestResponder::install([&](QDialog*) {
        // The list also counts the rounds. In round one the name is empty and accept refuses; in
        // round two the handler types "report" before answering, so the second accept passes.
        seen << (dialog.isVisible() ? "open" : "closed");
        // The second time round the user fills the field first.
        if (seen.size() == 2)
            QTest::keyClicks(dialog.name, "report");
        return Answer::Confirm;
    });
    QCOMPARE(dialog.exec(), 1);
    QCOMPARE(seen, QStringList({ "open", "open" }));
    QCOMPARE(dialog.acceptCalls, 2);
}

void TestVelkitDialogs::responderGivesUpOnADialogThatNeverCloses()
{
    NameDialog dialog;
    int asked = 0;
    TestResponder::install([&](QDialog*) {
        ++asked;
        return Answer::Confirm;
    });
    // Announced before exec because Qt Test has to know the message in advance. If the warning
    // does not come, the test fails.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("stayed open"));
    QCOMPARE(dialog.exec(), 0);
    // The name stays empty, so each Confirm is refused until the responder has asked kMaxRounds
    // times and cancels the dialog itself.
    QCOMPARE(asked, TestResponder::kMaxRounds);
    QVERIFY(!dialog.isVisible());
    // The record holds how the dialog really ended, Cancel, and not the Confirm that the handler
    // kept giving. value(0) yields a default answer when nothing was recorded, where indexing
    // would stop the program.
    QCOMPARE(TestResponder::dialogs().value(0).answer, Answer::Cancel);
}

void TestVelkitDialogs::reConnectedConfirmRunsSlotAndKeepsOpen()
{
    Velkit::CBaseDialogWithBottom dialog;
    ConfirmReceiver receiver;
    // After this the click reaches only the receiver: the dialog's own accept no longer follows
    // it, which is why the dialog stays open after Confirm.
    QVERIFY(Velkit::CBaseDialogWithBottom::ReConnect(
        dialog.GetConfirmBtn(), SIGNAL(clicked()), &receiver, SLOT(onConfirmButtonClicked()), Qt::DirectConnection));
    QList<bool> openWhenAsked;
    TestResponder::install([&](QDialog* shown) {
        openWhenAsked << shown->isVisible();
        // The first round presses the re-wired button; the second has to cancel, or the dialog
        // would not end.
        return openWhenAsked.size() == 1 ? Answer::Confirm : Answer::Cancel;
    });
    QCOMPARE(dialog.exec(), 0);
    QCOMPARE(receiver.calls, 1);
    QCOMPARE(openWhenAsked, QList<bool>({ true, true }));
}

void TestVelkitDialogs::customButtonRunsHandlerAndEndsRejected()
{
    QStringList entries { "a.jpg", "b.jpg" };
    Velkit::CModalTipDialog dialog;
    dialog.setDialogModel(2);
    // The model does not show the confirm button, so the caller has to ask for it.
    dialog.SetConfirmBtnVisible(true);
    QPushButton* no = dialog.addCustomButton("No");
    QCOMPARE(no->text(), QString("No"));
    // Sharing the confirm button's parent means that the new button stands in the same row.
    QVERIFY(no->parentWidget() == dialog.GetConfirmBtn()->parentWidget());
    QObject::connect(no, &QPushButton::clicked, &dialog, [&]() {
        entries.removeAll("b.jpg");
        // The handler closes the dialog itself. exec then returns 0, just as for Cancel, so the
        // caller can tell the two apart only by what the handler did, here the removal of "b.jpg".
        dialog.reject();
    });
    // Custom buttons are addressed by an index from 0, so Custom(0) presses "No".
    TestResponder::install([](QDialog*) { return Answer::Custom(0); });
    QCOMPARE(dialog.exec(), 0);
    QCOMPARE(entries, QStringList({ "a.jpg" }));

    // A custom button that does not exist cancels rather than hanging.
    TestResponder::install([](QDialog*) { return Answer::Custom(3); });
    // Only one custom button exists, so index 3 finds none; the responder warns and the dialog
    // ends with 0.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no custom button 3"));
    QCOMPARE(dialog.exec(), 0);
}

void TestVelkitDialogs::tipDialogDefaults()
{
    // The order of the list is fixed: confirm, cancel, close, succeeded, error, caution,
    // information. The exclamation marks tell these texts from the built-in ones.
    Velkit::CModalTipDialog::setConstStrings(
        { "Confirm!", "Cancel!", "Close!", "Succeeded!", "Error!", "Caution!", "Information!" });
    Velkit::CModalTipDialog dialog;
    // isHidden is asked because the dialog is not shown: isVisible would be false for each of its
    // children, whatever their own setting.
    QVERIFY(dialog.GetConfirmBtn()->isHidden());
    QVERIFY(!dialog.GetCancelBtn()->isHidden());
    // The cancel button stands alone here and so carries the third text, "Close!", and not
    // "Cancel!".
    QCOMPARE(dialog.GetCancelBtn()->text(), QString("Close!"));
    QCOMPARE(dialog.GetConfirmBtn()->text(), QString("Confirm!"));
    QVERIFY(dialog.GetCloseBtn()->isHidden());
    QCOMPARE(dialog.title(), QString("Information!"));
    // The reset affects dialogs built from now on, so the next one is created after it and has the
    // English text again.
    Velkit::CModalTipDialog::setConstStrings({});

    Velkit::CModalTipDialog english;
    QCOMPARE(english.GetCancelBtn()->text(), QString("Close"));
}

void TestVelkitDialogs::tipDialogModels_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    QTest::newRow("1 failure report") << 1 << "Error"
                                      << ":/Velkit/Images/tip_error.svg";
    QTest::newRow("2 caution") << 2 << "Caution"
                               << ":/Velkit/Images/tip_caution.svg";
    QTest::newRow("3 question") << 3 << "Confirm"
                                << ":/Velkit/Images/tip_question.svg";
    QTest::newRow("5 question") << 5 << "Confirm"
                                << ":/Velkit/Images/tip_question.svg";
    QTest::newRow("0 information") << 0 << "Information"
                                   << ":/Velkit/Images/tip_info.svg";
    // Model 7 has the same title and icon as 0, so information also serves as the look for a
    // number without one of its own.
    QTest::newRow("7 information") << 7 << "Information"
                                   << ":/Velkit/Images/tip_info.svg";
}

void TestVelkitDialogs::tipDialogModels()
{
    QFETCH(int, model);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    Velkit::CModalTipDialog dialog;
    dialog.setDialogModel(model);
    QCOMPARE(dialog.title(), title);
    QCOMPARE(Velkit::CModalTipDialog::iconForModel(model), icon);
    // A path that is well formed but missing from the resources would give a dialog without an
    // icon, so its presence is checked as well.
    QVERIFY2(QFile::exists(icon), qPrintable(icon + " is not in the registered resources"));
    // The model leaves the buttons to the caller.
    QVERIFY(dialog.GetConfirmBtn()->isHidden());
    QVERIFY(!dialog.GetCancelBtn()->isHidden());
}

void TestVelkitDialogs::contentBuiltOnTheSetUpWidget()
{
    // A host dialog whose content was made a child of the widget it replaces.
    Velkit::CBaseDialogWithBottom dialog;
    // Both pointers turn null when their widgets are deleted, which is what tells the old widget's
    // end from the content's survival.
    QPointer<QWidget> old = dialog.GetSetUpUiWidget();
    QPointer<QLineEdit> content = new QLineEdit(old);
    // Deleting a widget deletes its children, so the content has to get its new parent before the
    // old set-up widget goes.
    dialog.SetContentWnd(content);
    QVERIFY(content);
    QVERIFY(!old);
    QCOMPARE(dialog.GetSetUpUiWidget(), content.data());
    QCOMPARE(content->parentWidget(), &dialog);
}

void TestVelkitDialogs::callerTitleSurvivesModel()
{
    Velkit::CModalTipDialog dialog;
    dialog.SetTitle("Save changes");
    // A title set by the caller takes precedence over the model's "Caution".
    dialog.setDialogModel(2);
    QCOMPARE(dialog.title(), QString("Save changes"));
    Velkit::CModalTipDialog later;
    later.setDialogModel(1);
    // A title that came from a model does not count as the caller's, so model 3 may replace
    // "Error" with "Confirm".
    later.setDialogModel(3);
    QCOMPARE(later.title(), QString("Confirm"));
}

void TestVelkitDialogs::tipDialogSizes()
{
    Velkit::CModalTipDialog dialog;
    dialog.setContentText("A short line.");
    for (int size : { 0, 1 }) {
        dialog.setDialogSize(size);
        dialog.show();
        QCOMPARE(dialog.width(), Velkit::CModalTipDialog::sizeFor(size).width());
        // The width is exact, while the height is only a lower bound, so the dialog may grow with
        // its text.
        QVERIFY(dialog.height() >= Velkit::CModalTipDialog::sizeFor(size).height());
        dialog.hide();
    }
    QVERIFY(Velkit::CModalTipDialog::sizeFor(1).width() > Velkit::CModalTipDialog::sizeFor(0).width());
}

void TestVelkitDialogs::warningDialogButtons()
{
    Velkit::CWarningDlg info(nullptr, false);
    // The second argument decides on the cancel button: false leaves confirm alone, true offers
    // both.
    QVERIFY(info.GetCancelBtn()->isHidden());
    QVERIFY(!info.GetConfirmBtn()->isHidden());
    Velkit::CWarningDlg question(nullptr, true);
    QVERIFY(!question.GetCancelBtn()->isHidden());
    question.SetText("<b>bold</b> text");
    // The markup comes back unchanged, not stripped to plain text.
    QCOMPARE(question.text(), QString("<b>bold</b> text"));
}

void TestVelkitDialogs::draggingTheTitleRowMovesTheDialog()
{
    Velkit::CBaseDialogWithBottom dialog;
    dialog.SetTitle("Rename");
    dialog.move(200, 150);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* titleRow = dialog.findChild<QWidget*>("velkitTitleBar");
    QVERIFY(titleRow);
    const QPoint start = titleRow->rect().center();
    const QPoint before = dialog.pos();
    const auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
        // The global position is worked out from where the row stands now. Once the dialog has
        // moved by 40, 25, the same local point maps that much further on, so the drag is made in
        // a single move.
        QMouseEvent event(type, at, titleRow->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(titleRow, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(40, 25), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPoint(40, 25), Qt::NoButton);
    // The release must not move the dialog again, though its local point now maps to a different
    // place on the screen.
    QCOMPARE(dialog.pos(), before + QPoint(40, 25));
    // Moving without a pressed button does not drag.
    send(QEvent::MouseMove, start + QPoint(90, 90), Qt::NoButton);
    QCOMPARE(dialog.pos(), before + QPoint(40, 25));
}

void TestVelkitDialogs::noticeFreesItself_data()
{
    QTest::addColumn<bool>("byTimeout");
    QTest::newRow("close button") << false;
    QTest::newRow("time-out") << true;
}

void TestVelkitDialogs::noticeFreesItself()
{
    QFETCH(bool, byTimeout);
    QPointer<Velkit::CNomalMessage> notice = new Velkit::CNomalMessage;
    // The minute given to the close button's row keeps the time-out from closing the notice first
    // and hiding a button that does nothing.
    notice->setTimeout(byTimeout ? 50 : 60000);
    notice->setState(0);
    notice->setMsgText("Saved.");
    notice->setCloseEable(true);
    QSignalSpy closed(notice.data(), &Velkit::CNomalMessage::nomalMessageClose);
    notice->show();
    if (!byTimeout)
        notice->findChild<Velkit::CIconPushButton*>("velkitNoticeCloseBtn")->click();
    QTRY_COMPARE(closed.count(), 1);
    // The closing signal comes before the deletion, so the pointer is waited for separately.
    QTRY_VERIFY(notice.isNull());
}

void TestVelkitDialogs::noticeHolderWithPointerIsClean()
{
    // A holder keeps a QPointer, clears it on close and never deletes the
    // notice; a second notice after the first freed itself must not touch
    // freed memory (ASan watches this).
    struct Holder {
        QPointer<Velkit::CNomalMessage> tip;
        void show(int state, const QString& text)
        {
            // While a notice is still up it is reused with the new state and text; a new one is
            // made only when the pointer has been cleared.
            if (!tip) {
                tip = new Velkit::CNomalMessage;
                tip->setTimeout(30);
                tip->setShadowIsShow(true);
                // The notice is its own context object, so the connection ends with it. The lambda
                // uses the holder, which therefore has to outlive the notice.
                QObject::connect(
                    tip.data(), &Velkit::CNomalMessage::nomalMessageClose, tip.data(), [this]() { tip = nullptr; });
            }
            tip->setState(state);
            tip->setMsgText(text);
            tip->setCloseEable(true);
            tip->show();
        }
    } holder;
    holder.show(0, "first");
    QTRY_VERIFY(holder.tip.isNull());
    holder.show(2, "second");
    QVERIFY(holder.tip);
    // The holder's pointer is cleared by the closing signal, so a second one is needed to see that
    // the notice itself is deleted.
    const QPointer<Velkit::CNomalMessage> closed = holder.tip;
    holder.tip->close();
    // Checked without waiting: close has to emit its signal before it returns, while the deletion
    // may follow later.
    QVERIFY(holder.tip.isNull());
    QTRY_VERIFY(closed.isNull());
}

void TestVelkitDialogs::noticeWidthIsKnownBeforeShow()
{
    QPointer<Velkit::CNomalMessage> notice = new Velkit::CNomalMessage;
    notice->setMsgText("Short");
    const int shortWidth = notice->width();
    notice->setMsgText(QString("A much longer notice text that needs more room than the short one. ").repeated(2));
    // The width must follow the text at once, before any show, so that a caller can place the
    // notice without flicker or a second move.
    QVERIFY2(notice->width() > shortWidth, qPrintable(QString("%1 %2").arg(shortWidth).arg(notice->width())));
    // A failure's close button stands beside the text, whatever the screen's width.
    notice->setState(Velkit::CNomalMessage::Failure);
    notice->setStaysOpen(true);
    // Showing the close button takes extra room, so the width has to be brought up to the size
    // hint again.
    QCOMPARE(notice->width(), notice->sizeHint().width());
    notice->customMove(100, 64);
    QCOMPARE(notice->pos(), QPoint(100, 64));
    // The notice has no parent and no time-out now, so closing it is what frees it.
    notice->close();
    QTRY_VERIFY(notice.isNull());
}

void TestVelkitDialogs::longNoticeTextStaysClearOfTheCloseButton()
{
    // Text that wraps at the widest a notice's text may be, with the close
    // button shown: the text keeps to the left of the button.
    QPointer<Velkit::CNomalMessage> notice = new Velkit::CNomalMessage;
    notice->setState(1);
    notice->setCloseEable(true);
    notice->setMsgText(QStringLiteral("The library could not be moved to /tmp/OstrelReport-PghzBw: the picture "
                                      "RadiometricExample.jpg could not be copied there: There is no room left on "
                                      "the disk. The library stays in /tmp/ostrel-test-AabcLp/data/mgmtPath."));
    notice->show();
    QVERIFY(QTest::qWaitForWindowExposed(notice));
    const QWidget* text = notice->findChild<QLabel*>(QStringLiteral("velkitNoticeText"));
    const QWidget* close = notice->findChild<QWidget*>(QStringLiteral("velkitNoticeCloseBtn"));
    QVERIFY(text && close && close->isVisible());
    // QRect::right is the last column inside the rectangle, so a strict comparison already means
    // no shared pixel. Both geometries are relative to the parent, so the comparison takes the two
    // widgets to be siblings.
    QVERIFY2(text->geometry().right() < close->geometry().left(),
        qPrintable(QStringLiteral("text up to %1, button from %2")
                       .arg(text->geometry().right())
                       .arg(close->geometry().left())));
    notice->close();
    QTRY_VERIFY(notice.isNull());
}

void TestVelkitDialogs::noticeWaitsWhileHovered()
{
    QPointer<Velkit::CNomalMessage> notice = new Velkit::CNomalMessage;
    notice->setTimeout(50);
    notice->setMsgText("Hover me");
    notice->show();
    // Sent before the event loop runs again, so the 50 ms time-out cannot fire first. The wait
    // below lasts 5 times 50, that is 250 ms.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(notice, &enter);
    // Several time-outs pass while the pointer rests on it.
    QVERIFY(Zentho::Test::staysFalse([&notice]() { return notice.isNull(); }, 5 * notice->timeout()));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(notice, &leave);
    // Leaving lets the time-out count again, and the notice then goes by itself.
    QTRY_VERIFY(notice.isNull());
}

// Notices raised while a modal dialog is open over their window stand
// beside it, never over its controls, and their close button still works;
// once the dialog goes they return to the window's middle.
void TestVelkitDialogs::noticesMakeWayForAModalDialog()
{
    QWidget window;
    window.setGeometry(0, 0, 1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDialog dialog(&window);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.resize(636, 614);
    // The window's centre is 639, 399, so the dialog starts at 321, 92 and covers columns 321 to
    // 956. That leaves over 320 pixels on either side for the notices.
    dialog.move(window.geometry().center() - QPoint(318, 307));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Without a modal window known to the application the positions checked below would show
    // nothing about making way.
    QCOMPARE(QGuiApplication::modalWindow(), dialog.windowHandle());

    Velkit::CNoticeStack* stack = Velkit::CNoticeStack::of(&window);
    QList<QPointer<Velkit::CNomalMessage>> shown;
    for (const char* text : { "The picture could not be read.", "A report is being written. The program closes "
                                                               "as soon as it is done.", "Saved." }) {
        auto* notice = new Velkit::CNomalMessage(&window);
        // The notices must not time out while their positions are being compared.
        notice->setStaysOpen(true);
        notice->setMsgText(QLatin1String(text));
        stack->push(notice);
        QVERIFY(QTest::qWaitForWindowExposed(notice));
        shown.append(notice);
    }
    // Lets the queued placement run before any geometry is read.
    QCoreApplication::processEvents();
    const QRect dialogFrame = dialog.frameGeometry();
    for (Velkit::CNomalMessage* notice : stack->notices()) {
        QVERIFY2(!notice->frameGeometry().intersects(dialogFrame),
            qPrintable(QStringLiteral("notice at %1,%2 %3x%4").arg(notice->x()).arg(notice->y()).arg(notice->width()).arg(notice->height())));
        // Standing clear of the dialog is not enough; a notice pushed outside the window would
        // pass the check above.
        QVERIFY(window.geometry().contains(notice->frameGeometry()));
    }

    // Clicked as the user clicks: through the window system, where a modal
    // dialog keeps clicks from the windows it blocks.
    QWidget* close = shown.first()->findChild<QWidget*>(QStringLiteral("velkitNoticeCloseBtn"));
    QVERIFY(close && close->isVisible());
    // The click is sent to the notice's window, so the button's centre has to be given in the
    // notice's coordinates.
    const QPoint centre = close->mapTo(shown.first(), close->rect().center());
    QTest::mouseClick(shown.first()->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    QTRY_VERIFY(shown.first().isNull());
    QCOMPARE(stack->notices().size(), 2);

    dialog.hide();
    // The move back to the middle happens later, so it is waited for. One pixel of difference is
    // allowed because centres are rounded to whole pixels.
    QTRY_VERIFY(stack->notices().first()->geometry().center().x() == window.geometry().center().x()
        || qAbs(stack->notices().first()->geometry().center().x() - window.geometry().center().x()) <= 1);
    for (Velkit::CNomalMessage* notice : stack->notices())
        notice->close();
}

// A notice that would stand over a widget read beside it (a scale's end)
// moves to its left, or below it where the window leaves no room there.
void TestVelkitDialogs::noticesKeepClearOfMarkedWidgets_data()
{
    QTest::addColumn<QRect>("marked");
    // This widget covers columns 760 to 819 and leaves 760 pixels free on its left.
    QTest::newRow("room on the left") << QRect(760, 40, 60, 600);
    // This one covers columns 60 to 1219 and rows 40 to 79. With 60 pixels on its left, the free
    // room is below it.
    QTest::newRow("no room on the left") << QRect(60, 40, 1160, 40);
}

void TestVelkitDialogs::noticesKeepClearOfMarkedWidgets()
{
    QFETCH(QRect, marked);
    QWidget window;
    window.setGeometry(0, 0, 1280, 800);
    auto* scale = new QWidget(&window);
    scale->setGeometry(marked);
    // The mark is a dynamic property on the widget itself, so the stack needs no knowledge of the
    // widget's type.
    scale->setProperty(Velkit::CNoticeStack::kKeepClearProperty, true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Velkit::CNoticeStack* stack = Velkit::CNoticeStack::of(&window);
    auto* notice = new Velkit::CNomalMessage(&window);
    notice->setStaysOpen(true);
    notice->setMsgText(QStringLiteral("The display range lies outside the measurement range."));
    stack->push(notice);
    QVERIFY(QTest::qWaitForWindowExposed(notice));
    QCoreApplication::processEvents();
    // The notice's frame is in screen coordinates, so the marked rectangle is converted to them
    // before the two are compared.
    const QRect kept(scale->mapToGlobal(QPoint(0, 0)), scale->size());
    QVERIFY2(!notice->frameGeometry().intersects(kept),
        qPrintable(QStringLiteral("notice at %1,%2 %3x%4").arg(notice->x()).arg(notice->y()).arg(notice->width()).arg(notice->height())));
    QVERIFY(window.geometry().contains(notice->frameGeometry()));
    notice->close();
}

namespace
{
// Counts the queued calls an object is sent, such as its relayouts.
class QueuedCallCounter : public QObject
{
public:
    int calls = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A queued call reaches its receiver as a MetaCall event. The filter only counts and
        // passes the event on, so the placement still takes place.
        if (event->type() == QEvent::MetaCall)
            ++calls;
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

// However many times the window moves in one turn of the event loop, the
// notices are placed once after it; with no notice left, not at all.
void TestVelkitDialogs::noticesArePlacedOncePerTurn()
{
    QWidget window;
    window.setGeometry(0, 0, 1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Velkit::CNoticeStack* stack = Velkit::CNoticeStack::of(&window);
    QueuedCallCounter counter;
    // The filter sits on the stack and not on the window, so only calls queued to the stack are
    // counted.
    stack->installEventFilter(&counter);
    QPointer<Velkit::CNomalMessage> notice = new Velkit::CNomalMessage(&window);
    notice->setStaysOpen(true);
    notice->setMsgText(QStringLiteral("Saved."));
    stack->push(notice);
    QVERIFY(QTest::qWaitForWindowExposed(notice));
    // Placements queued by the push and the show are used up here, so they do not add to the
    // count.
    QCoreApplication::processEvents();

    const auto moveTenTimes = [&window]() {
        for (int i = 1; i <= 10; ++i) {
            // The events are sent by hand and do not really move the window. sendEvent delivers at
            // once, so all ten arrive before processEvents runs what they queued.
            QMoveEvent moved(QPoint(i, i), QPoint(i - 1, i - 1));
            QCoreApplication::sendEvent(&window, &moved);
        }
        QCoreApplication::processEvents();
    };
    counter.calls = 0;
    moveTenTimes();
    // Ten moves must queue one placement; one per move would give 10.
    QCOMPARE(counter.calls, 1);

    notice->close();
    QTRY_VERIFY(notice.isNull());
    // Reset only after the notice is gone, so a placement queued by its closing is not counted.
    counter.calls = 0;
    moveTenTimes();
    // With no notice left the moves must queue nothing, not merely a placement that finds nothing
    // to do.
    QCOMPARE(counter.calls, 0);
}

OSTREL_TEST_MAIN(TestVelkitDialogs)
#include "tst_velkit_dialogs.moc"
