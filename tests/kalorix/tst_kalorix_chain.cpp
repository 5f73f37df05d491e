// The conversion chain, the lookup table, frame conversion and the frame
// operations: values worked out by hand, invariants and the refusals.
#include "KalorixInstance.h"
#include "mt_internal.h"

#include <QDir>
#include <QTemporaryFile>
#include <QtTest>

#include <cmath>
#include <random>
#include <unistd.h>

namespace {

// Sensor code of a temperature on the loaded block.
int32_t sensorCode(MT_Context* c, float degrees)
{
    // Inverts temperature = code x gain + offset. Rounding to the nearest code means the
    // temperature read back can be off by half a gain step, so tests that need an exact value
    // write the parameter directly.
    return int32_t(std::lround((degrees - c->block->convOffset) / c->block->convGain));
}

// A generated block with the scene at its calibration conditions: cavity and
// shutter at the curve's calibration temperature, ambient 20 degrees.
void setupScene(KalorixInstance& k, const QString& block)
{
    // QCOMPARE returns only from the function it stands in. A failure here marks the test as
    // failed and leaves this helper, but the calling test still runs on with a half-prepared
    // scene.
    QCOMPARE(k.load(readFile(QDir(casesDir()).filePath("blocks/" + block))), 0);
    // The block has to be loaded before this point: the type, the sensor gain and offset and the
    // curve temperatures below are all read from it.
    MT_Context* c = k.handle();
    // Key 15 is made to agree with the loaded block. Changing it alone afterwards makes a later
    // call return -302, as manualGainTracking shows.
    QCOMPARE(k.set(15, int32_t(c->block->type)), 0);
    QCOMPARE(k.set(14, 0), 0);
    // Key 5 takes thousandths of a degree, so 20000 stands for 20 degrees.
    QCOMPARE(k.set(5, 20000), 0);
    const float calib = c->block->calibTemp[mt_curve_index(c)];
    if (c->block->type != 178)
        QCOMPARE(k.set(1, sensorCode(c, calib)), 0);
    QCOMPARE(k.set(3, sensorCode(c, calib)), 0);
    QCOMPARE(k.set(16, sensorCode(c, calib)), 0);
    // This sensor gets the curve's own optics reference instead of the calibration temperature the
    // other sensors share.
    QCOMPARE(k.set(2, sensorCode(c, c->block->optRef[mt_curve_index(c)])), 0);
}

// Value initialisation zeroes the fields that are not set here, among them temp and result, so a
// test starts from a known point and only names what differs from the defaults.
MT_Point point(int32_t gray, float emissivity = 0.97f, float reflected = 20.0f, float distance = 2.0f)
{
    MT_Point p{};
    p.gray = gray;
    p.emissivity = emissivity;
    p.reflectedTemp = reflected;
    p.distance = distance;
    return p;
}

// The fixed seed makes a run repeatable on one standard library; the distribution's exact sequence
// may differ on another, so tests should not depend on single pixel values. Both bounds are
// inclusive, lo must not exceed hi, and both have to fit 16 bits because of the cast below.
std::vector<uint16_t> noiseFrame(int w, int h, unsigned seed, int lo, int hi)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(lo, hi);
    std::vector<uint16_t> f(size_t(w) * h);
    for (uint16_t& g : f)
        g = uint16_t(d(rng));
    return f;
}

} // namespace

// Qt Test runs each private slot as a test, once per row when a slot of the same name with _data
// exists. QCOMPARE on floats is a relative comparison of about 1 part in 100000; where a test
// needs another tolerance or exact bits it uses fabs or memcmp instead.
class TestKalorixChain : public QObject
{
    Q_OBJECT

private slots:
    void grayAtBaseWithNonNegativeOffsetHasNoTemperature()
    {
        // The default block's curve is flat: O = 0, and the base gray maps to
        // g = 0, for which the inverse curve has no value.
        KalorixInstance k;
        MT_Point p = point(0);
        QCOMPARE(MT_Process(k.handle(), 0, &p, 1), 0);
        QCOMPARE(k.handle()->curBaseGray, 0);
        // The call as a whole returned 0; the failure is reported per point. A caller that only
        // looks at the return code would take the placeholder temperature for a measurement.
        QCOMPARE(p.result, -19);
        QCOMPARE(p.temp, -273.15f);
        // tempInt counts ten-thousandths of a degree: -273.15 x 10000 = -2731500.
        QCOMPARE(p.tempInt, -2731500);
    }

    void clampedTemperatureStillSucceeds()
    {
        KalorixInstance k;
        setupScene(k, "cur_1028_34.bin");
        QCOMPARE(k.set(12, 0), 0); // range 0 ends at 180 degrees
        // 16383 is the top of the 14-bit gray range and lies far above what range 0 can show,
        // which forces the clamp.
        MT_Point p = point(16383, 1.0f, 20.0f, 0.0f);
        QCOMPARE(MT_Process(k.handle(), 0, &p, 1), 0);
        QCOMPARE(p.result, -300);
        float t;
        QCOMPARE(mt_frame_trsmit(k.handle(), 0.0f, &t), 0);
        float atMax;
        // The limit applies to the blackbody temperature, before the object correction. The
        // expected value is therefore 180 degrees passed through the same correction with the
        // point's own transmittance, not 180 itself.
        QCOMPARE(MT_BBtemp2Objtemp(k.handle(), &p, 180.0f, t, &atMax), 0);
        QCOMPARE(p.temp, atMax);
    }

    void unitEmissivityAndTransmittance()
    {
        KalorixInstance k;
        // The reflected temperature of 77 differs on purpose from the 20 degrees in the expected
        // value, so a result that used it would show.
        MT_Point p = point(0, 1.0f, 77.0f);
        float obj;
        QCOMPARE(MT_BBtemp2Objtemp(k.handle(), &p, 100.0f, 1.0f, &obj), 0);
        const double tbb = 373.15, ta = 293.15;
        // An emissivity of 1 is expected to act as 0.97, with the remaining 0.03 coming from 20
        // degrees (293.15 K). A 100 degree input thus gives about 98.26 degrees, not 100.
        const double expected = std::pow(0.97 * std::pow(tbb, 4) + 0.03 * std::pow(ta, 4), 0.25) - 273.15;
        QVERIFY2(std::fabs(obj - expected) < 0.01, qPrintable(QString("object %1, expected %2").arg(obj).arg(expected)));
    }

