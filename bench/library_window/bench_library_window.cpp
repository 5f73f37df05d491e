// The library window at the All collection's capacity and at 50,000
// pictures: the start (loading both managers, building the window in its
// page, the first screen of thumbnails) and switching between All and the
// trash (model, proxies and groups rebuilt, until the event loop is idle).
// The databases are filled the way the library start-up benchmark fills them.
#include "Collection.h"
#include "CollectionManager.h"
#include "EditorMainFrame.h"
#include "LibraryBench.h"
#include "MaterialInfoListModel.h"
#include "MaterialListView.h"
#include "MaterialManager.h"
#include "MaterialsMgmt.h"
#include "ScrollAreaItemWgt.h"
#include "VisibleCards.h"
#include "UIRecord.h"
#include "ViewWidget.h"

#include <QElapsedTimer>
#include <QPixmapCache>
#include <QRandomGenerator>

using namespace Zentho;

namespace
{

constexpr int kFiles = 8;
QString g_pictureFolder;

// A database of `inAll` library pictures and `inTrash` trashed ones, shot over 100 days.
bool fillDatabase(int inAll, int inTrash)
{
    Bench::dropManagers();
    QRandomGenerator random(11);
    return Bench::writeLibrary(inAll + inTrash, [&random, inAll](int id) {
        const int64_t time = 1600000000 + random.bounded(100 * 86400);
        const QString file = g_pictureFolder + QStringLiteral("/IR_%1.jpg").arg(id % kFiles);
        return Bench::PictureRow { file.toStdString(), 3,
            id <= inAll ? static_cast<int>(MaterialInLibrary) : static_cast<int>(MaterialInTrash), time };
    });
}

bool loadManagers()
{
    Bench::dropManagers();
    return Bench::loadManagers(true);
}

// Loading, the window in its page and the first screen of thumbnails.
void BM_OpenLibraryWindow(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    if (!fillDatabase(count, 0)) {
        state.SkipWithError("database not filled");
        return;
    }
    UIRecord().setCollection(CollectionTypeAll, QStringLiteral("AllCollection"));
    for (auto _ : state) {
        state.PauseTiming();
        Bench::dropManagers();
        QPixmapCache::clear();
        state.ResumeTiming();
        if (!loadManagers()) {
            state.SkipWithError("library not loaded");
            return;
        }
        EditorMainFrame frame;
        frame.init();
        frame.resize(1600, 1000);
        frame.show();
        auto* window = frame.findChild<MaterialsMgmt*>();
        QElapsedTimer waited;
        waited.start();
        while (!Bench::visibleCardsLoaded(*window->view()) && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        frame.hide();
        state.ResumeTiming();
    }
    state.counters["budget_ms"] = 2000;
}
BENCHMARK(BM_OpenLibraryWindow)->Arg(1024)->Arg(50000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// All, then the trash, each until the event loop is idle.
void BM_SwitchAllAndTrash(benchmark::State& state)
{
    const int inAll = static_cast<int>(state.range(0));
    if (!fillDatabase(inAll, 1024) || !loadManagers()) {
        state.SkipWithError("library not loaded");
        return;
    }
    UIRecord().setCollection(CollectionTypeAll, QStringLiteral("AllCollection"));
    EditorMainFrame frame;
    frame.init();
    frame.resize(1600, 1000);
    frame.show();
    auto* window = frame.findChild<MaterialsMgmt*>();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window->onTrashBtnClicked();
        QCoreApplication::processEvents();
        window->onAllBtnClicked();
        QCoreApplication::processEvents();
    }
    state.counters["budget_ms_per_switch"] = inAll > 1024 ? 1000 : 100;
    state.counters["switches"] = benchmark::Counter(2.0 * state.iterations());
}
BENCHMARK(BM_SwitchAllAndTrash)->Arg(1024)->Arg(50000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    Bench::BenchApplication app(argc, argv);
    g_pictureFolder = Bench::writeSamplePictures(app.root() + QStringLiteral("/pictures"), kFiles);
    if (!app.initialize())
        return 1;
    return Bench::BenchApplication::run(argc, argv);
}
