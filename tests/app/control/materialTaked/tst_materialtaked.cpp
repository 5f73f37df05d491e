// The opened-picture model: rule ids and refusals, the modified flag of
// every setter, rule ownership and the trailer picture's gray conversions.
#include "HotPicMaterialTaked.h"
#include "OfflinePicMaterialTaked.h"

#include <QTest>

#include <functional>

using namespace Zentho;

namespace
{

// The name is the id in decimal, so rule 7 is named "7" and a test can work out the expected name
// from the id alone. Neither id nor type is checked here, which lets the refusal tests build rules
// that addRule must turn down.
std::unique_ptr<Rule> makeRule(int id, int type)
{
    RuleParam param;
    param.name = QByteArray::number(id);
    return std::make_unique<Rule>(id, type, param);
}

// Counts its destructions, so that a test sees each rule destroyed once.
class CountedRule : public Rule
{
public:
    CountedRule(int id, int type, int& destroyed)
        : Rule(id, type, RuleParam())
        , m_destroyed(destroyed)
    {
    }
    // The override holds only because Rule's destructor is virtual, so a rule deleted through a
    // Rule pointer is counted too.
    ~CountedRule() override { ++m_destroyed; }

private:
    // A reference to the test's own counter, which must outlive each rule that counts into it.
    int& m_destroyed;
};

// Id 0 becomes the whole-picture rule and other ids become points, since a whole-picture rule
// under another id is refused. The helper has to return void because QVERIFY leaves the function
// with a plain return. Each accepted rule sets the modified flag, so tests of that flag clear it
// afterwards.
void holdRules(MaterialTaked& picture, const QVector<int>& ids)
{
    for (int id : ids)
        QVERIFY(picture.addRule(makeRule(id, id == 0 ? WholePictureRule : PointRule)));
}

// Gives rule 0 a measured span, adding the rule first if the picture has none. A rule 0 already
// held is kept and only its result is replaced.
void setRule0Result(HotPicMaterialTaked& picture, float max, float min)
{
    if (!picture.getRule(0))
        picture.addRule(makeRule(0, WholePictureRule));
    RuleResult result;
    result.maxTemp = max;
    result.minTemp = min;
    result.values = { double(min), double(max) };
    picture.getRule(0)->setRuleResult(result);
}

using Setter = std::function<void(OfflinePicMaterialTaked&)>;

} // namespace

// Lets Setter be a test data column and be read back by QFETCH. The macro specialises a Qt
// template, so it has to stand outside the namespaces.
Q_DECLARE_METATYPE(Setter)

class TestMaterialTaked : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test, except those ending in _data: such a slot fills
    // the table first, and the test of the same name then runs once per row.
    void defaults();
    void newRuleId_data();
    void newRuleId();
    void addRuleRefusals_data();
    void addRuleRefusals();
    void removeRule();
    void clearAllRulesKeepsRuleZero();
    void rulesAreSharedAndDestroyedOnce();
    void modifiedFlag_data();
    void modifiedFlag();
    void trailerSettersLeaveModified();
    void fusionBlockFields();
    void grayConversions_data();
    void grayConversions();
    void grayRoundTripWithinOneStep();
    void grayConversionsWithoutScale_data();
    void grayConversionsWithoutScale();
};

void TestMaterialTaked::defaults()
{
    TakedPicInfo info;
    info.deviceModel = "M1";
    info.rawFrameSize = QSize(160, 120);
    MaterialTaked picture(info);
    QCOMPARE(picture.getPicInfo().deviceModel, QByteArray("M1"));
    QCOMPARE(picture.getPicInfo().rawFrameSize, QSize(160, 120));
    QCOMPARE(picture.getColorTag(), NoColorTag);
    QCOMPARE(picture.getTextShowPos(), TextUpperLeft);
    const ShowTemp show = picture.getShowTemp();
    QCOMPARE(int(show.showMax), 1);
    // One sum covers the three other switches, which start at 0 while the maximum alone is shown.
    QCOMPARE(int(show.showMin + show.showAvg + show.showCenter), 0);
    const ThermalParam param = picture.getThermalParam();
    QCOMPARE(param.emissivity, 0.0f);
    QCOMPARE(param.distance, 0.0f);
    QCOMPARE(int(param.rangeMode), 0);
    QVERIFY(!picture.isModified());
    QCOMPARE(picture.getRuleCount(), 0);

    // A default QSize is (-1, -1), so this holds only if the size is set to zero explicitly.
    QCOMPARE(MaterialTaked(TakedPicInfo()).getPicInfo().visibleImageSize, QSize(0, 0));
    HotPicMaterialTaked hot(info);
    QCOMPARE(int(hot.getImageParam().agcMode), 1);
    // The gray conversion tests never set a scale, so their expected numbers rest on this 0.1.
    QCOMPARE(hot.getGrayScale(), 0.1f);
    OfflinePicMaterialTaked offline(info);
    QCOMPARE(offline.getImageParam().fusionParams.size(), 356);
    QCOMPARE(int(offline.getPresenceFlags()[9]), 0);
}

