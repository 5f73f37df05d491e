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
#include "AppMain.h"
#include "AppearanceSetting.h"
#include "BaseRecord.h"
#include "ChildRun.h"
#include "EditorMainFrame.h"
#include "LibraryBench.h"
#include "LocationsSetting.h"
#include "MaterialsMgmt.h"
#include "SharedManagers.h"
#include "ScreenWatch.h"
#include "ThumbnailWidget.h"
#include "UIRecord.h"
#include "VisibleCards.h"
#include "XPointer.h"

#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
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

// The child of the memory case: `starts` starts at 50,000 pictures in this
// process and the resident memory after each ("rss_MiB_start_<n>").
int memoryChild(const QString& resultFile, int starts)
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
    Bench::writeFigures(resultFile, figures);
    dropFrame(frame);
    return 0;
}

// Runs the memory child in a data root of its own; empty when it failed.
Bench::Figures runMemoryChild(int starts)
{
    const QString root = g_root + QStringLiteral("/memory");
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    const QString result = root + QStringLiteral("/figures.txt");
    const Bench::ChildRun run
        = Bench::runChild(g_self, { QStringLiteral("--memory-child"), result, QString::number(starts) }, root);
    return run.ok ? Bench::readFigures(result) : Bench::Figures();
}

void BM_SecondStartMemory(benchmark::State& state)
{
    Bench::Figures figures;
    for (auto _ : state) {
        figures = runMemoryChild(3);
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
// The shipped program's start.

constexpr int kCollections = 6;
// A collection of its own holds sixteen radiometric pictures of one day, the
// most the analysis tab opens at once: its date group's check box checks
// them all.
constexpr int kSurveyCollection = kCollections + 1;
constexpr int kSurveyPictures = 16;
constexpr int kSurveyDay = 100;
const char* const kSurveyName = "Roof survey";
const char* const kFirstScreenLine = "MaterialsMgmt first screen drawn: ";
QString g_display;
// Whether a window manager runs on g_display.
bool g_windowManager = false;
// The screen of the bench's X server.
const QSize g_screen(1920, 1080);

// A picture the library's files are made from.
struct SourcePicture {
    QByteArray bytes;
    MaterialType type = PlainMaterial;
    QSize size;
    const char* serial = "";
};

// The analysis generator's radiometric pictures (eight 160 x 120 scenes and
// one 640 x 480), its trailer picture and four plain 640 x 480 photos, in
// this order.
QVector<SourcePicture> sourcePictures(const QString& folder)
{
    QVector<SourcePicture> sources;
    auto add = [&sources](const QString& path, MaterialType type, const char* serial) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            sources.append({ file.readAll(), type, QImageReader(path).size(), serial });
    };
    for (const char* name : { "truth_checker", "truth_gradient", "truth_hot_pixels", "truth_low_emissivity",
             "truth_uniform", "truth_wide", "out_of_range", "saturated" })
        add(QStringLiteral(OSTREL_BENCH_PICTURES "/%1.jpg").arg(QLatin1String(name)), RadiometricMaterial,
            "SN160-BENCH");
    add(QStringLiteral(OSTREL_BENCH_PICTURES "/scene_radiometric.jpg"), RadiometricMaterial, "SN640-BENCH");
    add(QStringLiteral(OSTREL_BENCH_PICTURES "/truth_checker_trailer.jpg"), TrailerMaterial, "HSN-BENCH");
    const QString plain = Bench::writeSamplePictures(folder, 4);
    for (int i = 0; i < 4; ++i)
        add(plain + QStringLiteral("/IR_%1.jpg").arg(i), PlainMaterial, "");
    return sources;
}

// The picture with a comment naming `id` before its scan: no two files of
// the library are alike, as no two pictures of a camera are.
QByteArray distinctCopy(const QByteArray& jpeg, int id)
{
    auto byte = [&jpeg](int at) { return uchar(jpeg[at]); };
    int at = 2;
    while (at + 4 <= jpeg.size() && byte(at) == 0xFF && byte(at + 1) != 0xDA)
        at += 2 + (byte(at + 2) << 8 | byte(at + 3));
    if (at + 4 > jpeg.size() || byte(at) != 0xFF)
        at = 2;
    const QByteArray text = "picture " + QByteArray::number(id);
    QByteArray segment("\xFF\xFE", 2);
    segment.append(char((text.size() + 2) >> 8)).append(char((text.size() + 2) & 0xFF)).append(text);
    return jpeg.left(at) + segment + jpeg.mid(at);
}

// Makes the data root of this process (from OSTREL_DATA_ROOT) as a user's
// library of `count` pictures shot over 150 days leaves it: a file of its
// own for each picture, most in the library folder and one in twenty a
// reference to a file in one of three folders outside it; one in fifty in
// the trash, one in five hundred whose file is gone; a tenth with a remark,
// a fifth with a colour tag; six collections holding one in thirty; the last
// sixteen pictures a survey of one day in a seventh collection. The
// program's settings name the library folder and show all pictures; the
// window keeps its default size.
int makeRootChild(int count)
{
    const QString root = dataRoot();
    const QString library = defaultManagePath();
    const QStringList outside = { root + QStringLiteral("/outside/site_a"), root + QStringLiteral("/outside/site_b"),
        root + QStringLiteral("/outside/survey_2024") };
    const QStringList folders = QStringList(outside) << library;
    for (const QString& folder : folders) {
        if (!QDir().mkpath(folder))
            return 2;
    }
    const QVector<SourcePicture> sources = sourcePictures(root + QStringLiteral("/source"));
    if (sources.size() != 14)
        return 3;
    QRandomGenerator random(11);
    std::vector<Tabrix::SqlParams> rows;
    std::vector<Tabrix::SqlParams> members;
    rows.reserve(size_t(count));
    const int surveyFirst = count - kSurveyPictures + 1;
    for (int id = 1; id < surveyFirst; ++id) {
        const int kind = int(random.bounded(100));
        const SourcePicture& source = kind < 2 ? sources[8]
            : kind < 52                        ? sources[int(random.bounded(8))]
            : kind < 62                        ? sources[9]
                                               : sources[10 + int(random.bounded(4))];
        const bool reference = random.bounded(20) == 0;
        const QString folder = reference ? outside[int(random.bounded(outside.size()))] : library;
        const std::string name = "IR_" + std::to_string(id) + ".jpg";
        const QString path = folder + QLatin1Char('/') + QString::fromStdString(name);
        if (random.bounded(500) != 0) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(distinctCopy(source.bytes, id)) <= 0)
                return 4;
        }
        const bool trash = random.bounded(50) == 0;
        const int remark = random.bounded(10) == 0 ? Annotated : NotAnnotated;
        const int colour = random.bounded(5) == 0 ? RedTag + int(random.bounded(3)) : NoColorTag;
        const int64_t time = kFirstShot + random.bounded(kRealStartDays * 86400);
        rows.push_back({ id, name, path.toStdString(), int(source.type), source.size.width(), source.size.height(),
            source.serial, colour, trash ? MaterialInTrash : MaterialInLibrary, reference ? 1 : 0, remark, time });
        if (!trash && random.bounded(30) == 0)
            members.push_back({ 1 + int(random.bounded(kCollections)), id });
    }
    // The survey: the 640 x 480 radiometric picture sixteen times, a minute
    // apart around noon of one day, in the library folder and a collection
    // of their own.
    const SourcePicture& surveyed = sources[8];
    for (int id = surveyFirst; id <= count; ++id) {
        const std::string name = "IR_" + std::to_string(id) + ".jpg";
        const QString path = library + QLatin1Char('/') + QString::fromStdString(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(distinctCopy(surveyed.bytes, id)) <= 0)
            return 4;
        const int64_t time = kFirstShot + kSurveyDay * 86400 + (id - surveyFirst) * 60;
        rows.push_back({ id, name, path.toStdString(), int(surveyed.type), surveyed.size.width(),
            surveyed.size.height(), surveyed.serial, NoColorTag, MaterialInLibrary, 0, NotAnnotated, time });
        members.push_back({ kSurveyCollection, id });
    }
    {
        FileMgmtDatabase creator;
        if (!creator.openDatabase(QStringLiteral(OSTREL_PROGRAM_FOLDER), Bench::kLibraryFile))
            return 5;
    }
    std::vector<Tabrix::SqlParams> collections;
    for (int id = 1; id <= kCollections; ++id)
        collections.push_back({ id, "Site " + std::to_string(id) });
    collections.push_back({ kSurveyCollection, std::string(kSurveyName) });
    Tabrix::SqlDatabase raw;
    if (!raw.open(dbFilePath(Bench::kLibraryFile).toStdString(), false, std::string()))
        return 6;
    const bool written = raw.exec("DELETE FROM materials") && raw.begin()
        && raw.execEach("INSERT INTO materials (rowid, file_name, file_dir, type, pixel_width, pixel_height, "
                        "device_serial, color, material_flag, is_reference, annotation_flag, shoot_time, "
                        "create_time) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
                        "datetime(?12, 'unixepoch', 'localtime'), datetime(?12, 'unixepoch', 'localtime'))",
            rows)
        && raw.execEach("INSERT INTO collections (rowid, name, type) VALUES (?, ?, 5)", collections)
        && raw.execEach("INSERT INTO collection_materials (collections_rowid, materials_rowid) VALUES (?, ?)", members)
        && raw.commit();
    raw.close();
    if (!written)
        return 7;
    LocationsSetting().setManagePath(library);
    UIRecord().setCollection(CollectionTypeAll, QStringLiteral("AllCollection"));
    return 0;
}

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

