// The control library inside the running program, with its style and
// sheets as start-up applied them: a tip dialog with a custom button
// answered by the test responder, and a gallery of every control in its
// states, saved as a screenshot for a person to look at.
#include "CBaseComboBox.h"
#include "CCheckBox.h"
#include "CCheckMenu.h"
#include "CFieldTextEdit.h"
#include "CIconPushButton.h"
#include "CIconTextPushButton.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPathFrame.h"
#include "CPrimaryButton.h"
#include "CRoundProgressBar.h"
#include "CStandardItemModel.h"
#include "CTableView.h"
#include "CToolButton.h"
#include "CWarningDlg.h"
#include "EditorMainFrame.h"
#include "ProgramRunner.h"
#include "Snapshot.h"
#include "TestEnvironment.h"
#include "TestResponder.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QtTest>

using Velkit::TestResponder;
using Answer = Velkit::TestResponder::Answer;

namespace
{

// Runs two tests inside the started program: main() hands runProgram() a callback that executes
// them and then ends the event loop. One test drives a modal tip dialog whose extra button deletes
// a list entry. The other assembles a window from section builders, checks a few values that a
// program can read back, and takes a snapshot. Live controls are children of their section, so
// they go when the gallery on the stack is destroyed. Dialogs, notices and menus enter the gallery
// only as grabbed pictures, and the originals are gone before it is shown.
const QString kImages = QStringLiteral(":/Velkit/Images/");

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // QWidget::font() hands out a read-only font, so a copy is changed and set back; family and
    // size stay as the style chose them.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A rendering of a top-level window, scaled to fit the gallery.
QLabel* rendering(QWidget* window, qreal scale, QWidget* parent)
{
    // The style and its sheet have to be in effect before the size is computed, since their fonts
    // and padding change the size hint. These windows are never shown, so the first show cannot be
    // relied on to polish them.
    window->ensurePolished();
    window->adjustSize();
    // grab() paints the widget and its children into a pixmap without showing them. The label
    // keeps that picture, so the caller may destroy the window as soon as this function returns.
    const QPixmap picture = window->grab();
    auto* label = new QLabel(parent);
    // At 1.0 the picture is used untouched, which keeps its pixels sharp. Otherwise both sides are
    // multiplied: at 0.66 a picture of 400 x 200 becomes 264 x 132.
    label->setPixmap(
        scale == 1.0 ? picture : picture.scaled(picture.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Fills one grid row: the name in column 0, then a fresh button from make for each of three states
// in columns 1 to 3, matching the titles set in buttonsSection(). Callers must spell out Button,
// because it cannot be deduced from a lambda passed as std::function.
template <typename Button>
void addStates(
    QGridLayout* grid, int row, const QString& name, const std::function<Button*(QWidget*)>& make, QWidget* parent)
{
    grid->addWidget(new QLabel(name, parent), row, 0);
    for (int state = 0; state < 3; ++state) {
        Button* button = make(parent);
        // Has to come before setChecked(), which a Qt button ignores while it is not checkable.
        button->setCheckable(true);
        // State 0 is unchecked and enabled, 1 is checked and enabled, 2 is unchecked and disabled.
        button->setChecked(state == 1);
        button->setEnabled(state != 2);
        grid->addWidget(button, row, state + 1);
    }
}

} // namespace

// The section builders are ordinary private methods on purpose: QTest runs private slots as tests,
// apart from reserved names such as initTestCase() and cleanup().
class TestVelkitE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void tipDialogCustomButtonRemovesListEntry();
    void galleryOfEveryControl();

private:
    QWidget* buttonsSection(QWidget* parent);
    QWidget* controlsSection(QWidget* parent);
    QWidget* viewsSection(QWidget* parent);
    QWidget* windowsSection(QWidget* parent);
    QWidget* menusSection(QWidget* parent);
    QWidget* noticesSection(QWidget* parent);
};

void TestVelkitE2e::initTestCase()
{
    // When a check in initTestCase() fails, QTest skips the test functions, so they can use
    // instance() as a parent without testing it again.
    QVERIFY(Zentho::EditorMainFrame::instance());
    QVERIFY(Zentho::EditorMainFrame::instance()->isVisible());
    // The program's start-up registered the library's sheet.
    QVERIFY(qApp->styleSheet().contains("Velkit--CBaseDialog"));
}

void TestVelkitE2e::cleanup()
{
    // Runs after each test function, even one that a failed QCOMPARE left early, so an installed
    // responder does not carry over into the next.
    TestResponder::uninstall();
}

void TestVelkitE2e::tipDialogCustomButtonRemovesListEntry()
{
    QWidget form(Zentho::EditorMainFrame::instance());
    auto* entries = new QListWidget(&form);
    entries->addItems({ "hall.jpg", "roof.jpg" });

    // The dialog is on the stack and also a child of form. Being declared later it is destroyed
    // first and leaves form's child list; in the opposite order form would try to delete a stack
    // object.
    Velkit::CModalTipDialog dialog(&form);
    dialog.SetCloseBtnVisible(true);
    dialog.setDialogSize(1);
    dialog.setDialogModel(2);
    dialog.SetTitle("Caution");
    dialog.SetCancelBtnText("Cancel");
    dialog.SetConfirmBtnVisible(true);
    dialog.SetConfirmBtnText("Yes");
    dialog.setContentText("Do you want to save your changes to roof.jpg?");
    QPushButton* no = dialog.addCustomButton("No");
    // The entry is removed and the dialog closed only by this slot. It ends through reject(),
    // which is why exec() is expected to return 0. The captured references stay valid because
    // exec() returns before any of the locals goes out of scope.
    connect(no, &QPushButton::clicked, &dialog, [&]() {
        // Deleting a QListWidgetItem also takes it out of its list, so the count drops from 2 to
        // 1. value(0) yields null when nothing matches, and deleting null does nothing.
        delete entries->findItems("roof.jpg", Qt::MatchExactly).value(0);
        dialog.reject();
    });

    // Must be in place before exec(), which would otherwise wait for a person. Custom(0) names the
    // first button added with addCustomButton(), here "No".
    TestResponder::install([](QDialog*) { return Answer::Custom(0); });
    QCOMPARE(dialog.exec(), 0);
    QCOMPARE(entries->count(), 1);
    QCOMPARE(entries->item(0)->text(), QString("hall.jpg"));
    const QList<TestResponder::DialogRecord> records = TestResponder::dialogs();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].model, 2);
    QCOMPARE(records[0].title, QString("Caution"));
    QCOMPARE(records[0].text, QString("Do you want to save your changes to roof.jpg?"));
    QCOMPARE(records[0].parent.data(), &form);
}

