#pragma once

#include "support/WaitUntil.h"

#include <QByteArrayList>
#include <QTcpSocket>

// The program's end of a bridge connection, reduced to lines: sends commands and collects every line the
// helper sends, serving the event loop while it waits.
class LineClient
{
public:
    bool connectTo(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return m_socket.waitForConnected(30000);
    }

    void send(const QByteArray &command)
    {
        m_socket.write(command + "\r\n");
        m_socket.flush();
    }

    void logIn()
    {
        send("$ODRANSERVER USER pitwall");
        send("$ODRANSERVER PASSWORD hunter2");
        send("$ODRANSERVER CONNECT");
    }

    // Until `condition` holds of the lines read so far.
    template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = 10000)
    {
        return ::waitUntil(
            [&] {
                read();
                return condition();
            },
            timeoutMs);
    }

    // Until a line that contains `text` has come, counting from line `from`.
    bool waitForLine(QByteArrayView text, int timeoutMs = 30000, qsizetype from = 0)
    {
        return waitUntil([&] { return indexOf(text, from) >= 0; }, timeoutMs);
    }

    qsizetype indexOf(QByteArrayView text, qsizetype from = 0) const
    {
        for (qsizetype i = from; i < lines.size(); ++i)
            if (lines[i].contains(text))
                return i;
        return -1;
    }

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

    QByteArrayList lines; // without CR LF

private:
    void read()
    {
        m_pending += m_socket.readAll();
        qsizetype end;
        while ((end = m_pending.indexOf("\r\n")) >= 0) {
            lines.append(m_pending.first(end));
            m_pending.remove(0, end + 2);
        }
    }

    QTcpSocket m_socket;
    QByteArray m_pending;
};
