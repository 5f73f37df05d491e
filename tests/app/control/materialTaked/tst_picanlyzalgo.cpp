// Tests of the analysis of opened pictures: rule measurement against an
// independent python3 reference and the scene the generator wrote, the range
// states and error codes, the image pipeline's settings and the colouring.
#include "AnalysisConversions.h"
#include "Common.h"
#include "Folders.h"
#include "HotPicAnlyzAlgo.h"
#include "Imaqon.h"
#include "LastError.h"
#include "MaterialTakedManager.h"
#include "OfflinePicAnlyzAlgo.h"
#include "RaskelTesting.h"
#include "Rule.h"
#include "TermiqTesting.h"
#include "VarnelTesting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>

using namespace Zentho;

namespace
{

QString picturePath(const char* name)
{
    return QStringLiteral(OSTREL_ANALYSIS_PICTURES "/") + QLatin1String(name) + QStringLiteral(".jpg");
}

// The last error as {category, code}.
QPair<int, int> lastError()
{
    const Plexo::ErrorCode e = Plexo::getLastError();
    return qMakePair(int(e.category), int(e.code));
}

QJsonObject readJson(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
}

QJsonObject sidecar(const char* name)
{
    return readJson(QStringLiteral(OSTREL_ANALYSIS_PICTURES "/") + QLatin1String(name) + QStringLiteral(".json"));
}

// Rule 0 over the whole frame, as the work area adds it to trailer pictures.
std::unique_ptr<Rule> wholePictureRule(int w, int h)
{
    RuleParam p;
    p.name = "G";
    p.pointCount = 4;
    const uint32_t x = pixelToThousandths(w - 1, w);
    const uint32_t y = pixelToThousandths(h - 1, h);
    p.points[1] = { x, 0 };
    p.points[2] = { x, y };
    p.points[3] = { 0, y };
    return std::make_unique<Rule>(0, WholePictureRule, p);
}

// The rule named name of a picture, or null.
Rule* ruleNamed(MaterialTaked* pic, const QByteArray& name)
{
    for (Rule* rule : pic->getRules()) {
        if (rule->getRuleParam().name == name)
            return rule;
    }
    return nullptr;
}

// Every rule of a picture measured with these parameters, as a test row
// names them to the reference too.
void setRuleParameters(MaterialTaked* pic, const QJsonObject& rules)
{
    for (Rule* rule : pic->getRules()) {
        RuleParam p = rule->getRuleParam();
        if (rules.contains("emissivity"))
            p.fRuleEmissivity = float(rules.value("emissivity").toDouble());
        if (rules.contains("reflected"))
            p.reflectedTemp = float(rules.value("reflected").toDouble());
        if (rules.contains("distance"))
            p.distance = float(rules.value("distance").toDouble());
        rule->setRuleParam(p);
    }
}

} // namespace

class TestPicAnlyzAlgo : public QObject
{
    Q_OBJECT

private:
    MaterialTakedManager* m_manager = nullptr;

    MaterialTaked* opened(int index) const
    {
        if (OfflinePicMaterialTaked* pic = m_manager->getOfflinePicMaterialTaked(index))
            return pic;
        return m_manager->getHotPicMaterialTaked(index);
    }

    int open(const char* name)
    {
        if (!m_manager->addMaterialTaked(picturePath(name).toUtf8())) {
            qWarning() << "cannot open" << name << lastError();
            return 0;
        }
        int last = 0;
        for (int i = 1; i < 100; ++i) {
            if (m_manager->isMaterialTakedExist(i))
                last = i;
        }
        return last;
    }

    // A trailer picture with rule 0 and the rules of the radiometric scene.
    int openTrailerWithRules(const char* name)
    {
        const int index = open(name);
        HotPicMaterialTaked* pic = m_manager->getHotPicMaterialTaked(index);
        if (pic == nullptr)
            return 0;
        const QSize size = pic->getPicInfo().rawFrameSize;
        pic->addRule(wholePictureRule(size.width(), size.height()));
        const int radiometric = open("scene_radiometric");
        for (const Rule* rule : m_manager->getOfflinePicMaterialTaked(radiometric)->getRules()) {
            if (rule->getId() != 0)
                pic->addRule(std::make_unique<Rule>(rule->getId(), rule->getType(), rule->getRuleParam()));
        }
        m_manager->removeMaterialTaked(radiometric);
        return index;
    }

