// The work area's readings: the parameter slots, texts rewritten for another
// unit, a moved item measured again, and the cursor text.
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

// Calls the work area's slots and its cursor readout on opened pictures and compares what comes
// out: the steps kept in the area's log, the signalUpdate pairs of picture id and rule id, the
// stored parameters and the texts. Opening a picture can leave traces of its own, so logs and
// spies are cleared or made after it where they are counted. The unit setting is written through
// short-lived InternationalSetting objects but outlasts them, so a unit holds until it is set
// again.
class TestWorkAreaWidgetReadings : public WorkAreaTest
{
    Q_OBJECT
private slots:
    void parameterSlots();
    void unitChangesRewriteTheTexts();
    void movedItemIsMeasuredAgain();
    void cursorText_data();
    void cursorText();
    void plainPictureHasNoCursorText();
};

void TestWorkAreaWidgetReadings::parameterSlots()
{
    const QList<int> ids = open({ analysisPath("scene_radiometric") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(0));
    OfflineImageParam param = picture->getImageParam();
    param.agcMode = AgcManual;
    param.manualHigh = 40.0f;
    param.manualLow = 10.0f;
    picture->setImageParam(param);
    QSignalSpy updates(m_area.get(), &WorkAreaWidget::signalUpdate);

    m_area->log.clear();
    // The arguments are the low end, then the high end. Both are 0.005 off the stored 10 and 40,
    // which counts as no change, so no step runs.
    m_area->onChangeManualAGCValues(10.005, 39.995);
    QVERIFY2(m_area->log.isEmpty(), qPrintable(m_area->log.join(", ")));
    m_area->onChangeAGCMode(AgcManual);
    QVERIFY(m_area->log.isEmpty());

    // °F from the slider: 50 °F and 104 °F are 10 and 40 °C, no change.
    InternationalSetting().setTempUnit(InternationalSetting::Fahrenheit);
    m_area->onChangeManualAGCValues(50.0, 104.0);
    QVERIFY(m_area->log.isEmpty());
    // 122 °F is (122 - 32) * 5 / 9 = 50 °C, so the high end really moves. The picture keeps the
    // range in Celsius whatever unit the slider uses.
    m_area->onChangeManualAGCValues(50.0, 122.0);
    QCOMPARE(m_area->log, QStringList({ "process", "colour" }));
    QCOMPARE(picture->getImageParam().manualHigh, 50.0f);
    InternationalSetting().setTempUnit(InternationalSetting::Celsius);

    m_area->log.clear();
    m_area->onChangeAGCMode(AgcAutomatic);
    QCOMPARE(m_area->log, QStringList({ "process", "colour" }));
    QCOMPARE(picture->getImageParam().agcMode, uint8_t(AgcAutomatic));

    m_area->log.clear();
    // A palette change only colours again, without the processing step. The spy has counted since
    // before the first slot call, so none of the changes up to here is announced by signalUpdate.
    m_area->onPseudoColorChanged(PseudoColorMode { 3, 0, 0 });
    QCOMPARE(m_area->log, QStringList { "colour" });
    QCOMPARE(updates.count(), 0);

    m_area->log.clear();
    // This slot runs all three steps, measuring first, and does announce an update. The second
    // value, 0, is the id of the whole-picture rule.
    m_area->onChangeTAParam();
    QCOMPARE(m_area->log, QStringList({ "measure", "process", "colour" }));
    QCOMPARE(updates.count(), 1);
    QCOMPARE(updates.first(), QVariantList({ ids.at(0), 0 }));
}

void TestWorkAreaWidgetReadings::unitChangesRewriteTheTexts()
{
    QSignalSpy updates(m_area.get(), &WorkAreaWidget::signalUpdate);
    QSignalSpy resets(m_area.get(), &WorkAreaWidget::signalReset);
    // With no picture opened yet there is nothing to rewrite, so the area emits a reset in place
    // of an update.
    m_area->onTempUnitChanged(InternationalSetting::Celsius, InternationalSetting::Fahrenheit);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(updates.count(), 0);

    const QList<int> ids = open({ analysisPath("scene_radiometric") });
    updates.clear();
    // The setting is stored before the slot is called, so that texts built inside the slot can
    // already read the new unit.
    InternationalSetting().setTempUnit(InternationalSetting::Fahrenheit);
    m_area->onTempUnitChanged(InternationalSetting::Celsius, InternationalSetting::Fahrenheit);
    QCOMPARE(updates.count(), 1);
    QCOMPARE(updates.first(), QVariantList({ ids.at(0), 0 }));
    // The upper-left table names the new unit.
    const QString table = m_area->workWidget()->infraredDiagram()->scene()->primaryOsdBox()->toPlainText();
    QVERIFY2(table.contains(QStringLiteral("°F")) && !table.contains(QStringLiteral("°C")), qPrintable(table));
    m_area->onLengthUnitChanged(InternationalSetting::Metric, InternationalSetting::Imperial);
    QCOMPARE(updates.count(), 2);
}

void TestWorkAreaWidgetReadings::movedItemIsMeasuredAgain()
{
    const QList<int> ids = open({ analysisPath("scene_trailer") });
    HotPicMaterialTaked* picture = m_manager->getHotPicMaterialTaked(ids.at(0));
    // The item starts with id -1. Inserting it makes the rule and gives the item that rule's id,
    // which is how the rule is found below.
    auto* item = new RectMeasureItem(-1, nullptr);
    item->setRect(QRectF(300, 300, 40, 40));
    m_area->workWidget()->infraredDiagram()->insertItem(item);
    const Rule* rule = picture->getRule(item->id);
    QVERIFY(rule);
    // Moved onto the 85 °C spot at (160, 144).
    item->setRect(QRectF(140, 124, 40, 40));
    // Made after the insertion, which emits an update too, so that only the move is counted.
    QSignalSpy updates(m_area.get(), &WorkAreaWidget::signalUpdate);
    // 140 of 640 is 218.75 thousandths. Cut to 218 it would stand for 139.52, which lies in pixel
    // 139, so the conversion has to go up.
    m_area->onRulePostionModified(item);
    // Stored so that it reads back as the pixel it was moved to.
    QCOMPARE(thousandthsToPixel(rule->getRuleParam().points[0].x, 640), 140);
    // The rule pointer was taken before the move, so the new result must appear in the same Rule
    // object.
    QVERIFY2(qAbs(rule->getRuleResult().maxTemp - 85.0f) < 0.05f, qPrintable(QString::number(rule->getRuleResult().maxTemp)));
    QCOMPARE(updates.count(), 1);
    QCOMPARE(updates.first(), QVariantList({ ids.at(0), item->id }));
}

void TestWorkAreaWidgetReadings::cursorText_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("°C") << int(InternationalSetting::Celsius) << QStringLiteral("°C");
    QTest::newRow("K") << int(InternationalSetting::Kelvin) << QStringLiteral("K");
    QTest::newRow("°F") << int(InternationalSetting::Fahrenheit) << QStringLiteral("°F");
}

