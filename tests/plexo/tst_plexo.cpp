// Task pool, task handles and the spinning read/write lock.
#include "BackgroundWorkGroup.h"
#include "SpinRWLock.h"
#include "TaskHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Plexo;
using namespace std::chrono_literals;

namespace
{

// Holds workers until opened.
class Gate
{
public:
    // The flag changes under the mutex so that a waiter cannot miss the wake-up between its test
    // and its sleep. The gate does not close again: later calls of wait() pass straight through.
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate covers both a spurious wake-up and a gate opened before the wait began.
        m_cv.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// Polls about every millisecond and gives false once the limit has passed, so a stuck pool fails
// the test instead of hanging it. The condition is tested before the clock, so one that already
// holds passes without a sleep.
template <typename Predicate> bool waitFor(Predicate done, std::chrono::milliseconds limit = 5000ms)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Occupies every worker of a two-worker pool with a task that waits on a gate.
void holdWorkers(BackgroundWorkGroup& pool, Gate& gate)
{
    for (int i = 0; i < pool.threadCount(); ++i)
        pool.post([&gate] { gate.wait(); });
    // Once each worker is busy, whatever is posted next has to stay in the queue until the gate
    // opens.
    ASSERT_TRUE(waitFor([&] { return pool.busyCount() == pool.threadCount(); }));
}

struct WorkerCountCase {
    const char* name;
    int32_t requested;
    int32_t hardware;
    int32_t expected;
};

class WorkerCount : public ::testing::TestWithParam<WorkerCountCase>
{
};

TEST_P(WorkerCount, isHeldToTwoThroughThirtyTwo)
{
    const WorkerCountCase& c = GetParam();
    EXPECT_EQ(BackgroundWorkGroup::workerCount(c.requested, c.hardware), c.expected);
}

// A request of 0 takes one less than the hardware threads, 8 giving 7. The result is then held to
// 2 through 32, so 0 on one hardware thread gives 2, -1 gives 2 and 38 gives 32. Other requests
// ignore the hardware: 32 stays 32 on four threads.
INSTANTIATE_TEST_SUITE_P(Table, WorkerCount,
    ::testing::Values(WorkerCountCase { "zeroOnOneHardwareThread", 0, 1, 2 },
        WorkerCountCase { "zeroWhenHardwareUnknown", 0, 0, 2 },
        WorkerCountCase { "zeroOnEightHardwareThreads", 0, 8, 7 }, WorkerCountCase { "negative", -1, 8, 2 },
        WorkerCountCase { "mostNegative", INT32_MIN, 64, 2 }, WorkerCountCase { "sixOnEight", 6, 8, 6 },
        WorkerCountCase { "exactlyThirtyTwo", 32, 4, 32 }, WorkerCountCase { "aboveThirtyTwo", 38, 64, 32 }),
    [](const ::testing::TestParamInfo<WorkerCountCase>& info) { return std::string(info.param.name); });

TEST(BackgroundWorkGroup, registersTheMostRecentPoolAsInstance)
{
    BackgroundWorkGroup first(2);
    EXPECT_EQ(BackgroundWorkGroup::instance(), &first);
    {
        BackgroundWorkGroup second(2);
        EXPECT_EQ(BackgroundWorkGroup::instance(), &second);
        // Destroyed without an explicit shutdown: the destructor joins.
    }
    // The instance becomes null when the registered pool goes. It does not fall back to the first
    // pool, although that one is still alive.
    EXPECT_EQ(BackgroundWorkGroup::instance(), nullptr);
    first.shutdown();
}

TEST(BackgroundWorkGroup, higherPriorityOvertakesQueuedDefaultTasks)
{
    BackgroundWorkGroup pool(2);
    ASSERT_EQ(pool.threadCount(), 2);

    // One worker stays held for the whole test, so the queue drains on a
    // single worker and the run order is the pop order.
    Gate heldToTheEnd, heldWhileQueueing;
    pool.post([&] { heldToTheEnd.wait(); });
    pool.post([&] { heldWhileQueueing.wait(); });
    // Both holders must be running before anything else is posted, or they would count as pending
    // and take part in the ordering.
    ASSERT_TRUE(waitFor([&] { return pool.busyCount() == 2; }));

    std::mutex orderMutex;
    std::vector<int> order;
    auto record = [&](int what) {
        // The number is captured by value because the parameter is gone by the time the task runs;
        // the mutex and the list are shared by reference.
        return [&, what] {
            std::lock_guard<std::mutex> lock(orderMutex);
            order.push_back(what);
        };
    };
    for (int i = 0; i < 5; ++i)
        pool.post(record(3));
    pool.post(makeTaskHandle(1), record(1));
    pool.post(makeTaskHandle(5), record(5));
    for (int i = 0; i < 5; ++i)
        pool.post(makeTaskHandle(3), record(3));
    // Five without a handle, one each of priority 1 and 5, and five of priority 3 make 12.
    EXPECT_EQ(pool.pendingCount(), 12);

    heldWhileQueueing.open();
    // An empty queue alone is not enough, as the last task may still be running. A busy count of 1
    // means that only the held worker is left.
    ASSERT_TRUE(waitFor([&] { return pool.pendingCount() == 0 && pool.busyCount() == 1; }));
    heldToTheEnd.open();
    pool.shutdown();

    // The list is read without its mutex, which is fine only because shutdown() has waited for the
    // workers.
    ASSERT_EQ(order.size(), 12u);
    // Priority 5 was posted seventh and runs first, while priority 1 was posted before it and runs
    // last. Tasks without a handle rank between the two; the order among the ten 3s is not
    // checked.
    EXPECT_EQ(order.front(), 5);
    EXPECT_EQ(order.back(), 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), 3), 10);
}

