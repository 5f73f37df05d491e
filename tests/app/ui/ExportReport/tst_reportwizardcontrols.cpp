// The report wizard's controls on their own: the logo tile, the template
// cards, the data check list, the picture list's moves, the thumbnails, the
// choice among open pictures and the hover preview.
#include "AddPicturesWidget.h"
#include "CCheckBox.h"
#include "CLabel.h"
#include "CPushButton.h"
#include "ClientAddWidget.h"
#include "LogoShadeFrame.h"
#include "LogoWidget.h"
#include "MaterialTakedManager.h"
#include "PicSelectWidget.h"
#include "SDataCheckBoxModel.h"
#include "SelectPicView.h"
#include "SelectedPicModel.h"
#include "ShowThumbnailWidget.h"
#include "TemplateLabel.h"
#include "TestMain.h"
#include "TestResponder.h"
#include "Velkit.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>

using namespace Zentho;
using Velkit::TestResponder;

namespace
{

// Filled by the message handler for the whole run. A test that reads it has to clear it first, or
// it sees messages left by earlier widgets.
QStringList g_styleWarnings;
QtMessageHandler g_previousHandler = nullptr;

// Qt reports a style sheet it cannot parse only as a logged message, so catching the log is how a
// test notices one. Messages are passed on to the earlier handler, which keeps the normal test
// output.
void recordStyleWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("stylesheet"), Qt::CaseInsensitive))
        g_styleWarnings.append(message);
    // Null until initTestCase has stored the handler it replaced.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// OSTREL_REPORT_PICTURES has to be a string literal, because it is joined with the "/" at compile
// time. The name is given without its extension.
QString reportPicture(const char* name)
{
    return QStringLiteral(OSTREL_REPORT_PICTURES "/") + QLatin1String(name) + QStringLiteral(".jpg");
}

QPixmap filled(int width, int height, const QColor& colour)
{
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}

// Rows A, B, C (named after their paths) with ids 1, 2, 3 and a marker in
// column 1.
void fillAbc(SelectedPicModel& model)
{
    for (const char* name : { "A", "B", "C" }) {
        auto* picture = new QStandardItem(QString::fromLatin1(name));
        picture->setData(QStringLiteral("/pictures/%1").arg(QLatin1String(name)), SelectedPicModel::PathRole);
        // The row is not appended yet, so rowCount() + 1 gives ids 1, 2 and 3, provided the model
        // was empty at the start.
        picture->setData(model.rowCount() + 1, SelectedPicModel::IdRole);
        auto* remove = new QStandardItem(QStringLiteral("x%1").arg(QLatin1String(name)));
        // The model takes ownership of both items.
        model.appendRow({ picture, remove });
    }
}

QStringList names(const SelectedPicModel& model, int column = 0)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result.append(model.index(row, column).data().toString());
    return result;
}

// Sends the move straight to the viewport, where an item view receives its mouse events, with no
// button held. The real pointer stays where it is. sendEvent returns only after the event is
// handled, so a test can check the result on the next line.
void moveMouse(QAbstractItemView& view, const QPoint& local)
{
    QMouseEvent move(
        QEvent::MouseMove, local, view.viewport()->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
}

} // namespace

// Each test drives one control directly and reads back its state, signals or grabbed pixels. They
// share the two pictures opened by initTestCase, which the choice dialog is given by id only, and
// the message handler that records style sheet complaints. Tests that open a dialog install a
// TestResponder to answer it, and cleanup takes it away again.
class TestReportWizardControls : public QObject
{
    Q_OBJECT

private:
    MaterialTakedManager* m_manager = nullptr;
    // Ids of the pictures the manager holds open; a test that needs an id that is not open makes
    // up a large one.
    QList<int> m_open;
    QTemporaryDir m_dir;

private slots:
    void initTestCase();
    void cleanup();
    void logoIsScaledAndCentred_data();
    void logoIsScaledAndCentred();
    void shadeOffersDeleteAndReplaceOverALogo();
    void templateCardReportsLeftPressesOnly();
    void dataListStartsAllChecked();
    void pictureListMovesRows_data();
    void pictureListMovesRows();
    void foreignAndOutOfRangeDropsAreRefused();
    void thumbnailsOfAwkwardPaths_data();
    void thumbnailsOfAwkwardPaths();
    void thumbnailKeepsThePictureProportions();
    void choiceGridRows_data();
    void choiceGridRows();
    void selectAllFollowsAndDrivesTheCells();
    void confirmingNoPictureEmitsAnEmptyChoice();
    void hoverShowsThePreviewBelowThePointer();
};

