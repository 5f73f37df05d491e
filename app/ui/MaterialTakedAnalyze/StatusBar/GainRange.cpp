/*
 * Turns a picture's measured temperatures, its stored manual bounds and the user's unit into the
 * numbers the range slider needs. forPicture visits the picture, the rangeOf overload for its type
 * gathers the inputs, and forCamera or forTrailer does the arithmetic. Temperatures come in as
 * degrees Celsius, are corrected in the user's unit, and the corrected bounds are converted back
 * for storing. Nothing is written here; store only asks the caller to do so.
 */
#include "GainRange.h"

#include "ColouringRange.h"
#include "Common.h"
#include "MaterialTakedManager.h"

#include <cmath>

namespace Zentho
{

namespace
{

double toUnit(double celsius, int unit)
{
    return convertTemperature(celsius, 0, unit);
}

double toCelsius(double value, int unit)
{
    return convertTemperature(value, unit, 0);
}

// The measured minimum and maximum of the whole picture; both 0 without a
// whole-picture rule.
QPair<double, double> measuredSpan(const MaterialTaked& picture)
{
    if (const Rule* whole = picture.getRule(0))
        return qMakePair(double(whole->getRuleResult().minTemp), double(whole->getRuleResult().maxTemp));
    return qMakePair(0.0, 0.0);
}

// The range of each measured kind, overloaded so that one visit of the
// picture picks it; a trailer's range needs neither the relevance nor the
// automatic range.
GainRange rangeOf(const HotPicMaterialTaked& trailer, const MaterialTakedManager&, int, int, int tempUnit)
{
    const QPair<double, double> span = measuredSpan(trailer);
    const HotImageParam param = trailer.getImageParam();
    return GainRange::forTrailer(span.first, span.second, param.manualLow, param.manualHigh, tempUnit);
}

GainRange rangeOf(const OfflinePicMaterialTaked& camera, const MaterialTakedManager& manager, int materialId,
    int relevance, int tempUnit)
{
    const QPair<double, double> span = measuredSpan(camera);
    const OfflineImageParam param = camera.getImageParam();
    const ThermalParam thermal = camera.getThermalParam();
    if (param.manualLow < param.manualHigh) {
        GainRange range = GainRange::forCamera(
            span.first, span.second, relevance, thermal, param.manualLow, param.manualHigh, tempUnit);
        // An end taken over from the automatic range is not corrected: it
        // stands for the automatic window's end, which the slider's edge
        // merely shows.
        const bool keepLow = manualLowFollowsAutomatic(param);
        const bool keepHigh = manualHighFollowsAutomatic(param);
        // Only the bound to be stored is put back; range.low and range.high keep the corrected
        // positions for display.
        if (keepLow)
            range.storedLow = param.manualLow;
        if (keepHigh)
            range.storedHigh = param.manualHigh;
        // forCamera judged the corrected pair, so the difference has to be judged again once an
        // end was put back.
        if (keepLow || keepHigh)
            range.store = std::fabs(range.storedLow - param.manualLow) > 0.001
                || std::fabs(range.storedHigh - param.manualHigh) > 0.001;
        return range;
    }
    const ColouringRange shown = automaticRange(manager, materialId);
    GainRange range
        = GainRange::forCamera(span.first, span.second, relevance, thermal, shown.low, shown.high, tempUnit);
    // forCamera compared against the automatic bounds it was given, not against the picture's own
    // manual pair, so its verdict does not count here.
    range.store = true;
    return range;
}

} // namespace

GainRange GainRange::forCamera(double minimum, double maximum, int relevance, const ThermalParam& thermal,
    double storedLow, double storedHigh, int tempUnit)
{
    GainRange range;
    double lower = 0.0;
    double upper = 0.0;
    if (relevance == 1) {
        // Half the measured span is added on each side: 20 to 40 gives a range of 10 to 50.
        const double half = (maximum - minimum) * 0.5;
        lower = minimum - half;
        upper = maximum + half;
    } else if (thermal.customRange == 1) {
        lower = thermal.rangeLow;
        upper = thermal.rangeHigh;
    } else {
        const QPair<double, double> preset = temperatureRangePreset(thermal.rangeMode);
        lower = preset.first;
        upper = preset.second;
    }
    range.lower = toUnit(lower, tempUnit);
    range.upper = toUnit(upper, tempUnit);
    range.lowMark = qMax(toUnit(minimum, tempUnit), range.lower);
    range.highMark = qMin(toUnit(maximum, tempUnit), range.upper);

    double low = toUnit(storedLow, tempUnit);
    double high = toUnit(storedHigh, tempUnit);
    // Around the measured span a bound beyond its end falls back to the mark; in the camera's
    // range it stops at the edge. With range 10 to 50 and marks 20 to 40, a stored low of 5
    // becomes 20 here and 10 in the other branch.
    if (relevance == 1) {
        if (low < range.lower)
            low = range.lowMark;
        if (high > range.upper)
            high = range.highMark;
    } else {
        if (low < range.lower)
            low = range.lower;
        if (high > range.upper)
            high = range.upper;
    }
    // Reached when the stored window lies wholly above the range: with the same numbers and
    // relevance 1, 60 to 70 has its high set to 40 above and its low to 20 here.
    if (low > range.upper)
        low = range.lowMark;
    if (high < range.lower)
        high = range.highMark;
    // The low bound holds and the high one gives way: 30 and 30.2 become 30 and 30.5.
    if (low + MinimumSpan > high)
        high = low + MinimumSpan;
    range.low = low;
    range.high = high;
    range.storedLow = toCelsius(low, tempUnit);
    range.storedHigh = toCelsius(high, tempUnit);
    // Converting to the user's unit and back leaves rounding errors, which the tolerance keeps
    // from counting as a change. Within it the original bounds are handed back exactly, so they
    // cannot drift.
    range.store = std::fabs(range.storedLow - storedLow) > 0.001 || std::fabs(range.storedHigh - storedHigh) > 0.001;
    if (!range.store) {
        range.storedLow = storedLow;
        range.storedHigh = storedHigh;
    }
    return range;
}

GainRange GainRange::forTrailer(double minimum, double maximum, double storedLow, double storedHigh, int tempUnit)
{
    GainRange range;
    const double half = (maximum - minimum) * 0.5;
    range.lower = toUnit(minimum - half, tempUnit);
    range.upper = toUnit(maximum + half, tempUnit);
    range.lowMark = toUnit(minimum, tempUnit);
    range.highMark = toUnit(maximum, tempUnit);
    range.storedLow = storedLow;
    range.storedHigh = storedHigh;
    // Negated so that a NaN bound also lands in this branch. The gap is taken in degrees Celsius,
    // while MinimumSpan below applies in the user's unit.
    if (!(storedHigh - storedLow >= 0.5)) {
        double low = range.lowMark;
        double high = range.highMark;
        if (low + MinimumSpan > high)
            high = low + MinimumSpan;
        range.low = low;
        range.high = high;
        range.store = true;
        range.storedLow = toCelsius(low, tempUnit);
        range.storedHigh = toCelsius(high, tempUnit);
        return range;
    }
    // Usable bounds pass through unclamped, even outside the range, and store stays false.
    range.low = toUnit(storedLow, tempUnit);
    range.high = toUnit(storedHigh, tempUnit);
    return range;
}

GainRange GainRange::forPicture(const MaterialTakedManager& manager, int materialId, int relevance, int tempUnit)
{
    GainRange range;
    // The generic lambda sees the picture's concrete type, which selects the rangeOf overload at
    // compile time. If it is not called, the range keeps its zeros.
    manager.visitAnalysedPicture(materialId, [&](const auto* picture) {
        range = rangeOf(*picture, manager, materialId, relevance, tempUnit);
    });
    return range;
}

} // namespace Zentho
