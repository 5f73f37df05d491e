// Spinning read/write lock.
#include "SpinRWLock.h"

#include <stdexcept>

namespace Plexo
{

// One counter, state, carries the lock: -1 for a writer, 0 for free, n for n readers. owner names
// the writing thread so that its nested calls return at once without touching state, and the two
// waiting counters let one side hold back for the other.
SpinRWLock::SpinRWLock(bool preferWriters)
    : preferWriters(preferWriters)
    , owner(std::thread::id())
{
}

int32_t SpinRWLock::writeLock()
{
    const std::thread::id self = std::this_thread::get_id();
    if (owner.load() == self)
        return state.load();

    ++waitingWriters;
    for (;;) {
        // The exchange needs a state of 0, so a thread must give up its own read lock before it
        // calls this, or it would wait for itself.
        int32_t expected = 0;
        if (state.compare_exchange_weak(expected, -1))
            break;
        std::this_thread::yield();
        if (!preferWriters) {
            while (waitingReaders.load() != 0)
                std::this_thread::yield();
        }
    }
    --waitingWriters;
    owner.store(self);
    return state.load();
}

int32_t SpinRWLock::writeUnlock()
{
    if (owner.load() != std::this_thread::get_id())
        throw std::runtime_error("writeLock/Unlock mismatch");
    // owner is cleared while state is still -1. In the other order this store could wipe the id of
    // a writer that had just got in.
    owner.store(std::thread::id());
    state.store(0);
    return 0;
}

int32_t SpinRWLock::readLock()
{
    if (owner.load() == std::this_thread::get_id())
        return state.load();

    ++waitingReaders;
    int32_t after = 0;
    for (;;) {
        int32_t current = state.load();
        const bool blocked = current == -1 || (preferWriters && waitingWriters.load() != 0);
        if (!blocked && state.compare_exchange_weak(current, current + 1)) {
            after = current + 1;
            break;
        }
        std::this_thread::yield();
    }
    --waitingReaders;
    return after;
}

int32_t SpinRWLock::readUnlock()
{
    if (owner.load() == std::this_thread::get_id())
        return state.load();
    return --state;
}

} // namespace Plexo