void TestReportWizardControls::initTestCase()
{
    QVERIFY(m_dir.isValid());
    g_previousHandler = qInstallMessageHandler(recordStyleWarnings);
    // Parented to the application, so it stays alive for all the tests and is deleted with qApp.
    m_manager = new MaterialTakedManager(qApp);
    QVERIFY(m_manager->addMaterialTakedByPaths(
        { reportPicture("report_radiometric").toUtf8(), reportPicture("report_radiometric2").toUtf8() }));
    // Relies on the manager numbering the two pictures 1 and 2 in the order they were added.
    // Opening another picture before them would break each test that uses these ids.
    m_open = { 1, 2 };
}

// Runs after each test, also after a failed one. The responder may hold references to a test's
// local variables, so it must not outlive that test.
void TestReportWizardControls::cleanup()
{
    TestResponder::uninstall();
}

void TestReportWizardControls::logoIsScaledAndCentred_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QRect>("drawn");
    // 400 x 200 scaled into the 95 x 95 tile is 95 x 47, the half pixel being dropped. That leaves
    // 48 rows, 24 above and 24 below. The tall case is the same turned on its side.
    QTest::newRow("wide") << QSize(400, 200) << QRect(0, 24, 95, 47);
    QTest::newRow("tall") << QSize(200, 400) << QRect(24, 0, 47, 95);
}

void TestReportWizardControls::logoIsScaledAndCentred()
{
    QFETCH(QSize, source);
    QFETCH(QRect, drawn);
    LogoWidget tile;
    tile.setLogo(filled(source.width(), source.height(), Qt::red));
    QCOMPARE(tile.logo().size(), drawn.size());
    QCOMPARE(tile.size(), QSize(95, 95));
    // grab() paints the widget into a pixmap without it having to be shown.
    const QImage shot = tile.grab().toImage();
    QCOMPARE(shot.pixelColor(drawn.center()), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(drawn.topLeft()), QColor(Qt::red));
    // QRect::bottomRight() is the last pixel inside the rectangle, (94, 70) for the wide logo, so
    // the corners test the exact extent of the drawing.
    QCOMPARE(shot.pixelColor(drawn.bottomRight()), QColor(Qt::red));
    // Just outside the logo the tile's own background shows.
    const QPoint outside = drawn.width() == 95 ? QPoint(drawn.center().x(), drawn.top() - 1)
                                               : QPoint(drawn.left() - 1, drawn.center().y());
    // The point is (47, 23) for the wide logo and (23, 47) for the tall one, a single pixel off
    // its edge, so a logo drawn one pixel too large or out of place fails here.
    QCOMPARE(shot.pixelColor(outside), QColor(0x2E, 0x31, 0x36));
}

