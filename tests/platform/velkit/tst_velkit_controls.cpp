// The control library's controls: eliding labels, icon buttons painting
// the icon of their state, the progress ring's range, combo boxes with
// disabled rows and two texts, layout-expand, and the dark sheet.
#include "CBaseComboBox.h"
#include "CFieldTextEdit.h"
#include "CIconPushButton.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CMenu.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CRegExpValidator.h"
#include "CRoundProgressBar.h"
#include "TServer.h"
#include "TestMain.h"
#include "VelkitFixture.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

// Drives the controls without a user: events are sent or simulated, widgets are rendered into
// images, and the outcome is read from pixels, geometry, signals or getters. The _data slots feed
// rows to the tests of the same name. initTestCase sets the dark sheet for the whole run, so
// measurements and colours are taken under that sheet, and darkSheetColoursControls later loads
// the server's style over it. Tests that depend on layout or polishing show the widget or polish
// it by hand first.
class TestVelkitControls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void labelElidesAndKeepsFullText();
    void iconButtonPaintsIconOfItsState_data();
    void iconButtonPaintsIconOfItsState();
    void iconButtonTakesIconsFromTheSheet();
    void roundProgressBarHoldsItsRange_data();
    void roundProgressBarHoldsItsRange();
    void comboShowsEachTextWhereSettled();
    void comboDisabledRowCannotBecomeCurrent();
    void comboListReportsHoveredRow();
    void layoutExpandMakesRoomForIconAndText();
    void darkSheetColoursControls();
    void validatorRefusesForbiddenAndLong_data();
    void validatorRefusesForbiddenAndLong();
    void validatorCleansPastedText();
    void fieldTextEditCapsPastedText();
    void textEditReportsTextOnFocusLoss();
    void menuOpensSubMenuOnHover();
    void bitmapAlertIconIsInTheResources();
};

void TestVelkitControls::initTestCase()
{
    // A failure here makes Qt Test skip the tests of this class, so a missing resource file shows
    // up once and not as many colour and size errors.
    QVERIFY(VelkitTest::applyDarkSheet());
}

void TestVelkitControls::labelElidesAndKeepsFullText()
{
    QWidget window;
    window.resize(400, 100);
    Velkit::CLabel label(&window);
    label.setShowTooltip(true);
    window.show();
    label.resize(80, 24);
    const QString text = "Thermal survey of the north wing, second floor";
    label.SetText(text);
    // The visible text must differ from the full one and end in the single ellipsis character
    // U+2026, not in three dots.
    QVERIFY2(label.text() != text && label.text().endsWith(QChar(0x2026)), qPrintable(label.text()));
    // Measured with the label's own font metrics, so a font set by the sheet is taken into
    // account.
    QVERIFY(label.fontMetrics().horizontalAdvance(label.text()) <= 80);
    QCOMPARE(label.fullText(), text);
    QCOMPARE(label.toolTip(), text);

    // Growing the label shows more, up to the whole text.
    label.resize(2000, 24);
    QCOMPARE(label.text(), text);
    label.setShowTooltip(false);
    QVERIFY(label.toolTip().isEmpty());
}

void TestVelkitControls::iconButtonPaintsIconOfItsState_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("withHoverIcons");
    QTest::addColumn<QColor>("colour");
    // The expected colour tells which icon was painted: red for normal, green for hover, blue for
    // checked, yellow for checked and hovered, magenta for disabled.
    QTest::newRow("normal") << false << false << true << true << QColor(Qt::red);
    QTest::newRow("hovered") << false << true << true << true << QColor(Qt::green);
    QTest::newRow("checked") << true << false << true << true << QColor(Qt::blue);
    QTest::newRow("checked and hovered") << true << true << true << true << QColor(Qt::yellow);
    QTest::newRow("disabled") << false << false << false << true << QColor(Qt::magenta);
    // With no hover icon the button falls back on the icon of the same checked state, so the last
    // two rows expect red and blue.
    QTest::newRow("hovered without hover icon") << false << true << true << false << QColor(Qt::red);
    QTest::newRow("checked hovered without hover icon") << true << true << true << false << QColor(Qt::blue);
}

