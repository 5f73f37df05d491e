// The progress overlay: one job at a time on the task pool, its progress
// only rising and held at 100, and the sheet leaving 500 ms after the end.
#include "CoverPage.h"
#include "TestMain.h"
#include "Waits.h"

#include "CRoundProgressBar.h"
#include <QSignalSpy>

#include <atomic>

using namespace Zentho;

namespace
{

// A job that waits until the test lets it end, reporting as the main
// window's wrapper does.
struct HeldJob {
    // Set by the test thread and polled by the job on a pool thread, hence atomic. A job that is
    // never released spins forever and keeps its pool thread.
    std::atomic<bool> release { false };
    std::atomic<bool> ran { false };
    // Set last, after reportFinished, so a false value proves the job body is still running even
    // when its future has already finished.
    std::atomic<bool> ended { false };

    // Builds the closure that run() takes. It holds this object and the cover by address, so both
    // must outlive the task.
    std::function<void()> on(CoverPage& cover)
    {
        return [this, &cover]() {
            cover.reportStarted();
            ran = true;
            // Spins instead of blocking, so the job ends soon after release is set and the test
            // decides exactly when that is.
            while (!release)
                std::this_thread::yield();
            cover.reportFinished();
            ended = true;
        };
    }
};

// Rounds the bar's percentage to a whole number, so that tests can compare it exactly with the
// progress they reported.
int ring(const CoverPage& cover)
{
    return qRound(cover.progressBar()->percentage());
}

} // namespace

class TestCoverPage : public QObject
{
    Q_OBJECT
private slots:
    void startsHiddenAndCoversTheParent();
    void progressRisesAndIsHeldAtHundred();
    void overHundredFinishesWhileTheTaskRunsOn();
    void secondJobIsDropped();
    void withoutJobProgressDoesNothing();
    void silentJobJumpsToHundred();
};

void TestCoverPage::startsHiddenAndCoversTheParent()
{
    QWidget window;
    window.resize(700, 500);
    auto* cover = new CoverPage(&window);
    window.show();
    QVERIFY(!cover->isVisible());
    QCOMPARE(cover->progressBar()->size(), QSize(256, 256));
    QCOMPARE(cover->palette().brush(QPalette::Window).color(), QColor(0, 0, 0, 180));
    HeldJob job;
    cover->run(job.on(*cover));
    QVERIFY(cover->isVisible());
    QCOMPARE(cover->geometry(), QRect(QPoint(0, 0), window.size()));
    // The ring sits in the middle.
    QTRY_COMPARE(cover->progressBar()->geometry().center(), cover->rect().center());
    // Released after the geometry checks: the overlay leaves once its job has ended, so the job
    // has to hold it up until then.
    job.release = true;
    QTRY_VERIFY(!cover->isVisible());
}

void TestCoverPage::progressRisesAndIsHeldAtHundred()
{
    QWidget window;
    auto* cover = new CoverPage(&window);
    // Attached before run(), so no progress value of this job is missed.
    QSignalSpy values(&cover->watcher(), &QFutureWatcher<void>::progressValueChanged);
    HeldJob job;
    const QFuture<void> future = cover->run(job.on(*cover));
    // The job sets ran after calling reportStarted, so progress added from here on belongs to a
    // job that has reported its start.
    QTRY_VERIFY(job.ran);
    cover->addProgress(30);
    QTRY_COMPARE(ring(*cover), 30);
    cover->addProgress(50);
    QTRY_COMPARE(ring(*cover), 80);
    cover->setProgress(60); // lower: ignored
    cover->addProgress(40); // past 100: held
    // 80 + 40 would be 120, yet the ring stops at 100.
    QTRY_COMPARE(ring(*cover), 100);
    QTRY_VERIFY(!values.isEmpty() && values.last().first().toInt() == 100);
    // Reaching 100 through addProgress does not finish the future; that waits for the job, which
    // is still spinning.
    QVERIFY(!future.isFinished());
    QCOMPARE(values.last().first().toInt(), 100);
    for (const QList<QVariant>& value : values)
        QVERIFY(value.first().toInt() != 60);
    job.release = true;
    QTRY_VERIFY(future.isFinished());
    QVERIFY(!future.isCanceled());
}