void TestReportWizardControls::shadeOffersDeleteAndReplaceOverALogo()
{
    LogoWidget tile;
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    LogoShadeFrame* shade = tile.shade();
    tile.onMouseEnter();
    QVERIFY2(shade->isHidden(), "no shade over the empty tile");

    tile.setLogo(filled(400, 200, Qt::red));
    // Only direct children are searched, so a button nested inside the shade cannot be found in
    // place of the tile's own.
    auto* upload = tile.findChild<QPushButton*>(QStringLiteral("m_pUploadBtn"), Qt::FindDirectChildrenOnly);
    QVERIFY(upload && upload->isHidden());
    tile.onMouseEnter();
    QVERIFY(shade->isVisible());
    // The shade has to cover the whole tile and not just the 95 x 47 logo.
    QCOMPARE(shade->geometry(), QRect(QPoint(0, 0), tile.size()));
    QCOMPARE(shade->deleteButton()->text(), QStringLiteral("Delete9MAFC19R"));
    QCOMPARE(shade->uploadButton()->text(), QStringLiteral("ReUpload"));

    QSignalSpy uploads(&tile, &LogoWidget::signalUpload);
    QSignalSpy deletes(&tile, &LogoWidget::signalDelete);
    QTest::mouseClick(shade->uploadButton(), Qt::LeftButton);
    QCOMPARE(uploads.count(), 1);
    QTest::mouseClick(shade->deleteButton(), Qt::LeftButton);
    QCOMPARE(deletes.count(), 1);
    // Still 1: deleting must not also count as a request to upload.
    QCOMPARE(uploads.count(), 1);
    // The tile empties itself on the delete click, without waiting for anyone to handle the
    // signal. It then goes back to its first state: upload button shown, size unchanged and no
    // shade on hover.
    QVERIFY(tile.logo().isNull());
    QVERIFY(shade->isHidden());
    QVERIFY(upload->isVisible());
    QCOMPARE(tile.size(), QSize(95, 95));
    tile.onMouseEnter();
    QVERIFY(shade->isHidden());
}

