// The shipped program's resident memory over the 50,000-picture root under
// the bench's X server as a user works with it: after the first screen,
// with the survey's 16 pictures opened by clicks in its window, after
// closing them one by one with the cross on each card, and once more. Where
// to click is taken from the same window built offscreen in a child.
#include "LibraryStartBench.h"

#include "AppMain.h"
#include "AppearanceSetting.h"
#include "BaseRecord.h"
#include "ChildRun.h"
#include "EditorMainFrame.h"
#include "Folders.h"
#include "MaterialsMgmt.h"
#include "ProcessUntil.h"
#include "ProgramLog.h"
#include "SharedManagers.h"
#include "TServer.h"
#include "ThumbnailWidget.h"
#include "UIRecord.h"
#include "VisibleCards.h"
#include "XPointer.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>

#include <memory>
#include <optional>

namespace Zentho::StartBench
{

std::map<std::string, std::vector<double>> g_realMemory;

namespace
{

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

using Bench::processUntil;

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

} // namespace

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

namespace
{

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

} // namespace

void BM_RealMemory(benchmark::State& state)
{
    if (g_display.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        state.SkipWithError("no X server (Xvfb) started or no xdotool");
        return;
    }
    QString made;
    const QString root = realRoot(LibraryKind::Bench, 50000, made);
    if (root.isEmpty()) {
        state.SkipWithError(made.toUtf8().constData());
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
    // The last benchmark over the 50,000-picture root.
    removeRealRoot(LibraryKind::Bench, 50000);
    if (!failure.isEmpty()) {
        state.SkipWithError(failure.toUtf8().constData());
        return;
    }
    g_realMemory = runs;
    state.SetLabel("Xvfb, 50k, 16 radiometric 640 x 480 opened by clicks");
    for (const auto& [name, values] : runs)
        state.counters[name] = median(values);
}

} // namespace Zentho::StartBench
