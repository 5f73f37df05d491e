// One update of the assembled analysis page over a 640 x 480 radiometric
// picture with 33 rules, all five panels shown (tool bar, the three docks,
// status bar): a rule drag (measure the moved rule, rewrite the texts,
// announce it to every panel with the selected rule's histogram, repaint),
// beside measuring that rule alone (budget 16 ms); a parameter edit of the
// parameter dock (all 33 rules re-measured, pipeline, colouring, texts,
// palette bar, every panel, repaint; budget 16 ms); the information dock
// refilled for an unchanged picture without decoding its JPEG (budget 1 ms);
// a burst of 50 gain-range slider changes drained to one pipeline and
// colouring run with palette bar and repaint (budget 16 ms); the preparation
// of a 10-second voice remark: write, decode, WAV (budget 100 ms); and a
// histogram resize with unchanged values (budget 2 ms).
#include "AnalysisResultDock.h"
#include "DoubleSliderWidget.h"
#include "EditorMainFrame.h"
#include "Folders.h"
#include "FreqHistogramWidget.h"
#include "InfraredDiagram.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialTakedManager.h"
#include "MeasureItem.h"
#include "ParamSettingDock.h"
#include "SharedManagers.h"
#include "PicAnlyzAlgo.h"
#include "PictureInfoDock.h"
#include "StatusBar.h"
#include "BenchApplication.h"
#include "TServer.h"
#include "VoiceRemark.h"
#include "WorkAreaWidget.h"
#include "WorkWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Zentho;

