// Runs the event loop of a benchmark's own process until a state is reached.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

namespace Zentho::Bench
{

// Processes events until `done` or `ms` milliseconds have passed; answers done.
template <typename Done> bool processUntil(Done done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

} // namespace Zentho::Bench
