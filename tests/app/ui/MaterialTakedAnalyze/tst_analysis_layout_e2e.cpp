// The analysis tab shows every control, text and reading whole in the
// running program at the default 1280 x 800 window: the histogram with its
// end temperatures, beside one rule and beside eight; the texts that were
// once cut; every number in a new unit at once; the text box of eight rules
// on the picture; the tool bar with every highlight's fields; the picture
// information flyout. Saves the snapshots "docks-default",
// "analysis-plain-picture", "analysis-fahrenheit",
// "analysis-textbox-eight-rules", "analysis-histogram-1280",
// "analysis-insulation-1280" and "analysis-picture-information-1280".
#include "AnalysisExamples.h"
#include "AnalysisResultDock.h"
#include "AnalysisTab.h"
#include "CanvasDriver.h"
#include "Common.h"
#include "DiagramScene.h"
#include "DockHeader.h"
#include "InfraredDiagram.h"
#include "InternationalSetting.h"
#include "LabelItems.h"
#include "MeasureItem.h"
#include "ParamSettingDock.h"
#include "ProgramRunner.h"
#include "Snapshot.h"
#include "ToolBar.h"
#include "Waits.h"
#include "WorkWidget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QtTest>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// The histogram stands whole in the dock's view, its end temperatures below
// the bars included.
bool histogramInView(QScrollArea* scroller, QWidget* histogram)
{
    const QRect shown = QRect(histogram->mapTo(scroller->viewport(), QPoint(0, 0)), histogram->size());
    return scroller->viewport()->rect().contains(shown);
}

} // namespace

class TestAnalysisLayoutE2e : public AnalysisTab
{
    Q_OBJECT
private slots:
    void initTestCase();
    void defaultWindowShowsTheHistogramEnds();
    void defaultWindowShowsTextsWhole();
    void unitChangeShowsEveryNumberInTheNewUnit();
    void eightRulesFitTheirTextBox();
    void histogramShowsBesideEightRules();
    // Last: they change the layout of the docks.
    void everyHighlightFitsTheDefaultWindow_data();
    void everyHighlightFitsTheDefaultWindow();
    void pictureInformationOpensWhole();

private:
    // Replaces the shown picture's rules with eight rectangles in two rows.
    void drawEightRectangles();

    int m_camera = -1;
};

void TestAnalysisLayoutE2e::initTestCase()
{
    QVERIFY(showTab());
    m_camera = openShown(copyOfExample("RadiometricExample.jpg"));
    QVERIFY(m_camera > 0);
}

void TestAnalysisLayoutE2e::defaultWindowShowsTheHistogramEnds()
{
    m_window->resize(1280, 800);
    show(m_camera);
    m_area->onClearAllRules();
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    CanvasDriver driver(canvas);
    const QSizeF size = canvas->scene()->pictureItem()->boundingRect().size();
    m_area->onSetWorkMode(6);
    driver.drag(QPointF(size.width() * 0.3, size.height() * 0.3), QPointF(size.width() * 0.6, size.height() * 0.7));
    m_area->onSetWorkMode(0);
    QCOMPARE(canvas->measureItems().size(), 1);
    m_area->onSelectRule(canvas->measureItems().first()->id);
    // The histogram stands whole in the dock's view, its end temperatures
    // below the bars included, with nothing to scroll.
    AnalysisResultDock* dock = m_page->analysisResultDock();
    auto* scroller = dock->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    auto* histogram = dock->findChild<QWidget*>(QStringLiteral("m_pHistogramWidget"));
    QVERIFY(scroller && histogram);
    QTRY_VERIFY(histogram->isVisible());
    Test::settle();
    QVERIFY2(histogramInView(scroller, histogram), "the histogram is not whole in the dock's view");
    QCOMPARE(scroller->verticalScrollBar()->value(), 0);
    Test::settle();
    snapshot(m_window, QStringLiteral("docks-default"));
    m_manager->getOfflinePicMaterialTaked(m_camera)->setModified(false);
}

