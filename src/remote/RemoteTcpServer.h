#pragma once

#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>
#include <list>
#include <memory>

class QThread;
class RemoteConnection;
class RemoteListener;
class TRemoteSession;

// The support server's listener: accepts on a thread of its own and serves each connection on a thread of its
// own, running the connect handler once (the opening), the execute handler again and again while the
// connection lasts, and the disconnect handler once, however the connection ended. A handler's exception ends
// its connection.
//
// At most `maxConnections` are served at a time, and at most `maxOpeningsPerAddress` of them may still be in
// their connect handler from one address; a connection beyond that address limit is closed at once. With
// every slot taken, a new connection takes the place of the oldest one still opening, so peers that open
// slowly cannot keep out one that opens quickly; only when every connection is past its opening is the new
// one closed at once.
class RemoteTcpServer
{
public:
    // One served connection: its socket and the session the handlers keep in its data slot.
    class Context
    {
    public:
        explicit Context(RemoteConnection &connection)
            : m_connection(connection)
        {
        }
        RemoteConnection &connection() const { return m_connection; }
        std::shared_ptr<TRemoteSession> session;
        // Ends the connection; the execute handler is not called again.
        void disconnect();
        bool isDisconnected() const { return m_disconnected; }

    private:
        RemoteConnection &m_connection;
        std::atomic<bool> m_disconnected{false};
    };
    using Handler = std::function<void(Context &)>;

    RemoteTcpServer(Handler onConnect, Handler onExecute, Handler onDisconnect, int maxConnections,
                    int maxOpeningsPerAddress);
    // Deactivates.
    ~RemoteTcpServer();
    RemoteTcpServer(const RemoteTcpServer &) = delete;
    RemoteTcpServer &operator=(const RemoteTcpServer &) = delete;

    // Listens on every IPv4 address at `port` (0 for a free one) and starts accepting; throws RemoteError.
    void activate(quint16 port);
    quint16 port() const;
    // Stops accepting, closes every connection, lets each disconnect handler run and waits for the threads.
    void deactivate();

private:
    struct Worker;

    void acceptLoop();
    // Under the mutex: whether `conn` is served, making room when that takes it.
    bool admit(const RemoteConnection &conn);
    void serve(Worker &worker);
    // Joins the threads whose connections have ended.
    void reapFinished();

    Handler m_onConnect;
    Handler m_onExecute;
    Handler m_onDisconnect;
    const int m_maxConnections;
    const int m_maxOpeningsPerAddress;
    std::unique_ptr<RemoteListener> m_listener;
    QThread *m_acceptThread = nullptr;
    std::atomic<bool> m_stopping{false};
    QMutex m_mutex;
    std::list<std::unique_ptr<Worker>> m_workers;
};
