/*
 * Drives one job at a time through queued calls on its own event loop: each slice steps the job
 * until its time is used up, then queues the next. A job ends in end(), reached from a slice or
 * from abort, or in the destructor.
 */
#include "platform/SlicedRun.h"

#include "platform/TextLog.h"

#include <QElapsedTimer>
#include <QMetaObject>

SlicedJob::~SlicedJob() = default;

void SlicedJob::finish(bool) {}

SlicedRun::SlicedRun(QObject *parent)
    : QObject(parent)
{
}

SlicedRun::~SlicedRun()
{
    if (!m_job)
        return;
    // The job ends with its runner; nobody is left to be told.
    std::unique_ptr<SlicedJob> job = std::move(m_job);
    runGuarded(m_name, [&] { job->finish(true); });
    if (setBusy)
        setBusy(false);
}

bool SlicedRun::start(std::unique_ptr<SlicedJob> job, const QString &name)
{
    if (m_job || !job)
        return false;
    m_job = std::move(job);
    m_name = name;
    m_abortRequested = false;
    ++m_generation;
    if (setBusy)
        setBusy(true);
    queueSlice();
    return true;
}

void SlicedRun::queueSlice()
{
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this, [this, generation] { runSlice(generation); }, Qt::QueuedConnection);
}

void SlicedRun::runSlice(quint64 generation)
{
    // Each start and each end adds one: a slice queued by the first job carries 1, and after an
    // abort and a new start the count is 3, so the stale slice returns here.
    if (generation != m_generation || !m_job)
        return;
    QElapsedTimer slice;
    slice.start();
    bool more = true;
    do {
        m_inStep = true;
        const bool stepped = runGuarded(m_name, [&] { more = m_job->step(); });
        m_inStep = false;
        if (!stepped || m_abortRequested) {
            end(true);
            return;
        }
    } while (more && slice.elapsed() < m_sliceMs);
    if (more)
        queueSlice();
    else
        end(false);
}

void SlicedRun::abort()
{
    if (!m_job)
        return;
    // The call comes from inside the step, so the job must outlive it; runSlice ends it once the
    // step returns.
    if (m_inStep)
        m_abortRequested = true;
    else
        end(true);
}

void SlicedRun::end(bool aborted)
{
    // With the job moved out and the busy mark cleared before the signal, a handler of finished
    // can start the next job.
    std::unique_ptr<SlicedJob> job = std::move(m_job);
    ++m_generation;
    runGuarded(m_name, [&] { job->finish(aborted); });
    if (setBusy)
        setBusy(false);
    Q_EMIT finished(aborted);
}

void SlicedRun::runToEnd(SlicedJob &job)
{
    while (job.step()) {
    }
    job.finish(false);
}