TEST(BackgroundWorkGroup, runsEveryTaskAcrossWorkers)
{
    BackgroundWorkGroup pool(4);
    std::atomic<int> ran { 0 };
    for (int i = 0; i < 1000; ++i)
        pool.post(makeTaskHandle(i % 7), [&] { ++ran; });
    ASSERT_TRUE(waitFor([&] { return ran.load() == 1000; }));
    pool.shutdown();
}

TEST(BackgroundWorkGroup, generalHandleFollowsTheTaskToFinished)
{
    BackgroundWorkGroup pool(2);
    Gate gate;
    auto handle = makeGeneralTaskHandle(3);
    // Starts at -1, which is no task state, so the wait below can tell that the task has stored
    // what it saw.
    std::atomic<int> seenWhileRunning { -1 };
    pool.post(handle, [&] {
        seenWhileRunning = handle->state();
        gate.wait();
    });
    ASSERT_TRUE(waitFor([&] { return seenWhileRunning.load() != -1; }));
    EXPECT_EQ(seenWhileRunning.load(), TaskHandle::taskRunning);
    EXPECT_EQ(handle->state(), TaskHandle::taskRunning);

    // Cancelling a running task only marks it; it still runs to its end.
    EXPECT_TRUE(handle->cancel());
    EXPECT_EQ(handle->state(), TaskHandle::taskCanceled);
    gate.open();
    ASSERT_TRUE(waitFor([&] { return handle->state() == TaskHandle::taskFinished; }));

    // A finished handle may go back to waiting and be posted again.
    EXPECT_TRUE(handle->tryChangeState(TaskHandle::taskWaiting));
    std::atomic<bool> ranAgain { false };
    pool.post(handle, [&] { ranAgain = true; });
    ASSERT_TRUE(waitFor([&] { return handle->state() == TaskHandle::taskFinished; }));
    EXPECT_TRUE(ranAgain.load());
    pool.shutdown();
}

TEST(BackgroundWorkGroup, taskCancelledBeforeStartNeverRuns)
{
    BackgroundWorkGroup pool(2);
    Gate gate;
    // With both workers held, the task cannot start before it is cancelled.
    holdWorkers(pool, gate);

    auto handle = makeGeneralTaskHandle(3);
    std::atomic<bool> ran { false };
    pool.post(handle, [&] { ran = true; });
    EXPECT_TRUE(handle->cancel());
    EXPECT_EQ(handle->state(), TaskHandle::taskCanceled);

    gate.open();
    // A cancelled task still passes through the pool: its handle ends as finished although its
    // function is skipped.
    ASSERT_TRUE(waitFor([&] { return handle->state() == TaskHandle::taskFinished; }));
    EXPECT_FALSE(ran.load());
    ASSERT_TRUE(waitFor([&] { return pool.pendingCount() == 0 && pool.busyCount() == 0; }));
    EXPECT_FALSE(ran.load());
    pool.shutdown();
}

