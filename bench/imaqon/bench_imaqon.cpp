// Speed of the image operations per thermal pixel, each beside a memcpy of
// the bytes it reads and writes (the physical floor) and the ratio of the two.
#include "Chromelt.h"
#include "ImaqonFixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

using fixture::Bytes;
using fixture::frame;
using fixture::randomBytes;
using Clock = std::chrono::steady_clock;

// Times three image paths on random pixels and sets each beside a memcpy of as many bytes as the
// path moves. Every benchmark prepares its buffers and records first, then hands measure() a byte
// count and a callable; measure() runs the callable once per iteration and asks memcpyNsPerPixel()
// for the floor afterwards. All figures are divided by the thermal pixel count, even where a
// larger visible picture is read, so they can be compared with each other.
constexpr int kThermalW = 640;
constexpr int kThermalH = 480;
constexpr int kVisibleW = 1920;
constexpr int kVisibleH = 1080;
constexpr double kThermalPixels = double(kThermalW) * kThermalH;

// ns per thermal pixel of copying `bytes` bytes once.
double memcpyNsPerPixel(size_t bytes)
{
    // The pointer and the memory are both declared as used after each copy, or the compiler could
    // drop copies whose result nobody reads. As an example, 61440 ns per copy over 307200 pixels
    // is 0.2 ns per pixel.
    Bytes source(bytes, 1), target(bytes);
    const int rounds = 20;
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    return ns / rounds / kThermalPixels;
}

// Runs `body` per iteration and reports ns per thermal pixel beside memcpy.
template <typename Body> void measure(benchmark::State& state, size_t bytesMoved, Body body)
{
    // The clock spans the whole loop and the sum is divided by the iteration count afterwards. The
    // byte count does not affect the timing of the body, only the floor: 1.0 ns per pixel against
    // a floor of 0.2 gives a ratio of 5.
    const auto start = Clock::now();
    for (auto _ : state)
        body();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    const double perPixel = ns / double(state.iterations()) / kThermalPixels;
    const double floor = memcpyNsPerPixel(bytesMoved);
    state.counters["ns_per_px"] = perPixel;
    state.counters["memcpy_ns_per_px"] = floor;
    state.counters["ratio"] = perPixel / floor;
}

void BM_PseudoColor(benchmark::State& state)
{
    Bytes gray = randomBytes(size_t(kThermalW) * kThermalH, 1);
    Bytes rgb(size_t(kThermalW) * kThermalH * 3);
    IMAQON_PSCParamInfo record;
    // Zeroing the record first gives every field not assigned below a defined value.
    std::memset(&record, 0, sizeof(record));
    record.InImageFrame = frame(gray, kThermalW, kThermalH, 1.0f, 2);
    record.uPaletteIndex = 4;
    record.uPicType = 8;
    measure(state, gray.size() + rgb.size(), [&]() {
        // The output descriptor is rebuilt with zero sizes on each iteration, so nothing from the
        // previous call carries over.
        IMAQON_ImageFrameInfo out = frame(rgb, 0, 0, 0.0f, 0);
        if (!IMAQON_COLOR_PSEUDO_COLOR_C(&out, &record))
            state.SkipWithError("pseudo colour failed");
    });
}
BENCHMARK(BM_PseudoColor)->Unit(benchmark::kMillisecond);

void BM_MatchThenFuse(benchmark::State& state)
{
    Bytes visible = randomBytes(size_t(kVisibleW) * kVisibleH * 2, 2);
    Bytes thermal = randomBytes(size_t(kThermalW) * kThermalH, 3);
    Bytes matched(size_t(kThermalW) * kThermalH * 2);
    Bytes fused(size_t(kThermalW) * kThermalH * 3);
    IMAQON_TVMParamInfo match;
    std::memset(&match, 0, sizeof(match));
    match.VisionImageFrame = frame(visible, kVisibleW, kVisibleH, 2.0f, 7);
    match.ThermalImageFrame = frame(thermal, kThermalW, kThermalH, 1.0f, 2);
    match.uMatchParam1 = match.uMatchParam2 = 12000;
    IMAQON_TVFParamInfo fusion;
    std::memset(&fusion, 0, sizeof(fusion));
    // Fusion reads the buffer that matching writes, so this descriptor already points at the
    // result of the first step.
    fusion.VisionImageFrame = frame(matched, kThermalW, kThermalH, 2.0f, 7);
    fusion.ThermalImageFrame = frame(thermal, kThermalW, kThermalH, 1.0f, 2);
    fusion.uFusionMode = 2;
    fusion.uFusionStrength = 20;
    // Matching reads visible and thermal and writes matched; fusion reads matched and thermal, and
    // its output is counted at 1.5 bytes a pixel. That makes 6451200 bytes, or 21 per thermal
    // pixel.
    const size_t moved = visible.size() + thermal.size() + matched.size() + matched.size() + thermal.size()
        + size_t(kThermalW) * kThermalH * 3 / 2;
    measure(state, moved, [&]() {
        IMAQON_ImageFrameInfo out = frame(matched, 0, 0, 0.0f, 0);
        IMAQON_ImageFrameInfo fusedOut = frame(fused, 0, 0, 0.0f, 0);
        // The order matters: matching is evaluated first, and if it fails the fusion call is
        // skipped.
        if (!IMAQON_TVM_THERMAL_VISIONG_MATCH_C(&out, &match)
            || !IMAQON_TVF_THERMAL_VISIONG_FUSION_C(&fusedOut, &fusion))
            state.SkipWithError("matching or fusion failed");
    });
}
BENCHMARK(BM_MatchThenFuse)->Unit(benchmark::kMillisecond);

void BM_ChromeltProcess(benchmark::State& state)
{
    const CF_Resolution resolution { kThermalW, kThermalH };
    CF_MemTab tabs[2];
    // The sizes are asked for first, the blocks are allocated and entered in the tabs, and only
    // then is the handle created on them.
    CF_GetMemSize(&resolution, tabs);
    void* table0 = std::aligned_alloc(128, tabs[0].memSize);
    // aligned_alloc wants a size that is a multiple of the alignment, so this one is rounded up:
    // 1000 becomes 1127 / 128 = 8 blocks, or 1024 bytes.
    void* table1 = std::aligned_alloc(128, (tabs[1].memSize + 127) / 128 * 128);
    tabs[0].memBase = table0;
    tabs[1].memBase = table1;
    CF_Handle* handle = nullptr;
    CF_Create(&resolution, tabs, &handle);
    // The first parameter is the benchmark's argument, 1 or 2 as registered below, so each value
    // gets a row of its own.
    const CF_Params params { int(state.range(0)), 20 };
    CF_SetConfig(handle, &params, sizeof(params));
    Bytes visible = randomBytes(size_t(kThermalW) * kThermalH, 4);
    Bytes thermal = randomBytes(size_t(kThermalW) * kThermalH, 5);
    Bytes output(size_t(kThermalW) * kThermalH * 3 / 2);
    const CF_Frame visibleFrame { kThermalW, kThermalH, visible.data() };
    const CF_Frame thermalFrame { kThermalW, kThermalH, thermal.data() };
    measure(state, visible.size() + thermal.size() + output.size(), [&]() {
        CF_Frame out { 0, 0, output.data() };
        if (CF_Process(handle, &visibleFrame, &thermalFrame, &out) != CF_OK)
            state.SkipWithError("CF_Process failed");
    });
    // The blocks are released only after the last CF_Process call, since the handle was created
    // with them.
    std::free(table0);
    std::free(table1);
}
BENCHMARK(BM_ChromeltProcess)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
