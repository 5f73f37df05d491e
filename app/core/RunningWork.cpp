/*
 * Counts the running jobs of each kind, so with two begun isRunning() stays true until both have
 * ended; each begin() needs one end().
 */
#include "RunningWork.h"

#include <QCoreApplication>
#include <QPointer>

namespace Zentho
{

RunningWork::RunningWork(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("RunningWork"));
}

RunningWork* RunningWork::instance()
{
    // Tests build more than one application object in a process.
    static QPointer<RunningWork> s_instance;
    if (!s_instance && QCoreApplication::instance())
        s_instance = new RunningWork(QCoreApplication::instance());
    return s_instance;
}

void RunningWork::begin(Kind kind)
{
    if (kind >= 0 && kind < KindCount)
        ++m_running[kind];
}

void RunningWork::end(Kind kind)
{
    if (kind < 0 || kind >= KindCount || m_running[kind] == 0)
        return;
    // Lowered before the signal, so a listener that asks isRunning() gets the new state.
    --m_running[kind];
    emit signalWorkEnded(kind);
}

bool RunningWork::isRunning(Kind kind) const
{
    return kind >= 0 && kind < KindCount && m_running[kind] > 0;
}

QList<QKeySequence> quitKeySequences()
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (keys.isEmpty())
        keys << QKeySequence(Qt::CTRL | Qt::Key_Q);
    return keys;
}

} // namespace Zentho
