/*
 * Counts the points passed on all threads in one process-wide number that is never reset, and on
 * reaching a chosen count kills the process or runs the action set for it.
 */
#include "CrashPoint.h"

#include "SystemCalls.h"

#include <QtGlobal>

#include <atomic>
#include <mutex>

namespace Zentho
{

namespace
{

std::atomic<int> g_passed { 0 };
std::atomic<int> g_actionAt { 0 };
std::mutex g_actionMutex;
std::function<void()> g_action;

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
    if (reached == g_actionAt.load()) {
        std::function<void()> action;
        {
            // The action is copied under the lock and run after its release, so it may itself call
            // setCrashPointAction without a deadlock.
            std::lock_guard<std::mutex> lock(g_actionMutex);
            action = g_action;
        }
        if (action)
            action();
    }
}

void setCrashPointAction(int n, std::function<void()> action)
{
    std::lock_guard<std::mutex> lock(g_actionMutex);
    g_action = std::move(action);
    g_actionAt.store(n > 0 ? n : 0);
}

int crashPointsPassed()
{
    return g_passed.load();
}

} // namespace Zentho