// Texts that were cut at 1280 x 800: a rule's own name in the result list,
// the longest display mode, the emissivity presets, and the notice of a
// picture without parameters.
void TestAnalysisLayoutE2e::defaultWindowShowsTextsWhole()
{
    show(m_camera);
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_camera);
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    QCOMPARE(canvas->measureItems().size(), 1);
    const int id = canvas->measureItems().first()->id;
    RuleParam param = picture->getRule(id)->getRuleParam();
    param.name = "Cabinet 3";
    picture->getRule(id)->setRuleParam(param);
    m_area->onChangeTAParam();
    auto* table = m_page->analysisResultDock()->findChild<QTableView*>(QStringLiteral("ThermReusltView"));
    QVERIFY(table);
    const QModelIndexList named = table->model()->match(
        table->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Cabinet 3"), 1, Qt::MatchExactly);
    QCOMPARE(named.size(), 1);
    QVERIFY2(
        table->visualRect(named.first()).width() > table->fontMetrics().horizontalAdvance(QStringLiteral("Cabinet 3")),
        qPrintable(QString::number(table->visualRect(named.first()).width())));

    auto* modes = m_page->toolBar()->findChild<QComboBox*>(QStringLiteral("m_pShowModeCob"));
    QVERIFY(modes);
    for (int row = 0; row < modes->count(); ++row) {
        QStyleOptionComboBox option;
        option.initFrom(modes);
        option.editable = false;
        const QRect field
            = modes->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, modes);
        QVERIFY2(field.width() >= modes->fontMetrics().horizontalAdvance(modes->itemText(row)),
            qPrintable(modes->itemText(row)));
    }

    for (const char* name : { "EmissivityComboBox", "AlarmTypeComboBox" }) {
        auto* box = m_page->paramSettingDock()->findChild<QComboBox*>(QLatin1String(name));
        QVERIFY(box && box->count() > 0);
        int widest = 0;
        for (int row = 0; row < box->count(); ++row)
            widest = std::max(widest, box->view()->fontMetrics().horizontalAdvance(box->itemText(row)));
        QVERIFY2(box->view()->minimumWidth() > widest, name);
    }

    const int photo = open(examplePath("PhotoExample.jpg"));
    show(photo);
    auto* notice = m_page->paramSettingDock()->findChild<QLabel*>(QStringLiteral("PublicParamLabel"));
    QVERIFY(notice);
    QTRY_VERIFY(notice->isVisible());
    QVERIFY(notice->wordWrap());
    QVERIFY2(notice->height() >= notice->heightForWidth(notice->width()),
        qPrintable(
            QStringLiteral("%1 high, %2 needed").arg(notice->height()).arg(notice->heightForWidth(notice->width()))));
    Test::settle();
    snapshot(m_window, QStringLiteral("analysis-plain-picture"));
    QVERIFY(m_manager->removeMaterialTaked(photo));
    picture->setModified(false);
}

