// The progress of one job of the progress overlay, reported from any thread
// and watched on the GUI thread through its future.
#pragma once

#include <QFuture>
#include <QFutureInterface>

namespace Zentho
{

// Keeps QFutureInterface, which Qt does not document, behind the few calls
// the overlay makes. Every call is safe from any thread.
class CoverJob
{
public:
    CoverJob();
    ~CoverJob();
    CoverJob(const CoverJob&) = delete;
    CoverJob& operator=(const CoverJob&) = delete;

    QFuture<void> future();
    void reportStarted();
    void reportFinished();
    bool isFinished() const;
    // Only forward: a value not above the current one changes nothing.
    void setProgress(int value);
    int progress() const;

    // A future that is started, finished and cancelled: what a dropped job's
    // caller gets.
    static QFuture<void> cancelledFuture();

private:
    QFutureInterface<void> m_interface;
};

} // namespace Zentho