    // The visible picture matched onto the thermal one, shown as RGB with
    // R = Y + 1.402 (Cr - 128), G = Y - 0.34414 (Cb - 128) - 0.71414 (Cr - 128),
    // B = Y + 1.772 (Cb - 128), each truncated into 0..255.
    static QByteArray matchedVisibleAsRgb(const OfflinePicMaterialTaked& pic)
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

    // What the python3 reference makes of a picture's sidecar with the
    // changes a test row names; a failing run fails the test with python's
    // standard error.
    static QJsonObject reference(const char* name, const QJsonObject& overrides = {})
    {
        QTemporaryDir dir;
        if (!dir.isValid())
            return {};
        const QString given = dir.filePath(QStringLiteral("overrides.json"));
        const QString out = dir.filePath(QStringLiteral("expected.json"));
        QFile f(given);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(QJsonDocument(overrides).toJson());
        f.close();
        QProcess python;
        python.start(QStringLiteral("python3"),
            { QStringLiteral(OSTREL_ANALYSIS_REFERENCE),
                QStringLiteral(OSTREL_ANALYSIS_PICTURES "/") + QLatin1String(name) + QStringLiteral(".json"), given,
                out });
        const bool finished = python.waitForFinished(300000);
        if (!finished || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
            QTest::qFail(qPrintable(QStringLiteral("the python3 reference failed: ")
                             + QString::fromLocal8Bit(python.readAllStandardError())),
                __FILE__, __LINE__);
            return {};
        }
        return readJson(out);
    }

private slots:
    void initTestCase()
    {
        m_manager = new MaterialTakedManager(qApp);
        setAppFolderOverride(QCoreApplication::applicationDirPath() + QStringLiteral("/"));
    }

    void measureAllRulesAgreesWithTheReference_data()
    {
        QTest::addColumn<bool>("radiometric");
        QTest::addColumn<QJsonObject>("rules");
        QTest::newRow("radiometric") << true << QJsonObject();
        QTest::newRow("radiometric, emissivity 0.5, reflected 50, 20 m")
            << true << QJsonObject { { "emissivity", 0.5 }, { "reflected", 50.0 }, { "distance", 20.0 } };
        QTest::newRow("trailer") << false << QJsonObject();
    }

