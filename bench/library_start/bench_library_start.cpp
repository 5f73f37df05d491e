// The library's start as a user meets it.
//
// BM_RealStart starts the shipped program the way a user does, in a fresh
// process for every start, on a virtual X server (Xvfb) with a window
// manager (openbox), as a desktop has one, and, as a second row, offscreen.
// Its data root, made at bench time, is a user's library of N pictures shot
// over 150 days: a distinct file for each picture, most in the library
// folder and some in folders outside it, pictures in the trash, a few whose
// file is gone, collections, a survey of 16 pictures of one day, and the
// settings a start finds there; the window keeps its default size. A start
// ends when the program's log says that every card of its first screen is
// drawn with its thumbnail; the time is that line's, from the spawn, and the
// resident memory is read then. Every start counts.
//
// The library comes in two kinds. The bench's own is mostly the analysis
// generator's 160 x 120 radiometric and trailer pictures and small plain
// photos, with a few 640 x 480 radiometric pictures; its rows start over
// 1,000, 5,000, 50,000 and 200,000 pictures. The camera pictures' library
// holds nothing but 640 x 480 pictures as a camera writes them: the
// generator's radiometric scene and span pictures, its trailer picture and
// plain photos, some 650 KB a file; its rows start over 1,000 and 50,000
// pictures. A root is made when its first row runs, only where the disk has
// room for it (the 50,000 camera pictures take some 32 GB), and removed once
// no benchmark still to run needs it: the rows run by kind and size, each
// size on X and then offscreen, so that the disk holds one large root at a
// time beside the 50,000-picture one BM_RealMemory works over.
//
// BM_RealMemory reads the resident memory of the shipped program under Xvfb
// over the bench's 50,000-picture root as a user works with it: after the
// first screen; with 16 radiometric pictures opened (a collection's date
// group checked, Analyse pressed); after closing them one by one with the
// cross on each card; and once more after opening and closing them again.
// The input is real X pointer events (xdotool) on the program's window;
// where to click is taken from the same window built offscreen in a child of
// this program over the same data root at the same size, and every step
// waits on the line the program logs when it is done.
//
// BM_StartToFirstScreen times the start in one process: managers loaded
// from the database, main window with the library page, first screen of
// thumbnails. BM_SecondStartMemory measures what a second start in the same
// process (as the library's restart after a move does) adds to the first.
// The program prints every figure that has a goal with the goal at the end,
// by library kind, and what a picture added to the library costs the start
// between the sizes.
//
// The parts: InProcessStart.cpp (the starts in one process), LibraryRoot.cpp
// (the user's library the shipped program starts over), RealStart.cpp and
// ProgramLog.cpp (the shipped program's starts), RealMemory.cpp (its memory
// with pictures opened by clicks); this file runs them and prints the
// summary. It is spawned again as its own children: "--make-root",
// "--click-points", "--watch-screen" and "--memory-child".
#include "LibraryStartBench.h"

#include "AppMain.h"
#include "BenchApplication.h"
#include "LibraryBench.h"
#include "ScreenWatch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

using namespace Zentho;

