// Preferences of language, script and units.
#include "InternationalSetting.h"

namespace Zentho
{

namespace
{

// These texts are the stored names of the preferences: after a change to one, the value saved
// under the old name is no longer found.
const QString kLanguage = QStringLiteral("lang");
const QString kScript = QStringLiteral("script");
const QString kTempUnit = QStringLiteral("tempUnit");
const QString kLengthUnit = QStringLiteral("LengthUnit");
const QString kTempRangeRelevance = QStringLiteral("tempRangeRelev");

struct LanguageCountry {
    QLocale::Language language;
    QLocale::Country country;
};

// The script plays no part here, so Chinese gets China even with the traditional script. The
// search stops at the first match, so a second row for a language would have no effect.
const LanguageCountry kLanguageCountries[] = {
    { QLocale::Chinese, QLocale::China },
    { QLocale::Czech, QLocale::CzechRepublic },
    { QLocale::Danish, QLocale::Denmark },
    { QLocale::English, QLocale::UnitedStates },
    { QLocale::Finnish, QLocale::Finland },
    { QLocale::French, QLocale::France },
    { QLocale::German, QLocale::Germany },
    { QLocale::Hungarian, QLocale::Hungary },
    { QLocale::Italian, QLocale::Italy },
    { QLocale::Japanese, QLocale::Japan },
    { QLocale::Korean, QLocale::SouthKorea },
    { QLocale::NorwegianBokmal, QLocale::Norway },
    { QLocale::Polish, QLocale::Poland },
    { QLocale::Portuguese, QLocale::Portugal },
    { QLocale::Romanian, QLocale::Romania },
    { QLocale::Russian, QLocale::Russia },
    { QLocale::Slovak, QLocale::Slovakia },
    { QLocale::Spanish, QLocale::Spain },
    { QLocale::Swedish, QLocale::Sweden },
    { QLocale::Turkish, QLocale::Turkey },
};

} // namespace

InternationalSetting::InternationalSetting()
{
    // The group stays open for the object's lifetime, which is why the other methods use bare
    // keys; the destructor closes it.
    m_settings.beginGroup(QStringLiteral("international"));
}

InternationalSetting::~InternationalSetting()
{
    m_settings.endGroup();
}

bool InternationalSetting::resetToDefault()
{
    const QLocale system = QLocale::system();
    // Takes effect in the process at once, while setLanguage() only stores its numbers and leaves
    // the default locale to applyLocale().
    QLocale::setDefault(system);
    m_settings.setValue(kLanguage, static_cast<int>(system.language()));
    m_settings.setValue(kScript, static_cast<int>(system.script()));
    m_settings.setValue(kLengthUnit, static_cast<int>(Metric));
    m_settings.setValue(kTempUnit, static_cast<int>(Celsius));
    m_settings.setValue(kTempRangeRelevance, static_cast<int>(TargetHighLowTemp));
    return true;
}

int InternationalSetting::defaultScript(const QLocale& locale)
{
    // Only a missing script is filled in: Chinese for Singapore without one gives simplified Han,
    // for Taiwan traditional Han, while a script the locale already names is kept whatever the
    // country.
    if (locale.language() == QLocale::Chinese && locale.script() == QLocale::AnyScript) {
        const bool simplified = locale.country() == QLocale::China || locale.country() == QLocale::Singapore;
        return simplified ? QLocale::SimplifiedHanScript : QLocale::TraditionalHanScript;
    }
    return locale.script();
}

int InternationalSetting::language() const
{
    // A default-built QLocale is a copy of the default locale, so until a language is stored the
    // answer follows the last applyLocale() or resetToDefault().
    return intValue(kLanguage, QLocale().language());
}

int InternationalSetting::script() const
{
    return intValue(kScript, defaultScript(QLocale()));
}

bool InternationalSetting::setLanguage(int language, int script)
{
    // Both numbers are stored unchecked, and as a pair, since script() reads its own key and would
    // otherwise go on answering the script of the previous language.
    m_settings.setValue(kLanguage, language);
    m_settings.setValue(kScript, script);
    return true;
}

int InternationalSetting::tempUnit() const
{
    return intValue(kTempUnit, Celsius);
}

bool InternationalSetting::setTempUnit(int unit)
{
    // Stored as given, so the caller has to pass a TempUnitEnum number.
    m_settings.setValue(kTempUnit, unit);
    return true;
}

int InternationalSetting::lengthUnit() const
{
    return intValue(kLengthUnit, Metric);
}

bool InternationalSetting::setLengthUnit(int unit)
{
    m_settings.setValue(kLengthUnit, unit);
    return true;
}

int InternationalSetting::tempRangeRelevance() const
{
    return intValue(kTempRangeRelevance, TargetHighLowTemp);
}

bool InternationalSetting::setTempRangeRelevance(int relevance)
{
    m_settings.setValue(kTempRangeRelevance, relevance);
    return true;
}

QLocale InternationalSetting::locale() const
{
    // This is the locale in force, which differs from the stored language and script until they
    // are applied.
    return QLocale();
}

QLocale::Country InternationalSetting::countryForLanguage(int language)
{
    for (const LanguageCountry& row : kLanguageCountries) {
        if (row.language == language)
            return row.country;
    }
    // Can double as "not found" because no row of the table uses it.
    return QLocale::AnyCountry;
}

void InternationalSetting::applyLocale(int language, int script)
{
    const QLocale::Country country = countryForLanguage(language);
    // The fallback drops the given script too, as it belongs to the unknown language. Leaving here
    // also means that only language numbers found in the table reach the cast below.
    if (country == QLocale::AnyCountry) {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::AnyScript, QLocale::UnitedStates));
        return;
    }
    QLocale::setDefault(
        QLocale(static_cast<QLocale::Language>(language), static_cast<QLocale::Script>(script), country));
}

} // namespace Zentho