void TestReportWizardControls::templateCardReportsLeftPressesOnly()
{
    TemplateLabel card;
    QSignalSpy clicked(&card, &TemplateLabel::clicked);
    // Presses are sent without a release, so the test also fixes that the card reacts to the press
    // itself and not to a completed click.
    QTest::mousePress(&card, Qt::RightButton);
    QTest::mousePress(&card, Qt::MiddleButton);
    QCOMPARE(clicked.count(), 0);
    QTest::mousePress(&card, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestReportWizardControls::dataListStartsAllChecked()
{
    SDataCheckBoxModel model;
    // Attached before the rows are made, so the tester checks the model's signals and indexes
    // through each change and reports a fault as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRowCount(9);
    for (int row = 0; row < 9; ++row)
        model.addRow(QStringLiteral("row %1").arg(row), row);
    QCOMPARE(model.columnCount(), 2);
    // The header tells through one role that column 0 has a check box and through another how it
    // is checked.
    QCOMPARE(model.headerData(0, Qt::Horizontal, Velkit::HeaderCheckBox).toBool(), true);
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("SelectAll"));
    for (int row = 0; row < 9; ++row) {
        const QModelIndex box = model.index(row, 0);
        QCOMPARE(box.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // The box can be ticked by the user, but its cell must not open a text editor.
        QVERIFY(model.flags(box) & Qt::ItemIsUserCheckable);
        QVERIFY(!(model.flags(box) & Qt::ItemIsEditable));
        QCOMPARE(model.index(row, 1).data().toString(), QStringLiteral("row %1").arg(row));
        // Qt::AlignLeft (1) together with Qt::AlignVCenter (128).
        QCOMPARE(box.data(Qt::TextAlignmentRole).toInt(), 129);
    }
    // The header box follows the rows.
    model.item(4, 0)->setCheckState(Qt::Unchecked);
    // One row of nine is unchecked, so the header is neither fully checked nor unchecked.
    QCOMPARE(model.headerCheckState(), Qt::PartiallyChecked);
}

void TestReportWizardControls::pictureListMovesRows_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("onto");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("order");
    // The dragged row ends up at the target's position and the rows between close up: A dropped on
    // C gives B, C, A.
    QTest::newRow("first onto last") << 0 << 2 << 0 << true << QStringList { "B", "C", "A" };
    QTest::newRow("last onto first") << 2 << 0 << 0 << true << QStringList { "C", "A", "B" };
    // Counts as accepted although the order stays the same.
    QTest::newRow("onto itself") << 1 << 1 << 0 << true << QStringList { "A", "B", "C" };
    QTest::newRow("onto the delete column") << 0 << 2 << 1 << false << QStringList { "A", "B", "C" };
    // -1 stands for a drop that hits no item; the test turns it into an invalid target index.
    QTest::newRow("between rows") << 0 << -1 << 0 << false << QStringList { "A", "B", "C" };
}

void TestReportWizardControls::pictureListMovesRows()
{
    QFETCH(int, from);
    QFETCH(int, onto);
    QFETCH(int, column);
    QFETCH(bool, accepted);
    QFETCH(QStringList, order);
    SelectedPicModel model;
    fillAbc(model);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The caller owns the data that mimeData() returns.
    std::unique_ptr<QMimeData> data(model.mimeData({ model.index(from, 0) }));
    QVERIFY(data->hasFormat(QStringLiteral("drag")));
    QCOMPARE(model.mimeTypes(), QStringList { QStringLiteral("drag") });
    const QModelIndex target = onto < 0 ? QModelIndex() : model.index(onto, column);
    // Follows Qt's convention for drops: on an item, row and column are -1 and the item is the
    // parent; between rows, the row is given and the parent is invalid.
    QCOMPARE(model.dropMimeData(data.get(), Qt::CopyAction, onto < 0 ? 1 : -1, -1, target), accepted);
    QCOMPARE(names(model), order);
    // Paths and ids travel with the names; the delete column never moves.
    for (int row = 0; row < 3; ++row) {
        const QString name = order[row];
        QCOMPARE(
            model.index(row, 0).data(SelectedPicModel::PathRole).toString(), QStringLiteral("/pictures/%1").arg(name));
        // The id is worked out from the letter, so C must still carry 'C' - 'A' + 1 = 3 wherever
        // it has moved to.
        QCOMPARE(model.index(row, 0).data(SelectedPicModel::IdRole).toInt(), name[0].unicode() - 'A' + 1);
    }
    QCOMPARE(names(model, 1), (QStringList { "xA", "xB", "xC" }));
}

void TestReportWizardControls::foreignAndOutOfRangeDropsAreRefused()
{
    SelectedPicModel plain;
    SelectedPicModel result;
    fillAbc(plain);
    fillAbc(result);
    // Leaves A and B, so row 2 of the other list is out of range here while row 1 is not.
    result.removeRow(2);

    // Row 2 of the other list would shift this list's rows.
    std::unique_ptr<QMimeData> foreign(plain.mimeData({ plain.index(2, 0) }));
    // Both calls are checked, because a view asks canDropMimeData while dragging, but dropMimeData
    // can also be called without that question and must refuse by itself.
    QVERIFY(!result.canDropMimeData(foreign.get(), Qt::CopyAction, -1, -1, result.index(0, 0)));
    QVERIFY(!result.dropMimeData(foreign.get(), Qt::CopyAction, -1, -1, result.index(0, 0)));
    // Row 1 exists here too, but the data is still not this list's.
    std::unique_ptr<QMimeData> foreignInRange(plain.mimeData({ plain.index(1, 0) }));
    QVERIFY(!result.dropMimeData(foreignInRange.get(), Qt::CopyAction, -1, -1, result.index(0, 0)));
    QCOMPARE(names(result), (QStringList { "A", "B" }));

    // Own data naming a row the list no longer has.
    std::unique_ptr<QMimeData> stale(plain.mimeData({ plain.index(2, 0) }));
    // The row goes after the data was made, so the data comes from the right list but points past
    // its end.
    plain.removeRow(2);
    QVERIFY(!plain.canDropMimeData(stale.get(), Qt::CopyAction, -1, -1, plain.index(0, 0)));
    QVERIFY(!plain.dropMimeData(stale.get(), Qt::CopyAction, -1, -1, plain.index(0, 0)));
    QCOMPARE(names(plain), (QStringList { "A", "B" }));

    // Data from elsewhere with only the plain formats.
    QMimeData outside;
    // The format name matches and the text reads like a row number, yet the drop is refused: a
    // matching format alone does not make the data this list's own.
    outside.setData(QStringLiteral("drag"), "/pictures/Z.jpg");
    outside.setText(QStringLiteral("0"));
    QVERIFY(!plain.dropMimeData(&outside, Qt::CopyAction, -1, -1, plain.index(1, 0)));
    QCOMPARE(names(plain), (QStringList { "A", "B" }));
}

void TestReportWizardControls::thumbnailsOfAwkwardPaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "site.png";
    // These characters can end or break a quoted path in a style sheet, so each has a row of its
    // own. In the last row the doubled backslash is C++ escaping for a single one in the name.
    QTest::newRow("single quote") << "o'brien.png";
    QTest::newRow("grave accent") << "a`b.png";
    QTest::newRow("parenthesis") << "roof (1).png";
    QTest::newRow("double quote") << "the \"big\" roof.png";
    QTest::newRow("backslash") << "back\\slash.png";
}

