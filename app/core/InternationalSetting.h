// Preferences of language, script and units, group "international".
#pragma once

#include "BaseSetting.h"

#include <QLocale>

namespace Zentho
{

class InternationalSetting : public BaseSetting
{
public:
    enum TempUnitEnum { Celsius = 0, Kelvin = 1, Fahrenheit = 2 };
    enum MetricSystemEnum { Metric = 0, Imperial = 1 };
    enum TempRangeRelevanceEnum { CameraTempRange = 0, TargetHighLowTemp = 1 };

    InternationalSetting();
    ~InternationalSetting() override;

    // Makes the system locale the default and stores its language and
    // script with the default units.
    bool resetToDefault() override;

    // QLocale::Language and QLocale::Script numbers; by default those of
    // the current default locale.
    int language() const;
    int script() const;
    bool setLanguage(int language, int script);

    int tempUnit() const;
    bool setTempUnit(int unit);
    int lengthUnit() const;
    bool setLengthUnit(int unit);
    int tempRangeRelevance() const;
    bool setTempRangeRelevance(int relevance);

    // The current default locale.
    QLocale locale() const;
    // Sets the default locale for a language and script: the language's
    // country from a fixed table, or English (United States) for a
    // language outside it.
    static void applyLocale(int language, int script);

    // The script stored by default for a locale: its own, except that
    // Chinese without a script reads as simplified for China and Singapore
    // and traditional elsewhere.
    static int defaultScript(const QLocale& locale);
    // The country of the default locale for a language; AnyCountry when the
    // language is not in the table.
    static QLocale::Country countryForLanguage(int language);
};

} // namespace Zentho
