#pragma once

#include "RemoteHandshake.h"

#include <QMutex>
#include <QThread>
#include <deque>
#include <functional>
#include <optional>

class RemoteConnection;
class TRemoteCore;

// The client's connect loop: connects to the support server, runs one session until it ends, and connects
// again every reconnect interval while AutoReconnect is on. Errors are logged as "client: " and the text.
// Each opening that ends after this end's proof without the server's gave whoever answered one guess at the
// secret. Whoever can answer for the server's host can also pass some openings through to the real server,
// so a proven session forgives nothing unless it lasted: the failed openings since the last session that
// lasted LastingSessionMs count as a row, after the free ones the interval doubles with each, and after
// MaxFailedProofs the loop stops and says so; whatever sessions come between, it also stops at
// DayFailedOpenings within a day. Sessions that end before they lasted are logged, and shown once they
// repeat. A refusal from the server is logged and shown with when the next attempt comes; its wait is taken
// only up to RemoteRefused::MaxToldWaitMs, since an impostor can refuse as well. The ticket each session
// gives is kept by the core, in the target's ticket file too, and shown in the next opening to the same
// server, also by a client started again.
class TRemoteClientThread : public QThread
{
    Q_OBJECT

public:
    static constexpr qint64 LastingSessionMs = 60 * 1000;
    static constexpr int DayFailedOpenings = 20;
    static constexpr qint64 DayMs = 24 * 60 * 60 * 1000;

    // Everything the loop connects with, as the core's settings were at the start.
    struct Target
    {
        QString host;
        quint16 port = 0;
        QString clientName;
        RemoteLinkOptions options;
        int reconnectMs = 5000;
        // Monotonic milliseconds that waits and sessions are timed by.
        std::function<qint64()> clock;
        // The settings file that keeps the ticket across runs of the program; none keeps it in memory only.
        QString ticketFile;
    };

    TRemoteClientThread(TRemoteCore &owner, Target target);
    // Asks the loop to end and wakes it from a wait on the connection or the main thread; does not wait.
    void halt();

protected:
    void run() override;

private:
    void RunSession(RemoteConnection &conn);
    bool halting() const { return isInterruptionRequested(); }
    void countFailedOpening();
    // Forgives the row after a session that lasted, and tells of one that did not.
    void sessionEnded();
    // Why the loop stops after the attempt just made; empty when it goes on.
    QString stopReason() const;
    // The wait before the next attempt, after `refused` when the server refused the last.
    qint64 reconnectWait(const std::optional<RemoteRefused> &refused) const;
    // Logs and shows the attempt's end, `hadSession` when it was a session; `waitMs` is the wait before the
    // next, negative when none follows.
    void reportEnd(const std::optional<RemoteRefused> &refused, bool hadSession, qint64 waitMs);

    TRemoteCore &FOwner;
    const Target m_target;
    // Openings since the last session that lasted that ended after this end's proof without the server's.
    int m_failedProofs = 0;
    // When each such opening of the last day came, oldest first.
    std::deque<qint64> m_failedToday;
    // When the session under way was registered.
    std::optional<qint64> m_sessionStart;
    // Sessions in a row that ended before they lasted.
    int m_shortSessions = 0;
    QMutex m_connLock;
    RemoteConnection *m_conn = nullptr;
};
