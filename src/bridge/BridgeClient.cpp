/*
 * Joins the bridge's threads without letting them touch each other's objects directly: commands
 * are posted to the worker on the socket thread, received lines go into two buffers and ring the
 * message threads awake, and signals are posted back to the main thread. Options and model values
 * cross over as whole copies, each under its own mutex. The constructor returns once the worker
 * has started; shutdown then takes things down in a fixed order, sockets first and the day log
 * last.
 */
#include "bridge/BridgeClient.h"

#include "bridge/BridgeCommands.h"
#include "bridge/BridgeConnectDialogue.h"
#include "bridge/BridgeSocketWorker.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/OdranServerCommands.h"

namespace {

// Rounds of 10 ms the shutdown waits for the message threads to end.
constexpr int ThreadEndRounds = 1000;

} // namespace

BridgeClient::BridgeClient(const Clock &clock, QObject *parent)
    : BridgeClient(Limits{}, clock, parent)
{
}

BridgeClient::BridgeClient(const Limits &limits, const Clock &clock, QObject *parent)
    : QObject(parent)
    , Logfile(clock)
    , m_clock(clock)
    , m_modelSource([] { return BridgeModelSnapshot::fromLiveModel(); })
    , m_reception(*this)
    , m_dispatcher(*this)
    , m_thread1(*this, 1)
    , m_thread2(*this, 2)
    , m_throttle(*this)
{
    // An empty source is allowed and skipped, since calling an empty std::function throws; the
    // model then changes through publishModel alone.
    m_calls.setAfterSteps([this] {
        if (m_modelSource)
            publishModel(m_modelSource());
    });
    m_socketThread.setObjectName(QStringLiteral("TOdranSocketThread"));
    m_worker = new BridgeSocketWorker(*this, limits.lineLimit, limits.bufferedTextLimit);
    // Qt moves only objects without a parent, so the worker has none and shutdown deletes it by
    // hand.
    m_worker->moveToThread(&m_socketThread);
    m_socketThread.start();
    // Waits until the worker has started, so callers never meet a half-started one. The thread
    // must be running by now, or this wait would not end.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->start(); }, Qt::BlockingQueuedConnection);
}

BridgeClient::~BridgeClient()
{
    // A QThread destroyed while it still runs aborts the program, so the threads end here while
    // the members they use still exist. After an earlier shutdown this does nothing.
    shutdown();
}

void BridgeClient::setOptions(const BridgeOptions &options)
{
    QMutexLocker locker(&m_optionsMutex);
    m_options = options;
}

BridgeOptions BridgeClient::options() const
{
    QMutexLocker locker(&m_optionsMutex);
    // The copy is made under the lock, so a reader gets one whole set of options and not a mix of
    // old and new.
    return m_options;
}

void BridgeClient::setModelSource(std::function<BridgeModelSnapshot()> source)
{
    m_modelSource = std::move(source);
}

void BridgeClient::publishModel(const BridgeModelSnapshot &model)
{
    QMutexLocker locker(&m_modelMutex);
    m_model = model;
}

BridgeModelSnapshot BridgeClient::model() const
{
    QMutexLocker locker(&m_modelMutex);
    return m_model;
}

void BridgeClient::connectBridge(BridgeId bridge, const QString &host, quint16 port)
{
    // Marked at once on the caller's thread, before the worker gets to the queued request.
    m_worker->markConnecting(bridge);
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, bridge, host, port] { worker->connectBridge(bridge, host, port); },
        Qt::QueuedConnection);
}

void BridgeClient::closeBridge(BridgeId bridge)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, bridge] { worker->closeBridge(bridge); }, Qt::QueuedConnection);
}

void BridgeClient::sendLine(BridgeId bridge, const QString &line)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, bridge, line] { worker->sendLine(bridge, line); },
        Qt::QueuedConnection);
}

bool BridgeClient::isConnected(BridgeId bridge) const
{
    return m_worker->isConnected(bridge);
}

