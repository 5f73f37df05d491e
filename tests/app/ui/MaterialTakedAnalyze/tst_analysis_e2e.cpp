// The analysis tab as a user meets it, in the running program at the default
// 1280 x 800 window: looking at pictures and switching between them changes
// none of them; the manual range starts from the range shown; rules of all
// seven kinds keep their pixels and their stored bytes through saves,
// reopening and edits at two window sizes; the example's visible picture
// covers the whole thermal field in visible-light and fusion mode; readings
// and units never refit the picture; a point and the cursor readout read the
// pixel drawn under them; a nearly uniform picture is coloured as its bar
// reads; every highlight and the picture information flyout fit the default
// window. Saves the snapshots "fusion", "docks-default",
// "analysis-cross-on-its-pixel", "analysis-uniform-hot-pixels",
// "analysis-insulation-1280" and "analysis-picture-information-1280".
#include "AnalysisExamples.h"
#include "AnalysisResultDock.h"
#include "AnalysisTab.h"
#include "CLabel.h"
#include "CanvasDriver.h"
#include "Common.h"
#include "DiagramScene.h"
#include "DockHeader.h"
#include "EditorMainFrame.h"
#include "Folders.h"
#include "InfraredDiagram.h"
#include "InternationalSetting.h"
#include "LabelItems.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialTakedManager.h"
#include "MeasureItem.h"
#include "ParamSettingDock.h"
#include "ParamSettingFields.h"
#include "PicAnlyzAlgo.h"
#include "PreferencesDialog.h"
#include "ProgramRunner.h"
#include "PseudoColorBarWidget.h"
#include "Snapshot.h"
#include "StatusBar.h"
#include "TestResponder.h"
#include "ThumbnailWidget.h"
#include "RuleSettingDialog.h"
#include "TabWindow.h"
#include "ToolBar.h"
#include "Waits.h"
#include "WorkAreaWidget.h"
#include "WorkWidget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QtTest>

#include <functional>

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

// Every rule's type, name and points as stored, rule 0 included, by name:
// reopening numbers the rules anew. A polygon is saved last point first and
// opened in stored order, so each save and reopen turns it round: its points
// are compared in the direction that starts with the smaller one.
QByteArrayList storedRules(const MaterialTaked& picture)
{
    QByteArrayList rules;
    for (const Rule* rule : picture.getRules()) {
        const RuleParam param = rule->getRuleParam();
        QList<QByteArray> points;
        for (int i = 0; i < param.pointCount && i < RuleParam::MaxPoints; ++i)
            points << QByteArray::number(param.points[i].x) + ',' + QByteArray::number(param.points[i].y);
        if (rule->getType() == PolygonRule) {
            QList<QByteArray> reversed(points.rbegin(), points.rend());
            points = std::min(points, reversed);
        }
        rules << param.name + ' ' + QByteArray::number(rule->getType()) + ": " + points.join(' ');
    }
    std::sort(rules.begin(), rules.end());
    return rules;
}

// Where the canvas draws each item, by name: its shape's bounds and, but
// for a polygon (which turns round, see above), its place in picture pixels.
QMap<QString, QPolygonF> drawnShapes(InfraredDiagram* canvas)
{
    QMap<QString, QPolygonF> shapes;
    for (MeasureItem* item : canvas->measureItems()) {
        QPolygonF shape = item->mapToParent(item->shape().boundingRect());
        // A polygon's place is its first point, which a save moves to the
        // other end of its list; its bounds say where it lies.
        if (item->type() != PolygonMeasureItem::Type)
            shape << item->pos();
        shapes.insert(item->name(), shape);
    }
    return shapes;
}

