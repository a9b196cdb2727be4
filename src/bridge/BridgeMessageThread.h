#pragma once

#include <QThread>
#include <atomic>

class BridgeClient;

// One message thread ("OdranBridgeMessageThread" or "...2"): runs the dispatcher's run steps while it is
// started. Idle, it sleeps until the socket thread rings instead of looking every millisecond. A stop ends
// it after the step in hand; the start hook (the thread's database connections) runs on it first.
class BridgeMessageThread : public QThread
{
public:
    BridgeMessageThread(BridgeClient &client, int index);
    ~BridgeMessageThread() override;

    int index() const { return m_index; }
    // Running and not told to stop.
    bool isActive() const { return isRunning() && !m_stopRequested.load(); }
    // Told to stop (its loop is off) and not started again.
    bool stopRequested() const { return m_stopRequested.load(); }

    // Main thread. A thread still ending its last step is waited for first, serving the main-thread steps
    // it may be waiting on.
    void startThread();
    // Any thread; returns at once.
    void stopThread();
    // Main thread: waits until the thread has ended, serving main-thread steps meanwhile; false when it
    // has not ended within `rounds` rounds of 10 ms.
    bool waitServing(int rounds);

protected:
    void run() override;

private:
    BridgeClient &m_client;
    const int m_index;
    std::atomic<bool> m_stopRequested = false;
};