void TestVelkitControls::iconButtonPaintsIconOfItsState()
{
    QFETCH(bool, checked);
    QFETCH(bool, hovered);
    QFETCH(bool, enabled);
    QFETCH(bool, withHoverIcons);
    QFETCH(QColor, colour);

    Velkit::CIconPushButton button;
    button.setCheckable(true);
    button.setIconSize(QSize(16, 16));
    button.resize(32, 32);
    button.setNormalIcon(":/test/icons/normal.svg");
    button.setCheckedNormalIcon(":/test/icons/checked.svg");
    button.setDisabledIcon(":/test/icons/disabled.svg");
    if (withHoverIcons) {
        button.setHoverIcon(":/test/icons/hover.svg");
        button.setCheckedHoverIcon(":/test/icons/checkedhover.svg");
    }
    button.setChecked(checked);
    button.setEnabled(enabled);
    // The Enter event goes straight to the button, so the result does not depend on where the real
    // pointer is.
    if (hovered) {
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(&button, &enter);
    }
    QImage image(button.size(), QImage::Format_ARGB32);
    // Black is none of the expected colours, so a button that paints no icon cannot pass.
    image.fill(Qt::black);
    button.render(&image);
    // A 16 pixel icon centred in a 32 pixel button covers 8 to 23 on both axes. The point 16, 16
    // is therefore inside it and 2, 2 is outside.
    QCOMPARE(image.pixelColor(16, 16), colour);
    // Outside the 16 x 16 icon the icon's colour does not reach.
    QVERIFY(image.pixelColor(2, 2) != colour);
}

void TestVelkitControls::iconButtonTakesIconsFromTheSheet()
{
    Velkit::CIconPushButton button;
    button.setObjectName("sheetIcons");
    // The two properties are written in different ways on purpose of coverage, one as url() and
    // one as a quoted string; both must arrive as the same kind of plain resource path.
    button.setStyleSheet("#sheetIcons { qproperty-m_normalIcon: url(:/test/icons/hover.svg);"
                         " qproperty-m_disabledIcon: \":/test/icons/disabled.svg\"; }");
    // Values given by qproperty are applied when the style polishes the widget. This button is
    // never shown, so the polishing has to be forced before the getters are read.
    button.ensurePolished();
    QCOMPARE(button.normalIcon(), QString(":/test/icons/hover.svg"));
    QCOMPARE(button.disabledIcon(), QString(":/test/icons/disabled.svg"));
}

void TestVelkitControls::roundProgressBarHoldsItsRange_data()
{
    QTest::addColumn<float>("given");
    QTest::addColumn<float>("held");
    QTest::newRow("below 0") << -5.0f << 0.0f;
    QTest::newRow("above 100") << 120.0f << 100.0f;
    QTest::newRow("inside") << 42.0f << 42.0f;
    // A NaN compares false with both bounds, so clamping by comparisons alone could let it
    // through; the ring has to hold 0 instead.
    QTest::newRow("not a number") << std::nanf("") << 0.0f;
}

