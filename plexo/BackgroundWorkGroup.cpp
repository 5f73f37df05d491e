// Worker threads around a priority heap of tasks.
#include "BackgroundWorkGroup.h"

#include <algorithm>
#include <bitset>
#include <system_error>

namespace Plexo
{

namespace
{

constexpr int32_t kMinWorkers = 2;
constexpr int32_t kMaxWorkers = 32; // one bit of `busy` per worker
constexpr int kDefaultPriority = 3;

std::atomic<BackgroundWorkGroup*> s_instance { nullptr };

} // namespace

int32_t BackgroundWorkGroup::workerCount(int32_t requestedCount, int32_t hardwareThreads)
{
    int64_t n = requestedCount;
    if (n == 0)
        n = int64_t(hardwareThreads) - 1;
    return static_cast<int32_t>(std::clamp<int64_t>(n, kMinWorkers, kMaxWorkers));
}

BackgroundWorkGroup::BackgroundWorkGroup(int32_t requestedCount)
{
    const int32_t n = workerCount(requestedCount, static_cast<int32_t>(std::thread::hardware_concurrency()));
    threads.reserve(static_cast<size_t>(n));
    try {
        for (int32_t i = 0; i < n; ++i) {
            threadsLock.writeLock();
            try {
                threads.emplace_back(&BackgroundWorkGroup::workerLoop, this);
            } catch (...) {
                threadsLock.writeUnlock();
                throw;
            }
            threadsLock.writeUnlock();
        }
    } catch (...) {
        // The workers already started must be joined before their thread
        // objects go away with the half-built pool.
        shutdown();
        throw;
    }
    s_instance.store(this);
}

BackgroundWorkGroup::~BackgroundWorkGroup()
{
    if (!threads.empty())
        shutdown();
    BackgroundWorkGroup* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

BackgroundWorkGroup* BackgroundWorkGroup::instance()
{
    return s_instance.load();
}

int BackgroundWorkGroup::priorityOf(const TaskEntry& entry)
{
    return entry.handle ? entry.handle->priority() : kDefaultPriority;
}

void BackgroundWorkGroup::heapPush(TaskEntry entry)
{
    tasks.push_back(std::move(entry));
    size_t hole = tasks.size() - 1;
    const int priority = priorityOf(tasks[hole]);
    TaskEntry moving = std::move(tasks[hole]);
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        if (!(priorityOf(tasks[parent]) < priority))
            break;
        tasks[hole] = std::move(tasks[parent]);
        hole = parent;
    }
    tasks[hole] = std::move(moving);
}

void BackgroundWorkGroup::heapPop()
{
    const size_t last = tasks.size() - 1;
    if (last == 0) {
        tasks.pop_back();
        return;
    }
    TaskEntry moving = std::move(tasks[last]);
    tasks.pop_back();
    const int priority = priorityOf(moving);
    const size_t size = tasks.size();
    size_t hole = 0;
    for (;;) {
        size_t child = 2 * hole + 1;
        if (child >= size)
            break;
        if (child + 1 < size && priorityOf(tasks[child + 1]) >= priorityOf(tasks[child]))
            ++child;
        if (!(priority < priorityOf(tasks[child])))
            break;
        tasks[hole] = std::move(tasks[child]);
        hole = child;
    }
    tasks[hole] = std::move(moving);
}

void BackgroundWorkGroup::enqueue(std::shared_ptr<TaskHandle> handle, std::function<void()> task)
{
    if (stopping.load())
        return;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Checked again under the lock: shutdown empties the queue under the
        // same lock, so nothing slips in behind it.
        if (stopping.load())
            return;
        heapPush(TaskEntry { std::move(handle), std::move(task) });
        wake = waitingWorkers > 0;
    }
    // One post wakes one worker. A signal with no worker asleep would be
    // lost anyway, and skipping it saves a system call per post while the
    // workers are busy.
    if (wake)
        taskAvailable.notify_one();
}

void BackgroundWorkGroup::workerLoop()
{
    const uint32_t index = nextWorkerIndex.fetch_add(1);
    const uint32_t bit = uint32_t(1) << index;
    for (;;) {
        if (stopping.load())
            return;

        std::shared_ptr<TaskHandle> handle;
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex);
            while (tasks.empty()) {
                if (stopping.load())
                    return;
                ++waitingWorkers;
                taskAvailable.wait(lock);
                --waitingWorkers;
            }
            if (stopping.load())
                return;

            TaskEntry& top = tasks.front();
            handle = top.handle;
            if (!handle || handle->tryChangeState(TaskHandle::taskRunning)) {
                busy.fetch_or(bit);
                task = std::move(top.task);
            }
            heapPop();
        }

        if (task)
            task();
        if (handle)
            handle->tryChangeState(TaskHandle::taskFinished);
        busy.fetch_and(~bit);
        handle.reset();
    }
}

void BackgroundWorkGroup::shutdown()
{
    stopping.store(true);
    std::vector<TaskEntry> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex);
        dropped.swap(tasks);
        taskAvailable.notify_all();
    }
    // Destroyed outside the lock: a task's captures may do anything in
    // their destructors.
    dropped.clear();

    for (std::thread& thread : threads) {
        if (!thread.joinable())
            continue;
        try {
            thread.join();
        } catch (const std::system_error&) {
            // A worker cannot join itself; let it end on its own.
            thread.detach();
        }
    }
    threads.clear();
}

int BackgroundWorkGroup::pendingCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(tasks.size());
}

int BackgroundWorkGroup::threadCount() const
{
    if (stopping.load())
        return 0;
    return static_cast<int>(threads.size());
}

int BackgroundWorkGroup::busyCount() const
{
    return static_cast<int>(std::bitset<32>(busy.load()).count());
}

} // namespace Plexo
