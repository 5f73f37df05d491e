// Runs the program in a test environment: bin/OstrelReport as a child
// process, or the whole program inside the test process.
#pragma once

#include "AppMain.h"
#include "TestEnvironment.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <memory>

namespace Zentho::Test
{

// The program next to the test binaries.
QString programPath();

// The log of a program started over this process's data root.
QString programLogPath();
// Whether that log holds `text`.
bool programLogged(const QByteArray& text);

// Starts the program; the caller waits for it or kills it.
std::unique_ptr<QProcess> startProgram(const QProcessEnvironment& environment, const QStringList& arguments = {});

struct ProgramResult {
    bool finished = false;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    int exitCode = 0;
    QByteArray standardError;
};

// Runs the program to its end, or kills it after the timeout.
ProgramResult runProgram(const QProcessEnvironment& environment, int timeoutMs, const QStringList& arguments = {});

// Runs the whole program in this process - start-up, event loop, shut-down -
// and answers its exit code. The hook runs once the event loop runs, with
// the main window shown: typically it runs a test object (QTest::qExec) and
// ends the loop with QCoreApplication::exit(result). Call it inside a
// ScopedTestEnvironment of its own.
int runProgram(const std::function<void()>& hook);
// The same with every seam of the entry chosen by the caller.
int runProgram(const MainSeams& seams);

// A test main: runs the test object once inside the whole program, in a test
// environment of its own, and answers its result; 1 when the program did not
// run the tests exactly once or did not end cleanly. `beforeQuit` runs after
// the tests, while the test object still exists.
template <typename TestObject> int execInProgram(int argc, char** argv, const std::function<void()>& beforeQuit = {})
{
    ScopedTestEnvironment environment;
    int testResult = 1;
    int runs = 0;
    const int exitCode = runProgram([&]() {
        ++runs;
        TestObject test;
        testResult = QTest::qExec(&test, argc, argv);
        if (beforeQuit)
            beforeQuit();
        QCoreApplication::exit(0);
    });
    if (runs != 1 || exitCode != 0)
        return 1;
    return testResult;
}

} // namespace Zentho::Test
