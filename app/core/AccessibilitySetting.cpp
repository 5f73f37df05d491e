// Preferences of the rule display.
#include "AccessibilitySetting.h"

namespace Zentho
{

namespace
{
const QString kRuleDisplayOption = QStringLiteral("ruleDispOpt");
const QString kRuleShowPosition = QStringLiteral("ruleShowPos");
constexpr int kDefaultRuleDisplayOption = 5;
constexpr int kDefaultRuleShowPosition = 0;
} // namespace

// The group opened here stays open for the object's life, so each key used below lands under
// "accessibility/", such as "accessibility/ruleDispOpt".
AccessibilitySetting::AccessibilitySetting()
{
    m_settings.beginGroup(QStringLiteral("accessibility"));
}

AccessibilitySetting::~AccessibilitySetting()
{
    m_settings.endGroup();
}

// Stores 5 and 0 under their keys rather than removing them, so later reads find real entries.
bool AccessibilitySetting::resetToDefault()
{
    setRuleDisplayOption(kDefaultRuleDisplayOption);
    setRuleShowPosition(kDefaultRuleShowPosition);
    return true;
}

// A missing key gives 5, while a stored value that does not convert to a number gives 0, by way of
// intValue.
int AccessibilitySetting::ruleDisplayOption() const
{
    return intValue(kRuleDisplayOption, kDefaultRuleDisplayOption);
}

void AccessibilitySetting::setRuleDisplayOption(int option)
{
    m_settings.setValue(kRuleDisplayOption, option);
}

int AccessibilitySetting::ruleShowPosition() const
{
    return intValue(kRuleShowPosition, kDefaultRuleShowPosition);
}

void AccessibilitySetting::setRuleShowPosition(int position)
{
    m_settings.setValue(kRuleShowPosition, position);
}

} // namespace Zentho
