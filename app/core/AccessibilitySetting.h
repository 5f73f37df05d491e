// Preferences of the rule display, group "accessibility".
#pragma once

#include "BaseSetting.h"

namespace Zentho
{

class AccessibilitySetting : public BaseSetting
{
public:
    AccessibilitySetting();
    ~AccessibilitySetting() override;

    bool resetToDefault() override;

    int ruleDisplayOption() const;
    void setRuleDisplayOption(int option);
    int ruleShowPosition() const;
    void setRuleShowPosition(int position);
};

} // namespace Zentho
