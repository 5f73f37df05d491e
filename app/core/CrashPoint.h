// Places in the program's multi-step disk work where a crash test may end
// the process. Off unless OSTREL_CRASH_AT holds a number n > 0: then the n-th
// point reached kills the process at once, as a power loss would.
#pragma once

namespace Zentho
{

void crashPoint();

// How many points this process has passed, so a test can learn from one
// whole run where the later runs may stop.
int crashPointsPassed();

} // namespace Zentho
