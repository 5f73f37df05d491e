// Building the rule result table's rows.
#include "AnalysisResultRow.h"

#include "Common.h"
#include "InternationalSetting.h"
#include "Rule.h"

#include <QLocale>
#include <QStandardItem>

// Turns the last result of a rule into four table items. fromRule takes a snapshot of the rule:
// raw numbers, formatted texts, and flags for what is shown. items() then builds new items from
// that snapshot alone, so a row has to be made again after the rule or the temperature unit
// changes.
static void registerDockImages()
{
    static const bool registered = [] {
        // The macro declares a function in the enclosing scope, so it must be used outside any
        // namespace; inside Zentho it would not link.
        Q_INIT_RESOURCE(DockImages);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace Zentho
{

namespace
{

QString valueText(double celsius, int tempUnit)
{
    return QStringLiteral("%1").arg(
        fixedNumber(convertTemperature(celsius, InternationalSetting::Celsius, tempUnit), 1));
}

} // namespace

QString resultTemperatureText(double celsius, int comparisonCode, int tempUnit)
{
    return readingText(celsius, comparisonCode, tempUnit, QLatin1Char(' ') + temperatureUnitName(tempUnit));
}

QString rangeTemperatureText(double celsius, int tempUnit)
{
    return valueText(celsius, tempUnit) + QLatin1Char(' ') + temperatureUnitName(tempUnit);
}

ResultRow ResultRow::fromRule(int ruleId, const Rule& rule, int tempUnit)
{
    const RuleParam param = rule.getRuleParam();
    const RuleResult result = rule.getRuleResult();
    ResultRow row;
    row.name = QString::fromUtf8(result.name);
    // The numbers stay in the unit the rule delivers, while the texts below are converted. Sorting
    // by them gives the same order in each display unit.
    row.maxValue = result.maxTemp;
    row.minValue = result.minTemp;
    row.avgValue = result.avgTemp;
    row.maxText = resultTemperatureText(result.maxTemp, result.maxRangeState, tempUnit);
    row.minText = resultTemperatureText(result.minTemp, result.minRangeState, tempUnit);
    row.avgText = resultTemperatureText(result.avgTemp, result.avgRangeState, tempUnit);
    row.alarm = result.isAlarm != 0;
    row.ruleId = ruleId;
    row.ruleType = rule.getType();
    row.showMax = param.showMax != 0;
    row.showMin = param.showMin != 0;
    row.showAvg = param.showAvg != 0;
    return row;
}

QList<QStandardItem*> ResultRow::items() const
{
    registerDockImages();
    const QBrush foreground = alarm ? QBrush(QColor(255, 0, 0, 255)) : QBrush(QColor(255, 255, 255, 178));
    auto make = [&](const QString& text, const QVariant& sortValue) {
        auto* item = new QStandardItem(text);
        item->setEditable(false);
        item->setData(int(Qt::AlignHCenter | Qt::AlignVCenter), Qt::TextAlignmentRole);
        item->setForeground(foreground);
        item->setData(sortValue, SortRole);
        return item;
    };
    // The name cell carries the rule type as its sort value, not the name.
    QStandardItem* nameItem = make(name, ruleType);
    nameItem->setData(alarm, AlarmRole);
    nameItem->setData(ruleId, RuleIdRole);
    // A long name is cut to the column: the tool tip shows it whole.
    nameItem->setToolTip(name);
    if (alarm)
        nameItem->setIcon(QIcon(QStringLiteral(":/Editor/DockWidget/Images/DockWidget/common_alarm.svg")));
    // A statistic that is switched off shows a dash, but its item still carries the real number
    // under SortRole.
    const QString hidden = QStringLiteral("-");
    return { nameItem, make(showMax ? maxText : hidden, maxValue), make(showMin ? minText : hidden, minValue),
        make(showAvg ? avgText : hidden, avgValue) };
}

} // namespace Zentho