TEST(BackgroundWorkGroup, shutdownWaitsForRunningAndDropsQueued)
{
    BackgroundWorkGroup pool(2);
    Gate gate;
    std::atomic<int> finishedRunning { 0 };
    for (int i = 0; i < 2; ++i) {
        pool.post([&] {
            gate.wait();
            // Keeps the tasks going for a while after the gate opens, so a shutdown that did not
            // wait would return with a count below 2.
            std::this_thread::sleep_for(20ms);
            ++finishedRunning;
        });
    }
    ASSERT_TRUE(waitFor([&] { return pool.busyCount() == 2; }));

    std::atomic<int> queuedRan { 0 };
    std::vector<std::shared_ptr<GeneralTaskHandle>> queued;
    for (int i = 0; i < 5; ++i) {
        queued.push_back(makeGeneralTaskHandle(i));
        pool.post(queued.back(), [&] { ++queuedRan; });
    }
    ASSERT_EQ(pool.pendingCount(), 5);

    std::atomic<int> finishedWhenShutdownReturned { -1 };
    // shutdown() blocks until the running tasks end, and those wait for a gate that this thread
    // has yet to open, so it needs a thread of its own.
    std::thread stopper([&] {
        pool.shutdown();
        finishedWhenShutdownReturned = finishedRunning.load();
    });
    // The queue is emptied as shutdown begins; only then may the running
    // tasks go on, so none of them can pick up a queued task.
    ASSERT_TRUE(waitFor([&] { return pool.pendingCount() == 0; }));
    gate.open();
    stopper.join();

    EXPECT_EQ(finishedWhenShutdownReturned.load(), 2);
    EXPECT_EQ(queuedRan.load(), 0);
    // Dropped tasks are neither cancelled nor finished: their handles stay waiting, so waiting for
    // one of them to finish would not end.
    for (const auto& handle : queued)
        EXPECT_EQ(handle->state(), TaskHandle::taskWaiting);

    std::atomic<bool> postedLater { false };
    auto lateHandle = makeGeneralTaskHandle(9);
    pool.post(lateHandle, [&] { postedLater = true; });
    EXPECT_EQ(pool.pendingCount(), 0);
    EXPECT_EQ(pool.threadCount(), 0);
    EXPECT_EQ(pool.busyCount(), 0);
    // Only the test still holds the handle: a pool that has shut down drops a late task at once
    // and keeps no reference to it.
    EXPECT_EQ(lateHandle.use_count(), 1);
    std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(postedLater.load());
}

TEST(TaskHandle, plainHandlesHaveNoState)
{
    auto plain = makeTaskHandle(3);
    auto prioritised = makeTaskHandle(7);
    // Priority 3 comes without the priority class, yet still reports 3; 7 needs the class to carry
    // its number.
    EXPECT_EQ(dynamic_cast<TaskPriorityHandle*>(plain.get()), nullptr);
    ASSERT_NE(dynamic_cast<TaskPriorityHandle*>(prioritised.get()), nullptr);
    EXPECT_EQ(plain->priority(), 3);
    EXPECT_EQ(prioritised->priority(), 7);
    for (const auto& handle : { plain, prioritised }) {
        // Both requests report success, but nothing is stored, so the state still reads as waiting
        // afterwards.
        EXPECT_TRUE(handle->cancel());
        EXPECT_TRUE(handle->tryChangeState(TaskHandle::taskRunning));
        EXPECT_EQ(handle->state(), TaskHandle::taskWaiting);
    }

    TaskPriorityHandle copy(*prioritised);
    EXPECT_EQ(copy.priority(), 7);
    TaskPriorityHandle fromPlain(*plain);
    EXPECT_EQ(fromPlain.priority(), 3);
}

struct Transition {
    int from;
    int to;
    bool allowed;
};

class StateTransition : public ::testing::TestWithParam<Transition>
{
};

TEST_P(StateTransition, followsTheTable)
{
    const Transition& t = GetParam();
    GeneralTaskHandle handle(3);
    // A new handle already waits, and waiting to waiting is refused, so that case needs no step.
    // The other three states can be reached from waiting in one.
    if (t.from != TaskHandle::taskWaiting) {
        ASSERT_TRUE(handle.tryChangeState(static_cast<TaskHandle::taskEntityState>(t.from)));
    }
    ASSERT_EQ(handle.state(), t.from);

    EXPECT_EQ(handle.tryChangeState(static_cast<TaskHandle::taskEntityState>(t.to)), t.allowed);
    EXPECT_EQ(handle.state(), t.allowed ? t.to : t.from);
    EXPECT_EQ(TaskStateEntity::isAllowed(t.from, t.to), t.allowed);
}

// All sixteen pairs of 0 waiting, 1 running, 2 finished and 3 canceled. No state leads to itself,
// finished leads only back to waiting, and canceled only to finished.
INSTANTIATE_TEST_SUITE_P(Table, StateTransition,
    ::testing::Values(Transition { 0, 0, false }, Transition { 0, 1, true }, Transition { 0, 2, true },
        Transition { 0, 3, true }, Transition { 1, 0, false }, Transition { 1, 1, false }, Transition { 1, 2, true },
        Transition { 1, 3, true }, Transition { 2, 0, true }, Transition { 2, 1, false }, Transition { 2, 2, false },
        Transition { 2, 3, false }, Transition { 3, 0, false }, Transition { 3, 1, false }, Transition { 3, 2, true },
        Transition { 3, 3, false }),
    [](const ::testing::TestParamInfo<Transition>& info) {
        return "from" + std::to_string(info.param.from) + "to" + std::to_string(info.param.to);
    });

