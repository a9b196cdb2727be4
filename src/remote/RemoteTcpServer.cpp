/*
 * Accepts connections on one thread and serves each on another, passing the caller's handlers a
 * context that lives as long as its worker. The accept loop alone adds workers and, while the
 * server runs, joins those that have finished; deactivation first ends that loop and then takes
 * over the whole list. The mutex guards the list and the eviction marks, while the flags that
 * serving threads set are atomic.
 */
#include "RemoteTcpServer.h"

#include "RemoteConnection.h"
#include "TRemoteSession.h"

#include <QThread>

namespace {

// Bounds how long an idle accept loop goes without looking for a stop or for finished workers.
constexpr int AcceptWaitMs = 100;

} // namespace

// Owned through a unique_ptr so that its address stays put: the serving thread holds a reference
// to it, and `context` one to the connection.
struct RemoteTcpServer::Worker
{
    explicit Worker(std::unique_ptr<RemoteConnection> conn)
        : connection(std::move(conn))
        , context(*connection)
    {
    }

    // Declared before `context`, whose initializer dereferences it.
    std::unique_ptr<RemoteConnection> connection;
    Context context;
    QThread *thread = nullptr;
    // The connect handler has returned.
    std::atomic<bool> opened{false};
    // Closed to make room; under the server's mutex.
    bool evicted = false;
    // The thread may still be running its last steps when this is set, so it has to be joined
    // before the worker is freed.
    std::atomic<bool> finished{false};
};

void RemoteTcpServer::Context::disconnect()
{
    // Set before the close, so that a serving thread woken by the closed socket already finds the
    // flag.
    m_disconnected = true;
    m_connection.close();
}

RemoteTcpServer::RemoteTcpServer(Handler onConnect, Handler onExecute, Handler onDisconnect,
                                 int maxConnections, int maxOpeningsPerAddress)
    : m_onConnect(std::move(onConnect))
    , m_onExecute(std::move(onExecute))
    , m_onDisconnect(std::move(onDisconnect))
    , m_maxConnections(maxConnections)
    , m_maxOpeningsPerAddress(maxOpeningsPerAddress)
{
}

RemoteTcpServer::~RemoteTcpServer()
{
    deactivate();
}

void RemoteTcpServer::activate(quint16 port)
{
    deactivate();
    m_stopping = false;
    // Kept local until it listens: if that throws, m_listener stays null and port() gives 0.
    auto listener = std::make_unique<RemoteListener>();
    listener->listen(QStringLiteral("0.0.0.0"), port);
    m_listener = std::move(listener);
    m_acceptThread = QThread::create([this] { acceptLoop(); });
    m_acceptThread->start();
}

quint16 RemoteTcpServer::port() const
{
    return m_listener ? m_listener->port() : 0;
}

void RemoteTcpServer::deactivate()
{
    m_stopping = true;
    if (m_listener)
        m_listener->close();
    if (m_acceptThread) {
        // Joined before the list is taken, so no worker can be added afterwards.
        m_acceptThread->wait();
        delete m_acceptThread;
        m_acceptThread = nullptr;
    }
    std::list<std::unique_ptr<Worker>> workers;
    {
        QMutexLocker lock(&m_mutex);
        workers.swap(m_workers);
    }
    for (const auto &worker : workers) {
        // All are told to end before the first is waited for, so they wind down side by side.
        worker->thread->requestInterruption();
        worker->context.disconnect();
    }
    for (const auto &worker : workers) {
        worker->thread->wait();
        delete worker->thread;
    }
    m_listener.reset();
}

void RemoteTcpServer::acceptLoop()
{
    while (!m_stopping) {
        std::unique_ptr<RemoteConnection> conn = m_listener->accept(AcceptWaitMs);
        reapFinished();
        if (!conn)
            continue;
        QMutexLocker lock(&m_mutex);
        // Refused, the connection is dropped here, closing its socket before anything is read from it.
        if (m_stopping || !admit(*conn))
            continue;
        auto worker = std::make_unique<Worker>(std::move(conn));
        Worker *served = worker.get();
        worker->thread = QThread::create([this, served] { serve(*served); });
        m_workers.push_back(std::move(worker));
        served->thread->start();
    }
}

// With three slots held by two opened connections and one still opening, a newcomer evicts the
// opening one; with all three opened it is refused. The address limit is tested first, so an
// address at its limit cannot evict anyone.
bool RemoteTcpServer::admit(const RemoteConnection &conn)
{
    int served = 0;
    int openingHere = 0;
    Worker *oldestOpening = nullptr;
    for (const auto &worker : m_workers) {
        if (worker->evicted || worker->finished)
            continue;
        ++served;
        if (worker->opened)
            continue;
        // Workers are appended at the back, so the first one found is the oldest.
        if (!oldestOpening)
            oldestOpening = worker.get();
        if (worker->connection->peerAddress() == conn.peerAddress())
            ++openingHere;
    }
    if (openingHere >= m_maxOpeningsPerAddress)
        return false;
    if (served < m_maxConnections)
        return true;
    if (!oldestOpening)
        return false;
    // Its thread sees the closed socket and ends; it no longer counts meanwhile.
    oldestOpening->evicted = true;
    oldestOpening->context.disconnect();
    return true;
}

void RemoteTcpServer::serve(Worker &worker)
{
    Context &context = worker.context;
    // A handler's error ends the connection; nothing may escape the thread.
    try {
        m_onConnect(context);
        worker.opened = true;
        while (!context.isDisconnected() && !QThread::currentThread()->isInterruptionRequested())
            m_onExecute(context);
    } catch (...) {
    }
    // A try of its own, so the handler runs after an error above and its own error cannot skip the
    // steps below.
    try {
        m_onDisconnect(context);
    } catch (...) {
    }
    context.session.reset();
    // Counted as ended before the peer can see it, so a client that reconnects at once finds the slot free.
    worker.finished = true;
    worker.connection->close();
}

void RemoteTcpServer::reapFinished()
{
    std::list<std::unique_ptr<Worker>> finished;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            if ((*it)->finished) {
                // Moved out under the mutex and joined after it is released, so no join holds the
                // mutex.
                finished.push_back(std::move(*it));
                it = m_workers.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto &worker : finished) {
        worker->thread->wait();
        delete worker->thread;
    }
}
