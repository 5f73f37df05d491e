// Child processes of a benchmark: this benchmark program again over a data
// root of its own, so that a start is measured in a fresh process, or the
// shipped program. The figures a child of this program writes come back as
// "name value" lines of a result file; the time a child was started is
// taken just before it is spawned.
#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace Zentho::Bench
{

using Figures = std::map<std::string, double>;

// Nanoseconds of the monotonic clock, which every process of the machine shares.
inline int64_t monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

inline void writeFigures(const QString& path, const Figures& figures)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&file);
    for (const auto& [name, value] : figures)
        out << QString::fromStdString(name) << ' ' << QString::number(value, 'f', 3) << '\n';
}

inline Figures readFigures(const QString& path)
{
    Figures figures;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return figures;
    while (!file.atEnd()) {
        const QList<QByteArray> parts = file.readLine().trimmed().split(' ');
        if (parts.size() == 2)
            figures[parts[0].toStdString()] = parts[1].toDouble();
    }
    return figures;
}

// Changes a child makes to the environment it inherits: a name with a value
// is set, a name with an empty value removed.
using Environment = std::map<std::string, std::string>;

// The settings and data of a child in the data root `root`.
inline Environment rootEnvironment(const QString& root)
{
    return { { "OSTREL_DATA_ROOT", root.toStdString() }, { "XDG_CONFIG_HOME", root.toStdString() + "/config" } };
}

// A child process; `spawnedNs` and `spawnedMs` are the monotonic and
// wall-clock times taken just before the spawn.
struct ChildRun {
    bool ok = false;
    pid_t pid = 0;
    int64_t spawnedNs = 0;
    qint64 spawnedMs = 0;
};

// Starts `program` with `arguments` and the environment changed by
// `changes`; `ok` tells whether it was started.
inline ChildRun spawnChild(const QString& program, const QStringList& arguments, const Environment& changes)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string line(*entry);
        if (!changes.count(line.substr(0, line.find('='))))
            environment.push_back(line);
    }
    for (const auto& [name, value] : changes) {
        if (!value.empty())
            environment.push_back(name + "=" + value);
    }
    std::vector<std::string> args = { program.toStdString() };
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());

    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& line : environment)
        envp.push_back(line.data());
    envp.push_back(nullptr);

    ChildRun run;
    run.spawnedMs = QDateTime::currentMSecsSinceEpoch();
    run.spawnedNs = monotonicNs();
    // The child's output would drown the benchmark's table.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    run.ok = posix_spawn(&run.pid, argv[0], &quiet, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    return run;
}

// Waits for a started child; answers whether it ended with exit code 0.
inline bool waitChild(const ChildRun& run)
{
    int status = 0;
    if (!run.ok || waitpid(run.pid, &status, 0) != run.pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A run of this program with `arguments` over the data root `root`,
// offscreen, to its end.
inline ChildRun runChild(const QString& self, const QStringList& arguments, const QString& root)
{
    Environment changes = rootEnvironment(root);
    changes["QT_QPA_PLATFORM"] = "offscreen";
    ChildRun run = spawnChild(self, arguments, changes);
    run.ok = waitChild(run);
    return run;
}

// The resident set of a process (this one by default) in MiB, from its
// status in /proc.
inline double residentMiB(const QString& process = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A file of /proc has no size: read to its end, not to an end it says.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

} // namespace Zentho::Bench
