/*
 * Drives the dispatcher on a worker thread, one step per pass, and sleeps between steps until a
 * ring or the idle limit. Stopping sets a flag and rings; the main thread serves queued calls
 * while it waits for the end.
 */
#include "bridge/BridgeMessageThread.h"

#include "bridge/BridgeClient.h"

namespace {

// An idle thread looks again after this long even unrung: a buffer whose lock was busy waits no longer.
constexpr int IdleLookMs = 50;
constexpr int ServeMs = 10;

} // namespace

BridgeMessageThread::BridgeMessageThread(BridgeClient &client, int index)
    : m_client(client)
    , m_index(index)
{
    setObjectName(index == 1 ? QStringLiteral("OdranBridgeMessageThread")
                             : QStringLiteral("OdranBridgeMessageThread2"));
}

BridgeMessageThread::~BridgeMessageThread()
{
    stopThread();
    wait();
}

void BridgeMessageThread::startThread()
{
    if (isActive())
        return;
    // The old run must have ended before the flag is cleared, or its loop would carry on and
    // start() would do nothing.
    waitServing(-1);
    m_stopRequested = false;
    start();
}

void BridgeMessageThread::stopThread()
{
    if (m_stopRequested.exchange(true))
        return;
    m_client.wakeMessageThreads();
}

bool BridgeMessageThread::waitServing(int rounds)
{
    for (int round = 0; isRunning(); ++round) {
        if (rounds >= 0 && round >= rounds)
            return false;
        m_client.mainThreadCalls().serveFor(ServeMs);
        wait(ServeMs);
    }
    return true;
}

void BridgeMessageThread::run()
{
    m_client.messageThreadStarted(m_index);
    MessageWakeup &wakeup = m_client.wakeup();
    while (!m_stopRequested.load()) {
        // Read before the step, so a ring that arrives during it is not slept through.
        const quint64 seen = wakeup.rings();
        m_client.dispatcher().ProcessOdranBridgeMessage(m_index);
        if (m_stopRequested.load())
            break;
        wakeup.waitPast(seen, IdleLookMs);
    }
    m_client.messageThreadStopped(m_index);
}