// Runs the layouts pending and the refit they ask for, then answers whether
// the picture is fitted to the view as it now stands (fitInView keeps 2
// pixels on every side).
bool settled(InfraredDiagram* canvas)
{
    return QTest::qWaitFor([canvas] {
        QCoreApplication::sendPostedEvents();
        const QGraphicsPixmapItem* picture = canvas->scene()->pictureItem();
        const QSizeF size = picture ? picture->boundingRect().size() : QSizeF();
        if (size.isEmpty())
            return false;
        const QSize room = canvas->view()->viewport()->size() - QSize(4, 4);
        const qreal fit = std::min(room.width() / size.width(), room.height() / size.height());
        return qAbs(canvas->view()->transform().m11() - fit) < 1e-9;
    });
}

// An NV16 picture of vertical stripes 4 pixels wide; the phase swaps them.
QByteArray stripes(const QSize& size, bool phase)
{
    QByteArray nv16(size.width() * size.height() * 2, char(128));
    for (int i = 0; i < size.width() * size.height(); ++i)
        nv16[i] = char(((i % size.width()) / 4 % 2 != 0) != phase ? 220 : 40);
    return nv16;
}

} // namespace

class TestAnalysisE2e : public AnalysisTab
{
    Q_OBJECT
private slots:
    void initTestCase();
    void viewingPicturesModifiesNone();
    void nearlyUniformPictureAgreesWithItsBar();
    void manualRangeStartsFromTheShownRange();
    void rulesKeepTheirPixelsAndBytes();
    void readingsAndUnitsLeaveThePictureAlone();
    void crossAndReadoutReadOnePixel();
    void visiblePictureCoversTheThermalField_data();
    void visiblePictureCoversTheThermalField();
    void defaultWindowShowsTheHistogramEnds();
    void defaultWindowShowsTextsWhole();
    void unitChangeShowsEveryNumberInTheNewUnit();
    void eightRulesFitTheirTextBox();
    void histogramShowsBesideEightRules();
    void pictureWithUnusableCalibrationIsColoured();
    void alarmTypesReadAlikeInTheDialogAndTheDock();
    void oneNameInEveryPlace_data();
    void oneNameInEveryPlace();
    // Last: they change the layout of the docks.
    void everyHighlightFitsTheDefaultWindow_data();
    void everyHighlightFitsTheDefaultWindow();
    void pictureInformationOpensWhole();

private:
    // Draws one rule of every kind the tool bar offers.
    void drawEveryKind();
    // Replaces the shown picture's rules with eight rectangles in two rows.
    void drawEightRectangles();

    int m_camera = -1;
};

void TestAnalysisE2e::initTestCase()
{
    QVERIFY(showTab());
}

void TestAnalysisE2e::viewingPicturesModifiesNone()
{
    m_camera = open(copyOfExample("RadiometricExample.jpg"));
    const int trailer = open(examplePath("TrailerExample.jpg"));
    const int photo = open(examplePath("PhotoExample.jpg"));
    const int generated = open(QStringLiteral(OSTREL_ANALYSIS_PICTURES "/scene_radiometric.jpg"));
    QVERIFY(m_camera > 0 && trailer > 0 && photo > 0 && generated > 0);
    for (int id : { trailer, photo, generated, m_camera, generated, m_camera }) {
        show(id);
        QVERIFY2(!m_manager->isAnyMaterialTakedModified(), qPrintable(QStringLiteral("after showing %1").arg(id)));
    }
    Velkit::TestResponder::clearRecords();
    QVERIFY(m_area->confirmQuit());
    QVERIFY(Velkit::TestResponder::dialogs().isEmpty());
    for (int id : { trailer, photo, generated })
        QVERIFY(m_manager->removeMaterialTaked(id));
    show(m_camera);
}

