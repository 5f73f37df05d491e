// A translucent sheet over the whole main window with a progress ring in its
// middle, shown while one long job runs on the task pool.
#pragma once

#include <QFutureWatcher>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <mutex>

namespace Velkit
{
class CRoundProgressBar;
}

namespace Zentho
{

class CoverJob;

class CoverPage : public QWidget
{
    Q_OBJECT
public:
    explicit CoverPage(QWidget* parent);
    ~CoverPage() override;

    // Posts the job to the task pool under the sheet; while a job runs a
    // further one is dropped and a finished, cancelled future comes back.
    QFuture<void> run(std::function<void()> job);

    // Safe from any thread; nothing happens while no job runs.
    void reportStarted();
    void reportFinished();
    // Up to 100 sets the progress, above it finishes the job.
    void setProgress(unsigned int value);
    // Adds to the progress, holding it at 100.
    void addProgress(unsigned int step);

    // The window's own close button: pressed while the sheet shows, it asks
    // to quit as the quit key does.
    void setQuitButton(QWidget* button) { m_quitButton = button; }

    Velkit::CRoundProgressBar* progressBar() const { return m_progressBar; }
    QFutureWatcher<void>& watcher() { return m_watcher; }
    bool jobRunning() const;

signals:
    // The quit key or the window's close button was pressed while the sheet
    // shows; nothing else of the window hears a key, a click or a shortcut
    // meanwhile.
    void signalQuitRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<CoverJob> currentJob() const;
    // Whether the event goes to the covered window; with sheetToo the sheet
    // and its ring count as part of it.
    bool isCoveredTarget(QObject* watched, bool sheetToo) const;
    void showLatestProgress();

    Velkit::CRoundProgressBar* m_progressBar = nullptr;
    QPointer<QWidget> m_quitButton;
    QFutureWatcher<void> m_watcher;
    mutable std::mutex m_jobMutex;
    std::shared_ptr<CoverJob> m_job;
};

} // namespace Zentho
