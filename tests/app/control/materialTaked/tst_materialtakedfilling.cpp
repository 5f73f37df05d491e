// Between the picture-file model and a radiometric picture: rule order, ids,
// shapes and label bytes, the image settings, and the way back for saving.
#include "MaterialTakedFilling.h"
#include "OfflinePicData.h"

#include <QTest>

#include <algorithm>

namespace Zentho
{

// QCOMPARE on a RulePoint, and on the vectors that points() returns, needs this operator. It lies
// in Zentho so that argument-dependent lookup reaches it from inside Qt's templates.
bool operator==(const RulePoint& a, const RulePoint& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace Zentho

using namespace Zentho;

namespace
{

// Works for every record type used here because they share the name, emissivity, distance,
// reflectedTemp and labelFlags fields; the caller adds the geometry. 4.25 and 18.5 are exact as
// float and 0.9 is not, which is why later checks compare with 0.9f and double(0.9f).
template <typename Record> Record named(const char* name, quint8 min, quint8 avg, quint8 max)
{
    Record record;
    record.name = QString::fromLatin1(name);
    record.emissivity = 0.9;
    record.distance = 4.25;
    record.reflectedTemp = 18.5;
    record.labelFlags[0] = min;
    record.labelFlags[1] = avg;
    record.labelFlags[2] = max;
    return record;
}

// One record of every list, each list filled in an order other than the
// order rules are made in.
OfflinePicData modelWithEveryShape()
{
    OfflinePicData model;
    model.rawSize = QSize(160, 120);
    model.emissivity = 0.95f;
    model.distance = 5.0f;
    model.reflectedTemp = 22.0f;
    // The minimum is left unset, so swapped label flags would show up. The average is not set
    // either, yet rule 0 is expected to show it.
    model.showMax = true;
    model.showCenter = true;
    auto polygon = named<OfflinePicPolygonRule>("Po1", 0, 0, 1);
    // Twelve points, two more than the rule ends up with. The 0.75 tells cutting off from
    // rounding: the first y is 900.75, which has to become 900 and not 901.
    for (int i = 0; i < 12; ++i)
        polygon.points.append(QPointF(100 + 10 * i, 900 - 37 * i + 0.75));
    model.polygonRules.append(polygon);
    auto circle = named<OfflinePicAreaRule>("Cr1", 0, 0, 0);
    // Coordinates are thousandths of each side: on the 160 x 120 frame a width of 200 is 32 pixels
    // and a height of 266 is 31.92, so the unequal numbers give a nearly round shape.
    circle.rect = QRectF(200, 600, 200, 266);
    model.circleRules.append(circle);
    auto ellipse = named<OfflinePicAreaRule>("Ep1", 0, 0, 0);
    ellipse.rect = QRectF(300, 400, 400.9, 200);
    model.ellipseRules.append(ellipse);
    auto rectangle = named<OfflinePicAreaRule>("R1", 0, 1, 0);
    // The edges at 200.6 and 600.6 have to be cut to 200 and 600; rounding would give 201 and 601.
    rectangle.rect = QRectF(200.6, 200, 400, 300);
    model.rectangleRules.append(rectangle);
    auto line = named<OfflinePicLineRule>("L1", 0, 0, 0);
    line.start = QPointF(100, 200);
    line.end = QPointF(800, 700);
    model.lineRules.append(line);
    auto point = named<OfflinePicPointRule>("P1", 1, 0, 0);
    point.point = QPointF(400.9, 300.2);
    model.pointRules.append(point);
    return model;
}

// Copies out the first pointCount entries only, since entries past that count are not part of the
// shape. The vector owns its points, so it stays valid after the local param is gone.
QVector<RulePoint> points(const Rule* rule)
{
    const RuleParam param = rule->getRuleParam();
    return QVector<RulePoint>(param.points, param.points + param.pointCount);
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot ending in _data fills the table of
// rows for the slot of the same name without the ending.
class TestMaterialTakedFilling : public QObject
{
    Q_OBJECT
private slots:
    void rulesInOrderWithShapesAndLabels();
    void wholePictureCorner_data();
    void wholePictureCorner();
    void imageSettings();
    void backIntoModelKeepsRuleGeometry();
    void backIntoModelImageSettings();
    void savedColouring_data();
    void savedColouring();
};

void TestMaterialTakedFilling::rulesInOrderWithShapesAndLabels()
{
    const OfflinePicData model = modelWithEveryShape();
    OfflinePicMaterialTaked picture(takedPicInfoFromModel(model));
    QVERIFY(fillFromModel(&picture, model));
    // A null picture has to be refused with false, not dereferenced.
    QVERIFY(!fillFromModel(nullptr, model));

    const QMap<int32_t, Rule*> rules = picture.getRules();
    // QMap keeps its keys sorted, so this proves that the ids run from 0 without a gap: the whole
    // picture first, then the six shapes. QCOMPARE leaves the function on a mismatch, so the
    // lookups below never meet a null rule.
    QCOMPARE(rules.keys(), (QList<int32_t> { 0, 1, 2, 3, 4, 5, 6 }));
    const QStringList names { "G", "P1", "L1", "R1", "Ep1", "Cr1", "Po1" };
    // The type numbers do not follow the ids: the polygon has type 5 but comes last, after the
    // ellipse with 6 and the circle with 7.
    const QList<int> types { 1, 2, 3, 4, 6, 7, 5 };
    for (int id = 0; id < 7; ++id) {
        QCOMPARE(QString::fromUtf8(rules[id]->getRuleParam().name), names[id]);
        QCOMPARE(rules[id]->getType(), types[id]);
    }

    const RuleParam whole = rules[0]->getRuleParam();
    QCOMPARE(whole.fRuleEmissivity, 0.95f);
    QCOMPARE(whole.distance, 5.0f);
    QCOMPARE(int(whole.showMax), 1);
    QCOMPARE(int(whole.showMin), 0);
    QCOMPARE(int(whole.showAvg), 1);
    QCOMPARE(int(whole.showCenter), 1);

    // Record label bytes: minimum, average, maximum.
    const RuleParam p1 = rules[1]->getRuleParam();
    QCOMPARE(int(p1.showMin), 1);
    // One sum covers three flags, so a minimum byte that also reached another flag would make it
    // non-zero.
    QCOMPARE(int(p1.showAvg + p1.showMax + p1.showCenter), 0);
    QCOMPARE(int(rules[3]->getRuleParam().showAvg), 1);
    QCOMPARE(int(rules[6]->getRuleParam().showMax), 1);
    QCOMPARE(p1.fRuleEmissivity, 0.9f);
    QCOMPARE(p1.distance, 4.25f);
    QCOMPARE(p1.reflectedTemp, 18.5f);
    // named() sets neither a colour nor an alarm, so both have to stay at zero after filling.
    QCOMPARE(p1.color, 0u);
    QCOMPARE(p1.alarmType, 0);

    QCOMPARE(points(rules[1]), (QVector<RulePoint> { { 400, 300 } }));
    QCOMPARE(points(rules[2]), (QVector<RulePoint> { { 100, 200 }, { 800, 700 } }));
    // An area rule becomes four corners, clockwise from the top left: 200 + 400 gives the right
    // edge 600 and 200 + 300 the bottom edge 500.
    QCOMPARE(points(rules[3]), (QVector<RulePoint> { { 200, 200 }, { 600, 200 }, { 600, 500 }, { 200, 500 } }));
    // The right edge is 300 + 400.9 = 700.9, cut to 700.
    QCOMPARE(points(rules[4]), (QVector<RulePoint> { { 300, 400 }, { 700, 400 }, { 700, 600 }, { 300, 600 } }));
    QCOMPARE(points(rules[5]), (QVector<RulePoint> { { 200, 600 }, { 400, 600 }, { 400, 866 }, { 200, 866 } }));
    const QVector<RulePoint> polygon = points(rules[6]);
    // Turned round from the stored order, which runs the other way round
    // from the drawn one.
    QCOMPARE(polygon.size(), 10);
    // The first ten stored points are kept and then reversed, so this is stored point 9: x is 100
    // + 90 and y is 900 - 333 + 0.75 = 567.75, cut to 567. The last one is stored point 0.
    QCOMPARE(polygon.first(), (RulePoint { 190, 567 }));
    QCOMPARE(polygon.last(), (RulePoint { 100, 900 }));
}

void TestMaterialTakedFilling::wholePictureCorner_data()
{
    // The corner is the centre of the last pixel in thousandths, rounded: for 160 it is 159.5 /
    // 160 = 0.996875, so 997, and for a single pixel 0.5, so 500. A size of 0 has no last pixel
    // and must give 0 without a division.
    QTest::addColumn<int>("size");
    QTest::addColumn<uint>("corner");
    QTest::newRow("160") << 160 << 997u;
    QTest::newRow("120") << 120 << 996u;
    QTest::newRow("640") << 640 << 999u;
    QTest::newRow("1") << 1 << 500u;
    QTest::newRow("empty frame") << 0 << 0u;
}

void TestMaterialTakedFilling::wholePictureCorner()
{
    QFETCH(int, size);
    QFETCH(uint, corner);
    QCOMPARE(frameCornerThousandths(size), corner);
}

void TestMaterialTakedFilling::imageSettings()
{
    OfflinePicData model;
    model.hasThermalJpeg = 1;
    model.hasFusionParams = 1;
    model.hasCalibration = 1;
    // The two matrices differ in length and values, so that swapping the raw and the analysis
    // frame could not pass.
    model.rawMatrix = { 1, 2, 3, 4 };
    model.displayMatrix = { 9, 8 };
    // A stored mode byte of 0 is expected back from displayMode() as 1, and byte 240 as the x of
    // pipRect().
    model.fusionParams[OfflinePicData::DisplayModeOffset] = 0;
    model.fusionParams[240] = 12;
    // A highlight and a palette are both set. The highlight has to win: colorCode becomes 3, not
    // 4, and highlightOn becomes 1.
    model.highlightCode = 3;
    model.highlightHighTemp = 35.123456789;
    model.highlightLowTemp = -5.5;
    model.paletteCode = 4;
    model.agcMode = 2;
    model.agcHighTemp = 80.0f;
    model.voiceInfo[0] = 0x12;
    model.voiceInfo[2] = 0x34;
    model.voiceData = "aac";
    model.textCharacterSet = 2;
    model.textData = "remark";
    model.humidity = 60.0f;
    model.rangeCode = 3;
    model.tempRangeFlag = 1;
    model.rangeHighTemp = 300.0f;
    OfflinePicMaterialTaked picture(takedPicInfoFromModel(model));
    QVERIFY(fillFromModel(&picture, model));

    const OfflinePicMaterialTaked::PresenceFlags flags = picture.getPresenceFlags();
    QCOMPARE(int(flags[0]), 1);
    QCOMPARE(int(flags[5]), 1);
    QCOMPARE(int(flags[8]), 1);
    QCOMPARE(int(flags[1] + flags[9]), 0);
    // Each 16-bit value is laid out low byte first, so 1 becomes the bytes 1 and 0. The explicit
    // length is needed because the literal holds zero bytes, at which QByteArray would otherwise
    // stop.
    QCOMPARE(picture.getRawFrame(), QByteArray("\1\0\2\0\3\0\4\0", 8));
    QCOMPARE(picture.getAnalysisFrame(), QByteArray("\x09\0\x08\0", 4));

    const OfflineImageParam param = picture.getImageParam();
    QCOMPARE(param.displayMode(), 1);
    QCOMPARE(param.pipRect().x(), 12);
    QCOMPARE(int(param.colorCode), 3);
    QCOMPARE(int(param.highlightOn), 1);
    QCOMPARE(param.threshold1, float(35.123456789));
    QCOMPARE(param.threshold2, -5.5f);
    QCOMPARE(int(param.agcMode), 2);
    // The stored high temperature lands in the manual limit only; the automatic one stays at 0.
    QCOMPARE(param.manualHigh, 80.0f);
    QCOMPARE(param.autoHigh, 0.0f);

    const VoiceRemarkInfo voice = picture.getVoiceRemark();
    QCOMPARE(int(voice.header[0]), 0x12);
    QCOMPARE(int(voice.header[2]), 0x34);
    QCOMPARE(voice.audio, QByteArray("aac"));
    QCOMPARE(picture.getTextRemark().characterSet, 2);
    QCOMPARE(picture.getTextRemark().text, QByteArray("remark"));
    QCOMPARE(picture.getThermalParam().humidity, 60.0f);
    QCOMPARE(int(picture.getThermalParam().rangeMode), 3);
    QCOMPARE(int(picture.getThermalParam().customRange), 1);
    QCOMPARE(picture.getThermalParam().rangeHigh, 300.0f);
}

void TestMaterialTakedFilling::backIntoModelKeepsRuleGeometry()
{
    const OfflinePicData original = modelWithEveryShape();
    OfflinePicMaterialTaked picture(takedPicInfoFromModel(original));
    QVERIFY(fillFromModel(&picture, original));
    RuleParam whole = picture.getRule(0)->getRuleParam();
    whole.fRuleEmissivity = 0.5f;
    // getRuleParam() was copied into a local, so the edit reaches the rule only through this call.
    picture.getRule(0)->setRuleParam(whole);

    OfflinePicData model;
    modelFromPicture(model, picture);
    QCOMPARE(model.emissivity, 0.5f);
    QVERIFY2(model.showMax && !model.showMin && model.showCenter, "rule 0's label bytes");
    QCOMPARE(model.pointRules.size(), 1);
    // The fractions cut off on opening do not come back: the model held 400.9 and 300.2.
    QCOMPARE(model.pointRules[0].point, QPointF(400, 300));
    QCOMPARE(int(model.pointRules[0].labelFlags[0]), 1);
    QCOMPARE(model.lineRules[0].end, QPointF(800, 700));
    QCOMPARE(model.rectangleRules[0].rect, QRectF(200, 200, 400, 300));
    QCOMPARE(int(model.rectangleRules[0].labelFlags[1]), 1);
    QCOMPARE(model.ellipseRules[0].rect, QRectF(300, 400, 400, 200));
    QCOMPARE(model.circleRules[0].rect, QRectF(200, 600, 200, 266));
    QCOMPARE(model.polygonRules[0].name, QStringLiteral("Po1"));
    // The value went from double to float and back, so it is no longer 0.9, and QCOMPARE on
    // doubles is strict enough to notice.
    QCOMPARE(model.polygonRules[0].emissivity, double(0.9f));

    // Opening turns the polygon round and saving turns it back: it keeps its
    // stored order through each save and reopen.
    const QVector<QPointF> saved = model.polygonRules[0].points;
    // The two points dropped on opening stay dropped.
    QCOMPARE(saved.size(), 10);
    for (int i = 0; i < saved.size(); ++i)
        QCOMPARE(saved[i], QPointF(100 + 10 * i, int(900 - 37 * i + 0.75)));

    OfflinePicMaterialTaked reopened(takedPicInfoFromModel(model));
    QVERIFY(fillFromModel(&reopened, model));
    QCOMPARE(points(reopened.getRule(6)), points(picture.getRule(6)));
    QCOMPARE(int(reopened.getRule(6)->getRuleParam().pointCount), 10);
}

void TestMaterialTakedFilling::backIntoModelImageSettings()
{
    // Braces are needed here: with round brackets the line would declare a function instead of a
    // picture.
    OfflinePicMaterialTaked picture { TakedPicInfo() };
    TextRemarkInfo text;
    text.characterSet = 7;
    // The length of 12 counts the zero byte in the middle. Saving has to stop there, which leaves
    // "kept" and a textLength of 4.
    text.text = QByteArray("kept\0dropped", 12);
    picture.setTextRemark(text);
    picture.setPresenceFlags({ 1, 0, 5, 0, 0, 0, 0, 1, 0, 9 });

    OfflinePicData model;
    modelFromPicture(model, picture);
    QCOMPARE(int(model.hasRawData), 1);
    QCOMPARE(model.textData, QByteArray("kept"));
    QCOMPARE(model.textLength, 4);
    QCOMPARE(model.textCharacterSet, 7);
    QCOMPARE(model.fusionParams.size(), OfflinePicData::FusionParamsLength);
}

void TestMaterialTakedFilling::savedColouring_data()
{
    QTest::addColumn<int>("highlightOn");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("palette");
    QTest::addColumn<int>("highlight");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("lower");

    // The picture shows thresholds of 40 and 5 degrees; the file holds
    // palette 4 and thresholds of 120 and 10 degrees.
    QTest::newRow("palette: stored thresholds") << 0 << 15 << 15 << 0 << 120.0 << 10.0;
    // The colour code 3 goes to the highlight, while the palette keeps the stored 4 because the
    // picture shows no palette choice.
    QTest::newRow("interval highlight: both thresholds, stored palette") << 1 << 3 << 4 << 3 << 40.0 << 5.0;
    QTest::newRow("high-temperature highlight: upper threshold") << 1 << 1 << 4 << 1 << 40.0 << 10.0;
    QTest::newRow("low-temperature highlight: lower threshold") << 1 << 2 << 4 << 2 << 120.0 << 5.0;
}

// The tool bar sets the palette or a highlight with the thresholds it
// shows; a value it does not show for the choice is written as stored.
void TestMaterialTakedFilling::savedColouring()
{
    QFETCH(int, highlightOn);
    QFETCH(int, code);
    QFETCH(int, palette);
    QFETCH(int, highlight);
    QFETCH(double, upper);
    QFETCH(double, lower);

    OfflinePicMaterialTaked picture { TakedPicInfo() };
    OfflinePicMaterialTaked::StoredChoices stored;
    stored.paletteCode = 4;
    stored.highlightHigh = 120.0f;
    stored.highlightLow = 10.0f;
    picture.setStoredChoices(stored);
    OfflineImageParam param;
    param.highlightOn = uint8_t(highlightOn);
    param.colorCode = uint8_t(code);
    param.threshold1 = 40.0f;
    param.threshold2 = 5.0f;
    picture.setImageParam(param);

    // The model starts out empty, so a palette of 4 or thresholds of 120 and 10 can only have come
    // from the stored choices set above.
    OfflinePicData model;
    modelFromPicture(model, picture);
    QCOMPARE(model.paletteCode, palette);
    QCOMPARE(model.highlightCode, highlight);
    QCOMPARE(model.highlightHighTemp, upper);
    QCOMPARE(model.highlightLowTemp, lower);
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestMaterialTakedFilling)
#include "tst_materialtakedfilling.moc"