void TestAnalysisE2e::manualRangeStartsFromTheShownRange()
{
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_camera);
    QVERIFY(picture);
    QCOMPARE(int(picture->getImageParam().agcMode), int(AgcAutomatic));
    // The example holds no manual range of its own.
    QCOMPARE(picture->getImageParam().manualLow, 0.0f);
    QCOMPARE(picture->getImageParam().manualHigh, 0.0f);
    const QString top = barEnd("m_pMaxTempLabel");
    const QString bottom = barEnd("m_pMinTempLabel");
    QVERIFY2(top != bottom, qPrintable(top));
    const QImage before = m_area->workWidget()->infraredDiagram()->grabImage();

    QCheckBox* toggle = m_page->statusBar()->agcCheckBox();
    toggle->click();
    QCOMPARE(int(picture->getImageParam().agcMode), int(AgcManual));
    QTRY_COMPARE(barEnd("m_pMaxTempLabel"), top.mid(1).prepend(QLatin1Char(' ')));
    QCOMPARE(barEnd("m_pMinTempLabel"), bottom.mid(1).prepend(QLatin1Char(' ')));
    // Not a white picture: the colours hardly move.
    const QImage after = m_area->workWidget()->infraredDiagram()->grabImage();
    QCOMPARE(after.size(), before.size());
    qint64 white = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x)
            white += qGray(after.pixel(x, y)) > 250;
    }
    QVERIFY2(white < qint64(after.width()) * after.height() / 10, qPrintable(QString::number(white)));

    toggle->click();
    QCOMPARE(int(picture->getImageParam().agcMode), int(AgcAutomatic));
    picture->setModified(false);
}

void TestAnalysisE2e::drawEveryKind()
{
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    CanvasDriver driver(canvas);
    const QSizeF size = canvas->scene()->pictureItem()->boundingRect().size();
    const auto at = [&size](double x, double y) { return QPointF(x * size.width(), y * size.height()); };
    // Work modes 2 to 7: point, line, circle, ellipse, rectangle, polygon.
    m_area->onSetWorkMode(2);
    driver.click(at(0.21, 0.33));
    m_area->onSetWorkMode(3);
    driver.drag(at(0.1, 0.8), at(0.45, 0.9));
    m_area->onSetWorkMode(4);
    driver.drag(at(0.55, 0.1), at(0.7, 0.3));
    m_area->onSetWorkMode(5);
    driver.drag(at(0.75, 0.55), at(0.95, 0.8));
    m_area->onSetWorkMode(6);
    driver.drag(at(0.3, 0.4), at(0.53, 0.67));
    m_area->onSetWorkMode(7);
    for (const QPointF& vertex : { at(0.6, 0.45), at(0.7, 0.5), at(0.66, 0.63), at(0.58, 0.6) }) {
        driver.move(vertex);
        driver.click(vertex);
    }
    driver.click(at(0.58, 0.6), Qt::RightButton);
    m_area->onSetWorkMode(0);
}

