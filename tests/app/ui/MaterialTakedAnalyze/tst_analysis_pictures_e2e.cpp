// What the analysis tab shows of a picture and keeps of it, in the running
// program at the default 1280 x 800 window: looking at pictures and
// switching between them changes none of them; the manual range starts from
// the range shown; rules of all seven kinds keep their pixels and their
// stored bytes through saves, reopening and edits at two window sizes; the
// example's visible picture covers the whole thermal field in visible-light
// and fusion mode; readings and units never refit the picture; a point and
// the cursor readout read the pixel drawn under them; a nearly uniform
// picture is coloured as its bar reads; a picture with an unusable
// calibration is coloured still. Saves the snapshots "fusion",
// "analysis-cross-on-its-pixel", "analysis-uniform-hot-pixels" and
// "analysis-bad-calibration".
#include "AnalysisExamples.h"
#include "AnalysisTab.h"
#include "CanvasDriver.h"
#include "Common.h"
#include "DiagramScene.h"
#include "InfraredDiagram.h"
#include "InternationalSetting.h"
#include "LabelItems.h"
#include "MeasureItem.h"
#include "PicAnlyzAlgo.h"
#include "ProgramRunner.h"
#include "PseudoColorBarWidget.h"
#include "Snapshot.h"
#include "StatusBar.h"
#include "TestResponder.h"
#include "ThumbnailWidget.h"
#include "ToolBar.h"
#include "Waits.h"
#include "WorkWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QLabel>
#include <QSet>
#include <QtTest>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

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

class TestAnalysisPicturesE2e : public AnalysisTab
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
    void pictureWithUnusableCalibrationIsColoured();

private:
    // Draws one rule of every kind the tool bar offers.
    void drawEveryKind();

    int m_camera = -1;
};

void TestAnalysisPicturesE2e::initTestCase()
{
    QVERIFY(showTab());
}

void TestAnalysisPicturesE2e::viewingPicturesModifiesNone()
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

void TestAnalysisPicturesE2e::manualRangeStartsFromTheShownRange()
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

void TestAnalysisPicturesE2e::drawEveryKind()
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

void TestAnalysisPicturesE2e::rulesKeepTheirPixelsAndBytes()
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
void TestAnalysisPicturesE2e::readingsAndUnitsLeaveThePictureAlone()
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
void TestAnalysisPicturesE2e::crossAndReadoutReadOnePixel()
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

void TestAnalysisPicturesE2e::visiblePictureCoversTheThermalField_data()
{
    QTest::addColumn<int>("showMode");
    QTest::newRow("visible light") << 3;
    QTest::newRow("fusion") << 1;
}

// Rendered over two visible pictures of opposite stripes, every pixel of the
// field changes when the visible picture covers it; outside the visible
// picture both renderings show the same frame colour.
void TestAnalysisPicturesE2e::visiblePictureCoversTheThermalField()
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


// 25 degrees everywhere but two pixels at 300: the picture is coloured
// over the range its bar shows, the background in the bar's bottom colour
// and the two pixels in its top colour.
void TestAnalysisPicturesE2e::nearlyUniformPictureAgreesWithItsBar()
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

// A picture whose calibration cannot be used shows its scene coloured from
// the detector values, its readings as "--", and the notice.
void TestAnalysisPicturesE2e::pictureWithUnusableCalibrationIsColoured()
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

int main(int argc, char** argv)
{
    return execInProgram<TestAnalysisPicturesE2e>(argc, argv, AnalysisTab::closePictures);
}

#include "tst_analysis_pictures_e2e.moc"
