/*
 * Runs inside the test's process on Qt's event loop: the constructor has the openssl program write
 * a key and a self-signed certificate, loads both and starts listening. Each connection goes
 * through accept(), which gathers bytes until the request header is complete, looks its path up in
 * the table that answer() fills, replies and hangs up. No thread is started, so a client on the
 * same thread must let the event loop run while it waits.
 */
#pragma once

// An HTTPS server on 127.0.0.1 for tests: a certificate made for it at start, answers from a table of
// paths, and the list of requests it saw. Clients trust it through `clientConfiguration()`, with
// verification on.

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

class LocalHttpsServer
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        bool cut = false; // announce the whole length, send half, hang up
    };

    LocalHttpsServer()
    {
        const QString key = m_dir.filePath(QStringLiteral("key.pem"));
        const QString cert = m_dir.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                       QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
        openssl.waitForFinished(30000);
        // A null certificate when openssl failed, which isListening() then reports as false.
        m_certificate = QSslCertificate::fromPath(cert).value(0);
        QFile keyFile(key);
        keyFile.open(QIODevice::ReadOnly);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(m_certificate);
        configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        // Concerns only certificates of clients, which are not asked for one.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(configuration);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] { accept(); });
        // Port 0 lets the system pick a free port; host() and url() read it back.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_server.isListening() && !m_certificate.isNull(); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    QUrl url(const QString &path) const { return QUrl(QStringLiteral("https://") + host() + path); }
    void answer(const QString &path, const Answer &answer) { m_answers.insert(path, answer); }
    void answer(const QString &path, const QByteArray &body)
    {
        m_answers.insert(path, Answer{200, body, false});
    }
    // Every request's path and query, in order of arrival.
    QStringList requests() const { return m_requests; }

    QSslConfiguration clientConfiguration() const
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // Being self-signed, the certificate is its own authority.
        configuration.addCaCertificate(m_certificate);
        return configuration;
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // Lives as long as the socket, since one request may take several readyRead signals.
            auto *buffer = new QByteArray;
            QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                if (!buffer->contains("\r\n\r\n"))
                    return;
                // "GET /a?b=1 HTTP/1.1" gives "/a?b=1": recorded whole, but looked up as "/a".
                const QByteArray target = buffer->split(' ').value(1);
                const QUrl requested(QString::fromLatin1(target));
                m_requests.append(QString::fromLatin1(target));
                const Answer answer =
                    m_answers.value(requested.path(QUrl::FullyEncoded), Answer{404, "Not found"});
                // With cut, a body of 10 bytes is announced as 10 and sent as 5.
                const QByteArray sent = answer.cut ? answer.body.left(answer.body.size() / 2) : answer.body;
                socket->write("HTTP/1.1 " + QByteArray::number(answer.status) +
                              " X\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                              "\r\nConnection: close\r\n\r\n" + sent);
                // Closes only after the pending bytes are written; the disconnected signal then
                // deletes the socket.
                socket->disconnectFromHost();
            });
        }
    }

    QTemporaryDir m_dir;
    QSslServer m_server;
    QSslCertificate m_certificate;
    QHash<QString, Answer> m_answers;
    QStringList m_requests;
};
