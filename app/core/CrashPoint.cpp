#include "CrashPoint.h"

#include "SystemCalls.h"

#include <QtGlobal>

#include <atomic>

namespace Zentho
{

namespace
{

std::atomic<int> g_passed { 0 };

int crashAt()
{
    static const int s_at = qEnvironmentVariableIntValue("OSTREL_CRASH_AT");
    return s_at;
}

} // namespace

void crashPoint()
{
    const int at = crashAt();
    const int reached = ++g_passed;
    if (at > 0 && reached == at)
        OstrelPlatform::killProcessNow();
}

int crashPointsPassed()
{
    return g_passed.load();
}

} // namespace Zentho
