// A measure item drawn on the canvas in the terms of the rule it stands for:
// the rule type of its shape and its points in thousandths of the picture.
#pragma once

#include <QSize>

namespace Zentho
{

class MeasureItem;
struct RuleParam;

class MeasureItemGeometry
{
public:
    // The rule type of a measure item; 0 for anything else.
    static int ruleType(const MeasureItem* item);
    // Writes the item's points, in thousandths of a picture shown at
    // pictureSize, into param; the points it does not use are cleared.
    static void writePoints(RuleParam& param, const MeasureItem* item, const QSize& pictureSize);
};

} // namespace Zentho
