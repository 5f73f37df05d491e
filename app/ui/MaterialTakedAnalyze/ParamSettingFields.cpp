// Tables and unit helpers of the measurement-parameter dock.
#include "ParamSettingFields.h"

#include "Common.h"
#include "InternationalSetting.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace Zentho::ParamSettingFields
{

// QT_TRANSLATE_NOOP only marks an id for extraction and leaves it untranslated, so whoever shows a
// row must translate it in the "Zentho::ParamSettingDock" context. The text and the number of a
// row are separate literals, so change both together.
const QVector<EmissivityPreset>& emissivityPresets()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const QVector<EmissivityPreset> presets {
        { QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "APersonsSkinypFkldYbZe"), "(0.98)", 0.98 },
        { QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "PrintedCircuitBoardBkTTzTHVdx"), "(0.91)", 0.91 },
        { QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "CementConcretevWIUfTGBN"), "(0.95)", 0.95 },
        { QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "CeramicHhcEkXBsWa"), "(0.92)", 0.92 },
        { QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "RubberfAgEXfxFnz"), "(0.95)", 0.95 },
        { QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "ThePaintiHHnCjPyzt"), "(0.93)", 0.93 },
        { QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "WoodiBdlJiDiD"), "(0.85)", 0.85 },
        { QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "AsphaltkQqmrVvBCq"), "(0.96)", 0.96 },
        { QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "BrickwLTuPBWXCL"), "(0.95)", 0.95 },
        { QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "SandQFdgEzjxWh"), "(0.9)", 0.9 },
        { QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "SoilyNfMfFRxPX"), "(0.92)", 0.92 },
        { QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "CottonFabricyOzXmMqdWf"), "(0.98)", 0.98 },
        { QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "CardboardDHIwrFgmWi"), "(0.9)", 0.9 },
        { QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "BlankSheetOfPaperqqQORERXAn"), "(0.9)", 0.9 },
        { QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "Sui"), "(0.96)", 0.96 },
    };
    return presets;
}

const QVector<const char*>& alarmTypeIds()
{
    // Position carries the meaning: "Disabled" is 0 and "LowTemperatureIsLessThan" is 4. Inserting
    // or reordering a row would renumber the types after it.
    static const QVector<const char*> ids {
        QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "Disabled"),
        QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "HighTemperatureIsGreaterThanThe"),
        QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "HighTemperatureIsLessThan"),
        QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "LowTemperatureIsGreaterThanThe"),
        QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "LowTemperatureIsLessThan"),
        QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "AverageTemperatureIstCfHLOLq"),
        QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "AverageTemperatureIsSfBbvhDO"),
        QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "TemperatureIsGreaterrIuCZSZZ"),
        QT_TRANSLATE_NOOP("Zentho::ParamSettingDock", "TemperatureDifferencSAIxgixS"),
    };
    return ids;
}

QPair<double, double> pictureTemperatureRange(const ThermalParam& param)
{
    // Only the exact value 1 selects the custom bounds; any other value falls through to the
    // preset.
    if (param.customRange == 1)
        return { param.rangeLow, param.rangeHigh };
    return temperatureRangePreset(param.rangeMode);
}

// Each bound is converted on its own because temperature scales differ by an offset as well as a
// factor: -100 to 100 degrees Celsius is -148 to 212 in Fahrenheit.
QPair<double, double> temperatureRangeIn(double low, double high, int tempUnit)
{
    return { convertTemperature(low, InternationalSetting::Celsius, tempUnit),
        convertTemperature(high, InternationalSetting::Celsius, tempUnit) };
}

QPair<double, double> lengthRangeIn(double low, double high, int lengthUnit)
{
    return { convertLength(low, InternationalSetting::Metric, lengthUnit),
        convertLength(high, InternationalSetting::Metric, lengthUnit) };
}

// The bounds must already be in the unit on display, as they are only formatted here. With one
// decimal, -100 and 100 end in "-100.0~100.0" under an English locale.
QString rangeToolTip(double low, double high, int decimals)
{
    // Written like the spin boxes show their numbers: without group
    // separators.
    QLocale locale;
    // The option is added to those the default locale already has, and only on this local copy. In
    // English, 10000 then reads "10000.0" rather than "10,000.0".
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return QCoreApplication::translate("Zentho::ParamSettingDock", "TheInputRangeIs") + QStringLiteral(": ")
        + locale.toString(low, 'f', decimals) + QLatin1Char('~') + locale.toString(high, 'f', decimals);
}

bool isChange(double shown, double stored)
{
    return std::fabs(shown - stored) > 0.001;
}

} // namespace Zentho::ParamSettingFields