// The log of a started program, read as it grows. A line waited for is
// taken: the same text written again later is the next line.
class ProgramLog
{
public:
    ProgramLog(const QString& path, pid_t pid)
        : m_path(path)
        , m_pid(pid)
    {
    }

    // The next line holding `text`, waited for until the monotonic time
    // `deadlineNs`; empty when the program wrote none by then or ended.
    QByteArray waitFor(const char* text, int64_t deadlineNs)
    {
        while (!m_ended) {
            QFile file(m_path);
            if (file.open(QIODevice::ReadOnly) && file.size() > m_text.size() && file.seek(m_text.size()))
                m_text += file.readAll();
            const int at = m_text.indexOf(text, m_taken);
            const int end = at < 0 ? -1 : m_text.indexOf('\n', at);
            if (end >= 0) {
                const int start = m_text.lastIndexOf('\n', at) + 1;
                m_taken = end + 1;
                return m_text.mid(start, end - start);
            }
            if (Bench::monotonicNs() > deadlineNs)
                return QByteArray();
            int status = 0;
            m_ended = waitpid(m_pid, &status, WNOHANG) == m_pid;
            usleep(2000);
        }
        return QByteArray();
    }
    const QByteArray& text() const { return m_text; }
    // Whether the program ended (and was waited for) while a line was awaited.
    bool ended() const { return m_ended; }

private:
    QString m_path;
    pid_t m_pid;
    QByteArray m_text;
    int m_taken = 0;
    bool m_ended = false;
};

