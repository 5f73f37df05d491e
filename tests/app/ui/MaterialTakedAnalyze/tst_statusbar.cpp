// The status bar over the real model: the gain-range corrections for the
// camera's range and for the picture's own span, shown but not stored, the
// start from the shown range for a manual range never set, the trailer's
// fallback to the measured span, what the switch announces and shows, what
// updates leave unannounced, and the device pop-up.
#include "Common.h"
#include "DeviceMoreInfoTip.h"
#include "DoubleSliderWidget.h"
#include "ExamplePictures.h"
#include "GainRange.h"
#include "HintLabel.h"
#include "InternationalSetting.h"
#include "MaterialTakedManager.h"
#include "SliderPlus.h"
#include "SliderTip.h"
#include "StatusBar.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>

#include <memory>

using namespace Zentho;

namespace
{

// The picture must not be null. A failing QVERIFY here records the failure but returns from this
// helper only, so the calling test runs on.
void setMeasuredSpan(MaterialTaked* picture, float minimum, float maximum)
{
    // Analysis gives a trailer picture its whole-picture rule; here the
    // test does.
    if (!picture->getRule(0))
        QVERIFY(picture->addRule(std::make_unique<Rule>(0, 1, RuleParam())));
    // The rule is looked up again because a newly made one was moved into addRule() and no pointer
    // to it was kept. The result is then copied, changed in two fields and set back, which leaves
    // its other fields as they were.
    Rule* whole = picture->getRule(0);
    QVERIFY(whole);
    RuleResult result = whole->getRuleResult();
    result.minTemp = minimum;
    result.maxTemp = maximum;
    whole->setRuleResult(result);
}

// Only the mode is set, so the custom-range flag keeps its default. The mode must fit in 0..255,
// since the cast would wrap a larger number.
ThermalParam preset(int rangeMode)
{
    ThermalParam param;
    param.rangeMode = uint8_t(rangeMode);
    return param;
}

ThermalParam custom(float low, float high)
{
    ThermalParam param;
    param.customRange = 1;
    param.rangeLow = low;
    param.rangeHigh = high;
    return param;
}

} // namespace

Q_DECLARE_METATYPE(Zentho::ThermalParam)

class TestStatusBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cameraCorrections_data();
    void cameraCorrections();
    void trailerCorrections_data();
    void trailerCorrections();
    void cameraPictureOutOfRangeIsCorrectedOnScreenOnly();
    void unsetManualRangeStartsFromTheShownRange_data();
    void unsetManualRangeStartsFromTheShownRange();
    void updatesAnnounceNothing();
    void switchAnnouncesAndShows();
    void trailerPictureGetsItsMeasuredSpan();
    void plainPictureKeepsTheDeviceText();
    void resetEmptiesTheBar();
    void deviceTip();

private:
    MaterialTakedManager* m_manager = nullptr;
    Test::ExamplePictures m_examples;
};

// The example pictures are opened once and shared by all tests. A test therefore has to write the
// parameters it relies on, and several clear the modified flag at their end.
void TestStatusBar::initTestCase()
{
    m_manager = MaterialTakedManager::find();
    QVERIFY(m_manager);
    m_examples = Test::openExamplePictures();
    QVERIFY(m_examples.opened());
}

// Runs before each test and each data row. One test switches the preference to the camera's range;
// setting it back here, and not at the end of that test, also covers a test that stops early on a
// failure.
void TestStatusBar::init()
{
    InternationalSetting international;
    international.setTempUnit(InternationalSetting::Celsius);
    international.setTempRangeRelevance(InternationalSetting::TargetHighLowTemp);
}

