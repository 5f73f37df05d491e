// The library's start in one process: managers loaded from the database,
// main window with the library page, first screen of thumbnails; and what a
// second start in the same process (as the library's restart after a move
// does) adds to the first, in a child process of its own.
#include "LibraryStartBench.h"

#include "ChildRun.h"
#include "EditorMainFrame.h"
#include "LibraryBench.h"
#include "MaterialsMgmt.h"
#include "UIRecord.h"
#include "VisibleCards.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPixmapCache>
#include <QRandomGenerator>

#include <chrono>
#include <memory>

namespace Zentho::StartBench
{

namespace
{

constexpr int kDays = 100;

bool fillDatabase(int count)
{
    Bench::dropManagers();
    QRandomGenerator random(11);
    return Bench::writeLibrary(count, [&random](int id) {
        const int64_t time = kFirstShot + random.bounded(kDays * 86400);
        const QString file = g_pictureFolder + QStringLiteral("/IR_%1.jpg").arg(id % kFiles);
        return Bench::PictureRow { file.toStdString(), 3, MaterialInLibrary, time };
    });
}

// One start: managers, window, first screen of thumbnails. The frame stays
// with the caller; null when the library did not load.
std::unique_ptr<EditorMainFrame> startOnce()
{
    Bench::dropManagers({ "CollectionManager", "MaterialManager", "FileMgmtDatabase" });
    QPixmapCache::clear();
    if (!Bench::loadManagers(true))
        return nullptr;
    auto frame = std::make_unique<EditorMainFrame>();
    frame->init();
    frame->resize(1600, 1000);
    frame->show();
    auto* window = frame->findChild<MaterialsMgmt*>();
    if (!window)
        return nullptr;
    QElapsedTimer waited;
    waited.start();
    while (!Bench::visibleCardsLoaded(*window->view()) && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return frame;
}

void dropFrame(std::unique_ptr<EditorMainFrame>& frame)
{
    frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double g_perPictureAt10k = 0;

} // namespace

void BM_StartToFirstScreen(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    if (!fillDatabase(count)) {
        state.SkipWithError("database not filled");
        return;
    }
    UIRecord().setCollection(CollectionTypeAll, QStringLiteral("AllCollection"));
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<EditorMainFrame> frame = startOnce();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!frame) {
            state.SkipWithError("library not loaded");
            return;
        }
        state.PauseTiming();
        dropFrame(frame);
        state.ResumeTiming();
    }
    const double perPicture = seconds / static_cast<double>(state.iterations()) / count;
    state.counters["us_per_picture"] = perPicture * 1e6;
    if (count == 10000)
        g_perPictureAt10k = perPicture;
    else if (count > 10000 && g_perPictureAt10k > 0)
        state.counters["per_picture_vs_10k"] = perPicture / g_perPictureAt10k;
    state.counters["budget_ms"] = count >= 50000 ? 1200 : 0;
}

// The child of the memory case: `starts` starts at 50,000 pictures in this
// process and the resident memory after each ("rss_MiB_start_<n>").
int memoryChild(const QString& resultFile, int starts)
{
    if (!fillDatabase(50000))
        return 2;
    UIRecord().setCollection(CollectionTypeAll, QStringLiteral("AllCollection"));
    Bench::Figures figures;
    std::unique_ptr<EditorMainFrame> frame;
    for (int start = 1; start <= starts; ++start) {
        if (frame)
            dropFrame(frame);
        frame = startOnce();
        if (!frame)
            return 3;
        figures["rss_MiB_start_" + std::to_string(start)] = Bench::residentMiB();
    }
    Bench::writeFigures(resultFile, figures);
    dropFrame(frame);
    return 0;
}

namespace
{

// Runs the memory child in a data root of its own; empty when it failed.
Bench::Figures runMemoryChild(int starts)
{
    const QString root = g_root + QStringLiteral("/memory");
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    const QString result = root + QStringLiteral("/figures.txt");
    const Bench::ChildRun run
        = Bench::runChild(g_self, { QStringLiteral("--memory-child"), result, QString::number(starts) }, root);
    return run.ok ? Bench::readFigures(result) : Bench::Figures();
}

} // namespace

void BM_SecondStartMemory(benchmark::State& state)
{
    Bench::Figures figures;
    for (auto _ : state) {
        figures = runMemoryChild(3);
        if (figures.empty()) {
            state.SkipWithError("library not loaded");
            return;
        }
    }
    state.counters["rss_MiB_start_1"] = figures["rss_MiB_start_1"];
    state.counters["rss_MiB_start_2"] = figures["rss_MiB_start_2"];
    state.counters["rss_MiB_start_3"] = figures["rss_MiB_start_3"];
    state.counters["growth_MiB_per_start"] = (figures["rss_MiB_start_3"] - figures["rss_MiB_start_1"]) / 2;
}

} // namespace Zentho::StartBench
