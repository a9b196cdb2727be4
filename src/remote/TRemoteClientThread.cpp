/*
 * Runs the client's loop of connecting, serving one session and waiting for the next attempt. Each
 * pass opens a connection, hands it to the session code, sorts the outcome into refusal, failed
 * proof or other error, and then settles the counters before deciding whether to stop and how long
 * to wait. The counters belong to this thread alone; the connection pointer is shared with the
 * halting thread under a mutex. Every wait is cut into short steps so that a halt is noticed soon.
 */
#include "TRemoteClientThread.h"

#include "RemoteConnection.h"
#include "TRemoteCore.h"
#include "TRemoteSession.h"

#include <QTime>

namespace {

constexpr int ConnectTimeoutMs = 5000;
// The longest single sleep or receive, and so about the longest a halt goes unnoticed there.
constexpr int WaitStepMs = 100;

} // namespace

TRemoteClientThread::TRemoteClientThread(TRemoteCore &owner, Target target)
    : FOwner(owner)
    , m_target(std::move(target))
{
}

void TRemoteClientThread::halt()
{
    // Requested before the lock is taken, while run() publishes the connection before it checks
    // for a halt. Whichever comes first, one of the two sees the other and closes the connection.
    requestInterruption();
    QMutexLocker lock(&m_connLock);
    if (m_conn)
        m_conn->close();
}

void TRemoteClientThread::run()
{
    // Read here, not at the start: the main thread never waits on the file.
    FOwner.m_tickets.open(m_target.ticketFile);
    while (!halting()) {
        FOwner.Status(QStringLiteral("Connecting to ") + m_target.host);
        std::unique_ptr<RemoteConnection> conn;
        std::optional<RemoteRefused> refused;
        try {
            conn = RemoteConnection::connectTo(m_target.host, m_target.port, ConnectTimeoutMs);
            {
                QMutexLocker lock(&m_connLock);
                m_conn = conn.get();
            }
            // A halt that came before the connection was known closes it here.
            if (halting())
                conn->close();
            RunSession(*conn);
        } catch (const RemoteRefused &refusal) {
            // After a halt an error is most likely just the closed connection, so it is neither
            // logged nor counted.
            if (!halting()) {
                refused = refusal;
                if (refusal.afterProof)
                    countFailedOpening();
            }
        } catch (const std::exception &error) {
            if (!halting()) {
                FOwner.Log(QStringLiteral("client: ") + QString::fromStdString(error.what()));
                if (dynamic_cast<const RemoteAuthError *>(&error))
                    countFailedOpening();
            }
        }
        {
            // Forgotten before it is freed, however the session ended: a halt may be closing it just now.
            QMutexLocker lock(&m_connLock);
            m_conn = nullptr;
        }
        conn.reset();
        // Read before the reset below, because the report needs to know whether the attempt became
        // a session.
        const bool hadSession = m_sessionStart.has_value();
        // Comes before the stop reason and the wait are worked out: a session that lasted clears
        // the row of failures both depend on.
        if (hadSession && !halting())
            sessionEnded();
        m_sessionStart.reset();
        const bool goOn = FOwner.AutoReconnect() && !halting();
        const QString stop = goOn ? stopReason() : QString();
        if (!goOn || !stop.isEmpty()) {
            reportEnd(refused, hadSession, -1);
            if (!stop.isEmpty()) {
                FOwner.Log(stop);
                FOwner.Status(QStringLiteral("Stopped: the server did not prove the secret"));
            }
            break;
        }
        const qint64 waitMs = reconnectWait(refused);
        reportEnd(refused, hadSession, waitMs);
        const qint64 until = m_target.clock() + waitMs;
        while (!halting()) {
            const qint64 remaining = until - m_target.clock();
            if (remaining <= 0)
                break;
            // The last step is cut to what remains: with 40 ms left it sleeps 40, not 100.
            QThread::msleep(qMin<qint64>(WaitStepMs, remaining));
        }
    }
}

void TRemoteClientThread::countFailedOpening()
{
    ++m_failedProofs;
    const qint64 now = m_target.clock();
    m_failedToday.push_back(now);
    // The entry just added has age 0, so the loop stops before the queue is empty. An entry
    // exactly a day old is dropped.
    while (now - m_failedToday.front() >= DayMs)
        m_failedToday.pop_front();
}

// Needs m_sessionStart to be set, which run() checks. A lasting session clears the row and the
// short-session count but leaves m_failedToday alone, so the day's limit still holds. A session of
// 59,999 ms is a short one and is logged as 59 s.
void TRemoteClientThread::sessionEnded()
{
    const qint64 lasted = m_target.clock() - *m_sessionStart;
    if (lasted >= LastingSessionMs) {
        m_failedProofs = 0;
        m_shortSessions = 0;
        return;
    }
    ++m_shortSessions;
    QString text = QStringLiteral("client: the session ended after %1 s").arg(lasted / 1000);
    if (m_shortSessions > 1)
        text += QStringLiteral("; %1 sessions in a row ended within a minute: something on the way may be "
                               "cutting them")
                    .arg(m_shortSessions);
    FOwner.Log(text);
}

