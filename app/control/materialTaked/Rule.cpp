// Rule settings, results and the alarm condition shared by every analysis.
#include "Rule.h"

#include "Common.h"

namespace Zentho
{

// Keeps a rule's settings beside its last result and decides alarms from plain temperatures. A new
// rule starts with a default result, and changing the settings later does not recompute it. The
// alarm test touches no rule, so its caller has to store the answer in the result.
Rule::Rule(int32_t id, int32_t type, const RuleParam& param)
    : m_id(id)
    , m_type(type)
    , m_param(param)
{
}

Rule::~Rule() = default;

void Rule::setUnmeasurable()
{
    // Starting from a fresh result drops the earlier temperatures and values and leaves isAlarm at
    // 0.
    RuleResult result;
    result.name = m_param.name;
    result.alarmType = m_param.alarmType;
    result.maxRangeState = UnmeasurableState;
    result.minRangeState = UnmeasurableState;
    result.avgRangeState = UnmeasurableState;
    result.centerRangeState = UnmeasurableState;
    m_result = result;
}

QString getRuleTypePrefix(int32_t type)
{
    switch (type) {
    case PointRule:
        return QStringLiteral("P");
    case LineRule:
        return QStringLiteral("L");
    case RectangleRule:
        return QStringLiteral("R");
    case PolygonRule:
        return QStringLiteral("Po");
    case EllipseRule:
        return QStringLiteral("Ep");
    case CircleRule:
        return QStringLiteral("Cr");
    default:
        return QString();
    }
}

bool isRuleAlarm(int32_t ruleType, int32_t alarmType, float threshold, float maxTemp, float minTemp, float avgTemp)
{
    // A point's span is therefore 0: with a threshold of 5, AlarmSpanBelow raises and
    // AlarmSpanAbove does not.
    const float hi = ruleType == PointRule ? avgTemp : maxTemp;
    const float lo = ruleType == PointRule ? avgTemp : minTemp;
    switch (alarmType) {
    case AlarmMaxAbove:
        // Equality counts in both directions: a highest temperature of 50 against a threshold of
        // 50 raises AlarmMaxAbove and AlarmMaxBelow alike.
        return hi >= threshold;
    case AlarmMaxBelow:
        return hi <= threshold;
    case AlarmMinAbove:
        return lo >= threshold;
    case AlarmMinBelow:
        return lo <= threshold;
    case AlarmAvgAbove:
        return avgTemp >= threshold;
    case AlarmAvgBelow:
        return avgTemp <= threshold;
    case AlarmSpanAbove:
        return hi - lo >= threshold;
    case AlarmSpanBelow:
        return hi - lo <= threshold;
    default:
        return false;
    }
}

} // namespace Zentho
