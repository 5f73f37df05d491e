#include "TServer.h"

#include "AppearanceSetting.h"
#include "Common.h"
#include "DelayedProcesser.h"
#include "Folders.h"
#include "InternationalSetting.h"
#include "PublishedEvent.h"
#include "TServerPrivate.h"
#include "logwrapper.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QStandardPaths>
#include <QToolTip>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <QHelpEvent>

#include <atomic>
#include <thread>
#include <typeinfo>

namespace Zentho
{
namespace
{

TServer* g_instance = nullptr;
TServer::ManagerStart g_managerStart = nullptr;
TServer::ManagerStop g_managerStop = nullptr;

// The names by which the four shared managers are found, in deletion order.
QStringList managersInDeletionOrder()
{
    return { materialTakedManagerName(), QStringLiteral("CollectionManager"), QStringLiteral("MaterialManager"),
        QStringLiteral("FileMgmtDatabase") };
}

// The pool leaves two hardware threads to the GUI and the service thread.
int32_t taskPoolSize()
{
    return static_cast<int32_t>(std::thread::hardware_concurrency()) - 2;
}

// A copy of a published event of the same class, or null where the class
// cannot be copied whole: a plain QEvent copies as such, a subclass only
// through PublishedEvent. A cut-down copy would reach a subscriber that
// takes it for the subclass it subscribed to.
QEvent* copyOfPublished(const QEvent& event)
{
    if (const auto* published = dynamic_cast<const PublishedEvent*>(&event))
        return published->clone();
    if (typeid(event) == typeid(QEvent))
        return new QEvent(event);
    qWarning("TServer: event type %d has no copy for its further subscribers", int(event.type()));
    return nullptr;
}

} // namespace

TServerPrivate::TServerPrivate(TServer* server, const QString& organisationName, const QString& applicationName,
    std::unique_ptr<OstrelPlatform::SingleInstanceLock> heldLock)
    : appInfo { applicationName, organisationName }
    , baseRecord(BaseRecord::recordFilePath(applicationName))
    , languageGroup(new QActionGroup(server))
    , serviceThread(std::make_unique<QThread>())
    , taskPool(std::make_unique<Plexo::BackgroundWorkGroup>(taskPoolSize()))
    , singleInstance(heldLock ? std::move(heldLock) : TServer::instanceLock(organisationName, applicationName))
{
}

TServerPrivate::~TServerPrivate() = default;

TServer::TServer(int& argc, char** argv, const QString& organisationName, const QString& applicationName,
    std::unique_ptr<OstrelPlatform::SingleInstanceLock> heldLock)
    : QApplication(argc, argv)
    , m_private(std::make_unique<TServerPrivate>(this, organisationName, applicationName, std::move(heldLock)))
{
    setOrganizationName(organisationName);
    setApplicationName(applicationName);
    m_private->usersFolder = usersFolder();
}

std::unique_ptr<OstrelPlatform::SingleInstanceLock> TServer::instanceLock(
    const QString& organisationName, const QString& applicationName)
{
    return std::make_unique<OstrelPlatform::SingleInstanceLock>(
        dataRoot(applicationName), applicationName + QLatin1Char(':') + organisationName);
}

TServer::~TServer()
{
    if (g_instance == this)
        g_instance = nullptr;
    m_private.reset();
}

namespace
{
bool g_neutralEdition = true;
}

bool TServer::isNeutralEdition()
{
    return g_neutralEdition;
}

void TServer::setNeutralEditionForTesting(bool neutral)
{
    g_neutralEdition = neutral;
}

TServer* TServer::instance()
{
    return g_instance;
}

void TServer::setManagerStart(ManagerStart start)
{
    g_managerStart = std::move(start);
}

void TServer::setManagerStop(ManagerStop stop)
{
    g_managerStop = stop;
}

bool TServer::initialize()
{
    if (!m_private->singleInstance->tryAcquire())
        return false;
    g_instance = this;

    m_private->serviceThread->start(QThread::LowestPriority);
    startLogThread(m_private->serviceThread.get());
    setUpLogging(logFilePath(appName() + QStringLiteral(".log")).toUtf8().constData());
    qInfo("log init.");

    auto* processor = new DelayedProcesser(nullptr);
    processor->moveToThread(m_private->serviceThread.get());
    connect(m_private->serviceThread.get(), &QThread::finished, processor, &QObject::deleteLater);
    DelayedProcesser::registerTaskType();

    addLibraryPath(pluginsFolder());
    qInfo("load plugin.");

    // Written back at once, so language and script are stored from the
    // first run on.
    {
        InternationalSetting international;
        international.setLanguage(international.language(), international.script());
    }
    buildLanguageMenu();
    installTranslators();

    if (g_managerStart)
        g_managerStart(*this);

    setFont(AppearanceSetting().font());
    LoadStyle();
    setWindowIcon(QIcon(QStringLiteral(":/Editor/Images/logo.png")));
    {
        InternationalSetting international;
        InternationalSetting::applyLocale(international.language(), international.script());
    }
    applyGuiLocale();
    return true;
}

void TServer::release()
{
    qInfo("[SUCC] log release.");
    // The managers hear first that the program closes, so queued work they
    // can leave for the next start (an import's copies) ends quickly.
    if (g_managerStop)
        g_managerStop();
    drainBackgroundWork();
    if (!instance())
        return;

    // Only now that no task can reach them do the managers go.
    for (const QString& name : managersInDeletionOrder()) {
        if (QObject* manager = findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
            delete manager;
    }

    const QString temp = tempFolder();
    QDir tempDir(temp);
    if (tempDir.exists()) {
        const QFileInfoList entries = tempDir.entryInfoList(QDir::Files | QDir::Readable | QDir::Writable);
        for (const QFileInfo& entry : entries) {
            if (entry.isFile())
                QFile::remove(entry.absoluteFilePath());
        }
    }
}

void TServer::drainBackgroundWork()
{
    // A task may wait for the GUI thread (a blocking queued call), so the
    // GUI thread keeps serving its queue while it waits for the pool and for
    // the service thread, instead of blocking on them.
    auto waitServing = [](const std::function<void()>& blockingStep) {
        QEventLoop loop;
        std::atomic<bool> done { false };
        std::thread waiter([&]() {
            blockingStep();
            done = true;
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
        if (!done)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        waiter.join();
    };
    Plexo::BackgroundWorkGroup* pool = m_private->taskPool.get();
    waitServing([pool]() { pool->shutdown(); });
    // The service thread serves what reached it before its quit, then ends.
    // A hop that comes after the quit is dropped: an import copy staged at
    // this moment can lose the hop that commits it. Nothing is lost by it:
    // the uncommitted staged copy is discarded and the picture copied again
    // at the next start.
    QThread* service = m_private->serviceThread.get();
    if (!service->isRunning())
        return;
    if (!DelayedProcesser::post(DelayedProcesser::instance(), [service]() { service->quit(); }))
        service->quit();
    waitServing([service]() { service->wait(); });
}

bool TServer::notify(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ApplicationFontChange:
        return true;
    case QEvent::ToolTip:
        if (receiver->property("toolTip").isNull() && !receiver->inherits("QLineEdit")) {
            const auto* help = static_cast<QHelpEvent*>(event);
            const QVariant text = receiver->property("text");
            if (!text.isNull()) {
                QToolTip::showText(help->globalPos(), text.toString());
                return true;
            }
            const QVariant currentText = receiver->property("currentText");
            if (!currentText.isNull()) {
                QToolTip::showText(help->globalPos(), currentText.toString());
                return true;
            }
        }
        break;
    case QEvent::Show:
        if (receiver->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(receiver);
            if (!widget->testAttribute(Qt::WA_Mapped))
                widget->setAttribute(Qt::WA_Mapped);
        }
        break;
    default:
        break;
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // A failed task or handler must not end the program.
        return false;
    }
}

QString TServer::appName() const
{
    return m_private->appInfo.applicationName;
}

QActionGroup* TServer::languageActionGroup() const
{
    return m_private->languageGroup;
}

bool TServer::subscribe(int eventType, QObject* subscriber)
{
    if (eventType < 0 || !subscriber)
        return false;
    QPointer<QObject> guarded(subscriber);
    QMetaObject::invokeMethod(
        this,
        [this, eventType, guarded]() {
            if (guarded)
                onSubscribeInner(eventType, guarded.data());
        },
        Qt::QueuedConnection);
    return true;
}

bool TServer::publish(QEvent* event)
{
    if (!event)
        return false;
    QMetaObject::invokeMethod(
        this, [this, event]() { onPublish(event); }, Qt::QueuedConnection);
    return true;
}

void TServer::onSubscribeInner(int iEventType, QObject* pSubscriber)
{
    if (iEventType < 0 || !pSubscriber)
        return;
    m_private->subscribers[iEventType].append(QPointer<QObject>(pSubscriber));
}

void TServer::onPublish(QEvent* pEvent)
{
    if (!pEvent)
        return;
    // The bus owns the published event. Each subscriber's queue gets an
    // object of its own (the queue deletes it after delivery): the last
    // subscriber the published event itself, the others copies of its class.
    std::unique_ptr<QEvent> published(pEvent);
    const auto found = m_private->subscribers.find(static_cast<int>(pEvent->type()));
    if (found == m_private->subscribers.end())
        return;
    QVector<QObject*> receivers;
    for (const QPointer<QObject>& subscriber : found->second) {
        if (subscriber)
            receivers.append(subscriber.data());
    }
    for (int i = 0; i < receivers.size(); ++i) {
        QEvent* event = i + 1 == receivers.size() ? published.release() : copyOfPublished(*published);
        if (event)
            QCoreApplication::postEvent(receivers[i], event, Qt::NormalEventPriority);
    }
}

bool TServer::queueKeyedTask(const QByteArray& key, std::function<void()> task)
{
    // A newer task replaces the one waiting under its key, which goes at once.
    const auto [place, isNew] = m_private->keyedTasks.try_emplace(key);
    place->second = std::move(task);
    return isNew;
}

std::function<void()> TServer::takeNewestKeyedTask(const QByteArray& key)
{
    const auto found = m_private->keyedTasks.find(key);
    if (found == m_private->keyedTasks.end())
        return {};
    std::function<void()> newest = std::move(found->second);
    m_private->keyedTasks.erase(found);
    return newest;
}

void TServer::onExecOnMain(std::function<void()> func)
{
    func();
}

} // namespace Zentho