QString TRemoteClientThread::stopReason() const
{
    const QString stop = QStringLiteral("client: the server did not prove the secret in %1 openings %2; no "
                                        "further attempt until the client is started again (check the host "
                                        "name and the secret at both ends)");
    if (m_failedProofs >= RemoteProtocol::MaxFailedProofs)
        return stop.arg(m_failedProofs).arg(QStringLiteral("in a row"));
    // Old entries are pruned only when a new one is added. That is enough here, since the count
    // can reach the limit only by such an addition.
    if (qsizetype(m_failedToday.size()) >= DayFailedOpenings)
        return stop.arg(m_failedToday.size()).arg(QStringLiteral("within a day"));
    return {};
}

// With an interval of 5000 ms and three failures beyond the free ones, the wait is 5000 << 3 =
// 40000 ms; a refusal asking for 60000 ms raises it to that, one asking for 10000 changes nothing.
// The shift stays small because run() stops at MaxFailedProofs before it gets here. Widening to 64
// bits comes before the shift, so the product does not overflow an int.
qint64 TRemoteClientThread::reconnectWait(const std::optional<RemoteRefused> &refused) const
{
    const int beyondFree = m_failedProofs - RemoteProtocol::FreeFailedProofs;
    const qint64 own = beyondFree > 0 ? qint64(m_target.reconnectMs) << beyondFree : m_target.reconnectMs;
    return refused ? qMax(own, refused->waitMs) : own;
}

void TRemoteClientThread::reportEnd(const std::optional<RemoteRefused> &refused, bool hadSession,
                                    qint64 waitMs)
{
    const QString seconds = QString::number(waitMs / 1000.0);
    // QTime wraps at midnight: 23:59:58 plus 5000 ms gives 00:00:03.
    const QString at = QTime::currentTime().addMSecs(int(waitMs)).toString(QStringLiteral("HH:mm:ss"));
    if (refused) {
        QString text = QStringLiteral("client: ") + refused->message();
        QString status = QStringLiteral("Refused by the server: ") + refused->reason();
        if (waitMs >= 0) {
            text += QStringLiteral("; next attempt in %1 s (at %2)").arg(seconds, at);
            status += QStringLiteral("; next attempt at ") + at;
        }
        FOwner.Log(text);
        FOwner.Status(status);
        return;
    }
    FOwner.Status(m_shortSessions > 1 ? QStringLiteral("Disconnected: sessions keep ending within a minute")
                                      : QStringLiteral("Disconnected"));
    // Also returns for the negative wait that means no further attempt, so the texts below always
    // announce one.
    if (waitMs <= m_target.reconnectMs)
        return;
    // Only failed openings lengthen the wait; after a session the wait is long because it did not last.
    const QString text = hadSession
                             ? QStringLiteral("client: the session did not last a minute, so the %1 openings "
                                              "before it in which the server did not prove the secret still "
                                              "count; next attempt in %2 s")
                             : QStringLiteral("client: the server did not prove the secret in %1 openings in "
                                              "a row; next attempt in %2 s");
    // Each arg() fills the lowest-numbered marker left, so the count goes to %1 and the seconds to
    // %2.
    FOwner.Log(text.arg(m_failedProofs).arg(seconds));
}

void TRemoteClientThread::RunSession(RemoteConnection &conn)
{
    conn.setKeepAlive();
    // The session holds a plain pointer to the connection and may outlive this call through copies
    // of the shared pointer. Every way out therefore detaches it before run() frees the
    // connection.
    auto session = std::make_shared<TRemoteSession>(&conn, RemoteRole::Client);
    const QString server = m_target.host + u':' + QString::number(m_target.port);
    RemoteTicket ticket = FOwner.m_tickets.held(server);
    try {
        ClientHandshake(*session, m_target.host, m_target.clientName, m_target.options, &ticket);
    } catch (...) {
        // The handshake gets the ticket by pointer and may change it, so what it leaves there is
        // stored after a failed opening too.
        FOwner.m_tickets.hold(server, ticket);
        session->Detach();
        throw;
    }
    FOwner.m_tickets.hold(server, ticket);
    FOwner.AddSession(session);
    // Set only once the handshake has succeeded; run() takes a missing value to mean that the
    // attempt never became a session.
    m_sessionStart = m_target.clock();
    FOwner.Status(QStringLiteral("Connected"));
    // However the session ends, its waiting replies fail and it is forgotten before the connection goes.
    struct Release
    {
        TRemoteCore &core;
        TRemoteSession &session;
        ~Release()
        {
            session.Detach();
            core.ReleaseSession(session, QStringLiteral("disconnected"));
        }
    } release{FOwner, *session};
    QString text;
    while (!halting() && !session->isClosed()) {
        // A receive that brings nothing within the step returns false, and the loop conditions are
        // looked at again.
        if (session->Receive(text, RemoteProtocol::FrameMaxLen, WaitStepMs))
            FOwner.HandleClientMessage(session, text);
    }
}
