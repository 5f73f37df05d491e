// Runs tasks one after another on the service thread, and the three ways
// the program moves a task between threads.
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <functional>
#include <utility>

namespace Zentho
{

class DelayedProcesser : public QObject
{
    Q_OBJECT
public:
    using DelayedTask = std::function<void()>;

    explicit DelayedProcesser(QObject* parent = nullptr);
    ~DelayedProcesser() override;

    // Registers the task type with the meta-type system (idempotent).
    static void registerTaskType();

    // Emits signalTaskComing with the task when the given processor is the
    // live process-wide one; a post made after it is gone is dropped.
    static bool post(DelayedProcesser* processor, DelayedTask task);

    // The process-wide processor, or null before it exists and after it has gone.
    static DelayedProcesser* instance();

signals:
    void signalTaskComing(Zentho::DelayedProcesser::DelayedTask delayedtask);

public slots:
    void onNewTaskComing(Zentho::DelayedProcesser::DelayedTask delayedtask);
};

// Runs the task on the GUI thread, later, in posting order (also when called
// on the GUI thread). Dropped when no application object is registered.
void execOnMain(DelayedProcesser::DelayedTask task);

// Runs the task on the GUI thread once every task posted to the service
// thread before it has run.
void execDelayed(DelayedProcesser::DelayedTask task);

// Binds the callable with its arguments into one task and hands it to the
// processor's thread.
template <typename Callable, typename... Args>
bool postDelayedTask(DelayedProcesser* processor, Callable&& callable, Args&&... args)
{
    return DelayedProcesser::post(processor,
        [call = std::forward<Callable>(callable), bound = std::make_tuple(std::forward<Args>(args)...)]() mutable {
            std::apply(call, bound);
        });
}

// Of the tasks queued under one key before they are served, only the newest
// runs, on the GUI thread; with viaServiceThread the serving first waits for
// the service thread's pending tasks. Callers name their call site as key.
void execLatestByKey(const QByteArray& key, DelayedProcesser::DelayedTask task, bool viaServiceThread);

} // namespace Zentho

Q_DECLARE_METATYPE(Zentho::DelayedProcesser::DelayedTask)

// A key naming the calling source line, for execLatestByKey.
#define ZENTHO_CALL_SITE_KEY (QByteArray(__FILE__) + QByteArray::number(__LINE__))
