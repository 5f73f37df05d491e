/*
 * Wraps one future interface so that a job's start, progress and end reach whoever watches its
 * future. Once the job is finished, later reports are ignored, and destruction finishes a job
 * still open.
 */
#include "CoverJob.h"

namespace Zentho
{

CoverJob::CoverJob()
    : m_interface(QFutureInterfaceBase::NoState)
{
    m_interface.setProgressRange(0, 100);
}

CoverJob::~CoverJob()
{
    // A watcher must never wait for a job nobody will finish any more.
    if (!m_interface.isFinished())
        m_interface.reportFinished();
}

QFuture<void> CoverJob::future()
{
    return m_interface.future();
}

void CoverJob::reportStarted()
{
    if (!m_interface.isFinished())
        m_interface.reportStarted();
}

void CoverJob::reportFinished()
{
    if (!m_interface.isFinished())
        m_interface.reportFinished();
}

bool CoverJob::isFinished() const
{
    return m_interface.isFinished();
}

void CoverJob::setProgress(int value)
{
    if (!m_interface.isFinished())
        m_interface.setProgressValue(value);
}

int CoverJob::progress() const
{
    return m_interface.progressValue();
}

QFuture<void> CoverJob::cancelledFuture()
{
    // A default-constructed QFuture already has that state, so waiting on it returns at once.
    return QFuture<void>();
}

} // namespace Zentho
