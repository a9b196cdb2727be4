#include "TRemoteClientThread.h"

#include "RemoteConnection.h"
#include "TRemoteCore.h"
#include "TRemoteSession.h"

#include <QDeadlineTimer>

namespace {

constexpr int ConnectTimeoutMs = 5000;
constexpr int WaitStepMs = 100;

} // namespace

TRemoteClientThread::TRemoteClientThread(TRemoteCore &owner, Target target)
    : FOwner(owner)
    , m_target(std::move(target))
{
}

void TRemoteClientThread::halt()
{
    requestInterruption();
    QMutexLocker lock(&m_connLock);
    if (m_conn)
        m_conn->close();
}

void TRemoteClientThread::run()
{
    while (!halting()) {
        FOwner.Status(QStringLiteral("Connecting to ") + m_target.host);
        std::unique_ptr<RemoteConnection> conn;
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
        } catch (const std::exception &error) {
            if (!halting()) {
                FOwner.Log(QStringLiteral("client: ") + QString::fromStdString(error.what()));
                if (dynamic_cast<const RemoteAuthError *>(&error))
                    ++m_failedProofs;
            }
        }
        {
            // Forgotten before it is freed, however the session ended: a halt may be closing it just now.
            QMutexLocker lock(&m_connLock);
            m_conn = nullptr;
        }
        conn.reset();
        FOwner.Status(QStringLiteral("Disconnected"));
        if (!FOwner.AutoReconnect())
            break;
        if (m_failedProofs >= RemoteProtocol::MaxFailedProofs) {
            FOwner.Log(
                QStringLiteral("client: the server did not prove the secret in %1 openings in a row; no "
                               "further attempt until the client is started again (check the host "
                               "name and the secret at both ends)")
                    .arg(m_failedProofs));
            FOwner.Status(QStringLiteral("Stopped: the server did not prove the secret"));
            break;
        }
        const qint64 waitMs = reconnectWait();
        if (waitMs > m_target.reconnectMs)
            FOwner.Log(
                QStringLiteral("client: the server did not prove the secret in %1 openings in a row; next "
                               "attempt in %2 s")
                    .arg(m_failedProofs)
                    .arg(QString::number(waitMs / 1000.0)));
        QDeadlineTimer wait(waitMs);
        while (!halting() && !wait.hasExpired())
            QThread::msleep(qMin<qint64>(WaitStepMs, wait.remainingTime()));
    }
}

qint64 TRemoteClientThread::reconnectWait() const
{
    const int beyondFree = m_failedProofs - RemoteProtocol::FreeFailedProofs;
    return beyondFree > 0 ? qint64(m_target.reconnectMs) << beyondFree : m_target.reconnectMs;
}

void TRemoteClientThread::RunSession(RemoteConnection &conn)
{
    conn.setKeepAlive();
    auto session = std::make_shared<TRemoteSession>(&conn, RemoteRole::Client);
    try {
        ClientHandshake(*session, m_target.host, m_target.clientName, m_target.options);
    } catch (...) {
        session->Detach();
        throw;
    }
    m_failedProofs = 0;
    FOwner.AddSession(session);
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
        if (session->Receive(text, RemoteProtocol::FrameMaxLen, WaitStepMs))
            FOwner.HandleClientMessage(session, text);
    }
}
