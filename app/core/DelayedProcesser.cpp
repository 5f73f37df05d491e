#include "DelayedProcesser.h"

#include "TServer.h"

#include <mutex>

namespace Zentho
{
namespace
{

// Guards the process-wide pointer against the processor's deletion on the
// service thread while another thread posts to it. Recursive: a task running
// on the service thread may post again, and that post runs at once.
std::recursive_mutex g_processorGuard;
DelayedProcesser* g_processor = nullptr;

} // namespace

DelayedProcesser::DelayedProcesser(QObject* parent)
    : QObject(parent)
{
    registerTaskType();
    connect(this, &DelayedProcesser::signalTaskComing, this, &DelayedProcesser::onNewTaskComing);
    std::lock_guard<std::recursive_mutex> lock(g_processorGuard);
    g_processor = this;
}

DelayedProcesser::~DelayedProcesser()
{
    std::lock_guard<std::recursive_mutex> lock(g_processorGuard);
    if (g_processor == this)
        g_processor = nullptr;
}

void DelayedProcesser::registerTaskType()
{
    static const int id = [] {
        const int typeId = qRegisterMetaType<DelayedTask>("Zentho::DelayedProcesser::DelayedTask");
        // The name execOnMain's queued argument goes by.
        qRegisterMetaType<DelayedTask>("std::function<void()>");
        return typeId;
    }();
    Q_UNUSED(id);
}

bool DelayedProcesser::post(DelayedProcesser* processor, DelayedTask task)
{
    std::lock_guard<std::recursive_mutex> lock(g_processorGuard);
    if (!processor || processor != g_processor)
        return false;
    emit processor->signalTaskComing(std::move(task));
    return true;
}

DelayedProcesser* DelayedProcesser::instance()
{
    std::lock_guard<std::recursive_mutex> lock(g_processorGuard);
    return g_processor;
}

void DelayedProcesser::onNewTaskComing(DelayedTask delayedtask)
{
    delayedtask();
}

void execOnMain(DelayedProcesser::DelayedTask task)
{
    TServer* server = TServer::instance();
    if (!server)
        return;
    DelayedProcesser::registerTaskType();
    QMetaObject::invokeMethod(server, "onExecOnMain", Qt::QueuedConnection, Q_ARG(std::function<void()>, task));
}

void execDelayed(DelayedProcesser::DelayedTask task)
{
    std::lock_guard<std::recursive_mutex> lock(g_processorGuard);
    if (!g_processor)
        return;
    emit g_processor->signalTaskComing([task = std::move(task)]() { execOnMain(task); });
}

void execLatestByKey(const QByteArray& key, DelayedProcesser::DelayedTask task, bool viaServiceThread)
{
    // Both steps run on the GUI thread, the only one that touches the keyed tasks.
    auto drain = [key]() {
        TServer* server = TServer::instance();
        if (!server)
            return;
        if (DelayedProcesser::DelayedTask newest = server->takeNewestKeyedTask(key))
            newest();
    };
    execOnMain([key, task = std::move(task), viaServiceThread, drain]() {
        TServer* server = TServer::instance();
        if (!server || !server->queueKeyedTask(key, task))
            return;
        if (viaServiceThread)
            execDelayed(drain);
        else
            execOnMain(drain);
    });
}

} // namespace Zentho
