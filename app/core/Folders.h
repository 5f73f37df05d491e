// Where the program keeps its data and finds its own files. Every function
// composes a path and creates nothing.
#pragma once

#include <QString>

namespace Zentho
{

// The data root: $OSTREL_DATA_ROOT when set, else the generic data location
// followed by the application name. Usable before the application object
// exists. Ends with "/".
QString dataRoot(const QString& applicationName);

// The data root of the running application.
QString dataRoot();

// The parent folder of the user's home folder, ending with "/".
QString usersFolder();
// usersFolder() followed by "Public/".
QString publicFolder();

QString dbFilePath(const QString& name);
QString logFilePath(const QString& name);
QString defaultManagePath();
QString tempFolder();

QString appFolder();
// Makes appFolder() answer `folder` (with a trailing "/") instead of the
// executable's folder, so tests can lay out translations and plug-ins of
// their own; an empty text restores the executable's folder.
void setAppFolderOverride(const QString& folder);
QString pluginsFolder();
QString translationsFolder();
QString picturesFolder();

} // namespace Zentho