    // The aerosol exponent depends on visibility in three bands. The rows sit on both sides of the
    // limits: 6 and 80 still belong to the middle band, 80.5 to the upper one.
    void transmittanceCases_data()
    {
        QTest::addColumn<float>("visibility");
        QTest::addColumn<double>("exponent");
        QTest::newRow("visibility 6") << 6.0f << 1.3;
        QTest::newRow("visibility 80") << 80.0f << 1.3;
        QTest::newRow("visibility 80.5") << 80.5f << 1.6;
        // Below the middle band the exponent follows the cube root of the visibility: 0.585 x
        // 1.710 is about 1.0 for 5, clearly apart from the 1.3 used at 6.
        QTest::newRow("visibility 5") << 5.0f << 0.585 * std::cbrt(5.0);
    }
    void transmittanceCases()
    {
        // Dry air at height 0 over a 1 km path: t = (a L + b) x aerosol term.
        QFETCH(float, visibility);
        QFETCH(double, exponent);
        const float lens[3] = {1.0f, 1.0f, 0.0f};
        // The third field is the distance in kilometres. Zero humidity leaves only the constant
        // terms of a and b, which is why the expected value needs just two numbers for them.
        MT_Ambient amb{20.0f, 0.0f, 1.0f, 0.0f, visibility};
        float t;
        QCOMPARE(MT_CalcAtmTrsmit(&amb, lens, &t), 0);
        // Worked for visibility 6: the first factor is -0.048 + 0.989 = 0.941, the exponential is
        // about 0.9844, and t is about 0.926.
        const double want = (-0.048 * 1.0 + 0.989) * std::exp(-3.91 / visibility * std::pow(0.0569446, exponent));
        QVERIFY2(std::fabs(t - want) < 1e-5, qPrintable(QString::number(t, 'g', 9) + " vs " + QString::number(want, 'g', 9)));
    }

    void negativePathGivesTransmittanceAboveOne()
    {
        const float lens[3] = {1.0f, 1.0f, 30.0f}; // 30 m behind the lens
        MT_Ambient back{20.0f, 0.6f, 0.0f, 0.03f, 10.0f};
        // The lens term is in metres and is taken off the distance in kilometres: 0.06 - 0.030
        // gives +0.03 km here, while the distance 0 above gives -0.03 km. Both paths have the same
        // length, so the two results can be related.
        MT_Ambient ahead{20.0f, 0.6f, 0.06f, 0.03f, 10.0f};
        float tBack, tAhead;
        QCOMPARE(MT_CalcAtmTrsmit(&back, lens, &tBack), 0);
        QCOMPARE(MT_CalcAtmTrsmit(&ahead, lens, &tAhead), 0);
        QVERIFY2(tBack > 1.0f, qPrintable(QString("transmission %1").arg(tBack)));
        // A negative path mirrors the loss of the equally long positive path and enlarges it by
        // 1.5. With 0.98 ahead, the result behind is 0.02 x 1.5 + 1 = 1.03.
        QCOMPARE(tBack, (1.0f - tAhead) * 1.5f + 1.0f);
    }

    void transmittanceWithoutResultIsRefused_data()
    {
        QTest::addColumn<float>("distance");
        QTest::addColumn<float>("visibility");
        QTest::newRow("visibility 0") << 1.0f << 0.0f;
        // Visibility is a divisor in the aerosol term, so 0 is refused even when the path is zero
        // and no attenuation would be expected.
        QTest::newRow("visibility 0 over a zero path") << 0.0f << 0.0f;
    }
    void transmittanceWithoutResultIsRefused()
    {
        QFETCH(float, distance);
        QFETCH(float, visibility);
        const float lens[3] = {1.0f, 1.0f, 0.0f};
        MT_Ambient amb{20.0f, 0.6f, distance, 0.03f, visibility};
        // 42 is a marker: a refused call must leave the caller's value alone, which the last check
        // confirms.
        float t = 42.0f;
        QCOMPARE(MT_CalcAtmTrsmit(&amb, lens, &t), -305);
        QCOMPARE(t, 42.0f);
    }

    void opticsTemperatureLimit_data()
    {
        QTest::addColumn<int>("offsetMilli");
        QTest::addColumn<int>("rc");
        // Key 37 is in thousandths and is subtracted from the cavity's 95 degrees: 95 - 10 = 85 is
        // refused, 95 - 15 = 80 passes.
        QTest::newRow("optics at 85") << 10000 << -307;
        QTest::newRow("optics at 80") << 15000 << 0;
    }
    void opticsTemperatureLimit()
    {
        QFETCH(int, offsetMilli);
        QFETCH(int, rc);
        KalorixInstance k;
        setupScene(k, "cur_1028_16.bin");
        MT_Context* c = k.handle();
        // Exactly 95 degrees, which a sensor code need not give.
        c->param[MT_P_CAVITY].f = 95.0f;
        c->param[MT_P_SHUTTER].f = 95.0f;
        QCOMPARE(k.set(36, 1), 0);
        QCOMPARE(k.set(37, offsetMilli), 0);
        // Key 35 selects which stage prints; 4 turns on the message that is captured below.
        QCOMPARE(k.set(35, 4), 0);
        // The response rates are worked out before the base gray, in the order the full chain
        // uses. Calling MT_CalcBaseGray alone would test it on rates that do not belong to these
        // temperatures.
        QCOMPARE(MT_CalcRealRespnsCoeff(c), 0);
        int32_t got = 0;
        const QByteArray printed = captureStdout([&] { got = MT_CalcBaseGray(c); });
        // QVERIFY2 is used so that a wrong return code shows the captured text along with the
        // failure.
        QVERIFY2(got == rc, printed.constData());
        // Compares two truth values: the message has to appear when the call is refused and has to
        // be absent when it succeeds.
        QCOMPARE(printed.startsWith("curOptcTemp is error! OptcTemp = 85\n"), rc != 0);
    }

    void zeroSetCheck_data()
    {
        QTest::addColumn<float>("coeff");
        QTest::addColumn<float>("shutter");
        QTest::addColumn<int>("off");
        QTest::addColumn<int>("rc");
        QTest::addColumn<int>("gray");
        // The cavity is fixed at 30 degrees, so this row has a gap of 70 degrees and still passes:
        // a coefficient this small switches the temperature check out.
        QTest::newRow("0.00005 never refused") << 0.00005f << -40.0f << 0 << 0 << 0;
        QTest::newRow("0.0002 within 5 degrees") << 0.0002f << 25.0f << 0 << 0 << 0;
        // The gap is 30 - 24.9 = 5.1 degrees; the row above has exactly 5, which is still
        // accepted.
        QTest::newRow("0.0002 beyond 5 degrees") << 0.0002f << 24.9f << 0 << -308 << 0;
        // The refusal comes although the compensation is off, so the gap check must stay ahead of
        // the test of the off switch.
        QTest::newRow("checked before switching off") << 0.5f << 0.0f << 1 << -308 << 0;
        // 300 x (30 - 27) = 900 grays, limited to 600. The next row has the same input and returns
        // 0 because of the switch.
        QTest::newRow("held at 600") << 300.0f << 27.0f << 0 << 0 << 600;
        QTest::newRow("switched off") << 300.0f << 27.0f << 1 << 0 << 0;
    }
    void zeroSetCheck()
    {
        QFETCH(float, coeff);
        QFETCH(float, shutter);
        QFETCH(int, off);
        QFETCH(int, rc);
        QFETCH(int, gray);
        KalorixInstance k;
        MT_Context* c = k.handle();
        c->param[MT_P_CAVITY].f = 30.0f;
        c->param[MT_P_SHUTTER].f = shutter;
        c->param[MT_P_ZEROSET_OFF].i = off;
        c->zeroSetCoeff = coeff;
        // -1 is not an expected result in the table, so a successful call that forgot to write its
        // output would be caught.
        int32_t v = -1;
        QCOMPARE(MT_CompensateZeroSet(c, &v), rc);
        if (rc == 0)
            QCOMPARE(v, gray);
    }

