// One row of the rule result table: what a rule's last measurement shows,
// its texts in the user's temperature unit, and the four table items.
#pragma once

#include <QList>
#include <QString>

class QStandardItem;

namespace Zentho
{

class Rule;

struct ResultRow {
    // Roles of the table items (Qt::UserRole + 50, + 51, + 52).
    static constexpr int AlarmRole = 306;
    static constexpr int RuleIdRole = 307;
    static constexpr int SortRole = 308;

    QString name;
    float maxValue = 0.0f;
    QString maxText;
    float minValue = 0.0f;
    QString minText;
    float avgValue = 0.0f;
    QString avgText;
    bool alarm = false;
    int ruleId = 0;
    int ruleType = 0;
    bool showMax = false;
    bool showMin = false;
    bool showAvg = false;

    static ResultRow fromRule(int ruleId, const Rule& rule, int tempUnit);
    // Name, maximum, minimum, average; the caller takes them.
    QList<QStandardItem*> items() const;
};

// The comparison symbol of the code, then the value in the unit with one
// decimal, a blank and the unit's name.
QString resultTemperatureText(double celsius, int comparisonCode, int tempUnit);
// The value in the unit with one decimal, a blank and the unit's name.
QString rangeTemperatureText(double celsius, int tempUnit);

} // namespace Zentho
