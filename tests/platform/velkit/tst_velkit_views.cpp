// The control library's views: clickable cell pictures, the select-all
// header box following the rows, scroll areas and their bars.
#include "CScrollArea.h"
#include "CScrollBarDelegate.h"
#include "CStandardItemModel.h"
#include "CTableView.h"
#include "TestMain.h"
#include "VelkitFixture.h"

#include <QAbstractItemModelTester>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace
{

// Rows like the report wizard's picture lists: a checkable name in column
// 0, a delete picture in column 1 aligned right.
void fillPictureRows(Velkit::CStandardItemModel& model, int rows)
{
    // The columns are made before their header data, since Qt's standard item model rejects header
    // data for a section it does not have.
    model.setColumnCount(2);
    // This role gives section 0 its box and ties the header check state to the rows. Column 1 goes
    // without it, so checkBoxRect(1) stays empty.
    model.setHeaderData(0, Qt::Horizontal, true, Velkit::HeaderCheckBox);
    model.setHeaderData(0, Qt::Horizontal, Qt::Checked, Qt::CheckStateRole);
    model.setHeaderData(1, Qt::Horizontal, "SelectAll");
    for (int row = 0; row < rows; ++row) {
        // The number in the name tells the rows apart after a removal: once row 0 of two is gone,
        // row 0 reads "picture-1.jpg".
        auto* name = new Velkit::CStandardItem(QString("picture-%1.jpg").arg(row));
        name->setCheckable(true);
        name->setCheckState(Qt::Checked);
        name->setEditable(false);
        auto* remove = new Velkit::CStandardItem;
        remove->setData(":/Velkit/Images/close_hover.svg", Velkit::ClickablePixmap);
        remove->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
        remove->setEditable(false);
        // The model takes ownership of both items, so nothing here deletes them.
        model.appendRow({ name, remove });
    }
}

} // namespace

// Each test builds its own model and view on the stack, the model first, so the view is destroyed
// before the model it shows. Click points come from the rectangles the view or header reports,
// which keeps the tests independent of font and style sizes.
class TestVelkitViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void clickOnCellPictureIsReported_data();
    void clickOnCellPictureIsReported();
    void receiverMayRemoveTheClickedRow();
    void headerBoxChecksAllRows();
    void headerBoxFollowsTheRows();
    void modelWithHeaderBoxIsSound();
    void scrollBars();
};

void TestVelkitViews::initTestCase()
{
    // The sheet goes on once, before a view exists, so the rectangles measured later are those of
    // styled views. If this check fails, Qt Test does not go on to the test functions.
    QVERIFY(VelkitTest::applyDarkSheet());
}

void TestVelkitViews::clickOnCellPictureIsReported_data()
{
    // The column names and types must match the QFETCH lines of the test function, which looks
    // them up by name at run time.
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("reported");
    QTest::newRow("inside the picture") << "picture" << true;
    QTest::newRow("beside the picture") << "beside" << false;
    QTest::newRow("cell without picture") << "name" << false;
}