// Starts the program over `root`, on the X server `display` or offscreen
// when it is empty; its log is `logFile`, removed first.
Bench::ChildRun spawnProgram(const QString& root, const QString& display, const QString& logFile)
{
    QFile::remove(logFile);
    Bench::Environment environment = Bench::rootEnvironment(root);
    environment["QT_QPA_PLATFORM"] = display.isEmpty() ? "offscreen" : "";
    environment["DISPLAY"] = display.toStdString();
    // The program's own choice of graphics stack, not the caller's.
    environment["QT_XCB_GL_INTEGRATION"] = "";
    return Bench::spawnChild(QStringLiteral(OSTREL_PROGRAM_DIR "OstrelReport"), QStringList(), environment);
}

void endProgram(const Bench::ChildRun& child, const ProgramLog& log)
{
    if (log.ended())
        return;
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
}

QString programLogFile(const QString& root)
{
    return root + QStringLiteral("/log/OstrelReport.log");
}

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

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The data roots of the library sizes, made once for both platforms.
std::map<int, QString> g_realRoots;

QString realRoot(int count)
{
    const auto made = g_realRoots.find(count);
    if (made != g_realRoots.end())
        return made->second;
    const QString root = g_root + QStringLiteral("/real_%1").arg(count);
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    if (!Bench::runChild(g_self, { QStringLiteral("--make-root"), QString::number(count) }, root).ok)
        return QString();
    // A user's library lies on the disk, not in pages still to be written:
    // gigabytes being written back would slow every start measured now.
    ::sync();
    return g_realRoots[count] = root;
}

