// The version and build texts shown in the about dialog.
#pragma once

#include <QString>

namespace Zentho
{

QString appVersionText();
// "build" followed by the two-digit year, month and day of the build date.
QString appBuildText();
// The same for a compiler date text "Mmm dd yyyy", whose day may be padded
// with a blank ("Jul  7 2021"); empty for a text that is too short.
QString buildTextFromDate(const QString& dateText);

} // namespace Zentho