    // Each section breaks one block entry, checks the error and what was stored so far, then puts
    // a valid entry back. Without that, the next call would stop at the earlier step again and
    // never reach the one under test.
    void refreshFailuresKeepEarlierSteps()
    {
        KalorixInstance k;
        setupScene(k, "cur_1029_34.bin");
        MT_Context* c = k.handle();
        MT_Point p = point(9000);
        QCOMPARE(MT_Process(c, 0, &p, 1), 0);
        const int32_t base = c->curBaseGray;
        const float rate1 = c->rspnsRate1;

        // Response rate out of range: nothing stored.
        c->block->rateCurve[mt_bc_index(c)][0] = 1e6f;
        // This sensor stays 50 degrees above calibration for the rest of the test. It makes the
        // later response rate differ from rate1 and provides the gap the zero-set section relies
        // on.
        QCOMPARE(k.set(3, sensorCode(c, c->block->calibTemp[mt_curve_index(c)] + 50.0f)), 0);
        QCOMPARE(MT_Process(c, 0, &p, 1), -309);
        QCOMPARE(c->rspnsRate1, rate1);
        // Any entry that brings the rate back into range would do; the checks below only need the
        // rate step to succeed with a value other than rate1.
        c->block->rateCurve[mt_bc_index(c)][0] = 0.001f;

        // Calibration base gray out of range: the rates are already stored.
        const float O0 = c->block->curveBase[mt_bc_index(c)][2];
        c->block->curveBase[mt_bc_index(c)][2] = 1e6f;
        // The same code, -309, as for a bad response rate. Only the changed rspnsRate1 below tells
        // that the chain got past the rates this time.
        QCOMPARE(MT_Process(c, 0, &p, 1), -309);
        QVERIFY2(c->rspnsRate1 != rate1, qPrintable(QString("response rate stayed %1").arg(rate1)));
        QCOMPARE(c->curBaseGray, base);
        c->block->curveBase[mt_bc_index(c)][2] = O0;

        // Rise difference beyond 600 grays.
        c->block->zeroSet[mt_bc_index(c)][2] = 1e5f;
        c->block->zeroSet[mt_bc_index(c)][3] = 1e5f;
        // The base gray is stored after the rise difference has been accepted, so the value from
        // the first successful call must survive.
        QCOMPARE(MT_Process(c, 0, &p, 1), -306);
        QCOMPARE(c->curBaseGray, base);
        c->block->zeroSet[mt_bc_index(c)][2] = 0.0f;
        c->block->zeroSet[mt_bc_index(c)][3] = 0.0f;

        // Zero-set check with cavity and shutter 50 degrees apart.
        c->block->zeroSet[mt_bc_index(c)][6] = 2.5f;
        QCOMPARE(MT_Process(c, 0, &p, 1), -308);
        // The coefficient is stored before the gap check that refuses it. A caller must not read a
        // new zeroSetCoeff as a sign that the refresh succeeded.
        QCOMPARE(c->zeroSetCoeff, 2.5f);
        c->block->zeroSet[mt_bc_index(c)][6] = 0.0f;

        // Base gray beyond the gray range.
        c->block->zeroSet[mt_bc_index(c)][0] = -1e4f;
        QCOMPARE(MT_Process(c, 0, &p, 1), -307);
        QCOMPARE(c->curBaseGray, base);
        c->block->zeroSet[mt_bc_index(c)][0] = 0.5f;

        // Transmittance: visibility 0.
        QCOMPARE(k.set(9, 0), 0);
        // With the block entries valid again, transmittance is the step left to fail, and its own
        // code comes through MT_Process unchanged.
        QCOMPARE(MT_Process(c, 0, &p, 1), -305);
    }

    void noResultCases()
    {
        KalorixInstance k;
        MT_Context* c = k.handle();
        double kelvin;
        // u = R / (g - O) + 1 <= 0: no logarithm.
        QCOMPARE(MT_ResponseEXPInv(-100.0f, 1400.0f, 0.0f, 1.0f, 50, 0, &kelvin), -19);
        // s = rate1^2 + 4 rate2 g below zero: no square root.
        c->rspnsRate1 = 1.0f;
        // With a gray of 1000 over base 0, s = 1 + 4 x (-0.01) x 1000 = -39. MT_Gray2Temp is
        // called directly, because MT_Process would recompute the rates and base gray set by hand
        // here.
        c->rspnsRate2 = -0.01f;
        c->curBaseGray = 0;
        MT_Point p = point(1000);
        float t;
        QCOMPARE(MT_Gray2Temp(c, &p, 1.0f, &t), -19);
    }

