// Adding new pictures to a large All collection: one call with 1,000 new ids
// to the in-memory side of a collection of 50,000, and the flushes that
// insert them (binary searches with shoot-time look-ups, one run per gap).
#include "AllCollection.h"
#include "FileMgmtDatabase.h"
#include "Folders.h"
#include "MaterialManager.h"
#include "TServer.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace Zentho;

namespace
{

const QString kFileName = QStringLiteral("CollectionDatabase.db");
constexpr int kListed = 50000;
constexpr int kAdded = 1000;

// Pictures 1..kListed + kAdded with random shoot times, their files gone so
// that loading touches neither files nor the task pool.
bool loadLibrary()
{
    QCoreApplication* app = QCoreApplication::instance();
    for (const char* name : { "MaterialTakedManager", "CollectionManager", "MaterialManager", "FileMgmtDatabase" })
        delete app->findChild<QObject*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    QFile::remove(dbFilePath(kFileName));
    {
        FileMgmtDatabase creator;
        if (!creator.openDatabase(QStringLiteral(OSTREL_PROGRAM_FOLDER), kFileName))
            return false;
    }
    Tabrix::SqlDatabase raw;
    raw.open(dbFilePath(kFileName).toStdString(), false, std::string());
    raw.exec("DELETE FROM materials");
    raw.begin();
    QRandomGenerator random(7);
    std::vector<Tabrix::SqlParams> values;
    for (int id = 1; id <= kListed + kAdded; ++id) {
        const int64_t time = 1500000000 + random.bounded(kListed) * 60;
        values.push_back({ id, "IR_" + std::to_string(id) + ".jpg", "/gone/IR_" + std::to_string(id) + ".jpg",
            static_cast<int>(MaterialFileMissing), time });
    }
    raw.execEach("INSERT INTO materials (rowid, file_name, file_dir, material_flag, shoot_time) "
                 "VALUES (?, ?, ?, ?, datetime(?, 'unixepoch', 'localtime'))",
        values);
    raw.commit();
    raw.close();
    auto* db = new FileMgmtDatabase();
    auto* manager = new MaterialManager();
    return db->openDatabase(QStringLiteral(OSTREL_PROGRAM_FOLDER), kFileName) && manager->init();
}

void BM_AddToAllCollection(benchmark::State& state)
{
    if (!loadLibrary()) {
        state.SkipWithError("library not loaded");
        return;
    }
    const QVector<int32_t>& library = MaterialManager::find()->getLibraryIds();
    std::vector<int32_t> listed;
    std::vector<int32_t> added;
    for (int32_t id : library)
        (id <= kListed ? listed : added).push_back(id);
    std::shuffle(added.begin(), added.end(), std::mt19937(3));

    for (auto _ : state) {
        state.PauseTiming();
        auto all = std::make_unique<AllCollection>(-1, "AllCollection", 0, 1, listed);
        const auto memory = all->getPowerLossDelegate();
        state.ResumeTiming();

        memory->addMaterials(added);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);

        state.PauseTiming();
        if (memory->getMaterialCount() != kListed + kAdded)
            state.SkipWithError("not every id was inserted");
        all.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAdded);
}
BENCHMARK(BM_AddToAllCollection)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir root;
    qputenv("OSTREL_DATA_ROOT", root.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TServer server(argc, argv, QStringLiteral("OstrelReport"), QStringLiteral("OstrelReport"));
    // The flushes reach the GUI thread through the application object.
    if (!server.initialize())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server.release();
    return 0;
}
