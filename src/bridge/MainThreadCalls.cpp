/*
 * Queues steps under one mutex and runs them on the thread this object lives on. Posting and
 * calling both go through enqueue(), which asks for a drain unless one is already marked as
 * scheduled; drain() then takes steps one by one, holding no lock while a step runs. A blocking
 * call waits on its ticket, which finish() marks whether the step ran or was dropped.
 */
#include "bridge/MainThreadCalls.h"

#include <QThread>

MainThreadCalls::MainThreadCalls(QObject *parent)
    : QObject(parent)
{
}

MainThreadCalls::~MainThreadCalls()
{
    shutdown();
}

quint64 MainThreadCalls::generation() const
{
    return m_generation.load();
}

qsizetype MainThreadCalls::pendingSteps() const
{
    QMutexLocker locker(&m_mutex);
    return qsizetype(m_queue.size());
}

void MainThreadCalls::post(Step step)
{
    enqueue({std::move(step), 0, {}});
}

void MainThreadCalls::post(Step step, quint64 generation)
{
    enqueue({std::move(step), generation, {}});
}

bool MainThreadCalls::call(Step step)
{
    return call(std::move(step), 0);
}

bool MainThreadCalls::call(Step step, quint64 generation)
{
    const auto ticket = std::make_shared<Ticket>();
    enqueue({std::move(step), generation, ticket});
    if (onMainThread()) {
        drain();
    } else {
        QMutexLocker locker(&m_mutex);
        // One condition serves every waiting caller, so each wakes for any finished step and must
        // check its own ticket.
        while (!ticket->done)
            m_stepDone.wait(&m_mutex);
    }
    QMutexLocker locker(&m_mutex);
    return ticket->ran;
}

int MainThreadCalls::serveFor(int ms)
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_queue.empty() && !m_shutDown && ms > 0)
            m_stepArrived.wait(&m_mutex, ms);
    }
    return drain();
}

void MainThreadCalls::resetSession()
{
    if (m_runningStep)
        return;
    QMutexLocker locker(&m_mutex);
    // The new number also stops late arrivals: a step posted after this with the old generation is
    // refused in enqueue().
    ++m_generation;
    for (Entry &entry : m_queue)
        finish(entry.ticket, false);
    m_queue.clear();
}

void MainThreadCalls::shutdown()
{
    QMutexLocker locker(&m_mutex);
    m_shutDown = true;
    for (Entry &entry : m_queue)
        finish(entry.ticket, false);
    m_queue.clear();
    m_stepArrived.wakeAll();
}

void MainThreadCalls::setAfterSteps(std::function<void()> afterSteps)
{
    m_afterSteps = std::move(afterSteps);
}

bool MainThreadCalls::onMainThread() const
{
    return QThread::currentThread() == thread();
}

void MainThreadCalls::enqueue(Entry entry)
{
    {
        QMutexLocker locker(&m_mutex);
        // 0 means "the current session"; real generations start at 1. After one reset the current
        // number is 2, so a step given 0 gets 2 and runs, while one carrying 1 is dropped.
        if (entry.generation == 0)
            entry.generation = m_generation;
        if (m_shutDown || entry.generation < m_generation) {
            // The ticket must be finished here as well, or the caller in call() would wait
            // forever.
            finish(entry.ticket, false);
            return;
        }
        m_queue.push_back(std::move(entry));
        m_stepArrived.wakeAll();
        if (m_drainScheduled)
            return;
        m_drainScheduled = true;
    }
    QMetaObject::invokeMethod(this, &MainThreadCalls::drain, Qt::QueuedConnection);
}

int MainThreadCalls::drain()
{
    int ran = 0;
    for (;;) {
        Entry entry;
        {
            QMutexLocker locker(&m_mutex);
            if (m_queue.empty()) {
                // Cleared under the same lock that saw the queue empty, so a step arriving just
                // afterwards schedules a new drain.
                m_drainScheduled = false;
                break;
            }
            entry = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // A step may itself use call() and drain further steps inside it; restoring the earlier
        // value keeps the outer step marked as running.
        const bool nested = std::exchange(m_runningStep, true);
        // A step ends silently on its own error; the next one runs.
        try {
            entry.step();
        } catch (...) {
        }
        m_runningStep = nested;
        ++ran;
        QMutexLocker locker(&m_mutex);
        // A step that threw still counts as run.
        finish(entry.ticket, true);
    }
    if (ran > 0 && m_afterSteps) {
        try {
            m_afterSteps();
        } catch (...) {
        }
    }
    return ran;
}

// Call with the mutex held; posted steps have no ticket.
void MainThreadCalls::finish(const std::shared_ptr<Ticket> &ticket, bool ran)
{
    if (!ticket)
        return;
    ticket->done = true;
    ticket->ran = ran;
    m_stepDone.wakeAll();
}
