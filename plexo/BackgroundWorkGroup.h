// The program's pool of worker threads. Tasks run in priority order (the
// largest priority number first); among equal priorities the order is not
// first-in first-out. Tasks catch their own failures: the pool does not.
#pragma once

#include "SpinRWLock.h"
#include "TaskHandle.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Plexo
{

class BackgroundWorkGroup
{
public:
    // A requested count of 0 means the hardware threads minus one; the
    // count is then held to 2..32.
    explicit BackgroundWorkGroup(int32_t requestedCount);
    virtual ~BackgroundWorkGroup();

    BackgroundWorkGroup(const BackgroundWorkGroup&) = delete;
    BackgroundWorkGroup& operator=(const BackgroundWorkGroup&) = delete;

    // The most recently constructed pool that still exists.
    static BackgroundWorkGroup* instance();

    // Worker count for a requested count on a machine with the given number
    // of hardware threads (which the platform may report as 0).
    static int32_t workerCount(int32_t requestedCount, int32_t hardwareThreads);

    template <typename Callable> void post(std::shared_ptr<TaskHandle> handle, Callable&& task)
    {
        enqueue(std::move(handle), std::function<void()>(std::forward<Callable>(task)));
    }

    template <typename Callable> void post(Callable&& task)
    {
        enqueue(nullptr, std::function<void()>(std::forward<Callable>(task)));
    }

    // Drops the queued tasks, lets running ones finish and joins the
    // workers. The pool cannot be restarted; later posts are dropped.
    void shutdown();

    int pendingCount() const;
    int threadCount() const;
    int busyCount() const;

private:
    struct TaskEntry {
        std::shared_ptr<TaskHandle> handle;
        std::function<void()> task;
    };

    static int priorityOf(const TaskEntry& entry);
    void enqueue(std::shared_ptr<TaskHandle> handle, std::function<void()> task);
    void heapPush(TaskEntry entry);
    void heapPop();
    void workerLoop();

    std::vector<std::thread> threads;
    SpinRWLock threadsLock { true };
    std::vector<TaskEntry> tasks;
    mutable std::mutex mutex;
    std::condition_variable taskAvailable;
    int waitingWorkers = 0; // guarded by mutex
    std::atomic<bool> stopping { false };
    std::atomic<uint32_t> nextWorkerIndex { 0 };
    std::atomic<uint32_t> busy { 0 };
};

} // namespace Plexo
