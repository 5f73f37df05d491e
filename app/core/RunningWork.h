// Long jobs that a quit has to wait for, announced by the windows that run
// them, quit requests made where the main window's own quit key does not
// reach (a modal dialog over it), and the quit keys themselves.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

#include <array>

namespace Zentho
{

class RunningWork : public QObject
{
    Q_OBJECT
public:
    // The library move needs no entry: it runs under the progress overlay,
    // whose job the main window waits for itself.
    enum Kind { ReportExport, KindCount };

    // The process-wide registry, a child of the application object; null
    // without one. GUI thread only.
    static RunningWork* instance();

    void begin(Kind kind);
    void end(Kind kind);
    bool isRunning(Kind kind) const;

    // Asks whoever handles the program's quit to quit.
    void requestQuit() { emit signalQuitRequested(); }

signals:
    void signalWorkEnded(int kind);
    void signalQuitRequested();

private:
    explicit RunningWork(QObject* parent);

    std::array<int, KindCount> m_running {};
};

// The keys that quit the program: the platform's own, and Ctrl+Q on desktops
// that have none.
QList<QKeySequence> quitKeySequences();

// The object name of a modal dialog's own action for the quit keys: the
// window manager's close of the window under the dialog triggers it too, so
// that every way of quitting does the same.
inline QString quitActionName()
{
    return QStringLiteral("programQuitAction");
}

} // namespace Zentho