// Every temperature beside the rules and markers, the whole picture's
// included, is written in the new unit at once: the canvas looks exactly as
// it does when the picture is shown again.
void TestAnalysisLayoutE2e::unitChangeShowsEveryNumberInTheNewUnit()
{
    show(m_camera);
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_camera);
    m_area->onShowTempChanged(ShowTemp { 1, 1, 1, 1 });
    m_area->onTextShowPosChanged(TextAlongRule);
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    QWidget* viewport = canvas->view()->viewport();
    // The cursor stands on the picture with its readout shown.
    const QPoint onPicture = canvas->view()->mapFromScene(canvas->scene()->pictureItem()->sceneBoundingRect().center());
    QMouseEvent hover(QEvent::MouseMove, onPicture, viewport->mapToGlobal(onPicture), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &hover);
    QVERIFY(canvas->cursorTextItem()->isVisible());
    viewport->grab();
    changeUnit(InternationalSetting::Fahrenheit);
    // Written anew in the new unit before the pointer moves again.
    QVERIFY2(canvas->cursorTextItem()->text().endsWith(QStringLiteral("\u00b0F")),
        qPrintable(canvas->cursorTextItem()->text()));
    QEvent left(QEvent::Leave);
    QCoreApplication::sendEvent(viewport, &left);
    const QImage changed = viewport->grab().toImage();

    const RuleResult whole = picture->getRule(0)->getRuleResult();
    const int f = InternationalSetting::Fahrenheit;
    QCOMPARE(canvas->scene()->featurePoint(1)->textItem().text(),
        WorkWidget::temperatureText(whole.maxTemp, whole.maxRangeState, f));
    QCOMPARE(canvas->scene()->featurePoint(0)->textItem().text(),
        WorkWidget::temperatureText(whole.minTemp, whole.minRangeState, f));
    QCOMPARE(canvas->scene()->featurePoint(2)->textItem().text(),
        WorkWidget::temperatureText(whole.centerTemp, whole.centerRangeState, f));
    const QString fahrenheit = QStringLiteral("\u00b0F");
    QVERIFY2(barEnd("m_pMaxTempLabel").endsWith(fahrenheit), qPrintable(barEnd("m_pMaxTempLabel")));
    QVERIFY2(barEnd("m_pMinTempLabel").endsWith(fahrenheit), qPrintable(barEnd("m_pMinTempLabel")));
    for (const char* edit : { "m_pMinTempEdit", "m_pMaxTempEdit" }) {
        auto* box = m_page->toolBar()->findChild<QDoubleSpinBox*>(QLatin1String(edit));
        QVERIFY(box);
        QVERIFY2(box->suffix().endsWith(fahrenheit), edit);
    }
    auto* table = m_page->analysisResultDock()->findChild<QTableView*>(QStringLiteral("ThermReusltView"));
    QVERIFY(table && table->model()->rowCount() > 0);
    QVERIFY2(table->model()->index(0, 1).data().toString().endsWith(fahrenheit),
        qPrintable(table->model()->index(0, 1).data().toString()));

    Test::settle();
    snapshot(m_window, QStringLiteral("analysis-fahrenheit"));
    // Shown again, the picture's canvas is drawn anew from nothing.
    const int photo = open(examplePath("PhotoExample.jpg"));
    show(photo);
    show(m_camera);
    QVERIFY(m_manager->removeMaterialTaked(photo));
    Test::settle();
    QVERIFY2(viewport->grab().toImage() == changed, "the canvas changed when the picture was shown again");

    changeUnit(InternationalSetting::Celsius);
    QCOMPARE(canvas->scene()->featurePoint(2)->textItem().text(),
        WorkWidget::temperatureText(whole.centerTemp, whole.centerRangeState, InternationalSetting::Celsius));
    picture->setModified(false);
}

void TestAnalysisLayoutE2e::everyHighlightFitsTheDefaultWindow_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("unit");
    const int celsius = InternationalSetting::Celsius;
    QTest::newRow("no highlight") << 19 << celsius;
    QTest::newRow("above") << 16 << celsius;
    QTest::newRow("below") << 15 << celsius;
    QTest::newRow("interval") << 17 << celsius;
    QTest::newRow("insulation") << 18 << celsius;
    // The widest threshold texts: four digits and the unit.
    QTest::newRow("interval in Fahrenheit") << 17 << int(InternationalSetting::Fahrenheit);
}

