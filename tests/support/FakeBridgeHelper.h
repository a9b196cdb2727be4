#pragma once

// A bridge helper for tests: listens on 127.0.0.1 or another loopback address (a free port), takes one client at a time, records every
// line the client sends with the time it arrived, answers lines from a script and sends or hangs up on
// demand. Tests assert the exact commands the program sends and feed it whatever the helper would say.

#include "support/WaitUntil.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class FakeBridgeHelper
{
public:
    struct Received
    {
        QString line; // without its CR LF
        qint64 ms;    // since the helper was made
    };

    // Another loopback address (127.0.0.2) stands for a helper on another machine, which the program does
    // not start but only connects to.
    explicit FakeBridgeHelper(const QHostAddress &address = QHostAddress::LocalHost)
    {
        m_clock.start();
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
        m_server.listen(address, 0);
    }

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }

    // A received line that matches `pattern` (a regular expression searched anywhere in the line) is
    // answered with `lines`, after `delayMs`. The first matching rule answers.
    void answer(const QString &pattern, const QStringList &lines, int delayMs = 0)
    {
        m_rules.append({QRegularExpression(pattern), lines, delayMs});
    }

    void send(const QString &line)
    {
        if (m_client)
            m_client->write(line.toUtf8() + "\r\n");
    }

    void sendRaw(const QByteArray &bytes)
    {
        if (m_client)
            m_client->write(bytes);
    }

    void closeClient()
    {
        if (m_client)
            m_client->disconnectFromHost();
    }

    bool hasClient() const { return m_client && m_client->state() == QAbstractSocket::ConnectedState; }
    int connectionCount() const { return m_connections; }
    QList<Received> received() const { return m_received; }

    QStringList receivedLines() const
    {
        QStringList lines;
        for (const Received &received : m_received)
            lines.append(received.line);
        return lines;
    }

    // Serves the event loop until a client is connected.
    bool waitForClient(int timeoutMs = 30000)
    {
        return waitUntil([this] { return hasClient(); }, timeoutMs);
    }

    // Serves the event loop until a line matching `pattern` has arrived.
    bool waitForLine(const QString &pattern, int timeoutMs = 30000)
    {
        const QRegularExpression expression(pattern);
        return waitUntil(
            [&] {
                for (const Received &received : m_received)
                    if (expression.match(received.line).hasMatch())
                        return true;
                return false;
            },
            timeoutMs);
    }

private:
    struct Rule
    {
        QRegularExpression pattern;
        QStringList lines;
        int delayMs = 0;
    };

    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            if (hasClient()) { // one client at a time, as the helper serves
                socket->abort();
                continue;
            }
            ++m_connections;
            m_client = socket;
            m_pending.clear();
            QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket] { read(socket); });
        }
    }

    void read(QTcpSocket *socket)
    {
        m_pending += socket->readAll();
        qsizetype end;
        while ((end = m_pending.indexOf("\r\n")) >= 0) {
            const QString line = QString::fromUtf8(m_pending.first(end));
            m_pending.remove(0, end + 2);
            m_received.append({line, m_clock.elapsed()});
            for (const Rule &rule : std::as_const(m_rules)) {
                if (!rule.pattern.match(line).hasMatch())
                    continue;
                QTimer::singleShot(rule.delayMs, socket, [this, lines = rule.lines] {
                    for (const QString &answer : lines)
                        send(answer);
                });
                break;
            }
        }
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_pending;
    QList<Rule> m_rules;
    QList<Received> m_received;
    QElapsedTimer m_clock;
    int m_connections = 0;
};
