// Moving tasks between threads: execOnMain, execDelayed, execLatestByKey.
#include "DelayedProcesser.h"
#include "TestMain.h"

#include <QSemaphore>
#include <QThread>

using namespace Zentho;

namespace
{

// Holds the service thread until released, so tasks queue up behind it.
class ServiceGate
{
public:
    // Returns only once the service thread is inside the posted task and blocked there, so
    // whatever a test posts next is sure to wait. The task uses this object's semaphores, so the
    // gate has to exist while the task is held.
    ServiceGate()
    {
        postDelayedTask(DelayedProcesser::instance(), [this]() {
            m_entered.release();
            m_open.acquire();
        });
        m_entered.acquire();
    }
    // Opening here releases the service thread also when a failed check leaves the test early;
    // otherwise it would stay blocked for the tests that follow.
    ~ServiceGate() { open(); }
    void open()
    {
        // Keeps the release to a single one, so an explicit open() followed by the destructor does
        // no harm.
        if (!m_opened) {
            m_opened = true;
            m_open.release();
        }
    }

private:
    QSemaphore m_entered;
    QSemaphore m_open;
    bool m_opened = false;
};

// Lets the GUI thread serve everything already queued: a marker queued
// behind it runs only after all of it has.
void settle()
{
    bool served = false;
    execOnMain([&served]() { served = true; });
    QTRY_VERIFY2(served, "the GUI thread never reached the marker queued behind the tasks");
}

} // namespace

class TestDispatch : public QObject
{
    Q_OBJECT
private slots:
    void execOnMainRunsLaterOnGuiThread();
    void execDelayedRunsOnGuiThreadAfterServiceTasks();
    void latestByKey_data();
    void latestByKey();
    void latestByKeyCallsAfterDrainStartNewCycle();
    void latestByKeyWaitsForServiceThreadOnlyWhenAsked();
    void postDelayedTaskBindsArgumentsAndRunsOnServiceThread();
};

void TestDispatch::execOnMainRunsLaterOnGuiThread()
{
    bool ran = false;
    execOnMain([&ran]() { ran = true; });
    // The task can't have run yet, because the GUI thread is still in this function and has not
    // returned to its event loop. QTRY_VERIFY then runs that loop.
    QVERIFY2(!ran, "execOnMain must not run the task before it returns");
    QTRY_VERIFY(ran);

    QThread* runThread = nullptr;
    std::unique_ptr<QThread> worker(
        QThread::create([&runThread]() { execOnMain([&runThread]() { runThread = QThread::currentThread(); }); }));
    worker->start();
    // Blocks the GUI thread until the worker ends. This works only because execOnMain queues the
    // task and returns; if it waited for the task, the two threads would wait for each other.
    worker->wait();
    QTRY_COMPARE(runThread, QCoreApplication::instance()->thread());
}

void TestDispatch::execDelayedRunsOnGuiThreadAfterServiceTasks()
{
    QStringList order;
    QThread* runThread = nullptr;
    {
        ServiceGate gate;
        postDelayedTask(DelayedProcesser::instance(), [&order]() { order << "service"; });
        execDelayed([&]() {
            order << "delayed";
            runThread = QThread::currentThread();
        });
        // Gives the GUI thread the chance to run the delayed task too early. With the gate closed
        // nothing may have run, which shows that execDelayed goes through the service thread
        // first.
        settle();
        QVERIFY(order.isEmpty());
    }
    QTRY_COMPARE(order, QStringList({ "service", "delayed" }));
    QCOMPARE(runThread, QCoreApplication::instance()->thread());
}

// An expected name is the key plus the call's position counted from 1. For a, b, a, b the calls
// are a1, b2, a3 and b4, and the newest under each key are a3 and b4.
void TestDispatch::latestByKey_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("three calls under one key") << QStringList { "a", "a", "a" } << QStringList { "a3" };
    QTest::newRow("two keys keep their own newest") << QStringList { "a", "b", "a", "b" } << QStringList { "a3", "b4" };
    QTest::newRow("one call") << QStringList { "a" } << QStringList { "a1" };
}

void TestDispatch::latestByKey()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);
    // Keys unique to this row, so earlier rows' queues do not interfere.
    const QByteArray prefix = QByteArray(QTest::currentDataTag()) + ':';
    QStringList ran;
    for (int i = 0; i < keys.size(); ++i) {
        const QString name = keys[i] + QString::number(i + 1);
        execLatestByKey(
            prefix + keys[i].toUtf8(), [&ran, name]() { ran << name; }, false);
    }
    QTRY_COMPARE(ran.size(), expected.size());
    // Reaching the expected count is not enough, as a replaced task could still be queued.
    // Settling lets it run and spoil the comparison.
    settle();
    // Sorted because the order between different keys is not part of what is tested.
    ran.sort();
    QCOMPARE(ran, expected);
}

void TestDispatch::latestByKeyCallsAfterDrainStartNewCycle()
{
    QStringList ran;
    // Stored once and reused, so the three calls share a key although they stand on different
    // lines.
    const QByteArray key = ZENTHO_CALL_SITE_KEY;
    execLatestByKey(
        key, [&ran]() { ran << "first"; }, false);
    execLatestByKey(
        key, [&ran]() { ran << "second"; }, false);
    // Waiting here lets the first cycle finish. Only then does the third call show that a key can
    // be used again after its task has run.
    QTRY_COMPARE(ran, QStringList { "second" });
    execLatestByKey(
        key, [&ran]() { ran << "third"; }, false);
    QTRY_COMPARE(ran, QStringList({ "second", "third" }));
    settle();
    QCOMPARE(ran, QStringList({ "second", "third" }));
}

void TestDispatch::latestByKeyWaitsForServiceThreadOnlyWhenAsked()
{
    QStringList order;
    {
        ServiceGate gate;
        execDelayed([&order]() { order << "delayed"; });
        execLatestByKey(
            "via service", [&order]() { order << "via service"; }, true);
        execLatestByKey(
            "straight", [&order]() { order << "straight"; }, false);
        // The call with false gets through while the service thread is held; the one with true
        // stays behind the gate with the delayed task.
        QTRY_COMPARE(order, QStringList { "straight" });
        settle();
        QCOMPARE(order, QStringList { "straight" });
    }
    // Once the gate opens, the two held tasks arrive in the order they were posted.
    QTRY_COMPARE(order, QStringList({ "straight", "delayed", "via service" }));
}

void TestDispatch::postDelayedTaskBindsArgumentsAndRunsOnServiceThread()
{
    // Atomic because the task writes these on the service thread while the GUI thread polls them.
    std::atomic<int> sum { 0 };
    std::atomic<QThread*> runThread { nullptr };
    // The trailing arguments are stored with the task and passed to it when it runs: 40 + 2 gives
    // the 42 awaited below.
    QVERIFY(postDelayedTask(
        DelayedProcesser::instance(),
        [&](int a, const QString& b) {
            sum = a + b.toInt();
            runThread = QThread::currentThread();
        },
        40, QStringLiteral("2")));
    QTRY_COMPARE(sum.load(), 42);
    QCOMPARE(runThread.load(), DelayedProcesser::instance()->thread());
    QVERIFY(runThread.load() != QCoreApplication::instance()->thread());
    QVERIFY2(!postDelayedTask(nullptr, []() {}), "a post without a processor is dropped");
}

OSTREL_TEST_MAIN_INITIALIZED(TestDispatch)

#include "tst_dispatch.moc"
