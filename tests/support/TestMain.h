// Test mains: the process gets its own test environment and a TServer as
// its application object, with the program's shared managers to start,
// before the test object is built.
#pragma once

#include "SharedManagers.h"
#include "TServer.h"
#include "TestEnvironment.h"

#include <QtTest>

namespace Zentho::Test
{

inline const char* organisationName()
{
    return "OstrelReport";
}
inline const char* applicationName()
{
    return "OstrelReport";
}

// An application object initialised and released once before: a process
// that starts the program's application object a second time.
inline bool startAndReleaseOnce(int argc, char** argv)
{
    TServer first(argc, argv, QString::fromLatin1(organisationName()), QString::fromLatin1(applicationName()));
    if (!first.initialize())
        return false;
    first.release();
    return true;
}

template <typename TestObject> int runWithServer(int argc, char** argv, bool initialize, bool startedBefore = false)
{
    ScopedTestEnvironment environment;
    installSharedManagers();
    if (startedBefore && !startAndReleaseOnce(argc, argv)) {
        qCritical("the first test server failed to initialize");
        return 1;
    }
    TServer server(argc, argv, QString::fromLatin1(organisationName()), QString::fromLatin1(applicationName()));
    if (initialize && !server.initialize()) {
        qCritical("test server failed to initialize");
        return 1;
    }
    int result = 0;
    {
        TestObject test;
        result = QTest::qExec(&test, argc, argv);
    }
    if (initialize)
        server.release();
    return result;
}

} // namespace Zentho::Test

// A TServer that is constructed but not initialised.
#define OSTREL_TEST_MAIN(TestObject)                                                                                   \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return Zentho::Test::runWithServer<TestObject>(argc, argv, false);                                             \
    }

// A TServer that is initialised before the tests run and released after them.
#define OSTREL_TEST_MAIN_INITIALIZED(TestObject)                                                                       \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return Zentho::Test::runWithServer<TestObject>(argc, argv, true);                                              \
    }

// As OSTREL_TEST_MAIN_INITIALIZED, after a first application object was
// initialised and released in the same process.
#define OSTREL_TEST_MAIN_RESTARTED(TestObject)                                                                         \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return Zentho::Test::runWithServer<TestObject>(argc, argv, true, true);                                        \
    }
