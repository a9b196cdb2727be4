#pragma once

#include "RemoteHandshake.h"

#include <QMutex>
#include <QThread>

class RemoteConnection;
class TRemoteCore;

// The client's connect loop: connects to the support server, runs one session until it ends, and connects
// again every reconnect interval while AutoReconnect is on. Errors are logged as "client: " and the text.
// Each opening that ends after this end's proof without the server's gave whoever answered one guess at the
// secret: after the free ones the interval doubles with each, and after MaxFailedProofs in a row the loop
// stops and says so. A server that proves the secret starts the count afresh.
class TRemoteClientThread : public QThread
{
    Q_OBJECT

public:
    // Everything the loop connects with, as the core's settings were at the start.
    struct Target
    {
        QString host;
        quint16 port = 0;
        QString clientName;
        RemoteLinkOptions options;
        int reconnectMs = 5000;
    };

    TRemoteClientThread(TRemoteCore &owner, Target target);
    // Asks the loop to end and wakes it from a wait on the connection or the main thread; does not wait.
    void halt();

protected:
    void run() override;

private:
    void RunSession(RemoteConnection &conn);
    bool halting() const { return isInterruptionRequested(); }
    // The wait before the next attempt.
    qint64 reconnectWait() const;

    TRemoteCore &FOwner;
    const Target m_target;
    // Openings in a row that ended after this end's proof without the server's.
    int m_failedProofs = 0;
    QMutex m_connLock;
    RemoteConnection *m_conn = nullptr;
};
