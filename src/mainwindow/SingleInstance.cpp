/*
 * Lets one instance per title hold a lock file in the temp folder and listen on a local socket of
 * the same name. The instance that gets the lock starts the server; one that does not sends it a
 * raise request and gets false. Requests arrive through the event loop and raiseWindow is read
 * only then, so it may be set after ensure().
 */
#include "mainwindow/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace {

// A name every user-writable place accepts: the title holds blanks and "&".
QString instanceName(const QString &title)
{
    return QStringLiteral("tarvosk-") +
           QString::fromLatin1(
               QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

constexpr QByteArrayView RaiseRequest = "raise\n";

} // namespace

SingleInstance::SingleInstance(const QString &title)
    : m_name(instanceName(title))
    , m_lock(QDir::temp().filePath(m_name + QStringLiteral(".lock")))
{
    // Only a live holder counts: the lock of a killed instance is taken over at once.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::ensure(int waitSeconds)
{
    // The first try does not wait and later ones wait up to a second each: 30 means 29 seconds at
    // most, and 0 still gives one try.
    for (int attempt = 0; attempt < qMax(waitSeconds, 1); ++attempt) {
        if (m_lock.tryLock(attempt == 0 ? 0 : 1000)) {
            listen();
            return true;
        }
    }
    QLocalSocket older;
    older.connectToServer(m_name);
    if (older.waitForConnected(1000)) {
        older.write(RaiseRequest.data(), RaiseRequest.size());
        older.waitForBytesWritten(1000);
        older.disconnectFromServer();
    }
    return false;
}

void SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    QLocalServer::removeServer(m_name); // a socket file left by a killed instance
    // Without a server the lock still counts; later instances just cannot bring this window
    // forward.
    if (!m_server->listen(m_name))
        return;
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] {
        while (QLocalSocket *caller = m_server->nextPendingConnection()) {
            QObject::connect(caller, &QLocalSocket::readyRead, caller, [this, caller] {
                if (caller->readAll().startsWith(RaiseRequest.toByteArray()) && raiseWindow)
                    raiseWindow();
                // Leads to the disconnected signal, which frees the socket.
                caller->disconnectFromServer();
            });
            QObject::connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
        }
    });
}