QWidget* TestVelkitE2e::buttonsSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    auto* grid = new QGridLayout(section);
    grid->setHorizontalSpacing(12);
    grid->addWidget(heading("Buttons", section), 0, 0);
    grid->addWidget(new QLabel("normal", section), 0, 1);
    grid->addWidget(new QLabel("checked", section), 0, 2);
    grid->addWidget(new QLabel("disabled", section), 0, 3);
    addStates<Velkit::CPushButton>(
        grid, 1, "CPushButton",
        [](QWidget* p) {
            auto* button = new Velkit::CPushButton("Detail", p);
            button->setIcon(QIcon(kImages + "folder.svg"));
            button->setLayoutExpand(true);
            return button;
        },
        section);
    addStates<Velkit::CPrimaryButton>(
        grid, 2, "CPrimaryButton",
        [](QWidget* p) {
            auto* button = new Velkit::CPrimaryButton("Export", p);
            button->setIcon(QIcon(kImages + "notice_success.svg"));
            return button;
        },
        section);
    addStates<Velkit::CIconTextPushButton>(
        grid, 3, "CIconTextPushButton",
        [](QWidget* p) {
            auto* button = new Velkit::CIconTextPushButton("All pictures", p);
            button->setIcons(kImages + "folder.svg", kImages + "folder_disabled.svg");
            return button;
        },
        section);
    addStates<Velkit::CToolButton>(
        grid, 4, "CToolButton",
        [](QWidget* p) {
            auto* button = new Velkit::CToolButton(p);
            button->setIcon(QIcon(kImages + "folder.svg"));
            button->setFixedSize(28, 28);
            return button;
        },
        section);
    // The two icon classes are set up alike, but addStates() needs the concrete pointer type back,
    // so the parameter is generic and is returned unchanged in type.
    const auto iconButton = [](auto* button) {
        button->setIconSize(QSize(24, 24));
        button->setFixedSize(32, 32);
        button->setNormalIcon(kImages + "tip_info.svg");
        button->setHoverIcon(kImages + "tip_question.svg");
        button->setCheckedNormalIcon(kImages + "notice_success.svg");
        button->setDisabledIcon(kImages + "tip_info_disabled.svg");
        return button;
    };
    // Capturing iconButton by reference is enough, since addStates() makes its three buttons
    // before it returns.
    addStates<Velkit::CIconPushButton>(
        grid, 5, "CIconPushButton", [&](QWidget* p) { return iconButton(new Velkit::CIconPushButton(p)); }, section);
    // These buttons also match the gallery test's search for CIconPushButton: 3 from the row above
    // and 3 from here give the 6 it expects, so a change to either row changes that count.
    addStates<Velkit::CIconStatusButton>(
        grid, 6, "CIconStatusButton", [&](QWidget* p) { return iconButton(new Velkit::CIconStatusButton(p)); },
        section);
    // Column 4 holds nothing and takes the spare width, which keeps the buttons together on the
    // left.
    grid->setColumnStretch(4, 1);
    return section;
}