// The threshold fields of a highlight join the tool bar's row: with them the
// window still fits a 1280-pixel screen and shows every control whole.
void TestAnalysisLayoutE2e::everyHighlightFitsTheDefaultWindow()
{
    QFETCH(int, mode);
    QFETCH(int, unit);
    show(m_camera);
    changeUnit(unit);
    m_window->resize(1280, 800);
    auto* palette = m_page->toolBar()->findChild<QComboBox*>(QStringLiteral("m_pPseudoColorCob"));
    QVERIFY(palette);
    const int chosen = palette->currentIndex();
    palette->setCurrentIndex(palette->findData(mode));
    Test::settle();
    if (mode == 18)
        snapshot(m_window, QStringLiteral("analysis-insulation-1280"));
    QVERIFY2(m_window->minimumSizeHint().width() <= 1280, qPrintable(QString::number(m_window->minimumSizeHint().width())));
    QVERIFY2(m_window->minimumWidth() <= 1280, qPrintable(QString::number(m_window->minimumWidth())));
    QTRY_COMPARE(m_window->width(), 1280);
    const QRect window = m_window->rect();
    for (QWidget* control : m_page->toolBar()->findChildren<QWidget*>()) {
        if (!control->isVisible() || control->parentWidget() != m_page->toolBar())
            continue;
        const QRect place(control->mapTo(m_window, QPoint(0, 0)), control->size());
        QVERIFY2(window.contains(place), qPrintable(control->objectName()));
        // Not squeezed below the least width it shows whole at.
        const int least = control->minimumWidth() > 0 ? control->minimumWidth() : control->minimumSizeHint().width();
        QVERIFY2(control->width() >= least, qPrintable(control->objectName()));
    }
    palette->setCurrentIndex(chosen);
    changeUnit(InternationalSetting::Celsius);
    m_manager->getOfflinePicMaterialTaked(m_camera)->setModified(false);
}