void TestStatusBar::cameraCorrections_data()
{
    QTest::addColumn<int>("relevance");
    QTest::addColumn<ThermalParam>("thermal");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("storedLow");
    QTest::addColumn<double>("storedHigh");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("store");
    // Measured 20..60 throughout: relevance 1 ranges over 0..80.
    QTest::newRow("1: inside") << 1 << preset(1) << 0 << 25.0 << 50.0 << 0.0 << 80.0 << 25.0 << 50.0 << false;
    // An end outside the limits goes back to the measured value, not to the limit: -10 is below 0
    // and becomes 20, while the valid high of 50 stays. The limits themselves are the measured
    // span widened by half its width on each side, 20 - 20 and 60 + 20.
    QTest::newRow("1: low below") << 1 << preset(1) << 0 << -10.0 << 50.0 << 0.0 << 80.0 << 20.0 << 50.0 << true;
    QTest::newRow("1: high above") << 1 << preset(1) << 0 << 25.0 << 90.0 << 0.0 << 80.0 << 25.0 << 60.0 << true;
    QTest::newRow("1: both above") << 1 << preset(1) << 0 << 85.0 << 95.0 << 0.0 << 80.0 << 20.0 << 60.0 << true;
    QTest::newRow("1: both below") << 1 << preset(1) << 0 << -30.0 << -10.0 << 0.0 << 80.0 << 20.0 << 60.0 << true;
    QTest::newRow("1: crossed") << 1 << preset(1) << 0 << 90.0 << -5.0 << 0.0 << 80.0 << 20.0 << 60.0 << true;
    // A span under 0.5 is widened upwards: 30.2 - 30 is too little, so the low end stays and the
    // high end becomes 30 + 0.5.
    QTest::newRow("1: narrower than 0.5") << 1 << preset(1) << 0 << 30.0 << 30.2 << 0.0 << 80.0 << 30.0 << 30.5 << true;
    QTest::newRow("0: preset, inside") << 0 << preset(1) << 0 << 25.0 << 50.0 << -20.0 << 150.0 << 25.0 << 50.0 << false;
    // With relevance 0 the limits come from the thermal parameters, and an end beyond its own
    // limit stops at that limit: -40 becomes -20, not the measured 20.
    QTest::newRow("0: low below") << 0 << preset(1) << 0 << -40.0 << 50.0 << -20.0 << 150.0 << -20.0 << 50.0 << true;
    QTest::newRow("0: high above") << 0 << preset(2) << 0 << 25.0 << 600.0 << -20.0 << 550.0 << 25.0 << 550.0 << true;
    // When both ends lie above the limits, only the high one takes the limit. The low one goes to
    // the measured minimum, giving 20..150; clamping both would leave an empty range at 150. The
    // next row mirrors this with -20..60.
    QTest::newRow("0: both above") << 0 << preset(1) << 0 << 160.0 << 170.0 << -20.0 << 150.0 << 20.0 << 150.0 << true;
    QTest::newRow("0: both below") << 0 << preset(1) << 0 << -60.0 << -30.0 << -20.0 << 150.0 << -20.0 << 60.0 << true;
    QTest::newRow("0: custom range") << 0 << custom(0, 100) << 0 << -5.0 << 120.0 << 0.0 << 100.0 << 0.0 << 100.0 << true;
    QTest::newRow("0: other mode") << 0 << preset(9) << 0 << -150.0 << 50.0 << -100.0 << 1000.0 << -100.0 << 50.0 << true;
    // Stored values are in Celsius while limits and shown values are in the display unit: -20..150
    // becomes -4..302, the stored -40 is raised to the limit -4, and the stored 50 is shown as
    // 122.
    QTest::newRow("0: Fahrenheit, low below") << 0 << preset(1) << 2 << -40.0 << 50.0 << -4.0 << 302.0 << -4.0 << 122.0 << true;
}

