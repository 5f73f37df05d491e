#include "AppMain.h"

#include "Brekko.h"
#include "EditorMainFrame.h"
#include "Folders.h"
#include "LibraryPrefetch.h"
#include "ScreenSize.h"
#include "SharedManagers.h"
#include "SingleInstanceLock.h"
#include "TServer.h"
#include "logwrapper.h"

#include <QTimer>

#include <easylogging++.h>

#include <future>
#include <memory>

namespace Zentho
{
namespace
{

const char* const kOrganisationName = "OstrelReport";
const char* const kApplicationName = "OstrelReport";

// Report sections the reporter writes (signal, process, time, backtrace).
constexpr int kCrashReportSections = 39783;
// Flush every report to disk before the process dies.
constexpr int kCrashReportSync = 1;

void step(const MainSeams& seams, const char* name)
{
    if (seams.onShutdownStep)
        seams.onShutdownStep(name);
}

const char* const kGlIntegration = "QT_XCB_GL_INTEGRATION";

// No window of the program draws with OpenGL, yet Qt's X platform loads its
// GL integration for the first window, and with it the system's OpenGL
// stack: on a machine without a graphics driver a software renderer of tens
// of MiB and a noticeable share of the start. A user who set the variable
// keeps the choice. Answers whether it was set here.
bool leaveOpenGlUnloaded()
{
    if (qEnvironmentVariableIsSet(kGlIntegration))
        return false;
    qputenv(kGlIntegration, "none");
    return true;
}

// Once the first window is made Qt has chosen its GL integration for good;
// the programs the user opens from here on (the manual, a report folder)
// inherit the environment, and get the user's own again.
void restoreEnvironment(bool glIntegrationSet)
{
    if (glIntegrationSet)
        qunsetenv(kGlIntegration);
}

} // namespace

void applyHighDpiScaling(const std::optional<QSize>& screenSize)
{
    const bool enable = !screenSize || (screenSize->width() >= 1280 && screenSize->height() >= 768);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, enable);
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling, !enable);
}

void installCrashHandler()
{
    if (!Brekko::brekkoStart())
        return;
    Brekko::brekkoSetDumpFolder(dataRoot(QString::fromLatin1(kApplicationName)).toLocal8Bit().constData());
    Brekko::brekkoSetSections(kCrashReportSections);
    Brekko::brekkoSetSyncReport(kCrashReportSync);
}

int runMain(int argc, char** argv, const MainSeams& seams)
{
    const bool glIntegrationSet = leaveOpenGlUnloaded();
    START_EASYLOGGINGPP(argc, argv);
    qInstallMessageHandler(qtMessageHandler);

    // The library is read while the window system starts: on a large one
    // that reading is most of the start. The settings name the library
    // folder under the program's names, which the application object sets
    // again. A second launch touches nothing of the running instance's
    // library: the single-instance lock is tried first, and the
    // application object holds it from then on.
    const QString organisation = QString::fromLatin1(kOrganisationName);
    const QString application = QString::fromLatin1(kApplicationName);
    QCoreApplication::setOrganizationName(organisation);
    QCoreApplication::setApplicationName(application);
    std::unique_ptr<OstrelPlatform::SingleInstanceLock> instanceLock = TServer::instanceLock(organisation, application);
    std::unique_ptr<LibraryPrefetch> prefetch;
    if (instanceLock->tryAcquire())
        prefetch = prefetchLibrary();

    applyHighDpiScaling(seams.screenSize ? seams.screenSize() : OstrelPlatform::screenSizeBeforeApp());

    std::future<void> crashReporter = std::async(std::launch::async, installCrashHandler);

    auto server = std::make_unique<TServer>(argc, argv, organisation, application, std::move(instanceLock));
    auto mainFrame = std::make_unique<EditorMainFrame>(nullptr);
    int exitCode = -1;

    installSharedManagers(prefetch.get(), seams.statementFailure);
    const bool initialized = server->initialize();
    // The start took what it could of the prefetch; the rest goes now.
    installSharedManagers(nullptr, seams.statementFailure);
    prefetch.reset();

    if (initialized) {
        mainFrame->init();
        mainFrame->show();
        restoreEnvironment(glIntegrationSet);
        if (seams.onEventLoopRunning)
            QTimer::singleShot(0, server.get(), seams.onEventLoopRunning);
        exitCode = server->exec();
    }

    server->release();
    step(seams, "released");
    crashReporter.wait();
    Brekko::brekkoRemove();
    step(seams, "crash reporter removed");
    mainFrame.reset();
    step(seams, "window destroyed");
    server.reset();
    step(seams, "application destroyed");
    crashReporter = std::future<void>();
    return exitCode;
}

} // namespace Zentho