// The picture information dock opens from its dock-bar button as a flyout
// along the page's right edge: its texts whole, inside the window, and the
// docks behind it either hidden whole or shown whole, never cut in half.
void TestAnalysisLayoutE2e::pictureInformationOpensWhole()
{
    show(m_camera);
    m_window->resize(1280, 800);
    Test::settle();
    auto* dock = m_window->findChild<QDockWidget*>(QStringLiteral("ImageInformationDock"));
    auto* results = m_window->findChild<QDockWidget*>(QStringLiteral("TemperatureMeasurementDock"));
    QVERIFY(dock && !dock->isVisible() && results);
    DockHeader* header = m_page->dockHeaders().at(2);
    QVERIFY(header && header->buddyButton());
    auto* inner = qobject_cast<QMainWindow*>(results->parentWidget());
    QVERIFY(inner);
    const int defaultColumn = results->width();
    // At the default layout, and once more with the docked column widened
    // after the flyout's width was first found.
    for (const int column : { defaultColumn, defaultColumn + 80 }) {
        inner->resizeDocks({ results }, { column }, Qt::Horizontal);
        Test::settle();
        header->buddyButton()->click();
        QTRY_VERIFY(dock->isVisible());
        Test::settle();
        if (column == defaultColumn)
            snapshot(m_window, QStringLiteral("analysis-picture-information-1280"));
        const QRect flyout = dock->frameGeometry();
        const QRect window(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
        QVERIFY(window.contains(flyout));
        QVERIFY2(dock->widget()->width() >= dock->widget()->minimumSizeHint().width(),
            qPrintable(QString::number(dock->widget()->width())));
        for (const char* name : { "TemperatureMeasurementDock", "ParametersConfigurationDock" }) {
            auto* other = m_window->findChild<QDockWidget*>(QLatin1String(name));
            QVERIFY(other && other->isVisible());
            const QRect behind(other->mapToGlobal(QPoint(0, 0)), other->size());
            QVERIFY2(!behind.intersects(flyout) || flyout.contains(behind), name);
        }
        m_window->activateWindow();
        QTRY_VERIFY(!dock->isVisible());
    }
    inner->resizeDocks({ results }, { defaultColumn }, Qt::Horizontal);
}

void TestAnalysisLayoutE2e::drawEightRectangles()
{
    m_area->onClearAllRules();
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    CanvasDriver driver(canvas);
    const QSizeF size = canvas->scene()->pictureItem()->boundingRect().size();
    const auto at = [&size](double x, double y) { return QPointF(x * size.width(), y * size.height()); };
    for (int i = 0; i < 8; ++i) {
        const double x = 0.05 + 0.24 * (i % 4);
        const double y = i < 4 ? 0.15 : 0.6;
        // Each drawn rule leaves the drawing tool.
        m_area->onSetWorkMode(6);
        driver.drag(at(x, y), at(x + 0.16, y + 0.3));
    }
    m_area->onSetWorkMode(0);
}

// Eight rectangles with all four values in the table at the upper left: the
// box stands on the picture with every rule's lines.
void TestAnalysisLayoutE2e::eightRulesFitTheirTextBox()
{
    m_window->resize(1280, 800);
    show(m_camera);
    drawEightRectangles();
    m_area->onShowTempChanged(ShowTemp { 1, 1, 1, 1 });
    m_area->onTextShowPosChanged(TextUpperLeft);
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    QCOMPARE(canvas->measureItems().size(), 8);
    DiagramScene* scene = canvas->scene();
    Test::settle();
    const QTransform viewport = canvas->view()->viewportTransform();
    const QRectF picture
        = scene->pictureItem()->deviceTransform(viewport).mapRect(scene->pictureItem()->boundingRect());
    // The table alone: it names the unit after its first name.
    const QVector<QRectF> boxes = scene->osdRects(viewport);
    QCOMPARE(boxes.size(), 1);
    for (const QRectF& box : boxes)
        QVERIFY2(picture.contains(box), qPrintable(QStringLiteral("box %1 x %2").arg(box.width()).arg(box.height())));
    const QString table = scene->primaryOsdBox()->toPlainText();
    for (const MeasureItem* item : canvas->measureItems())
        QVERIFY2(table.contains(item->name()), qPrintable(item->name()));
    QCOMPARE(table.count(QStringLiteral("Average")), 9);
    snapshot(m_window, QStringLiteral("analysis-textbox-eight-rules"));
    // The stored rendering, 800 pixels wide, is laid out for its own scale
    // and leaves the view as it was.
    const QImage stored = canvas->grabImage();
    QCOMPARE(stored.width(), 800);
    const QString folder = qEnvironmentVariable("OSTREL_SNAPSHOT_DIR");
    if (!folder.isEmpty())
        stored.save(folder + QStringLiteral("/analysis-textbox-eight-rules-stored.png"));
    QCOMPARE(scene->osdRects(canvas->view()->viewportTransform()), boxes);
    m_manager->getOfflinePicMaterialTaked(m_camera)->setModified(false);
}

// The histogram keeps its height, its axis with the end temperatures
// included, beside a table of nine rows at the default window: the table
// scrolls instead.
void TestAnalysisLayoutE2e::histogramShowsBesideEightRules()
{
    m_window->resize(1280, 800);
    show(m_camera);
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    QCOMPARE(canvas->measureItems().size(), 8);
    m_area->onSelectRule(canvas->measureItems().last()->id);
    AnalysisResultDock* dock = m_page->analysisResultDock();
    auto* scroller = dock->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    auto* histogram = dock->findChild<QWidget*>(QStringLiteral("m_pHistogramWidget"));
    auto* table = dock->findChild<QTableView*>(QStringLiteral("ThermReusltView"));
    QVERIFY(scroller && histogram && table);
    QTRY_VERIFY(histogram->isVisible());
    Test::settle();
    QVERIFY2(histogram->height() >= 120, qPrintable(QString::number(histogram->height())));
    QVERIFY2(histogramInView(scroller, histogram), "the histogram is not whole in the dock's view");
    QCOMPARE(table->model()->rowCount(), 9);
    // The selected rule's row is in sight in the table.
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QVERIFY(table->viewport()->rect().intersects(table->visualRect(selected.first())));
    snapshot(m_window, QStringLiteral("analysis-histogram-1280"));
    m_manager->getOfflinePicMaterialTaked(m_camera)->setModified(false);
}

int main(int argc, char** argv)
{
    return execInProgram<TestAnalysisLayoutE2e>(argc, argv, AnalysisTab::closePictures);
}

#include "tst_analysis_layout_e2e.moc"
