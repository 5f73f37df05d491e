// The example pictures of the program folder as the analysis tab's
// end-to-end tests open them: by path, or as a copy in the data root for a
// test that changes or saves the picture.
#pragma once

#include "Folders.h"

#include <QFile>
#include <QString>

namespace Zentho::Test
{

inline QString examplePath(const char* name)
{
    return QStringLiteral(OSTREL_EXAMPLES_DIR "/%1").arg(QLatin1String(name));
}

// A copy in the data root, writable by the user; empty when it could not be
// made.
inline QString copyOfExample(const char* name)
{
    const QString path = dataRoot() + QLatin1String(name);
    QFile::remove(path);
    if (!QFile::copy(examplePath(name), path))
        return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

} // namespace Zentho::Test