void TestStatusBar::cameraCorrections()
{
    QFETCH(int, relevance);
    QFETCH(ThermalParam, thermal);
    QFETCH(int, unit);
    QFETCH(double, storedLow);
    QFETCH(double, storedHigh);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, store);
    const GainRange range = GainRange::forCamera(20.0, 60.0, relevance, thermal, storedLow, storedHigh, unit);
    QCOMPARE(range.lower, lower);
    QCOMPARE(range.upper, upper);
    QCOMPARE(range.low, low);
    QCOMPARE(range.high, high);
    QCOMPARE(range.store, store);
    // The marks have no column of their own in the table; the test asks only that the low one is
    // not under the lower limit and the high one not over the upper.
    QVERIFY(range.lowMark >= range.lower && range.highMark <= range.upper);
    // The values to store are checked only when a correction is due. They must be back in Celsius:
    // in the Fahrenheit row a shown low of -4 has to be stored as -20.
    if (store) {
        QCOMPARE(range.storedLow, convertTemperature(low, unit, 0));
        QCOMPARE(range.storedHigh, convertTemperature(high, unit, 0));
    }
}

void TestStatusBar::trailerCorrections_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("storedLow");
    QTest::addColumn<double>("storedHigh");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("store");
    QTest::newRow("both 0") << 20.0 << 60.0 << 0.0 << 0.0 << 20.0 << 60.0 << true;
    QTest::newRow("0.3 apart") << 20.0 << 60.0 << 41.0 << 41.3 << 20.0 << 60.0 << true;
    // A span of exactly 0.5 is still wide enough, and 41.5 - 41 is exact in binary, so the row
    // does not hang on rounding.
    QTest::newRow("0.5 apart, kept") << 20.0 << 60.0 << 41.0 << 41.5 << 41.0 << 41.5 << false;
    // Unlike a camera picture, a trailer picture keeps stored ends beyond its limits, here 0..80.
    // Only a span that is crossed or too narrow makes it fall back to the measured one.
    QTest::newRow("outside, kept as stored") << 20.0 << 60.0 << -50.0 << 200.0 << -50.0 << 200.0 << false;
    QTest::newRow("flat picture widened") << 30.0 << 30.0 << 0.0 << 0.0 << 30.0 << 30.5 << true;
    QTest::newRow("crossed") << 20.0 << 60.0 << 50.0 << 25.0 << 20.0 << 60.0 << true;
}

void TestStatusBar::trailerCorrections()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, storedLow);
    QFETCH(double, storedHigh);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, store);
    const GainRange range = GainRange::forTrailer(minimum, maximum, storedLow, storedHigh, 0);
    const double half = (maximum - minimum) / 2;
    QCOMPARE(range.lower, minimum - half);
    QCOMPARE(range.upper, maximum + half);
    QCOMPARE(range.low, low);
    QCOMPARE(range.high, high);
    QCOMPARE(range.store, store);
}

void TestStatusBar::cameraPictureOutOfRangeIsCorrectedOnScreenOnly()
{
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_examples.camera);
    setMeasuredSpan(picture, 20.0f, 60.0f);
    OfflineImageParam param = picture->getImageParam();
    // Both ends lie outside the limits 0..80 that follow from the measured 20..60, so the bar has
    // to show 20..60 instead. The modified flag is cleared after this setup, so that a flag found
    // set later can only come from the update.
    param.agcMode = AgcManual;
    param.manualLow = -30.0f;
    param.manualHigh = 95.0f;
    picture->setImageParam(param);
    picture->setModified(false);

    // The slider shows the corrected range; the picture keeps what it holds
    // and is not modified by being looked at.
    StatusBar bar;
    bar.onUpdateWidget(m_examples.camera, 0);
    QVERIFY(!picture->isModified());
    QCOMPARE(picture->getImageParam().manualLow, -30.0f);
    QCOMPARE(picture->getImageParam().manualHigh, 95.0f);
    // The rail counts in tenths of a degree, so 200 stands for 20.0. Further down, isVisibleTo()
    // is used because this bar is never shown and isVisible() would be false in any case.
    QCOMPARE(bar.sliderWidget()->rail()->leftValue(), 200);
    QCOMPARE(bar.sliderWidget()->rail()->rightValue(), 600);
    QCOMPARE(bar.sliderWidget()->rail()->minimum(), 0);
    QCOMPARE(bar.sliderWidget()->rail()->maximum(), 800);
    QVERIFY(bar.agcCheckBox()->isChecked());
    QVERIFY(bar.sliderWidget()->isVisibleTo(&bar));
    QCOMPARE(bar.deviceModelLabel()->text(), QStringLiteral("OR-T160"));

    // The camera's own range, once the preference says so.
    InternationalSetting().setTempRangeRelevance(InternationalSetting::CameraTempRange);
    // These ends lie beyond the limits of all presets in the table above, so each has to stop at
    // the camera's own limit.
    param = picture->getImageParam();
    param.manualLow = -300.0f;
    param.manualHigh = 5000.0f;
    picture->setImageParam(param);
    picture->setModified(false);
    bar.onUpdateWidget(m_examples.camera, 0);
    QVERIFY(!picture->isModified());
    QCOMPARE(picture->getImageParam().manualLow, -300.0f);
    // A picture with a custom range takes its limits from its own low and high values, so
    // comparing with the preset would be wrong for it.
    if (picture->getThermalParam().customRange != 1) {
        const QPair<double, double> camera = temperatureRangePreset(picture->getThermalParam().rangeMode);
        QCOMPARE(bar.sliderWidget()->rail()->leftValue(), qRound(camera.first * 10));
        QCOMPARE(bar.sliderWidget()->rail()->rightValue(), qRound(camera.second * 10));
    }
}