void BridgeClient::SendOdranMessage(const QString &line, std::optional<BridgeId> target)
{
    // The switches count as they are when the command is given; the sockets as they are when it is sent.
    const BridgeOptions current = options();
    const bool pending = OdranConnectionsPending;
    // Everything the command depends on is captured by value, because the lambda may run after
    // this call has returned.
    const auto send = [this, line, target, pending, timingOn = current.timingBridgeOn,
                       telemetryOn = current.telemetryBridgeOn] {
        for (const BridgeId bridge : BridgeIds) {
            if (target && *target != bridge)
                continue;
            if (!(bridge == BridgeId::Timing ? timingOn : telemetryOn))
                continue;
            // Only a fully closed socket counts as closed; one still connecting falls through and
            // the worker is given the line. For a closed one the line is dropped, not kept for the
            // reconnection.
            if (m_worker->state(bridge) == QAbstractSocket::UnconnectedState) {
                if (!pending)
                    onMainThread([this, bridge] { Q_EMIT reconnectRequested(bridge); });
                continue;
            }
            if (OdranServerCommands::isCredentialLine(line) && !m_worker->peerIsLocal(bridge)) {
                // The log entry names the socket but leaves out the line, which carries log-in
                // details.
                Logfile.writeEvent(QString(QStringLiteral("*** Odran log-in not sent to the remote bridge ") +
                                           bridgeSocketName(bridge)));
                continue;
            }
            m_worker->sendLine(bridge, line);
        }
    };
    // The socket thread writes at once, so what its connect dialogue sends keeps its order.
    if (QThread::currentThread() == &m_socketThread)
        send();
    else
        QMetaObject::invokeMethod(m_worker, send, Qt::QueuedConnection);
}

void BridgeClient::resetMessageThreads()
{
    if (m_thread1.isActive()) {
        m_thread1.stopThread();
        Q_EMIT captionChanged(QStringLiteral("Odran Bridge Message Thread stopped."));
    }
    if (m_thread2.isActive()) {
        m_thread2.stopThread();
        Q_EMIT captionChanged(QStringLiteral("Odran Bridge Message Thread 2 stopped."));
    }
    // Thread 2 may have been stopped above and stay stopped: with "TelemThread" switched off since
    // it started, a reset leaves thread 1 running alone.
    m_thread1.startThread();
    if (options().telemThread)
        m_thread2.startThread();
    Q_EMIT captionChanged(QStringLiteral("Odran Bridge Message Thread started."));
}

void BridgeClient::setThreadHooks(ThreadHooks hooks)
{
    m_hooks = std::move(hooks);
}

void BridgeClient::flushInput()
{
    instream.clear();
    instream2.clear();
    m_state.FlushBuffer = true;
}

void BridgeClient::receiveLine(BridgeId bridge, const QString &line)
{
    (bridge == BridgeId::Timing ? instream : instream2).append(line);
    // Rung after the append, so a thread that wakes finds the line already in its buffer.
    wakeMessageThreads();
}

void BridgeClient::openDayLog(const QString &folder)
{
    Logfile.open(folder);
}

void BridgeClient::shutdown()
{
    // The flag is set before any work, so a second call, such as the destructor's, returns at
    // once.
    if (std::exchange(m_shutDown, true))
        return;
    // The sockets go first, so no new text arrives while the message threads are ending.
    if (m_worker) {
        // The dialogue's timer ends on its own thread.
        QMetaObject::invokeMethod(
            m_worker,
            [worker = m_worker, dialogue = std::exchange(m_dialogue, nullptr)] {
                delete dialogue;
                worker->shutdown();
            },
            Qt::BlockingQueuedConnection);
        m_socketThread.quit();
        m_socketThread.wait();
        // The worker can be deleted from here because its thread has ended. The pointer becomes
        // null, which enableConnectDialogue and checkThrottle test.
        delete std::exchange(m_worker, nullptr);
    }
    // Both are told to stop before either is waited for, so they wind down side by side. Each wait
    // is at most 1000 rounds of 10 ms, about 10 seconds.
    m_thread1.stopThread();
    m_thread2.stopThread();
    instream.clear();
    instream2.clear();
    m_thread1.waitServing(ThreadEndRounds);
    m_thread2.waitServing(ThreadEndRounds);
    // A thread still waiting on a step is let go.
    m_calls.shutdown();
    // Closed last, since the stop hooks of the ending threads may still write their errors to it.
    if (Logfile.isOpen())
        Logfile.close();
}

qsizetype BridgeClient::bufferedTextLength() const
{
    return instream.length() + instream2.length() + m_dispatcher.unprocessedLength();
}

void BridgeClient::afterDataEvent()
{
    // Called directly because the data event is already on the socket thread; checkThrottle has to
    // post the same check there.
    m_throttle.CheckBridgeThrottle();
}

void BridgeClient::notifyServerStatus(BridgeId server, const QString &status)
{
    onMainThread([this, server, status] { Q_EMIT serverStatusChanged(server, status); });
}

void BridgeClient::notifySocketState(const QString &text)
{
    onMainThread([this, text] { Q_EMIT socketStateChanged(text); });
}