void TestReportWizardControls::thumbnailsOfAwkwardPaths()
{
    QFETCH(QString, name);
    const QString path = m_dir.filePath(name);
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(20, 200, 40));
    QVERIFY(picture.save(path, "PNG"));
    // Has to come before the cell is made, so that the list holds only what this path causes.
    g_styleWarnings.clear();
    PicSelectWidget cell;
    cell.setPicture(path, 7);
    QCOMPARE(cell.picturePath(), path);
    QCOMPARE(cell.pictureId(), 7);
    cell.show();
    // Style sheets are applied when a widget is shown, so the warnings can be judged only after
    // this and the grab.
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    const QImage shot = cell.grab().toImage();
    QVERIFY2(g_styleWarnings.isEmpty(), qPrintable(g_styleWarnings.join(QLatin1Char('\n'))));
    // Away from the check box the picture shows.
    QCOMPARE(shot.pixelColor(10, 50), QColor(20, 200, 40));
}

// A wide picture fills the cell's width and is centred, with clear bands
// above and below it: it is never stretched to the square.
void TestReportWizardControls::thumbnailKeepsThePictureProportions()
{
    const QString path = m_dir.filePath(QStringLiteral("wide.png"));
    QImage picture(120, 40, QImage::Format_RGB32);
    picture.fill(QColor(20, 200, 40));
    QVERIFY(picture.save(path, "PNG"));
    // Under the program's dark sheet, which gives widgets their background.
    QString sheet;
    // Loads the resource file from the rcc folder beside the test program and fills in the sheet's
    // text.
    QVERIFY(Velkit::InitResource(
        QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/guiresourceDark.rcc"), sheet, false));
    qApp->setStyleSheet(sheet);
    PicSelectWidget cell;
    cell.setPicture(path, 3);
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    const QImage shot = cell.grab().toImage();
    // The sheet applies to the whole application and would colour the later tests. It is taken off
    // before the pixel checks, because a failed check leaves the function at once.
    qApp->setStyleSheet(QString());
    // 60 x 20 in the middle of the 60 x 60 cell.
    QCOMPARE(shot.pixelColor(10, 30), QColor(20, 200, 40));
    QCOMPARE(shot.pixelColor(50, 30), QColor(20, 200, 40));
    // The picture covers rows 20 to 39. Points are taken near the outer edge and nearer the
    // picture in both bands, so even a partly stretched picture would reach one of them.
    for (const QPoint& clear : { QPoint(10, 5), QPoint(10, 55), QPoint(30, 12), QPoint(30, 48) })
        QVERIFY2(shot.pixelColor(clear) != QColor(20, 200, 40),
            qPrintable(QStringLiteral("%1, %2").arg(clear.x()).arg(clear.y())));
}

void TestReportWizardControls::choiceGridRows_data()
{
    QTest::addColumn<int>("ids");
    QTest::addColumn<int>("rows");
    // The rows follow ids / 5 + 1 in whole numbers: 5 gives 2, 16 gives 4 and 0 gives 1. A full
    // last row is thus followed by an empty one, and the grid is never without a row.
    QTest::newRow("five") << 5 << 2;
    QTest::newRow("sixteen") << 16 << 4;
    QTest::newRow("none") << 0 << 1;
}

void TestReportWizardControls::choiceGridRows()
{
    QFETCH(int, ids);
    QFETCH(int, rows);
    QList<int> list;
    // Past the two open pictures the ids are made up from 1000 on. They count towards the rows but
    // get no cell.
    for (int i = 0; i < ids; ++i)
        list.append(i < m_open.size() ? m_open[i] : 1000 + i);
    ClientAddWidget dialog;
    dialog.setPictureIds(list);
    QCOMPARE(dialog.tableWidget()->rowCount(), rows);
    QCOMPARE(dialog.tableWidget()->columnCount(), 5);
    // Only open pictures get a cell, without gaps.
    QCOMPARE(dialog.cells().size(), qMin(ids, m_open.size()));
    for (int i = 0; i < dialog.cells().size(); ++i)
        QCOMPARE(dialog.tableWidget()->cellWidget(0, i), dialog.cells()[i]);
}

void TestReportWizardControls::selectAllFollowsAndDrivesTheCells()
{
    ClientAddWidget dialog;
    dialog.setPictureIds(m_open);
    // The cells are ticked by id and not through the box, so the box has to work out its own state
    // from them.
    dialog.setPicturesChecked(m_open, true);
    Velkit::CCheckBox* box = dialog.selectAllBox();
    QList<PicSelectWidget*> cells = dialog.cells();
    QCOMPARE(cells.size(), 2);
    QCOMPARE(box->checkState(), Qt::Checked);
    QCOMPARE(dialog.checkedPictureIds(), m_open);

    cells[1]->setChecked(false);
    // The box shows the partial state without changing the cells: the first one stays ticked.
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    QCOMPARE(dialog.checkedPictureIds(), QList<int> { m_open[0] });
    // A click while partial checks every cell.
    box->click();
    QCOMPARE(box->checkState(), Qt::Checked);
    QCOMPARE(dialog.checkedPictureIds(), m_open);
    // A click while checked unchecks every cell.
    box->click();
    QCOMPARE(box->checkState(), Qt::Unchecked);
    QVERIFY(dialog.checkedPictureIds().isEmpty());
    // After the partial phase a click on the unchecked box checks all.
    box->click();
    // A plain three-state Qt check box would go from unchecked to partial. Here one click has to
    // reach checked, as partial is only ever a result of the cells.
    QCOMPARE(box->checkState(), Qt::Checked);
    QCOMPARE(dialog.checkedPictureIds(), m_open);
    cells[0]->setChecked(false);
    cells[1]->setChecked(false);
    QCOMPARE(box->checkState(), Qt::Unchecked);
}

void TestReportWizardControls::confirmingNoPictureEmitsAnEmptyChoice()
{
    AddPicturesWidget adder;
    adder.setOfferedIds(m_open);
    adder.setCheckedIds(m_open);
    // The overload is named explicitly to pick the signal that carries the list of ids.
    QSignalSpy chosen(&adder, qOverload<QList<int>>(&AddPicturesWidget::hasCheckedPictures));
    QList<int> shownChecked;
    // Installed before the click, because the click opens the dialog and the next lines already
    // read its outcome.
    TestResponder::install([&](QDialog* shown) {
        auto* dialog = qobject_cast<ClientAddWidget*>(shown);
        // An unexpected dialog is cancelled, so it cannot leave the test waiting for an answer.
        if (!dialog)
            return TestResponder::Answer::Cancel;
        // Read before the box is clicked, to show that the dialog opened with the ids given to
        // setCheckedIds.
        shownChecked = dialog->checkedPictureIds();
        // All cells are ticked at this point, so one click unticks them all.
        dialog->selectAllBox()->click();
        return TestResponder::Answer::Confirm;
    });
    adder.addButton()->click();
    QCOMPARE(shownChecked, m_open);
    // Confirming with nothing ticked is a choice of its own: it is reported once with an empty
    // list and replaces the earlier ids.
    QCOMPARE(chosen.count(), 1);
    QVERIFY(chosen.at(0).at(0).value<QList<int>>().isEmpty());
    QVERIFY(adder.checkedIds().isEmpty());

    // A cancel changes nothing and says nothing.
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Cancel; });
    // The confirmed empty choice cleared the ids, so they are set again to give the cancel
    // something to preserve. The count of 1 below shows that neither this call nor the cancel
    // emits.
    adder.setCheckedIds(m_open);
    adder.addButton()->click();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(adder.checkedIds(), m_open);
}

