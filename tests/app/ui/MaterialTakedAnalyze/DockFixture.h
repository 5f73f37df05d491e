// Opened pictures for the dock tests: the generators' pictures opened by
// path through the real opened-picture manager, and the user's units.
#pragma once

#include "InternationalSetting.h"
#include "MaterialTakedManager.h"
#include "OpenedPictures.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace Zentho::Test
{

inline QString dockPicture(const QString& name)
{
    return QStringLiteral(OSTREL_DOCKS_PICTURES "/") + name;
}

// Opens one of the dock tests' pictures; answers its index, or -1.
inline int openDockPicture(const QString& name)
{
    return openPicture(dockPicture(name));
}

inline void closeDockPictures()
{
    if (MaterialTakedManager* manager = MaterialTakedManager::find())
        manager->clearAllMaterialTaked();
}

inline void setUnits(int tempUnit, int lengthUnit)
{
    InternationalSetting international;
    international.setTempUnit(tempUnit);
    international.setLengthUnit(lengthUnit);
}

// A rule with its parameters and a result set by hand.
inline Rule* putRule(MaterialTaked& picture, int id, int type, const QByteArray& name, const RuleResult& result)
{
    RuleParam param;
    param.name = name;
    param.pointCount = 1;
    param.fRuleEmissivity = 0.95f;
    param.distance = 2.0f;
    param.reflectedTemp = 22.0f;
    param.showMax = param.showMin = param.showAvg = 1;
    auto rule = std::make_unique<Rule>(id, type, param);
    rule->setRuleResult(result);
    Rule* raw = rule.get();
    picture.removeRule(id);
    return picture.addRule(std::move(rule)) ? raw : nullptr;
}

inline RuleResult result(const QByteArray& name, float maxTemp, float minTemp, float avgTemp)
{
    RuleResult r;
    r.name = name;
    r.maxTemp = maxTemp;
    r.minTemp = minTemp;
    r.avgTemp = avgTemp;
    return r;
}

} // namespace Zentho::Test
