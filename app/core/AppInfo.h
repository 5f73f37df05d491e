// The program's names, as given to the application object.
#pragma once

#include <QString>

namespace Zentho
{

struct AppInfo {
    QString applicationName;
    QString organisationName;
};

} // namespace Zentho