namespace
{

EditorMainFrame* g_frame = nullptr;
WorkAreaWidget* g_workArea = nullptr;
int g_index = -1;
MeasureItem* g_rectangle = nullptr;
QVector<double> g_values;

MaterialTakedManager* manager()
{
    return MaterialTakedManager::find();
}

// Opens the scene picture with its rules repeated up to 33 (rule 0
// counted), as a file the work area opens with all of them.
bool openPicture(const QString& folder)
{
    const QByteArray source = QByteArray(OSTREL_BENCH_PICTURES "/scene_radiometric.jpg");
    const QByteArray copy = (folder + QStringLiteral("/rules33.jpg")).toUtf8();
    if (!manager()->addMaterialTakedByPaths({ source }))
        return false;
    const int first = g_workArea->shownMaterialId();
    OfflinePicMaterialTaked* picture = manager()->getOfflinePicMaterialTaked(first);
    if (!picture)
        return false;
    QList<Rule*> shapes = picture->getRules().values();
    shapes.removeFirst();
    int id = picture->getNewRuleId();
    for (int i = 0; picture->getRuleCount() < 33; ++i) {
        const Rule* rule = shapes[i % shapes.size()];
        RuleParam param = rule->getRuleParam();
        param.name = "X" + QByteArray::number(id);
        picture->addRule(std::make_unique<Rule>(id++, rule->getType(), param));
    }
    if (!manager()->saveMaterialTaked(first, copy))
        return false;
    manager()->clearAllMaterialTaked();
    QCoreApplication::processEvents();
    if (!manager()->addMaterialTakedByPaths({ copy }))
        return false;
    QCoreApplication::processEvents();
    g_index = g_workArea->shownMaterialId();
    OfflinePicMaterialTaked* opened = manager()->getOfflinePicMaterialTaked(g_index);
    if (!opened || opened->getRuleCount() != 33)
        return false;
    for (MeasureItem* item : g_workArea->workWidget()->infraredDiagram()->measureItems()) {
        if (item->type() == RectMeasureItem::Type) {
            g_rectangle = item;
            break;
        }
    }
    const Rule* whole = opened->getRule(0);
    g_values = whole ? whole->getRuleResult().values : QVector<double>();
    return g_rectangle != nullptr;
}

// Paints what the event loop paints after a change: it delivers the posted
// calls, layout requests and update requests, so only the widgets marked
// dirty are painted, the picture view and whatever text or value changed.
// A repaint() of the whole window would measure a paint the program never
// does after an update (BM_RepaintAlone shows its cost). Events posted while
// one round is delivered wait for the next round, as in the event loop.
void paintChanges()
{
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents();
}

void BM_RuleDrag(benchmark::State& state)
{
    if (!g_rectangle) {
        state.SkipWithError("no rectangle");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        g_rectangle->moveBy((step++ & 1) ? -1.0 : 1.0, 0.0);
        g_workArea->onRulePostionModified(g_rectangle);
        paintChanges();
    }
    state.SetLabel("budget 16 ms");
}

void BM_MeasureRuleAlone(benchmark::State& state)
{
    PicAnlyzAlgo* algo = g_workArea->analysisAlgo();
    if (!algo || !g_rectangle) {
        state.SkipWithError("no analysis");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(algo->measureRule(g_rectangle->id));
    state.SetLabel("reference: the moved rule's measurement");
}

void BM_ParameterEdit(benchmark::State& state)
{
    ParamSettingDock* dock = g_frame->analysisAssembler()->paramSettingDock();
    OfflinePicMaterialTaked* picture = manager()->getOfflinePicMaterialTaked(g_index);
    if (!picture) {
        state.SkipWithError("no picture");
        return;
    }
    const ThermalParam stored = picture->getThermalParam();
    int step = 0;
    for (auto _ : state) {
        // A real edit, stored as the dock stores it: the ambient temperature
        // moves by half a degree and back, so every rule, text and histogram
        // has new values to show.
        ThermalParam thermal = stored;
        thermal.ambientTemp += (step++ & 1) ? 0.0f : 0.5f;
        picture->setThermalParam(thermal);
        emit dock->signalChangeTAParam();
        paintChanges();
    }
    picture->setThermalParam(stored);
    state.SetLabel("budget 16 ms");
}

void BM_PanelsAlone(benchmark::State& state)
{
    for (auto _ : state)
        emit g_workArea->signalUpdate(g_index, 0);
    state.SetLabel("reference: one announcement through the panels, whole-picture histogram");
}

void BM_RepaintAlone(benchmark::State& state)
{
    for (auto _ : state)
        g_frame->repaint();
    state.SetLabel("reference: repainting the window");
}

void BM_InfoDockSamePicture(benchmark::State& state)
{
    PictureInfoDock* dock = g_frame->analysisAssembler()->pictureInfoDock();
    const int decodesBefore = dock->previewDecodeCount();
    for (auto _ : state)
        dock->onUpdateWidget(g_index, 0);
    state.counters["jpeg_decodes"] = double(dock->previewDecodeCount() - decodesBefore);
    state.SetLabel("budget 1 ms");
}

void BM_StatusBarUpdate(benchmark::State& state)
{
    StatusBar* bar = g_frame->analysisAssembler()->statusBar();
    for (auto _ : state)
        bar->onUpdateWidget(g_index, 0);
    state.SetLabel("reference: the status bar's share of one announcement");
}

void BM_SliderBurst(benchmark::State& state)
{
    StatusBar* bar = g_frame->analysisAssembler()->statusBar();
    if (!bar->agcCheckBox()->isChecked())
        bar->agcCheckBox()->click();
    DoubleSliderWidget* slider = bar->sliderWidget();
    int reports = 0;
    const QMetaObject::Connection counter
        = QObject::connect(slider, &DoubleSliderWidget::signalSliderValueChanged, [&reports] { ++reports; });
    int bursts = 0;
    for (auto _ : state) {
        // Each burst ends on another range than the last, so the work area
        // really runs the pipeline once per burst.
        const double high = (bursts & 1) ? 60.0 : 70.0;
        for (int i = 0; i < 50; ++i)
            slider->onSliderValueChanged(20.0 + 0.1 * i, high);
        const int wanted = bursts + 1;
        // Only the queued calls, as the event loop would run them before it
        // paints the window once.
        for (int round = 0; round < 8 && reports < wanted; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        paintChanges();
        ++bursts;
    }
    QObject::disconnect(counter);
    state.counters["runs_per_burst"] = bursts ? double(reports) / bursts : 0.0;
    state.SetLabel("budget 16 ms; 50 changes, one pipeline and colouring run");
}

// A 10-second voice remark as the camera stores it: AAC-LC, 32 kHz mono.
QByteArray voiceRemark(const QString& folder)
{
    const QString path = folder + QStringLiteral("/voice10s.aac");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { "-v", "error", "-y", "-f", "lavfi", "-i",
            "aevalsrc=0.3*sin(2*PI*(180+40*sin(2*PI*3*t))*t)+0.05*sin(2*PI*1200*t):d=10:s=32000", "-ac", "1",
            "-ar", "32000", "-c:a", "aac", "-b:a", "64k", path });
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_RemarkPreparation(benchmark::State& state)
{
    QTemporaryDir folder;
    const QByteArray audio = voiceRemark(folder.path());
    if (audio.isEmpty()) {
        state.SkipWithError("ffmpeg wrote no AAC stream");
        return;
    }
    for (auto _ : state) {
        if (!VoiceRemark::prepareWave(audio)) {
            state.SkipWithError("the voice remark was not prepared");
            return;
        }
    }
    state.counters["aac_bytes"] = double(audio.size());
    state.SetLabel("budget 100 ms; write, decode, WAV of 10 s");
}

void BM_HistogramResize(benchmark::State& state)
{
    FreqHistogramWidget histogram;
    histogram.resize(300, 200);
    histogram.show();
    histogram.setValues(g_values);
    int step = 0;
    for (auto _ : state) {
        histogram.resize((step++ & 1) ? 301 : 300, 200);
        QCoreApplication::sendPostedEvents(&histogram);
    }
    state.counters["values"] = double(g_values.size());
    state.SetLabel("budget 2 ms");
}

} // namespace

BENCHMARK(BM_RuleDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureRuleAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParameterEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoDockSamePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatusBarUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderBurst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemarkPreparation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramResize)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::BenchApplication app(argc, argv);
    setAppFolderOverride(QStringLiteral(OSTREL_PROGRAM_DIR));
    if (!app.initialize()) {
        fprintf(stderr, "the program does not start\n");
        return 1;
    }
    {
        EditorMainFrame frame;
        frame.init();
        frame.switchToTab(QStringLiteral("FILE_ANALYSIS"));
        frame.resize(1560, 960);
        frame.show();
        // The information dock starts hidden; shown, every update reaches
        // and paints all five panels.
        frame.analysisAssembler()->dockWidgets().at(2)->show();
        QCoreApplication::processEvents();
        g_frame = &frame;
        g_workArea = qobject_cast<WorkAreaWidget*>(frame.analysisAssembler()->workArea());
        if (!g_workArea || !openPicture(app.root())) {
            fprintf(stderr, "the analysis page could not open the bench picture\n");
            return 1;
        }
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        manager()->clearAllMaterialTaked();
    }
    return 0;
}
