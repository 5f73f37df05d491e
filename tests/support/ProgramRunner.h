// Runs bin/OstrelReport as a child process in a test environment.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

namespace Zentho::Test
{

// The program next to the test binaries.
QString programPath();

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

} // namespace Zentho::Test
