// Analysis of opened pictures per frame: measuring 33 rules on a picture
// whose rule 0 spans -20..650 degrees, so that its average converts every
// gray of the range (budget 5 ms, beside a plain sum of the frame's gray
// values), the thermal display (budget
// 15 ms), the fusion display (budget 40 ms) and a trailer picture's whole
// frame (budget 15 ms).
#include "Folders.h"
#include "HotPicAnlyzAlgo.h"
#include "MaterialTakedManager.h"
#include "OfflinePicAnlyzAlgo.h"
#include "Rule.h"

#include <QCoreApplication>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace Zentho;

namespace
{

// Opens three prepared pictures once, fills each up to 33 rules, and times measuring, image
// processing and colouring on them. setUp() stores the pictures' ids in these globals, and the
// benchmarks build their algorithm objects from those ids, so it has to run before any of them.
// The pictures are shared: a display mode set by one benchmark stays set for the next, which is
// why frame() sets its own each time.
MaterialTakedManager* g_manager = nullptr;
int g_radiometric = 0;
int g_span = 0;
int g_trailer = 0;

// Returns 0 when the picture cannot be added. Otherwise it scans ids 1 to 99 and takes the highest
// one in use as the new picture's, which holds only while ids rise with each picture and stay
// below 100.
int openPicture(const char* name)
{
    const QByteArray path = QByteArray(OSTREL_BENCH_PICTURES "/") + name + ".jpg";
    if (!g_manager->addMaterialTaked(path))
        return 0;
    int last = 0;
    for (int i = 1; i < 100; ++i) {
        if (g_manager->isMaterialTakedExist(i))
            last = i;
    }
    return last;
}

// Rule 0 and 32 rules of mixed shapes: the radiometric picture's own rules
// (all but rule 0), repeated.
void fillRules(MaterialTaked* pic, const QList<Rule*>& shapes)
{
    // Ids count up from the first free one while the shapes are taken in turn: with 5 shapes, i =
    // 5 uses shape 0 again. The list must not be empty, because its size is the divisor. The loop
    // ends on the picture's total count, so rules already there count towards the 33.
    int id = pic->getNewRuleId();
    for (int i = 0; pic->getRuleCount() < 33; ++i) {
        const Rule* rule = shapes[i % shapes.size()];
        pic->addRule(std::make_unique<Rule>(id++, rule->getType(), rule->getRuleParam()));
    }
}

void setUp()
{
    g_manager = new MaterialTakedManager(QCoreApplication::instance());
    setAppFolderOverride(QStringLiteral(OSTREL_PROGRAM_DIR));
    g_radiometric = openPicture("scene_radiometric");
    g_span = openPicture("span_radiometric");
    g_trailer = openPicture("scene_trailer");
    OfflinePicMaterialTaked* pic = g_manager->getOfflinePicMaterialTaked(g_radiometric);
    OfflinePicMaterialTaked* span = g_manager->getOfflinePicMaterialTaked(g_span);
    HotPicMaterialTaked* hot = g_manager->getHotPicMaterialTaked(g_trailer);
    if (pic == nullptr || span == nullptr || hot == nullptr)
        return;
    // The list holds pointers to rules that belong to this picture; fillRules() makes new rules
    // from their type and parameters for every picture it fills.
    QList<Rule*> shapes = pic->getRules().values();
    shapes.removeFirst();
    fillRules(pic, shapes);
    fillRules(span, shapes);
    // The visible picture as the matching takes it: NV16 at its own size.
    const QSize vis = pic->getPicInfo().visibleImageSize;
    // NV16 has a full-size luma plane followed by an interleaved chroma plane of the same size,
    // hence two bytes a pixel. The chroma half stays at 128, which is neutral gray, and the loop
    // writes luma only, running 0 to 250 and starting over at pixel 251.
    QByteArray nv16(vis.width() * vis.height() * 2, char(128));
    for (int i = 0; i < vis.width() * vis.height(); ++i)
        nv16[i] = char(i % 251);
    pic->setVisibleFrame(nv16);
    // The corners set here reach 999 on both axes; points[0] is not assigned and keeps its initial
    // value.
    RuleParam whole;
    whole.name = "G";
    whole.pointCount = 4;
    whole.points[1] = { 999, 0 };
    whole.points[2] = { 999, 999 };
    whole.points[3] = { 0, 999 };
    // This rule goes in before fillRules(), which then counts it as one of the 33.
    hot->addRule(std::make_unique<Rule>(0, WholePictureRule, whole));
    fillRules(hot, shapes);
}

// Reads the parameters, changes the mode and writes them back, so the other image settings keep
// their values.
void displayMode(int mode)
{
    OfflinePicMaterialTaked* pic = g_manager->getOfflinePicMaterialTaked(g_radiometric);
    OfflineImageParam ip = pic->getImageParam();
    ip.setDisplayMode(mode);
    pic->setImageParam(ip);
}

void BM_MeasureAllRules33(benchmark::State& state)
{
    OfflinePicAnlyzAlgo algo(g_span);
    for (auto _ : state) {
        if (!algo.measureAllRules())
            state.SkipWithError("measureAllRules failed");
    }
    state.SetLabel("budget 5 ms");
}

void BM_SumOfGrayValues(benchmark::State& state)
{
    // Keeping the byte array in a local variable keeps the pointer valid through the loop. Each
    // gray value takes two bytes, so 640 x 480 values read 614400 bytes.
    const QByteArray raw = g_manager->getOfflinePicMaterialTaked(g_radiometric)->getRawFrame();
    const int n = 640 * 480;
    for (auto _ : state) {
        uint64_t sum = 0;
        for (int i = 0; i < n; ++i)
            sum += qFromLittleEndian<quint16>(raw.constData() + 2 * i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel("reference: one pass over 307200 values");
}

// The rules are measured once before the loop, so the time covers processing and colouring only.
// The mode is set before the algorithm object is made, and the output image is reused between
// iterations.
void frame(benchmark::State& state, int mode, const char* budget)
{
    displayMode(mode);
    OfflinePicAnlyzAlgo algo(g_radiometric);
    algo.measureAllRules();
    ColorizedImage out;
    for (auto _ : state) {
        algo.processImage();
        if (!algo.colorizeImage(out))
            state.SkipWithError("colorizeImage failed");
    }
    state.SetLabel(budget);
}

void BM_ThermalFrame(benchmark::State& state)
{
    frame(state, 1, "budget 15 ms");
}

void BM_FusionFrame(benchmark::State& state)
{
    frame(state, 3, "budget 40 ms");
}

void BM_TrailerFrame(benchmark::State& state)
{
    HotPicAnlyzAlgo algo(g_trailer);
    ColorizedImage out;
    // Unlike frame(), measuring is inside the loop here, because the budget is for the whole
    // frame.
    for (auto _ : state) {
        algo.measureAllRules();
        algo.processImage();
        if (!algo.colorizeImage(out))
            state.SkipWithError("colorizeImage failed");
    }
    state.SetLabel("budget 15 ms");
}

BENCHMARK(BM_MeasureAllRules33)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumOfGrayValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThermalFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FusionFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrailerFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object has to exist before setUp(), which passes
    // QCoreApplication::instance() to the manager.
    QCoreApplication app(argc, argv);
    setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
