// A read/write lock that spins with yields instead of sleeping, for very
// short critical sections. The write side is re-entrant without a count:
// one writeUnlock releases however many writeLock calls the owner made.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace Plexo
{

class SpinRWLock
{
public:
    explicit SpinRWLock(bool preferWriters = false);
    SpinRWLock(const SpinRWLock&) = delete;
    SpinRWLock& operator=(const SpinRWLock&) = delete;

    // Each answers the lock's state after the operation: -1 while
    // write-locked, otherwise the number of readers.
    int32_t readLock();
    int32_t readUnlock();
    int32_t writeLock();
    // Throws std::runtime_error when the calling thread does not own the
    // write lock.
    int32_t writeUnlock();

private:
    bool preferWriters;
    std::atomic<std::thread::id> owner;
    std::atomic<int32_t> state { 0 };
    std::atomic<int32_t> waitingWriters { 0 };
    std::atomic<int32_t> waitingReaders { 0 };
};

} // namespace Plexo
