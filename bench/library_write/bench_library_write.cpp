// The library's writes that must survive a crash: saving an opened
// radiometric picture in place (the bench picture, its file and its rule
// rows) and importing 1,000 pictures into the library folder (rows, copies
// and their recording), per picture; and moving a library of 20,000 pictures
// to another folder, with the resident memory before and after the move.
#include "BenchApplication.h"
#include "ChildRun.h"
#include "DelayedProcesser.h"
#include "FileMgmtDatabase.h"
#include "Folders.h"
#include "LocationsSetting.h"
#include "MaterialManager.h"
#include "MaterialTakedManager.h"
#include "TServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace Zentho;

namespace
{

const QString kPicture = QStringLiteral(OSTREL_BENCH_PICTURE);

FileMgmtDatabase* database()
{
    return QCoreApplication::instance()->findChild<FileMgmtDatabase*>(
        QStringLiteral("FileMgmtDatabase"), Qt::FindDirectChildrenOnly);
}

// Waits until the service thread has run everything queued before now.
void waitForServiceThread()
{
    std::atomic<bool> served { false };
    execDelayed([&served]() { served = true; });
    while (!served)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QCoreApplication::processEvents();
}

// A library row for a copy of the bench picture, opened for analysis.
OfflinePicMaterialTaked* openBenchPicture(int32_t& id)
{
    const QString path = LocationsSetting().materialManagePath() + QStringLiteral("/bench.jpg");
    QFile::remove(path);
    if (!QFile::copy(kPicture, path))
        return nullptr;
    QVector<int32_t> ids;
    MaterialManager* manager = MaterialManager::find();
    if (!manager || !manager->addBatchNewMaterial(ids, { path.toUtf8() }, false) || ids.size() != 1)
        return nullptr;
    MaterialInfo info;
    MaterialManager::analysisMaterial(info, path.toUtf8());
    info.id = ids[0];
    info.isReference = false;
    manager->updateAnalyzedMaterial(ids[0], info);
    database()->updateRemanentInfoToDB(info);
    MaterialTakedManager* opened = MaterialTakedManager::find();
    if (!opened || !opened->addMaterialTaked(ids[0]))
        return nullptr;
    id = ids[0];
    return opened->getOfflinePicMaterialTaked(opened->getMaterialTakedCount());
}

void BM_SavePictureInPlace(benchmark::State& state)
{
    int32_t id = 0;
    OfflinePicMaterialTaked* picture = openBenchPicture(id);
    MaterialTakedManager* opened = MaterialTakedManager::find();
    if (!picture) {
        state.SkipWithError("the bench picture does not open from the library");
        return;
    }
    const int32_t index = opened->getMaterialTakedCount();
    int round = 0;
    for (auto _ : state) {
        // A change of a rule's alarm, as a user's edit before a save.
        RuleParam param = picture->getRule(0)->getRuleParam();
        param.alarmType = 1;
        param.alarmThreshold = float(++round % 100);
        picture->getRule(0)->setRuleParam(param);
        picture->setModified(true);
        if (!opened->saveMaterialTaked(index, QByteArray()))
            state.SkipWithError("the save failed");
    }
    opened->clearAllMaterialTaked();
}
BENCHMARK(BM_SavePictureInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

// Small distinct pictures to import, written once.
QVector<QByteArray> incomingPictures(int count)
{
    static QTemporaryDir folder;
    static QVector<QByteArray> paths;
    for (int i = paths.size(); i < count; ++i) {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(qRgb(i % 256, (7 * i) % 256, 90));
        const QString path = folder.filePath(QStringLiteral("IR_%1.jpg").arg(i));
        image.save(path, "JPEG");
        paths.append(path.toUtf8());
    }
    return paths.mid(0, count);
}

// The import's library steps for each picture: its row, its record as the
// library's own picture and, with `copy`, its copy into the library folder
// and the recording of the copy. False when the rows were refused.
bool addOwnedPictures(const QVector<QByteArray>& paths, QVector<int32_t>& ids, bool copy)
{
    MaterialManager* manager = MaterialManager::find();
    if (!manager->addBatchNewMaterial(ids, paths, false))
        return false;
    for (int i = 0; i < ids.size(); ++i) {
        MaterialInfo info;
        MaterialManager::analysisMaterial(info, paths[i]);
        info.id = ids[i];
        info.isReference = false;
        manager->updateAnalyzedMaterial(ids[i], info);
        if (copy)
            manager->copyBatchMaterialToLibrary({ ids[i] }, { paths[i] });
    }
    return true;
}

void BM_ImportPictures(benchmark::State& state)
{
    const QVector<QByteArray> paths = incomingPictures(int(state.range(0)));
    MaterialManager* manager = MaterialManager::find();
    const QString library = LocationsSetting().materialManagePath();
    for (auto _ : state) {
        QVector<int32_t> ids;
        if (!addOwnedPictures(paths, ids, true)) {
            state.SkipWithError("the rows were refused");
            break;
        }
        waitForServiceThread();
        state.PauseTiming();
        manager->removeBatchMaterial(ids);
        for (const QString& name : QDir(library).entryList({ QStringLiteral("IR_*") }, QDir::Files))
            QFile::remove(library + QLatin1Char('/') + name);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * paths.size());
}
BENCHMARK(BM_ImportPictures)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

double g_moveKeptMiB = -1;

// A library of `count` pictures of its own moved to another folder as the
// preferences move it: on a worker thread, while the GUI thread serves the
// records. Memory after the move against memory before it.
void BM_MoveLibrary(benchmark::State& state)
{
    const int count = int(state.range(0));
    MaterialManager* manager = MaterialManager::find();
    const QString library = LocationsSetting().materialManagePath();
    QVector<QByteArray> paths;
    for (int i = 0; i < count; ++i) {
        const QString path = library + QStringLiteral("/moved_%1.jpg").arg(i);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write("picture " + QByteArray::number(i) + QByteArray(2000, 'x')) <= 0) {
            state.SkipWithError("the pictures were not written");
            return;
        }
        paths.append(path.toUtf8());
    }
    QVector<int32_t> ids;
    if (!addOwnedPictures(paths, ids, false)) {
        state.SkipWithError("the rows were refused");
        return;
    }
    waitForServiceThread();
    const double before = Bench::residentMiB();
    double seconds = 0;
    for (auto _ : state) {
        const QString target = library + QStringLiteral("_moved");
        std::atomic<bool> done { false };
        bool moved = false;
        const auto start = std::chrono::steady_clock::now();
        std::thread worker([&]() {
            moved = manager->copyOrigMgmtMaterialsToNew(target, nullptr, 10000);
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worker.join();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        waitForServiceThread();
        if (!moved) {
            state.SkipWithError("the library did not move");
            return;
        }
    }
    const double after = Bench::residentMiB();
    g_moveKeptMiB = after - before;
    state.counters["seconds"] = seconds;
    state.counters["rss_MiB_before"] = before;
    state.counters["rss_MiB_after"] = after;
    state.counters["kept_MiB"] = after - before;
}
BENCHMARK(BM_MoveLibrary)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    Bench::BenchApplication app(argc, argv);
    setAppFolderOverride(QStringLiteral(OSTREL_PROGRAM_FOLDER));
    if (!app.initialize()) {
        std::fprintf(stderr, "the program does not start\n");
        return 1;
    }
    LocationsSetting().setManagePath(app.filePath(QStringLiteral("library")));
    const int result = Bench::BenchApplication::run(argc, argv);
    if (g_moveKeptMiB >= 0)
        std::printf("\nGoal: memory after a library move within 10 MiB of before: %s  %.1f MiB\n",
            g_moveKeptMiB <= 10 ? "met" : "MISSED", g_moveKeptMiB);
    return result;
}
