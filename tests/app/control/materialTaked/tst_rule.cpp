// Rule prefixes, a new rule's empty result and the alarm condition.
#include "Rule.h"

#include <QTest>

using namespace Zentho;

// Checks Rule and its two free helpers, getRuleTypePrefix and isRuleAlarm, on plain values without
// a picture or a manager. The tables feed one call per row, while newRuleHasNoResult follows a
// rule from its construction to its first stored result. The alarm tables hold the measured
// numbers fixed and move the threshold, so a row shows on which side of the boundary the alarm
// falls.
class TestRule : public QObject
{
    Q_OBJECT

private slots:
    void prefixes_data();
    void prefixes();
    void newRuleHasNoResult();
    void alarmAtBoundaries_data();
    void alarmAtBoundaries();
    void pointRuleSpanAlarm_data();
    void pointRuleSpanAlarm();
};

void TestRule::prefixes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("whole picture") << 1 << QString();
    QTest::newRow("point") << 2 << "P";
    QTest::newRow("line") << 3 << "L";
    QTest::newRow("rectangle") << 4 << "R";
    QTest::newRow("polygon") << 5 << "Po";
    QTest::newRow("ellipse") << 6 << "Ep";
    QTest::newRow("circle") << 7 << "Cr";
    // Numbers on either side of the known types must give an empty prefix rather than read past a
    // table's end.
    QTest::newRow("past the last") << 8 << QString();
    QTest::newRow("negative") << -1 << QString();
}

void TestRule::prefixes()
{
    QFETCH(int, type);
    QFETCH(QString, prefix);
    QCOMPARE(getRuleTypePrefix(type), prefix);
}

void TestRule::newRuleHasNoResult()
{
    RuleParam param;
    param.name = "R1";
    param.pointCount = 4;
    param.points[2] = { 700, 800 };
    param.alarmType = AlarmMaxAbove;
    param.alarmThreshold = 35.57f;
    Rule rule(3, RectangleRule, param);

    QCOMPARE(rule.getId(), 3);
    QCOMPARE(rule.getType(), int(RectangleRule));
    QVERIFY(rule.getRuleResult().values.isEmpty());
    // The parameters already hold the name "R1", but the result's name stays empty until a result
    // is stored.
    QVERIFY(rule.getRuleResult().name.isEmpty());

    const RuleParam copy = rule.getRuleParam();
    QCOMPARE(copy.name, QByteArray("R1"));
    QCOMPARE(copy.points[2].x, 700u);
    QCOMPARE(copy.points[2].y, 800u);
    QCOMPARE(copy.alarmThreshold, 35.57f);

    RuleResult result;
    result.values = { 1.0, 2.0 };
    rule.setRuleResult(result);
    QCOMPARE(rule.getRuleResult().values.size(), 2);
}

// Every type at exactly its threshold (equality alarms) and just past it on
// the quiet side. The rectangle measured max 40, min 20, average 30.
void TestRule::alarmAtBoundaries_data()
{
    QTest::addColumn<int>("alarmType");
    QTest::addColumn<float>("threshold");
    QTest::addColumn<bool>("alarm");
    QTest::newRow("off") << 0 << 0.0f << false;
    QTest::newRow("max >= at max") << 1 << 40.0f << true;
    // Traced: type 1 alarms when the maximum reaches the threshold, so 40 >= 40.1 is false. The
    // measured 40, 20 and 30 are exact as floats, which makes the equality rows dependable.
    QTest::newRow("max >= above max") << 1 << 40.1f << false;
    QTest::newRow("max <= at max") << 2 << 40.0f << true;
    QTest::newRow("max <= below max") << 2 << 39.9f << false;
    QTest::newRow("min >= at min") << 3 << 20.0f << true;
    QTest::newRow("min >= above min") << 3 << 20.1f << false;
    QTest::newRow("min <= at min") << 4 << 20.0f << true;
    QTest::newRow("min <= below min") << 4 << 19.9f << false;
    QTest::newRow("avg >= at avg") << 5 << 30.0f << true;
    QTest::newRow("avg >= above avg") << 5 << 30.1f << false;
    QTest::newRow("avg <= at avg") << 6 << 30.0f << true;
    QTest::newRow("avg <= below avg") << 6 << 29.9f << false;
    // The span is maximum minus minimum: 40 - 20 = 20.
    QTest::newRow("span >= at span") << 7 << 20.0f << true;
    QTest::newRow("span >= above span") << 7 << 20.1f << false;
    QTest::newRow("span <= at span") << 8 << 20.0f << true;
    QTest::newRow("span <= below span") << 8 << 19.9f << false;
    // With a threshold of -1000 any "at least" comparison would alarm, so a false here shows that
    // type 9 is compared with nothing.
    QTest::newRow("unknown type") << 9 << -1000.0f << false;
}

void TestRule::alarmAtBoundaries()
{
    QFETCH(int, alarmType);
    QFETCH(float, threshold);
    QFETCH(bool, alarm);
    QCOMPARE(isRuleAlarm(RectangleRule, alarmType, threshold, 40.0f, 20.0f, 30.0f), alarm);
}

// A point has one value: whatever the result's max and min fields hold, its
// span is 0.
void TestRule::pointRuleSpanAlarm_data()
{
    QTest::addColumn<int>("alarmType");
    QTest::addColumn<float>("threshold");
    QTest::addColumn<bool>("alarm");
    // The call passes maximum 40, minimum 10 and average 25. A span taken from these fields would
    // be 30 and would alarm; the point's span of 0 does not reach 0.1.
    QTest::newRow("span >= 0.1") << 7 << 0.1f << false;
    QTest::newRow("span >= 0") << 7 << 0.0f << true;
    QTest::newRow("span <= 0") << 8 << 0.0f << true;
    QTest::newRow("max >= its value") << 1 << 25.0f << true;
    // Shows that the average serves as the point's value: 25 <= 24.9 is false, while the minimum
    // field's 10 would have alarmed.
    QTest::newRow("min <= below its value") << 4 << 24.9f << false;
}

void TestRule::pointRuleSpanAlarm()
{
    QFETCH(int, alarmType);
    QFETCH(float, threshold);
    QFETCH(bool, alarm);
    QCOMPARE(isRuleAlarm(PointRule, alarmType, threshold, 40.0f, 10.0f, 25.0f), alarm);
}

QTEST_GUILESS_MAIN(TestRule)
#include "tst_rule.moc"
