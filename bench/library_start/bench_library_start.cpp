// The library's start as a user meets it.
//
// BM_RealStart starts the program the way a user does, in a fresh process
// for every measurement: a data root made at bench time holds the library
// database with N pictures shot over 150 days, each row with a file of its
// own in the library folder (hard links to a few generated radiometric,
// trailer and plain pictures), and the settings a start finds there. The
// child runs the program's own start path and tells when every card of the
// first screen shows its thumbnail; the times of the log's steps come from
// the log. Figures are from exec, at 1,000, 5,000 and 50,000 pictures, with
// the ratio of 50,000 to 1,000.
//
// BM_StartToFirstScreen times the start in one process: managers loaded
// from the database, main window with the library page, first screen of
// thumbnails. BM_MemoryAfterStart measures the resident memory after such a
// start at 50,000 pictures and after opening 16 radiometric pictures, each
// repetition in a fresh process; BM_SecondStartMemory what a second start
// in the same process (as the library's restart after a move does) adds to
// the first.
#include "AppMain.h"
#include "AppearanceSetting.h"
#include "ChildRun.h"
#include "EditorMainFrame.h"
#include "LibraryBench.h"
#include "LocationsSetting.h"
#include "MaterialTakedManager.h"
#include "MaterialsMgmt.h"
#include "UIRecord.h"
#include "VisibleCards.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmapCache>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

using namespace Zentho;

