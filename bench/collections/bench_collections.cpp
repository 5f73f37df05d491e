// Adding new pictures to a large All collection: one call with 1,000 new ids
// to the in-memory side of a collection of 50,000, and the flushes that
// insert them (binary searches with shoot-time look-ups, one run per gap).
#include "AllCollection.h"
#include "LibraryBench.h"

#include <QRandomGenerator>

#include <algorithm>
#include <memory>

using namespace Zentho;

namespace
{

constexpr int kListed = 50000;
constexpr int kAdded = 1000;

// Pictures 1..kListed + kAdded with random shoot times, their files gone so
// that loading touches neither files nor the task pool.
bool loadLibrary()
{
    Bench::dropManagers({ "MaterialTakedManager", "CollectionManager", "MaterialManager", "FileMgmtDatabase" });
    QRandomGenerator random(7);
    const bool written = Bench::writeLibrary(kListed + kAdded, [&random](int id) {
        return Bench::PictureRow { "/gone/IR_" + std::to_string(id) + ".jpg", 1, MaterialFileMissing,
            1500000000 + random.bounded(kListed) * 60 };
    });
    return written && Bench::loadManagers(false);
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
    Bench::BenchApplication app(argc, argv);
    // The flushes reach the GUI thread through the application object.
    if (!app.initialize())
        return 1;
    return Bench::BenchApplication::run(argc, argv);
}
