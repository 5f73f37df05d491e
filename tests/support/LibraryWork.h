// Whether the library's background work is done, for tests that wait on it.
#pragma once

#include <BackgroundWorkGroup.h>

namespace Zentho::Test
{

// No library task waits or runs on the pool (true when no pool exists).
inline bool libraryIdle()
{
    Plexo::BackgroundWorkGroup* pool = Plexo::BackgroundWorkGroup::instance();
    return !pool || (pool->pendingCount() == 0 && pool->busyCount() == 0);
}

} // namespace Zentho::Test