namespace Zentho::StartBench
{

QString g_self;
QString g_root;
QString g_pictureFolder;
QString g_display;
bool g_windowManager = false;

namespace
{

// A library the real start's rows start over, on X and then offscreen.
struct RealStartLibrary {
    LibraryKind kind;
    int count;
};

// In the order they run: the bench's library by size, then the camera
// pictures'. A root is removed after its last row, before the next is made.
constexpr RealStartLibrary kRealStartLibraries[]
    = { { LibraryKind::Bench, 1000 }, { LibraryKind::Bench, 5000 }, { LibraryKind::Bench, 50000 },
          { LibraryKind::Bench, 200000 }, { LibraryKind::Camera, 1000 }, { LibraryKind::Camera, 50000 } };
constexpr bool kRealStartPlatforms[] = { true, false };

void realStartArguments(benchmark::internal::Benchmark* benchmark)
{
    for (const RealStartLibrary& library : kRealStartLibraries) {
        for (const bool onX : kRealStartPlatforms)
            benchmark->Args({ library.count, onX ? 1 : 0, int(library.kind) });
    }
}

// The name a row of the real start goes by, as the command line's filter
// sees it.
std::string realStartName(const RealStartLibrary& library, bool onX)
{
    return "BM_RealStart/pictures:" + std::to_string(library.count) + "/x:" + (onX ? "1" : "0")
        + "/camera:" + std::to_string(int(library.kind)) + "/iterations:1/manual_time";
}

// Whether the benchmark `name` runs, by the command line's filter as
// Google Benchmark reads it: an extended regular expression searched for in
// the name, the names it misses with a leading '-'.
bool runs(const std::string& name)
{
    std::string filter = benchmark::GetBenchmarkFilter();
    bool negative = false;
    if (filter.empty() || filter == "all") {
        filter = ".";
    } else if (filter[0] == '-') {
        filter.erase(0, 1);
        negative = true;
    }
    try {
        return std::regex_search(name, std::regex(filter, std::regex::extended)) != negative;
    } catch (const std::regex_error&) {
        return true;
    }
}

} // namespace

bool rootNeededLater(LibraryKind kind, int count, bool onX)
{
    bool later = false;
    for (const RealStartLibrary& library : kRealStartLibraries) {
        for (const bool platform : kRealStartPlatforms) {
            const bool same = library.kind == kind && library.count == count;
            if (later && same && runs(realStartName(library, platform)))
                return true;
            later = later || (same && platform == onX);
        }
    }
    return kind == LibraryKind::Bench && count == 50000 && runs("BM_RealMemory/iterations:1/real_time");
}

// The real start first: the program's starts are timed while this process is small.
BENCHMARK(BM_RealStart)
    ->Apply(realStartArguments)
    ->ArgNames({ "pictures", "x", "camera" })
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SecondStartMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartToFirstScreen)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

namespace
{

// A window manager on the X server, as every user's desktop has one: it
// takes the window's map request and gives it focus, which the program's
// first screen waits for. False when there is none (openbox) to start.
bool startWindowManager(QProcess& manager, const QString& display, const QString& root)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        return false;
    // The manager runs its start-up command once it manages the screen.
    const QString ready = root + QStringLiteral("/window-manager-ready");
    QFile::remove(ready);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    manager.setProcessEnvironment(environment);
    manager.setProgram(openbox);
    manager.setArguments({ QStringLiteral("--startup"), QStringLiteral("touch ") + ready });
    manager.start();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(ready) && manager.state() != QProcess::NotRunning && waited.elapsed() < 30000)
        manager.waitForFinished(20);
    return QFile::exists(ready);
}

// A virtual X server with a screen of g_screen on a display it picks
// itself; empty when none could be started.
QString startXServer(QProcess& server)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return QString();
    server.setProgram(xvfb);
    server.setArguments({ QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
        QStringLiteral("%1x%2x24").arg(g_screen.width()).arg(g_screen.height()) });
    server.start();
    QElapsedTimer waited;
    waited.start();
    while (!server.canReadLine() && server.state() != QProcess::NotRunning && waited.elapsed() < 30000)
        server.waitForReadyRead(100);
    const QByteArray number = server.readLine().trimmed();
    return number.isEmpty() ? QString() : QLatin1Char(':') + QString::fromLatin1(number);
}

// The real start's medians on the X server of `kind` at `count` pictures;
// null when that row did not run.
const RealStartSummary* onX(LibraryKind kind, int count)
{
    const auto at = g_realStart.find({ kind, true, count });
    return at == g_realStart.end() ? nullptr : &at->second;
}

void goalLine(const QString& what, bool measured, bool met, const QString& detail)
{
    std::printf(
        "  %-64s %s  %s\n", qPrintable(what), measured ? (met ? "met   " : "MISSED") : "n/a   ", qPrintable(detail));
}

// The real start's goals of `kind` at `count` pictures.
void firstScreenGoal(LibraryKind kind, int count, double goalMs)
{
    const RealStartSummary* at = onX(kind, count);
    const double ms = at ? at->medianMs : 0;
    goalLine(QStringLiteral("first full screen at %1k <= %2 ms (median)").arg(count / 1000).arg(goalMs), at != nullptr,
        ms <= goalMs, QStringLiteral("%1 ms").arg(ms, 0, 'f', 0));
}