TEST(TaskHandle, unknownStateAllowsNoChange)
{
    GeneralTaskHandle handle(3);
    // From waiting any other value is accepted, an unknown one included;
    // from there nothing leads anywhere.
    ASSERT_TRUE(handle.tryChangeState(static_cast<TaskHandle::taskEntityState>(4)));
    for (int to : { 0, 1, 2, 3, 4 }) {
        EXPECT_FALSE(handle.tryChangeState(static_cast<TaskHandle::taskEntityState>(to))) << to;
        EXPECT_EQ(handle.state(), 4);
    }
    // cancel() goes by the same rules and reports the refusal.
    EXPECT_FALSE(handle.cancel());
}

TEST(TaskHandle, copiesOfAGeneralHandleShareOneState)
{
    GeneralTaskHandle original(8);
    GeneralTaskHandle copy(original);
    EXPECT_EQ(copy.priority(), 8);
    // The cancel goes through the copy and is seen in the original; the change to finished below
    // goes the other way.
    EXPECT_TRUE(copy.cancel());
    EXPECT_EQ(original.state(), TaskHandle::taskCanceled);
    EXPECT_TRUE(original.tryChangeState(TaskHandle::taskFinished));
    EXPECT_EQ(copy.state(), TaskHandle::taskFinished);

    // A fresh handle of the same priority has a state of its own.
    GeneralTaskHandle other(8);
    EXPECT_EQ(other.state(), TaskHandle::taskWaiting);
}

TEST(TaskHandle, onlyOneOfManyRacingCancelsWins)
{
    for (int round = 0; round < 50; ++round) {
        auto handle = makeGeneralTaskHandle(3);
        std::atomic<int> winners { 0 };
        std::vector<std::thread> racers;
        for (int i = 0; i < 4; ++i)
            racers.emplace_back([&, i] {
                // Racers 1 and 3 ask for running, 0 and 2 for canceled. If running comes first,
                // one cancel can still follow, which makes two winners; if canceled comes first,
                // both running requests are refused and there is one.
                if (handle->tryChangeState(i % 2 ? TaskHandle::taskRunning : TaskHandle::taskCanceled))
                    ++winners;
            });
        for (auto& racer : racers)
            racer.join();
        // From waiting exactly one request wins; a later running -> canceled
        // may add one more, never more than that.
        EXPECT_GE(winners.load(), 1);
        EXPECT_LE(winners.load(), 2);
    }
}

TEST(SpinRWLock, writeLockDoesNotNest)
{
    SpinRWLock lock;
    EXPECT_EQ(lock.writeLock(), -1);
    // Taking the lock again in the owning thread neither blocks nor counts up: it gives -1 once
    // more, and a single unlock frees it.
    EXPECT_EQ(lock.writeLock(), -1);
    EXPECT_EQ(lock.writeUnlock(), 0);

    // Free again: another thread takes it for reading and for writing.
    std::thread other([&] {
        EXPECT_EQ(lock.readLock(), 1);
        EXPECT_EQ(lock.readUnlock(), 0);
        EXPECT_EQ(lock.writeLock(), -1);
        EXPECT_EQ(lock.writeUnlock(), 0);
    });
    other.join();
}

TEST(SpinRWLock, writeUnlockByANonOwnerThrows)
{
    SpinRWLock lock;
    EXPECT_THROW(lock.writeUnlock(), std::runtime_error);

    lock.writeLock();
    std::thread other([&] {
        // Caught inside the thread, because an exception leaving a thread function ends the whole
        // program.
        try {
            lock.writeUnlock();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "writeLock/Unlock mismatch");
        }
    });
    other.join();
    // The refused unlock has changed nothing: the owner still holds the lock and can release it.
    EXPECT_EQ(lock.writeUnlock(), 0);
}

TEST(SpinRWLock, readersShareAndWritersExclude)
{
    for (bool preferWriters : { false, true }) {
        SpinRWLock lock(preferWriters);
        EXPECT_EQ(lock.readLock(), 1);
        // The return value is the number of readers, here two held by one thread. Each unlock
        // gives the number left.
        EXPECT_EQ(lock.readLock(), 2);
        std::atomic<bool> written { false };
        std::thread writer([&] {
            lock.writeLock();
            written = true;
            lock.writeUnlock();
        });
        // Gives the writer time to try; had it got past the readers, the flag would be set by now.
        std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(written.load());
        EXPECT_EQ(lock.readUnlock(), 1);
        EXPECT_EQ(lock.readUnlock(), 0);
        writer.join();
        EXPECT_TRUE(written.load());

        // Many threads incrementing under the write lock lose nothing.
        long counter = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 2000; ++i) {
                    lock.writeLock();
                    // A plain long on purpose: two threads inside the lock at once could lose an
                    // increment, and the sum would miss 4 * 2000 = 8000.
                    ++counter;
                    lock.writeUnlock();
                }
            });
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(counter, 8000);
    }
}

} // namespace
