// The library window at the All collection's capacity and at 50,000
// pictures: the start (loading both managers, building the window in its
// page, the first screen of thumbnails) and switching between All and the
// trash (model, proxies and groups rebuilt, until the event loop is idle).
// The databases are filled the way the library start-up benchmark fills them.
#include "Collection.h"
#include "CollectionManager.h"
#include "EditorMainFrame.h"
#include "FileMgmtDatabase.h"
#include "Folders.h"
#include "MaterialInfoListModel.h"
#include "MaterialListView.h"
#include "MaterialManager.h"
#include "MaterialsMgmt.h"
#include "ScrollAreaItemWgt.h"
#include "TServer.h"
#include "VisibleCards.h"
#include "UIRecord.h"
#include "ViewWidget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Zentho;

namespace
{

const QString kFileName = QStringLiteral("CollectionDatabase.db");
constexpr int kFiles = 8;
QString g_pictureFolder;

void dropManagers()
{
    QCoreApplication* app = QCoreApplication::instance();
    for (const char* name : { "CollectionManager", "MaterialManager", "FileMgmtDatabase" })
        delete app->findChild<QObject*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A database of `inAll` library pictures and `inTrash` trashed ones, shot over 100 days.
bool fillDatabase(int inAll, int inTrash)
{
    dropManagers();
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
    QRandomGenerator random(11);
    std::vector<Tabrix::SqlParams> values;
    for (int id = 1; id <= inAll + inTrash; ++id) {
        const int64_t time = 1600000000 + random.bounded(100 * 86400);
        const QString file = g_pictureFolder + QStringLiteral("/IR_%1.jpg").arg(id % kFiles);
        values.push_back({ id, "IR_" + std::to_string(id) + ".jpg", file.toStdString(), 3,
            id <= inAll ? static_cast<int>(MaterialInLibrary) : static_cast<int>(MaterialInTrash), time });
    }
    raw.execEach("INSERT INTO materials (rowid, file_name, file_dir, type, material_flag, shoot_time) "
                 "VALUES (?, ?, ?, ?, ?, datetime(?, 'unixepoch', 'localtime'))",
        values);
    raw.commit();
    raw.close();
    return true;
}

bool loadManagers()
{
    dropManagers();
    auto* db = new FileMgmtDatabase();
    return db->openDatabase(QStringLiteral(OSTREL_PROGRAM_FOLDER), kFileName) && (new MaterialManager())->init()
        && (new CollectionManager())->init();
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
        dropManagers();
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
    QTemporaryDir root;
    qputenv("OSTREL_DATA_ROOT", root.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TServer server(argc, argv, QStringLiteral("OstrelReport"), QStringLiteral("OstrelReport"));
    g_pictureFolder = root.path() + QStringLiteral("/pictures");
    QDir().mkpath(g_pictureFolder);
    for (int file = 0; file < kFiles; ++file) {
        QImage picture(640, 480, QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), QColor::fromHsv(file * 40, 200, 200));
        painter.end();
        picture.save(g_pictureFolder + QStringLiteral("/IR_%1.jpg").arg(file), "JPEG", 90);
    }
    server.initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server.release();
    return 0;
}
