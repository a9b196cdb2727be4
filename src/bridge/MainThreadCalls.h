#pragma once

#include <QMutex>
#include <QObject>
#include <QWaitCondition>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

// The one ordered queue of steps that other threads hand to the main thread: the decoders' changes of the
// session model, the window's texts, the commands that must wait. Steps run on the main thread in the order
// they were queued, each holding copies of what it needs.
//
// The main thread drains the queue from a queued invocation, and through serveFor() while it waits for the
// message lock, so a message thread that waits for the main thread is always served and no nested event
// loop runs. Each step carries the session generation it was made in: a reset from outside the queue (a new
// session, a snapshot loaded, a restore) drops every step made before it, since those steps describe a
// session that is gone; a reset run by a step of the queue itself (the bridge following a new run) keeps
// the order and drops nothing.
class MainThreadCalls : public QObject
{
    Q_OBJECT

public:
    using Step = std::function<void()>;

    // Lives on the thread it is made on, the main thread.
    explicit MainThreadCalls(QObject *parent = nullptr);
    ~MainThreadCalls() override;

    quint64 generation() const;
    // Steps queued and not yet run.
    qsizetype pendingSteps() const;

    // Any thread; returns at once. A step made in an older generation than the current one never runs.
    void post(Step step);
    void post(Step step, quint64 generation);
    // Returns once the main thread has run every earlier step and this one: true when this one ran, false
    // when a reset or the shutdown dropped it. On the main thread it runs the queue up to and with it.
    bool call(Step step);
    bool call(Step step, quint64 generation);

    // Main thread: waits up to `ms` for a step, then runs every step queued; the number of steps run.
    int serveFor(int ms);
    // Main thread: the session was reset from outside the queue.
    void resetSession();
    // No step runs any more; waiting callers return false and later calls return false at once.
    void shutdown();

    // Runs on the main thread after each round of steps, with at least one step run (the bridge publishes
    // the model values its threads may read).
    void setAfterSteps(std::function<void()> afterSteps);

private:
    struct Ticket
    {
        bool done = false;
        bool ran = false;
    };

    struct Entry
    {
        Step step;
        quint64 generation = 0;
        std::shared_ptr<Ticket> ticket;
    };

    bool onMainThread() const;
    void enqueue(Entry entry);
    void scheduleDrain();
    int drain();
    void finish(const std::shared_ptr<Ticket> &ticket, bool ran);

    mutable QMutex m_mutex;
    QWaitCondition m_stepArrived;
    QWaitCondition m_stepDone;
    std::deque<Entry> m_queue;
    std::atomic<quint64> m_generation = 1; // changed under the mutex, read without it
    bool m_drainScheduled = false;
    bool m_shutDown = false;
    bool m_runningStep = false; // main thread only
    std::function<void()> m_afterSteps;
};