    // The picture as filled from its file, measured, against the reference
    // fed from the generator's sidecar: a parameter misread while filling
    // (distance, emissivity, reflected temperature, humidity) shows here.
    void measureAllRulesAgreesWithTheReference()
    {
        QFETCH(bool, radiometric);
        QFETCH(QJsonObject, rules);
        const char* name = radiometric ? "scene_radiometric" : "scene_trailer";
        const int index = radiometric ? open(name) : openTrailerWithRules(name);
        MaterialTaked* pic = opened(index);
        QVERIFY(pic != nullptr);
        setRuleParameters(pic, rules);
        std::unique_ptr<PicAnlyzAlgo> algo;
        if (radiometric)
            algo = std::make_unique<OfflinePicAnlyzAlgo>(index);
        else
            algo = std::make_unique<HotPicAnlyzAlgo>(index);
        QVERIFY(algo->measureAllRules());

        const QJsonObject expected = reference(name, QJsonObject { { "rules", rules } });
        QVERIFY(!expected.isEmpty());
        QCOMPARE(expected.size(), pic->getRuleCount());
        const double tolerance = radiometric ? 0.001 : 0.0;
        for (const Rule* rule : pic->getRules()) {
            const RuleResult r = rule->getRuleResult();
            const QJsonObject e = expected.value(QString::fromUtf8(r.name)).toObject();
            const QString at = QString::fromUtf8(r.name);
            QVERIFY2(!e.isEmpty(), qPrintable(at));
            auto near = [tolerance](double a, double b) { return std::fabs(a - b) <= tolerance + 1e-9 * std::fabs(b); };
            QVERIFY2(near(r.maxTemp, e.value("maxTemp").toDouble()),
                qPrintable(at + QStringLiteral(" max %1 want %2").arg(r.maxTemp).arg(e.value("maxTemp").toDouble())));
            QVERIFY2(near(r.minTemp, e.value("minTemp").toDouble()),
                qPrintable(at + QStringLiteral(" min %1 want %2").arg(r.minTemp).arg(e.value("minTemp").toDouble())));
            QVERIFY2(std::fabs(r.avgTemp - e.value("avgTemp").toDouble()) <= (radiometric ? 0.001 : 1e-4),
                qPrintable(at + QStringLiteral(" avg %1 want %2").arg(r.avgTemp).arg(e.value("avgTemp").toDouble())));
            QCOMPARE(r.maxX, e.value("maxX").toInt());
            QCOMPARE(r.maxY, e.value("maxY").toInt());
            QCOMPARE(r.minX, e.value("minX").toInt());
            QCOMPARE(r.minY, e.value("minY").toInt());
            QCOMPARE(r.values.size(), e.value("count").toInt());
            double sum = 0;
            for (double v : r.values)
                sum += v;
            QVERIFY2(std::fabs(sum - e.value("sum").toDouble()) <= 1e-6 * std::fabs(sum) + 1e-6, qPrintable(at));
            QCOMPARE(bool(r.isAlarm), e.value("isAlarm").toBool());
            if (radiometric) {
                QCOMPARE(r.maxRangeState, e.value("maxState").toInt());
                QCOMPARE(r.minRangeState, e.value("minState").toInt());
                QCOMPARE(r.avgRangeState, e.value("avgState").toInt());
            }
            if (rule->getId() == 0) {
                QVERIFY2(near(r.centerTemp, e.value("centerTemp").toDouble()), qPrintable(at));
                QCOMPARE(r.centerX, e.value("centerX").toInt());
                QCOMPARE(r.centerY, e.value("centerY").toInt());
            }
        }
        m_manager->removeMaterialTaked(index);
    }

