// Places in the program's multi-step disk work where a crash test may end
// the process. Off unless OSTREL_CRASH_AT holds a number n > 0: then the n-th
// point reached kills the process at once, as a power loss would.
#pragma once

#include <functional>

namespace Zentho
{

void crashPoint();

// Test seam: when the process passes its n-th point, the action runs there
// (on the thread that reached it) instead of nothing; 0 clears it. Tests use
// it to quit or close the program at an exact moment of its work.
void setCrashPointAction(int n, std::function<void()> action);

// How many points this process has passed, so a test can learn from one
// whole run where the later runs may stop.
int crashPointsPassed();

} // namespace Zentho