// Medians of the real start by platform (true: X) and library size.
struct RealStartSummary {
    double minMs = 0;
    double medianMs = 0;
    double maxMs = 0;
    double rssMiB = 0;
    int cards = 0;
    // The window trial's median, on an X server; 0 elsewhere.
    double shownMedianMs = 0;
};
std::map<std::pair<bool, int>, RealStartSummary> g_realStart;

// Arguments: pictures, 1 on the X server or 0 offscreen.
void BM_RealStart(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool onX = state.range(1) != 0;
    if (onX && g_display.isEmpty()) {
        state.SkipWithError("no X server (Xvfb) started");
        return;
    }
    const QString root = realRoot(count);
    if (root.isEmpty()) {
        state.SkipWithError("data root not made");
        return;
    }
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
            if (!start || start->cards == 0) {
                state.SkipWithError("the program did not draw its first screen");
                return;
            }
            if (onX && !start->shownMs) {
                state.SkipWithError("the window trial saw no settled screen");
                return;
            }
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
    g_realStart[{ onX, count }] = summary;
    state.SetLabel(onX ? (g_windowManager ? "Xvfb+openbox" : "Xvfb") : "offscreen");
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
    const auto at1k = g_realStart.find({ onX, 1000 });
    if (count != 1000 && at1k != g_realStart.end())
        state.counters["ratio_vs_1k"] = summary.medianMs / at1k->second.medianMs;
}

// ---------------------------------------------------------------------------
// The shipped program's memory with 16 pictures opened, as a user opens them.

constexpr int kRealMemoryRuns = 5;
const char* const kOpenedLine = "Analysis pictures open: ";

// Where a user clicks in the program's window, from its top left corner, and
// the window's place on the bench's screen: the survey's date group check
// box, Analyse, the library's tab; in the analysis tab's strip, the first
// card and the cross that closes it.
struct ClickPoints {
    QRect window;
    QPoint groupCheck;
    QPoint analyse;
    QPoint libraryTab;
    QPoint card;
    QPoint cross;
};

