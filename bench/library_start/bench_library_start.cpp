// The library's start as a user meets it.
//
// BM_RealStart starts the shipped program the way a user does, in a fresh
// process for every start, on a virtual X server (Xvfb) with a window
// manager (openbox), as a desktop has one, and, as a second row, offscreen. Its data root, made at bench time, is a user's library of
// N pictures shot over 150 days: a distinct file for each picture, most in
// the library folder and some in folders outside it, pictures in the trash,
// a few whose file is gone, collections, and the settings a start finds
// there; the window keeps its default size. A start ends when the program's
// log says that every card of its first screen is drawn with its thumbnail;
// the time is that line's, from the spawn, and the resident memory is read
// then. Every start counts, at 1,000, 5,000 and 50,000 pictures.
//
// BM_RealMemory reads the resident memory of the shipped program under Xvfb
// over the 50,000-picture root as a user works with it: after the first
// screen; with 16 radiometric pictures opened (a collection's date group
// checked, Analyse pressed); after closing them one by one with the cross on
// each card; and once more after opening and closing them again. The input
// is real X pointer events (xdotool) on the program's window; where to click
// is taken from the same window built offscreen in a child of this program
// over the same data root at the same size, and every step waits on the line
// the program logs when it is done.
//
// BM_StartToFirstScreen times the start in one process: managers loaded
// from the database, main window with the library page, first screen of
// thumbnails. BM_SecondStartMemory measures what a second start in the same
// process (as the library's restart after a move does) adds to the first.
// The program prints every figure that has a goal with the goal at the end.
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

using namespace Zentho;

namespace Zentho::StartBench
{

QString g_self;
QString g_root;
QString g_pictureFolder;
QString g_display;
bool g_windowManager = false;

// The real start first: the program's starts are timed while this process is small.
BENCHMARK(BM_RealStart)
    ->ArgsProduct({ { 1000, 5000, 50000 }, { 1, 0 } })
    ->ArgNames({ "pictures", "x" })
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

void printSummary()
{
    std::printf("\nThe shipped program's start, spawn to first full screen of thumbnails, %d starts each%s:\n",
        kRealStartRuns, g_windowManager ? " (Xvfb with the openbox window manager)" : " (no window manager)");
    for (const auto& [key, figures] : g_realStart) {
        std::printf("  %-9s %5dk  min %5.0f  median %5.0f  max %5.0f ms  rss %6.1f MiB  %d cards",
            key.first ? "Xvfb" : "offscreen", key.second / 1000, figures.minMs, figures.medianMs, figures.maxMs,
            figures.rssMiB, figures.cards);
        if (key.first)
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
    std::printf("\nGoals (the shipped program under Xvfb, medians):\n");
    auto line = [](const QString& what, bool measured, bool met, const QString& detail) {
        std::printf("  %-62s %s  %s\n", qPrintable(what), measured ? (met ? "met   " : "MISSED") : "n/a   ",
            qPrintable(detail));
    };
    const auto x1k = g_realStart.find({ true, 1000 });
    const auto x50k = g_realStart.find({ true, 50000 });
    const bool have1k = x1k != g_realStart.end();
    const bool have50k = x50k != g_realStart.end();
    const double median50k = have50k ? x50k->second.medianMs : 0;
    const double ratio = have1k && have50k ? median50k / x1k->second.medianMs : 0;
    line(QStringLiteral("first full screen at 50k <= 1000 ms (median)"), have50k, median50k <= 1000,
        QStringLiteral("%1 ms").arg(median50k, 0, 'f', 0));
    line(QStringLiteral("first full screen 50k / 1k <= 1.3"), have1k && have50k, ratio <= 1.3,
        QStringLiteral("%1").arg(ratio, 0, 'f', 2));
    for (const auto& [at, have] : { std::make_pair(x1k, have1k), std::make_pair(x50k, have50k) }) {
        const double trial = have ? at->second.shownMedianMs : 0;
        const double off = trial > 0 ? std::abs(at->second.medianMs / trial - 1) : 0;
        line(QStringLiteral("the log's first screen within 15 % of the window trial at %1k")
                 .arg(have ? at->first.second / 1000 : 0),
            have && trial > 0, off <= 0.15,
            QStringLiteral("%1 ms against %2 ms").arg(have ? at->second.medianMs : 0, 0, 'f', 0).arg(trial, 0, 'f', 0));
    }
    line(QStringLiteral("resident memory after start at 1k <= 80 MiB"), have1k, have1k && x1k->second.rssMiB <= 80,
        QStringLiteral("%1 MiB").arg(have1k ? x1k->second.rssMiB : 0, 0, 'f', 1));
    line(QStringLiteral("resident memory after start at 50k <= 115 MiB"), have50k,
        have50k && x50k->second.rssMiB <= 115,
        QStringLiteral("%1 MiB").arg(have50k ? x50k->second.rssMiB : 0, 0, 'f', 1));
    const bool opened = !g_realMemory.empty();
    const double openedMiB = opened ? median(g_realMemory["rss_MiB_opened_1"]) : 0;
    const double keptMiB = opened ? median(g_realMemory["kept_MiB"]) : 0;
    line(QStringLiteral("16 pictures opened at 50k <= 160 MiB"), opened, openedMiB <= 160,
        QStringLiteral("%1 MiB").arg(openedMiB, 0, 'f', 1));
    line(QStringLiteral("open 16 / close 16 twice: within 5 MiB of the first close"), opened, keptMiB <= 5,
        QStringLiteral("%1 MiB").arg(keptMiB, 0, 'f', 1));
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
        return makeRootChild(QString::fromLocal8Bit(argv[2]).toInt());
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