void TestAnalysisE2e::rulesKeepTheirPixelsAndBytes()
{
    QVERIFY(m_manager->clearAllMaterialTaked());
    m_camera = open(copyOfExample("RadiometricExample.jpg"));
    QVERIFY(m_camera > 0);
    show(m_camera);
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    m_area->onClearAllRules();
    QTRY_VERIFY(canvas->view()->transform().m11() > 1.0);
    QVERIFY(settled(canvas));
    drawEveryKind();
    QCOMPARE(canvas->measureItems().size(), 6);
    QVERIFY(m_manager->saveMaterialTaked(m_camera, QByteArray()));
    const QByteArrayList saved = storedRules(*m_manager->getOfflinePicMaterialTaked(m_camera));
    const QMap<QString, QPolygonF> drawn = drawnShapes(canvas);
    const qreal firstZoom = canvas->view()->transform().m11();

    // Reopened in a larger window: the same pixels, the same bytes.
    m_window->resize(1560, 960);
    const QString file = QString::fromUtf8(m_manager->getOfflinePicMaterialTaked(m_camera)->getSourceInfo().path);
    QVERIFY(m_manager->clearAllMaterialTaked());
    m_camera = open(file);
    show(m_camera);
    QTRY_VERIFY(canvas->view()->transform().m11() > firstZoom);
    QVERIFY(settled(canvas));
    QCOMPARE(storedRules(*m_manager->getOfflinePicMaterialTaked(m_camera)), saved);
    // Drawn where they were left: on the pixels that hold the places drawn.
    const QMap<QString, QPolygonF> pixels = drawnShapes(canvas);
    QCOMPARE(pixels, drawn);

    // Every rule dragged 30 screen pixels right and back, then saved again.
    // The picture holds still meanwhile: a new reading refits nothing.
    CanvasDriver driver(canvas);
    const QTransform fitted = canvas->view()->transform();
    for (MeasureItem* item : canvas->measureItems()) {
        QCOMPARE(canvas->view()->transform(), fitted);
        const QPoint grip = driver.toViewport(item->mapToParent(item->shape().boundingRect().center()));
        const QPointF from = canvas->view()->mapToScene(grip);
        const QPointF there = canvas->view()->mapToScene(grip + QPoint(30, 0));
        driver.drag(from, there);
        // Stored once the item has stayed a moment where it was left.
        QTRY_VERIFY2(storedRules(*m_manager->getOfflinePicMaterialTaked(m_camera)) != saved, qPrintable(item->name()));
        // Back by the same screen pixels under the transform now shown.
        QCOMPARE(canvas->view()->transform(), fitted);
        driver.drag(canvas->view()->mapToScene(grip + QPoint(30, 0)), canvas->view()->mapToScene(grip));
        QTRY_COMPARE(storedRules(*m_manager->getOfflinePicMaterialTaked(m_camera)), saved);
    }
    QCOMPARE(drawnShapes(canvas), pixels);
    QVERIFY(m_manager->saveMaterialTaked(m_camera, QByteArray()));
    QVERIFY(m_manager->clearAllMaterialTaked());
    m_window->resize(1280, 800);
    m_camera = open(file);
    show(m_camera);
    QCOMPARE(storedRules(*m_manager->getOfflinePicMaterialTaked(m_camera)), saved);
    QTRY_COMPARE(drawnShapes(canvas), pixels);
}

// Readings as wide as a unit makes them, and a new unit, leave the docks'
// width, and with it the picture's place and scale, as they are.
void TestAnalysisE2e::readingsAndUnitsLeaveThePictureAlone()
{
    show(m_camera);
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    QVERIFY(settled(canvas));
    const QSize size = canvas->size();
    const QTransform fitted = canvas->view()->transform();
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_camera);
    const QList<QPair<float, int>> readings { { 20.0f, 0 }, { -30.0f, 2 }, { 577.5f, 3 }, { 1260.0f, 3 } };
    for (const int unit : { int(InternationalSetting::Celsius), int(InternationalSetting::Fahrenheit),
             int(InternationalSetting::Kelvin) }) {
        changeUnit(unit);
        for (const auto& [celsius, state] : readings) {
            for (Rule* rule : picture->getRules()) {
                RuleResult result = rule->getRuleResult();
                result.maxTemp = result.minTemp = result.avgTemp = celsius;
                result.maxRangeState = result.minRangeState = result.avgRangeState = state;
                rule->setRuleResult(result);
            }
            emit m_area->signalUpdate(m_camera, 0);
            QVERIFY(settled(canvas));
            const QString shown = QStringLiteral("%1 in unit %2").arg(celsius).arg(unit);
            QVERIFY2(canvas->size() == size, qPrintable(shown));
            QVERIFY2(canvas->view()->transform() == fitted, qPrintable(shown));
        }
    }
    changeUnit(InternationalSetting::Celsius);
    m_area->onChangeTAParam();
    picture->setModified(false);
}