    void rulesReadAsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("all six shapes, 640 x 480") << "scene_radiometric";
        QTest::newRow("160 x 120, own emissivity") << "truth_wide";
    }

    // The rules the picture holds after opening are the ones the generator
    // wrote, so that the measurement above measures what was written.
    void rulesReadAsWritten()
    {
        QFETCH(QString, name);
        const int index = open(name.toUtf8().constData());
        MaterialTaked* pic = opened(index);
        QVERIFY(pic != nullptr);
        const QJsonObject expected = reference(name.toUtf8().constData());
        QVERIFY(!expected.isEmpty());
        QCOMPARE(pic->getRuleCount(), expected.size());
        for (const Rule* rule : pic->getRules()) {
            const RuleParam p = rule->getRuleParam();
            const QString at = QString::fromUtf8(p.name);
            const QJsonObject e = expected.value(at).toObject().value("rule").toObject();
            QVERIFY2(!e.isEmpty(), qPrintable(at));
            QCOMPARE(rule->getId(), e.value("id").toInt());
            QCOMPARE(rule->getType(), e.value("type").toInt());
            QCOMPARE(p.pointCount, e.value("pointCount").toInt());
            const QJsonArray points = e.value("points").toArray();
            for (int i = 0; i < p.pointCount; ++i) {
                QCOMPARE(int(p.points[i].x), points[i].toArray()[0].toInt());
                QCOMPARE(int(p.points[i].y), points[i].toArray()[1].toInt());
            }
            QCOMPARE(p.fRuleEmissivity, float(e.value("emissivity").toDouble()));
            QCOMPARE(p.distance, float(e.value("distance").toDouble()));
            QCOMPARE(p.reflectedTemp, float(e.value("reflected").toDouble()));
        }
        m_manager->removeMaterialTaked(index);
    }

    void averagesAreMeansOfTemperatures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("rule");
        QTest::newRow("gradient 0..100, rectangle") << "truth_gradient" << QByteArray("R1");
        QTest::newRow("gradient 0..100, whole frame") << "truth_gradient" << QByteArray("G");
        QTest::newRow("checkerboard 10/90, rectangle") << "truth_checker" << QByteArray("R1");
        QTest::newRow("checkerboard 10/90, polygon") << "truth_checker" << QByteArray("Po1");
        QTest::newRow("checkerboard 10/90, ellipse") << "truth_checker" << QByteArray("Ep1");
        QTest::newRow("line crossing two hot pixels") << "truth_hot_pixels" << QByteArray("L1");
        QTest::newRow("gradient 20..620, rectangle") << "truth_wide" << QByteArray("R1");
        QTest::newRow("gradient 20..620, whole frame") << "truth_wide" << QByteArray("G");
        QTest::newRow("emissivity 0.3, reflected 80, rectangle") << "truth_low_emissivity" << QByteArray("R1");
        QTest::newRow("uniform 25, rectangle") << "truth_uniform" << QByteArray("R1");
    }

    // A region's average is the mean of its pixels' temperatures: within half
    // a gray step of the scene's mean, equal to the reference's, and the same
    // from measureRule and measureAllRules. A uniform region reads its one
    // gray's temperature, as before.
    void averagesAreMeansOfTemperatures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, rule);
        const int index = open(name.toUtf8().constData());
        MaterialTaked* pic = opened(index);
        QVERIFY(pic != nullptr);
        OfflinePicAnlyzAlgo algo(index);
        QVERIFY(algo.measureAllRules());
        Rule* measured = ruleNamed(pic, rule);
        QVERIFY(measured != nullptr);
        const RuleResult all = measured->getRuleResult();
        QVERIFY(algo.measureRule(measured->getId()));
        const RuleResult one = measured->getRuleResult();
        QCOMPARE(one.avgTemp, all.avgTemp);
        QCOMPARE(one.avgRangeState, all.avgRangeState);

        const QJsonObject e = reference(name.toUtf8().constData()).value(QString::fromUtf8(rule)).toObject();
        QVERIFY(!e.isEmpty());
        const double truth = e.value("truthAvg").toDouble();
        const double halfStep = e.value("halfStep").toDouble();
        QVERIFY2(std::fabs(all.avgTemp - truth) <= halfStep + 1e-4,
            qPrintable(QStringLiteral("average %1, scene %2, half a gray step %3").arg(all.avgTemp).arg(truth).arg(halfStep)));
        QVERIFY2(std::fabs(all.avgTemp - e.value("avgTemp").toDouble()) <= 1e-3,
            qPrintable(QStringLiteral("average %1, reference %2").arg(all.avgTemp).arg(e.value("avgTemp").toDouble())));
        if (name == "truth_uniform") {
            QCOMPARE(all.avgTemp, all.maxTemp);
            QCOMPARE(all.avgTemp, all.minTemp);
            float t = 0;
            QVERIFY(algo.grayToTemp(t, int(all.values.first())));
            QCOMPARE(all.avgTemp, t);
        }
        m_manager->removeMaterialTaked(index);
    }

    // One scene as a trailer picture (temperatures) and as a radiometric
    // picture (grays): the same averages within a gray step.
    void trailerAndRadiometricAgree()
    {
        const int radiometric = open("truth_checker");
        const int trailer = open("truth_checker_trailer");
        HotPicMaterialTaked* hot = m_manager->getHotPicMaterialTaked(trailer);
        QVERIFY(hot != nullptr);
        hot->addRule(wholePictureRule(hot->getPicInfo().rawFrameSize.width(), hot->getPicInfo().rawFrameSize.height()));
        for (const Rule* rule : opened(radiometric)->getRules()) {
            if (rule->getId() != 0)
                hot->addRule(std::make_unique<Rule>(rule->getId(), rule->getType(), rule->getRuleParam()));
        }
        OfflinePicAnlyzAlgo offline(radiometric);
        HotPicAnlyzAlgo hotAlgo(trailer);
        QVERIFY(offline.measureAllRules());
        QVERIFY(hotAlgo.measureAllRules());
        const QJsonObject expected = reference("truth_checker");
        QVERIFY(!expected.isEmpty());
        for (const QByteArray name : { "R1", "L1", "Po1", "Ep1" }) {
            const double a = ruleNamed(opened(radiometric), name)->getRuleResult().avgTemp;
            const double b = ruleNamed(hot, name)->getRuleResult().avgTemp;
            const double step = 2 * expected.value(QString::fromUtf8(name)).toObject().value("halfStep").toDouble();
            QVERIFY2(std::fabs(a - b) <= step,
                qPrintable(QStringLiteral("%1: radiometric %2, trailer %3").arg(QString(name)).arg(a).arg(b)));
        }
        m_manager->removeMaterialTaked(radiometric);
        m_manager->removeMaterialTaked(trailer);
    }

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
            for (int i = 0; i < 6; ++i) {
                QTest::addRow("%s at %s", spots[i], range.name)
                    << QByteArray("out_of_range") << ("T" + QByteArray::number(i)) << range.range;
            }
        }
        // The same spots at emissivity 0.95: 650 and -30 degrees lie beyond
        // the detector's ends and are stored as its last and first gray.
        for (int i = 0; i < 6; ++i) {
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
        QVERIFY(!e.isEmpty());
        QVERIFY2(std::fabs(r.avgTemp - e.value("avgTemp").toDouble()) <= 1e-3,
            qPrintable(QStringLiteral("%1, want %2").arg(r.avgTemp).arg(e.value("avgTemp").toDouble())));
        QCOMPARE(r.avgRangeState, e.value("avgState").toInt());
        QCOMPARE(r.maxRangeState, r.avgRangeState);
        const double law = e.value("lawMax").toDouble();
        if (law < -20.0 || law > 550.0)
            QVERIFY2(r.avgRangeState != 0, qPrintable(QStringLiteral("%1 reads as inside the range").arg(law)));
        if (spot == "T0" && range.value("mode").toInt() == 2) {
            QCOMPARE(r.avgTemp, 577.5f);
            QCOMPARE(r.avgRangeState, 3);
        }
        // At the detector's ends the reading is far outside on its side,
        // though the law's value there lies just outside the range.
        const int gray = e.value("maxGray").toInt();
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
        const RulePoint at = ruleNamed(pic, spot)->getRuleParam().points[0];
        const int x = thousandthsToPixel(at.x, info.rawFrameSize.width());
        const int y = thousandthsToPixel(at.y, info.rawFrameSize.height());
        float cursor = 0;
        int state = -1;
        QVERIFY(algo.getPointTemp(cursor, state, x * info.analysisFrameSize.width() / info.rawFrameSize.width(),
            y * info.analysisFrameSize.height() / info.rawFrameSize.height()));
        QCOMPARE(cursor, r.avgTemp);
        QCOMPARE(state, r.avgRangeState);
        m_manager->removeMaterialTaked(index);
    }

    // The spot rules measure with the picture's own parameters: each reads
    // its scene temperature within half a gray step of the calibration.
    void spotsReadTheirSceneTemperature()
    {
        const QJsonArray spots = sidecar("scene_radiometric").value("spots").toArray();
        const QJsonObject expected = reference("scene_radiometric");
        QVERIFY(!expected.isEmpty());
        const int radiometric = open("scene_radiometric");
        const int trailer = openTrailerWithRules("scene_trailer");
        OfflinePicAnlyzAlgo offline(radiometric);
        HotPicAnlyzAlgo hot(trailer);
        QVERIFY(offline.measureAllRules());
        QVERIFY(hot.measureAllRules());
        for (int i = 0; i < spots.size(); ++i) {
            const QByteArray name = "S" + QByteArray::number(i);
            const double t = spots[i].toObject().value("temperature").toDouble();
            const RuleResult r = ruleNamed(opened(radiometric), name)->getRuleResult();
            const double halfStep = expected.value(QString::fromUtf8(name)).toObject().value("halfStep").toDouble();
            QVERIFY(halfStep > 0);
            QVERIFY2(std::fabs(r.avgTemp - t) <= halfStep + 1e-4,
                qPrintable(QStringLiteral("%1: %2 for %3").arg(QString(name)).arg(r.avgTemp).arg(t)));
            QCOMPARE(ruleNamed(opened(trailer), name)->getRuleResult().avgTemp, float(t));
        }
        m_manager->removeMaterialTaked(radiometric);
        m_manager->removeMaterialTaked(trailer);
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
        QTest::newRow("ten below stays") << -30.0 << -20.0 << 150.0 << -30.0 << 1;
        QTest::newRow("far below") << -30.5 << -20.0 << 150.0 << -30.0 << 2;
        QTest::newRow("just above") << 157.5 << -20.0 << 150.0 << 157.5 << 1;
        QTest::newRow("far above") << 158.0 << -20.0 << 150.0 << 157.5 << 3;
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
        TermiqTest_TakeConversionCount();
        QVERIFY(algo.measureRule(0));
        const int ruleZero = TermiqTest_TakeConversionCount();
        pic->getRule(0)->setRuleResult(RuleResult());
        QVERIFY(pic->getRule(1)->getRuleParam().distance != pic->getRule(0)->getRuleParam().distance);
        Plexo::setLastError(Plexo::Category(0), Plexo::Code(0));
        TermiqTest_FailConversion(ruleZero + 1, code);
        QCOMPARE(algo.measureAllRules(), ok);
        TermiqTest_FailConversion(0, 0);
        QVERIFY(!pic->getRule(0)->getRuleResult().values.isEmpty());
        QCOMPARE(pic->getRule(1)->getRuleResult().values.isEmpty(), !ok);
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
        auto* radiometric = m_manager->getOfflinePicMaterialTaked(index);
        auto* trailer = m_manager->getHotPicMaterialTaked(index);
        MaterialTaked* pic = radiometric ? static_cast<MaterialTaked*>(radiometric) : trailer;
        QVERIFY(pic);
        if (radiometric) {
            algo = std::make_unique<OfflinePicAnlyzAlgo>(index);
        } else {
            const QSize size = trailer->getPicInfo().rawFrameSize;
            trailer->addRule(wholePictureRule(size.width(), size.height()));
            algo = std::make_unique<HotPicAnlyzAlgo>(index);
        }
        QVERIFY(algo->measureAllRules());
        QVERIFY(pic->getRules().size() >= 1);

        if (radiometric) {
            QByteArray calibration = radiometric->getCalibration();
            QVERIFY(calibration.size() >= 72);
            const auto putDouble = [&calibration](int offset, double value) {
                std::memcpy(calibration.data() + offset, &value, sizeof value);
            };
            if (damage == QLatin1String("garbled")) {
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
        pic->getRule(one)->setRuleResult(RuleResult());
        QVERIFY(!algo->measureRule(one));
        QCOMPARE(pic->getRule(one)->getRuleResult().maxRangeState, UnmeasurableState);
        QCOMPARE(pic->getRule(one)->getRuleResult().name, pic->getRule(one)->getRuleParam().name);

        if (radiometric) {
            OfflineImageParam param = radiometric->getImageParam();
            param.agcMode = AgcAutomatic;
            radiometric->setImageParam(param);
            radiometric->setModified(false);
            algo->processImage();
            const OfflineImageParam shown = radiometric->getImageParam();
            QCOMPARE(shown.autoHighState, UnmeasurableState);
            QCOMPARE(shown.autoLowState, UnmeasurableState);
            QVERIFY(!radiometric->isModified());
        }
        m_manager->removeMaterialTaked(index);
    }

    // No library call per pixel: a point converts its one gray, a region
    // each of its distinct grays once, and rules sharing their parameters
    // share the conversions.
    void measurementDetails()
    {
        const int index = open("scene_radiometric");
        OfflinePicMaterialTaked* pic = m_manager->getOfflinePicMaterialTaked(index);
        OfflinePicAnlyzAlgo algo(index);
        int pointId = -1;
        int rectangleId = -1;
        for (Rule* rule : pic->getRules()) {
            if (rule->getType() == PointRule && pointId < 0)
                pointId = rule->getId();
            if (rule->getType() == RectangleRule)
                rectangleId = rule->getId();
        }
        TermiqTest_TakeConversionCount();
        QVERIFY(algo.measureRule(pointId));
        QCOMPARE(TermiqTest_TakeConversionCount(), 1);
        QVERIFY(algo.measureRule(rectangleId));
        const QVector<double> values = pic->getRule(rectangleId)->getRuleResult().values;
        QVERIFY(values.size() > 1000);
        QCOMPARE(TermiqTest_TakeConversionCount(), int(QSet<double>(values.begin(), values.end()).size()));

        // Rule 0 alone, then every rule: the other rules' parameters differ
        // from rule 0's and are shared among them.
        QVERIFY(algo.measureRule(0));
        const QVector<double> frame = pic->getRule(0)->getRuleResult().values;
        const int distinct = QSet<double>(frame.begin(), frame.end()).size();
        QCOMPARE(TermiqTest_TakeConversionCount(), distinct);
        QVERIFY(algo.measureAllRules());
        QVERIFY(TermiqTest_TakeConversionCount() <= 2 * distinct);

        // Rule 0's centre, the pixel W / 2, written as any pixel is: the same
        // measured alone or with every rule.
        QVERIFY(algo.measureAllRules());
        QCOMPARE(pic->getRule(0)->getRuleResult().centerX, 501);
        QVERIFY(algo.measureRule(0));
        QCOMPARE(pic->getRule(0)->getRuleResult().centerX, 501);
        QVERIFY(!algo.measureRule(4711));

        m_manager->removeMaterialTaked(index);

        // A trailer picture as opened holds no rule: the library still gets
        // its one call, with empty lists.
        const int trailer = open("scene_trailer");
        QCOMPARE(opened(trailer)->getRuleCount(), 0);
        HotPicAnlyzAlgo hot(trailer);
        int lastCount = -1;
        TermiqTest_TakeRegionalCount(&lastCount);
        QVERIFY(hot.measureAllRules());
        QCOMPARE(TermiqTest_TakeRegionalCount(&lastCount), 1);
        QCOMPARE(lastCount, 0);
        m_manager->removeMaterialTaked(trailer);
    }

    void getPointTempAtTheEdges()
    {
        const int radiometric = open("scene_radiometric");
        const int trailer = open("scene_trailer");
        OfflinePicAnlyzAlgo offline(radiometric);
        HotPicAnlyzAlgo hot(trailer);
        const QSize shown = opened(radiometric)->getPicInfo().analysisFrameSize;
        for (PicAnlyzAlgo* algo : { static_cast<PicAnlyzAlgo*>(&offline), static_cast<PicAnlyzAlgo*>(&hot) }) {
            float last = 0, atWidth = 0, past = 0;
            int state = -1;
            QVERIFY(algo->getPointTemp(last, state, shown.width() - 1, 10));
            QVERIFY(algo->getPointTemp(atWidth, state, shown.width(), 10));
            QCOMPARE(atWidth, last);
            QVERIFY(!algo->getPointTemp(past, state, shown.width() + 1, 10));
            QVERIFY(!algo->getPointTemp(past, state, 10, shown.height() + 1));
            QVERIFY(!algo->getPointTemp(past, state, -1, 10));
        }
        float t = 0;
        QVERIFY(!hot.grayToTemp(t, 100));
        m_manager->removeMaterialTaked(radiometric);
        m_manager->removeMaterialTaked(trailer);
    }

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

    void missingPictureFailsEveryCall()
    {
        OfflinePicAnlyzAlgo offline(999);
        HotPicAnlyzAlgo hot(999);
        ColorizedImage out;
        float t = 0;
        int state = 0;
        for (PicAnlyzAlgo* algo : { static_cast<PicAnlyzAlgo*>(&offline), static_cast<PicAnlyzAlgo*>(&hot) }) {
            QVERIFY(!algo->measureAllRules());
            QVERIFY(!algo->measureRule(0));
            QVERIFY(!algo->getPointTemp(t, state, 0, 0));
            QVERIFY(!algo->grayToTemp(t, 0));
            QVERIFY(!algo->processImage());
            QVERIFY(!algo->colorizeImage(out));
        }
    }
};

QTEST_MAIN(TestPicAnlyzAlgo)
#include "tst_picanlyzalgo.moc"