// The new id is one above the highest id held, and gaps are not filled: 0, 1, 7 gives 8, and still
// 8 once 1 is gone. Removing 7 leaves 1 as the highest, so the answer drops to 2 and a freed id
// can come back. In the removed column, -1 means that nothing is removed.
void TestMaterialTaked::newRuleId_data()
{
    QTest::addColumn<QVector<int>>("held");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("newId");
    QTest::newRow("none") << QVector<int>() << -1 << 0;
    QTest::newRow("0, 1, 7") << QVector<int> { 0, 1, 7 } << -1 << 8;
    QTest::newRow("0, 1, 7 less 7") << QVector<int> { 0, 1, 7 } << 7 << 2;
    QTest::newRow("0, 1, 7 less 1") << QVector<int> { 0, 1, 7 } << 1 << 8;
    QTest::newRow("only 0") << QVector<int> { 0 } << -1 << 1;
}

void TestMaterialTaked::newRuleId()
{
    QFETCH(QVector<int>, held);
    QFETCH(int, removed);
    QFETCH(int, newId);
    // Braces are needed here: with round brackets this line would declare a function instead of a
    // picture.
    MaterialTaked picture { TakedPicInfo() };
    holdRules(picture, held);
    if (removed >= 0)
        QVERIFY(picture.removeRule(removed));
    QCOMPARE(picture.getNewRuleId(), newId);
}

void TestMaterialTaked::addRuleRefusals_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("accepted");
    // A negative id makes the test pass a null pointer instead of a rule; the type is then unused.
    QTest::newRow("null") << -1 << -1 << false;
    QTest::newRow("type 0") << 4 << 0 << false;
    QTest::newRow("type 8") << 4 << 8 << false;
    QTest::newRow("whole picture with id 3") << 3 << 1 << false;
    QTest::newRow("duplicate id") << 1 << 2 << false;
    QTest::newRow("duplicate rule 0") << 0 << 1 << false;
    // 7 is the highest type accepted, next to the refused 0 and 8 above.
    QTest::newRow("circle with a new id") << 4 << 7 << true;
    QTest::newRow("point with id 0 taken") << 0 << 2 << false;
}

void TestMaterialTaked::addRuleRefusals()
{
    QFETCH(int, id);
    QFETCH(int, type);
    QFETCH(bool, accepted);
    MaterialTaked picture { TakedPicInfo() };
    holdRules(picture, { 0, 1 });
    // holdRules has set the flag, so it is cleared to make the check below answer for the tested
    // addRule alone.
    picture.setModified(false);

    QCOMPARE(picture.addRule(id < 0 ? nullptr : makeRule(id, type)), accepted);
    QCOMPARE(picture.isModified(), accepted);
    QCOMPARE(picture.getRuleCount(), accepted ? 3 : 2);
    if (!accepted && id >= 0 && picture.getRule(id))
        QCOMPARE(picture.getRule(id)->getRuleParam().name, QByteArray::number(id));
}

void TestMaterialTaked::removeRule()
{
    MaterialTaked picture { TakedPicInfo() };
    // A failed removal leaves the flag as it was, unlike clearAllRules, which sets it even when
    // there is nothing to clear.
    QVERIFY(!picture.removeRule(5));
    QVERIFY(!picture.isModified());

    holdRules(picture, { 0, 1 });
    picture.setModified(false);
    // Rule 0 is held at this point, so the refusal comes from its id and not from a missing rule.
    QVERIFY(!picture.removeRule(0));
    QVERIFY(!picture.removeRule(5));
    QVERIFY(!picture.isModified());
    QVERIFY(picture.removeRule(1));
    QVERIFY(picture.isModified());
    QVERIFY(!picture.getRule(1));
    QCOMPARE(picture.getRuleCount(), 1);
}

