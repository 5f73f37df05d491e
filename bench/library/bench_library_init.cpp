// Loading the library at start-up: MaterialManager::init over generated
// databases, against inserting the same rows one by one into the ordered
// lists; and adding a batch of new pictures in one transaction.
#include "FileMgmtDatabase.h"
#include "Folders.h"
#include "MaterialManager.h"
#include "BenchApplication.h"
#include "TServer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

using namespace Zentho;

namespace
{

const QString kFileName = QStringLiteral("CollectionDatabase.db");

// A library database of `rows` pictures in the library or the trash. Without
// a folder their files are gone, so loading touches neither files nor the task
// pool; with one, every file exists, spread over 50 sub-folders of it.
std::unique_ptr<FileMgmtDatabase> libraryOf(int rows, const QString& folder = QString())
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
        const std::string name = "IR_" + std::to_string(id) + ".jpg";
        std::string dir = "/gone/" + name;
        int storedFlag = flag;
        if (!folder.isEmpty()) {
            const QString sub = folder + QStringLiteral("/%1").arg(id % 50);
            QDir().mkpath(sub);
            const QString path = sub + QLatin1Char('/') + QString::fromStdString(name);
            QFile file(path);
            if (!file.exists() && (!file.open(QIODevice::WriteOnly) || file.write("x", 1) != 1))
                return nullptr;
            dir = path.toStdString();
            // Files that are there keep their picture in the library as read.
            storedFlag = flag == MaterialInTrash ? MaterialInTrash : MaterialInLibrary;
        }
        values.push_back({ id, name, dir, storedFlag, time });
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

// Time per row at 10,000 rows of each case, for the 50,000-row ratio.
std::map<std::string, double> perRowAt10k;

void runInit(benchmark::State& state, const std::string& name, int rows)
{
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto* manager = new MaterialManager();
        if (!manager->init())
            state.SkipWithError("init failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        delete manager;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["time_per_row"] = benchmark::Counter(
        static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    const double perRow = seconds / static_cast<double>(state.iterations()) / rows;
    if (rows == 10000)
        perRowAt10k[name] = perRow;
    else if (perRowAt10k.count(name))
        state.counters["per_row_vs_10k"] = perRow / perRowAt10k[name];
}

void BM_InitSortOnce(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    auto db = libraryOf(rows);
    if (!db) {
        state.SkipWithError("no template database");
        return;
    }
    runInit(state, "files gone", rows);
}
BENCHMARK(BM_InitSortOnce)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with every file there, so the existence checks count.
void BM_InitFilesPresent(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    auto db = libraryOf(rows, folder.path());
    if (!db) {
        state.SkipWithError("no template database or files");
        return;
    }
    runInit(state, "files present", rows);
}
BENCHMARK(BM_InitFilesPresent)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    // The managers are made by each benchmark, so the program is not started.
    Bench::BenchApplication app(argc, argv);
    return Bench::BenchApplication::run(argc, argv);
}
