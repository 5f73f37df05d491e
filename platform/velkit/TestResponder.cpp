// The test responder: answers the library's dialogs without modal loops.
#include "TestResponder.h"

#include "CBaseDialogWithBottom.h"
#include "CDialog.h"
#include "CIconPushButton.h"
#include "CModalTipDialog.h"
#include "CWarningDlg.h"

#include <QCoreApplication>
#include <QPushButton>

namespace Velkit
{

// These are defined outside the class because Answer is still incomplete inside its own body,
// where a constant of its own type cannot be initialised.
const TestResponder::Answer TestResponder::Answer::Confirm { TestResponder::Answer::Kind::Confirm, 0 };
const TestResponder::Answer TestResponder::Answer::Cancel { TestResponder::Answer::Kind::Cancel, 0 };
const TestResponder::Answer TestResponder::Answer::Close { TestResponder::Answer::Kind::Close, 0 };

namespace
{

// Tests drive the GUI thread only, so plain statics suffice.
struct State {
    TestResponder::Function function;
    QList<TestResponder::DialogRecord> dialogs;
    QList<TestResponder::NoticeRecord> notices;
    QList<TestResponder::ToolTipRecord> toolTips;
    QList<TestResponder::FileRequest> fileRequests;
    QStringList fileChoice;
};

State& state()
{
    // Built at the first call, so it does not depend on the initialisation order of other static
    // objects.
    static State s_state;
    return s_state;
}

void describe(CDialog* dialog, TestResponder::DialogRecord& record)
{
    record.className = QString::fromLatin1(dialog->metaObject()->className());
    record.parent = dialog->parentWidget();
    // Kept apart from the pointer, which turns null once the parent is destroyed; a test can still
    // tell "no parent" from "parent gone".
    record.hadParent = dialog->parentWidget() != nullptr;
    if (auto* base = qobject_cast<CBaseDialog*>(dialog))
        record.title = base->title();
    else
        record.title = dialog->windowTitle();
    if (auto* tip = qobject_cast<CModalTipDialog*>(dialog)) {
        record.model = tip->dialogModel();
        record.text = tip->contentText();
    } else if (auto* warning = qobject_cast<CWarningDlg*>(dialog)) {
        record.text = warning->text();
    }
}

// Clicks like a user: a hidden button cannot be clicked, so the dialog is
// cancelled with a warning that names the test's mistake.
void clickVisible(CDialog* dialog, QAbstractButton* button, const char* name)
{
    // isVisibleTo() looks at the button and its ancestors up to the dialog, so a button inside a
    // hidden panel counts as hidden too.
    if (button->isVisibleTo(dialog)) {
        // A disabled button ignores click(); the dialog then stays open and answer() asks the
        // function again.
        button->click();
        return;
    }
    qWarning("TestResponder: the %s button is hidden; cancelling.", name);
    dialog->reject();
}

// Clicks the button of the answer, so the caller's connections run.
void click(CDialog* dialog, const TestResponder::Answer& answer)
{
    auto* withBottom = qobject_cast<CBaseDialogWithBottom*>(dialog);
    auto* base = qobject_cast<CBaseDialog*>(dialog);
    switch (answer.kind) {
    case TestResponder::Answer::Kind::Confirm:
        if (withBottom)
            clickVisible(dialog, withBottom->GetConfirmBtn(), "confirm");
        else
            dialog->accept();
        return;
    case TestResponder::Answer::Kind::Cancel:
        if (withBottom)
            clickVisible(dialog, withBottom->GetCancelBtn(), "cancel");
        else
            dialog->reject();
        return;
    case TestResponder::Answer::Kind::Close:
        if (base)
            clickVisible(dialog, base->GetCloseBtn(), "close");
        else
            dialog->reject();
        return;
    case TestResponder::Answer::Kind::Custom: {
        auto* tip = qobject_cast<CModalTipDialog*>(dialog);
        // value() yields null for an index without a button, and a dialog that is not a tip dialog
        // yields null as well; both end in the warning below.
        QPushButton* button = tip ? tip->customButtons().value(answer.index) : nullptr;
        if (button) {
            clickVisible(dialog, button, "custom");
        } else {
            qWarning("TestResponder: the dialog has no custom button %d; cancelling.", answer.index);
            dialog->reject();
        }
        return;
    }
    }
}

} // namespace

void TestResponder::install(Function function)
{
    State& s = state();
    // Replaces the whole state, so setFileChoice() has to come after install(), or its list is
    // lost here.
    s = State();
    s.function = std::move(function);
}

void TestResponder::uninstall()
{
    // Only the function goes; the records stay readable until they are cleared or the next
    // install().
    state().function = nullptr;
}

bool TestResponder::isInstalled()
{
    // Installing an empty function therefore counts as not installed.
    return static_cast<bool>(state().function);
}

QList<TestResponder::DialogRecord> TestResponder::dialogs()
{
    return state().dialogs;
}

QList<TestResponder::NoticeRecord> TestResponder::notices()
{
    return state().notices;
}

QList<TestResponder::ToolTipRecord> TestResponder::toolTips()
{
    return state().toolTips;
}

QList<TestResponder::FileRequest> TestResponder::fileRequests()
{
    return state().fileRequests;
}

void TestResponder::clearRecords()
{
    // The file choice is left alone: it is a setting, not a record, and goes on answering later
    // requests.
    State& s = state();
    s.dialogs.clear();
    s.notices.clear();
    s.toolTips.clear();
    s.fileRequests.clear();
}

void TestResponder::setFileChoice(const QStringList& paths)
{
    state().fileChoice = paths;
}

// Stands in for a modal loop: records the dialog, shows it, then alternates between asking the
// function and clicking its answer until the dialog is no longer visible. The caller gets the
// dialog's own result code.
int TestResponder::answer(CDialog* dialog)
{
    // Copied, so a function that uninstalls the responder stays alive.
    const Function function = state().function;
    DialogRecord record;
    describe(dialog, record);
    // A position is kept instead of a reference, because a dialog opened by a click comes back
    // through here and appends to the same list, which may move its elements.
    const int index = state().dialogs.size();
    state().dialogs.append(record);

    // A dialog shown a second time still holds its earlier result; after this reset, merely hiding
    // it counts as rejected.
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    // Once, so a caller's 0 ms timer finds the dialog open.
    QCoreApplication::processEvents();

    // This stands if the dialog closes during the event processing above, in which case the
    // function is never asked.
    Answer given = Answer::Cancel;
    // A click may leave the dialog open, for instance when its handler refuses the input. The
    // function is then asked again, up to 8 times in all.
    for (int round = 0; round < kMaxRounds && dialog->isVisible(); ++round) {
        given = function(dialog);
        // The function may have closed the dialog itself; its answer is then recorded but not
        // clicked.
        if (!dialog->isVisible())
            break;
        click(dialog, given);
    }
    if (dialog->isVisible()) {
        qWarning("TestResponder: the dialog stayed open after %d answers; cancelling.", kMaxRounds);
        // The record shows this Cancel, not the eighth answer, so it agrees with the reject()
        // below.
        given = Answer::Cancel;
        dialog->reject();
    }
    const int result = dialog->result();
    // The list may have become shorter while the dialog was open, for example through
    // clearRecords().
    if (index < state().dialogs.size()) {
        state().dialogs[index].answer = given;
        state().dialogs[index].result = result;
    }
    return result;
}

void TestResponder::recordNotice(int noticeState, const QString& text)
{
    state().notices.append(NoticeRecord { noticeState, text });
}

void TestResponder::recordToolTip(QWidget* widget, const QString& text, const QPoint& position)
{
    state().toolTips.append(ToolTipRecord { widget, text, position });
}

QStringList TestResponder::answerFileRequest(const FileRequest& request)
{
    // Recorded even when the choice is empty, so a test can also check requests that were
    // cancelled.
    state().fileRequests.append(request);
    return state().fileChoice;
}

} // namespace Velkit