void TestReportWizardControls::hoverShowsThePreviewBelowThePointer()
{
    SelectedPicModel model;
    for (const char* name : { "report_radiometric", "report_radiometric2" }) {
        auto* picture = new QStandardItem(QString::fromLatin1(name));
        picture->setData(reportPicture(name), SelectedPicModel::PathRole);
        model.appendRow({ picture, new QStandardItem });
    }
    SelectPicView view;
    view.setModel(&model);
    view.resize(240, 172);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // visualRect() is in viewport coordinates, which is what moveMouse expects.
    const QRect first = view.visualRect(model.index(0, 0));
    moveMouse(view, first.center());
    QVERIFY(view.hoverTimer()->isActive());
    QCOMPARE(view.hoverTimer()->interval(), 1500);
    // The last move while the timer runs places the preview.
    const QPoint last = first.center() + QPoint(3, 1);
    // Three pixels right and one down, still in the same row, so that the preview's place tells
    // the first move from the last.
    moveMouse(view, last);
    QVERIFY(view.preview()->isHidden());
    // Keeps the event loop running until the 1500 ms timer has fired; 5000 ms is only the limit
    // for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(view.preview()->isVisible(), 5000);
    // Sixteen pixels below the pointer in screen coordinates. The preview's pos() can be compared
    // with it directly because it is a window of its own.
    const QPoint expected = view.viewport()->mapToGlobal(last) + QPoint(0, 16);
    QCOMPARE(view.popupPosition(), expected);
    QCOMPARE(view.preview()->pos(), expected);
    QCOMPARE(view.preview()->size(), QSize(312, 250));
    QCOMPARE(view.preview()->nameLabel()->fullText(), QStringLiteral("report_radiometric.jpg"));
    // As large as fits 280 x 182, in the picture's own proportions.
    const QSize source = QImage(reportPicture("report_radiometric")).size();
    const QSize shown = view.preview()->pictureLabel()->pixmap(Qt::ReturnByValue).size();
    // One side has to touch its limit, or the picture could have been larger. A 4:3 picture would
    // be bounded by its height, since 280 wide would need 210 high.
    QVERIFY2(shown.width() == 280 || shown.height() == 182,
        qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
    // Allows one pixel for rounding to whole sizes.
    QVERIFY(qAbs(shown.height() - double(shown.width()) * source.height() / source.width()) <= 1.0);

    // Column 1 hides it at once.
    moveMouse(view, view.visualRect(model.index(0, 1)).center());
    QVERIFY(view.preview()->isHidden());
    QVERIFY(!view.hoverTimer()->isActive());

    // Leaving the view hides it and stops the timer.
    moveMouse(view, view.visualRect(model.index(1, 0)).center());
    // Entering another picture row starts the wait afresh after column 1 had stopped it.
    QVERIFY(view.hoverTimer()->isActive());
    QEvent leave(QEvent::Leave);
    // Sent to the view itself and not to its viewport, unlike the moves. It arrives while the
    // timer is still running, so the pending preview must be dropped before it ever shows.
    QApplication::sendEvent(&view, &leave);
    QVERIFY(!view.hoverTimer()->isActive());
    QVERIFY(view.preview()->isHidden());
}

OSTREL_TEST_MAIN(TestReportWizardControls)
#include "tst_reportwizardcontrols.moc"
