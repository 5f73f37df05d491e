// The report writer from job to file: 1, 16 (the working-set limit) and 100
// pictures open (the manager opens files past the working set), with both
// templates and both formats. Each case reports the time per picture and the
// share of the run spent writing the report's PNG files, measured by writing
// the same pictures again after the last run. The user waits on the wizard's
// spinner meanwhile, so the goals are 8 s for a 16-picture sectioned PDF,
// 4 s for the same ".doc", and at 100 pictures a time per picture within
// 1.2x of that at 16.
#include "ExportPdfReportThread.h"
#include "Folders.h"
#include "MaterialTakedManager.h"
#include "BenchApplication.h"
#include "TServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMap>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <tuple>

using namespace Zentho;

namespace
{

const int kMostPictures = 100;

Bench::BenchApplication* g_app = nullptr;
QList<int> g_ids;

// Seconds per run and per picture of each case, keyed by pictures, template
// and format, for the goals printed at the end.
using CaseKey = std::tuple<int, int, bool>;
QMap<CaseKey, double> g_secondsPerRun;

// Opens kMostPictures copies of the bench picture, each under its own name.
bool openPictures(MaterialTakedManager* manager)
{
    const QString source = QStringLiteral(OSTREL_BENCH_PICTURES "/scene_radiometric.jpg");
    const QString folder = g_app->filePath(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    QList<QByteArray> paths;
    for (int i = 0; i < kMostPictures; ++i) {
        const QString path = folder + QStringLiteral("/IR_%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        if (!QFile::copy(source, path))
            return false;
        paths.append(path.toUtf8());
    }
    if (!manager->addMaterialTakedByPaths(paths))
        return false;
    for (int id = 1; g_ids.size() < kMostPictures && id < 10 * kMostPictures; ++id) {
        if (manager->isMaterialTakedExist(id))
            g_ids.append(id);
    }
    return g_ids.size() == kMostPictures;
}

ReportExportInfo makeJob(int pictures, int templateId, bool pdf)
{
    ReportWizardValues values;
    values.fileName = QStringLiteral("Report%1_%2").arg(pictures).arg(templateId);
    values.folder = g_app->filePath(QStringLiteral("reports")) + QLatin1Char('/');
    values.suffix = pdf ? QStringLiteral(".pdf") : QStringLiteral(".doc");
    values.templateId = templateId;
    values.topic = QStringLiteral("Roof survey");
    values.author = QStringLiteral("A. Inspector");
    values.hasLogo = true;
    values.materialIds = g_ids.mid(0, pictures);
    QString jobPath;
    return fillReportExportInfo(values, jobPath);
}

// The job folder as the wizard leaves it before a run: "res" with the logo.
QString prepareJob(const ReportExportInfo& job)
{
    const QString jobPath = job.folder + job.fileName + job.suffix;
    QDir(jobPath).removeRecursively();
    QDir().mkpath(jobPath + QStringLiteral("/res"));
    QImage logo(300, 120, QImage::Format_ARGB32);
    logo.fill(QColor(20, 120, 160));
    logo.save(jobPath + QStringLiteral("/res/logo.png"), "PNG", 100);
    return jobPath;
}

// Writes every PNG of the report's "res" folder again, as the writer wrote
// it, and answers the seconds it took.
double rewritePngs(const QString& jobPath)
{
    const QDir res(jobPath + QStringLiteral("/res"));
    QList<QImage> images;
    for (const QString& name : res.entryList({ QStringLiteral("*.png") }, QDir::Files)) {
        if (name != QLatin1String("logo.png"))
            images.append(QImage(res.filePath(name)));
    }
    const QString out = g_app->filePath(QStringLiteral("rewrite"));
    QDir().mkpath(out);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < images.size(); ++i)
        images[i].save(out + QStringLiteral("/%1.png").arg(i), "PNG");
    const double seconds = timer.nsecsElapsed() / 1e9;
    QDir(out).removeRecursively();
    return seconds;
}

// Arguments: pictures, template id (1 fixed, 2 sectioned), 1 PDF / 0 ".doc".
void BM_Report(benchmark::State& state)
{
    const int pictures = int(state.range(0));
    const int templateId = int(state.range(1));
    const bool pdf = state.range(2) != 0;
    if (g_ids.size() < pictures) {
        state.SkipWithError("pictures not open");
        return;
    }
    const ReportExportInfo job = makeJob(pictures, templateId, pdf);
    ExportPdfReportThread writer;
    bool succeeded = false;
    QObject::connect(
        &writer, &ExportPdfReportThread::signalExportReportFinished, &writer,
        [&succeeded](const QString&, bool ok) { succeeded = ok; }, Qt::DirectConnection);
    QString jobPath;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        jobPath = prepareJob(job);
        succeeded = false;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        writer.setJob(jobPath, job);
        writer.start();
        writer.wait();
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
        if (!succeeded) {
            state.SkipWithError("the report was not written");
            return;
        }
    }
    const double perRun = total / double(state.iterations());
    g_secondsPerRun.insert(CaseKey(pictures, templateId, pdf), perRun);
    state.counters["ms_per_picture"] = perRun * 1000 / pictures;
    state.counters["png_share"] = rewritePngs(jobPath) / perRun;
    state.SetLabel(
        QStringLiteral("%1, %2").arg(templateId == 1 ? "fixed" : "sectioned", pdf ? "PDF" : ".doc").toStdString());
}
BENCHMARK(BM_Report)
    ->ArgsProduct({ { 1, 16, kMostPictures }, { 1, 2 }, { 1, 0 } })
    ->ArgNames({ "pictures", "template", "pdf" })
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

void printGoals()
{
    std::printf("\nGoals (2-core CI machine):\n");
    auto line = [](const char* what, bool measured, bool met, const QString& detail) {
        std::printf("  %-58s %s  %s\n", what, measured ? (met ? "met   " : "MISSED") : "n/a   ", qPrintable(detail));
    };
    const CaseKey pdf16(16, 2, true);
    const CaseKey doc16(16, 2, false);
    line("16-picture sectioned PDF <= 8 s", g_secondsPerRun.contains(pdf16), g_secondsPerRun.value(pdf16) <= 8,
        QStringLiteral("%1 s").arg(g_secondsPerRun.value(pdf16), 0, 'f', 2));
    line("16-picture sectioned .doc <= 4 s", g_secondsPerRun.contains(doc16), g_secondsPerRun.value(doc16) <= 4,
        QStringLiteral("%1 s").arg(g_secondsPerRun.value(doc16), 0, 'f', 2));
    for (int templateId : { 1, 2 }) {
        for (bool pdf : { true, false }) {
            const CaseKey at16(16, templateId, pdf);
            const CaseKey atMost(kMostPictures, templateId, pdf);
            const bool measured = g_secondsPerRun.contains(at16) && g_secondsPerRun.contains(atMost);
            const double ratio
                = measured ? (g_secondsPerRun.value(atMost) / kMostPictures) / (g_secondsPerRun.value(at16) / 16) : 0;
            const QString what = QStringLiteral("per picture at %1 within 1.2x of 16 (%2, %3)")
                                     .arg(kMostPictures)
                                     .arg(templateId == 1 ? "fixed" : "sectioned", pdf ? "PDF" : ".doc");
            line(qPrintable(what), measured, ratio <= 1.2, QStringLiteral("%1x").arg(ratio, 0, 'f', 2));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    Bench::BenchApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    setAppFolderOverride(QStringLiteral(OSTREL_PROGRAM_DIR));
    g_app = &app;
    auto* manager = new MaterialTakedManager(&app.server());
    if (!openPictures(manager))
        std::fprintf(stderr, "could not open the bench pictures\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printGoals();
    return 0;
}
