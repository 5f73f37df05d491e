// What the parts of the library start benchmark share: this program and
// its folders, the bench's X server, the made library's survey, the line the
// shipped program logs once its first screen is drawn, the children this
// program is spawned again as, and the figures the summary prints.
#pragma once

#include <QSize>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Zentho::StartBench
{

// This program, spawned again as the children below.
extern QString g_self;
// The bench's own data root; every data root made lies below it.
extern QString g_root;
// The folder of the sample pictures the in-process starts' library names.
extern QString g_pictureFolder;
// The display of the bench's X server; empty when none runs.
extern QString g_display;
// Whether a window manager runs on g_display.
extern bool g_windowManager;
// The screen of the bench's X server.
inline const QSize g_screen(1920, 1080);

constexpr int kFiles = 8;
constexpr int kRealStartRuns = 7;
constexpr int64_t kFirstShot = 1600000000;
// A collection of its own holds sixteen radiometric pictures of one day, the
// most the analysis tab opens at once: its date group's check box checks
// them all.
constexpr int kSurveyPictures = 16;
constexpr const char* kSurveyName = "Roof survey";
constexpr const char* kFirstScreenLine = "MaterialsMgmt first screen drawn: ";

double median(std::vector<double> values);

// In one process (InProcessStart.cpp): the start to the first screen, and
// what a second start in the same process adds, measured in the child
// "--memory-child".
void BM_StartToFirstScreen(benchmark::State& state);
void BM_SecondStartMemory(benchmark::State& state);
int memoryChild(const QString& resultFile, int starts);

// The kinds of user's library the shipped program starts over: the bench's
// own, mostly small radiometric pictures and plain photos with a few
// 640 x 480 radiometric ones; and a camera's, every picture a 640 x 480
// camera picture (radiometric or trailer) or a 640 x 480 plain photo.
enum class LibraryKind { Bench = 0, Camera = 1 };
const char* libraryKindName(LibraryKind kind);

// The user's library of the shipped program's starts (LibraryRoot.cpp),
// made by the child "--make-root".
int makeRootChild(int count, LibraryKind kind);
// The data root of a library of `kind` with `count` pictures, made once;
// empty, with `failure` saying why, when it could not be made.
QString realRoot(LibraryKind kind, int count, QString& failure);
// Removes a data root realRoot made, once no benchmark still to run needs it.
void removeRealRoot(LibraryKind kind, int count);
// Whether a benchmark after the real start's row (kind, pictures, X) still
// needs that row's data root, among those the command line's filter runs
// (bench_library_start.cpp).
bool rootNeededLater(LibraryKind kind, int count, bool onX);

// The shipped program's start (RealStart.cpp).
// Medians of the real start by library kind, platform (true: X) and library
// size.
struct RealStartSummary {
    double minMs = 0;
    double medianMs = 0;
    double maxMs = 0;
    double rssMiB = 0;
    int cards = 0;
    // The window trial's median, on an X server; 0 elsewhere.
    double shownMedianMs = 0;
};
extern std::map<std::tuple<LibraryKind, bool, int>, RealStartSummary> g_realStart;
void BM_RealStart(benchmark::State& state);

// The shipped program's memory with 16 pictures opened by clicks
// (RealMemory.cpp); where to click is taken by the child "--click-points".
// The figures of the memory runs by name, all runs' values.
extern std::map<std::string, std::vector<double>> g_realMemory;
void BM_RealMemory(benchmark::State& state);
int clickPointsChild(int& argc, char** argv, const QString& resultFile);

} // namespace Zentho::StartBench
