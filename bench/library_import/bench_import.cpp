// Importing 1,000 dated pictures with copying into an empty library, from
// importMaterials until every id is in the All collection and the last
// database batch has committed. Besides the rate it reports what one picture
// costs to read and to copy on its own, and how many flush and database-batch
// runs the coalescing left for the 1,000 pictures.
#include "Collection.h"
#include "CollectionManager.h"
#include "CopyFile.h"
#include "DelayedProcesser.h"
#include "EditorMainFrame.h"
#include "LibraryBench.h"
#include "LocationsSetting.h"
#include "MaterialManager.h"
#include "MaterialsMgmt.h"
#include "TestResponder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

using namespace Zentho;

namespace
{

constexpr int kPictures = 1000;
QString g_sources;

CollectionManager* collectionManager()
{
    return QCoreApplication::instance()->findChild<CollectionManager*>(
        QStringLiteral("CollectionManager"), Qt::FindDirectChildrenOnly);
}

// An empty library, loaded as a start would.
bool emptyLibrary()
{
    Bench::dropManagers();
    QDir(LocationsSetting().materialManagePath()).removeRecursively();
    return Bench::writeLibrary(0, [](int) { return Bench::PictureRow(); }) && Bench::loadManagers(true);
}

// Waits until the service thread has run everything posted so far, twice,
// since its tasks post follow-ups (the drain of the copied names). The next
// iteration replaces the managers those tasks look up.
void waitForServiceThread()
{
    for (int round = 0; round < 2; ++round) {
        bool done = false;
        execDelayed([&done]() { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

QStringList sources()
{
    QStringList paths;
    for (int i = 0; i < kPictures; ++i)
        paths << g_sources + QStringLiteral("/B_%1.jpg").arg(i);
    return paths;
}

void BM_Import(benchmark::State& state)
{
    const QStringList paths = sources();
    double flushRuns = 0;
    double batchRuns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!emptyLibrary()) {
            state.SkipWithError("library not loaded");
            return;
        }
        EditorMainFrame frame;
        frame.init();
        auto* window = frame.findChild<MaterialsMgmt*>();
        Collection* all = collectionManager()->getAllCollection();
        window->resetRunCounts();
        state.ResumeTiming();
        window->importMaterials(paths, false);
        while (all->getMaterialCount() < kPictures || window->pendingIdCount() > 0
            || window->pendingRecordCount() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.PauseTiming();
        flushRuns = window->flushRuns();
        batchRuns = window->batchRuns();
        waitForServiceThread();
        state.ResumeTiming();
    }
    state.counters["pictures_per_s"]
        = benchmark::Counter(double(kPictures) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["goal_pictures_per_s"] = 200;
    state.counters["flush_runs"] = flushRuns;
    state.counters["batch_runs"] = batchRuns;
}
BENCHMARK(BM_Import)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// One picture read as the analysis task reads it, on one thread.
void BM_ReadOnePicture(benchmark::State& state)
{
    const QByteArray path = (g_sources + QStringLiteral("/B_0.jpg")).toUtf8();
    for (auto _ : state) {
        MaterialInfo info;
        benchmark::DoNotOptimize(MaterialManager::analysisMaterial(info, path));
    }
}
BENCHMARK(BM_ReadOnePicture)->Unit(benchmark::kMicrosecond);

// One picture copied as the copy task copies it (without the database write).
void BM_CopyOnePicture(benchmark::State& state)
{
    const QString source = g_sources + QStringLiteral("/B_0.jpg");
    const QString target = g_sources + QStringLiteral("/copy.jpg");
    for (auto _ : state) {
        QFile::remove(target);
        benchmark::DoNotOptimize(copyFile(source, target, false));
    }
}
BENCHMARK(BM_CopyOnePicture)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    Bench::BenchApplication app(argc, argv);
    g_sources = app.root() + QStringLiteral("/sources");
    QDir().mkpath(g_sources);
    for (int i = 0; i < kPictures; ++i) {
        QFile::copy(QStringLiteral(OSTREL_PROGRAM_FOLDER "BenchDatedPic/IR_%1.jpg").arg(1 + i % 6),
            g_sources + QStringLiteral("/B_%1.jpg").arg(i));
    }
    if (!app.initialize())
        return 1;
    // Questions (none are expected) are answered instead of waiting for a user.
    Velkit::TestResponder::install([](QDialog*) { return Velkit::TestResponder::Answer::Confirm; });
    return Bench::BenchApplication::run(argc, argv);
}
