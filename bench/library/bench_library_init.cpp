// Loading the library at start-up: MaterialManager::init over generated
// databases, against inserting the same rows one by one into the ordered
// lists; and adding a batch of new pictures in one transaction.
#include "FileMgmtDatabase.h"
#include "Folders.h"
#include "MaterialManager.h"
#include "TServer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Zentho;

namespace
{

const QString kFileName = QStringLiteral("CollectionDatabase.db");

// A library database of `rows` pictures in the library or the trash whose
// files are gone, so loading touches neither files nor the task pool.
std::unique_ptr<FileMgmtDatabase> libraryOf(int rows)
{
    QFile::remove(dbFilePath(kFileName));
    auto db = std::make_unique<FileMgmtDatabase>();
    if (!db->openDatabase(QStringLiteral(OSTREL_PROGRAM_FOLDER), kFileName))
        return nullptr;
    Tabrix::SqlDatabase raw;
    raw.open(dbFilePath(kFileName).toStdString(), false, std::string());
    raw.exec("DELETE FROM materials");
    raw.begin();
    QRandomGenerator random(rows);
    std::vector<Tabrix::SqlParams> values;
    for (int id = 1; id <= rows; ++id) {
        const int64_t time = 1500000000 + random.bounded(rows) * 60;
        const int flag = random.bounded(10) == 0 ? MaterialInTrash : MaterialFileMissing;
        values.push_back(
            { id, "IR_" + std::to_string(id) + ".jpg", "/gone/IR_" + std::to_string(id) + ".jpg", flag, time });
    }
    raw.execEach("INSERT INTO materials (rowid, file_name, file_dir, material_flag, shoot_time) "
                 "VALUES (?, ?, ?, ?, datetime(?, 'unixepoch', 'localtime'))",
        values);
    raw.commit();
    raw.close();
    // Opened again as a later start would, not as the template's first run.
    db.reset();
    db = std::make_unique<FileMgmtDatabase>();
    db->openDatabase(QStringLiteral(OSTREL_PROGRAM_FOLDER), kFileName);
    return db;
}

void BM_InitSortOnce(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    auto db = libraryOf(rows);
    if (!db) {
        state.SkipWithError("no template database");
        return;
    }
    for (auto _ : state) {
        auto* manager = new MaterialManager();
        if (!manager->init())
            state.SkipWithError("init failed");
        state.PauseTiming();
        delete manager;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["time_per_row"] = benchmark::Counter(
        static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InitSortOnce)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The ordered insert row by row, in the order the database returns the rows
// (oldest first, so every id goes to the front of the newest-first list).
void BM_PerRowOrderedInsert(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    auto db = libraryOf(rows);
    auto* manager = new MaterialManager();
    if (!db || !manager->init()) {
        state.SkipWithError("init failed");
        delete manager;
        return;
    }
    QVector<MaterialInfo> loaded;
    db->queryAllMaterials(loaded);
    for (auto _ : state) {
        QVector<int32_t> library;
        QVector<int32_t> trash;
        for (const MaterialInfo& row : loaded)
            MaterialManager::insertIdOrdered(row.materialFlag == MaterialInTrash ? trash : library, row.id, 0);
        benchmark::DoNotOptimize(library.data());
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["time_per_row"] = benchmark::Counter(
        static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    delete manager;
}
BENCHMARK(BM_PerRowOrderedInsert)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_AddBatchMaterials(benchmark::State& state)
{
    auto db = libraryOf(0);
    if (!db) {
        state.SkipWithError("no template database");
        return;
    }
    QVector<QByteArray> paths;
    for (int i = 0; i < 1000; ++i)
        paths << "/pictures/import/IR_" + QByteArray::number(i) + ".jpg";
    for (auto _ : state) {
        QVector<int32_t> ids;
        if (!db->addBatchMaterialsToDB(ids, paths, false))
            state.SkipWithError("insert failed");
    }
    state.SetItemsProcessed(state.iterations() * paths.size());
}
BENCHMARK(BM_AddBatchMaterials)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir root;
    qputenv("OSTREL_DATA_ROOT", root.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TServer server(argc, argv, QStringLiteral("OstrelReport"), QStringLiteral("OstrelReport"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