    void roundTripWithinOneGray_data()
    {
        QTest::addColumn<QString>("block");
        QTest::newRow("type 16") << "cur_1026_16.bin";
        QTest::newRow("type 33") << "cur_1027_33.bin";
        QTest::newRow("type 81") << "cur_1030_81.bin";
        QTest::newRow("type 178") << "cur_1029_178.bin";
        QTest::newRow("older kind 178") << "old_kind178.bin";
    }
    void roundTripWithinOneGray()
    {
        QFETCH(QString, block);
        KalorixInstance k;
        setupScene(k, block);
        MT_Context* c = k.handle();
        QCOMPARE(k.set(12, 1), 0);
        // Starts one degree above the lower limit of range 1, the range chosen by key 12, so that
        // clamping at the bottom does not disturb the comparison.
        const float lo = c->block->rangeMin[1] + 1.0f, hi = 400.0f;
        for (float temp = lo; temp < hi; temp += 7.3f) {
            MT_Point p = point(0);
            p.temp = temp;
            QCOMPARE(MT_Process(c, 1, &p, 1), 0);
            // A refused or clamped point no longer carries its temperature, so it cannot be
            // converted back. Leaving out both end grays also keeps the neighbours p.gray - 1 and
            // p.gray + 1 inside the valid range.
            if (p.result != 0 || p.gray <= 0 || p.gray >= 16383)
                continue;
            // Three truncations toward the base gray lie between (the curve's
            // gray, the rate step and its inverse), each worth up to one step.
            MT_Point back[3] = {point(p.gray), point(p.gray + 1), point(p.gray - 1)};
            QCOMPARE(MT_Process(c, 0, back, 3), 0);
            // The neighbours give the local size of one gray in degrees, which changes along the
            // curve. The larger side is taken: at 0.05 degrees per gray the allowed error is 3 x
            // 0.05 + 0.01 = 0.16 degrees.
            const float step = std::max(std::fabs(back[1].temp - back[0].temp), std::fabs(back[0].temp - back[2].temp));
            QVERIFY2(std::fabs(back[0].temp - temp) <= 3.0f * step + 0.01f,
                     qPrintable(QStringLiteral("%1 -> gray %2 -> %3").arg(temp).arg(p.gray).arg(back[0].temp)));
        }
    }

