// The whole program run inside the test process. Kept apart from the child
// process runner, so only tests that use it link the program's entry.
#include "ProgramRunner.h"

namespace Zentho::Test
{

int runProgram(const MainSeams& seams)
{
    char name[] = "OstrelReport";
    char* argv[] = { name, nullptr };
    return runMain(1, argv, seams);
}

int runProgram(const std::function<void()>& hook)
{
    MainSeams seams;
    seams.onEventLoopRunning = hook;
    return runProgram(seams);
}

} // namespace Zentho::Test
