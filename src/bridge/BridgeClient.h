#pragma once

#include "bridge/BridgeDayLog.h"
#include "bridge/BridgeDispatcher.h"
#include "bridge/BridgeId.h"
#include "bridge/BridgeMessageThread.h"
#include "bridge/BridgeModelSnapshot.h"
#include "bridge/BridgeOptions.h"
#include "bridge/BridgeReception.h"
#include "bridge/BridgeState.h"
#include "bridge/BridgeThrottle.h"
#include "bridge/MainThreadCalls.h"
#include "bridge/MessageWakeup.h"
#include "bridge/ReceiveBuffer.h"
#include "session/LapRecords.h"

#include <QMutex>
#include <QObject>
#include <QScopeGuard>
#include <QThread>
#include <functional>
#include <optional>

class BridgeConnectDialogue;
class BridgeSocketWorker;
class BridgeThreadDatabases;

// The bridge feed client's core, which the bridge window stays thin over: the socket thread with both helper
// connections and their receive buffers, the two message threads and their dispatcher, the message lock,
// the day log, the queue of main-thread steps and the bridge's shared state. Needs no display.
//
// Threads: the main thread owns this object, publishes the options and the model values and runs the
// queued steps; the socket thread receives (BridgeReception, BridgeSocketWorker); the message threads decode
// (BridgeDispatcher). Signals are emitted on the main thread.
class BridgeClient : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        qsizetype lineLimit = 134217728;                   // bytes of one line without its line end
        qsizetype bufferedTextLimit = 512LL * 1024 * 1024; // bytes of text waiting for the message threads
    };

    explicit BridgeClient(const Clock &clock = Clock::system(), QObject *parent = nullptr);
    BridgeClient(const Limits &limits, const Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~BridgeClient() override;

    const Clock &clock() const { return m_clock; }

    // Main thread: the controls' values, published on every change; any thread reads a copy.
    void setOptions(const BridgeOptions &options);
    BridgeOptions options() const;

    // The model values the threads may read: published from the model source after each round of
    // main-thread steps (BridgeModelSnapshot::fromLiveModel unless replaced), or directly.
    void setModelSource(std::function<BridgeModelSnapshot()> source);
    void publishModel(const BridgeModelSnapshot &model);
    BridgeModelSnapshot model() const;

    // Helper connections. Any thread; the socket thread carries them out in order.
    void connectBridge(BridgeId bridge, const QString &host, quint16 port);
    void closeBridge(BridgeId bridge);
    bool isConnected(BridgeId bridge) const;
    // One line straight to a connected bridge's socket, whatever its switch (the install's "$QUIT").
    void sendLine(BridgeId bridge, const QString &line);
    // One command line to a helper, or to each one; any thread, never waits. It goes to each target whose
    // switch is on in the published options at the call and whose socket the socket thread finds connected;
    // a switched-on bridge found closed after start-up is handed to reconnectRequested instead. A log-in
    // line goes only to a helper on this machine.
    void SendOdranMessage(const QString &line, std::optional<BridgeId> target = {});
    // True from the start until the watchdog ends the start-up: no command reconnects a bridge meanwhile.
    std::atomic<bool> OdranConnectionsPending = true;
    BridgeSocketWorker &socketWorker() { return *m_worker; }
    // Main thread, once: each socket that connects runs the connect dialogue (BridgeConnectDialogue).
    void enableConnectDialogue();
    // The backlog throttle; its check runs on the socket thread after each received event.
    BridgeThrottle &throttle() { return m_throttle; }
    // Any thread: the throttle checked on the socket thread (the watchdog's tick).
    void checkThrottle();

    // Message threads 1 and 2.
    BridgeMessageThread &messageThread(int index) { return index == 2 ? m_thread2 : m_thread1; }
    // "Reset OdranMessage Thread": both stopped, thread 1 started again, thread 2 too with "TelemThread".
    void resetMessageThreads();
    // Runs on each message thread before its first step and after its last (its database connections),
    // and before each wait for the main thread (the thread commits, so the main thread never waits on it).
    // Set before the threads start.
    struct ThreadHooks
    {
        std::function<void(int thread)> started;
        std::function<void(int thread)> stopped;
        std::function<void(int thread)> beforeWait;
    };
    void setThreadHooks(ThreadHooks hooks);
    // Each message thread's own database connections, opened when the thread starts, checked before each
    // batch (one transaction per batch), committed before each wait for the main thread and closed when the
    // thread stops. Null while there are none (decoders then write no rows). Set before the threads start.
    void setThreadDatabases(BridgeThreadDatabases *thread1, BridgeThreadDatabases *thread2);
    BridgeThreadDatabases *threadDatabases(int thread) const
    {
        return thread == 2 ? m_databases2 : m_databases1;
    }

    // Main thread: runs `work` holding the message lock without ever blocking on it: while a message thread
    // holds it, the steps it queued or waits on are served (up to 5 ms per look), with a 1 ms pause.
    template <typename Work> void withMessageLock(Work &&work)
    {
        while (!ProcessMessageLock.tryLock()) {
            m_calls.serveFor(5);
            QThread::msleep(1);
        }
        const auto unlock = qScopeGuard([this] { ProcessMessageLock.unlock(); });
        work();
    }

    // "Flush Input": both receive buffers emptied; the message thread drops the rest of its taken text.
    void flushInput();
    // Any thread: appends one line (with its CR LF) as received, as the log replay does.
    void receiveLine(BridgeId bridge, const QString &line);

    // Opens the day log in `folder` with its opening line.
    void openDayLog(const QString &folder);
    // Main thread: closes the sockets, ends the socket thread and the message threads (serving what they
    // wait for), empties the buffers and closes the day log. Also run by the destructor.
    void shutdown();

    BridgeDispatcher &dispatcher() { return m_dispatcher; }
    BridgeReception &reception() { return m_reception; }
    BridgeState &state() { return m_state; }
    MainThreadCalls &mainThreadCalls() { return m_calls; }
    MessageWakeup &wakeup() { return m_wakeup; }

    // Text received and not yet handled, in characters: both buffers and the dispatcher's taken text.
    qsizetype bufferedTextLength() const;

    // Main thread: the handler of each applied line crossing of the followed run (UpdateLineCrossing until
    // the main window takes it over), and the rebuild of the line chart's running order after it.
    std::function<void(const TCrossingInfo &linecrossing)> FOnLineCrossing;
    std::function<void()> LineChartRunningOrder;

    // The parts other threads share, under the names the bridge window knows them by.
    ReceiveBuffer instream;
    ReceiveBuffer instream2;
    QMutex ProcessMessageLock;
    BridgeDayLog Logfile;

    // Used by the threads of the bridge.
    void wakeMessageThreads() { m_wakeup.ring(); }
    void afterDataEvent();
    void notifyServerStatus(BridgeId server, const QString &status);
    void notifySocketState(const QString &text);
    void stopMessageThreadOnClose(BridgeId bridge);
    void messageThreadStarted(int thread);
    void messageThreadStopped(int thread);
    void beforeMainThreadWait(int thread);
    // Main thread: the helper reported no user; the log-in goes to the timing bridge.
    void sendCredentials();
    // Socket thread (the connect dialogue): message thread 1 started on the main thread when it does not
    // run, and thread 2 with "TelemThread"; the window's settings saved.
    void startMessageThreadsAfterConnect();
    void requestSettingsSave();

Q_SIGNALS:
    // A helper reported its server's status (the label colour); "Disconnected" when the bridge closed.
    void serverStatusChanged(BridgeId server, const QString &status);
    // A bridge socket's state name, for the status bar's first panel.
    void socketStateChanged(const QString &text);
    // Texts for the status bar's third panel and the window caption, and lines for the message memo.
    void statusPanelChanged(int panel, const QString &text);
    void captionChanged(const QString &caption);
    void memoLine(const QString &line);
    // The helper has sent the whole track description: the track model is to be rebuilt.
    void trackInfoComplete();
    // A command found this switched-on bridge closed: its switch is to run again.
    void reconnectRequested(BridgeId bridge);
    // The connect dialogue has stored server settings the window keeps.
    void settingsSaveRequested();

private:
    void onMainThread(std::function<void()> work);
    // A thread's hook; its error is logged and the thread goes on.
    void runHook(const std::function<void(int)> &hook, int thread, QStringView what);

    const Clock &m_clock;
    mutable QMutex m_optionsMutex;
    BridgeOptions m_options;
    mutable QMutex m_modelMutex;
    BridgeModelSnapshot m_model;
    std::function<BridgeModelSnapshot()> m_modelSource;
    ThreadHooks m_hooks;
    BridgeThreadDatabases *m_databases1 = nullptr;
    BridgeThreadDatabases *m_databases2 = nullptr;

    MainThreadCalls m_calls;
    MessageWakeup m_wakeup;
    BridgeState m_state;
    BridgeReception m_reception;
    BridgeDispatcher m_dispatcher;
    BridgeMessageThread m_thread1;
    BridgeMessageThread m_thread2;
    BridgeThrottle m_throttle;
    QThread m_socketThread;
    BridgeSocketWorker *m_worker = nullptr;
    BridgeConnectDialogue *m_dialogue = nullptr;
    bool m_shutDown = false;
};