// A point drawn in the lower right quarter of a pixel of a gradient, zoomed:
// its reading and the cursor readout over it are that pixel's.
void TestAnalysisE2e::crossAndReadoutReadOnePixel()
{
    // Pixel (x, y) of this 32 x 24 picture reads y * 32 + x degrees.
    const int gradient = open(QStringLiteral(OSTREL_ANALYSIS_PICTURES "/pixel_index_trailer.jpg"));
    QVERIFY(gradient > 0);
    show(gradient);
    HotPicMaterialTaked* picture = m_manager->getHotPicMaterialTaked(gradient);
    QVERIFY(picture);
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    QVERIFY(settled(canvas));
    QVERIFY2(canvas->view()->transform().m11() > 16, qPrintable(QString::number(canvas->view()->transform().m11())));
    CanvasDriver driver(canvas);
    const QPointF place(12.8, 9.8);
    m_area->onSetWorkMode(2);
    driver.move(place);
    driver.click(place);
    m_area->onSetWorkMode(0);
    const QList<MeasureItem*> items = canvas->measureItems();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first()->pos(), QPointF(12.5, 9.5));
    const Rule* rule = picture->getRule(items.first()->id);
    QVERIFY(rule);
    const RuleResult result = rule->getRuleResult();
    QCOMPARE(result.avgTemp, 300.0f);
    const QString reading = readingText(result.avgTemp, result.avgRangeState, InternationalSetting::Celsius,
        temperatureUnitName(InternationalSetting::Celsius));
    driver.move(place);
    QTRY_COMPARE(canvas->cursorTextItem()->text(), reading);
    // The next pixel to the right reads its own degree.
    driver.move(place + QPointF(1, 0));
    QTRY_VERIFY(canvas->cursorTextItem()->text().contains(QStringLiteral("301.0")));
    driver.move(place);
    QTRY_COMPARE(canvas->cursorTextItem()->text(), reading);
    QVERIFY(settled(canvas));
    snapshot(m_window, QStringLiteral("analysis-cross-on-its-pixel"));
    driver.leave();
    picture->setModified(false);
    show(m_camera);
    ThumbnailWidget* strip = m_area->thumbnailWidget();
    QList<FileListItem*> cards;
    for (FileListItem* card : strip->items()) {
        if (card->materialId() == gradient)
            cards << card;
    }
    for (FileListItem* card : cards)
        strip->removeItem(card);
    QVERIFY(!m_manager->isMaterialTakedExist(gradient));
}

void TestAnalysisE2e::visiblePictureCoversTheThermalField_data()
{
    QTest::addColumn<int>("showMode");
    QTest::newRow("visible light") << 3;
    QTest::newRow("fusion") << 1;
}

// Rendered over two visible pictures of opposite stripes, every pixel of the
// field changes when the visible picture covers it; outside the visible
// picture both renderings show the same frame colour.
void TestAnalysisE2e::visiblePictureCoversTheThermalField()
{
    QFETCH(int, showMode);
    show(m_camera);
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_camera);
    const QByteArray original = picture->getVisibleFrame();
    // Chosen in the tool bar, as a user does.
    auto* modes = m_page->toolBar()->findChild<QComboBox*>(QStringLiteral("m_pShowModeCob"));
    QVERIFY(modes);
    modes->setCurrentIndex(modes->findData(showMode));
    QCOMPARE(picture->getImageParam().displayMode(), showMode == 1 ? 3 : 2);
    if (showMode == 1) {
        Test::settle();
        snapshot(m_window, QStringLiteral("fusion"));
    }
    const QSize visible = picture->getPicInfo().visibleImageSize;
    ColorizedImage renderings[2];
    for (int phase = 0; phase < 2; ++phase) {
        picture->setVisibleFrame(stripes(visible, phase == 1));
        QVERIFY(m_area->analysisAlgo()->colorizeImage(renderings[phase]));
    }
    picture->setVisibleFrame(original);
    modes->setCurrentIndex(modes->findData(0));
    picture->setModified(false);
    const QByteArray& a = renderings[0].pixels;
    const QByteArray& b = renderings[1].pixels;
    QCOMPARE(a.size(), b.size());
    QVERIFY(!a.isEmpty());
    int same = 0;
    for (int i = 0; i + 2 < a.size(); i += 3)
        same += a.at(i) == b.at(i) && a.at(i + 1) == b.at(i + 1) && a.at(i + 2) == b.at(i + 2);
    const int pixels = a.size() / 3;
    QVERIFY2(same <= pixels / 50,
        qPrintable(QStringLiteral("%1 of %2 pixels ignore the visible picture").arg(same).arg(pixels)));
}

