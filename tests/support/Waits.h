// Waiting in tests on what the code does, never for a fixed time.
#pragma once

#include <QCoreApplication>
#include <QtTest/QTest>

namespace Zentho::Test
{

// For asserting that queued work does not happen: gives it `ms` to show up
// and returns false as soon as it does, true when the time passed quietly.
template <typename Predicate> bool staysFalse(Predicate happened, int ms = 100)
{
    return !QTest::qWaitFor(happened, ms);
}

// Delivers the events the last change posted (layout requests, updates) and
// runs one pass of the event loop, which fires only the timers already due.
// Work that this in turn queues (a relayout that asks its parent for another,
// a timer started meanwhile) may still be pending afterwards: where a check
// depends on it, wait on that state with QTRY_* instead.
inline void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

} // namespace Zentho::Test
