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

// Lets the work queued by the last change run: layout requests, updates and
// zero-time timers. What a screenshot or a size check needs after a change the
// user makes, without waiting for a clock.
inline void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

} // namespace Zentho::Test
