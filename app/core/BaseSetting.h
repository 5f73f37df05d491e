// Base of the preference classes: one object on the platform's native
// settings store under the process's organisation and application names.
// Objects are made on the stack wherever a value is needed.
#pragma once

#include <QSettings>

namespace Zentho
{

class BaseSetting
{
public:
    BaseSetting();
    virtual ~BaseSetting();

    BaseSetting(const BaseSetting&) = delete;
    BaseSetting& operator=(const BaseSetting&) = delete;

    // Writes the group's defaults; the base has none.
    virtual bool resetToDefault();

protected:
    // Reads an integer; a stored value of another kind gives 0.
    int intValue(const QString& key, int defaultValue) const;

    QSettings m_settings;
};

} // namespace Zentho