void TestStatusBar::unsetManualRangeStartsFromTheShownRange_data()
{
    QTest::addColumn<float>("storedLow");
    QTest::addColumn<float>("storedHigh");
    QTest::newRow("never set") << 0.0f << 0.0f;
    QTest::newRow("equal") << 30.0f << 30.0f;
    QTest::newRow("crossed") << 50.0f << 25.0f;
}

// The automatic range the picture is coloured with is where the manual one
// starts; the picture holds it only once the user switches to it.
void TestStatusBar::unsetManualRangeStartsFromTheShownRange()
{
    QFETCH(float, storedLow);
    QFETCH(float, storedHigh);
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_examples.camera);
    setMeasuredSpan(picture, 20.0f, 60.0f);
    OfflineImageParam param = picture->getImageParam();
    param.agcMode = AgcAutomatic;
    param.autoLow = 24.6f;
    param.autoHigh = 47.3f;
    param.manualLow = storedLow;
    param.manualHigh = storedHigh;
    picture->setImageParam(param);
    picture->setModified(false);

    // The range is first asked for directly, to see what a switch to manual would store. It must
    // be the automatic 24.6..47.3, not the measured 20..60. The results are cast to float because
    // 24.6f widened to double differs from 24.6.
    const GainRange range = GainRange::forPicture(*m_manager, m_examples.camera, 1, InternationalSetting::Celsius);
    QVERIFY(range.store);
    QCOMPARE(float(range.storedLow), 24.6f);
    QCOMPARE(float(range.storedHigh), 47.3f);
    StatusBar bar;
    bar.onUpdateWidget(m_examples.camera, 0);
    QCOMPARE(bar.sliderWidget()->rail()->leftValue(), 246);
    QCOMPARE(bar.sliderWidget()->rail()->rightValue(), 473);
    QVERIFY(!bar.agcCheckBox()->isChecked());
    QVERIFY(!picture->isModified());
    QCOMPARE(picture->getImageParam().manualLow, storedLow);
    QCOMPARE(picture->getImageParam().manualHigh, storedHigh);
}

