// The library's writes that must survive a crash: saving an opened
// radiometric picture in place (the bench picture, its file and its rule
// rows) and importing 1,000 pictures into the library folder (rows, copies
// and their recording), per picture.
#include "DelayedProcesser.h"
#include "FileMgmtDatabase.h"
#include "Folders.h"
#include "LocationsSetting.h"
#include "MaterialManager.h"
#include "MaterialTakedManager.h"
#include "BenchApplication.h"
#include "TServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>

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

// The import's library steps for each picture: its row, its record, its copy
// into the library folder and the recording of the copy.
void BM_ImportPictures(benchmark::State& state)
{
    const QVector<QByteArray> paths = incomingPictures(int(state.range(0)));
    MaterialManager* manager = MaterialManager::find();
    const QString library = LocationsSetting().materialManagePath();
    for (auto _ : state) {
        QVector<int32_t> ids;
        if (!manager->addBatchNewMaterial(ids, paths, false)) {
            state.SkipWithError("the rows were refused");
            break;
        }
        for (int i = 0; i < ids.size(); ++i) {
            MaterialInfo info;
            MaterialManager::analysisMaterial(info, paths[i]);
            info.id = ids[i];
            info.isReference = false;
            manager->updateAnalyzedMaterial(ids[i], info);
            manager->copyBatchMaterialToLibrary({ ids[i] }, { paths[i] });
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
    return Bench::BenchApplication::run(argc, argv);
}
