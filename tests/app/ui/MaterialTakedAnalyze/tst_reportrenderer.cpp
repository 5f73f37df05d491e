// The renderings for reports, without the work area: each opened picture
// drawn off screen as a shown picture view draws it, every picture left as
// showing it leaves it, and renderings only of pictures with temperatures.
#include "InfraredDiagram.h"
#include "MaterialTakedManager.h"
#include "OpenedPictures.h"
#include "PicAnlyzAlgo.h"
#include "PictureColouring.h"
#include "RenderingDifference.h"
#include "ReportRenderer.h"
#include "TestMain.h"
#include "WorkWidget.h"

#include <QApplication>
#include <QGraphicsView>

#include <memory>

using namespace Zentho;

namespace
{

// Takes the folder and the file name without its extension: ("analysis", "scene_trailer") gives
// "/analysis/scene_trailer.jpg" below OSTREL_TOOLBAR_PICTURES. The macro is joined to "/" by the
// preprocessor, so it has to expand to a string literal.
QString picture(const char* folder, const char* name)
{
    return QStringLiteral(OSTREL_TOOLBAR_PICTURES "/") + QLatin1String(folder) + QStringLiteral("/")
        + QLatin1String(name) + QStringLiteral(".jpg");
}

// Counts only top-level widgets that are visible, so widgets built but kept hidden do not change
// the number.
int visibleWindows()
{
    int count = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        count += widget->isVisible() ? 1 : 0;
    return count;
}

} // namespace

// All tests work on the one manager found in initTestCase(). Pictures opened by a test are dropped
// in cleanup(), so an id is good only within the test or data row that opened it.
class TestReportRenderer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void drawsAsAShownPictureView_data();
    void drawsAsAShownPictureView();
    void leavesEachPictureAsShowingLeavesIt();
    void rendersOnlyPicturesWithTemperatures();

private:
    // Found, not created, here; cleanup() uses it without a check.
    MaterialTakedManager* m_manager = nullptr;
};

void TestReportRenderer::initTestCase()
{
    m_manager = MaterialTakedManager::find();
    QVERIFY(m_manager);
    // A fixed default locale keeps numbers formatted through it the same on every machine.
    QLocale::setDefault(QLocale::c());
}

void TestReportRenderer::cleanup()
{
    // Runs after each data row as well, so no row meets the pictures of the one before.
    m_manager->clearAllMaterialTaked();
}

void TestReportRenderer::drawsAsAShownPictureView_data()
{
    // textPosition travels as an int and is cast back to TextShowPos in the test. The colours are
    // given as QRgb values whose alpha QColor ignores, so 0x08FF00 is an opaque green.
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("textPosition");
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<QColor>("drawColour");
    QTest::newRow("camera, table") << picture("analysis", "scene_radiometric") << int(TextUpperLeft) << QSize(900, 620)
                                   << QColor(0x08FF00);
    QTest::newRow("camera, texts along rules")
        << picture("analysis", "scene_radiometric") << int(TextAlongRule) << QSize(900, 620) << QColor(0x08FF00);
    QTest::newRow("trailer, small view") << picture("analysis", "scene_trailer") << int(TextUpperLeft)
                                         << QSize(420, 300) << QColor(0xFF00FF);
    QTest::newRow("narrow trailer") << picture("analysis", "narrow_trailer_300") << int(TextUpperLeft)
                                    << QSize(900, 620) << QColor(0x08FF00);
    QTest::newRow("manual range never set")
        << picture("pictures", "manual_unset") << int(TextUpperLeft) << QSize(900, 620) << QColor(0x08FF00);
    QTest::newRow("ten-point polygon, markers only")
        << picture("pictures", "polygon_10") << int(TextNotShown) << QSize(700, 700) << QColor(0x0000FF);
}

// The reference is a picture view on screen, given the picture as the work
// area gives it when it shows one.
void TestReportRenderer::drawsAsAShownPictureView()
{
    QFETCH(QString, path);
    QFETCH(int, textPosition);
    QFETCH(QSize, viewSize);
    QFETCH(QColor, drawColour);
    const int id = Test::openPicture(path);
    QVERIFY(id > 0);
    // Set before anything is drawn, so that the rendering and the reference view place their texts
    // alike.
    m_manager->analysedPicture(id)->setTextShowPos(TextShowPos(textPosition));

    // Rendered first: the view below shows the picture with what rendering
    // stored, as the tab would after a rendering.
    WorkWidget view;
    view.resize(viewSize);
    view.show();
    // The viewport size is read below and depends on the layout, so the window has to be up first.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    InfraredDiagram* canvas = view.infraredDiagram();
    canvas->setDrawColor(drawColour);
    // The size is that of the viewport, not viewSize, which is the size of the whole widget;
    // grabImage() below is expected to come out in the same size. The alarm colour is taken from
    // the view so that both sides use one value.
    const ReportRenderer::Canvas shownOn { canvas->view()->viewport()->size(), drawColour, view.alarmColor() };
    const QImage rendered = ReportRenderer().render(id, shownOn);
    QVERIFY(!rendered.isNull());

    // The reference is built by hand in a fixed order: rules are measured, the image processed and
    // colourised, and the canvas gets its image before the rules and the texts are loaded over it.
    const std::unique_ptr<PicAnlyzAlgo> analysis = analysisForPicture(id, m_manager->getMaterialTakedType(id));
    QVERIFY(analysis);
    analysis->measureAllRules();
    QVERIFY(analysis->processImage());
    ColorizedImage frame;
    QVERIFY(analysis->colorizeImage(frame));
    canvas->setImage(imageOfFrame(frame));
    view.loadRules(id);
    view.updateOsdText(id);
    const QImage shown = canvas->grabImage();

    QCOMPARE(rendered.size(), shown.size());
    // A mean difference below 0.5 is accepted, so the two need not match pixel for pixel. The
    // sizes are compared first because a mean over differently sized images would say nothing.
    const double difference = Test::meanDifference(rendered, shown);
    QVERIFY2(difference < 0.5, qPrintable(QString::number(difference)));
}