void TestMaterialTaked::clearAllRulesKeepsRuleZero()
{
    MaterialTaked picture { TakedPicInfo() };
    picture.clearAllRules();
    QVERIFY2(picture.isModified(), "clearing sets modified even with nothing to clear");

    holdRules(picture, { 0, 2, 3 });
    picture.setModified(false);
    picture.clearAllRules();
    QVERIFY(picture.isModified());
    QCOMPARE(picture.getRules().keys(), QList<int32_t> { 0 });
}

// The picture owns its rules, and getRules hands out plain pointers to the same objects. The
// counter follows each way a rule can end: refused (1), removed (2), and destroyed with the
// picture, which takes rules 0 and 1 and makes 4.
void TestMaterialTaked::rulesAreSharedAndDestroyedOnce()
{
    int destroyed = 0;
    {
        MaterialTaked picture { TakedPicInfo() };
        QVERIFY(picture.addRule(std::make_unique<CountedRule>(0, WholePictureRule, destroyed)));
        QVERIFY(picture.addRule(std::make_unique<CountedRule>(1, LineRule, destroyed)));
        QVERIFY(picture.addRule(std::make_unique<CountedRule>(2, LineRule, destroyed)));
        // addRule takes the rule over even when it refuses it, so the refused rule is already
        // destroyed when the call returns.
        QVERIFY(!picture.addRule(std::make_unique<CountedRule>(7, WholePictureRule, destroyed)));
        QCOMPARE(destroyed, 1);

        const QMap<int32_t, Rule*> rules = picture.getRules();
        QCOMPARE(rules.value(1), picture.getRule(1));
        RuleParam param;
        param.name = "L9";
        rules.value(1)->setRuleParam(param);
        QCOMPARE(picture.getRule(1)->getRuleParam().name, QByteArray("L9"));

        // The map taken above is a copy and still lists the old address of rule 2, so nothing
        // after this may follow that entry.
        QVERIFY(picture.removeRule(2));
        QCOMPARE(destroyed, 2);
    }
    QCOMPARE(destroyed, 4);
}

// One row per setter of the three kinds; the display settings and the
// processed image change how the picture is shown, not what is saved.
void TestMaterialTaked::modifiedFlag_data()
{
    // The column holds a Setter, and the row operator matches types exactly, so each lambda is
    // wrapped in Setter by hand.
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<bool>("marks");

    QTest::newRow("source info") << Setter([](OfflinePicMaterialTaked& p) { p.setSourceInfo({}); }) << false;
    QTest::newRow("colour tag") << Setter([](OfflinePicMaterialTaked& p) { p.setColorTag(YellowTag); }) << false;
    QTest::newRow("text position") << Setter([](OfflinePicMaterialTaked& p) { p.setTextShowPos(TextAlongRule); })
                                   << false;
    QTest::newRow("shown temperatures") << Setter([](OfflinePicMaterialTaked& p) { p.setShowTemp({}); }) << false;
    // This row and the next change the rule itself, past the picture, so the picture's flag stays
    // clear. Both need rule 0 to be held before the setter runs.
    QTest::newRow("rule param") << Setter([](OfflinePicMaterialTaked& p) { p.getRule(0)->setRuleParam({}); }) << false;
    QTest::newRow("rule result") << Setter([](OfflinePicMaterialTaked& p) { p.getRule(0)->setRuleResult({}); })
                                 << false;
    QTest::newRow("processed image") << Setter([](OfflinePicMaterialTaked& p) { p.setProcessedImage("x"); }) << false;
    QTest::newRow("thermal param") << Setter([](OfflinePicMaterialTaked& p) { p.setThermalParam({}); }) << true;
    QTest::newRow("text remark") << Setter([](OfflinePicMaterialTaked& p) { p.setTextRemark({}); }) << true;
    QTest::newRow("thermal image") << Setter([](OfflinePicMaterialTaked& p) { p.setThermalImage("x"); }) << true;
    QTest::newRow("visible image") << Setter([](OfflinePicMaterialTaked& p) { p.setVisibleImage("x"); }) << true;
    QTest::newRow("presence flags") << Setter([](OfflinePicMaterialTaked& p) { p.setPresenceFlags({}); }) << true;
    QTest::newRow("raw frame") << Setter([](OfflinePicMaterialTaked& p) { p.setRawFrame("x"); }) << true;
    QTest::newRow("analysis frame") << Setter([](OfflinePicMaterialTaked& p) { p.setAnalysisFrame("x"); }) << true;
    QTest::newRow("visible frame") << Setter([](OfflinePicMaterialTaked& p) { p.setVisibleFrame("x"); }) << true;
    QTest::newRow("image param") << Setter([](OfflinePicMaterialTaked& p) { p.setImageParam({}); }) << true;
    QTest::newRow("voice remark") << Setter([](OfflinePicMaterialTaked& p) { p.setVoiceRemark({}); }) << true;
    QTest::newRow("lens code") << Setter([](OfflinePicMaterialTaked& p) { p.setLensCode(2); }) << true;
    QTest::newRow("shoot time") << Setter([](OfflinePicMaterialTaked& p) { p.setShootTime32(5); }) << true;
    QTest::newRow("calibration") << Setter([](OfflinePicMaterialTaked& p) { p.setCalibration("x"); }) << true;
    // Id 1, because the test already holds rule 0 and a second one would be refused, leaving the
    // flag clear.
    QTest::newRow("add rule") << Setter([](OfflinePicMaterialTaked& p) { p.addRule(makeRule(1, LineRule)); }) << true;
}

