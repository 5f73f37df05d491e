// Crash tests: the test binary runs itself as a child process that plays the
// program (a role named by OSTREL_CRASH_CHILD), optionally killed at one of
// the program's crash points (OSTREL_CRASH_AT), and the test checks what a
// later start finds. OSTREL_CRASH_SWEEP=1 adds a longer run over every crash
// point and over random kill times.
#pragma once

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QtGlobal>

#include <algorithm>

namespace Zentho::Test
{

// The role this process plays; empty in the test itself.
inline QString crashChildRole()
{
    return qEnvironmentVariable("OSTREL_CRASH_CHILD");
}

inline bool crashSweepRequested()
{
    return qEnvironmentVariableIntValue("OSTREL_CRASH_SWEEP") > 0;
}

struct ChildRun {
    bool started = false;
    bool crashed = false; // ended by a signal
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
    qint64 milliseconds = 0;

    // A number the child printed as "key=value" on its standard output; -1 when absent.
    int value(const char* key) const
    {
        const QRegularExpression pattern(QStringLiteral("(?:^|\\n)%1=(-?\\d+)").arg(QLatin1String(key)));
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(output));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    QString text(const char* key) const
    {
        const QRegularExpression pattern(QStringLiteral("(?:^|\\n)%1=([^\\n]*)").arg(QLatin1String(key)));
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(output));
        return match.hasMatch() ? match.captured(1) : QString();
    }
    bool exitedCleanly() const { return started && !crashed && exitCode == 0; }
    QString describe() const
    {
        return QStringLiteral("crashed %1, exit %2, stdout: %3, stderr: %4")
            .arg(crashed)
            .arg(exitCode)
            .arg(QString::fromUtf8(output.right(400)), QString::fromUtf8(errors.right(800)));
    }
};

enum class LeakCheck { Off, On };

// Runs this binary as a child in the role with the test's environment and
// the extra variables. killAfterMs >= 0 kills it (SIGKILL) after that time.
// The leak check at the child's exit costs more than the child's work; the
// whole runs keep it, the many short ones go without.
inline ChildRun runCrashChild(const QString& role, const QMap<QString, QString>& extra = {},
    LeakCheck leakCheck = LeakCheck::Off, int killAfterMs = -1, int timeoutMs = 120000)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (leakCheck == LeakCheck::Off) {
        const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(
            QStringLiteral("ASAN_OPTIONS"), asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
    }
    environment.insert(QStringLiteral("OSTREL_CRASH_CHILD"), role);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("OSTREL_CRASH_AT"));
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        environment.insert(it.key(), it.value());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(QCoreApplication::applicationFilePath());
    QElapsedTimer timer;
    timer.start();
    process.start();
    ChildRun run;
    run.started = process.waitForStarted(30000);
    if (!run.started)
        return run;
    if (killAfterMs >= 0 && !process.waitForFinished(killAfterMs))
        process.kill();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.milliseconds = timer.elapsed();
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

// The crash points to stop at, of the `passed` points an uninterrupted run
// reaches: all of them in a sweep or when there are few, else `wanted` of them
// spread evenly from the first to the last.
inline QVector<int> crashPointsToTry(int passed, int wanted)
{
    QVector<int> points;
    if (passed <= 0)
        return points;
    if (crashSweepRequested() || passed <= wanted) {
        for (int n = 1; n <= passed; ++n)
            points.append(n);
        return points;
    }
    for (int i = 0; i < wanted; ++i) {
        const int n = 1 + int(qint64(passed - 1) * i / (wanted - 1));
        if (points.isEmpty() || points.last() != n)
            points.append(n);
    }
    return points;
}

// Random kill times over a run that takes `milliseconds`, from a fixed seed;
// none unless a sweep was asked for.
inline QVector<int> sweepKillTimes(qint64 milliseconds, int count)
{
    QVector<int> times;
    if (!crashSweepRequested())
        return times;
    QRandomGenerator random(20261217);
    for (int i = 0; i < count; ++i)
        times.append(int(random.bounded(int(qBound<qint64>(1, milliseconds, 1 << 30)))));
    return times;
}

// Every file directly in the folder, hidden ones included, by name.
inline QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A small JPEG of one colour: the pictures the children import and move.
inline QByteArray filledJpeg(const QSize& size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return encoded;
}

// A path below the data root the parent gave its children.
inline QString dataPath(const QString& relative)
{
    return qEnvironmentVariable("OSTREL_DATA_ROOT") + relative;
}

// The library folder before and after a move the children make.
inline QString oldFolder()
{
    return dataPath(QStringLiteral("library-old"));
}

inline QString newFolder()
{
    return dataPath(QStringLiteral("library-new"));
}

} // namespace Zentho::Test