void TestVelkitControls::roundProgressBarHoldsItsRange()
{
    QFETCH(float, given);
    QFETCH(float, held);
    Velkit::CRoundProgressBar ring;
    // Starting from 50 separates clamping from ignoring: a setter that dropped 120 would still
    // hold 50, while the row expects 100.
    ring.setPercentage(50.0f);
    ring.setPercentage(given);
    QCOMPARE(ring.percentage(), held);
    // It paints at the size callers fix.
    ring.setFixedSize(256, 256);
    QImage image(ring.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // No pixel is compared; the step shows only that painting at this size runs to its end for
    // each held value.
    ring.render(&image);
}

void TestVelkitControls::comboShowsEachTextWhereSettled()
{
    Velkit::CComboBox combo;
    // The first text is the one shown when the box is closed, the second the one for the list, and
    // the number is the row's data. Row 1 thus answers "Middle", "Logo in the middle" and 1.
    combo.AddItem("Left", "Logo on the left", 2);
    combo.AddItem("Middle", "Logo in the middle", 1);
    combo.setCurrentIndex(1);
    QCOMPARE(combo.currentText(), QString("Middle"));
    QCOMPARE(combo.currentData().toInt(), 1);
    const QModelIndex row = combo.model()->index(1, 0);
    QCOMPARE(Velkit::CComboListDelegate::shownText(row), QString("Logo in the middle"));
    QVERIFY(qobject_cast<Velkit::CComboListDelegate*>(combo.itemDelegate()));
    // A row added the plain way shows its one text in both places.
    combo.addItem("Right");
    QCOMPARE(Velkit::CComboListDelegate::shownText(combo.model()->index(2, 0)), QString("Right"));
}

void TestVelkitControls::comboDisabledRowCannotBecomeCurrent()
{
    Velkit::CBaseComboBox combo;
    for (const char* text : { "Disabled", "High", "Low", "Difference" })
        combo.AddItem(text, text);
    // Rows 2 and 3 are disabled, which leaves 0 and 1 to choose from.
    combo.setItemEnable(2, false);
    combo.setItemEnable(3, false);
    QVERIFY(!combo.isItemEnabled(2));
    QVERIFY(combo.isItemEnabled(1));
    combo.resize(160, 28);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    // Row 1 is the last enabled row, so both Down and End have only disabled rows ahead of them
    // and must leave the index at 1.
    combo.setCurrentIndex(1);

    // Keys skip the disabled rows.
    QTest::keyClick(&combo, Qt::Key_Down);
    QCOMPARE(combo.currentIndex(), 1);
    QTest::keyClick(&combo, Qt::Key_End);
    QCOMPARE(combo.currentIndex(), 1);

    // A click on a disabled row of the open list changes nothing.
    combo.showPopup();
    QElapsedTimer sinceOpened;
    // Started after showPopup, so once this timer has run out the list's own guard, which began
    // earlier, has run out too.
    sinceOpened.start();
    QAbstractItemView* list = combo.view();
    QTRY_VERIFY(list->isVisible());
    // The list ignores releases until a double-click time after it opened,
    // so the press that opened it cannot pick a row; wait that guard out
    // and let its timer be handled.
    QTRY_VERIFY(sinceOpened.hasExpired(QApplication::doubleClickInterval()));
    QCoreApplication::processEvents();
    // Row rectangles are read only now because they depend on the list having been laid out.
    const QRect disabledRow = list->visualRect(combo.model()->index(2, 0));
    QVERIFY(disabledRow.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, disabledRow.center());
    QCOMPARE(combo.currentIndex(), 1);
    // An enabled row still works.
    if (!list->isVisible()) {
        // The click on the disabled row may or may not have closed the list; both are accepted. If
        // it closed, the reopened list has a fresh guard, so the whole wait is repeated.
        combo.showPopup();
        sinceOpened.start();
        QTRY_VERIFY(list->isVisible());
        QTRY_VERIFY(sinceOpened.hasExpired(QApplication::doubleClickInterval()));
        QCoreApplication::processEvents();
    }
    const QRect enabledRow = list->visualRect(combo.model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, enabledRow.center());
    // The index is polled because the choice may be taken over only after further events.
    QTRY_COMPARE(combo.currentIndex(), 0);
    combo.setItemEnable(2, true);
    QVERIFY(combo.isItemEnabled(2));
}

void TestVelkitControls::comboListReportsHoveredRow()
{
    Velkit::CBaseComboBox combo;
    for (const char* text : { "Iron", "Rainbow", "Gray" })
        combo.AddItem(text, text);
    QAbstractItemView* list = combo.dropListView();
    // Without mouse tracking the viewport gets no move events while no button is pressed, and
    // entered would not be emitted for plain hovering.
    QVERIFY(list->hasMouseTracking());
    QSignalSpy entered(list, &QAbstractItemView::entered);
    combo.show();
    combo.showPopup();
    QTRY_VERIFY(list->isVisible());
    const QRect row = list->visualRect(combo.model()->index(1, 0));
    QTest::mouseMove(list->viewport(), row.center());
    QTRY_VERIFY(!entered.isEmpty());
    // Other rows may have been entered on the way, so the last emission is the one compared.
    QCOMPARE(entered.last().at(0).value<QModelIndex>().row(), 1);
    combo.hidePopup();
}

void TestVelkitControls::layoutExpandMakesRoomForIconAndText()
{
    Velkit::CPushButton button;
    button.setText("Add pictures to the report");
    button.setIcon(QIcon(":/test/icons/normal.svg"));
    button.setIconSize(QSize(24, 24));
    // Set by property name, the way a style sheet reaches it, and not through a setter.
    button.setProperty("m_textPadding", 16);
    button.setLayoutExpand(true);
    // The padding counts on both sides, so the least width is the text's advance plus 24 for the
    // icon plus 32 for the padding, 56 pixels more than the text alone.
    const int needed = button.fontMetrics().horizontalAdvance(button.text()) + 24 + 2 * 16;
    QVERIFY2(button.sizeHint().width() >= needed, qPrintable(QString::number(button.sizeHint().width())));
    // With equal widths a layout cannot squeeze the button below what the icon and text need.
    QCOMPARE(button.minimumSizeHint().width(), button.sizeHint().width());
}

void TestVelkitControls::darkSheetColoursControls()
{
    // The cast is unchecked: it holds only while the application object that runs this test is a
    // Zentho::TServer.
    auto* server = static_cast<Zentho::TServer*>(QCoreApplication::instance());
    server->LoadStyle();
    // Qt style sheets write the :: of a namespace as --, so this looks for the rule meant for
    // Velkit::CPrimaryButton.
    QVERIFY(qApp->styleSheet().contains("Velkit--CPrimaryButton"));

    QWidget window;
    Velkit::CLabel label(&window);
    label.SetText("Emissivity");
    Velkit::CPrimaryButton button(&window);
    button.setText("Export");
    button.resize(120, 32);
    // None of these widgets is shown, so they are polished by hand, the parent first, before
    // palette and pixels are read.
    window.ensurePolished();
    label.ensurePolished();
    button.ensurePolished();
    QCOMPARE(label.palette().color(label.foregroundRole()), QColor("#e6e6e6"));

    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    button.render(&image);
    // The sample lies 6 pixels in from the left at half height, to meet the button's fill and not
    // its border or caption.
    QCOMPARE(image.pixelColor(6, button.height() / 2), QColor("#b3261e"));
}

namespace
{
// The forbidden characters of a file name, as the report wizard passes them.
const QString kFileNameForbidden = QStringLiteral("[/\\\\:*?\"|<>%_]");
} // namespace

void TestVelkitControls::validatorRefusesForbiddenAndLong_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("acceptable");
    // Each forbidden character gets a row of its own, so a failure names the character; the first
    // input is "ab/cd". None comes near the limit of 32, so the character alone causes the
    // refusal.
    for (const QChar forbidden : QStringLiteral("/\\:*?\"|<>%_"))
        QTest::addRow("holds %c", forbidden.toLatin1())
            << 32 << kFileNameForbidden << QString("ab%1cd").arg(forbidden) << false;
    // The limit is inclusive: 32 characters pass at 32 and the 33rd fails. The rows at 64 show
    // that the limit follows the constructor's argument.
    QTest::newRow("32 characters at 32") << 32 << kFileNameForbidden << QString(32, 'a') << true;
    QTest::newRow("33 characters at 32") << 32 << kFileNameForbidden << QString(33, 'a') << false;
    QTest::newRow("64 characters at 64") << 64 << kFileNameForbidden << QString(64, 'b') << true;
    QTest::newRow("65 characters at 64") << 64 << kFileNameForbidden << QString(65, 'b') << false;
    QTest::newRow("CJK text") << 32 << kFileNameForbidden << QString::fromUtf8("热成像报告 二号楼") << true;
    QTest::newRow("empty") << 32 << kFileNameForbidden << QString() << true;
    // An expression without brackets is taken as a list of characters. Read as a regular
    // expression, "/%" would match only the two in sequence and "50%" would pass.
    QTest::newRow("bare list of characters") << 32 << QString("/%") << QString("50%") << false;
}

