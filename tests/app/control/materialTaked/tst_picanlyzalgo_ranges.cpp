// Tests of the analysis of opened pictures at and beyond the ends of the
// calibrated range and where temperatures cannot be worked out: the range
// states, the clamping, the conversion's error codes and unmeasurable pictures.
#include "AnalysisConversions.h"
#include "Common.h"
#include "HotPicAnlyzAlgo.h"
#include "OfflinePicAnlyzAlgo.h"
#include "PicAnlyzAlgoFixture.h"
#include "TermiqTesting.h"

#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>

using namespace Zentho;

// Opens pictures through the fixture, measures their rules and compares the readings and range
// states with expected ones. The states seen here are 0 inside, 1 just outside, 2 far below and 3
// far above, plus UnmeasurableState where no temperature can be had. The picture tests change the
// opened picture, measure through an algorithm object built on its index and read the results back
// from the picture's rules. They share the manager, so initTestCase has to create it first; the
// clamping test needs neither manager nor picture.
class TestPicAnlyzAlgoRanges : public QObject, private PicAnlyzAlgoFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { createManager(); }

    void outOfRangeReadings_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QByteArray>("spot");
        QTest::addColumn<QJsonObject>("range");
        const char* spots[] = { "650", "560", "549", "-19", "-25", "-30" };
        const struct {
            const char* name;
            QJsonObject range;
        } ranges[] = {
            { "range code 2 (-20..550)", QJsonObject { { "mode", 2 } } },
            { "range code 1 (-20..150)", QJsonObject { { "mode", 1 } } },
            { "custom 0..300", QJsonObject { { "low", 0.0 }, { "high", 300.0 } } },
        };
        for (const auto& range : ranges) {
            // The index in spots is also the number in the rule's name: T0 is the spot at 650
            // degrees and T5 the one at -30. The spots array serves just the row names, so its
            // order must follow the rules of the pictures.
            for (int i = 0; i < 6; ++i) {
                QTest::addRow("%s at %s", spots[i], range.name)
                    << QByteArray("out_of_range") << ("T" + QByteArray::number(i)) << range.range;
            }
        }
        // The same spots at emissivity 0.95: 650 and -30 degrees lie beyond
        // the detector's ends and are stored as its last and first gray.
        for (int i = 0; i < 6; ++i) {
            // These rows stay on range code 2, because the readings expected at the detector's
            // ends, 577.5 and -30, follow from -20..550.
            QTest::addRow("%s at the detector's ends", spots[i])
                << QByteArray("saturated") << ("T" + QByteArray::number(i)) << ranges[0].range;
        }
    }

    // Spots at 650, 560, 549, -19, -25 and -30 degrees over a calibration of
    // -20..550: a reading outside the calibrated range keeps the law's value,
    // so that the range state tells how far outside it lies; a reading at the
    // detector's first or last gray is far outside, whatever the law says.
    void outOfRangeReadings()
    {
        QFETCH(QByteArray, picture);
        QFETCH(QByteArray, spot);
        QFETCH(QJsonObject, range);
        const int index = open(picture.constData());
        OfflinePicMaterialTaked* pic = m_manager->getOfflinePicMaterialTaked(index);
        QVERIFY(pic != nullptr);
        ThermalParam tp = pic->getThermalParam();
        // A row holds either a mode or a pair of ends, and the presence of "low" decides which.
        // What is absent falls back to mode 2 and to ends of 0, so a custom row still carries
        // rangeMode 2.
        tp.customRange = range.contains("low") ? 1 : 0;
        tp.rangeMode = static_cast<uint8_t>(range.value("mode").toInt(2));
        tp.rangeLow = float(range.value("low").toDouble());
        tp.rangeHigh = float(range.value("high").toDouble());
        pic->setThermalParam(tp);
        OfflinePicAnlyzAlgo algo(index);
        QVERIFY(algo.measureAllRules());
        const RuleResult r = ruleNamed(pic, spot)->getRuleResult();

        const QJsonObject e = reference(picture.constData(), QJsonObject { { "range", range } })
                                  .value(QString::fromUtf8(spot))
                                  .toObject();
        // A spot missing from the reference would give 0 for each number read below, so an empty
        // entry has to stop the test here.
        QVERIFY(!e.isEmpty());
        QVERIFY2(std::fabs(r.avgTemp - e.value("avgTemp").toDouble()) <= 1e-3,
            qPrintable(QStringLiteral("%1, want %2").arg(r.avgTemp).arg(e.value("avgTemp").toDouble())));
        QCOMPARE(r.avgRangeState, e.value("avgState").toInt());
        // The spot is a single point, so its maximum and its average are the same reading and must
        // carry the same state.
        QCOMPARE(r.maxRangeState, r.avgRangeState);
        const double law = e.value("lawMax").toDouble();
        // Holds for every row, as the three ranges lie within -20..550: a value outside the
        // calibration is outside the narrower ranges too. 560 degrees, for example, is outside
        // 0..300 as well.
        if (law < -20.0 || law > 550.0)
            QVERIFY2(r.avgRangeState != 0, qPrintable(QStringLiteral("%1 reads as inside the range").arg(law)));
        // The upper limit lies 5 percent above the range's end: 550 * 1.05 = 577.5. The spot at
        // 650 degrees is beyond it, so it is cut to 577.5 with state 3.
        if (spot == "T0" && range.value("mode").toInt() == 2) {
            QCOMPARE(r.avgTemp, 577.5f);
            QCOMPARE(r.avgRangeState, 3);
        }
        // At the detector's ends the reading is far outside on its side,
        // though the law's value there lies just outside the range.
        const int gray = e.value("maxGray").toInt();
        // Checked in both directions: an end gray may turn up in the saturated picture alone, and
        // there T0 and T5 must have one. Otherwise the comparisons in this block could be skipped
        // unnoticed.
        if (gray == TERMIQ_DETECTOR_LAST_GRAY || gray == TERMIQ_DETECTOR_FIRST_GRAY) {
            QCOMPARE(picture, QByteArray("saturated"));
            QCOMPARE(r.avgRangeState, gray == TERMIQ_DETECTOR_LAST_GRAY ? 3 : 2);
            QCOMPARE(r.avgTemp, gray == TERMIQ_DETECTOR_LAST_GRAY ? 577.5f : -30.0f);
        }
        if (picture == "saturated" && (spot == "T0" || spot == "T5"))
            QVERIFY2(gray == TERMIQ_DETECTOR_LAST_GRAY || gray == TERMIQ_DETECTOR_FIRST_GRAY,
                qPrintable(QStringLiteral("%1 is stored as gray %2").arg(QString::fromLatin1(spot)).arg(gray)));

        // The cursor reads the spot's pixel the same way.
        const TakedPicInfo info = pic->getPicInfo();
        // Rule points are thousandths of the frame, while getPointTemp takes a position in the
        // analysis frame, so the point goes through the raw pixel first. Multiplying before
        // dividing keeps the integer arithmetic exact enough: pixel 130 of 160 on a 384 wide frame
        // gives 130 * 384 / 160 = 312, where 130 * (384 / 160) would give 260.
        const RulePoint at = ruleNamed(pic, spot)->getRuleParam().points[0];
        const int x = thousandthsToPixel(at.x, info.rawFrameSize.width());
        const int y = thousandthsToPixel(at.y, info.rawFrameSize.height());
        float cursor = 0;
        // No reading has state -1, so a state that getPointTemp left unset fails the comparison
        // below.
        int state = -1;
        QVERIFY(algo.getPointTemp(cursor, state, x * info.analysisFrameSize.width() / info.rawFrameSize.width(),
            y * info.analysisFrameSize.height() / info.rawFrameSize.height()));
        QCOMPARE(cursor, r.avgTemp);
        QCOMPARE(state, r.avgRangeState);
        m_manager->removeMaterialTaked(index);
    }

    void clampToRange_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("state");
        QTest::newRow("inside") << 30.0 << -20.0 << 150.0 << 30.0 << 0;
        QTest::newRow("just below") << -25.0 << -20.0 << 150.0 << -25.0 << 1;
        // Below the range the margin is a flat 10 degrees: -20 - 10 = -30. The limit itself still
        // counts as just outside; -30.5 in the next row is past it, is cut to -30 and gets state
        // 2.
        QTest::newRow("ten below stays") << -30.0 << -20.0 << 150.0 << -30.0 << 1;
        QTest::newRow("far below") << -30.5 << -20.0 << 150.0 << -30.0 << 2;
        // Above the range the margin is 5 percent of the upper end: 150 * 1.05 = 157.5, which
        // itself still has state 1. A reading of 158 is cut to 157.5 with state 3.
        QTest::newRow("just above") << 157.5 << -20.0 << 150.0 << 157.5 << 1;
        QTest::newRow("far above") << 158.0 << -20.0 << 150.0 << 157.5 << 3;
        // The margin follows the end passed in, not the calibration: 60 * 1.05 = 63, so 80 becomes
        // 63.
        QTest::newRow("custom range far above") << 80.0 << 10.0 << 60.0 << 63.0 << 3;
        QTest::newRow("custom range at its end") << 60.0 << 10.0 << 60.0 << 60.0 << 0;
    }

    void clampToRange()
    {
        QFETCH(double, t);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(double, expected);
        QFETCH(int, state);
        int got = -1;
        QCOMPARE(AnalysisConversions::clampToRange(t, lo, hi, got), expected);
        QCOMPARE(got, state);
    }

    void conversionErrors_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("ok");
        // Codes 3, 12 and 13 come with a usable temperature, so measuring goes on and succeeds; 11
        // and 4 make the rule's measurement fail.
        QTest::newRow("parameter clamped") << 3 << true;
        QTest::newRow("below the range") << 12 << true;
        QTest::newRow("above the range") << 13 << true;
        QTest::newRow("calibration not ours") << 11 << false;
        QTest::newRow("other") << 4 << false;
    }

    // The conversion after rule 0's fails: rule 0 is done, rule 1 (measured
    // with parameters of its own) is not.
    void conversionErrors()
    {
        QFETCH(int, code);
        QFETCH(bool, ok);
        const int index = open("scene_radiometric");
        OfflinePicMaterialTaked* pic = m_manager->getOfflinePicMaterialTaked(index);
        OfflinePicAnlyzAlgo algo(index);
        // Called for its side effect: the conversions counted up to here are dropped, so that the
        // next call gives those of rule 0 alone. If rule 0 takes three, the injected failure below
        // hits the fourth, the first one after it.
        TermiqTest_TakeConversionCount();
        QVERIFY(algo.measureRule(0));
        const int ruleZero = TermiqTest_TakeConversionCount();
        // Empties the result just measured, so that the values checked after measureAllRules prove
        // that rule 0 was measured again before the failure.
        pic->getRule(0)->setRuleResult(RuleResult());
        // Rule 1 must differ in its parameters, or it might not need a conversion of its own for
        // the failure to hit.
        QVERIFY(pic->getRule(1)->getRuleParam().distance != pic->getRule(0)->getRuleParam().distance);
        // Clears the last error, so that the pair compared at the end can come from this
        // measurement alone.
        Plexo::setLastError(Plexo::Category(0), Plexo::Code(0));
        TermiqTest_FailConversion(ruleZero + 1, code);
        QCOMPARE(algo.measureAllRules(), ok);
        TermiqTest_FailConversion(0, 0);
        QVERIFY(!pic->getRule(0)->getRuleResult().values.isEmpty());
        QCOMPARE(pic->getRule(1)->getRuleResult().values.isEmpty(), !ok);
        // Code 11 alone is reported through the last error. Code 4 also makes measureAllRules
        // return false, but leaves the last error at (0, 0), as the tolerated codes do.
        if (code == 11)
            QCOMPARE(lastError(), qMakePair(5, 0xE10113));
        else
            QCOMPARE(lastError(), qMakePair(0, 0));
        m_manager->removeMaterialTaked(index);
    }

    void unmeasurablePictures_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("damage");
        QTest::newRow("garbled calibration") << "scene_radiometric" << "garbled";
        QTest::newRow("NaN calibration") << "scene_radiometric" << "nan";
        QTest::newRow("zero calibration") << "scene_radiometric" << "zero";
        QTest::newRow("infinite calibration") << "scene_radiometric" << "infinite";
        QTest::newRow("dated, no calibration") << "scene_radiometric" << "none";
        QTest::newRow("trailer without temperatures") << "scene_trailer" << "none";
    }

    // A picture whose temperatures cannot be worked out: every reading of
    // every rule, measured all at once or one rule alone, and the automatic
    // window show as unmeasurable, and the rules keep their names. The rules
    // were measured before the damage, so a reading left over shows too.
    void unmeasurablePictures()
    {
        QFETCH(QString, picture);
        QFETCH(QString, damage);
        const int index = open(qPrintable(picture));
        QVERIFY(index > 0);
        std::unique_ptr<PicAnlyzAlgo> algo;
        // One of the two getters is expected to return null, which tells the kind of picture; the
        // rest of the test branches on radiometric.
        auto* radiometric = m_manager->getOfflinePicMaterialTaked(index);
        auto* trailer = m_manager->getHotPicMaterialTaked(index);
        MaterialTaked* pic = radiometric ? static_cast<MaterialTaked*>(radiometric) : trailer;
        QVERIFY(pic);
        if (radiometric) {
            algo = std::make_unique<OfflinePicAnlyzAlgo>(index);
        } else {
            const QSize size = trailer->getPicInfo().rawFrameSize;
            // Gives the trailer picture at least one rule, without which the loop over the rules
            // below would check nothing.
            trailer->addRule(wholePictureRule(size.width(), size.height()));
            algo = std::make_unique<HotPicAnlyzAlgo>(index);
        }
        QVERIFY(algo->measureAllRules());
        QVERIFY(pic->getRules().size() >= 1);

        if (radiometric) {
            QByteArray calibration = radiometric->getCalibration();
            // The damage below writes up to byte 55 (the last double starts at 48), so a shorter
            // calibration would be overrun. The bytes are changed in a local copy and reach the
            // picture through setCalibration.
            QVERIFY(calibration.size() >= 72);
            const auto putDouble = [&calibration](int offset, double value) {
                std::memcpy(calibration.data() + offset, &value, sizeof value);
            };
            if (damage == QLatin1String("garbled")) {
                // The key moves with the position: byte 0 is xored with 0x5A, byte 1 with 0x61.
                // Within the first 72 bytes the key's low byte is never 0, so each of them
                // changes.
                for (int i = 0; i < calibration.size(); ++i)
                    calibration[i] = char(calibration[i] ^ (0x5A + 7 * i));
            } else if (damage == QLatin1String("nan")) {
                putDouble(8, std::nan(""));
            } else if (damage == QLatin1String("zero")) {
                for (int offset = 8; offset < 56; offset += 8)
                    putDouble(offset, 0.0);
            } else if (damage == QLatin1String("infinite")) {
                putDouble(16, HUGE_VAL);
            } else {
                calibration.clear();
            }
            radiometric->setCalibration(calibration);
        } else {
            trailer->setTemperatures({});
        }

        // The return value reports the failure, yet the rules must still be given new results:
        // name kept, alarm off, no values and the unmeasurable states.
        QVERIFY(!algo->measureAllRules());
        for (Rule* rule : pic->getRules()) {
            const RuleResult result = rule->getRuleResult();
            const QByteArray name = rule->getRuleParam().name;
            QCOMPARE(result.name, name);
            QCOMPARE(result.isAlarm, uint8_t(0));
            QVERIFY(result.values.isEmpty());
            for (const auto& reading : { qMakePair(result.maxTemp, result.maxRangeState),
                     qMakePair(result.minTemp, result.minRangeState), qMakePair(result.avgTemp, result.avgRangeState) }) {
                QCOMPARE(reading.second, UnmeasurableState);
                QCOMPARE(readingText(reading.first, reading.second, 0, QStringLiteral(" C")), QStringLiteral("--"));
            }
            if (rule->getId() == 0)
                QCOMPARE(result.centerRangeState, UnmeasurableState);
        }
        // A rule measured alone fares no better.
        const int one = pic->getRules().lastKey();
        // Wipes the name and states that measureAllRules wrote, so that those compared below come
        // from measureRule.
        pic->getRule(one)->setRuleResult(RuleResult());
        QVERIFY(!algo->measureRule(one));
        QCOMPARE(pic->getRule(one)->getRuleResult().maxRangeState, UnmeasurableState);
        QCOMPARE(pic->getRule(one)->getRuleResult().name, pic->getRule(one)->getRuleParam().name);

        if (radiometric) {
            OfflineImageParam param = radiometric->getImageParam();
            param.agcMode = AgcAutomatic;
            radiometric->setImageParam(param);
            // Cleared after setImageParam and right before processImage, so that a modified flag
            // found at the end can only come from processImage. Working out the automatic window
            // writes its states into the image parameters but must not count as an edit.
            radiometric->setModified(false);
            algo->processImage();
            const OfflineImageParam shown = radiometric->getImageParam();
            QCOMPARE(shown.autoHighState, UnmeasurableState);
            QCOMPARE(shown.autoLowState, UnmeasurableState);
            QVERIFY(!radiometric->isModified());
        }
        m_manager->removeMaterialTaked(index);
    }
};

// The test object's private slots run in the order of their declaration, after initTestCase. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPicAnlyzAlgoRanges)
#include "tst_picanlyzalgo_ranges.moc"
