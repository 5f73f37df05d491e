// One measurement region of an opened picture: its settings and the result
// of its last measurement.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

namespace Zentho
{

enum RuleType : int32_t {
    WholePictureRule = 1,
    PointRule = 2,
    LineRule = 3,
    RectangleRule = 4,
    PolygonRule = 5,
    EllipseRule = 6,
    CircleRule = 7
};

enum AlarmType : int32_t {
    AlarmOff = 0,
    AlarmMaxAbove = 1,
    AlarmMaxBelow = 2,
    AlarmMinAbove = 3,
    AlarmMinBelow = 4,
    AlarmAvgAbove = 5,
    AlarmAvgBelow = 6,
    AlarmSpanAbove = 7,
    AlarmSpanBelow = 8
};

struct RulePoint {
    uint32_t x = 0;
    uint32_t y = 0;
};

struct RuleParam {
    static constexpr int MaxPoints = 10;

    QByteArray name; // UTF-8
    int32_t pointCount = 0;
    // Thousandths of the picture width and height; only pointCount are used.
    RulePoint points[MaxPoints];
    float fRuleEmissivity = 0.0f;
    float distance = 0.0f;
    float reflectedTemp = 0.0f;
    uint32_t color = 0; // ARGB; 0 is the default colour
    uint8_t showMax = 0;
    uint8_t showMin = 0;
    uint8_t showAvg = 0;
    uint8_t showCenter = 0;
    int32_t alarmType = AlarmOff;
    float alarmThreshold = 0.0f; // degrees, a difference for the span types
};

struct RuleResult {
    QByteArray name;
    float maxTemp = 0.0f;
    int32_t maxX = 0;
    int32_t maxY = 0;
    int32_t maxRangeState = 0;
    float minTemp = 0.0f;
    int32_t minX = 0;
    int32_t minY = 0;
    int32_t minRangeState = 0;
    float centerTemp = 0.0f;
    int32_t centerX = 0;
    int32_t centerY = 0;
    int32_t centerRangeState = 0;
    float avgTemp = 0.0f;
    int32_t avgRangeState = 0;
    int32_t alarmType = AlarmOff;
    uint8_t isAlarm = 0;
    // Empty until the rule has been measured.
    QVector<double> values;
};

class Rule
{
public:
    Rule(int32_t id, int32_t type, const RuleParam& param);
    virtual ~Rule();

    Rule(const Rule&) = delete;
    Rule& operator=(const Rule&) = delete;

    int32_t getId() const { return m_id; }
    int32_t getType() const { return m_type; }

    RuleParam getRuleParam() const { return m_param; }
    void setRuleParam(const RuleParam& param) { m_param = param; }

    RuleResult getRuleResult() const { return m_result; }
    void setRuleResult(const RuleResult& result) { m_result = result; }
    // The result of a measurement that could not be made: the rule keeps its
    // name and alarm type, every reading is unmeasurable and raises no alarm.
    void setUnmeasurable();

private:
    int32_t m_id;
    int32_t m_type;
    RuleParam m_param;
    RuleResult m_result;
};

// The name prefix of new rules of a type; empty for the whole picture and
// for unknown types.
QString getRuleTypePrefix(int32_t type);

// Whether a measured rule raises its alarm. A point has a single value, so
// it is compared as its highest and its lowest temperature alike: the
// average stands for both.
bool isRuleAlarm(int32_t ruleType, int32_t alarmType, float threshold, float maxTemp, float minTemp, float avgTemp);

} // namespace Zentho