void TestVelkitControls::validatorRefusesForbiddenAndLong()
{
    QFETCH(int, limit);
    QFETCH(QString, expression);
    QFETCH(QString, input);
    QFETCH(bool, acceptable);
    Velkit::CRegExpValidator validator(limit, expression);
    int position = input.size();
    // The answer is Acceptable or Invalid, with no Intermediate in these rows. QLineEdit refuses a
    // key press when its validator answers Invalid.
    QCOMPARE(validator.validate(input, position), acceptable ? QValidator::Acceptable : QValidator::Invalid);
}

void TestVelkitControls::validatorCleansPastedText()
{
    Velkit::CLineEdit edit;
    // setValidator does not take ownership, so the edit is also given as the validator's parent
    // and deletes it.
    edit.setValidator(new Velkit::CRegExpValidator(32, kFileNameForbidden, &edit));
    QString pasted = "a/b";
    // fixup is called directly, which tests the cleaning apart from how the edit handles a paste.
    edit.validator()->fixup(pasted);
    QCOMPARE(pasted, QString("ab"));

    // Typed forbidden characters do not enter the edit.
    QTest::keyClicks(&edit, "ab:c/d");
    // Only the offending key is lost: "ab:" is refused and leaves "ab", then the c gives "abc",
    // the slash is refused, and the d gives "abcd".
    QCOMPARE(edit.text(), QString("abcd"));
    QString tooLong(40, 'x');
    edit.validator()->fixup(tooLong);
    QCOMPARE(tooLong.size(), 32);
}

