// Per-frame cost of the frame conversion (sub-function 2) at three sizes,
// float and 16-bit tables and background compensation, each beside a plain
// copy of the frame's bytes. Counter: ns per pixel.
#include "kalorix.h"
#include "mt_internal.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Sets up a converter with a made-up calibration, builds a lookup table, and times converting a
// random frame through it, next to a memcpy of the frame. This structure owns the converter's two
// memory blocks and frees them at its end. The order in convert() matters: the calibration is
// loaded first, then the options are set, then the table is built, and only then is the base gray
// moved. Before timing, it checks that the move really happened.
struct Instance
{
    explicit Instance(int w, int h)
    {
        MT_ImageSize size{w, h};
        // The size query fills in both tabs, each gets a block, and the handle is created on those
        // blocks.
        MT_GetMemSize(&size, tabs);
        for (MT_MemTab& t : tabs)
            t.base = std::aligned_alloc(128, t.size);
        MT_Create(&size, tabs, &handle);
    }
    ~Instance()
    {
        for (MT_MemTab& t : tabs)
            std::free(t.base);
    }
    // A synthetic camera: one curve covering about -40..650 degrees.
    void loadBlock()
    {
        // The block starts as zeros, so each field not assigned here is zero. The per-curve values
        // all sit at index 2 and describe the same curve; they have to move together if the index
        // changes.
        std::vector<uint8_t> bytes(MT_CALIB_BLOCK_SIZE, 0);
        MT_CalibBlock* b = reinterpret_cast<MT_CalibBlock*>(bytes.data());
        b->version = 1028;
        b->size = MT_CALIB_BLOCK_SIZE;
        b->type = 32;
        b->rangeMin[0] = -40.0f;
        b->rangeMax[0] = 650.0f;
        b->calibTemp[2] = 25.0f;
        b->riseRef[2] = 15.0f;
        b->curveBase[2][0] = 60000.0f;
        b->curveBase[2][1] = 1440.0f;
        b->curveBase[2][2] = 100.0f;
        b->curveBase[2][3] = 1.0f;
        b->gainOffset[2][1] = 1.0f;
        b->zeroSet[2][0] = 0.8f;
        b->calibOptTrnsmit = 1.0f;
        b->convGain = 0.01f;
        b->riseMax = 20.0f;
        MT_SetConfig(handle, 6, bytes.data(), int(bytes.size()));
        set(14, 0);
        set(3, 2500);
        set(16, 2500);
    }
    // Wraps one id and value for configuration call 1; the calibration block above goes in through
    // call 6 instead.
    void set(int32_t id, int32_t v)
    {
        MT_Param p{id, v};
        MT_SetConfig(handle, 1, &p, sizeof p);
    }
    MT_MemTab tabs[2] = {};
    MT_Handle handle = nullptr;
};

// Seconds per pixel scaled by 1e9: the figure printed is ns per pixel.
benchmark::Counter nsPerPixel(double pixels)
{
    // The flags multiply by the iterations, divide by the time and then invert, which leaves time
    // per pixel; the 1e-9 turns seconds into nanoseconds. At 256 x 192, 98304 ns per iteration
    // over 49152 pixels gives 2.
    return benchmark::Counter(pixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

enum Variant { FloatTable, Table16, FloatCompensated };

void convert(benchmark::State& state, Variant variant)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    Instance k(w, h);
    k.loadBlock();
    MT_Point p{};
    p.emissivity = 0.97f;
    p.distance = 1.0f;
    MT_Process(k.handle, 0, &p, 1);
    // Options 33 and 39 are what separates the variants; 40 and 43 get the same values in all of
    // them. They are set before the table is built below.
    k.set(33, variant == Table16 ? 1 : 0);
    k.set(39, variant == FloatCompensated ? 1 : 0);
    k.set(40, 2000);
    k.set(43, 500);
    // The table is built at one base gray; the frame then moves it, so the
    // drift path runs.
    std::vector<uint8_t> table(65536);
    MT_LutOut lut{0, 0, table.data()};
    int32_t unused = 0;
    if (MT_SubFunction(k.handle, 1, &unused, 4, &lut, sizeof lut, 0) != 0) {
        state.SkipWithError("table not built");
        return;
    }
    k.set(3, 2700); // a new cavity reading gives the refresh a new base gray
    // Remembered after the table is built, so that the comparison below shows whether the refresh
    // moved the base gray. If it did not, the run stops with an error rather than timing a
    // different path.
    const int32_t tableBase = k.handle->curBaseGray;
    MT_Process(k.handle, 0, &p, 1);
    if (k.handle->curBaseGray == tableBase) {
        state.SkipWithError("base gray did not move");
        return;
    }

    std::mt19937 rng(42);
    // The grays stay within 0 to 16383. With four bytes for each of these 16384 values, a float
    // table fills the 65536 bytes exactly. The fixed seed gives the same frame on every run.
    std::uniform_int_distribution<int> d(0, 16383);
    std::vector<uint16_t> frame(size_t(w) * h);
    for (uint16_t& g : frame)
        g = uint16_t(d(rng));
    std::vector<uint8_t> out(size_t(w) * h * 4);
    MT_FrameConvIn in{frame.data(), table.data()};
    for (auto _ : state) {
        int32_t rc = MT_SubFunction(k.handle, 2, &in, sizeof in, out.data(), int(out.size()), 0);
        benchmark::DoNotOptimize(rc);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_pixel"] = nsPerPixel(double(w) * h);
}

void copyFrame(benchmark::State& state)
{
    // Two bytes a pixel, the size of the input frame only: 98304 bytes at 256 x 192. The converted
    // output and the table are not counted.
    const size_t bytes = size_t(state.range(0)) * size_t(state.range(1)) * 2;
    std::vector<uint8_t> src(bytes, 7), dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_pixel"] = nsPerPixel(double(state.range(0)) * double(state.range(1)));
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Args({256, 192})->Args({640, 512})->Args({1280, 1024})->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK_CAPTURE(convert, float_table, FloatTable)->Apply(sizes);
// The same copy is registered once per variant under a different name, so that each conversion has
// its reference right after it in the table.
BENCHMARK(copyFrame)->Name("memcpy_float_table")->Apply(sizes);
BENCHMARK_CAPTURE(convert, table_16bit, Table16)->Apply(sizes);
BENCHMARK(copyFrame)->Name("memcpy_table_16bit")->Apply(sizes);
BENCHMARK_CAPTURE(convert, float_compensated, FloatCompensated)->Apply(sizes);
BENCHMARK(copyFrame)->Name("memcpy_float_compensated")->Apply(sizes);

BENCHMARK_MAIN();