void TestCoverPage::overHundredFinishesWhileTheTaskRunsOn()
{
    QWidget window;
    auto* cover = new CoverPage(&window);
    window.show();
    HeldJob job;
    const QFuture<void> future = cover->run(job.on(*cover));
    QTRY_VERIFY(job.ran);
    cover->setProgress(40);
    QTRY_COMPARE(ring(*cover), 40);
    // Unlike addProgress running past 100, setProgress with a value above 100 finishes the future
    // at once, although the job has not been released.
    cover->setProgress(101);
    QTRY_VERIFY(future.isFinished());
    QTRY_COMPARE(ring(*cover), 100);
    QVERIFY(cover->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!cover->isVisible(), 2000);
    // The sheet has left while the job still spins, so hiding depends on the future and not on the
    // job body.
    QVERIFY(!job.ended);
    // Progress after the end changes nothing.
    cover->addProgress(5);
    // The future keeps 40, the last value reported before its end: neither the 101 nor the later 5
    // is stored in it.
    QCOMPARE(future.progressValue(), 40);
    job.release = true;
    // The job uses locals of this function, so it must have ended before they are destroyed.
    QTRY_VERIFY(job.ended);
}

void TestCoverPage::secondJobIsDropped()
{
    QWidget window;
    auto* cover = new CoverPage(&window);
    HeldJob first;
    cover->run(first.on(*cover));
    std::atomic<bool> secondRan { false };
    const QFuture<void> dropped = cover->run([&secondRan]() { secondRan = true; });
    // A dropped job still yields a future that can be queried: started, finished and canceled at
    // once, so a caller waiting on it does not hang.
    QVERIFY(dropped.isStarted());
    QVERIFY(dropped.isFinished());
    QVERIFY(dropped.isCanceled());
    first.release = true;
    QTRY_VERIFY(first.ended);
    // Checked after the first job has ended, so a second job that was queued instead of dropped
    // would have its chance to run and be caught.
    QVERIFY(Test::staysFalse([&secondRan]() { return secondRan.load(); }));

    // Once the first has ended, the next job runs.
    HeldJob third;
    third.release = true;
    const QFuture<void> next = cover->run(third.on(*cover));
    QTRY_VERIFY(third.ended);
    QTRY_VERIFY(next.isFinished());
    QVERIFY(!next.isCanceled());
}

void TestCoverPage::withoutJobProgressDoesNothing()
{
    QWidget window;
    auto* cover = new CoverPage(&window);
    // The ring's starting value is taken as found; what matters is that none of the calls below
    // changes it.
    const int before = ring(*cover);
    cover->addProgress(50);
    cover->setProgress(70);
    cover->setProgress(200);
    cover->reportStarted();
    cover->reportFinished();
    QVERIFY(Test::staysFalse([&]() { return ring(*cover) != before || cover->isVisible(); }, 20));
    QCOMPARE(ring(*cover), before);
    QVERIFY(!cover->isVisible());
    QVERIFY(!cover->jobRunning());
}

void TestCoverPage::silentJobJumpsToHundred()
{
    QWidget window;
    auto* cover = new CoverPage(&window);
    window.show();
    QSignalSpy started(&cover->watcher(), &QFutureWatcher<void>::started);
    QSignalSpy finished(&cover->watcher(), &QFutureWatcher<void>::finished);
    HeldJob job;
    // Released in advance, so the job runs straight through without reporting any progress of its
    // own.
    job.release = true;
    cover->run(job.on(*cover));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(started.count(), 1);
    // Compared without waiting: the ring must already stand at 100 when the finished signal has
    // been seen.
    QCOMPARE(ring(*cover), 100);
    QTRY_VERIFY_WITH_TIMEOUT(!cover->isVisible(), 2000);
}

OSTREL_TEST_MAIN_INITIALIZED(TestCoverPage)
#include "tst_coverpage.moc"
