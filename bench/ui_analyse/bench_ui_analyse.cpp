// Analyse with 16 pictures, as a user does it in the library window: a
// library of 16 radiometric 640 x 480 pictures shot a minute apart (one day
// group), the group checked, Analyse pressed; the time runs until the
// analysis tab holds all 16 and shows the first one settled - the result
// dock filled for it and nothing left queued in the event loop. Between
// runs the tab is emptied and the library shown again, untimed. The budget
// is the figure this took before the tab gained its latest features.
#include "AnalysisResultDock.h"
#include "Collection.h"
#include "CollectionLookup.h"
#include "CollectionManager.h"
#include "EditorMainFrame.h"
#include "LibraryBench.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialsMgmt.h"
#include "ProcessUntil.h"
#include "ScrollAreaItemWgt.h"
#include "ThumbnailWidget.h"
#include "UIRecord.h"
#include "ViewWidget.h"
#include "VisibleCards.h"
#include "WorkAreaWidget.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>

#include <algorithm>
#include <vector>

using namespace Zentho;

namespace
{

constexpr int kPictures = 16;
constexpr double kBudgetMs = 135;
QString g_pictureFolder;

using Bench::processUntil;

// Runs the event loop until a pass finds nothing to do; false when it is
// still busy after `passes` passes.
bool runUntilIdle(int passes = 10000)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int i = 0; i < passes; ++i) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            return true;
    }
    return false;
}

// 16 distinct copies of the radiometric bench picture in the picture folder,
// a minute apart on one day in the library.
bool fillLibrary()
{
    Bench::dropManagers();
    const QString source = QStringLiteral(OSTREL_BENCH_PICTURES "/scene_radiometric.jpg");
    for (int id = 1; id <= kPictures; ++id) {
        const QString path = g_pictureFolder + QStringLiteral("/IR_%1.jpg").arg(id);
        if (!QFile::exists(path) && !QFile::copy(source, path))
            return false;
    }
    return Bench::writeLibrary(kPictures, [](int id) {
        const QString file = g_pictureFolder + QStringLiteral("/IR_%1.jpg").arg(id);
        return Bench::PictureRow { file.toStdString(), RadiometricMaterial, MaterialInLibrary,
            1600000000 + 43200 + id * 60 };
    });
}

// Analyse pressed until the tab shows the first picture settled; answers
// false when it did not happen within a minute. Kept out of line so that an
// instruction count can be taken of it alone
// (valgrind --tool=callgrind --toggle-collect='*analyseUntilSettled*').
__attribute__((noinline)) bool analyseUntilSettled(
    QPushButton* analyse, WorkAreaWidget* area, const AnalysisResultDock* results)
{
    analyse->click();
    ThumbnailWidget* strip = area->thumbnailWidget();
    const bool shown = processUntil(
        [strip, area, results] {
            if (strip->count() != kPictures || !strip->currentItem() || strip->currentItem() != strip->itemAt(0))
                return false;
            const int first = area->shownMaterialId();
            return first >= 0 && results->currentMaterialIndex() == first;
        },
        60000);
    return shown && runUntilIdle();
}

void BM_Analyse16ToSettledTab(benchmark::State& state)
{
    if (!fillLibrary() || !Bench::loadManagers(true)) {
        state.SkipWithError("library not loaded");
        return;
    }
    UIRecord().setCollection(CollectionTypeAll, QStringLiteral("AllCollection"));
    EditorMainFrame frame;
    frame.init();
    frame.resize(1280, 800);
    frame.show();
    auto* library = frame.findChild<MaterialsMgmt*>();
    auto* analyse = frame.findChild<QPushButton*>(QStringLiteral("AnalysisButton"));
    MateTakedAnlyzWidgetMag* assembler = frame.analysisAssembler();
    CollectionManager* collections = CollectionLookup::collectionManager();
    if (!library || !analyse || !assembler || !collections
        || !processUntil([library] { return Bench::visibleCardsLoaded(*library->view()); }, 30000)) {
        state.SkipWithError("the library window did not show its pictures");
        return;
    }
    ScrollAreaItemWgt* group = nullptr;
    for (ScrollAreaItemWgt* shown : library->view()->groups()) {
        if (!group && shown->isVisible())
            group = shown;
    }
    if (!group) {
        state.SkipWithError("no day group shown");
        return;
    }
    // The pictures stay checked after Analyse: every run presses it again.
    group->checkBox()->click();
    runUntilIdle();
    WorkAreaWidget* area = assembler->workArea();
    const AnalysisResultDock* results = assembler->analysisResultDock();
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!analyseUntilSettled(analyse, area, results)) {
            state.SkipWithError("the tab did not show 16 pictures settled");
            return;
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
        collections->getWorkCollection()->clearMaterials();
        frame.switchToTab(QStringLiteral("MATERIAL_MGMT"));
        if (!processUntil([area] { return area->thumbnailWidget()->count() == 0; }, 30000) || !runUntilIdle()) {
            state.SkipWithError("the tab did not empty");
            return;
        }
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["budget_ms"] = kBudgetMs;
    state.SetLabel(median <= kBudgetMs ? "within budget" : "over budget");
}
BENCHMARK(BM_Analyse16ToSettledTab)->Iterations(9)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    Bench::BenchApplication app(argc, argv);
    // The program's translations, style and pipeline parameters lie beside
    // it, not beside this benchmark.
    setAppFolderOverride(QStringLiteral(OSTREL_PROGRAM_DIR));
    g_pictureFolder = app.root() + QStringLiteral("/pictures");
    if (!QDir().mkpath(g_pictureFolder) || !app.initialize())
        return 1;
    return Bench::BenchApplication::run(argc, argv);
}