    // Expected levels are 0 below 130 degrees, 2 from 130 up to and including 150, and 1 above
    // 150. The limit of 384 points is an eighth of the 3072 pixels.
    void gainLevel_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<float>("cold");
        QTest::addColumn<float>("hot");
        QTest::addColumn<int>("hotEvery");
        QTest::addColumn<int>("level");
        // 64 x 48 pixels: up to 384 points use the hottest point.
        QTest::newRow("few, 129.9") << 10 << 20.0f << 129.9f << 1 << 0;
        QTest::newRow("few, 130") << 10 << 20.0f << 130.0f << 1 << 2;
        QTest::newRow("few, 150") << 10 << 20.0f << 150.0f << 1 << 2;
        QTest::newRow("few, 150.1") << 10 << 20.0f << 150.1f << 1 << 1;
        QTest::newRow("many even, all cold") << 400 << 20.0f << 20.0f << 1 << 0;
        QTest::newRow("many odd, all cold") << 401 << 20.0f << 20.0f << 1 << 0;
        QTest::newRow("many, some between") << 400 << 20.0f << 140.0f << 2 << 2;
        QTest::newRow("many, some hot") << 400 << 20.0f << 200.0f << 2 << 1;
        // 900 degrees are 1173 K, beyond the 999 K named in the row, and must still count as hot.
        QTest::newRow("many, above 999 K") << 401 << 20.0f << 900.0f << 4 << 1;
        // -273.15 is the temperature of a point without a result. In the many-point case it leads
        // to level 1, like a hot scene, and so does NaN in the next row.
        QTest::newRow("many, no result") << 400 << 20.0f << -273.15f << 2 << 1;
        QTest::newRow("many, NaN") << 400 << 20.0f << std::nanf("") << 2 << 1;
        // One point more than 64 x 48 = 3072: the level keeps its earlier value.
        QTest::newRow("more than the pixels") << 3073 << 20.0f << 20.0f << 1 << 7;
    }
    void gainLevel()
    {
        QFETCH(int, count);
        QFETCH(float, cold);
        QFETCH(float, hot);
        QFETCH(int, hotEvery);
        QFETCH(int, level);
        KalorixInstance k;
        MT_Context* c = k.handle();
        // 7 is not among the levels the function assigns, so it shows whether anything was
        // written.
        c->nGainLevel = 7;
        std::vector<MT_Point> points(size_t(count), point(0));
        // Small sets get a single hot point in the middle; large ones get one at each hotEvery-th
        // index, for example 200 of 400 points with hotEvery 2.
        for (int i = 0; i < count; ++i)
            points[size_t(i)].temp = (count <= 384 ? i == count / 2 : i % hotEvery == 0 && hotEvery > 1) ? hot : cold;
        // Clearing the lowest bit adds a hot point at an even index: for 10 points, index 5 is hot
        // from the loop and index 4 from here. In the large sets with hotEvery 1 this changes
        // nothing, since hot equals cold.
        if (count <= 384 || hotEvery == 1)
            points[size_t(count / 2) & ~size_t(1)].temp = hot;
        MT_CalcGainLevel(c, points.data(), uint32_t(count));
        QCOMPARE(c->nGainLevel, level);
    }

    void lookupTableFollowsItsNodes_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("range");
        QTest::newRow("float") << 0 << 1;
        QTest::newRow("16-bit, range 0") << 1 << 0;
        QTest::newRow("16-bit, range 1") << 1 << 1;
    }
    void lookupTableFollowsItsNodes()
    {
        QFETCH(int, format);
        QFETCH(int, range);
        KalorixInstance k;
        setupScene(k, "cur_1028_81.bin");
        MT_Context* c = k.handle();
        QCOMPARE(k.set(12, range), 0);
        QCOMPARE(k.set(33, format), 0);
        MT_Point probe = point(8000);
        // Brings the rates, base gray and transmittance up to date; the table and the nodes
        // recomputed below both rest on them.
        QCOMPARE(MT_Process(c, 0, &probe, 1), 0);
        // 16384 grays at 2 bytes for the 16-bit format or 4 bytes for float. The table is written
        // through a bare pointer, so the buffer has to match the format set by key 33.
        std::vector<uint8_t> table(format ? 32768 : 65536);
        // Scale and offset start at values that the checks below do not accept, so both must have
        // been written.
        MT_LutOut out{0, -1, table.data()};
        int32_t unused = 0;
        QCOMPARE(MT_SubFunction(c, 1, &unused, 4, &out, sizeof out, 0), 0);
        // The scale is entries per kelvin. 16 bits end near 1024 K at 64 and near 2048 K at 32, so
        // the hotter range trades resolution for reach.
        QCOMPARE(out.scale, format ? (range == 0 ? 64 : 32) : 1);
        QCOMPARE(out.offset, 0);
        // The table remembers the base gray it was built for; frame conversion later shifts its
        // index by how far the base gray has moved since.
        QCOMPARE(c->tableBaseGray, c->curBaseGray);
        // Reads one entry as double in either format. memcpy is used because the table is a plain
        // byte buffer.
        auto entry = [&](int g) -> double {
            if (format) {
                uint16_t v;
                std::memcpy(&v, table.data() + 2 * g, 2);
                return v;
            }
            float v;
            std::memcpy(&v, table.data() + 4 * g, 4);
            return v;
        };
        // The nodes, as the table builds them.
        MT_Point top = point(16383, c->param[MT_P_EMISSIVITY].f, c->param[MT_P_REFLECTED].f);
        float thi;
        MT_Gray2Temp(c, &top, c->atmTrsmit, &thi);
        int prevGray = -1;
        double prevValue = 0;
        int checked = 0;
        for (int i = 0; i < 256; ++i) {
            MT_Point n = top;
            // 256 nodes spread evenly in temperature from -40 to the temperature of the top gray.
            // If that were 470 degrees, the spacing would be 510 / 255 = 2 degrees. Their distance
            // in grays varies with the curve.
            n.temp = -40.0f + float(i) * (thi + 40.0f) / 255.0f;
            int32_t g = 0;
            MT_Temp2Gray(c, &n, c->atmTrsmit, &g);
            // The 16-bit format stores scaled kelvin: 25 degrees at scale 64 is 298.15 x 64 =
            // 19081.6 before the conversion to an integer.
            const double value = format ? double(uint16_t(mt_f2i((n.temp + 273.15f) * float(out.scale)))) : n.temp;
            // From the top gray or the 16-bit limit onward, nodes are held at the end and no
            // longer match their own temperature.
            if (g >= 16383 || (format && value >= 65535))
                break;
            QVERIFY2(std::fabs(entry(g) - value) <= (format ? 0.0 : 1e-4),
                     qPrintable(QStringLiteral("node %1 at gray %2: %3 vs %4").arg(i).arg(g).arg(entry(g)).arg(value)));
            // Neighbouring nodes need at least one gray between them, or there is nothing
            // interpolated to check. For nodes at grays 100 and 105 the check falls on 102, two
            // fifths of the way up.
            if (prevGray >= 0 && g > prevGray + 1) {
                const int mid = (prevGray + g) / 2;
                const double line = prevValue + (value - prevValue) * (mid - prevGray) / double(g - prevGray);
                QVERIFY2(std::fabs(entry(mid) - line) <= (format ? 1.0 : 1e-3), qPrintable(QStringLiteral("between nodes at %1").arg(mid)));
                ++checked;
            }
            prevGray = g;
            prevValue = value;
        }
        // Guards against the loop ending early, in which case the test would pass without having
        // compared much.
        QVERIFY2(checked > 100, qPrintable(QString("only %1 values checked").arg(checked)));
        // The two outermost entries repeat their inner neighbours instead of following the curve.
        QCOMPARE(entry(16383), entry(16382));
        QCOMPARE(entry(0), entry(1));
    }

    void frameConversionIsATableLookup_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("intTemps");
        QTest::addColumn<int>("moved");
        QTest::newRow("float") << 0 << 0 << 0;
        QTest::newRow("float, base gray moved") << 0 << 0 << 37;
        QTest::newRow("integer temperatures, moved") << 0 << 1 << -25;
        QTest::newRow("16-bit") << 1 << 0 << 0;
        QTest::newRow("16-bit, moved") << 1 << 0 << 52;
    }
    void frameConversionIsATableLookup()
    {
        QFETCH(int, format);
        QFETCH(int, intTemps);
        QFETCH(int, moved);
        const int w = 64, h = 48;
        KalorixInstance k(w, h);
        setupScene(k, "cur_1029_64.bin");
        MT_Context* c = k.handle();
        QCOMPARE(k.set(33, format), 0);
        QCOMPARE(k.set(46, intTemps), 0);
        MT_Point probe = point(8000);
        // The base gray must be current before the table is built, and the table must exist before
        // the shift further down; otherwise the table would already include the shift.
        QCOMPARE(MT_Process(c, 0, &probe, 1), 0);
        std::vector<uint8_t> table(format ? 32768 : 65536);
        MT_LutOut lut{0, 0, table.data()};
        int32_t unused = 0;
        QCOMPARE(MT_SubFunction(c, 1, &unused, 4, &lut, sizeof lut, 0), 0);
        // Imitates drift after the table was built: the context's base gray moves, the table's
        // stays.
        c->curBaseGray += moved;
        std::vector<uint16_t> frame = noiseFrame(w, h, 3, 0, 16383);
        frame[0] = 65535; // beyond the gray range: the index is held at the table's end
        // With a positive shift this gives a negative index, for example 0 - 37, which is held at
        // 0.
        frame[1] = 0;
        // The buffer has 4 bytes per pixel in both formats. The 0xEE filling makes bytes that were
        // neither written nor cleared visible; with 16-bit output only the first half holds
        // pixels.
        std::vector<uint8_t> out(size_t(w) * h * 4, 0xEE);
        MT_FrameConvIn in{frame.data(), table.data()};
        QCOMPARE(MT_SubFunction(c, 2, &in, sizeof in, out.data(), int(out.size()), 0), 0);
        for (size_t i = 0; i < frame.size(); ++i) {
            // The shift is taken off the pixel: with a move of 37, gray 5000 reads entry 4963.
            // With -25, gray 16383 would give 16408 and is held at 16383.
            const int index = std::clamp(int(frame[i]) - moved, 0, 16383);
            if (format) {
                uint16_t got, want;
                std::memcpy(&got, out.data() + 2 * i, 2);
                std::memcpy(&want, table.data() + 2 * size_t(index), 2);
                QCOMPARE(got, want);
            } else if (intTemps) {
                int32_t got;
                float v;
                std::memcpy(&got, out.data() + 4 * i, 4);
                std::memcpy(&v, table.data() + 4 * size_t(index), 4);
                QCOMPARE(got, mt_f2i(v * 10000.0f));
            } else {
                // Compares bytes, so the float has to be copied exactly, not merely be close.
                QCOMPARE(std::memcmp(out.data() + 4 * i, table.data() + 4 * size_t(index), 4), 0);
            }
        }
        if (format) // the second half of out stays cleared
            QCOMPARE(out[out.size() - 1], uint8_t(0));
    }

    void compensationOfOneGrayMatchesTheFrame_data()
    {
        QTest::addColumn<int>("refMode");
        QTest::newRow("plain") << 0;
        QTest::newRow("reference-body weight") << 1;
    }
    void compensationOfOneGrayMatchesTheFrame()
    {
        QFETCH(int, refMode);
        const int w = 64, h = 48;
        KalorixInstance k(w, h);
        setupScene(k, "cur_1027_81.bin");
        MT_Context* c = k.handle();
        MT_Point probe = point(8000);
        QCOMPARE(MT_Process(c, 0, &probe, 1), 0);
        std::vector<uint8_t> table(65536);
        MT_LutOut lut{0, 0, table.data()};
        int32_t unused = 0;
        QCOMPARE(MT_SubFunction(c, 1, &unused, 4, &lut, sizeof lut, 0), 0);
        // Key 39 switches the compensation on, after the table was built without it. The frame
        // output can then be split into the table value plus the compensation.
        QCOMPARE(k.set(39, 1), 0);
        QCOMPARE(k.set(40, 2500), 0);
        QCOMPARE(k.set(41, 200), 0);
        QCOMPARE(k.set(42, 400), 0);
        QCOMPARE(k.set(43, 600), 0);
        QCOMPARE(k.set(22, refMode), 0);
        c->curBaseGray += 11;
        std::vector<uint16_t> frame = noiseFrame(w, h, 9, 7000, 8400);
        std::vector<float> out(size_t(w) * h);
        MT_FrameConvIn in{frame.data(), table.data()};
        QCOMPARE(MT_SubFunction(c, 2, &in, sizeof in, out.data(), int(out.size() * 4), 0), 0);
        int nonZero = 0;
        // Each single-gray call is handed the whole frame again, so only every seventh pixel is
        // tried, 439 of the 3072.
        for (size_t i = 0; i < frame.size(); i += 7) {
            MT_BkgCompIn one{frame.data(), frame[i], 0};
            float value = -1.0f;
            QCOMPARE(MT_SubFunction(c, 8, &one, sizeof one, &value, 4, 0), 0);
            float base;
            std::memcpy(&base, table.data() + 4 * size_t(std::clamp(int(frame[i]) - 11, 0, 16383)), 4);
            // Both paths must agree: the frame conversion adds to the shifted table entry exactly
            // what sub-function 8 reports for that gray.
            QCOMPARE(out[i], base + value);
            nonZero += value != 0.0f;
        }
        // If the compensation were zero everywhere, the comparison above would hold without
        // testing it.
        QVERIFY2(nonZero > 10, qPrintable(QString("only %1 values not zero").arg(nonZero)));
    }

    void grayOutsideTheRange_data()
    {
        QTest::addColumn<int>("sub");
        QTest::addColumn<int>("compensate");
        QTest::addColumn<int>("rc");
        QTest::newRow("frame conversion with compensation") << 2 << 1 << -19;
        QTest::newRow("compensation value") << 8 << 1 << -19;
        QTest::newRow("frame conversion without compensation") << 2 << 0 << 0;
    }
    void grayOutsideTheRange()
    {
        QFETCH(int, sub);
        QFETCH(int, compensate);
        QFETCH(int, rc);
        KalorixInstance k;
        QCOMPARE(k.set(39, compensate), 0);
        std::vector<uint16_t> frame(64 * 48, 100);
        // One gray past the top of the range, in a single pixel. With compensation on it refuses
        // the whole frame; without it the table index is simply held at the end.
        frame[500] = 16384;
        std::vector<float> table(16384, 1.5f);
        std::vector<float> out(64 * 48, 9.0f);
        if (sub == 2) {
            MT_FrameConvIn in{frame.data(), table.data()};
            QCOMPARE(MT_SubFunction(k.handle(), 2, &in, sizeof in, out.data(), int(out.size() * 4), 0), rc);
        } else {
            // The gray asked about is a valid 100. The refusal comes from the other pixel, since
            // the compensation looks at the whole frame.
            MT_BkgCompIn in{frame.data(), 100, 0};
            QCOMPARE(MT_SubFunction(k.handle(), 8, &in, sizeof in, out.data(), 4, 0), rc);
        }
    }

    void skipFlagsStopFrameWork()
    {
        KalorixInstance k;
        QCOMPARE(k.set(18, 1), 0);
        std::vector<uint16_t> frame(64 * 48, 100);
        std::vector<float> table(16384, 1.5f);
        std::vector<float> out(64 * 48, 9.0f);
        MT_FrameConvIn in{frame.data(), table.data()};
        // A skipped conversion still reports success, so callers cannot tell from the code that
        // the output holds no temperatures.
        QCOMPARE(MT_SubFunction(k.handle(), 2, &in, sizeof in, out.data(), int(out.size() * 4), 0), 0);
        QCOMPARE(out[5], 0.0f); // cleared first
        MT_BkgCompIn one{frame.data(), 100, 0};
        float value = 9.0f;
        QCOMPARE(MT_SubFunction(k.handle(), 8, &one, sizeof one, &value, 4, 0), 0);
        // Unlike the frame conversion, the single-value call leaves its output untouched when
        // skipped.
        QCOMPARE(value, 9.0f);
    }

    void threePoints()
    {
        const int w = 64, h = 48;
        KalorixInstance k(w, h);
        setupScene(k, "cur_1028_32.bin");
        MT_Context* c = k.handle();
        MT_Point probe = point(8000);
        QCOMPARE(MT_Process(c, 0, &probe, 1), 0);
        std::vector<uint16_t> frame(size_t(w) * h, 8000);
        // Pixels are stored row by row, so (5, 10) is at 10 x 64 + 5 = 645.
        frame[size_t(10) * w + 5] = 8100;  // point 0 at (5, 10)
        frame[size_t(40) * w + 60] = 7900; // point 1 at (60, 40)
        MT_ThreePointsIn in{};
        in.points[0] = {8090, 1, 5, 10, 0.0f, 0};
        in.points[1] = {7800, 2, 60, 40, 0.0f, 0};
        in.points[2] = {3, 8050, 1, 1, 0.0f, 0};
        in.frame = frame.data();
        MT_ThreePointsOut out{};
        QCOMPARE(MT_SubFunction(c, 3, &in, sizeof in, &out, sizeof out, 0), 0);
        QCOMPARE(k.value(30), 5);
        QCOMPARE(in.points[0].curGray, uint16_t(8100));
        // The last argument is 0 in this call, so nothing is averaged and the previous gray simply
        // takes over the current one.
        QCOMPARE(in.points[0].prevGray, uint16_t(8100));
        QCOMPARE(in.points[1].curGray, uint16_t(7900));
        // Point 2 keeps the 8050 it was given, not the 8000 of the frame, and is moved from (1, 1)
        // to the frame centre (32, 24).
        QCOMPARE(in.points[2].curGray, uint16_t(8050));
        QCOMPARE(in.points[2].x, w / 2);
        QCOMPARE(in.points[2].y, h / 2);
        QCOMPARE(std::memcmp(&out, in.points, sizeof out), 0);
        MT_Point p = point(8100, c->param[MT_P_EMISSIVITY].f, c->param[MT_P_REFLECTED].f);
        float want;
        MT_Gray2Temp(c, &p, c->atmTrsmit, &want);
        QCOMPARE(out.points[0].temp, want);

        // Smoothing against the previous half: within 30 averaged over 5.
        in.points[0].prevGray = 8080;  // 20 below: (8100 + 4 x 8080) / 5
        in.points[1].prevGray = 7860;  // 40 below: taken as it is
        // The last argument 1 turns smoothing on. Point 0 gives (8100 + 32320) / 5 = 8084; point 1
        // differs by 40, more than 30, and keeps the frame's 7900.
        QCOMPARE(MT_SubFunction(c, 3, &in, sizeof in, &out, sizeof out, 1), 0);
        QCOMPARE(out.points[0].curGray, uint16_t(8084));
        QCOMPARE(out.points[1].curGray, uint16_t(7900));

        // A position outside the frame changes nothing.
        MT_ThreePointsIn before = in;
        MT_ThreePointsOut outBefore = out;
        // Valid columns end at w - 1 = 63. The copy gets the same change, so the comparison
        // afterwards sees only what the call itself wrote.
        in.points[1].x = w;
        before.points[1].x = w;
        QCOMPARE(MT_SubFunction(c, 3, &in, sizeof in, &out, sizeof out, 0), -19);
        QCOMPARE(std::memcmp(&in, &before, sizeof in), 0);
        QCOMPARE(std::memcmp(&out, &outBefore, sizeof out), 0);
    }

    void bodyCompensation_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<float>("ambient");
        QTest::addColumn<float>("measured");
        QTest::addColumn<float>("result");
        QTest::newRow("24 / 36.5 on row 0") << 0 << 24.0f << 36.5f << 0.8f;
        QTest::newRow("4 / 29 held at 5") << 0 << 4.0f << 29.0f << 5.0f;
        QTest::newRow("44 / 31 below the axis") << 0 << 44.0f << 31.0f << 1.7f;
        QTest::newRow("16 / 33.7 on row 1 (a = 0.1)") << 1 << 16.0f << 32.9f << 2.63f + 0.8f;
        QTest::newRow("24 / 39 on row 2") << 2 << 24.0f << 39.0f << 0.4f;
        QTest::newRow("24 / 31.25 on row 2") << 2 << 24.0f << 31.25f << 3.45f;
    }
    void bodyCompensation()
    {
        QFETCH(int, row);
        QFETCH(float, ambient);
        QFETCH(float, measured);
        QFETCH(float, result);
        KalorixInstance k;
        QCOMPARE(k.set(38, row), 0);
        MT_BodyCompIn in{ambient, measured};
        float out = -1.0f;
        QCOMPARE(MT_SubFunction(k.handle(), 4, &in, sizeof in, &out, 4, 0), 0);
        QVERIFY2(std::fabs(out - result) < 1e-5f, qPrintable(QString::number(out)));
        // NaN compares false against any limit, so it would slip through a plain range clamp. It
        // has to be refused, with the output left as it was.
        MT_BodyCompIn bad{std::nanf(""), 36.0f};
        out = -1.0f;
        QCOMPARE(MT_SubFunction(k.handle(), 4, &bad, sizeof bad, &out, 4, 0), -19);
        QCOMPARE(out, -1.0f);
    }

    void uniformity_data()
    {
        QTest::addColumn<int>("x0");
        QTest::addColumn<int>("y0");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("rc");
        // The size is used for both width and height. This row is valid but yields flag 0, while
        // width 2 below is refused.
        QTest::newRow("width 4: too small to judge") << 0 << 0 << 4 << 0;
        QTest::newRow("width 2") << 0 << 0 << 2 << -19;
        QTest::newRow("width 385") << 0 << 0 << 385 << -19;
        // 40 + 30 = 70 reaches past the 64 columns.
        QTest::newRow("past the right edge") << 40 << 0 << 30 << -19;
        QTest::newRow("negative top") << 0 << -1 << 10 << -19;
    }
    void uniformity()
    {
        QFETCH(int, x0);
        QFETCH(int, y0);
        QFETCH(int, size);
        QFETCH(int, rc);
        KalorixInstance k;
        std::vector<uint16_t> frame = noiseFrame(64, 48, 1, 1000, 3000);
        MT_UniformityIn in{x0, y0, size, size, frame.data(), 4000, 500, 0.1f, 0.1f};
        int32_t flag = 7;
        QCOMPARE(MT_SubFunction(k.handle(), 5, &in, sizeof in, &flag, 4, 0), rc);
        // Here the output is set to 0 on refusal as well, unlike the calls that leave it alone, so
        // 0 can mean either not uniform enough to flag or not judged at all.
        QCOMPARE(flag, 0);
    }

    void uniformityOverTheLargestRegion()
    {
        // 384 x 384 fills the work area exactly.
        KalorixInstance k(384, 384);
        std::vector<uint16_t> flat(384 * 384, 2000);
        MT_UniformityIn in{0, 0, 384, 384, flat.data(), 4000, 500, 0.1f, 0.1f};
        int32_t flag = 7;
        QCOMPARE(MT_SubFunction(k.handle(), 5, &in, sizeof in, &flag, 4, 0), 0);
        QCOMPARE(flag, 0); // no spread at all
        // The noise from 600 to 3900 stays within the 500 and 4000 passed in the request while
        // spreading almost over that whole span, so the flag must come up.
        std::vector<uint16_t> noisy = noiseFrame(384, 384, 5, 600, 3900);
        in.frame = noisy.data();
        QCOMPARE(MT_SubFunction(k.handle(), 5, &in, sizeof in, &flag, 4, 0), 0);
        QCOMPARE(flag, 1);
    }

    void manualGainTracking()
    {
        KalorixInstance k;
        setupScene(k, "cur_1028_32.bin");
        MT_Context* c = k.handle();
        MT_ManualAgcIn in{};
        in.maxPoint = point(0);
        in.maxPoint.temp = 120.0f;
        in.minPoint = point(0);
        in.minPoint.temp = 10.0f;
        // Copies are converted to learn the expected grays, so the points inside the request keep
        // gray 0 for the check further down.
        MT_Point copies[2] = {in.maxPoint, in.minPoint};
        QCOMPARE(MT_Process(c, 1, copies, 2), 0);
        in.deltagrayThrd = 50;
        // Both earlier grays are 49 away, one short of the threshold of 50, so nothing may be
        // flagged or updated.
        in.premaxGray = copies[0].gray + 49;
        in.preminGray = copies[1].gray - 49;
        MT_ManualAgcIn before = in;
        uint8_t flag = 0;
        QCOMPARE(MT_SubFunction(c, 6, &in, sizeof in, &flag, 1, 0), 0);
        QCOMPARE(flag, uint8_t(0));
        QCOMPARE(std::memcmp(&in, &before, sizeof in), 0);
        // A difference equal to the threshold counts. One side is enough: the minimum is still
        // only 49 away, yet both stored grays are renewed.
        in.premaxGray = copies[0].gray + 50;
        QCOMPARE(MT_SubFunction(c, 6, &in, sizeof in, &flag, 1, 0), 0);
        QCOMPARE(flag, uint8_t(1));
        QCOMPARE(in.premaxGray, copies[0].gray);
        QCOMPARE(in.preminGray, copies[1].gray);
        QCOMPARE(in.maxPoint.gray, 0);
        // The device type no longer agrees with the loaded block, so the call fails before it
        // touches the flag.
        QCOMPARE(k.set(15, 33), 0);
        flag = 0;
        QCOMPARE(MT_SubFunction(c, 6, &in, sizeof in, &flag, 1, 0), -302);
        QCOMPARE(flag, uint8_t(0));
    }

    void timeDomainSmoothing()
    {
        KalorixInstance k;
        MT_TempSmoothIn in{};
        for (int i = 0; i < 4; ++i) {
            in.prev[i].temp = 30.0f;
            in.cur[i].temp = 30.0f + 40.0f;
        }
        // Point 0 is 0.5 from its history, within the threshold of 1, and is averaged over 4: (3 x
        // 30 + 30.5) / 4 = 30.125. Point 1 is 1.5 away and replaces its history whole, gray
        // included.
        in.cur[0].temp = 30.5f;
        in.cur[1].temp = 31.5f;
        in.cur[1].gray = 4321;
        in.diffTempTh = 1.0f;
        in.tempTimeSmoothLength = 4;
        uint8_t flag = 0;
        QCOMPARE(MT_SubFunction(k.handle(), 7, &in, sizeof in, &flag, 1, 0), 0);
        QCOMPARE(flag, uint8_t(1));
        QCOMPARE(in.prev[0].temp, 30.125f);
        QCOMPARE(in.prev[1].temp, 31.5f);
        QCOMPARE(in.prev[1].gray, 4321);
        QCOMPARE(in.cur[0].temp, 30.5f);
        // The history carries on: (3 x 30.125 + 30.5) / 4.
        QCOMPARE(MT_SubFunction(k.handle(), 7, &in, sizeof in, &flag, 1, 0), 0);
        QCOMPARE(in.prev[0].temp, 30.21875f);
        // No steps within the threshold: the flag is left alone.
        for (int i = 0; i < 4; ++i)
            in.cur[i].temp = in.prev[i].temp + 5.0f;
        flag = 0;
        QCOMPARE(MT_SubFunction(k.handle(), 7, &in, sizeof in, &flag, 1, 0), 0);
        QCOMPARE(flag, uint8_t(0));
        // Length 0 has no average: nothing written.
        in.tempTimeSmoothLength = 0;
        // A difference of 0.1 is within the threshold and so calls for an average. With a larger
        // step the length of 0 would not come into play.
        in.cur[0].temp = in.prev[0].temp + 0.1f;
        MT_TempSmoothIn before = in;
        QCOMPARE(MT_SubFunction(k.handle(), 7, &in, sizeof in, &flag, 1, 0), -19);
        QCOMPARE(std::memcmp(&in, &before, sizeof in), 0);
        QCOMPARE(flag, uint8_t(0));
    }

    void resetKeysKeepTheCurveState()
    {
        KalorixInstance k;
        setupScene(k, "cur_1028_33.bin");
        MT_Context* c = k.handle();
        MT_Point p = point(9000);
        QCOMPARE(MT_Process(c, 0, &p, 1), 0);
        QCOMPARE(k.value(32), c->nGainLevel);
        // These values differ from the ones a reset would write, so each check below can tell kept
        // from reset.
        c->optDiffGray = 17;
        c->hepDiffGray = 5;
        c->selectorState = 1;
        c->curBaseGray = 777;
        const float R = c->R, O = c->O, baseTemp = c->baseTemp;
        const int32_t calibBase = c->calibBaseGray, minimum = c->minimumGray;
        QCOMPARE(MT_SetConfig(c, 3, nullptr, 0), 0);
        QCOMPARE(c->R, R);
        QCOMPARE(c->O, O);
        QCOMPARE(c->baseTemp, baseTemp);
        QCOMPARE(c->calibBaseGray, calibBase);
        QCOMPARE(c->minimumGray, minimum);
        QCOMPARE(c->optDiffGray, 17);
        QCOMPARE(int(c->selectorState), 1);
        QCOMPARE(c->hepDiffGray, 0);
        // 8192 is the middle of the 16384 gray values.
        QCOMPARE(c->curBaseGray, 8192);
        QCOMPARE(c->atmTrsmit, 1.0f);
        // The type reads 32 after the reset while R, O and the base values still come from the
        // earlier run, so a refresh is needed before they fit the block again.
        QCOMPARE(c->block->type, 32u);
        // Configuration key 4 goes further than key 3: it also clears the optics difference and
        // puts the selector state to 2.
        QCOMPARE(MT_SetConfig(c, 4, nullptr, 0), 0);
        QCOMPARE(c->optDiffGray, 0);
        QCOMPARE(int(c->selectorState), 2);
        QCOMPARE(c->curBaseGray, 8192);
    }

    void progressLines()
    {
        KalorixInstance k;
        setupScene(k, "cur_1028_32.bin");
        MT_Context* c = k.handle();
        MT_Point p = point(8000);
        // Key 35 picks whose progress is printed: 1 for MT_Process, 2 for MT_SubFunction. With 3,
        // the same frame conversion prints nothing.
        QCOMPARE(k.set(35, 1), 0);
        const QByteArray process = captureStdout([&] { MT_Process(c, 0, &p, 1); });
        QVERIFY(process.startsWith("start: --------------------------------------------------------\n"));
        QVERIFY(process.contains("\n\nMT_Process: curBaseGray = "));
        QVERIFY(process.contains("MT_Process:nGainLevel = "));
        QVERIFY(process.endsWith("end: --------------------------------------------------------\n"));
        QCOMPARE(k.set(35, 2), 0);
        std::vector<uint16_t> frame(64 * 48, 7000);
        std::vector<float> table(16384, 1.5f);
        std::vector<float> out(64 * 48);
        MT_FrameConvIn in{frame.data(), table.data()};
        const QByteArray sub = captureStdout([&] { MT_SubFunction(c, 2, &in, sizeof in, out.data(), int(out.size() * 4), 0); });
        QVERIFY2(sub.startsWith("MT_SubFunction: atmTrsmit = "), sub.constData());
        QVERIFY(sub.contains("MT_SubFunction: pTargetGray = 7000 pCompSlop = 0.000000 pWeight = 0.000000 pBaseDiffGray = "));
        QCOMPARE(k.set(35, 3), 0);
        QCOMPARE(captureStdout([&] { MT_SubFunction(c, 2, &in, sizeof in, out.data(), int(out.size() * 4), 0); }), QByteArray());
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file included after it supplies the
// meta-object code for a Q_OBJECT class defined in a source file.
QTEST_GUILESS_MAIN(TestKalorixChain)
#include "tst_kalorix_chain.moc"