void ratioGoal(LibraryKind kind, int count, int base, double goal)
{
    const RealStartSummary* at = onX(kind, count);
    const RealStartSummary* under = onX(kind, base);
    const double ratio = at && under ? at->medianMs / under->medianMs : 0;
    goalLine(
        QStringLiteral("first full screen %1k / %2k <= %3").arg(count / 1000).arg(base / 1000).arg(goal, 0, 'f', 1),
        at && under, ratio <= goal, QStringLiteral("%1").arg(ratio, 0, 'f', 2));
}

void memoryGoal(LibraryKind kind, int count, double goalMiB)
{
    const RealStartSummary* at = onX(kind, count);
    const double mib = at ? at->rssMiB : 0;
    goalLine(QStringLiteral("resident memory after start at %1k <= %2 MiB").arg(count / 1000).arg(goalMiB),
        at != nullptr, mib <= goalMiB, QStringLiteral("%1 MiB").arg(mib, 0, 'f', 1));
}

void trialGoal(LibraryKind kind, int count)
{
    const RealStartSummary* at = onX(kind, count);
    const double trial = at ? at->shownMedianMs : 0;
    const double off = trial > 0 ? std::abs(at->medianMs / trial - 1) : 0;
    goalLine(QStringLiteral("the log's first screen within 15 % of the window trial at %1k").arg(count / 1000),
        trial > 0, off <= 0.15,
        QStringLiteral("%1 ms against %2 ms").arg(at ? at->medianMs : 0, 0, 'f', 0).arg(trial, 0, 'f', 0));
}

// What a picture added between `from` and `to` pictures costs the start on
// X, from the medians.
void perPictureLine(LibraryKind kind, int from, int to)
{
    const RealStartSummary* low = onX(kind, from);
    const RealStartSummary* high = onX(kind, to);
    std::printf("  %-15s %4dk to %4dk  ", libraryKindName(kind), from / 1000, to / 1000);
    if (low && high)
        std::printf("%6.2f us per added picture (%+.0f ms over %d pictures)\n",
            (high->medianMs - low->medianMs) * 1000 / (to - from), high->medianMs - low->medianMs, to - from);
    else
        std::printf("   n/a\n");
}

