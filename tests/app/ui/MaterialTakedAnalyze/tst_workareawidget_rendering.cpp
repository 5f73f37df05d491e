// The work area rendering a picture: the stride of an odd width, colouring
// and measuring failures with their tips and notices, the palette and show
// modes, and the displays of the visible picture.
#include "CNomalMessage.h"
#include "CNoticeStack.h"
#include "CanvasDriver.h"
#include "DiagramScene.h"
#include "HotPicAnlyzAlgo.h"
#include "InfraredDiagram.h"
#include "InternationalSetting.h"
#include "LabelItems.h"
#include "LastError.h"
#include "LoggingWorkArea.h"
#include "MaterialTakedManager.h"
#include "MeasureItem.h"
#include "OfflinePicAnlyzAlgo.h"
#include "PseudoColorBarWidget.h"
#include "RuleCoordinates.h"
#include "TermiqTesting.h"
#include "TestMain.h"
#include "TestResponder.h"
#include "ThumbnailWidget.h"
#include "VarnelTesting.h"
#include "WorkAreaTest.h"
#include "WorkAreaWidget.h"
#include "WorkWidget.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QPushButton>
#include <QSet>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Zentho;
using namespace Zentho::Test;

class TestWorkAreaWidgetRendering : public WorkAreaTest
{
    Q_OBJECT
private slots:
    void oddWidthFrameIsNotSkewed();
    void colouringFailureLeavesAnEmptyCanvas();
    void measurementAndRangeTips();
    void unmeasurablePictureReadsDashes();
    void invalidStoredParametersShowTheNotice();
    void paletteNoneAndShowMode();
    void visibleDisplaysShowAPicture_data();
    void visibleDisplaysShowAPicture();
};

void TestWorkAreaWidgetRendering::oddWidthFrameIsNotSkewed()
{
    const QList<int> ids = open({ picturePath("trailer_383") });
    QCOMPARE(ids.size(), 1);
    HotPicAnlyzAlgo reference(ids.first());
    ColorizedImage frame;
    QVERIFY(reference.colorizeImage(frame));
    QCOMPARE(int(frame.width), 383);
    // Rows of 3 × 383 bytes, from the frame's own bytes.
    QImage expected(frame.width, frame.height, QImage::Format_RGB888);
    for (int y = 0; y < frame.height; ++y)
        memcpy(expected.scanLine(y), frame.pixels.constData() + y * frame.width * 3, frame.width * 3);
    const QImage shown
        = m_area->workWidget()->infraredDiagram()->scene()->pictureItem()->pixmap().toImage().convertToFormat(
            QImage::Format_RGB888);
    QCOMPARE(shown.size(), expected.size());
    QVERIFY2(shown == expected, "the canvas differs from the colouring's rows");
}

void TestWorkAreaWidgetRendering::colouringFailureLeavesAnEmptyCanvas()
{
    const QList<int> ids = open({ analysisPath("scene_radiometric"), analysisPath("scene_trailer") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(0));
    show(ids.at(1));
    VarnelTest_FailNextCall("PC_Process", -1);
    show(ids.at(0));
    QVERIFY(m_area->workWidget()->infraredDiagram()->grabImage().isNull());
    QVERIFY(m_area->workWidget()->infraredDiagram()->scene()->pictureItem()->pixmap().isNull());
    // Leaving it modified stores nothing: there is no rendering.
    picture->setModified(true);
    const QByteArray jpeg = picture->getThermalImage();
    show(ids.at(1));
    QCOMPARE(picture->getThermalImage(), jpeg);
}

void TestWorkAreaWidgetRendering::measurementAndRangeTips()
{
    const QList<int> ids = open({ analysisPath("scene_trailer"), analysisPath("scene_radiometric") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(1));
    Velkit::TestResponder::clearRecords();
    TermiqTest_FailConversion(1, 11);
    show(ids.at(1));
    TermiqTest_FailConversion(0, 0);
    QList<Velkit::TestResponder::NoticeRecord> notices = Velkit::TestResponder::notices();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().state, 2);
    QCOMPARE(notices.first().text, WorkAreaWidget::tr("XDcbFfwrQfSjQZlNEO"));
    // The picture is still rendered.
    QVERIFY(!m_area->workWidget()->infraredDiagram()->grabImage().isNull());

    // A manual range the calibration cannot map.
    OfflineImageParam param = picture->getImageParam();
    param.agcMode = AgcManual;
    param.manualHigh = 40.0f;
    param.manualLow = 10.0f;
    picture->setImageParam(param);
    Velkit::TestResponder::clearRecords();
    m_area->onChangeManualAGCValues(10.0, 900.0);
    notices = Velkit::TestResponder::notices();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text, WorkAreaWidget::tr("IGJOulhWiwXODHgZlQ"));
    Velkit::TestResponder::clearRecords();
    m_area->onChangeManualAGCValues(-90.0, 40.0);
    QCOMPARE(Velkit::TestResponder::notices().size(), 1);
}

