// The window trial: what an X server's screen really shows while a program
// starts, watched from a child process of the benchmark as a camera pointed
// at the monitor would watch it. The child grabs a rectangle of the screen
// again and again and writes a line each time its pixels change; the
// moment the settled screen first appeared is then read from those lines,
// independently of anything the watched program says about itself.
#pragma once

#include "ChildRun.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QStringList>

#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Zentho::Bench
{

// One change of the watched pixels: when it was seen (wall-clock
// milliseconds, as the program's log stamps its lines) and what it showed.
struct ScreenChange {
    qint64 ms = 0;
    uint hash = 0;
};

// The child's side: `arguments` are the result file and the rectangle
// (x y width height). Runs until a file named as the result file plus
// ".stop" exists; the grab's time is taken before the grab, so a change is
// never dated later than the server showed it.
inline int screenWatchChild(int& argc, char** argv, const QStringList& arguments)
{
    if (arguments.size() != 5)
        return 2;
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    QFile result(arguments[0]);
    if (!screen || !result.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 3;
    const QString stop = arguments[0] + QStringLiteral(".stop");
    const QRect area(arguments[1].toInt(), arguments[2].toInt(), arguments[3].toInt(), arguments[4].toInt());
    std::optional<uint> shown;
    while (!QFile::exists(stop)) {
        const qint64 ms = QDateTime::currentMSecsSinceEpoch();
        const QImage frame = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
        const uint hash = qHashBits(frame.constBits(), size_t(frame.sizeInBytes()));
        if (!shown || *shown != hash) {
            shown = hash;
            result.write(QByteArray::number(ms) + ' ' + QByteArray::number(hash) + '\n');
            result.flush();
        }
        // A few milliseconds between grabs: finer than a frame, and the
        // watched program keeps most of the machine.
        usleep(3000);
    }
    return 0;
}

// The parent's side: a watching child on `display` over `area`.
class ScreenWatch
{
public:
    ScreenWatch(const QString& self, const QString& display, const QRect& area, const QString& resultFile)
        : m_file(resultFile)
    {
        QFile::remove(m_file);
        QFile::remove(stopFile());
        Environment environment;
        environment["QT_QPA_PLATFORM"] = "xcb";
        environment["DISPLAY"] = display.toStdString();
        m_child = spawnChild(self,
            { QStringLiteral("--watch-screen"), m_file, QString::number(area.x()), QString::number(area.y()),
                QString::number(area.width()), QString::number(area.height()) },
            environment);
    }
    ~ScreenWatch() { stop(); }

    bool ok() const { return m_child.ok; }

    // Whether a first grab came in by `deadlineNs` (monotonic): the watch
    // sees the screen from then on.
    bool waitWatching(int64_t deadlineNs) const
    {
        while (m_child.ok && monotonicNs() < deadlineNs) {
            if (!changes().empty())
                return true;
            usleep(2000);
        }
        return false;
    }

    // Waits until the watched pixels have not changed for `quietMs` or the
    // monotonic `deadlineNs` passed; the changes seen. The settled screen is
    // the last of them.
    std::vector<ScreenChange> waitSettled(int quietMs, int64_t deadlineNs) const
    {
        std::vector<ScreenChange> seen = changes();
        while (m_child.ok && monotonicNs() < deadlineNs) {
            seen = changes();
            if (!seen.empty() && QDateTime::currentMSecsSinceEpoch() - seen.back().ms >= quietMs)
                break;
            usleep(5000);
        }
        return seen;
    }

    void stop()
    {
        if (!m_child.ok || m_stopped)
            return;
        m_stopped = true;
        QFile(stopFile()).open(QIODevice::WriteOnly);
        waitChild(m_child);
        QFile::remove(stopFile());
    }

    // When the settled screen (the last change) was first shown.
    static std::optional<qint64> firstShown(const std::vector<ScreenChange>& changes)
    {
        if (changes.empty())
            return std::nullopt;
        for (const ScreenChange& change : changes) {
            if (change.hash == changes.back().hash)
                return change.ms;
        }
        return std::nullopt;
    }

private:
    QString stopFile() const { return m_file + QStringLiteral(".stop"); }

    std::vector<ScreenChange> changes() const
    {
        std::vector<ScreenChange> seen;
        QFile file(m_file);
        if (!file.open(QIODevice::ReadOnly))
            return seen;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 2)
                seen.push_back({ fields[0].toLongLong(), fields[1].toUInt() });
        }
        return seen;
    }

    QString m_file;
    ChildRun m_child;
    bool m_stopped = false;
};

} // namespace Zentho::Bench
