// Reference-body mode: the base gray is measured from the frame. Its
// first-measurement flag is process-wide, so this binary runs alone.
#include "KalorixInstance.h"
#include "mt_internal.h"

#include <QDir>
#include <QtTest>

class TestKalorixRefBody : public QObject
{
    Q_OBJECT

    static constexpr int W = 64;
    static constexpr int H = 48;

    // A raw frame: flat grays with the reference pixel at refGray, then the two
    // parameter lines (selector C 2, range 0, sensors at the given code).
    static std::vector<uint16_t> rawFrame(uint16_t refGray, int refX, int refY, uint16_t code)
    {
        std::vector<uint16_t> f(size_t(W) * (H + 2), 0);
        std::fill(f.begin(), f.begin() + W * H, uint16_t(5000));
        f[size_t(refY) * W + size_t(refX)] = refGray;
        uint16_t* first = f.data() + size_t(W) * H;
        first[0] = code;
        first[1] = code;
        first[2] = code;
        first[5] = 2;  // selector C
        first[20] = code;
        first[27] = code;
        uint16_t* second = first + W;
        const int32_t ambient = 20000, humidity = 50000, flag = 1;
        std::memcpy(second + 8, &ambient, 4);
        std::memcpy(second + 10, &humidity, 4);
        std::memcpy(second + 12, &flag, 4);
        return f;
    }

private slots:
    void measuredBaseGrayIsSmoothedAfterTheFirstFrame()
    {
        KalorixInstance k(W, H);
        QVERIFY(k.ok());
        MT_Context* c = k.handle();
        QCOMPARE(k.load(readFile(QDir(casesDir()).filePath("blocks/cur_1028_32.bin"))), 0);
        const uint16_t code = uint16_t(std::lround((c->block->calibTemp[2] - c->block->convOffset) / c->block->convGain));
        QCOMPARE(k.set(15, 32), 0);
        QCOMPARE(k.set(22, 1), 0);
        QCOMPARE(k.set(23, 10), 0);
        QCOMPARE(k.set(24, 20), 0);
        QCOMPARE(k.set(30, 4), 0);
        QCOMPARE(k.set(46, 1), 0); // the reference temperature ignores it

        // First measurement: taken as it is, although it lies within 30.
        c->curBaseGray = 7990;
        std::vector<uint16_t> f = rawFrame(8000, 10, 20, code);
        QCOMPARE(MT_SetConfig(c, 7, f.data(), int(f.size() * 2)), 0);
        QCOMPARE(c->curBaseGray, 8000);
        QCOMPARE(k.value(28), 8000);

        // baseTemp is the reference body's black-body temperature.
        MT_Point body{};
        body.emissivity = c->param[MT_P_REF_EMISSIVITY].f;
        body.reflectedTemp = c->param[MT_P_AMBIENT].f;
        float t;
        double bb;
        QCOMPARE(mt_frame_trsmit(c, 0.002f, &t), 0);
        QCOMPARE(MT_Objtemp2BBtemp(c, &body, 40.0f, t, &bb), 0);
        QCOMPARE(c->baseTemp, float(bb));

        // 31 above: taken; 30 above: (new + 3 x prev) / 4.
        f = rawFrame(8031, 10, 20, code);
        QCOMPARE(MT_SetConfig(c, 7, f.data(), int(f.size() * 2)), 0);
        QCOMPARE(c->curBaseGray, 8031);
        f = rawFrame(8061, 10, 20, code);
        QCOMPARE(MT_SetConfig(c, 7, f.data(), int(f.size() * 2)), 0);
        QCOMPARE(c->curBaseGray, 8038);
        QCOMPARE(k.value(28), 8038);

        // Beyond the gray range: refused, the base gray stays.
        f = rawFrame(20000, 10, 20, code);
        QCOMPARE(MT_SetConfig(c, 7, f.data(), int(f.size() * 2)), -307);
        QCOMPARE(c->curBaseGray, 8038);
        QCOMPARE(k.value(28), 8038);

        // Point conversions keep the measured base gray.
        MT_Point p{};
        p.gray = 9000;
        p.emissivity = 0.97f;
        p.distance = 1.0f;
        QCOMPARE(MT_Process(c, 0, &p, 1), 0);
        QCOMPARE(c->curBaseGray, 8038);

        // Key 8 has no frame: the base gray is computed.
        QCOMPARE(MT_SetConfig(c, 8, f.data() + size_t(W) * H, W * 4), 0);
        QVERIFY2(c->curBaseGray != 8038, "the base gray kept its earlier value");
    }
};

QTEST_GUILESS_MAIN(TestKalorixRefBody)
#include "tst_kalorix_refbody.moc"