// Rendering takes the steps of showing a picture, no more: its thermal
// picture and its modified flag stay, a manual range the slider would show
// corrected is stored corrected, and nothing appears on the screen.
void TestReportRenderer::leavesEachPictureAsShowingLeavesIt()
{
    const int camera = Test::openPicture(picture("analysis", "scene_radiometric"));
    const int unset = Test::openPicture(picture("pictures", "manual_unset"));
    const int trailer = Test::openPicture(picture("analysis", "scene_trailer"));
    QVERIFY(camera > 0 && unset > 0 && trailer > 0);
    // Two flags start cleared and one set, so a renderer that sets the flag and one that clears it
    // would both be caught.
    m_manager->analysedPicture(camera)->setModified(false);
    m_manager->analysedPicture(unset)->setModified(false);
    m_manager->analysedPicture(trailer)->setModified(true);
    const OfflineImageParam before = m_manager->getOfflinePicMaterialTaked(unset)->getImageParam();
    // The checks on the corrected range at the end mean something only if the picture starts in
    // manual mode.
    QCOMPARE(int(before.agcMode), int(AgcManual));
    QMap<int, QByteArray> ownPictures;
    for (int id : { camera, unset, trailer })
        ownPictures.insert(id, m_manager->analysedPicture(id)->getThermalImage());

    // Counted just before rendering and compared right after it, so windows that were already open
    // do not matter.
    const int windows = visibleWindows();
    const QMap<int, QByteArray> renderings
        = ReportRenderer().renderings({ camera, unset, trailer }, { QSize(800, 600), Qt::green, Qt::red });
    QCOMPARE(visibleWindows(), windows);

    // A QMap returns its keys in ascending order, so this also relies on the ids having been
    // handed out in the order of opening.
    QCOMPARE(renderings.keys(), (QList<int> { camera, unset, trailer }));
    for (int id : { camera, unset, trailer }) {
        const MaterialTaked* shown = m_manager->analysedPicture(id);
        QCOMPARE(shown->getThermalImage(), ownPictures.value(id));
        QCOMPARE(shown->isModified(), id == trailer);
        QImage jpeg;
        QVERIFY(jpeg.loadFromData(renderings.value(id), "JPEG"));
        // The JPEG has the size of the picture's own thermal image, not the 800 by 600 of the
        // canvas.
        QCOMPARE(jpeg.size(), shown->getPicInfo().thermalImageSize);
    }
    const OfflineImageParam after = m_manager->getOfflinePicMaterialTaked(unset)->getImageParam();
    QCOMPARE(int(after.agcMode), int(AgcManual));
    QVERIFY2(after.manualLow < after.manualHigh,
        qPrintable(QStringLiteral("%1..%2").arg(after.manualLow).arg(after.manualHigh)));
    // At least one end has to have moved; otherwise the range would already have been in order and
    // nothing corrected.
    QVERIFY(!(after.manualLow == before.manualLow && after.manualHigh == before.manualHigh));
}

void TestReportRenderer::rendersOnlyPicturesWithTemperatures()
{
    const int camera = Test::openPicture(picture("analysis", "scene_radiometric"));
    const int plain = Test::openPicture(picture("pictures", "plain"));
    QVERIFY(camera > 0 && plain > 0);
    // Makes sure the picture really is of the plain type, so that the null image below comes from
    // its type and not from a failed opening.
    QCOMPARE(m_manager->getMaterialTakedType(plain), int(MaterialTakedManager::PlainTaked));
    const ReportRenderer renderer;
    const ReportRenderer::Canvas canvas { QSize(800, 600), Qt::green, Qt::red };
    QVERIFY(renderer.render(plain, canvas).isNull());
    // Ids are handed out upwards, so the one after the last opened picture belongs to none; the
    // next line confirms it.
    const int closed = plain + 1;
    QVERIFY(!m_manager->isMaterialTakedExist(closed));
    QVERIFY(renderer.render(closed, canvas).isNull());
    // Pictures that cannot be rendered get no entry at all, not an empty one, and an id given
    // twice yields a single entry.
    QCOMPARE(renderer.renderings({ plain, camera, closed, camera }, canvas).keys(), QList<int> { camera });
}

OSTREL_TEST_MAIN_INITIALIZED(TestReportRenderer)

#include "tst_reportrenderer.moc"