void TestAnalysisE2e::defaultWindowShowsTheHistogramEnds()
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
void TestAnalysisE2e::defaultWindowShowsTextsWhole()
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

void TestAnalysisE2e::everyHighlightFitsTheDefaultWindow_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("no highlight") << 19;
    QTest::newRow("above") << 16;
    QTest::newRow("below") << 15;
    QTest::newRow("interval") << 17;
    QTest::newRow("insulation") << 18;
}

// The threshold fields of a highlight join the tool bar's row: with them the
// window still fits a 1280-pixel screen and shows every control whole.
void TestAnalysisE2e::everyHighlightFitsTheDefaultWindow()
{
    QFETCH(int, mode);
    show(m_camera);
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
    m_manager->getOfflinePicMaterialTaked(m_camera)->setModified(false);
}

// 25 degrees everywhere but two pixels at 300: the picture is coloured
// over the range its bar shows, the background in the bar's bottom colour
// and the two pixels in its top colour.
void TestAnalysisE2e::nearlyUniformPictureAgreesWithItsBar()
{
    QVERIFY(open(QStringLiteral(OSTREL_ANALYSIS_PICTURES "/truth_hot_pixels.jpg")) > 0);
    int id = -1;
    for (FileListItem* item : m_area->thumbnailWidget()->items()) {
        if (item->name().startsWith(QStringLiteral("truth_hot_pixels")))
            id = item->materialId();
    }
    QVERIFY(id > 0);
    show(id);
    Test::settle();
    QVERIFY2(barEnd("m_pMaxTempLabel").contains(QStringLiteral("300.0")), qPrintable(barEnd("m_pMaxTempLabel")));
    QVERIFY2(barEnd("m_pMinTempLabel").contains(QStringLiteral("25.0")), qPrintable(barEnd("m_pMinTempLabel")));
    const QImage picture = m_area->workWidget()->infraredDiagram()->scene()->pictureItem()->pixmap().toImage();
    QCOMPARE(picture.size(), QSize(160, 120));
    auto* strip = m_area->workWidget()->pseudoColorBar()->findChild<QLabel*>(QStringLiteral("m_pPseudoColorLabel"));
    QVERIFY(strip);
    const QImage bar = strip->grab().toImage();
    const QRect drawn = bar.rect().adjusted(0, 2, 0, -2);
    const auto near = [](QColor a, QColor b) {
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <= 24;
    };
    const QColor top = bar.pixelColor(drawn.center().x(), drawn.top());
    const QColor bottom = bar.pixelColor(drawn.center().x(), drawn.bottom());
    QVERIFY2(near(picture.pixelColor(10, 10), bottom),
        qPrintable(picture.pixelColor(10, 10).name() + QStringLiteral(" against ") + bottom.name()));
    for (const QPoint hot : { QPoint(40, 60), QPoint(101, 60) })
        QVERIFY2(near(picture.pixelColor(hot), top),
            qPrintable(picture.pixelColor(hot).name() + QStringLiteral(" against ") + top.name()));
    snapshot(m_window, QStringLiteral("analysis-uniform-hot-pixels"));
    show(m_camera);
    QVERIFY(m_manager->removeMaterialTaked(id));
}

// The picture information dock opens from its dock-bar button as a flyout
// along the page's right edge: its texts whole, inside the window, and the
// docks behind it either hidden whole or shown whole, never cut in half.
void TestAnalysisE2e::pictureInformationOpensWhole()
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

void TestAnalysisE2e::drawEightRectangles()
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