namespace
{

constexpr int kFiles = 8;
constexpr int kDays = 100;
constexpr int kRealStartDays = 150;
constexpr int kRealStartRuns = 7;
constexpr int64_t kFirstShot = 1600000000;
QString g_self;
QString g_root;
QString g_pictureFolder;
QString g_openFolder;

// ---------------------------------------------------------------------------
// In one process.

bool fillDatabase(int count)
{
    Bench::dropManagers();
    QRandomGenerator random(11);
    return Bench::writeLibrary(count, [&random](int id) {
        const int64_t time = kFirstShot + random.bounded(kDays * 86400);
        const QString file = g_pictureFolder + QStringLiteral("/IR_%1.jpg").arg(id % kFiles);
        return Bench::PictureRow { file.toStdString(), 3, MaterialInLibrary, time };
    });
}

// One start: managers, window, first screen of thumbnails. The frame stays
// with the caller; null when the library did not load.
std::unique_ptr<EditorMainFrame> startOnce()
{
    Bench::dropManagers({ "CollectionManager", "MaterialManager", "FileMgmtDatabase" });
    QPixmapCache::clear();
    if (!Bench::loadManagers(true))
        return nullptr;
    auto frame = std::make_unique<EditorMainFrame>();
    frame->init();
    frame->resize(1600, 1000);
    frame->show();
    auto* window = frame->findChild<MaterialsMgmt*>();
    if (!window)
        return nullptr;
    QElapsedTimer waited;
    waited.start();
    while (!Bench::visibleCardsLoaded(*window->view()) && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return frame;
}

void dropFrame(std::unique_ptr<EditorMainFrame>& frame)
{
    frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double g_perPictureAt10k = 0;

void BM_StartToFirstScreen(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    if (!fillDatabase(count)) {
        state.SkipWithError("database not filled");
        return;
    }
    UIRecord().setCollection(CollectionTypeAll, QStringLiteral("AllCollection"));
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<EditorMainFrame> frame = startOnce();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!frame) {
            state.SkipWithError("library not loaded");
            return;
        }
        state.PauseTiming();
        dropFrame(frame);
        state.ResumeTiming();
    }
    const double perPicture = seconds / static_cast<double>(state.iterations()) / count;
    state.counters["us_per_picture"] = perPicture * 1e6;
    if (count == 10000)
        g_perPictureAt10k = perPicture;
    else if (count > 10000 && g_perPictureAt10k > 0)
        state.counters["per_picture_vs_10k"] = perPicture / g_perPictureAt10k;
    state.counters["budget_ms"] = count >= 50000 ? 1200 : 0;
}

// The child of the memory cases: `starts` starts at 50,000 pictures in this
// process, the resident memory after each ("rss_MiB_start_<n>"), and with
// `open` 16 pictures opened after the last ("rss_MiB_16_opened").
int memoryChild(const QString& resultFile, int starts, bool open)
{
    if (!fillDatabase(50000))
        return 2;
    UIRecord().setCollection(CollectionTypeAll, QStringLiteral("AllCollection"));
    Bench::Figures figures;
    std::unique_ptr<EditorMainFrame> frame;
    for (int start = 1; start <= starts; ++start) {
        if (frame)
            dropFrame(frame);
        frame = startOnce();
        if (!frame)
            return 3;
        figures["rss_MiB_start_" + std::to_string(start)] = Bench::residentMiB();
    }
    if (open) {
        auto* opened = QCoreApplication::instance()->findChild<MaterialTakedManager*>(
            QString(), Qt::FindDirectChildrenOnly);
        QList<QByteArray> paths;
        for (int i = 0; i < 16; ++i)
            paths << (g_openFolder + QStringLiteral("/scene_%1.jpg").arg(i)).toUtf8();
        if (!opened || !opened->addMaterialTakedByPaths(paths))
            return 4;
        QCoreApplication::processEvents();
        figures["rss_MiB_16_opened"] = Bench::residentMiB();
    }
    Bench::writeFigures(resultFile, figures);
    dropFrame(frame);
    return 0;
}

// Runs the memory child in a data root of its own; empty when it failed.
Bench::Figures runMemoryChild(int starts, bool open)
{
    const QString root = g_root + QStringLiteral("/memory");
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    const QString result = root + QStringLiteral("/figures.txt");
    const Bench::ChildRun run = Bench::runChild(g_self,
        { QStringLiteral("--memory-child"), result, QString::number(starts), open ? QStringLiteral("1") : QString("0") },
        root);
    return run.ok ? Bench::readFigures(result) : Bench::Figures();
}

void BM_MemoryAfterStart(benchmark::State& state)
{
    Bench::Figures figures;
    for (auto _ : state) {
        figures = runMemoryChild(1, true);
        if (figures.empty()) {
            state.SkipWithError("library not loaded or pictures not opened");
            return;
        }
    }
    state.counters["rss_MiB_at_start"] = figures["rss_MiB_start_1"];
    state.counters["rss_MiB_16_opened"] = figures["rss_MiB_16_opened"];
    state.counters["budget_MiB_at_start"] = 160;
    state.counters["budget_MiB_16_opened"] = 220;
}

void BM_SecondStartMemory(benchmark::State& state)
{
    Bench::Figures figures;
    for (auto _ : state) {
        figures = runMemoryChild(3, false);
        if (figures.empty()) {
            state.SkipWithError("library not loaded");
            return;
        }
    }
    state.counters["rss_MiB_start_1"] = figures["rss_MiB_start_1"];
    state.counters["rss_MiB_start_2"] = figures["rss_MiB_start_2"];
    state.counters["rss_MiB_start_3"] = figures["rss_MiB_start_3"];
    state.counters["growth_MiB_per_start"] = (figures["rss_MiB_start_3"] - figures["rss_MiB_start_1"]) / 2;
}

// ---------------------------------------------------------------------------
// A real start in a child process.

struct SourcePicture {
    QString path;
    MaterialType type;
};

// The pictures the rows' files are links to: one radiometric and one trailer
// picture of the analysis generator, two plain ones.
QVector<SourcePicture> sourcePictures(const QString& root)
{
    // Copied into the data root first: a link cannot reach another file system.
    const QString folder = Bench::writeSamplePictures(root + QStringLiteral("/source"), 2);
    for (const char* name : { "scene_radiometric.jpg", "scene_trailer.jpg" })
        QFile::copy(QStringLiteral(OSTREL_BENCH_PICTURES "/") + QLatin1String(name),
            folder + QLatin1Char('/') + QLatin1String(name));
    return { { folder + QStringLiteral("/scene_radiometric.jpg"), RadiometricMaterial },
        { folder + QStringLiteral("/scene_trailer.jpg"), TrailerMaterial },
        { folder + QStringLiteral("/IR_0.jpg"), PlainMaterial }, { folder + QStringLiteral("/IR_1.jpg"), PlainMaterial } };
}

// Makes the data root of this process (from OSTREL_DATA_ROOT) as a user's
// library of `count` pictures leaves it: the database with one row per
// picture as an import writes it, each file a link of its own in the
// library folder, and the settings of the library folder, the window and
// the collection shown.
int makeRootChild(int count)
{
    const QString root = dataRoot();
    const QString library = defaultManagePath();
    if (!QDir().mkpath(library))
        return 2;
    const QVector<SourcePicture> sources = sourcePictures(root);
    QRandomGenerator random(11);
    std::vector<Tabrix::SqlParams> values;
    values.reserve(size_t(count));
    for (int id = 1; id <= count; ++id) {
        const SourcePicture& source = sources[id % sources.size()];
        const std::string name = "IR_" + std::to_string(id) + ".jpg";
        const QString path = library + QLatin1Char('/') + QString::fromStdString(name);
        if (::link(QFile::encodeName(source.path).constData(), QFile::encodeName(path).constData()) != 0)
            return 3;
        const int64_t time = kFirstShot + random.bounded(kRealStartDays * 86400);
        values.push_back({ id, name, path.toStdString(), int(source.type), time });
    }
    {
        FileMgmtDatabase creator;
        if (!creator.openDatabase(QStringLiteral(OSTREL_PROGRAM_FOLDER), Bench::kLibraryFile))
            return 4;
    }
    Tabrix::SqlDatabase raw;
    if (!raw.open(dbFilePath(Bench::kLibraryFile).toStdString(), false, std::string()))
        return 5;
    const bool written = raw.exec("DELETE FROM materials") && raw.begin()
        && raw.execEach("INSERT INTO materials (rowid, file_name, file_dir, type, pixel_width, pixel_height, "
                        "device_serial, color, material_flag, is_reference, annotation_flag, shoot_time, "
                        "create_time) VALUES (?, ?, ?, ?, 640, 480, 'SN640-BENCH', 1, 1, 0, 2, "
                        "datetime(?5, 'unixepoch', 'localtime'), datetime(?5, 'unixepoch', 'localtime'))",
            values)
        && raw.commit();
    raw.close();
    if (!written)
        return 6;
    LocationsSetting().setManagePath(library);
    AppearanceSetting().setMainWindowRect(QRect(0, 0, 1600, 1000));
    UIRecord().setCollection(CollectionTypeAll, QStringLiteral("AllCollection"));
    return 0;
}

// The program's start in this process, up to the first screen whose every
// visible card shows its thumbnail: its monotonic time and the resident
// memory then go to `resultFile`.
int realStartChild(int argc, char** argv, const QString& resultFile)
{
    setAppFolderOverride(QStringLiteral(OSTREL_PROGRAM_DIR));
    Bench::Figures figures;
    MainSeams seams;
    seams.screenSize = []() { return std::optional<QSize>(QSize(1920, 1080)); };
    seams.onEventLoopRunning = [&figures]() {
        auto* poll = new QTimer(QCoreApplication::instance());
        QElapsedTimer waited;
        waited.start();
        QObject::connect(poll, &QTimer::timeout, [poll, waited, &figures]() {
            EditorMainFrame* frame = EditorMainFrame::instance();
            auto* window = frame ? frame->findChild<MaterialsMgmt*>() : nullptr;
            const Bench::VisibleCards cards = window ? Bench::visibleCards(*window->view()) : Bench::VisibleCards();
            if (cards.shown > 0 && cards.loaded == cards.shown) {
                figures["first_screen_ns"] = double(Bench::monotonicNs());
                figures["rss_MiB"] = Bench::residentMiB();
                figures["cards"] = cards.shown;
            } else if (waited.elapsed() < 60000) {
                return;
            }
            poll->stop();
            QCoreApplication::exit(figures.empty() ? 3 : 0);
        });
        poll->start(5);
    };
    // The program sees its own name only: the child's options are not its.
    int programArgc = 1;
    char* programArgv[] = { argv[0], nullptr };
    Q_UNUSED(argc);
    const int exitCode = runMain(programArgc, programArgv, seams);
    if (exitCode == 0)
        Bench::writeFigures(resultFile, figures);
    return exitCode;
}

// The steps of the log a real start is timed to, by the text their line ends with.
const std::pair<const char*, const char*> kLogSteps[] = {
    { "log_init", ">>log init." },
    { "load_plugin", ">>load plugin." },
    { "frame_init_begin", "EditorMainFrame init begin." },
    { "preview_begin", "MaterialsMgmt initConnection finished." },
    { "preview_end", "MaterialsMgmt preview finished." },
    { "frame_init_end", "EditorMainFrame init finished." },
};

// Milliseconds from `spawnedMs` to the first line of each step in the log.
Bench::Figures logStepTimes(const QString& logFile, qint64 spawnedMs)
{
    Bench::Figures steps;
    QFile log(logFile);
    if (!log.open(QIODevice::ReadOnly))
        return steps;
    while (!log.atEnd()) {
        const QString line = QString::fromUtf8(log.readLine()).trimmed();
        for (const auto& [name, text] : kLogSteps) {
            if (steps.count(name) || !line.endsWith(QLatin1String(text)))
                continue;
            const QDateTime at = QDateTime::fromString(line.mid(1, 23), QStringLiteral("yyyy-MM-dd hh:mm:ss,zzz"));
            if (at.isValid())
                steps[name] = double(at.toMSecsSinceEpoch() - spawnedMs);
        }
    }
    return steps;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::map<int, double> g_realStartMedianMs;

void BM_RealStart(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const QString root = g_root + QStringLiteral("/real_%1").arg(count);
    const QString result = root + QStringLiteral("/figures.txt");
    const QString logFile = root + QStringLiteral("/log/OstrelReport.log");
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    // The data root is made, and the program started once untimed: the
    // measured starts find the page cache warm and the first start's work done.
    if (!Bench::runChild(g_self, { QStringLiteral("--make-root"), QString::number(count) }, root).ok
        || !Bench::runChild(g_self, { QStringLiteral("--real-start"), result }, root).ok) {
        state.SkipWithError("data root not made or program not started");
        return;
    }
    std::vector<double> firstScreen;
    std::map<std::string, std::vector<double>> steps;
    double rss = 0;
    for (auto _ : state) {
        for (int run = 0; run < kRealStartRuns; ++run) {
            QFile::remove(logFile);
            QFile::remove(result);
            const Bench::ChildRun child = Bench::runChild(g_self, { QStringLiteral("--real-start"), result }, root);
            Bench::Figures figures = Bench::readFigures(result);
            if (!child.ok || !figures.count("first_screen_ns")) {
                state.SkipWithError("program did not show its first screen");
                return;
            }
            firstScreen.push_back((figures["first_screen_ns"] - double(child.spawnedNs)) / 1e6);
            rss = std::max(rss, figures["rss_MiB"]);
            for (const auto& [name, ms] : logStepTimes(logFile, child.spawnedMs))
                steps[name].push_back(ms);
        }
        state.SetIterationTime(median(firstScreen) / 1000);
    }
    const double middle = median(firstScreen);
    g_realStartMedianMs[count] = middle;
    state.counters["first_screen_ms_min"] = *std::min_element(firstScreen.begin(), firstScreen.end());
    state.counters["first_screen_ms_median"] = middle;
    state.counters["first_screen_ms_max"] = *std::max_element(firstScreen.begin(), firstScreen.end());
    for (const auto& [name, times] : steps)
        state.counters[name + "_ms"] = median(times);
    if (steps.count("load_plugin") && steps.count("frame_init_begin"))
        state.counters["managers_ms"] = median(steps["frame_init_begin"]) - median(steps["load_plugin"]);
    if (steps.count("preview_begin") && steps.count("preview_end"))
        state.counters["preview_ms"] = median(steps["preview_end"]) - median(steps["preview_begin"]);
    state.counters["rss_MiB_max"] = rss;
    if (count != 1000 && g_realStartMedianMs.count(1000))
        state.counters["ratio_vs_1k"] = middle / g_realStartMedianMs[1000];
    state.counters["budget_ms"] = count >= 50000 ? 1200 : 0;
    QDir(root).removeRecursively();
}

// The real start first: its children are timed while this process is small.
BENCHMARK(BM_RealStart)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(50000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryAfterStart)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SecondStartMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartToFirstScreen)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void printRealStartRatio()
{
    if (g_realStartMedianMs.empty())
        return;
    std::printf("real start, exec to first full screen (median of %d):", kRealStartRuns);
    for (const auto& [count, ms] : g_realStartMedianMs)
        std::printf(" %dk %.0f ms,", count / 1000, ms);
    if (g_realStartMedianMs.count(1000) && g_realStartMedianMs.count(50000))
        std::printf(" ratio 50k/1k %.2f", g_realStartMedianMs[50000] / g_realStartMedianMs[1000]);
    std::printf(" (goals: 50k <= 1200 ms, ratio <= 1.4)\n");
}

} // namespace