void TestMaterialTaked::modifiedFlag()
{
    QFETCH(Setter, setter);
    QFETCH(bool, marks);
    OfflinePicMaterialTaked picture { TakedPicInfo() };
    // Adding rule 0 sets the flag, so clearing it must come after this and before the setter.
    picture.addRule(makeRule(0, WholePictureRule));
    picture.setModified(false);
    setter(picture);
    QCOMPARE(picture.isModified(), marks);
}

// A trailer picture does not mark a change of its image param, though an offline picture does. The
// thermal param marks both kinds, so it comes last: once set, the flag would hide what the other
// setters do.
void TestMaterialTaked::trailerSettersLeaveModified()
{
    HotPicMaterialTaked picture { TakedPicInfo() };
    picture.setTemperatures({ 1.0f });
    picture.setGrayFrame({ 1 });
    picture.setHotPicInfo({});
    picture.setImageParam({});
    picture.setProcessedImage("x");
    QVERIFY(!picture.isModified());
    picture.setThermalParam({});
    QVERIFY(picture.isModified());
}

void TestMaterialTaked::fusionBlockFields()
{
    OfflineImageParam param;
    // A reference into param, so bytes written here are seen by the accessors, and
    // setDisplayMode's write is seen here.
    QByteArray& block = param.fusionParams;
    block[236] = 4;
    // Four 32-bit numbers, low byte first: x 10, y 20, width 64 + 1 * 256 = 320, height 44 + 1 *
    // 256 = 300.
    const char rect[16] = { 10, 0, 0, 0, 20, 0, 0, 0, 64, 1, 0, 0, 0x2C, 0x01, 0, 0 };
    // The length is given because the bytes contain zeros; without it the array would end after
    // the 10. Replacing 16 bytes by 16 keeps the block at 356.
    block.replace(240, 16, QByteArray(rect, 16));
    QCOMPARE(param.displayMode(), 4);
    QCOMPARE(param.pipRect(), QRect(10, 20, 320, 300));
    param.setDisplayMode(1);
    QCOMPARE(int(block[236]), 1);
    QCOMPARE(block.size(), 356);

    QCOMPARE(lensCodeText(6), QStringLiteral("25~100 mm"));
    // Codes without a text give an empty string; QCOMPARE takes null and empty strings as equal.
    QCOMPARE(lensCodeText(0), QString());
    QCOMPARE(lensCodeText(8), QString());
}

