// Base of the preference classes.
#include "BaseSetting.h"

#include <QCoreApplication>

namespace Zentho
{

// The names are read at construction, so they must be set on the application beforehand to reach
// the right store.
BaseSetting::BaseSetting()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
        QCoreApplication::applicationName())
{
}

BaseSetting::~BaseSetting() = default;

bool BaseSetting::resetToDefault()
{
    return true;
}

// defaultValue covers a missing key only: a stored "abc" gives 0.
int BaseSetting::intValue(const QString& key, int defaultValue) const
{
    bool ok = false;
    const int value = m_settings.value(key, defaultValue).toInt(&ok);
    return ok ? value : 0;
}

} // namespace Zentho
