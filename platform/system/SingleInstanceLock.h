// Keeps the program to one running instance per data root.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace OstrelPlatform
{

// A lock file in the data root, named after the instance key. It is held for
// the whole run (never considered stale by age); the lock of a process that
// died without releasing it is taken over.
class SingleInstanceLock
{
public:
    SingleInstanceLock(const QString& dataRoot, const QString& key);
    ~SingleInstanceLock();

    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this object now holds the lock; false when another live
    // process (or another holder in this process) has it, or the file cannot
    // be created.
    bool tryAcquire();
    bool isHeld() const;
    void release();

    QString filePath() const { return m_filePath; }

private:
    QString m_filePath;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace OstrelPlatform
