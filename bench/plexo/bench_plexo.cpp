// Cost per task of the pool against QThreadPool: 100000 no-op tasks posted
// from one thread and run on two workers.
#include "BackgroundWorkGroup.h"

#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace
{

constexpr int kTasks = 100000;

// Spins rather than blocks, so the tasks pay for no lock or wake-up. The test for equality holds
// because each task adds exactly 1 and the count ends at `value`.
void waitUntil(const std::atomic<int>& counter, int value)
{
    while (counter.load(std::memory_order_acquire) != value)
        std::this_thread::yield();
}

void BM_BackgroundWorkGroup(benchmark::State& state)
{
    Plexo::BackgroundWorkGroup pool(2);
    for (auto _ : state) {
        // The tasks hold this counter by reference, so the iteration may not end before waitUntil
        // has seen all 100000 increments.
        std::atomic<int> done { 0 };
        for (int i = 0; i < kTasks; ++i)
            pool.post([&done] { done.fetch_add(1, std::memory_order_release); });
        waitUntil(done, kTasks);
    }
    pool.shutdown();
    state.SetItemsProcessed(state.iterations() * kTasks);
}
// Real time, because the work runs on the pool's threads, which the calling thread's CPU time
// leaves out.
BENCHMARK(BM_BackgroundWorkGroup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QThreadPool(benchmark::State& state)
{
    QThreadPool pool;
    // Two threads, to match the other pool.
    pool.setMaxThreadCount(2);
    for (auto _ : state) {
        std::atomic<int> done { 0 };
        for (int i = 0; i < kTasks; ++i)
            pool.start([&done] { done.fetch_add(1, std::memory_order_release); });
        waitUntil(done, kTasks);
    }
    pool.waitForDone();
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_QThreadPool)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