void TestVelkitViews::clickOnCellPictureIsReported()
{
    QFETCH(QString, where);
    QFETCH(bool, reported);

    Velkit::CStandardItemModel model;
    fillPictureRows(model, 3);
    Velkit::CTableView view;
    view.setModel(&model);
    view.setColumnWidth(0, 180);
    // Much wider than the picture, so the right-aligned picture leaves free room at the left of
    // the cell for the "beside" click.
    view.setColumnWidth(1, 120);
    view.resize(360, 200);
    view.show();
    // The view has to be laid out on screen before cell rectangles are asked for and clicks are
    // sent.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicked(&view, &Velkit::CAbstractItemView::signalClickedPixmap);

    // The middle row, so that an index wrongly reported for the first row would fail the
    // comparison below.
    const QModelIndex pictureCell = model.index(1, 1);
    const QRect picture = view.clickablePixmapRect(pictureCell);
    QVERIFY(!picture.isEmpty());
    // The picture sits at the right end of its cell, as aligned.
    QVERIFY(picture.right() > view.visualRect(pictureCell).center().x());
    // In viewport coordinates, as visualRect() gives them, which is why the clicks go to
    // viewport() and not to the view. The "beside" point keeps the height of the picture, so only
    // its horizontal position puts it outside.
    QPoint point;
    if (where == "picture")
        point = picture.center();
    else if (where == "beside")
        point = QPoint(view.visualRect(pictureCell).left() + 5, picture.center().y());
    else
        point = view.visualRect(model.index(1, 0)).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(clicked.count(), reported ? 1 : 0);
    // The arguments are read only when a signal is expected, as an empty spy has no entry 0.
    if (reported) {
        QCOMPARE(clicked[0][0].value<QModelIndex>(), pictureCell);
        QCOMPARE(clicked[0][1].value<Velkit::CItemDataRole>(), Velkit::ClickablePixmap);
        // Pins the number of the role, so renumbering the enum shows up here.
        QCOMPARE(int(clicked[0][1].value<Velkit::CItemDataRole>()), 436);
    }
    // A right click on the picture is not a click on it.
    QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, picture.center());
    // The spy still holds the left click, so the count stays at 1 in the reported case and at 0 in
    // the others.
    QCOMPARE(clicked.count(), reported ? 1 : 0);
}

