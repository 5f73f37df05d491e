// The shipped program started as a child over a data root, and its log.
#include "ProgramLog.h"

#include <QFile>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace Zentho::StartBench
{

// Runs the program as a child and follows its log by polling. spawnProgram removes the old log
// before the spawn, waitFor appends what the file has gained to m_text and searches it from
// m_taken, and endProgram uses m_ended to tell whether the child was already reaped.
QByteArray ProgramLog::waitFor(const char* text, int64_t deadlineNs)
{
    while (!m_ended) {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly) && file.size() > m_text.size() && file.seek(m_text.size()))
            m_text += file.readAll();
        const int at = m_text.indexOf(text, m_taken);
        // A match whose newline is not yet written counts as not found, so a later pass returns
        // the line whole.
        const int end = at < 0 ? -1 : m_text.indexOf('\n', at);
        if (end >= 0) {
            // On the log's first line lastIndexOf gives -1, so start becomes 0.
            const int start = m_text.lastIndexOf('\n', at) + 1;
            m_taken = end + 1;
            return m_text.mid(start, end - start);
        }
        if (Bench::monotonicNs() > deadlineNs)
            return QByteArray();
        int status = 0;
        m_ended = waitpid(m_pid, &status, WNOHANG) == m_pid;
        usleep(2000);
    }
    return QByteArray();
}

Bench::ChildRun spawnProgram(const QString& root, const QString& display, const QString& logFile)
{
    QFile::remove(logFile);
    Bench::Environment environment = Bench::rootEnvironment(root);
    environment["QT_QPA_PLATFORM"] = display.isEmpty() ? "offscreen" : "";
    environment["DISPLAY"] = display.toStdString();
    // The program's own choice of graphics stack, not the caller's.
    environment["QT_XCB_GL_INTEGRATION"] = "";
    return Bench::spawnChild(QStringLiteral(OSTREL_PROGRAM_DIR "OstrelReport"), QStringList(), environment);
}

void endProgram(const Bench::ChildRun& child, const ProgramLog& log)
{
    // Once waitpid has reaped the child, its pid may belong to another process.
    if (log.ended())
        return;
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
}

QString programLogFile(const QString& root)
{
    return root + QStringLiteral("/log/OstrelReport.log");
}

} // namespace Zentho::StartBench
