// The shipped program's start, in a fresh process for every start, on the
// bench's X server and offscreen, timed to the line of its log that says
// its first screen is drawn, beside the window trial seen from outside.
#include "LibraryStartBench.h"

#include "AppearanceSetting.h"
#include "ChildRun.h"
#include "ProgramLog.h"
#include "ScreenWatch.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <optional>

namespace Zentho::StartBench
{

std::map<std::tuple<LibraryKind, bool, int>, RealStartSummary> g_realStart;

namespace
{

// The steps of the log a start is timed to, by the text their line ends with.
const std::pair<const char*, const char*> kLogSteps[] = {
    { "log_init", ">>log init." },
    { "load_plugin", ">>load plugin." },
    { "frame_init_begin", "EditorMainFrame init begin." },
    { "preview_begin", "MaterialsMgmt initConnection finished." },
    { "preview_end", "MaterialsMgmt preview finished." },
    { "frame_init_end", "EditorMainFrame init finished." },
};

// Milliseconds from `spawnedMs` to a line of the log, by its time stamp.
std::optional<double> lineTime(const QString& line, qint64 spawnedMs)
{
    const QDateTime at = QDateTime::fromString(line.mid(1, 23), QStringLiteral("yyyy-MM-dd hh:mm:ss,zzz"));
    if (!at.isValid())
        return std::nullopt;
    return double(at.toMSecsSinceEpoch() - spawnedMs);
}

// Milliseconds from `spawnedMs` to the first line of each step in the log.
Bench::Figures logStepTimes(const QByteArray& log, qint64 spawnedMs)
{
    Bench::Figures steps;
    for (const QByteArray& bytes : log.split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        for (const auto& [name, text] : kLogSteps) {
            if (steps.count(name) || !line.endsWith(QLatin1String(text)))
                continue;
            if (const std::optional<double> ms = lineTime(line, spawnedMs))
                steps[name] = *ms;
        }
    }
    return steps;
}

// One start of the shipped program: from the spawn to the moment its log
// says that each card of the first screen is drawn with its thumbnail, the
// cards drawn, the resident memory then and the log's steps.
struct StartFigures {
    double firstScreenMs = 0;
    double rssMiB = 0;
    int cards = 0;
    Bench::Figures steps;
    // On an X server, the window trial: from the spawn to the moment the
    // screen first showed what it settled on, as grabbed from outside.
    std::optional<double> shownMs;
};

// Starts the program over `root`, on the X server `display` or offscreen
// when it is empty, and ends it once its first screen is drawn; nothing when
// it never is.
std::optional<StartFigures> startProgram(const QString& root, const QString& display)
{
    const QString logFile = programLogFile(root);
    // The window trial watches the place the window takes on the screen.
    std::optional<Bench::ScreenWatch> watch;
    if (!display.isEmpty()) {
        const QRect window = AppearanceSetting::defaultMainWindowRect({ QRect(QPoint(0, 0), g_screen) });
        watch.emplace(g_self, display, window, g_root + QStringLiteral("/screen_watch.txt"));
        if (!watch->waitWatching(Bench::monotonicNs() + int64_t(30) * 1000000000))
            return std::nullopt;
    }
    const Bench::ChildRun child = spawnProgram(root, display, logFile);
    if (!child.ok)
        return std::nullopt;
    ProgramLog log(logFile, child.pid);
    const QByteArray line = log.waitFor(kFirstScreenLine, child.spawnedNs + int64_t(120) * 1000000000);
    std::optional<StartFigures> figures;
    if (!line.isEmpty()) {
        StartFigures start;
        start.rssMiB = Bench::residentMiB(QString::number(child.pid));
        if (watch) {
            // Settled: the screen has not changed for a second, while the
            // program idles with its first screen.
            const std::vector<Bench::ScreenChange> changes
                = watch->waitSettled(1000, Bench::monotonicNs() + int64_t(20) * 1000000000);
            watch->stop();
            if (const std::optional<qint64> shown = Bench::ScreenWatch::firstShown(changes))
                start.shownMs = double(*shown - child.spawnedMs);
        }
        const std::optional<double> ms = lineTime(QString::fromUtf8(line), child.spawnedMs);
        start.firstScreenMs = ms.value_or(0);
        start.cards
            = line.mid(line.indexOf(kFirstScreenLine) + int(strlen(kFirstScreenLine))).split(' ').first().toInt();
        start.steps = logStepTimes(log.text(), child.spawnedMs);
        if (ms)
            figures = start;
    }
    endProgram(child, log);
    return figures;
}

// The figures of the row (kind, onX, count) over `root`; empty, or what
// went wrong.
QString realStartRow(benchmark::State& state, LibraryKind kind, bool onX, int count, const QString& root)
{
    std::vector<double> firstScreen;
    std::vector<double> shown;
    std::vector<double> rss;
    std::map<std::string, std::vector<double>> steps;
    int cards = 0;
    for (auto _ : state) {
        // Every start counts, the first as well: a user's first start of the
        // day meets the same files.
        for (int run = 0; run < kRealStartRuns; ++run) {
            const std::optional<StartFigures> start = startProgram(root, onX ? g_display : QString());
            if (!start || start->cards == 0)
                return QStringLiteral("the program did not draw its first screen");
            if (onX && !start->shownMs)
                return QStringLiteral("the window trial saw no settled screen");
            firstScreen.push_back(start->firstScreenMs);
            if (start->shownMs)
                shown.push_back(*start->shownMs);
            rss.push_back(start->rssMiB);
            cards = start->cards;
            for (const auto& [name, ms] : start->steps)
                steps[name].push_back(ms);
        }
        state.SetIterationTime(median(firstScreen) / 1000);
    }
    RealStartSummary summary { *std::min_element(firstScreen.begin(), firstScreen.end()), median(firstScreen),
        *std::max_element(firstScreen.begin(), firstScreen.end()), median(rss), cards, median(shown) };
    g_realStart[{ kind, onX, count }] = summary;
    state.SetLabel(QStringLiteral("%1, %2")
                       .arg(QLatin1String(onX ? (g_windowManager ? "Xvfb+openbox" : "Xvfb") : "offscreen"),
                           QLatin1String(libraryKindName(kind)))
                       .toStdString());
    state.counters["first_screen_ms_min"] = summary.minMs;
    state.counters["first_screen_ms_median"] = summary.medianMs;
    state.counters["first_screen_ms_max"] = summary.maxMs;
    state.counters["rss_MiB"] = summary.rssMiB;
    state.counters["cards"] = cards;
    if (onX) {
        state.counters["window_trial_ms_median"] = summary.shownMedianMs;
        state.counters["log_vs_trial"] = summary.medianMs / summary.shownMedianMs;
    }
    if (steps.count("load_plugin") && steps.count("frame_init_begin"))
        state.counters["managers_ms"] = median(steps["frame_init_begin"]) - median(steps["load_plugin"]);
    if (steps.count("preview_begin") && steps.count("preview_end"))
        state.counters["preview_ms"] = median(steps["preview_end"]) - median(steps["preview_begin"]);
    if (steps.count("frame_init_end"))
        state.counters["frame_init_end_ms"] = median(steps["frame_init_end"]);
    const auto at1k = g_realStart.find({ kind, onX, 1000 });
    if (count != 1000 && at1k != g_realStart.end())
        state.counters["ratio_vs_1k"] = summary.medianMs / at1k->second.medianMs;
    return QString();
}

} // namespace

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Arguments: pictures, 1 on the X server or 0 offscreen, the library kind
// (0 the bench's own, 1 camera pictures).
void BM_RealStart(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool onX = state.range(1) != 0;
    const LibraryKind kind = LibraryKind(state.range(2));
    QString failure;
    if (onX && g_display.isEmpty())
        failure = QStringLiteral("no X server (Xvfb) started");
    const QString root = failure.isEmpty() ? realRoot(kind, count, failure) : QString();
    if (!root.isEmpty())
        failure = realStartRow(state, kind, onX, count, root);
    if (!rootNeededLater(kind, count, onX))
        removeRealRoot(kind, count);
    if (!failure.isEmpty())
        state.SkipWithError(failure.toUtf8().constData());
}

} // namespace Zentho::StartBench