void TestVelkitControls::fieldTextEditCapsPastedText()
{
    Velkit::CFieldTextEdit edit;
    edit.setTextEditType(Velkit::CFieldTextEdit::PlainTextType);
    edit.setMaxNum(200);
    // The clipboard text stays in place for the second paste further down.
    QApplication::clipboard()->setText(QString(300, 'r'));
    edit.paste();
    QCOMPARE(edit.toPlainText().size(), 200);
    QTest::keyClicks(&edit, "more");
    // The edit already holds 200 characters, so the typed ones find no room.
    QCOMPARE(edit.toPlainText().size(), 200);

    // Text typed first stays when a long paste follows.
    edit.clear();
    QTest::keyClicks(&edit, "Roof: ");
    edit.paste();
    // "Roof: " takes 6 characters, so 194 of the 300 pasted ones fit. The cap must cut the new
    // text, not what stood there before.
    QCOMPARE(edit.toPlainText().size(), 200);
    QVERIFY(edit.toPlainText().startsWith("Roof: "));

    // Text set by code obeys the cap as well.
    edit.setPlainText(QString(250, 's'));
    QCOMPARE(edit.toPlainText().size(), 200);
}

void TestVelkitControls::textEditReportsTextOnFocusLoss()
{
    Velkit::CFieldTextEdit edit;
    QSignalSpy focusOut(&edit, &Velkit::CTextEdit::SignalFousOut);
    edit.setPlainText("Moisture behind the panel");
    // Sending the event directly avoids depending on the window system to activate a window and
    // move the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&edit, &out);
    QCOMPARE(focusOut.count(), 1);
    QCOMPARE(focusOut[0][0].toString(), QString("Moisture behind the panel"));
}

void TestVelkitControls::menuOpensSubMenuOnHover()
{
    for (const bool hoverOpens : { true, false }) {
        Velkit::CMenu menu;
        menu.setHoverOpenSubMenu(hoverOpens);
        // addMenu does not take ownership of sub. Declared after menu, it is destroyed first, and
        // its entry leaves menu with it.
        Velkit::CMenu sub("Move to");
        sub.addAction("Collection A");
        QAction* entry = menu.addMenu(&sub);
        menu.addAction("Rename");
        menu.popup(QPoint(100, 100));
        QTRY_VERIFY(menu.isVisible());
        // The pointer moves onto the entry, a few steps as a real pointer does.
        const QPoint target = menu.actionGeometry(entry).center();
        // The points run from 3 pixels right of the centre to the centre itself, so the menu sees
        // movement and not a single jump.
        for (int step = 3; step >= 0; --step) {
            const QPoint at = target + QPoint(step, 0);
            QMouseEvent move(QEvent::MouseMove, at, menu.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&menu, &move);
        }
        // No events are processed between the last move and these checks, so a sub menu that waits
        // for a timer cannot have opened yet.
        QCOMPARE(menu.activeAction(), entry);
        // With the switch at once; without it only after the style's delay.
        QCOMPARE(sub.isVisible(), hoverOpens);
        menu.hide();
    }

    Velkit::CCheckMenu languages;
    QAction* english = languages.addAction("English");
    english->setCheckable(true);
    english->setChecked(true);
    QVERIFY(english->isChecked());
}

void TestVelkitControls::bitmapAlertIconIsInTheResources()
{
    const QImage icon(":/Zenhto/PublicSection/Images/PublicSection/icon_alert_info.png");
    // A null image means a wrong path or a picture that could not be decoded.
    QVERIFY(!icon.isNull());
    // A point at half the width and a quarter of the height must not be fully transparent, so an
    // empty picture fails.
    QVERIFY(icon.pixelColor(icon.width() / 2, icon.height() / 4).alpha() > 0);
}

OSTREL_TEST_MAIN(TestVelkitControls)
#include "tst_velkit_controls.moc"