QWidget* TestVelkitE2e::controlsSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    auto* grid = new QGridLayout(section);
    grid->setVerticalSpacing(8);
    // Within a row the label and the controls share one value of row; the increment stands in the
    // last widget or layout added to it. A control added after that one would land in the next
    // row.
    int row = 0;
    grid->addWidget(heading("Labels and fields", section), row++, 0, 1, 3);

    auto* elided = new Velkit::CLabel(section);
    // Narrower than the text needs, so the label has to shorten it.
    elided->setFixedWidth(180);
    elided->setShowTooltip(true);
    elided->SetText("Thermal survey of the north wing, second floor");
    grid->addWidget(new QLabel("CLabel (elided)", section), row, 0);
    grid->addWidget(elided, row++, 1, 1, 2);

    grid->addWidget(new QLabel("Languages", section), row, 0);
    // Latin, Cyrillic, Chinese, Japanese and Korean text in one label, so a script without glyphs
    // shows up in the picture. The bytes are decoded explicitly as UTF-8.
    grid->addWidget(
        new Velkit::CLabel(
            QString::fromUtf8("English · Deutsch · Русский · 简体中文 · 繁體中文 · 日本語 · 한국어"), section),
        row++, 1, 1, 2);

    auto* edit = new Velkit::CLineEdit("Roof inspection", section);
    auto* disabledEdit = new Velkit::CLineEdit("Read only", section);
    disabledEdit->setEnabled(false);
    grid->addWidget(new QLabel("CLineEdit", section), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(disabledEdit, row++, 2);

    grid->addWidget(new QLabel("CCheckBox", section), row, 0);
    auto* boxes = new QHBoxLayout;
    const Qt::CheckState states[] = { Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked };
    const char* names[] = { "off", "on", "partial" };
    for (int i = 0; i < 3; ++i) {
        auto* box = new Velkit::CCheckBox(names[i], section);
        // Only the third box may hold the partial state; the other two remain plain on/off boxes.
        box->setTristate(states[i] == Qt::PartiallyChecked);
        box->setCheckState(states[i]);
        boxes->addWidget(box);
    }
    auto* disabledBox = new Velkit::CCheckBox("disabled", section);
    disabledBox->setChecked(true);
    disabledBox->setEnabled(false);
    boxes->addWidget(disabledBox);
    boxes->addStretch(1);
    grid->addLayout(boxes, row++, 1, 1, 2);

    auto* combo = new Velkit::CComboBox(section);
    combo->AddItem("Left", "Logo on the left", 2);
    combo->AddItem("Middle", "Logo in the middle", 1);
    combo->AddItem("Right", "Logo on the right", 0);
    combo->setCurrentIndex(1);
    auto* disabledCombo = new Velkit::CBaseComboBox(section);
    disabledCombo->AddItem("Celsius", "Celsius");
    disabledCombo->setEnabled(false);
    grid->addWidget(new QLabel("CComboBox", section), row, 0);
    grid->addWidget(combo, row, 1);
    grid->addWidget(disabledCombo, row++, 2);

    auto* path = new Velkit::CPathFrame(section);
    path->GetPathSelEdit()->setText("/home/inspector/ExportedReport");
    grid->addWidget(new QLabel("CPathFrame", section), row, 0);
    grid->addWidget(path, row++, 1, 1, 2);

    auto* note = new Velkit::CFieldTextEdit(section);
    note->setTextEditType(Velkit::CFieldTextEdit::PlainTextType);
    note->setMaxNum(200);
    note->setPlainText("Moisture behind the panel at the north-east corner.");
    note->setFixedHeight(56);
    grid->addWidget(new QLabel("CFieldTextEdit", section), row, 0);
    grid->addWidget(note, row++, 1, 1, 2);
    // Columns 1 and 2 share the spare width equally, while the names in column 0 get only what
    // they need.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return section;
}

