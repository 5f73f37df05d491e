// Runs this benchmark program again as a child process over a data root of
// its own, so that a start is measured in a fresh process: the figures a
// child writes come back as "name value" lines of a result file, and the
// time the child was started is taken just before it is spawned.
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

// A child run of this program with `arguments`, over the data root `root`
// (its settings in root/config, offscreen). Answers whether it ended well;
// `spawnedNs` and `spawnedMs` are the monotonic and wall-clock times taken
// just before the spawn.
struct ChildRun {
    bool ok = false;
    int64_t spawnedNs = 0;
    qint64 spawnedMs = 0;
};

inline ChildRun runChild(const QString& self, const QStringList& arguments, const QString& root)
{
    const std::vector<std::string> own = { "OSTREL_DATA_ROOT=" + root.toStdString(),
        "XDG_CONFIG_HOME=" + root.toStdString() + "/config", "QT_QPA_PLATFORM=offscreen" };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string line(*entry);
        const std::string key = line.substr(0, line.find('='));
        if (key != "OSTREL_DATA_ROOT" && key != "XDG_CONFIG_HOME" && key != "QT_QPA_PLATFORM")
            environment.push_back(line);
    }
    environment.insert(environment.end(), own.begin(), own.end());
    std::vector<std::string> args = { self.toStdString() };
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
    pid_t child = 0;
    run.spawnedMs = QDateTime::currentMSecsSinceEpoch();
    run.spawnedNs = monotonicNs();
    // The child's output would drown the benchmark's table.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const bool spawned = posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    if (!spawned)
        return run;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return run;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The resident set of this process in MiB, from /proc/self/status.
inline double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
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
