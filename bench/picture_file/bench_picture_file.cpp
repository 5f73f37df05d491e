// Opening a radiometric picture for analysis (budget 40 ms) and importing it
// into the library (budget 10 ms per file); the visible picture's decode to
// NV16 is measured apart as well.
#include "Common.h"
#include "MaterialInfo.h"
#include "OfflinePicData.h"
#include "PicFileAdapter.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

namespace
{

const QByteArray kPicture(OSTREL_BENCH_PICTURE);

void openPicture(benchmark::State& state)
{
    for (auto _ : state) {
        Zentho::OfflinePicData model;
        Zentho::PicFileAdapter adapter;
        if (!adapter.readOfflinePicFile(model, kPicture))
            state.SkipWithError("the bench picture does not read");
        benchmark::DoNotOptimize(model.visibleNv16.constData());
    }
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