void TestWorkAreaWidgetReadings::cursorText()
{
    QFETCH(int, unit);
    QFETCH(QString, suffix);
    // The expected temperature and place come from the JSON file beside the picture, which has the
    // same name with another ending.
    QFile sidecar(analysisPath("scene_radiometric").replace(".jpg", ".json"));
    QVERIFY(sidecar.open(QIODevice::ReadOnly));
    const QJsonObject spot = QJsonDocument::fromJson(sidecar.readAll())["spots"].toArray().at(0).toObject();
    const double celsius = spot["temperature"].toDouble();
    // The file gives places in thousandths of the 640 x 480 picture, and the integer division
    // drops the rest: an x of 250 gives 160, and so does 251.
    const QPointF centre(spot["x"].toInt() * 640 / 1000, spot["y"].toInt() * 480 / 1000);
    open({ analysisPath("scene_radiometric") });
    InternationalSetting().setTempUnit(unit);
    // The point is off whole pixels on purpose. From (160, 144) it would be (160.3, 143.8), which
    // already lies in row 143, and the spot must still read the same there.
    const QString text = m_area->cursorTemperatureText(centre + QPointF(0.3, -0.2), nullptr);
    const double shown = unit == InternationalSetting::Celsius ? celsius
        : unit == InternationalSetting::Kelvin                 ? celsius + 273.15
                                                               : celsius * 9 / 5 + 32;
    QVERIFY2(text.startsWith(" ") && text.endsWith(suffix), qPrintable(text));
    // Cuts off the leading space and the unit: " 25.0°C" has 7 characters, so 7 - 1 - 2 = 4 are
    // kept, "25.0". The tolerance leaves room for the rounding of the shown number.
    QVERIFY2(qAbs(text.mid(1, text.size() - 1 - suffix.size()).toDouble() - shown) <= 0.1, qPrintable(text));
    // Outside the picture there is no temperature.
    QCOMPARE(m_area->cursorTemperatureText(QPointF(5000, 5000), nullptr), QStringLiteral("#"));
}

void TestWorkAreaWidgetReadings::plainPictureHasNoCursorText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.jpg");
    QImage plain(40, 30, QImage::Format_RGB32);
    plain.fill(Qt::darkCyan);
    QVERIFY(plain.save(path, "JPG"));
    // Cleared before opening, because opening is what raises the notice counted below.
    Velkit::TestResponder::clearRecords();
    QCOMPARE(open({ path }).size(), 1);
    // A picture without temperatures has no analysis algorithm, and its readout is empty. That
    // differs from the "#" given for a point outside a measured picture.
    QVERIFY(!m_area->analysisAlgo());
    QCOMPARE(m_area->cursorTemperatureText(QPointF(10, 10), nullptr), QString());
    QCOMPARE(m_area->workWidget()->infraredDiagram()->scene()->pictureItem()->pixmap().size(), QSize(40, 30));
    const QList<Velkit::TestResponder::NoticeRecord> notices = Velkit::TestResponder::notices();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().state, 3);

    // The notice is about this picture: it goes when another one is shown.
    const QPointer<Velkit::CNomalMessage> told = m_area->notification();
    QVERIFY(told && told->isVisible());
    const QList<int> ids = open({ analysisPath("scene_radiometric") });
    QCOMPARE(ids.size(), 1);
    show(ids.at(0));
    // The message may be hidden or deleted. QPointer turns null on deletion, so testing it first
    // keeps isVisible from being called on a dead object.
    QVERIFY(!told || !told->isVisible());
}

OSTREL_TEST_MAIN_INITIALIZED(TestWorkAreaWidgetReadings)
#include "tst_workareawidget_readings.moc"