QWidget* TestVelkitE2e::viewsSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->addWidget(heading("CTableView with a select-all header", section));
    // A view does not take ownership of its model, so the section is made the owner.
    auto* model = new Velkit::CStandardItemModel(section);
    // The columns must exist first: Qt's standard item model refuses header data for a section
    // beyond the column count.
    model->setColumnCount(2);
    model->setHeaderData(0, Qt::Horizontal, true, Velkit::HeaderCheckBox);
    model->setHeaderData(0, Qt::Horizontal, Qt::Checked, Qt::CheckStateRole);
    model->setHeaderData(0, Qt::Horizontal, "Picture");
    model->setHeaderData(1, Qt::Horizontal, "Delete");
    const char* pictures[] = { "IR_0001.jpg", "IR_0002.jpg", "IR_0003.jpg", "IR_0004.jpg" };
    for (const char* name : pictures) {
        auto* item = new Velkit::CStandardItem(name);
        item->setCheckable(true);
        item->setCheckState(Qt::Checked);
        auto* remove = new Velkit::CStandardItem;
        // The image path stored under this role belongs to the clickable picture in the cell; the
        // gallery test asks the table for its rectangle in row 0 and expects it not to be empty.
        remove->setData(kImages + "close_hover.svg", Velkit::ClickablePixmap);
        // Combining two alignment flags gives a flags object; the cast stores it as the plain
        // number that views read for this role.
        remove->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
        // The model takes ownership of both items.
        model->appendRow({ item, remove });
    }
    // The header started as checked, like the rows. With 3 of 4 rows still checked it must turn
    // partially checked, which galleryOfEveryControl() compares.
    model->item(2, 0)->setCheckState(Qt::Unchecked);
    auto* table = new Velkit::CTableView(section);
    table->setModel(model);
    table->setColumnWidth(0, 220);
    table->setColumnWidth(1, 90);
    table->verticalHeader()->hide();
    // The columns need 220 + 90 = 310 pixels, so a width of 330 leaves 20 for the frame and avoids
    // cutting off the second column.
    table->setFixedSize(330, 170);
    column->addWidget(table);

    column->addWidget(heading("CRoundProgressBar at 42 %", section));
    auto* ring = new Velkit::CRoundProgressBar(section);
    ring->setFixedSize(160, 160);
    ring->setPercentage(42.0f);
    column->addWidget(ring, 0, Qt::AlignHCenter);
    return section;
}