// Every temperature beside the rules and markers, the whole picture's
// included, is written in the new unit at once: the canvas looks exactly as
// it does when the picture is shown again.
void TestAnalysisE2e::unitChangeShowsEveryNumberInTheNewUnit()
{
    show(m_camera);
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_camera);
    m_area->onShowTempChanged(ShowTemp { 1, 1, 1, 1 });
    m_area->onTextShowPosChanged(TextAlongRule);
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    QWidget* viewport = canvas->view()->viewport();
    viewport->grab();
    changeUnit(InternationalSetting::Fahrenheit);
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

// Eight rectangles with all four values in the table at the upper left: the
// box stands on the picture with every rule's lines.
void TestAnalysisE2e::eightRulesFitTheirTextBox()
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
void TestAnalysisE2e::histogramShowsBesideEightRules()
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

// A picture whose calibration cannot be used shows its scene coloured from
// the detector values, its readings as "--", and the notice.
void TestAnalysisE2e::pictureWithUnusableCalibrationIsColoured()
{
    const int id = open(QStringLiteral(OSTREL_ANALYSIS_PICTURES "/scene_radiometric.jpg"));
    QVERIFY(id > 0);
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(id);
    QByteArray garbled = picture->getCalibration();
    QVERIFY(!garbled.isEmpty());
    for (int i = 0; i < garbled.size(); ++i)
        garbled[i] = char(garbled[i] ^ 0xA5);
    picture->setCalibration(garbled);
    picture->setTextShowPos(TextUpperLeft);
    show(id);
    const QImage image = m_area->workWidget()->infraredDiagram()->grabImage();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    }
    QVERIFY2(colours.size() > 32, qPrintable(QString::number(colours.size())));
    const QString shown = m_area->workWidget()->infraredDiagram()->scene()->primaryOsdBox()->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("--")), qPrintable(shown));
    Test::settle();
    snapshot(m_window, QStringLiteral("analysis-bad-calibration"));
    picture->setModified(false);
    QVERIFY(m_manager->removeMaterialTaked(id));
}

// One setting, one wording: the parameter dock offers the alarm types in the
// words of the rule settings dialog ("Off", not "Disabled").
void TestAnalysisE2e::alarmTypesReadAlikeInTheDialogAndTheDock()
{
    auto* box = m_page->paramSettingDock()->findChild<QComboBox*>(QStringLiteral("AlarmTypeComboBox"));
    QVERIFY(box);
    const QVector<const char*>& ids = ParamSettingFields::alarmTypeIds();
    QCOMPARE(box->count(), ids.size());
    for (int row = 0; row < ids.size(); ++row) {
        const QString dialog = QCoreApplication::translate("Zentho::RuleSettingDialog", ids[row]);
        QVERIFY2(dialog != QLatin1String(ids[row]), ids[row]);
        QCOMPARE(box->itemText(row), dialog);
    }
    QCOMPARE(box->itemText(0), QStringLiteral("Off"));
}

// The two places that name one thing, each read as the user sees it.
struct NamePair {
    const char* thing;
    std::function<QString()> first;
    std::function<QString()> second;
};

QString shownText(QWidget* root, const char* name)
{
    auto* label = root ? root->findChild<QLabel*>(QLatin1String(name)) : nullptr;
    if (label == nullptr)
        return QStringLiteral("(no %1)").arg(QLatin1String(name));
    const auto* eliding = qobject_cast<const Velkit::CLabel*>(label);
    return eliding && !eliding->fullText().isEmpty() ? eliding->fullText() : label->text();
}

QString measureEntry(int number)
{
    TabWindow* page = EditorMainFrame::instance()->tabWindow(QStringLiteral("FILE_ANALYSIS"));
    QAction* action = page ? page->actionFor<TabWindow::MeasurementMenu>(number) : nullptr;
    return action ? action->text().remove(QLatin1Char('&')) : QStringLiteral("(no entry %1)").arg(number);
}

