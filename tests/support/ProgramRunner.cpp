/*
 * Runs the program beside the test binaries as a child process and collects how it ended. The
 * blocking run goes through the starter, which gives its caller ownership of the process. The log
 * helpers look up the data root in this process at each call.
 */
#include "ProgramRunner.h"

#include <QCoreApplication>
#include <QFile>

namespace Zentho::Test
{

QString programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/OstrelReport");
}

QString programLogPath()
{
    return qEnvironmentVariable("OSTREL_DATA_ROOT") + QStringLiteral("log/OstrelReport.log");
}

bool programLogged(const QByteArray& text)
{
    QFile log(programLogPath());
    return log.open(QIODevice::ReadOnly) && log.readAll().contains(text);
}

std::unique_ptr<QProcess> startProgram(const QProcessEnvironment& environment, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProgram(programPath());
    process->setArguments(arguments);
    process->start();
    return process;
}

// Each wait gets the full timeout, so 5000 ms can add up to 15 s when the program has to be
// killed.
ProgramResult runProgram(const QProcessEnvironment& environment, int timeoutMs, const QStringList& arguments)
{
    auto process = startProgram(environment, arguments);
    ProgramResult result;
    if (!process->waitForStarted(timeoutMs))
        return result;
    result.finished = process->waitForFinished(timeoutMs);
    if (!result.finished) {
        // kill() does not wait, so the second wait gives the exit status time to arrive before it
        // is read.
        process->kill();
        process->waitForFinished(timeoutMs);
    }
    result.exitStatus = process->exitStatus();
    result.exitCode = process->exitCode();
    result.standardError = process->readAllStandardError();
    return result;
}

} // namespace Zentho::Test