// Rule 0 measured max 40, min 20: lo 10, hi 50, 409 gray levels per degree.
void TestMaterialTaked::grayConversions_data()
{
    // Each row holds two separate cases: gray with tempOfGray, and temp with grayOfTemp. With the
    // scale 0.1, gray 4090 gives 4090 / 409 / 0.1 + 10 = 110, and 30 degrees gives (30 - 10) * 0.1
    // * 409 = 818. The 110 lies above hi, so the result is not clamped to the range.
    QTest::addColumn<int>("gray");
    QTest::addColumn<float>("temp");
    QTest::addColumn<float>("tempOfGray");
    QTest::addColumn<int>("grayOfTemp");
    QTest::newRow("gray 4090") << 4090 << 30.0f << 110.0f << 818;
    QTest::newRow("gray 0") << 0 << 10.0f << 10.0f << 0;
    // 35.0 -> 1022 -> 34.988, not the 30.0 of a whole-number quotient.
    QTest::newRow("between steps") << 1022 << 35.0f << 34.98778f << 1022;
    // (0 - 10) * 0.1 * 409 = -409: a temperature below lo gives a negative gray, not 0.
    QTest::newRow("below the range") << 0 << 0.0f << 10.0f << -409;
}

void TestMaterialTaked::grayConversions()
{
    QFETCH(int, gray);
    QFETCH(float, temp);
    QFETCH(float, tempOfGray);
    QFETCH(int, grayOfTemp);
    HotPicMaterialTaked picture { TakedPicInfo() };
    setRule0Result(picture, 40.0f, 20.0f);
    const float got = picture.grayToTemp(uint16_t(gray));
    // Nine significant digits are enough to tell any two floats apart in the message.
    QVERIFY2(qAbs(got - tempOfGray) < 1e-4f,
        qPrintable(QString("gray %1 gave %2, expected %3").arg(gray).arg(got, 0, 'g', 9).arg(tempOfGray, 0, 'g', 9)));
    QCOMPARE(picture.tempToGray(temp), grayOfTemp);
}

void TestMaterialTaked::grayRoundTripWithinOneStep()
{
    HotPicMaterialTaked picture { TakedPicInfo() };
    setRule0Result(picture, 40.0f, 20.0f);
    // About 0.0244 degrees. tempToGray drops the fraction, so a temperature comes back at most one
    // such step lower and not higher: 35 returns as 34.988. The extra 1e-3 below allows for float
    // rounding.
    const float degreesPerGray = 1.0f / 409.0f / 0.1f;
    // Starting at lo keeps the gray from going negative, where the cast to uint16_t would wrap:
    // -409 would become 65127.
    for (float t = 10.0f; t < 50.0f; t += 0.37f) {
        const float back = picture.grayToTemp(uint16_t(picture.tempToGray(t)));
        QVERIFY2(back <= t + 1e-3f && t - back <= degreesPerGray + 1e-3f,
            qPrintable(QStringLiteral("%1 came back as %2").arg(t).arg(back)));
    }
}

void TestMaterialTaked::grayConversionsWithoutScale_data()
{
    QTest::addColumn<bool>("hasRule0");
    QTest::addColumn<bool>("measured");
    QTest::addColumn<float>("max");
    QTest::addColumn<float>("min");
    QTest::newRow("no rule 0") << false << false << 0.0f << 0.0f;
    // The 40 and 20 are not used in this row, since no result is set: holding rule 0 is not
    // enough, it must have been measured.
    QTest::newRow("rule 0 not measured") << true << false << 40.0f << 20.0f;
    QTest::newRow("uniform picture") << true << true << 25.0f << 25.0f;
    // The span is 18000, which leaves less than one whole gray level per degree.
    QTest::newRow("span beyond 16384 degrees") << true << true << 9000.0f << -9000.0f;
    // Comparisons such as max <= min are false for a NaN, so a test of that form alone would let
    // this row through.
    QTest::newRow("not a number") << true << true << float(qQNaN()) << 20.0f;
    QTest::newRow("max below min") << true << true << 20.0f << 40.0f;
}

void TestMaterialTaked::grayConversionsWithoutScale()
{
    QFETCH(bool, hasRule0);
    QFETCH(bool, measured);
    QFETCH(float, max);
    QFETCH(float, min);
    HotPicMaterialTaked picture { TakedPicInfo() };
    if (hasRule0) {
        QVERIFY(picture.addRule(makeRule(0, WholePictureRule)));
        // Rule 0 was added just above, so the helper only sets its result.
        if (measured)
            setRule0Result(picture, max, min);
    }
    // Without a usable scale both conversions answer with a fixed value, -275.13 degrees and gray
    // -1, whatever their input.
    QCOMPARE(picture.grayToTemp(100), -275.13f);
    QCOMPARE(picture.tempToGray(30.0f), -1);
}

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestMaterialTaked)
#include "tst_materialtaked.moc"
