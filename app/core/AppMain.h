// The whole life of the program: start-up, event loop and shut-down.
#pragma once

#include <QSize>
#include <functional>
#include <optional>

namespace Zentho
{

// Hooks for tests; the shipped program passes none.
struct MainSeams {
    // Screen size before the application exists; unset asks the platform.
    std::function<std::optional<QSize>()> screenSize;
    // Runs once when the event loop runs (a test quits the loop here).
    std::function<void()> onEventLoopRunning;
    // Told each shut-down step as it completes: "released", "crash reporter
    // removed", "window destroyed", "application destroyed".
    std::function<void(const char* step)> onShutdownStep;
    // Statements of the library database that fail on purpose (see
    // Tabrix::SqlDatabase::setFailureForTesting); null: none.
    int (*statementFailure)(const char* sql) = nullptr;
};

// Sets exactly one of the two high-DPI attributes: scaling is enabled for a
// screen of at least 1280 by 768 pixels and when the size is unknown.
void applyHighDpiScaling(const std::optional<QSize>& screenSize);

// The crash-reporter task: start, then dump folder and options.
void installCrashHandler();

int runMain(int argc, char** argv, const MainSeams& seams = {});

} // namespace Zentho