void TestVelkitViews::receiverMayRemoveTheClickedRow()
{
    Velkit::CStandardItemModel model;
    fillPictureRows(model, 2);
    Velkit::CTableView view;
    view.setModel(&model);
    view.resize(360, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Connected by text, as the wizard connects it.
    struct Remover : QObject {
        Velkit::CStandardItemModel* model = nullptr;
        void remove(const QModelIndex& index, Velkit::CItemDataRole role)
        {
            // The row number is read before the removal starts. The index points into the row that
            // is going away and must not be used after it.
            if (index.isValid() && role == Velkit::ClickablePixmap)
                model->removeRow(index.row());
        }
    } remover;
    remover.model = &model;
    // Sender and receiver live in one thread, so the slot runs inside the emit: the row disappears
    // while the view is still handling the mouse event.
    QObject::connect(&view, &Velkit::CAbstractItemView::signalClickedPixmap, &remover, &Remover::remove);
    QTest::mouseClick(
        view.viewport(), Qt::LeftButton, Qt::NoModifier, view.clickablePixmapRect(model.index(0, 1)).center());
    // One row left of two, and the name below shows that it is the former row 1: the clicked row
    // went, and went only once.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.item(0, 0)->text(), QString("picture-1.jpg"));
}

void TestVelkitViews::headerBoxChecksAllRows()
{
    Velkit::CStandardItemModel model;
    fillPictureRows(model, 4);
    Velkit::CTableView view;
    view.setModel(&model);
    view.setColumnWidth(0, 180);
    view.resize(360, 220);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* header = qobject_cast<Velkit::CCheckHeaderView*>(view.horizontalHeader());
    // The cast gives null if the table has some other header, and the test must stop before using
    // it.
    QVERIFY(header);
    const QRect box = header->checkBoxRect(0);
    QVERIFY(!box.isEmpty());
    QVERIFY(header->checkBoxRect(1).isEmpty());

    // The fixture rows start out checked, so the first click unticks everything and the second
    // ticks it again.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    QCOMPARE(model.headerCheckState(), Qt::Unchecked);
    for (int row = 0; row < 4; ++row)
        QCOMPARE(model.item(row, 0)->checkState(), Qt::Unchecked);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    QCOMPARE(model.headerCheckState(), Qt::Checked);
    for (int row = 0; row < 4; ++row)
        QCOMPARE(model.item(row, 0)->checkState(), Qt::Checked);

    // A click on the section beside the box does not toggle it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(header->sectionViewportPosition(1) + 10, box.center().y()));
    QCOMPARE(model.headerCheckState(), Qt::Checked);
}

void TestVelkitViews::headerBoxFollowsTheRows()
{
    // No view is made here: keeping header and rows in step is the model's work alone.
    Velkit::CStandardItemModel model;
    fillPictureRows(model, 3);
    QCOMPARE(model.headerCheckState(), Qt::Checked);
    model.item(1, 0)->setCheckState(Qt::Unchecked);
    QCOMPARE(model.headerCheckState(), Qt::PartiallyChecked);
    // From partial, a click fills every row.
    model.setHeaderData(0, Qt::Horizontal, Qt::Checked, Qt::CheckStateRole);
    QCOMPARE(model.item(1, 0)->checkState(), Qt::Checked);
    // Afterwards no row is checked, which must read as Unchecked and not as partial.
    for (int row = 0; row < 3; ++row)
        model.item(row, 0)->setCheckState(Qt::Unchecked);
    QCOMPARE(model.headerCheckState(), Qt::Unchecked);
    model.item(2, 0)->setCheckState(Qt::Checked);
    QCOMPARE(model.headerCheckState(), Qt::PartiallyChecked);
    // Removing the unchecked rows leaves all checked.
    model.removeRows(0, 2);
    // Only the former row 2 is left, and it is checked. No item changed its state here, so the
    // removal itself has to bring the header up to date.
    QCOMPARE(model.headerCheckState(), Qt::Checked);
    // A new unchecked row makes it partial again.
    auto* added = new Velkit::CStandardItem("late.jpg");
    added->setCheckable(true);
    added->setCheckState(Qt::Unchecked);
    model.appendRow(added);
    QCOMPARE(model.headerCheckState(), Qt::PartiallyChecked);

    // Without the header role the header check state is left alone.
    Velkit::CStandardItemModel plain;
    plain.setColumnCount(1);
    plain.setHeaderData(0, Qt::Horizontal, Qt::Checked, Qt::CheckStateRole);
    auto* row = new Velkit::CStandardItem("x");
    row->setCheckable(true);
    plain.appendRow(row);
    // The appended unchecked row has not moved the header, and the checked header has not ticked
    // the row.
    QCOMPARE(plain.headerCheckState(), Qt::Checked);
    QCOMPARE(row->checkState(), Qt::Unchecked);
}

void TestVelkitViews::modelWithHeaderBoxIsSound()
{
    Velkit::CStandardItemModel model;
    // Attached while the model is still empty, so that it watches the inserts, the check changes,
    // the removal and the clear. In this mode a broken model rule counts as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fillPictureRows(model, 5);
    model.setHeaderData(0, Qt::Horizontal, Qt::Unchecked, Qt::CheckStateRole);
    model.item(3, 0)->setCheckState(Qt::Checked);
    model.removeRow(0);
    model.clear();
}

void TestVelkitViews::scrollBars()
{
    QListView list;
    Velkit::CScrollBarDelegate bars(&list);
    bars.hideScrollBar(Qt::Horizontal);
    QCOMPARE(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(list.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // Showing a bar means going back to "as needed", not forcing it on.
    bars.showScrollBar(Qt::Horizontal);
    QCOMPARE(list.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    Velkit::CScrollArea area;
    auto* content = new QWidget;
    // Smaller than the 200 by 200 area, so nothing needs scrolling and the bar can only be visible
    // because it was asked to stay.
    content->setMinimumSize(100, 50);
    area.setWidget(content);
    area.resize(200, 200);
    area.setScrollBarAlwaysShow(true);
    area.setVerMarginRigth(12);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QVERIFY(area.verticalScrollBar()->isVisible());
    // The margin is taken from the viewport in addition to the bar and the frame on both sides:
    // with a bar 10 wide and no frame, 200 - 10 - 12 leaves 178.
    QCOMPARE(area.viewport()->width(), 200 - area.verticalScrollBar()->width() - 12 - 2 * area.frameWidth());
    area.setScrollBarAlwaysShow(false);
    // Hiding may take effect only with a later event, so the check is repeated while events are
    // processed.
    QTRY_VERIFY(!area.verticalScrollBar()->isVisible());
}

OSTREL_TEST_MAIN(TestVelkitViews)
#include "tst_velkit_views.moc"
