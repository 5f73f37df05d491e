// What the measurement-parameter dock offers: the emissivity presets, the
// alarm types, the fields' ranges in stored units and their texts in the
// user's units.
#pragma once

#include "MaterialTakedTypes.h"

#include <QPair>
#include <QString>
#include <QVector>

namespace Zentho::ParamSettingFields
{

struct EmissivityPreset {
    const char* id; // translation id of the material
    const char* valueText; // shown in parentheses after it
    double value;
};

// The 15 presets in their row order.
const QVector<EmissivityPreset>& emissivityPresets();
// Translation ids of alarm types 0 to 8, the row number being the type.
const QVector<const char*>& alarmTypeIds();

// Ranges in degrees Celsius and metres.
constexpr double kEmissivityLow = 0.01;
constexpr double kEmissivityHigh = 1.0;
constexpr double kEnvTempLow = -100.0;
constexpr double kEnvTempHigh = 100.0;
constexpr double kReflectTempLow = -100.0;
constexpr double kReflectTempHigh = 1000.0;
constexpr double kDistanceLow = 0.0;
constexpr double kDistanceHigh = 10000.0;
// A trailer picture's alarm threshold range.
constexpr double kTrailerThresholdLow = -100.0;
constexpr double kTrailerThresholdHigh = 1000.0;

// The picture's measuring range: its custom range when that applies, else
// the preset of its range mode.
QPair<double, double> pictureTemperatureRange(const ThermalParam& param);
// A range in degrees Celsius or metres, converted into the unit.
QPair<double, double> temperatureRangeIn(double low, double high, int tempUnit);
QPair<double, double> lengthRangeIn(double low, double high, int lengthUnit);
// "TheInputRangeIs" + ": " + low + "~" + high, by the default locale.
QString rangeToolTip(double low, double high, int decimals);
// Whether a new value counts as a change of a stored one.
bool isChange(double shown, double stored);

} // namespace Zentho::ParamSettingFields