void TestStatusBar::updatesAnnounceNothing()
{
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_examples.camera);
    setMeasuredSpan(picture, 20.0f, 60.0f);
    StatusBar bar;
    int modes = 0;
    connect(&bar, &StatusBar::signalChangeAGCMode, this, [&modes] { ++modes; });
    QSignalSpy ranges(bar.sliderWidget(), &DoubleSliderWidget::signalSliderValueChanged);
    // Each pass turns the check box over and moves the low end between 5 and 30, so both the
    // switch and the slider really change and would have something to announce.
    for (int mode : { AgcManual, AgcAutomatic, AgcManual }) {
        OfflineImageParam param = picture->getImageParam();
        param.agcMode = uint8_t(mode);
        param.manualLow = mode == AgcManual ? 5.0f : 30.0f;
        param.manualHigh = 70.0f;
        picture->setImageParam(param);
        bar.onUpdateWidget(m_examples.camera, 0);
        QCOMPARE(bar.agcCheckBox()->isChecked(), mode == AgcManual);
        QCOMPARE(bar.sliderWidget()->isVisibleTo(&bar), mode == AgcManual);
    }
    // Slider changes are announced from the event loop, so a count taken at once would be 0
    // whatever the update did. The second pass also handles events posted during the first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(modes, 0);
    QCOMPARE(ranges.count(), 0);
    // The user's own move is announced once it has drained.
    bar.sliderWidget()->rail()->setValues(100, 400);
    QTRY_COMPARE(ranges.count(), 1);
    QCOMPARE(ranges.at(0).at(0).toDouble(), 10.0);
    QCOMPARE(ranges.at(0).at(1).toDouble(), 40.0);
    picture->setModified(false);
}

void TestStatusBar::switchAnnouncesAndShows()
{
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_examples.camera);
    OfflineImageParam param = picture->getImageParam();
    param.agcMode = AgcAutomatic;
    picture->setImageParam(param);
    StatusBar bar;
    bar.show();
    bar.onUpdateWidget(m_examples.camera, 0);
    QList<int> modes;
    connect(&bar, &StatusBar::signalChangeAGCMode, this, [&modes](AgcMode mode) { modes.append(mode); });
    QVERIFY(!bar.agcCheckBox()->isChecked());
    QVERIFY(!bar.sliderWidget()->isVisible());

    bar.agcCheckBox()->click();
    // The mode arrives as a number: 2 for manual after the first click, 1 for automatic after the
    // second. The list keeps the order and would also show a signal sent twice.
    QCOMPARE(modes, QList<int>({ 2 }));
    QVERIFY(bar.sliderWidget()->isVisible());

    SliderPlus* rail = bar.sliderWidget()->rail();
    auto* leftTip = bar.sliderWidget()->findChild<SliderTip*>(QStringLiteral("LeftTip"));
    auto* rightTip = bar.sliderWidget()->findChild<SliderTip*>(QStringLiteral("RightTip"));
    QVERIFY(leftTip && rightTip);
    rail->refreshTips(rail->barWidth());
    // The tips are shown by hand because the checks after the second click would otherwise hold
    // even if hiding the slider did nothing to them.
    leftTip->show();
    rightTip->show();
    bar.agcCheckBox()->click();
    QCOMPARE(modes, QList<int>({ 2, 1 }));
    QVERIFY(!bar.sliderWidget()->isVisible());
    QVERIFY(!leftTip->isVisible());
    QVERIFY(!rightTip->isVisible());
    picture->setModified(false);
}

void TestStatusBar::trailerPictureGetsItsMeasuredSpan()
{
    HotPicMaterialTaked* picture = m_manager->getHotPicMaterialTaked(m_examples.trailer);
    setMeasuredSpan(picture, 18.5f, 44.0f);
    HotImageParam param = picture->getImageParam();
    // Two zero ends count as never set, so the measured 18.5..44.0 is shown, 185 and 440 on the
    // rail, while the picture keeps its zeros.
    param.agcMode = AgcManual;
    param.manualLow = 0.0f;
    param.manualHigh = 0.0f;
    picture->setImageParam(param);
    StatusBar bar;
    bar.onUpdateWidget(m_examples.trailer, 0);
    // Shown, not stored.
    QCOMPARE(picture->getImageParam().manualLow, 0.0f);
    QCOMPARE(picture->getImageParam().manualHigh, 0.0f);
    QCOMPARE(bar.sliderWidget()->rail()->leftValue(), 185);
    QCOMPARE(bar.sliderWidget()->rail()->rightValue(), 440);
    QCOMPARE(bar.deviceModelLabel()->text(), QStringLiteral("OR-H64"));
}

