#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpSocket>

class QTcpServer;

// A listening server that pushes lines to its clients, as the two feed output servers do: a new client is
// offered to the owner first (which sends it the current state) and then gets the banner line. What clients
// send is read and thrown away. At most MaxClients are served; a client too far behind is dropped rather
// than held in memory.
class LineServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxClients = 32;
    static constexpr qint64 MaxBacklog = 8 * 1024 * 1024;

    LineServer(const QByteArray &banner, QObject *parent = nullptr);
    ~LineServer() override;

    // Closes the server and its clients, then listens on the address and port when `on`; false when it
    // should listen and cannot (written to the text log once for the same address and port).
    bool toggle(bool on, const QString &address, const QString &port);
    bool isListening() const;
    quint16 serverPort() const;
    int clientCount() const { return int(m_clients.size()); }

    // An empty line is not sent. Without a client the line goes to every connected client.
    void send(const QByteArray &line, QTcpSocket *client = nullptr);

    // The line the next clients get after the current state; the server's name in the text log stays the
    // first banner.
    QByteArray banner() const { return m_banner.chopped(2); }
    void setBanner(const QByteArray &banner);

Q_SIGNALS:
    // A client connected; the banner follows once the handlers of this signal have run.
    void clientConnected(QTcpSocket *client);

private:
    void accept();
    void drop(QTcpSocket *client);

    const QString m_name;
    QByteArray m_banner;
    QTcpServer *m_server;
    QList<QTcpSocket *> m_clients;
    // The address and port of the last listen that failed, until the server listens or is switched off.
    QString m_failedTarget;
};
