// The library's start as a user meets it: the managers loaded from the
// database, the main window built with the library page, and the first
// screen of real thumbnails, at 1,000, 10,000 and 50,000 pictures shot over
// 100 days, with the time per picture; and the resident memory after such a
// start at 50,000 pictures and after opening 16 radiometric 640 x 480
// pictures. The memory case runs first, while the process is still fresh.
#include "EditorMainFrame.h"
#include "LibraryBench.h"
#include "MaterialTakedManager.h"
#include "MaterialsMgmt.h"
#include "UIRecord.h"
#include "VisibleCards.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPixmapCache>
#include <QRandomGenerator>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

using namespace Zentho;

namespace
{

constexpr int kFiles = 8;
constexpr int kDays = 100;
QString g_pictureFolder;
QString g_openFolder;

bool fillDatabase(int count)
{
    Bench::dropManagers();
    QRandomGenerator random(11);
    return Bench::writeLibrary(count, [&random](int id) {
        const int64_t time = 1600000000 + random.bounded(kDays * 86400);
        const QString file = g_pictureFolder + QStringLiteral("/IR_%1.jpg").arg(id % kFiles);
        return Bench::PictureRow { file.toStdString(), 3, MaterialInLibrary, time };
    });
}

// The resident set of this process in MiB, from /proc/self/status.
double residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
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

void BM_MemoryAfterStart(benchmark::State& state)
{
    if (!fillDatabase(50000)) {
        state.SkipWithError("database not filled");
        return;
    }
    UIRecord().setCollection(CollectionTypeAll, QStringLiteral("AllCollection"));
    auto* opened = QCoreApplication::instance()->findChild<MaterialTakedManager*>(
        QString(), Qt::FindDirectChildrenOnly);
    double atStart = 0;
    double withOpened = 0;
    for (auto _ : state) {
        std::unique_ptr<EditorMainFrame> frame = startOnce();
        if (!frame || !opened) {
            state.SkipWithError("library not loaded");
            return;
        }
        atStart = residentMiB();
        QList<QByteArray> paths;
        for (int i = 0; i < 16; ++i)
            paths << (g_openFolder + QStringLiteral("/scene_%1.jpg").arg(i)).toUtf8();
        if (!opened->addMaterialTakedByPaths(paths))
            state.SkipWithError("pictures not opened");
        QCoreApplication::processEvents();
        withOpened = residentMiB();
    }
    state.counters["rss_MiB_at_start"] = atStart;
    state.counters["rss_MiB_16_opened"] = withOpened;
    state.counters["budget_MiB_at_start"] = 160;
    state.counters["budget_MiB_16_opened"] = 250;
}
BENCHMARK(BM_MemoryAfterStart)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

double g_perPictureAt10k = 0;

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
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
BENCHMARK(BM_StartToFirstScreen)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    Bench::BenchApplication app(argc, argv);
    g_pictureFolder = Bench::writeSamplePictures(app.root() + QStringLiteral("/pictures"), kFiles);
    // Sixteen pictures of their own, all copies of one radiometric scene.
    g_openFolder = app.root() + QStringLiteral("/opened");
    QDir().mkpath(g_openFolder);
    for (int i = 0; i < 16; ++i)
        QFile::copy(QStringLiteral(OSTREL_BENCH_PICTURES "/scene_radiometric.jpg"),
            g_openFolder + QStringLiteral("/scene_%1.jpg").arg(i));
    if (!app.initialize())
        return 1;
    setAppFolderOverride(QStringLiteral(OSTREL_PROGRAM_DIR));
    return Bench::BenchApplication::run(argc, argv);
}
