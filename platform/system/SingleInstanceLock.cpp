#include "SingleInstanceLock.h"

#include "AbandonedLock.h"

#include <QDir>

namespace OstrelPlatform
{

SingleInstanceLock::SingleInstanceLock(const QString& dataRoot, const QString& key)
    : m_filePath(QDir(dataRoot).filePath(key + QStringLiteral(".lock")))
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    release();
}

bool SingleInstanceLock::tryAcquire()
{
    if (isHeld())
        return true;
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    // A lock left empty by a start that died at once would keep every
    // later start out for good: with a stale time of 0 only its id could
    // show it stale, and it has none.
    AbandonedLock::removeIfEmpty(m_filePath);
    auto lock = std::make_unique<QLockFile>(m_filePath);
    // Held for the whole run: age alone never makes it stale. A holder that
    // died is still detected, because the lock records its process id.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    return true;
}

bool SingleInstanceLock::isHeld() const
{
    return m_lock && m_lock->isLocked();
}

void SingleInstanceLock::release()
{
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

} // namespace OstrelPlatform
