// Tests of the image the analysis makes of an opened picture: the image
// pipeline's settings, the manual window, the colouring in every display
// mode with its highlight thresholds, and the picture-in-picture and scaling
// conversions.
#include "AnalysisConversions.h"
#include "ColouringRange.h"
#include "HotPicAnlyzAlgo.h"
#include "Imaqon.h"
#include "OfflinePicAnlyzAlgo.h"
#include "PicAnlyzAlgoFixture.h"
#include "RaskelTesting.h"
#include "VarnelTesting.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace Zentho;

namespace
{

// The visible picture matched onto the thermal one, shown as RGB with
// R = Y + 1.402 (Cr - 128), G = Y - 0.34414 (Cb - 128) - 0.71414 (Cr - 128),
// B = Y + 1.772 (Cb - 128), each truncated into 0..255.
QByteArray matchedVisibleAsRgb(const OfflinePicMaterialTaked& pic)
{
    const TakedPicInfo info = pic.getPicInfo();
    const int w = info.analysisFrameSize.width(), h = info.analysisFrameSize.height();
    QByteArray visible = pic.getVisibleFrame();
    QByteArray thermal = pic.getProcessedImage();
    const QByteArray fp = pic.getImageParam().fusionParams;
    IMAQON_TVMParamInfo match {};
    match.VisionImageFrame = { unsigned(visible.size()), quint16(info.visibleImageSize.width()),
        quint16(info.visibleImageSize.height()), 2.0f, IMAQON_FRAME_NV16,
        reinterpret_cast<unsigned char*>(visible.data()) };
    match.ThermalImageFrame = { unsigned(w * h), quint16(w), quint16(h), 1.0f, IMAQON_FRAME_GRAY8,
        reinterpret_cast<unsigned char*>(thermal.data()) };
    unsigned int* params[6] = { &match.uMatchParam1, &match.uMatchParam2, &match.uMatchParam3,
        &match.uMatchParam4, &match.uMatchParam5, &match.uMatchParam6 };
    const int offsets[6] = { 0, 8, 12, 16, 20, 24 };
    for (int i = 0; i < 6; ++i)
        *params[i] = qFromLittleEndian<quint32>(fp.constData() + offsets[i]);
    QByteArray nv16(w * h * 3, '\0');
    IMAQON_ImageFrameInfo out {};
    out.uFrameLenth = unsigned(w * h * 2);
    out.pFrame = reinterpret_cast<unsigned char*>(nv16.data());
    if (!IMAQON_TVM_THERMAL_VISIONG_MATCH_C(&out, &match))
        return {};
    QByteArray rgb(w * h * 3, '\0');
    auto clip = [](double v) { return char(v < 0 ? 0 : (v > 255 ? 255 : int(v))); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double yy = uint8_t(nv16[y * w + x]);
            const double cb = uint8_t(nv16[w * h + y * w + (x & ~1)]) - 128.0;
            const double cr = uint8_t(nv16[w * h + y * w + (x & ~1) + 1]) - 128.0;
            char* p = rgb.data() + 3 * (y * w + x);
            p[0] = clip(yy + 1.402 * cr);
            p[1] = clip(yy - 0.34414 * cb - 0.71414 * cr);
            p[2] = clip(yy + 1.772 * cb);
        }
    }
    return rgb;
}

} // namespace

