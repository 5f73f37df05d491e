// Rule points between thousandths and pixels: a pixel written and read back
// is the same pixel on every frame of up to 1000 pixels, a written value
// read and written again is the same value on every frame, and the far edge
// and values beyond the frame land on its pixels.
#include "RuleCoordinates.h"

#include <QTest>

using namespace Zentho;

class TestRuleCoordinates : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void readsThePixelHoldingThePoint_data();
    void readsThePixelHoldingThePoint();
};

void TestRuleCoordinates::roundTrip_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pixel");
    for (int size : { 160, 320, 384, 640, 1000, 1280, 2400 }) {
        for (int pixel : { 0, 1, size / 2, size - 1 })
            QTest::addRow("%d wide, pixel %d", size, pixel) << size << pixel;
    }
    // Sizes whose pixel centres fall on half a thousandth, and a 120-high frame.
    QTest::newRow("120 high, pixel 1") << 120 << 1;
    QTest::newRow("1000 wide, pixel 499") << 1000 << 499;
}

void TestRuleCoordinates::roundTrip()
{
    QFETCH(int, size);
    QFETCH(int, pixel);
    const uint32_t written = pixelToThousandths(pixel, size);
    QVERIFY(written <= 1000);
    const int read = thousandthsToPixel(written, size);
    if (size <= 1000)
        QCOMPARE(read, pixel);
    else
        QVERIFY2(std::abs(read - pixel) <= size / 1000, qPrintable(QString::number(read)));
    // Saving a reopened rule stores the same bytes, at every size.
    QCOMPARE(pixelToThousandths(read, size), written);
    QCOMPARE(thousandthsToPixel(pixelToThousandths(read, size), size), read);
    // On a frame of up to 1000 pixels the value is the one nearest the
    // pixel's centre among those read as the pixel.
    if (size <= 1000) {
        const double centre = (pixel + 0.5) * 1000.0 / size;
        for (int other = 0; other <= 1000; ++other) {
            if (thousandthsToPixel(other, size) == pixel)
                QVERIFY2(std::abs(other - centre) >= std::abs(double(written) - centre),
                    qPrintable(QStringLiteral("%1 lies nearer the centre than %2").arg(other).arg(written)));
        }
    }
}

void TestRuleCoordinates::readsThePixelHoldingThePoint_data()
{
    QTest::addColumn<int>("thousandths");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pixel");
    // The point P1 of the example picture on its 160 x 120 canvas.
    QTest::newRow("815 of 160") << 815 << 160 << 130;
    QTest::newRow("537 of 120") << 537 << 120 << 64;
    // 100 of 830 was read back as 99 by the former pair.
    QTest::newRow("written 100 of 830") << int(pixelToThousandths(100, 830)) << 830 << 100;
    QTest::newRow("exactly on a pixel's edge") << 500 << 160 << 80;
    QTest::newRow("the far edge is the last pixel") << 1000 << 160 << 159;
    QTest::newRow("beyond the frame") << 1200 << 160 << 159;
    QTest::newRow("empty frame") << 500 << 0 << 0;
}

void TestRuleCoordinates::readsThePixelHoldingThePoint()
{
    QFETCH(int, thousandths);
    QFETCH(int, size);
    QFETCH(int, pixel);
    QCOMPARE(thousandthsToPixel(thousandths, size), pixel);
}

QTEST_GUILESS_MAIN(TestRuleCoordinates)
#include "tst_rulecoordinates.moc"