void TestStatusBar::plainPictureKeepsTheDeviceText()
{
    StatusBar bar;
    bar.show();
    bar.onUpdateWidget(m_examples.camera, 0);
    QCOMPARE(bar.deviceModelLabel()->text(), QStringLiteral("OR-T160"));
    // The camera picture has to be shown first, so that there is a device text to keep. The plain
    // picture hides the check box and slider and becomes the current material, but leaves that
    // text alone.
    bar.onUpdateWidget(m_examples.plain, 0);
    QVERIFY(!bar.agcCheckBox()->isVisible());
    QVERIFY(!bar.sliderWidget()->isVisible());
    QCOMPARE(bar.deviceModelLabel()->text(), QStringLiteral("OR-T160"));
    QCOMPARE(bar.materialId(), m_examples.plain);
    m_manager->getOfflinePicMaterialTaked(m_examples.camera)->setModified(false);
}

void TestStatusBar::resetEmptiesTheBar()
{
    StatusBar bar;
    bar.show();
    bar.onUpdateWidget(m_examples.camera, 0);
    QVERIFY(bar.agcCheckBox()->isVisible());
    QVERIFY(bar.deviceModelLabel()->isVisible());
    bar.onResetWidget();
    QVERIFY(!bar.agcCheckBox()->isVisible());
    QVERIFY(!bar.sliderWidget()->isVisible());
    QVERIFY(!bar.deviceModelLabel()->isVisible());
    QCOMPARE(bar.deviceModelLabel()->text(), QString());
    // The bar keeps its height with its contents hidden, so the layout around it does not jump.
    QCOMPARE(bar.height(), 48);
    m_manager->getOfflinePicMaterialTaked(m_examples.camera)->setModified(false);
}

void TestStatusBar::deviceTip()
{
    StatusBar bar;
    bar.resize(900, 48);
    bar.show();
    bar.onUpdateWidget(m_examples.camera, 0);
    HintLabel* hint = bar.hintLabel();
    DeviceMoreInfoTip* tip = hint->tip();
    QTest::mouseClick(hint, Qt::LeftButton);
    QVERIFY(tip->isVisible());
    // The offset goes with the tip's size of 380 x 60: its lower edge ends 64 - 60 = 4 pixels
    // above the hint, and its right edge 380 - 356 = 24 pixels to the right of the hint's left
    // edge. Changing the size means changing the offset too.
    QCOMPARE(tip->pos(), hint->mapToGlobal(QPoint(0, 0)) - QPoint(356, 64));
    QCOMPARE(tip->size(), QSize(380, 60));
    QCOMPARE(tip->findChild<QLabel*>(QStringLiteral("serialNoVarLabel"))->text(), QStringLiteral("SN160-EX01"));
    QCOMPARE(tip->findChild<QLabel*>(QStringLiteral("deviceTypeVarLabel"))->text(), QStringLiteral("OR-T160"));
    // The event is sent straight to the label, so the test does not depend on where the real
    // pointer is. sendEvent() delivers at once and does not take ownership, which is why the event
    // can live on the stack.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(hint, &leave);
    QVERIFY(!tip->isVisible());

    // An empty text hides its row.
    tip->setInfo(QString(), QStringLiteral("OR-T160"));
    // The tip is hidden by now, so isVisible() would be false for both rows; isVisibleTo() tells
    // whether a row would show together with the tip.
    QVERIFY(!tip->findChild<QLabel*>(QStringLiteral("serialNoLabel"))->isVisibleTo(tip));
    QVERIFY(tip->findChild<QLabel*>(QStringLiteral("deviceTypeLabel"))->isVisibleTo(tip));
    m_manager->getOfflinePicMaterialTaked(m_examples.camera)->setModified(false);
}

OSTREL_TEST_MAIN_INITIALIZED(TestStatusBar)
#include "tst_statusbar.moc"
