// The check-box question: its pictures, its answer and the box read after a
// confirm, and a long message that wraps beside a fixed icon.
#include "CheckBoxDialogWithButton.h"
#include "TestMain.h"
#include "TestResponder.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace Zentho;
using Velkit::TestResponder;

namespace
{

// Drives the check-box question through its setters and reads the outcome from its result code,
// its box and child widgets found by object name. Pictures are compared in one fixed format,
// because QImage takes images of different formats as unequal even where they look alike. exec()
// blocks, so answers() first installs a responder that ticks the box and answers from inside;
// cleanup() takes it out again. longMessageWraps() uses show() instead, since it only measures the
// layout.
QImage pixels(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestCheckBoxDialog : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void iconOfEachKind_data();
    void iconOfEachKind();
    void answers_data();
    void answers();
    void longMessageWraps();
};

// Qt Test calls this after each data row too, so the handler of one row, with its captured tick
// and confirm, can't answer the next row's dialog.
void TestCheckBoxDialog::cleanup()
{
    TestResponder::uninstall();
}

void TestCheckBoxDialog::iconOfEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("picture");
    QTest::newRow("success") << 0 << "picSuccess";
    QTest::newRow("error") << 1 << "picError";
    QTest::newRow("notice") << 2 << "picNotice";
    QTest::newRow("question") << 3 << "picQuestion";
    QTest::newRow("information") << 4 << "picInfo";
    // A kind outside 0 to 4 falls back to the question picture, the same as kind 3.
    QTest::newRow("unknown kind") << 7 << "picQuestion";
}

void TestCheckBoxDialog::iconOfEachKind()
{
    QFETCH(int, kind);
    QFETCH(QString, picture);
    CheckBoxDialogWithButton dialog;
    dialog.setIconType(kind);
    auto* icon = dialog.findChild<QLabel*>("pixmapLabel");
    QVERIFY(icon);
    const QPixmap expected(":/Editor/Dialog/Images/Dialog/" + picture + ".svg");
    // A missing resource gives a null pixmap; without this check an icon label that is also empty
    // would compare equal to it and pass.
    QVERIFY(!expected.isNull());
    QCOMPARE(pixels(icon->pixmap(Qt::ReturnByValue)), pixels(expected));
}

void TestCheckBoxDialog::answers_data()
{
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("checked");
    QTest::newRow("ticked and confirmed") << true << true << 1 << true;
    QTest::newRow("confirmed without a tick") << false << true << 1 << false;
    // Cancelling does not reset the box: exec() gives 0 while isChecked() is still true, so a
    // caller has to look at the result before the box.
    QTest::newRow("ticked, then cancelled") << true << false << 0 << true;
}

void TestCheckBoxDialog::answers()
{
    QFETCH(bool, tick);
    QFETCH(bool, confirm);
    QFETCH(int, result);
    QFETCH(bool, checked);
    TestResponder::install([tick, confirm](QDialog* shown) {
        if (tick)
            QTest::mouseClick(shown->findChild<QCheckBox*>("checkBoxState"), Qt::LeftButton);
        return confirm ? TestResponder::Answer::Confirm : TestResponder::Answer::Cancel;
    });
    CheckBoxDialogWithButton dialog;
    dialog.setIconType(3);
    dialog.setMessageText("Also delete the pictures from the library?");
    dialog.setCheckBoxText("Move them to the trash");
    // The click toggles, so it gives a ticked box only from a known unticked start.
    dialog.setChecked(false);
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(dialog.isChecked(), checked);
    const char* context = "Zentho::CheckBoxDialogWithButton";
    QCOMPARE(dialog.GetConfirmBtn()->text(), QCoreApplication::translate(context, "ConfirmVRJ8P15E"));
    QCOMPARE(dialog.GetCancelBtn()->text(), QCoreApplication::translate(context, "UndoMerge"));
    QCOMPARE(TestResponder::dialogs().size(), 1);
    QCOMPARE(TestResponder::dialogs().at(0).className, QString("Zentho::CheckBoxDialogWithButton"));
}

void TestCheckBoxDialog::longMessageWraps()
{
    CheckBoxDialogWithButton dialog;
    dialog.setMinimumWidth(500);
    dialog.setIconType(2);
    dialog.setMessageText(QString("The picture name is taken already. ").repeated(8));
    dialog.setCheckBoxText("Apply to the following pictures");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* message = dialog.findChild<QLabel*>("pixmapMsg");
    auto* icon = dialog.findChild<QLabel*>("pixmapLabel");
    QVERIFY(message->wordWrap());
    // More than two line heights tall and, below, narrower than the text on one line: together
    // they show that the 280 characters (8 times 35) were broken into lines and not just cut off.
    QVERIFY(message->height() > 2 * message->fontMetrics().height());
    QVERIFY(message->width() < message->fontMetrics().horizontalAdvance(message->text()));
    QCOMPARE(icon->size(), QSize(40, 40));
    QCOMPARE(dialog.findChild<QCheckBox*>("checkBoxState")->size(), QSize(20, 20));
}

OSTREL_TEST_MAIN_INITIALIZED(TestCheckBoxDialog)
#include "tst_checkboxdialog.moc"
