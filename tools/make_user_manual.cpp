// Builds "User Manual.pdf": runs the program offscreen on a fresh data root,
// photographs the library tab, the analysis tab with an example picture and
// the report wizard, and prints the manual's Markdown text with those
// pictures through Qt's PDF printer, the way reports are printed. The
// photographs are also left in the work folder as PNG files, to be looked at.
//
//   make_user_manual <manual.md> <output.pdf> <work folder> <program folder>
#include "AppMain.h"
#include "Collection.h"
#include "CollectionLookup.h"
#include "CollectionManager.h"
#include "EditorMainFrame.h"
#include "ExportReportDialog.h"
#include "Folders.h"
#include "LibraryView.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "Material.h"
#include "MaterialManager.h"
#include "MaterialTaked.h"
#include "MaterialTakedManager.h"
#include "MaterialsMgmt.h"
#include "WorkAreaWidget.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace
{

using namespace Zentho;

// Wide enough to read on an A4 page at the printer's screen resolution.
constexpr int kPictureWidth = 600;
constexpr int kWaitMs = 30000;

struct Job {
    QString manual;
    QString output;
    QString work;
    QMap<QString, QImage> pictures;
    QString error;
};

// Runs events until `done` holds or the time is up.
bool waitUntil(const std::function<bool()>& done, int ms = kWaitMs)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// Lets the work queued by the last change run: posted events, layout
// requests and zero-time timers.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

QImage shrunk(const QImage& picture)
{
    return picture.width() > kPictureWidth ? picture.scaledToWidth(kPictureWidth, Qt::SmoothTransformation) : picture;
}

// Whether the analysis tab shows the library picture `id`.
bool analysisShows(const EditorMainFrame& frame, int32_t id)
{
    const MateTakedAnlyzWidgetMag* page = frame.analysisAssembler();
    const MaterialTakedManager* opened = MaterialTakedManager::find();
    if (!page || !page->workArea() || !opened)
        return false;
    const MaterialTaked* shown = opened->openedPicture(page->workArea()->shownMaterialId());
    return shown && shown->getSourceInfo().materialId == id;
}

int32_t firstRadiometricPicture()
{
    MaterialManager* materials = MaterialManager::find();
    if (!materials)
        return -1;
    for (int32_t id : materials->getLibraryIds()) {
        const Material* material = materials->getMaterial(id);
        if (material && material->getType() == RadiometricMaterial)
            return id;
    }
    return -1;
}

void photograph(Job& job)
{
    EditorMainFrame* frame = EditorMainFrame::instance();
    if (!frame) {
        job.error = QStringLiteral("the main window is missing");
        return;
    }
    frame->showNormal();
    frame->resize(1280, 800);
    if (!waitUntil([]() { return firstRadiometricPicture() >= 0; })) {
        job.error = QStringLiteral("the example pictures did not load");
        return;
    }
    // A new library shows its default collection, which is empty: show every picture.
    auto* library = frame->findChild<MaterialsMgmt*>();
    if (!library) {
        job.error = QStringLiteral("the library tab is missing");
        return;
    }
    library->onAllBtnClicked();
    if (!waitUntil([library]() { return Test::shownThumbnailsArrived(library->view()); })) {
        job.error = QStringLiteral("the library's thumbnails did not arrive");
        return;
    }
    settle();
    job.pictures.insert(QStringLiteral("library.png"), shrunk(frame->grab().toImage()));

    CollectionManager* collections = CollectionLookup::collectionManager();
    Collection* working = collections ? collections->getWorkCollection() : nullptr;
    if (!working || !working->addMaterials({ firstRadiometricPicture() })) {
        job.error = QStringLiteral("the example picture could not be opened for analysis");
        return;
    }
    frame->switchToTab(QStringLiteral("FILE_ANALYSIS"));
    if (!waitUntil([frame]() { return analysisShows(*frame, firstRadiometricPicture()); })) {
        job.error = QStringLiteral("the analysis tab did not show the example picture");
        return;
    }
    settle();
    job.pictures.insert(QStringLiteral("analysis.png"), shrunk(frame->grab().toImage()));

    auto wizard = std::make_unique<ExportReportDialog>(frame);
    wizard->setWorkingSetIds({ firstRadiometricPicture() });
    wizard->setSelectedPictures({ firstRadiometricPicture() });
    wizard->show();
    settle();
    job.pictures.insert(QStringLiteral("wizard.png"), shrunk(wizard->grab().toImage()));
    wizard->close();
}

bool keepPhotographs(Job& job)
{
    for (auto it = job.pictures.cbegin(); it != job.pictures.cend(); ++it) {
        if (!it.value().save(job.work + QLatin1Char('/') + it.key(), "PNG")) {
            job.error = QStringLiteral("cannot write ") + it.key();
            return false;
        }
    }
    return true;
}

bool printManual(Job& job)
{
    QFile source(job.manual);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        job.error = QStringLiteral("cannot read ") + job.manual;
        return false;
    }
    QTextDocument document;
    document.setMarkdown(QString::fromUtf8(source.readAll()));
    // After the text: setting it clears the document's resources.
    for (auto it = job.pictures.cbegin(); it != job.pictures.cend(); ++it)
        document.addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());

    // Written beside the target and renamed over it only once complete, so
    // an interrupted build leaves no half manual behind.
    const QString partial = job.output + QStringLiteral(".part");
    QFile::remove(partial);
    {
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(partial);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
        printer.setDocName(QStringLiteral("OstrelReport User Manual"));
        document.print(&printer);
    }
    QFile written(partial);
    if (!written.open(QIODevice::ReadOnly) || written.read(5) != "%PDF-") {
        job.error = QStringLiteral("the PDF printer wrote nothing");
        return false;
    }
    written.close();
    QFile::remove(job.output);
    if (!QFile::rename(partial, job.output)) {
        job.error = QStringLiteral("cannot write ") + job.output;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_user_manual <manual.md> <output.pdf> <work folder> <program folder>\n");
        return 2;
    }
    Job job;
    job.manual = QString::fromLocal8Bit(argv[1]);
    job.output = QString::fromLocal8Bit(argv[2]);
    const QString work = QDir(QString::fromLocal8Bit(argv[3])).absolutePath();
    job.work = work;
    QDir(work).removeRecursively();
    if (!QDir().mkpath(work + QStringLiteral("/data")) || !QDir().mkpath(work + QStringLiteral("/config"))) {
        std::fprintf(stderr, "make_user_manual: cannot make %s\n", qPrintable(work));
        return 1;
    }
    // A new user's program: its own data root and settings, no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("OSTREL_DATA_ROOT", (work + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (work + QStringLiteral("/config")).toUtf8());
    qputenv("HOME", work.toUtf8());
    // The program's files (template library, example pictures, resources,
    // translations) come from the folder the program is built into.
    setAppFolderOverride(QString::fromLocal8Bit(argv[4]));

    bool printed = false;
    MainSeams seams;
    seams.screenSize = []() { return std::optional<QSize>(QSize(1280, 800)); };
    seams.onEventLoopRunning = [&job, &printed]() {
        photograph(job);
        printed = job.error.isEmpty() && keepPhotographs(job) && printManual(job);
        QCoreApplication::exit(printed ? 0 : 1);
    };
    char name[] = "OstrelReport";
    char* programArgv[] = { name, nullptr };
    runMain(1, programArgv, seams);
    if (!printed) {
        std::fprintf(stderr, "make_user_manual: %s\n", qPrintable(job.error));
        return 1;
    }
    return 0;
}