QWidget* TestVelkitE2e::windowsSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    auto* grid = new QGridLayout(section);
    grid->setSpacing(10);
    grid->addWidget(heading("Tip dialogs (models 1, 2, 3, 4) and a warning dialog", section), 0, 0, 1, 2);
    // Reduced renderings keep this section small; the finished gallery may measure at most 1600 x
    // 1000.
    const qreal scale = 0.66;
    const int models[] = { 1, 2, 3, 4 };
    const char* texts[] = { "The picture could not be saved.", "The number of rules reaches the upper limit.",
        "Do you want to delete this collection?", "The new settings take effect after a restart." };
    for (int i = 0; i < 4; ++i) {
        // Lives for one pass of the loop. It is rendered but never executed, so no responder is
        // needed.
        Velkit::CModalTipDialog tip;
        tip.setDialogModel(models[i]);
        tip.setContentText(texts[i]);
        // Only this text asks a question, so only this dialog is given a confirm button, a cancel
        // text and a close button on top of what its model sets up.
        if (models[i] == 3) {
            tip.SetConfirmBtnVisible(true);
            tip.SetCancelBtnText("Cancel");
            tip.SetCloseBtnVisible(true);
        }
        // Two columns below the heading: i = 0, 1, 2, 3 go to cells (1,0), (1,1), (2,0), (2,1).
        // The warning dialog follows at (3,0).
        grid->addWidget(rendering(&tip, scale, section), 1 + i / 2, i % 2);
    }
    Velkit::CWarningDlg warning(nullptr, true);
    warning.SetTitle("Prompt");
    warning.SetText("<b><font color=\"#FFFFFF\">The file already exists.</font></b><br />Replace it?");
    grid->addWidget(rendering(&warning, scale, section), 3, 0);

    grid->setRowStretch(4, 1);
    return section;
}

QWidget* TestVelkitE2e::noticesSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    auto* notices = new QVBoxLayout(section);
    notices->addWidget(heading("Notices (states 0 to 3)", section));
    const char* noticeTexts[] = { "Exported 3 pictures. <a href=\"file:///tmp\">Open folder</a>",
        "IR_0003.jpg could not be moved.", "The trash is full: nothing was deleted.", "Analysis is still running." };
    for (int state = 0; state < 4; ++state) {
        // The guarded pointer turns null once the notice is deleted, so it cannot dangle at the
        // end of the pass.
        QPointer<Velkit::CNomalMessage> notice = new Velkit::CNomalMessage;
        notice->setShadowIsShow(true);
        notice->setState(state);
        notice->setMsgText(noticeTexts[state]);
        notice->setCloseEable(true);
        notices->addWidget(rendering(notice, 1.0, section));
        delete notice.data(); // never shown, so it would not free itself
    }
    return section;
}

QWidget* TestVelkitE2e::menusSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->addWidget(heading("CMenu and CCheckMenu", section));
    // Both menus are local and leave only their pictures behind. Adding a submenu does not
    // transfer ownership, so sub gets menu as its parent and is freed with it; the picture shows
    // the entry that opens sub, not its content.
    Velkit::CMenu menu;
    auto* sub = new Velkit::CMenu("Move to", &menu);
    sub->addAction("defaultCollection");
    menu.addMenu(sub);
    menu.addAction("Rename");
    menu.addSeparator();
    QAction* disabled = menu.addAction("Delete permanently");
    disabled->setEnabled(false);
    Velkit::CCheckMenu checks;
    for (const char* text : { "Maximum", "Minimum", "Average" }) {
        QAction* action = checks.addAction(text);
        action->setCheckable(true);
        // Wrapping the text in a QByteArray compares characters; two bare char pointers would
        // compare addresses. "Maximum" and "Average" end up checked, "Minimum" does not.
        action->setChecked(QByteArray(text) != "Minimum");
    }
    auto* menus = new QHBoxLayout;
    menus->addWidget(rendering(&menu, 1.0, section), 0, Qt::AlignTop);
    menus->addWidget(rendering(&checks, 1.0, section), 0, Qt::AlignTop);
    menus->addStretch(1);
    column->addLayout(menus);
    return section;
}

