// A test main with its own data root and settings folder and a constructed,
// not initialised, application object.
#pragma once

#include "TServer.h"

#include <QTemporaryDir>
#include <QtTest>

template <typename TestObject>
int runWithPrivateServer(int argc, char** argv)
{
    QTemporaryDir world;
    if (!world.isValid())
        return 1;
    // Set before the application object exists: the settings store reads
    // its folder once, and the user record opens with the object.
    qputenv("OSTREL_DATA_ROOT", world.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", world.filePath("config").toUtf8());
    Zentho::TServer server(argc, argv, QStringLiteral("OstrelReport"), QStringLiteral("OstrelReport"));
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

#define OSTREL_PRIVATE_SERVER_TEST_MAIN(TestObject)                                                                    \
    int main(int argc, char** argv) { return runWithPrivateServer<TestObject>(argc, argv); }
