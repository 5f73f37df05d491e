// Tests of the analysis of opened pictures: rule measurement against an
// independent python3 reference and the scene the generator wrote, how few
// conversions a measurement takes, and reading single pixels.
#include "HotPicAnlyzAlgo.h"
#include "OfflinePicAnlyzAlgo.h"
#include "PicAnlyzAlgoFixture.h"
#include "TermiqTesting.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace Zentho;

namespace
{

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

class TestPicAnlyzAlgoMeasure : public QObject, private PicAnlyzAlgoFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { createManager(); }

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

QTEST_MAIN(TestPicAnlyzAlgoMeasure)
#include "tst_picanlyzalgo_measure.moc"