void printSummary()
{
    std::printf("\nThe shipped program's start, spawn to first full screen of thumbnails, %d starts each%s:\n",
        kRealStartRuns, g_windowManager ? " (Xvfb with the openbox window manager)" : " (no window manager)");
    // In the order the rows run: by kind and size, on X and then offscreen.
    std::vector<std::pair<std::tuple<LibraryKind, bool, int>, RealStartSummary>> rows(
        g_realStart.begin(), g_realStart.end());
    std::stable_sort(rows.begin(), rows.end(), [](const auto& one, const auto& other) {
        const auto& [kind, x, count] = one.first;
        const auto& [otherKind, otherX, otherCount] = other.first;
        return std::make_tuple(kind, count, !x) < std::make_tuple(otherKind, otherCount, !otherX);
    });
    for (const auto& [key, figures] : rows) {
        const auto& [kind, x, count] = key;
        std::printf("  %-15s %-9s %5dk  min %5.0f  median %5.0f  max %5.0f ms  rss %6.1f MiB  %d cards",
            libraryKindName(kind), x ? "Xvfb" : "offscreen", count / 1000, figures.minMs, figures.medianMs,
            figures.maxMs, figures.rssMiB, figures.cards);
        if (x)
            std::printf("  window trial median %5.0f ms", figures.shownMedianMs);
        std::printf("\n");
    }
    auto spread = [](const std::vector<double>& values) {
        return QStringLiteral("min %1  median %2  max %3")
            .arg(*std::min_element(values.begin(), values.end()), 5, 'f', 1)
            .arg(median(values), 5, 'f', 1)
            .arg(*std::max_element(values.begin(), values.end()), 5, 'f', 1);
    };
    const std::pair<const char*, const char*> memorySteps[] = {
        { "rss_MiB_start", "first screen" },
        { "rss_MiB_opened_1", "16 pictures opened" },
        { "rss_MiB_closed_1", "all 16 closed" },
        { "rss_MiB_opened_2", "16 opened again" },
        { "rss_MiB_closed_2", "all 16 closed again" },
        { "kept_MiB", "closed again - closed" },
    };
    if (!g_realMemory.empty()) {
        std::printf("\nThe shipped program's resident memory at 50k under Xvfb, 16 pictures opened and closed by "
                    "clicks, %d runs (MiB):\n",
            int(g_realMemory.begin()->second.size()));
        for (const auto& [name, what] : memorySteps)
            std::printf("  %-22s %s\n", what, qPrintable(spread(g_realMemory[name])));
    }
    std::printf("\nWhat a picture added to the library costs the start (Xvfb, medians):\n");
    perPictureLine(LibraryKind::Bench, 1000, 50000);
    perPictureLine(LibraryKind::Bench, 50000, 200000);
    perPictureLine(LibraryKind::Camera, 1000, 50000);

    std::printf("\nGoals, bench library (the shipped program under Xvfb, medians):\n");
    firstScreenGoal(LibraryKind::Bench, 50000, 1000);
    ratioGoal(LibraryKind::Bench, 50000, 1000, 1.3);
    firstScreenGoal(LibraryKind::Bench, 200000, 1200);
    ratioGoal(LibraryKind::Bench, 200000, 50000, 2.0);
    for (const int count : { 1000, 50000, 200000 })
        trialGoal(LibraryKind::Bench, count);
    memoryGoal(LibraryKind::Bench, 1000, 80);
    memoryGoal(LibraryKind::Bench, 50000, 115);
    const bool opened = !g_realMemory.empty();
    const double openedMiB = opened ? median(g_realMemory["rss_MiB_opened_1"]) : 0;
    const double keptMiB = opened ? median(g_realMemory["kept_MiB"]) : 0;
    goalLine(QStringLiteral("16 pictures opened at 50k <= 160 MiB"), opened, openedMiB <= 160,
        QStringLiteral("%1 MiB").arg(openedMiB, 0, 'f', 1));
    goalLine(QStringLiteral("open 16 / close 16 twice: within 5 MiB of the first close"), opened, keptMiB <= 5,
        QStringLiteral("%1 MiB").arg(keptMiB, 0, 'f', 1));

    std::printf("\nGoals, camera pictures (the shipped program under Xvfb, medians):\n");
    ratioGoal(LibraryKind::Camera, 50000, 1000, 1.3);
    memoryGoal(LibraryKind::Camera, 50000, 115);
}

} // namespace

} // namespace Zentho::StartBench

using namespace Zentho::StartBench;

int main(int argc, char** argv)
{
    g_self = QString::fromLocal8Bit(argv[0]);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("--make-root") && argc > 2) {
        TServer server(argc, argv, QStringLiteral("OstrelReport"), QStringLiteral("OstrelReport"));
        const LibraryKind kind = argc > 3 ? LibraryKind(QString::fromLocal8Bit(argv[3]).toInt()) : LibraryKind::Bench;
        return makeRootChild(QString::fromLocal8Bit(argv[2]).toInt(), kind);
    }
    if (mode == QLatin1String("--click-points") && argc > 2)
        return clickPointsChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (mode == QLatin1String("--watch-screen")) {
        QStringList arguments;
        for (int i = 2; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return Bench::screenWatchChild(argc, argv, arguments);
    }

    Bench::BenchApplication app(argc, argv);
    g_root = app.root();
    g_pictureFolder = Bench::writeSamplePictures(app.root() + QStringLiteral("/pictures"), kFiles);
    if (!app.initialize())
        return 1;
    setAppFolderOverride(QStringLiteral(OSTREL_PROGRAM_DIR));
    if (mode == QLatin1String("--memory-child") && argc > 3)
        return memoryChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
    QProcess xServer;
    g_display = startXServer(xServer);
    QProcess windowManager;
    g_windowManager = !g_display.isEmpty() && startWindowManager(windowManager, g_display, g_root);
    const int result = Bench::BenchApplication::run(argc, argv);
    printSummary();
    windowManager.terminate();
    windowManager.waitForFinished(10000);
    xServer.terminate();
    xServer.waitForFinished(10000);
    return result;
}
