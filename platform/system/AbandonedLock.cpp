#include "AbandonedLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OstrelPlatform
{

bool AbandonedLock::removeIfEmpty(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before = {};
    if (::lstat(name.constData(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size != 0)
        return false;
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    bool removed = false;
    // Qt's lock takes this lock on the file as soon as it has created it and
    // holds it as long as it holds the lock; a dead process holds nothing.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        struct stat now = {};
        // Still the same empty file, removed while it is locked here.
        if (::fstat(descriptor, &now) == 0 && now.st_size == 0 && now.st_ino == before.st_ino
            && now.st_dev == before.st_dev)
            removed = ::unlink(name.constData()) == 0;
    }
    ::close(descriptor);
    return removed;
}

} // namespace OstrelPlatform