class TestPicAnlyzAlgoImage : public QObject, private PicAnlyzAlgoFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { createManager(); }

    void processImageKeys()
    {
        const int index = open("scene_radiometric");
        OfflinePicMaterialTaked* pic = m_manager->getOfflinePicMaterialTaked(index);
        OfflinePicAnlyzAlgo algo(index);
        QVERIFY(algo.measureAllRules());
        pic->setModified(false);
        RaskelTest_ClearSetValues();
        QVERIFY(algo.processImage());
        int value = -1;
        QVERIFY(RaskelTest_LastSetValue(1312, &value));
        QCOMPARE(value, 0);
        QVERIFY(RaskelTest_LastSetValue(769, &value));
        QCOMPARE(value, 64);
        QVERIFY(RaskelTest_LastSetValue(770, &value));
        QCOMPARE(value, 256);
        QVERIFY(RaskelTest_LastSetValue(1321, &value));
        QCOMPARE(value, pic->getThermalParam().rangeMode == 1 ? 1 : 2);
        const OfflineImageParam ip = pic->getImageParam();
        QVERIFY(ip.autoHigh > ip.autoLow);
        QVERIFY(!pic->isModified());
        QCOMPARE(pic->getProcessedImage().size(), pic->getPicInfo().analysisFrameSize.width()
                * pic->getPicInfo().analysisFrameSize.height());

        OfflineImageParam manual = ip;
        manual.agcMode = AgcManual;
        manual.manualLow = 20.0f;
        manual.manualHigh = 40.0f;
        pic->setImageParam(manual);
        QVERIFY(algo.processImage());
        QVERIFY(RaskelTest_LastSetValue(1312, &value));
        QCOMPARE(value, 9);

        // A limit the calibration cannot map: the image is still made.
        manual.manualHigh = 900.0f;
        pic->setImageParam(manual);
        pic->setProcessedImage(QByteArray());
        QVERIFY(!algo.processImage());
        QCOMPARE(lastError(), qMakePair(3, 0xE10133));
        QVERIFY(!pic->getProcessedImage().isEmpty());
        manual.manualHigh = 40.0f;
        manual.manualLow = -90.0f;
        pic->setImageParam(manual);
        QVERIFY(!algo.processImage());
        QCOMPARE(lastError(), qMakePair(3, 0xE10132));

        // A failed create keeps the image made before.
        pic->setProcessedImage(QByteArray("kept"));
        RaskelTest_FailNextCall("IFR_ISP_Create", -1);
        QVERIFY(algo.processImage());
        QCOMPARE(pic->getProcessedImage(), QByteArray("kept"));

        // Without the parameter file nothing is made.
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        setAppFolderOverride(empty.path() + QStringLiteral("/"));
        QTest::ignoreMessage(QtDebugMsg, "Read paramList error!!!");
        QVERIFY(!algo.processImage());
        setAppFolderOverride(QCoreApplication::applicationDirPath() + QStringLiteral("/"));
        m_manager->removeMaterialTaked(index);
    }

    void manualWindowMapsLinearly()
    {
        const int index = open("scene_radiometric");
        OfflinePicMaterialTaked* pic = m_manager->getOfflinePicMaterialTaked(index);
        OfflinePicAnlyzAlgo algo(index);
        OfflineImageParam ip = pic->getImageParam();
        ip.agcMode = AgcManual;
        ip.manualLow = 19.5f;
        ip.manualHigh = 90.25f;
        pic->setImageParam(ip);
        QVERIFY(algo.processImage());
        // The window's ends go to gray with the parameters the file holds.
        const QJsonObject expected
            = reference("scene_radiometric",
                QJsonObject { { "manualWindow", QJsonArray { double(ip.manualLow), double(ip.manualHigh) } } })
                  .value("gain")
                  .toObject();
        QVERIFY2(!expected.isEmpty(), "the python3 reference ran");
        const QByteArray image = pic->getProcessedImage();
        QVector<int> histogram(256, 0);
        qint64 sum = 0;
        for (char c : image) {
            ++histogram[uint8_t(c)];
            sum += uint8_t(c);
        }
        QCOMPARE(sum, qint64(expected.value("sum").toDouble()));
        for (int k = 0; k < 256; ++k)
            QCOMPARE(histogram[k], expected.value("histogram").toArray().at(k).toInt());
        const QJsonArray first = expected.value("first").toArray();
        for (int i = 0; i < first.size(); ++i)
            QCOMPARE(int(uint8_t(image[i])), first.at(i).toInt());
        m_manager->removeMaterialTaked(index);
    }

    void trailerKey770ByWidth_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expected");
        QTest::newRow("300 wide") << "narrow_trailer_300" << 32;
        QTest::newRow("301 wide") << "narrow_trailer_301" << 256;
    }

    void trailerKey770ByWidth()
    {
        QFETCH(QString, name);
        QFETCH(int, expected);
        const int index = open(name.toUtf8().constData());
        HotPicMaterialTaked* pic = m_manager->getHotPicMaterialTaked(index);
        QVERIFY(pic != nullptr);
        pic->addRule(wholePictureRule(pic->getPicInfo().rawFrameSize.width(), pic->getPicInfo().rawFrameSize.height()));
        HotPicAnlyzAlgo algo(index);
        QVERIFY(algo.measureAllRules());
        RaskelTest_ClearSetValues();
        QVERIFY(algo.processImage());
        int value = -1;
        QVERIFY(RaskelTest_LastSetValue(770, &value));
        QCOMPARE(value, expected);
        m_manager->removeMaterialTaked(index);
    }

    void uniformTrailerShowsOneFlatImage()
    {
        const int index = open("uniform_trailer");
        HotPicMaterialTaked* pic = m_manager->getHotPicMaterialTaked(index);
        pic->addRule(wholePictureRule(64, 48));
        HotPicAnlyzAlgo algo(index);
        QVERIFY(algo.measureAllRules());
        QVERIFY(algo.processImage());
        const QByteArray image = pic->getProcessedImage();
        QCOMPARE(image.size(), 64 * 48);
        QCOMPARE(image.count(image.at(0)), image.size());
        ColorizedImage out;
        QVERIFY(algo.colorizeImage(out));
        QCOMPARE(out.format, uint8_t(8));
        m_manager->removeMaterialTaked(index);
    }

    // Two hot pixels in a frame at one temperature fall inside the cut of
    // the automatic window, which would close to that one temperature.
    void nearlyUniformPictureColouredByItsRange()
    {
        const int index = open("truth_hot_pixels");
        OfflinePicMaterialTaked* pic = m_manager->getOfflinePicMaterialTaked(index);
        QVERIFY(pic);
        OfflinePicAnlyzAlgo algo(index);
        QVERIFY(algo.measureAllRules());
        QVERIFY(algo.processImage());
        const ColouringRange range = colouringRange(*m_manager, index);
        QVERIFY(range.known && !range.manual);
        QVERIFY2(qAbs(range.low - 25.0f) < 0.5f, qPrintable(QString::number(range.low)));
        QVERIFY2(qAbs(range.high - 300.0f) < 1.0f, qPrintable(QString::number(range.high)));
        // The bar's ends are the image's ends: the background at the bottom,
        // the hot pixels at the top.
        const QByteArray image = pic->getProcessedImage();
        const int w = pic->getPicInfo().analysisFrameSize.width();
        QCOMPARE(image.size(), w * pic->getPicInfo().analysisFrameSize.height());
        QCOMPARE(int(uint8_t(image.at(60 * w + 40))), 255);
        QCOMPARE(int(uint8_t(image.at(60 * w + 101))), 255);
        QCOMPARE(image.count(char(0)), image.size() - 2);
        m_manager->removeMaterialTaked(index);
    }

    void colorizeDisplayModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("thermal") << 1;
        QTest::newRow("visible") << 2;
        QTest::newRow("fusion") << 3;
        QTest::newRow("picture in picture") << 4;
    }

    void colorizeDisplayModes()
    {
        QFETCH(int, mode);
        const int index = open("scene_radiometric");
        OfflinePicMaterialTaked* pic = m_manager->getOfflinePicMaterialTaked(index);
        OfflinePicAnlyzAlgo algo(index);
        QVERIFY(algo.measureAllRules());
        QVERIFY(algo.processImage());
        // A visible picture of stripes, as NV16 at its own size.
        const QSize vis = pic->getPicInfo().visibleImageSize;
        QByteArray nv16(vis.width() * vis.height() * 2, char(128));
        for (int i = 0; i < vis.width() * vis.height(); ++i)
            nv16[i] = char((i % vis.width()) / 8 % 2 ? 200 : 40);
        pic->setVisibleFrame(nv16);
        OfflineImageParam ip = pic->getImageParam();
        ip.setDisplayMode(mode);
        pic->setImageParam(ip);
        ColorizedImage out;
        QVERIFY(algo.colorizeImage(out));
        const QSize shown = pic->getPicInfo().analysisFrameSize;
        QCOMPARE(out.format, uint8_t(8));
        QCOMPARE(int(out.width), shown.width());
        QCOMPARE(int(out.height), shown.height());
        QCOMPARE(int(out.byteLength), shown.width() * shown.height() * 3);
        QCOMPARE(out.pixels.size(), int(out.byteLength));
        if (mode == 2)
            QCOMPARE(out.pixels, matchedVisibleAsRgb(*pic));
        m_manager->removeMaterialTaked(index);
    }

    void colorizeUnknownModeGivesAnEmptyImage()
    {
        const int index = open("scene_radiometric");
        OfflinePicMaterialTaked* pic = m_manager->getOfflinePicMaterialTaked(index);
        OfflinePicAnlyzAlgo algo(index);
        OfflineImageParam ip = pic->getImageParam();
        ip.setDisplayMode(9);
        pic->setImageParam(ip);
        ColorizedImage out;
        QVERIFY(algo.colorizeImage(out));
        QCOMPARE(int(out.width), 0);
        QCOMPARE(int(out.height), 0);
        QCOMPARE(out.pixels.count('\0'), out.pixels.size());
        m_manager->removeMaterialTaked(index);
    }

    // Highlight thresholds go over in whole degrees for radiometric pictures
    // (36.7 as 36) and are held inside the gray range for trailer pictures.
    void highlightThresholds()
    {
        const int index = open("scene_radiometric");
        OfflinePicMaterialTaked* pic = m_manager->getOfflinePicMaterialTaked(index);
        OfflinePicAnlyzAlgo algo(index);
        QVERIFY(algo.measureAllRules());
        QVERIFY(algo.processImage());
        OfflineImageParam ip = pic->getImageParam();
        ip.setDisplayMode(1);
        ip.highlightOn = 1;
        ip.colorCode = 1;
        ip.threshold1 = 36.7f;
        pic->setImageParam(ip);
        ColorizedImage out;
        QVERIFY(algo.colorizeImage(out));
        ISP_ConfigRecord record {};
        QVERIFY(VarnelTest_LastConfigRecord(&record) > 0);
        float whole = 0, next = 0;
        unsigned threshold = 0;
        for (unsigned i = 0; i < record.count; ++i) {
            if (record.pairs[i].key == ISP_KEY_HIGH_THRESHOLD)
                threshold = record.pairs[i].value;
        }
        // The threshold's gray reads back as 36 degrees, not 36.7.
        QVERIFY(algo.grayToTemp(whole, int(threshold)));
        QVERIFY(algo.grayToTemp(next, int(threshold) + 1));
        QVERIFY2(whole <= 36.0f + 1e-3f && next > 36.0f - 1e-3f, qPrintable(QStringLiteral("%1 %2").arg(whole).arg(next)));
        m_manager->removeMaterialTaked(index);

        const int trailer = open("scene_trailer");
        HotPicMaterialTaked* hotPic = m_manager->getHotPicMaterialTaked(trailer);
        hotPic->addRule(wholePictureRule(640, 480));
        HotPicAnlyzAlgo hot(trailer);
        QVERIFY(hot.measureAllRules());
        QVERIFY(hot.processImage());
        HotImageParam hp = hotPic->getImageParam();
        hp.highlightOn = 1;
        hp.colorCode = 2;
        hp.threshold2 = -500.0f;
        hotPic->setImageParam(hp);
        QVERIFY(hot.colorizeImage(out));
        QVERIFY(VarnelTest_LastConfigRecord(&record) > 0);
        for (unsigned i = 0; i < record.count; ++i) {
            if (record.pairs[i].key == ISP_KEY_LOW_THRESHOLD)
                QCOMPARE(record.pairs[i].value, 0u);
        }
        m_manager->removeMaterialTaked(trailer);
    }

    void pipRectangle_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("inside") << QRect(10, 20, 100, 60) << QRect(10, 20, 100, 60);
        QTest::newRow("x below 1") << QRect(0, 20, 100, 60) << QRect(0, 20, 100, 60);
        QTest::newRow("negative x") << QRect(-7, 20, 100, 60) << QRect(0, 20, 100, 60);
        QTest::newRow("width 1 copies 2") << QRect(10, 20, 1, 1) << QRect(10, 20, 2, 2);
        QTest::newRow("odd width and start") << QRect(11, 21, 101, 61) << QRect(10, 20, 100, 60);
        QTest::newRow("past the right edge") << QRect(600, 470, 100, 60) << QRect(600, 470, 40, 10);
        QTest::newRow("start past the edge") << QRect(700, 500, 10, 10) << QRect(638, 478, 2, 2);
    }

    void pipRectangle()
    {
        QFETCH(QRect, rect);
        QFETCH(QRect, expected);
        QCOMPARE(AnalysisConversions::clampPipRect(rect, 640, 480), expected);
    }

    void scaleBilinear()
    {
        const QByteArray src = QByteArray::fromHex("00285078" "0a3c6ea0" "c8b4a08c" "ff00ff00");
        const int golden[8][8] = {
            { 0, 10, 30, 50, 70, 90, 110, 120 },
            { 3, 13, 35, 56, 77, 98, 120, 130 },
            { 8, 20, 44, 67, 91, 115, 139, 150 },
            { 58, 66, 82, 99, 115, 131, 147, 155 },
            { 153, 152, 151, 150, 148, 147, 146, 145 },
            { 214, 194, 155, 147, 172, 164, 125, 105 },
            { 241, 192, 94, 92, 185, 182, 84, 35 },
            { 255, 191, 64, 64, 191, 191, 64, 0 },
        };
        const QByteArray out = AnalysisConversions::scaleBilinear128(src, 4, 4, 8, 8);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                QCOMPARE(int(uint8_t(out[y * 8 + x])), golden[y][x]);
        }
        QCOMPARE(AnalysisConversions::scaleBilinear128(src, 4, 4, 4, 4), src);
    }
};

QTEST_MAIN(TestPicAnlyzAlgoImage)
#include "tst_picanlyzalgo_image.moc"