int main(int argc, char** argv)
{
    g_self = QString::fromLocal8Bit(argv[0]);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("--real-start") && argc > 2)
        return realStartChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (mode == QLatin1String("--make-root") && argc > 2) {
        TServer server(argc, argv, QStringLiteral("OstrelReport"), QStringLiteral("OstrelReport"));
        return makeRootChild(QString::fromLocal8Bit(argv[2]).toInt());
    }

    Bench::BenchApplication app(argc, argv);
    g_root = app.root();
    g_pictureFolder = Bench::writeSamplePictures(app.root() + QStringLiteral("/pictures"), kFiles);
    // Sixteen pictures of their own, all copies of one radiometric scene.
    g_openFolder = app.root() + QStringLiteral("/opened");
    QDir().mkpath(g_openFolder);
    for (int i = 0; i < 16; ++i)
        QFile::copy(QStringLiteral(OSTREL_BENCH_PICTURES "/scene_radiometric.jpg"),
            g_openFolder + QStringLiteral("/scene_%1.jpg").arg(i));
    if (!app.initialize())
        return 1;
    setAppFolderOverride(QStringLiteral(OSTREL_PROGRAM_DIR));
    if (mode == QLatin1String("--memory-child") && argc > 4)
        return memoryChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt(),
            QString::fromLocal8Bit(argv[4]) == QLatin1String("1"));
    const int result = Bench::BenchApplication::run(argc, argv);
    printRealStartRatio();
    return result;
}