// Processes events until `done` or `ms` milliseconds have passed; answers done.
template <typename Done> bool processUntil(Done done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The click points of the program's window at the place it picks on the
// bench's screen, taken in this process offscreen from the same window over
// the same data root: the survey shown, its group checked, Analyse pressed.
int writeClickPoints(const QString& resultFile)
{
    UIRecord().setCollection(CollectionTypeCustom, QString::fromLatin1(kSurveyName));
    const QRect window = AppearanceSetting::defaultMainWindowRect({ QRect(QPoint(0, 0), g_screen) });
    auto frame = std::make_unique<EditorMainFrame>();
    frame->init();
    frame->setGeometry(window);
    frame->show();
    auto* library = frame->findChild<MaterialsMgmt*>();
    if (!library || !processUntil([library] { return Bench::visibleCardsLoaded(*library->view()); }, 30000))
        return 3;
    ScrollAreaItemWgt* group = nullptr;
    for (ScrollAreaItemWgt* shown : library->view()->groups()) {
        if (!group && shown->isVisible())
            group = shown;
    }
    auto* analyse = frame->findChild<QPushButton*>(QStringLiteral("AnalysisButton"));
    if (!group || !analyse)
        return 4;
    Bench::Figures figures;
    auto note = [&figures, &frame](const char* name, const QWidget* widget, QPoint point) {
        point = widget->mapTo(frame.get(), point);
        figures[std::string(name) + "_x"] = point.x();
        figures[std::string(name) + "_y"] = point.y();
    };
    QStyleOptionButton option;
    option.initFrom(group->checkBox());
    note("group_check", group->checkBox(),
        group->checkBox()->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, group->checkBox()).center());
    note("analyse", analyse, analyse->rect().center());
    QTabBar* tabs = frame->mainTab()->tabBar();
    note("library_tab", tabs, tabs->tabRect(0).center());

    group->checkBox()->click();
    analyse->click();
    auto* strip = frame->findChild<ThumbnailWidget*>();
    if (!strip || !processUntil([strip] { return strip->count() == kSurveyPictures; }, 60000))
        return 5;
    const FileListItem* first = strip->itemAt(0);
    const QGraphicsView* view = strip->view();
    note("card", view->viewport(), view->mapFromScene(first->sceneBoundingRect().center()));
    note("cross", view->viewport(), view->mapFromScene(first->deleteCross()->sceneBoundingRect().center()));
    figures["window_x"] = window.x();
    figures["window_y"] = window.y();
    figures["window_width"] = window.width();
    figures["window_height"] = window.height();
    Bench::writeFigures(resultFile, figures);
    return 0;
}

// The child that takes the click points: the program's application object
// over the data root of its environment, as the program starts it.
int clickPointsChild(int& argc, char** argv, const QString& resultFile)
{
    applyHighDpiScaling(g_screen);
    // The program's translations, style and pipeline parameters lie beside
    // it, not beside this benchmark.
    setAppFolderOverride(QStringLiteral(OSTREL_PROGRAM_DIR));
    TServer server(argc, argv, QStringLiteral("OstrelReport"), QStringLiteral("OstrelReport"));
    installSharedManagers();
    if (!server.initialize())
        return 2;
    const int result = writeClickPoints(resultFile);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    server.release();
    return result;
}

// The click points over `root`, which then shows the survey; nothing when
// they could not be taken.
std::optional<ClickPoints> clickPoints(const QString& root)
{
    const QString result = g_root + QStringLiteral("/click_points.txt");
    QFile::remove(result);
    if (!Bench::runChild(g_self, { QStringLiteral("--click-points"), result }, root).ok)
        return std::nullopt;
    Bench::Figures figures = Bench::readFigures(result);
    auto point
        = [&figures](const std::string& name) { return QPoint(int(figures[name + "_x"]), int(figures[name + "_y"])); };
    ClickPoints points;
    points.window = QRect(point("window"), QSize(int(figures["window_width"]), int(figures["window_height"])));
    points.groupCheck = point("group_check");
    points.analyse = point("analyse");
    points.libraryTab = point("library_tab");
    points.card = point("card");
    points.cross = point("cross");
    if (points.window.isEmpty())
        return std::nullopt;
    return points;
}

