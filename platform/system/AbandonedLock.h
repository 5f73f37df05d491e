// Lock files left empty by a process that died between creating one and
// writing its process id into it. Qt's lock names its holder by that id: an
// empty file names none, so it is never found stale, or only once it has
// aged past the lock's stale time, and every start meanwhile waits or gives up.
#pragma once

#include <QString>

namespace OstrelPlatform
{

class AbandonedLock
{
public:
    // Removes the lock file at path when it is empty and no process holds
    // it; true when it was removed. A living holder holds the file locked
    // from the moment it created it, before writing its id, and keeps it.
    static bool removeIfEmpty(const QString& path);
};

} // namespace OstrelPlatform
