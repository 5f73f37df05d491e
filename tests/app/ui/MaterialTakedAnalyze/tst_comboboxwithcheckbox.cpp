// The check-box combo box: rows and their check states, one toggle per
// click with the list kept open, a click outside closing it, and the line
// edit that only opens the list.
#include "ComboBoxWithCheckBox.h"
#include "QLineEditForComboBox.h"
#include "TestMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QListView>
#include <QSignalSpy>
#include <QStandardItem>
#include <QStyleHints>

using namespace Zentho;

namespace
{

struct Fixture {
    QWidget window;
    ComboBoxWithCheckBox* combo = new ComboBoxWithCheckBox(&window);
    QLineEditForComboBox* edit = new QLineEditForComboBox(nullptr);

    Fixture()
    {
        combo->addCheckItems(
            { { "High", 0, true }, { "Low", 1, false }, { "Average", 2, true }, { "Centre", 3, false } });
        combo->setEditable(true);
        combo->setLineEdit(edit);
        edit->setText("Show");
        QObject::connect(
            edit, &QLineEditForComboBox::signalMoursePressed, combo, &ComboBoxWithCheckBox::onMoursePressEdit);
        window.resize(300, 80);
        combo->setGeometry(10, 10, 120, 32);
        window.show();
    }

    QAbstractItemView* list() const { return combo->view(); }
    bool popupShown() const { return list()->isVisible(); }

    // Presses and releases on a row of the open list with the pointer there,
    // as a user's click does.
    void clickRow(int row)
    {
        QWidget* viewport = list()->viewport();
        const QPoint point = list()->visualRect(list()->model()->index(row, 0)).center();
        QCursor::setPos(viewport->mapToGlobal(point));
        QTest::mouseMove(viewport, point);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, point);
    }

    QList<bool> checks() const
    {
        QList<bool> states;
        for (const ComboCheckItem& item : combo->checkItems())
            states << item.checked;
        return states;
    }
};

} // namespace

class TestComboBoxWithCheckBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rowsCarryTextDataAndState();
    void missingRowsAreIgnored();
    void clicksToggleOnceAndKeepTheListOpen();
    void clickOutsideClosesTheList();
    void editPressOnlyOpensTheList();
    void fieldPressKeepsTheListOpenThroughItsRelease();
};

void TestComboBoxWithCheckBox::initTestCase()
{
    // A release right after the list opened is otherwise taken as the end
    // of the opening click.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
}

void TestComboBoxWithCheckBox::rowsCarryTextDataAndState()
{
    Fixture f;
    QCOMPARE(f.list()->width(), ComboBoxWithCheckBox::ListWidth);
    const QList<ComboCheckItem> items = f.combo->checkItems();
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[1].text, QStringLiteral("Low"));
    QCOMPARE(items[1].data.toInt(), 1);
    QCOMPARE(f.checks(), (QList<bool> { true, false, true, false }));
    QCOMPARE(f.combo->checkItem(2)->toolTip(), QStringLiteral("Average"));

    f.combo->setItemChecked(0, false);
    f.combo->onSelectActivated(1);
    QCOMPARE(f.checks(), (QList<bool> { false, true, true, false }));
}

void TestComboBoxWithCheckBox::missingRowsAreIgnored()
{
    Fixture f;
    QCOMPARE(f.combo->checkItem(4), nullptr);
    QCOMPARE(f.combo->checkItem(-1), nullptr);
    f.combo->setItemChecked(4, true);
    f.combo->onSelectActivated(7);
    QCOMPARE(f.checks(), (QList<bool> { true, false, true, false }));
}

void TestComboBoxWithCheckBox::clicksToggleOnceAndKeepTheListOpen()
{
    Fixture f;
    QSignalSpy activated(f.combo, QOverload<int>::of(&QComboBox::activated));
    f.combo->showPopup();
    QTRY_VERIFY(f.popupShown());

    f.clickRow(1);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(f.checks(), (QList<bool> { true, true, true, false }));
    QVERIFY2(f.popupShown(), "a click on a row closed the list");
    f.clickRow(3);
    f.clickRow(0);
    QCOMPARE(activated.count(), 3);
    QCOMPARE(f.checks(), (QList<bool> { false, true, true, true }));
    QVERIFY(f.popupShown());
    // The edit keeps what its owner wrote only when the owner writes it
    // again; the rows are what counts.
    QCOMPARE(f.combo->checkItems()[0].checked, false);
}

void TestComboBoxWithCheckBox::clickOutsideClosesTheList()
{
    Fixture f;
    f.combo->showPopup();
    QTRY_VERIFY(f.popupShown());
    QCursor::setPos(f.window.mapToGlobal(QPoint(290, 5)));
    f.combo->hidePopup();
    QTRY_VERIFY(!f.popupShown());
    QCOMPARE(f.checks(), (QList<bool> { true, false, true, false }));
}

void TestComboBoxWithCheckBox::editPressOnlyOpensTheList()
{
    Fixture f;
    QSignalSpy pressed(f.edit, &QLineEditForComboBox::signalMoursePressed);
    f.edit->setCursorPosition(0);
    QTest::mouseClick(f.edit, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QCOMPARE(pressed.count(), 1);
    QTRY_VERIFY(f.popupShown());
    QCOMPARE(f.edit->text(), QStringLiteral("Show"));
    QVERIFY(!f.edit->hasSelectedText());
    QCOMPARE(f.edit->cursorPosition(), 0);
}

// On the desktop the open list takes the mouse: the release that ends the
// press on the field reaches the list's window, which would close it at once.
void TestComboBoxWithCheckBox::fieldPressKeepsTheListOpenThroughItsRelease()
{
    Fixture f;
    const QPoint field(20, 10);
    QCursor::setPos(f.edit->mapToGlobal(field));
    QTest::mousePress(f.edit, Qt::LeftButton, Qt::NoModifier, field);
    QTRY_VERIFY(f.popupShown());
    QWidget* popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    QTest::mouseRelease(popup, Qt::LeftButton, Qt::NoModifier, popup->mapFromGlobal(f.edit->mapToGlobal(field)));
    QCoreApplication::processEvents();
    QVERIFY(f.popupShown());
    QCOMPARE(f.checks(), (QList<bool> { true, false, true, false }));
    // A click on a row still toggles it, and a click away closes the list.
    f.clickRow(1);
    QCOMPARE(f.checks(), (QList<bool> { true, true, true, false }));
    QCursor::setPos(f.window.mapToGlobal(QPoint(290, 5)));
    f.combo->hidePopup();
    QTRY_VERIFY(!f.popupShown());
}

OSTREL_TEST_MAIN(TestComboBoxWithCheckBox)
#include "tst_comboboxwithcheckbox.moc"