void TestVelkitE2e::galleryOfEveryControl()
{
    // Qt::Window makes this a window of its own despite the parent. It is destroyed at the end of
    // the test and then drops out of the main frame's children.
    QWidget gallery(Zentho::EditorMainFrame::instance(), Qt::Window);
    gallery.setObjectName("velkitGallery");
    gallery.setWindowTitle("Velkit gallery");
    auto* layout = new QGridLayout(&gallery);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setHorizontalSpacing(12);
    auto* left = new QVBoxLayout;
    left->addWidget(buttonsSection(&gallery));
    left->addWidget(controlsSection(&gallery));
    left->addStretch(1);
    layout->addLayout(left, 0, 0);
    auto* middle = new QVBoxLayout;
    middle->addWidget(viewsSection(&gallery));
    middle->addWidget(menusSection(&gallery));
    middle->addWidget(noticesSection(&gallery));
    middle->addStretch(1);
    layout->addLayout(middle, 0, 1);
    layout->addWidget(windowsSection(&gallery), 0, 2);
    layout->setColumnStretch(2, 1);
    // Within the limit checked at the end, but the layout's minimum size can still force the
    // window larger, and that check then reports the size needed.
    gallery.resize(1580, 960);
    gallery.show();
    // Cell rectangles and the picture depend on a window that has been laid out and is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));

    // What the screenshot must show, checked where a test can check it.
    auto* table = gallery.findChild<Velkit::CTableView*>();
    QVERIFY(table);
    auto* model = qobject_cast<Velkit::CStandardItemModel*>(table->model());
    QCOMPARE(model->headerCheckState(), Qt::PartiallyChecked);
    QVERIFY(!table->clickablePixmapRect(model->index(0, 1)).isEmpty());
    QCOMPARE(gallery.findChild<Velkit::CRoundProgressBar*>()->percentage(), 42.0f);
    QCOMPARE(gallery.findChildren<Velkit::CIconPushButton*>().size(), 6); // both icon kinds, three states each

    // Taken before the size check, so a gallery that is too large still leaves a picture to look
    // at.
    Zentho::Test::snapshot(&gallery, "velkit-gallery");
    // It fits the screen the screenshot is taken on.
    QVERIFY2(gallery.width() <= 1600 && gallery.height() <= 1000,
        qPrintable(QString("the gallery needs %1 x %2").arg(gallery.width()).arg(gallery.height())));
}

int main(int argc, char** argv)
{
    Zentho::Test::ScopedTestEnvironment environment;
    // Counts as failed until qExec() delivers a result.
    int testResult = 1;
    int runs = 0;
    // The callback's captures stay valid because runProgram() returns only after the program has
    // ended. The test result travels through testResult; exit(0) merely stops the event loop.
    const int exitCode = Zentho::Test::runProgram([&]() {
        ++runs;
        TestVelkitE2e test;
        testResult = QTest::qExec(&test, argc, argv);
        QCoreApplication::exit(0);
    });
    // 0 runs means the program never reached the tests, and a second run would overwrite the first
    // result. Either case, or a bad exit of the program itself, fails even when the tests passed.
    if (runs != 1 || exitCode != 0)
        return 1;
    return testResult;
}

#include "tst_velkit_e2e.moc"