// A picture whose calibration is garbled: its readings show as "--" on the
// picture, never as 0.0, the notice that says so stays until closed, and the
// picture is still coloured.
void TestWorkAreaWidgetRendering::unmeasurablePictureReadsDashes()
{
    const QList<int> ids = open({ analysisPath("scene_trailer"), analysisPath("scene_radiometric") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(1));
    QByteArray garbled = picture->getCalibration();
    for (int i = 0; i < garbled.size(); ++i)
        garbled[i] = char(garbled[i] ^ 0xA5);
    picture->setCalibration(garbled);
    picture->setTextShowPos(TextUpperLeft);
    Velkit::TestResponder::clearRecords();
    show(ids.at(1));
    const QList<Velkit::TestResponder::NoticeRecord> notices = Velkit::TestResponder::notices();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text, WorkAreaWidget::tr("XDcbFfwrQfSjQZlNEO"));
    auto* notice = m_area->findChild<Velkit::CNomalMessage*>();
    QVERIFY(notice && notice->isVisible());
    QVERIFY(notice->staysOpen());

    const QString shown = m_area->workWidget()->infraredDiagram()->scene()->primaryOsdBox()->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("--")), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("0.0")), qPrintable(shown));
    QCOMPARE(m_area->cursorTemperatureText(QPointF(10, 10), nullptr), QStringLiteral("#"));

    // Coloured from its detector values like any picture, not a black field:
    // the generated scene spans many palette colours.
    const QImage shownPicture = m_area->workWidget()->infraredDiagram()->grabImage();
    QVERIFY(!shownPicture.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < shownPicture.height(); y += 4) {
        for (int x = 0; x < shownPicture.width(); x += 4)
            colours.insert(shownPicture.pixel(x, y));
    }
    QVERIFY2(colours.size() > 32, qPrintable(QString::number(colours.size())));

    // Said of "this picture": it goes when the picture is no longer shown,
    // and again when the picture is closed.
    const QPointer<Velkit::CNomalMessage> told = notice;
    show(ids.at(0));
    QVERIFY(!told || !told->isVisible());
    show(ids.at(1));
    const QPointer<Velkit::CNomalMessage> again = m_area->notification();
    QVERIFY(again && again->isVisible());
    m_area->thumbnailWidget()->removeItem(m_area->thumbnailWidget()->currentItem());
    QVERIFY(!again || !again->isVisible());
}

// A camera picture whose stored emissivity is out of range: the notice says
// the parameters show as dashes, and it stays until closed. The picture is
// still measured (with the nearest valid values), so no measurement notice
// takes its place.
void TestWorkAreaWidgetRendering::invalidStoredParametersShowTheNotice()
{
    const QList<int> ids = open({ analysisPath("scene_trailer"), analysisPath("scene_radiometric") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(1));
    ThermalParam thermal = picture->getThermalParam();
    thermal.emissivity = 1.5f;
    picture->setThermalParam(thermal);
    Velkit::TestResponder::clearRecords();
    show(ids.at(1));
    const QString text = WorkAreaWidget::tr("ParametersInvalidShownAsDashesKwZ");
    const QList<Velkit::TestResponder::NoticeRecord> notices = Velkit::TestResponder::notices();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text, text);
    QCOMPARE(notices.first().state, int(Velkit::CNomalMessage::Failure));
    auto* notice = m_area->findChild<Velkit::CNomalMessage*>();
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->msgText(), text);
    QVERIFY(notice->staysOpen());
}

void TestWorkAreaWidgetRendering::paletteNoneAndShowMode()
{
    const QList<int> ids = open({ analysisPath("scene_trailer"), analysisPath("scene_radiometric") });
    HotPicMaterialTaked* trailer = m_manager->getHotPicMaterialTaked(ids.at(0));
    m_area->onPseudoColorChanged(PseudoColorMode { 19, 80.0f, 20.0f });
    QCOMPARE(trailer->getImageParam().highlightOn, uint8_t(0));
    QCOMPARE(trailer->getImageParam().colorCode, uint8_t(22));
    QCOMPARE(trailer->getImageParam().threshold1, 80.0f);
    QCOMPARE(trailer->getImageParam().threshold2, 20.0f);
    m_area->onPseudoColorChanged(PseudoColorMode { 16, 80.0f, 20.0f });
    QCOMPARE(trailer->getImageParam().highlightOn, uint8_t(1));

    m_area->log.clear();
    m_area->onShowModeChanged(1);
    QVERIFY(m_area->log.isEmpty());

    show(ids.at(1));
    OfflinePicMaterialTaked* camera = m_manager->getOfflinePicMaterialTaked(ids.at(1));
    m_area->log.clear();
    m_area->onShowModeChanged(1);
    QCOMPARE(m_area->log, QStringList { "colour" });
    QCOMPARE(camera->getImageParam().displayMode(), 3);
    m_area->onShowModeChanged(0);
    QCOMPARE(camera->getImageParam().displayMode(), 1);
}

// The displays that use the visible picture show a picture: the visible
// frame is there at the stored visible size.
void TestWorkAreaWidgetRendering::visibleDisplaysShowAPicture_data()
{
    QTest::addColumn<int>("showMode");
    QTest::addColumn<int>("stored");
    QTest::newRow("fusion") << 1 << 3;
    QTest::newRow("picture in picture") << 2 << 4;
    QTest::newRow("visible") << 3 << 2;
}

void TestWorkAreaWidgetRendering::visibleDisplaysShowAPicture()
{
    QFETCH(int, showMode);
    QFETCH(int, stored);
    const QList<int> ids = open({ analysisPath("scene_radiometric") });
    OfflinePicMaterialTaked* camera = m_manager->getOfflinePicMaterialTaked(ids.at(0));
    const QSize visible = camera->getPicInfo().visibleImageSize;
    QCOMPARE(camera->getVisibleFrame().size(), visible.width() * visible.height() * 2);
    m_area->log.clear();
    m_area->onShowModeChanged(showMode);
    QCOMPARE(camera->getImageParam().displayMode(), stored);
    QCOMPARE(m_area->log, QStringList { "colour" });
    const QImage shown = m_area->workWidget()->infraredDiagram()->grabImage();
    QVERIFY(!shown.isNull());
    QVERIFY(shown.convertToFormat(QImage::Format_RGB32) != QImage(shown.size(), QImage::Format_RGB32));
}

OSTREL_TEST_MAIN_INITIALIZED(TestWorkAreaWidgetRendering)
#include "tst_workareawidget_rendering.moc"