// The term when the text uses it, else the whole text, so that a mismatch
// shows what is written instead.
QString termIn(const QString& text, const QString& term)
{
    return text.contains(term, Qt::CaseInsensitive) ? term : text;
}

QString manualText()
{
    QFile manual(QStringLiteral(OSTREL_USER_MANUAL_SOURCE));
    return manual.open(QIODevice::ReadOnly) ? QString::fromUtf8(manual.readAll()) : QStringLiteral("(no manual)");
}

const QVector<NamePair>& namePairs()
{
    const auto inDialog = [](const char* name) {
        return [name]() {
            RuleSettingDialog dialog(EditorMainFrame::instance());
            return shownText(&dialog, name);
        };
    };
    const auto inDock = [](const char* name) {
        return [name]() {
            return shownText(EditorMainFrame::instance()->analysisAssembler()->paramSettingDock(), name);
        };
    };
    static const QVector<NamePair> pairs {
        { "emissivity", inDialog("label_6"), inDock("EmissivityLabel") },
        { "distance", inDialog("label_7"), inDock("DistanceLabel") },
        { "reflected temperature", inDialog("label_8"), inDock("ReflectTempLabel") },
        { "ambient temperature", inDialog("label_10"), inDock("EnvTempLabel") },
        { "humidity", inDialog("label_11"), inDock("EnvHumitLlabel") },
        { "alarm type", inDialog("label_5"), inDock("AlarmTypeLabel") },
        { "alarm threshold", inDialog("label_9"), inDock("AlarmThresholdLabel") },
        { "rule settings: the menu entry and the dialog it opens",
            [] { return measureEntry(TabWindow::RuleProperty); },
            [] {
                RuleSettingDialog opened(EditorMainFrame::instance());
                return opened.windowTitle();
            } },
        { "delete tool: the Measure menu and the tool bar", [] { return measureEntry(TabWindow::DeleteTool); },
            [] {
                auto* button = EditorMainFrame::instance()->analysisAssembler()->toolBar()->findChild<QAbstractButton*>(
                    QStringLiteral("m_pDelRuleBtn"));
                return button ? button->toolTip() : QStringLiteral("(no button)");
            } },
        { "shown temperatures: the Measure menu and the tool bar",
            [] { return measureEntry(TabWindow::TemperatureMeasurement); },
            [] {
                auto* field = EditorMainFrame::instance()->analysisAssembler()->toolBar()->findChild<QLineEdit*>(
                    QStringLiteral("m_pLineEditForCombo"));
                return field ? field->text() : QStringLiteral("(no field)");
            } },
        { "plain photo: the analysis tab's notice and the manual",
            [] {
                return termIn(QCoreApplication::translate("Zentho::WorkAreaWidget", "NormalImagesDoNotSupFjoXJtqt"),
                    QStringLiteral("plain photo"));
            },
            [] { return termIn(manualText(), QStringLiteral("plain photo")); } },
    };
    return pairs;
}

// One thing, one name: the rule settings dialog and the parameter dock, a
// menu entry and the dialog it opens, the Measure menu and the tool bar.
void TestAnalysisE2e::oneNameInEveryPlace_data()
{
    QTest::addColumn<int>("pair");
    for (int i = 0; i < namePairs().size(); ++i)
        QTest::newRow(namePairs().at(i).thing) << i;
}

void TestAnalysisE2e::oneNameInEveryPlace()
{
    QFETCH(int, pair);
    const NamePair& names = namePairs().at(pair);
    const QString first = names.first().remove(QLatin1Char(':')).trimmed();
    const QString second = names.second().remove(QLatin1Char(':')).trimmed();
    QVERIFY2(!first.isEmpty(), names.thing);
    QCOMPARE(first, second);
}

int main(int argc, char** argv)
{
    return execInProgram<TestAnalysisE2e>(argc, argv, AnalysisTab::closePictures);
}

#include "tst_analysis_e2e.moc"