// One run of the program over `root` on the bench's X server: the resident
// memory after its first screen ("rss_MiB_start"); then twice, 16 pictures
// opened and closed as a user does, with the memory once they are open
// ("rss_MiB_opened_<round>") and once all are closed again
// ("rss_MiB_closed_<round>"). Empty, with `failure` saying why, when a step
// did not happen.
Bench::Figures memoryRun(const QString& root, const ClickPoints& points, QString& failure)
{
    const QString logFile = programLogFile(root);
    const Bench::ChildRun child = spawnProgram(root, g_display, logFile);
    if (!child.ok) {
        failure = QStringLiteral("the program did not start");
        return Bench::Figures();
    }
    ProgramLog log(logFile, child.pid);
    const QString pid = QString::number(child.pid);
    // Generous: a busy two-core machine opens 16 pictures in seconds.
    auto awaited = [&log](const QByteArray& text) {
        return !log.waitFor(text.constData(), Bench::monotonicNs() + int64_t(120) * 1000000000).isEmpty();
    };
    auto opened = [&awaited](int count) { return awaited(kOpenedLine + QByteArray::number(count) + '.'); };
    Bench::Figures figures;
    const QRect place
        = awaited(kFirstScreenLine) ? Bench::windowPlace(g_display, QStringLiteral("OstrelReport")) : QRect();
    figures["rss_MiB_start"] = Bench::residentMiB(pid);
    if (place.isNull())
        failure = QStringLiteral("the program did not draw its first screen");
    else if (place != points.window)
        failure = QStringLiteral("the window is not where the click points were taken");
    auto click = [&place](QPoint point) { return Bench::pointerPath(g_display, { place.topLeft() + point }, true); };
    for (int round = 1; round <= 2 && failure.isEmpty(); ++round) {
        // The group's pictures stay checked after Analyse: the second round
        // only goes back to the library and presses it again.
        if (!click(round == 1 ? points.groupCheck : points.libraryTab) || !click(points.analyse)
            || !opened(kSurveyPictures)) {
            failure = QStringLiteral("16 pictures were not opened");
            break;
        }
        figures["rss_MiB_opened_" + std::to_string(round)] = Bench::residentMiB(pid);
        // The cross shows on the card under the pointer; the next card moves
        // up into the closed one's place.
        for (int left = kSurveyPictures - 1; left >= 0 && failure.isEmpty(); --left) {
            if (!Bench::pointerPath(g_display, { place.topLeft() + points.card, place.topLeft() + points.cross }, true)
                || !opened(left))
                failure = QStringLiteral("a picture was not closed by its cross");
        }
        figures["rss_MiB_closed_" + std::to_string(round)] = Bench::residentMiB(pid);
    }
    endProgram(child, log);
    return failure.isEmpty() ? figures : Bench::Figures();
}

// The figures of the memory runs by name, all runs' values.
std::map<std::string, std::vector<double>> g_realMemory;

void BM_RealMemory(benchmark::State& state)
{
    if (g_display.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        state.SkipWithError("no X server (Xvfb) started or no xdotool");
        return;
    }
    const QString root = realRoot(50000);
    if (root.isEmpty()) {
        state.SkipWithError("data root not made");
        return;
    }
    // The click points' child leaves the survey shown; the settings go back
    // as they were afterwards, for the starts of the whole library.
    const QString record = QDir(root).filePath(QFileInfo(BaseRecord::recordFilePath()).fileName());
    const QString kept = record + QStringLiteral(".kept");
    QFile::remove(kept);
    QFile::copy(record, kept);
    const std::optional<ClickPoints> points = clickPoints(root);
    QString failure = points ? QString() : QStringLiteral("the click points could not be taken");
    std::map<std::string, std::vector<double>> runs;
    for (auto _ : state) {
        for (int run = 0; run < kRealMemoryRuns && failure.isEmpty(); ++run) {
            const Bench::Figures figures = memoryRun(root, *points, failure);
            for (const auto& [name, value] : figures)
                runs[name].push_back(value);
            if (!figures.empty())
                runs["kept_MiB"].push_back(figures.at("rss_MiB_closed_2") - figures.at("rss_MiB_closed_1"));
        }
    }
    QFile::remove(record);
    QFile::rename(kept, record);
    if (!failure.isEmpty()) {
        state.SkipWithError(failure.toUtf8().constData());
        return;
    }
    g_realMemory = runs;
    state.SetLabel("Xvfb, 50k, 16 radiometric 640 x 480 opened by clicks");
    for (const auto& [name, values] : runs)
        state.counters[name] = median(values);
}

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

// A virtual X server with a screen of g_screen on a display it picks
// itself; empty when none could be started.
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
