// The shipped program started as a child over a data root, and its log,
// read as it grows.
#pragma once

#include "ChildRun.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace Zentho::StartBench
{

// The log of a started program, read as it grows. A line waited for is
// taken: the same text written again later is the next line.
class ProgramLog
{
public:
    ProgramLog(const QString& path, pid_t pid)
        : m_path(path)
        , m_pid(pid)
    {
    }

    // The next line holding `text`, waited for until the monotonic time
    // `deadlineNs`; empty when the program wrote none by then or ended.
    QByteArray waitFor(const char* text, int64_t deadlineNs);
    const QByteArray& text() const { return m_text; }
    // Whether the program ended (and was waited for) while a line was awaited.
    bool ended() const { return m_ended; }

private:
    QString m_path;
    pid_t m_pid;
    QByteArray m_text;
    int m_taken = 0;
    bool m_ended = false;
};

// Starts the program over `root`, on the X server `display` or offscreen
// when it is empty; its log is `logFile`, removed first.
Bench::ChildRun spawnProgram(const QString& root, const QString& display, const QString& logFile);
// Ends the program unless it ended while its log was read.
void endProgram(const Bench::ChildRun& child, const ProgramLog& log);
QString programLogFile(const QString& root);

} // namespace Zentho::StartBench