void BridgeClient::stopMessageThreadOnClose(BridgeId bridge)
{
    // Only message thread 1 stops; the watchdog or the next connect starts it again.
    if (!m_thread1.isActive())
        return;
    // The thread is told to stop at once on the calling thread; only the caption waits for the
    // main thread.
    m_thread1.stopThread();
    onMainThread([this, bridge] {
        Q_EMIT captionChanged(
            QStringLiteral("Odran Bridge - %1 Thread Stopped.").arg(bridgeSocketName(bridge)));
    });
}

void BridgeClient::setThreadDatabases(BridgeThreadDatabases *thread1, BridgeThreadDatabases *thread2)
{
    m_databases1 = thread1;
    m_databases2 = thread2;
}

void BridgeClient::messageThreadStarted(int thread)
{
    // Connections are refreshed before the start hook and closed after the stop hook, so both
    // hooks run while they are open. Each step has its own runHook call, so a failure in one does
    // not keep the other from running.
    if (BridgeThreadDatabases *databases = threadDatabases(thread))
        runHook([databases](int) { databases->refresh(); }, thread, u"start");
    runHook(m_hooks.started, thread, u"start");
}

void BridgeClient::messageThreadStopped(int thread)
{
    runHook(m_hooks.stopped, thread, u"stop");
    if (BridgeThreadDatabases *databases = threadDatabases(thread))
        runHook([databases](int) { databases->close(); }, thread, u"stop");
}

void BridgeClient::beforeMainThreadWait(int thread)
{
    // The commit comes before the hook. Neither goes through runHook, so an exception here reaches
    // the caller.
    if (BridgeThreadDatabases *databases = threadDatabases(thread))
        databases->commit();
    if (m_hooks.beforeWait)
        m_hooks.beforeWait(thread);
}

void BridgeClient::runHook(const std::function<void(int)> &hook, int thread, QStringView what)
{
    if (!hook)
        return;
    // An exception that left the thread's function would end the whole program. Its text is logged
    // when it has one, as "*** ERROR Odran Bridge Message Thread 2 start: ..."; other thrown types
    // give the line without a reason.
    try {
        hook(thread);
    } catch (const std::exception &error) {
        Logfile.writeEvent(QStringLiteral("*** ERROR Odran Bridge Message Thread %1 %2: %3")
                               .arg(thread)
                               .arg(what, QString::fromUtf8(error.what())));
    } catch (...) {
        Logfile.writeEvent(
            QStringLiteral("*** ERROR Odran Bridge Message Thread %1 %2").arg(thread).arg(what));
    }
}

void BridgeClient::sendCredentials()
{
    // One copy serves both lines, so name and password come from the same set of options even if
    // they change in between.
    const BridgeOptions current = options();
    SendOdranMessage(BridgeCommands::serverUser(current.odranUserName), BridgeId::Timing);
    SendOdranMessage(BridgeCommands::serverPassword(current.odranPassword), BridgeId::Timing);
}

void BridgeClient::enableConnectDialogue()
{
    // A second call would connect a second dialogue and run it twice for each session; after
    // shutdown there is no worker to connect to.
    if (m_dialogue || !m_worker)
        return;
    m_dialogue = new BridgeConnectDialogue(*this);
    m_dialogue->moveToThread(&m_socketThread);
    // The direct connection runs the dialogue inside the worker's emit, so its lines are written
    // before commands still waiting in the socket thread's queue.
    connect(m_worker, &BridgeSocketWorker::sessionConnected, m_dialogue,
            &BridgeConnectDialogue::OdranBridgeClientSessionConnected, Qt::DirectConnection);
}

void BridgeClient::checkThrottle()
{
    if (m_worker)
        QMetaObject::invokeMethod(
            m_worker, [this] { m_throttle.CheckBridgeThrottle(); }, Qt::QueuedConnection);
}

void BridgeClient::startMessageThreadsAfterConnect()
{
    onMainThread([this] {
        // This step may still be queued when shutdown runs; without the test it would start
        // threads that nothing stops again.
        if (m_shutDown)
            return;
        if (!m_thread1.isActive()) {
            m_thread1.startThread();
            Q_EMIT captionChanged(QStringLiteral("Odran Bridge - Thread Started."));
        }
        if (options().telemThread && !m_thread2.isActive()) {
            m_thread2.startThread();
            Q_EMIT captionChanged(QStringLiteral("Odran Bridge 2 - Thread Started."));
        }
    });
}

void BridgeClient::requestSettingsSave()
{
    onMainThread([this] { Q_EMIT settingsSaveRequested(); });
}

void BridgeClient::onMainThread(std::function<void()> work)
{
    // Queued even when called on the main thread, so the work runs after the caller returns, in
    // the order posted, and needs a running event loop. Qt drops what is still queued when this
    // object is destroyed.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}
