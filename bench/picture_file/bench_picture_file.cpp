// Opening a radiometric picture for analysis (budget 40 ms) beside decoding its
// two JPEGs (the ratio as a counter, CPU time on both sides), and importing it
// into the library (budget 10 ms per file); the visible picture's decode to
// NV16 is measured apart as well.
#include "Common.h"
#include "JpegDecoder.h"
#include "MaterialInfo.h"
#include "OfflinePicData.h"
#include "PicFileAdapter.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <time.h>

namespace
{

const QByteArray kPicture(OSTREL_BENCH_PICTURE);

double decodeSecondsPerRun = 0;

double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Decodes one JPEG to its planes as a one-off caller would: its own copy of
// the stream and its own plane buffer.
bool decodeJpeg(const QByteArray& jpeg, const QSize& size)
{
    QByteArray stream = jpeg;
    QByteArray planes(size.width() * size.height() * 3, Qt::Uninitialized);
    return jpegDecodeToYuv420(reinterpret_cast<uint8_t*>(stream.data()), stream.size(),
               reinterpret_cast<uint8_t*>(planes.data()), nullptr, nullptr)
        == JPEG_DEC_OK;
}

// The peer of an open: decoding the picture's two JPEGs, the thermal and the visible one.
void decodeTwoJpegs(benchmark::State& state)
{
    Zentho::OfflinePicData model;
    Zentho::PicFileAdapter adapter;
    if (!adapter.readOfflinePicFile(model, kPicture)) {
        state.SkipWithError("the bench picture does not read");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        if (!decodeJpeg(model.thermalJpeg, model.thermalSize) || !decodeJpeg(model.visibleJpeg, model.visibleSize))
            state.SkipWithError("a JPEG of the bench picture does not decode");
        total += cpuSeconds() - start;
    }
    decodeSecondsPerRun = total / static_cast<double>(state.iterations());
}
BENCHMARK(decodeTwoJpegs)->Unit(benchmark::kMillisecond);

void openPicture(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        Zentho::OfflinePicData model;
        Zentho::PicFileAdapter adapter;
        if (!adapter.readOfflinePicFile(model, kPicture))
            state.SkipWithError("the bench picture does not read");
        benchmark::DoNotOptimize(model.visibleNv16.constData());
        total += cpuSeconds() - start;
    }
    if (decodeSecondsPerRun > 0)
        state.counters["open_to_decode"] = total / static_cast<double>(state.iterations()) / decodeSecondsPerRun;
}
BENCHMARK(openPicture)->Unit(benchmark::kMillisecond);

// The share of an open that the visible picture's decode to NV16 takes.
void visibleToNv16(benchmark::State& state)
{
    Zentho::OfflinePicData model;
    Zentho::PicFileAdapter adapter;
    if (!adapter.readOfflinePicFile(model, kPicture)) {
        state.SkipWithError("the bench picture does not read");
        return;
    }
    for (auto _ : state) {
        QByteArray nv16;
        Zentho::jpegToNv16Buffer(model.visibleJpeg, model.visibleSize, nv16);
        benchmark::DoNotOptimize(nv16.constData());
    }
}
BENCHMARK(visibleToNv16)->Unit(benchmark::kMillisecond);

void importPicture(benchmark::State& state)
{
    for (auto _ : state) {
        Zentho::MaterialInfo info;
        Zentho::PicFileAdapter adapter;
        adapter.loadMaterialInfo(info, kPicture);
        if (info.type != Zentho::RadiometricMaterial)
            state.SkipWithError("the bench picture is not imported as a radiometric picture");
        benchmark::DoNotOptimize(info.image.constBits());
    }
}
BENCHMARK(importPicture)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Image plug-ins are found through the application object.
    QCoreApplication app(argc, argv);
    if (!QFile::exists(QString::fromUtf8(kPicture))) {
        std::fprintf(stderr, "missing bench picture %s\n", kPicture.constData());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
