#pragma once

#include "feedsim/FeedSimulator.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <memory>

class QTcpSocket;

namespace feedsim {

// Serves the simulated feed over TCP at race pace, as a timing system serves its clients.
// The session starts when the first client connects; later clients join it where it is.
class FeedServer : public QObject
{
    Q_OBJECT

public:
    // `speed` 1 is real time; 10 plays ten seconds of the session every second.
    FeedServer(const SimulationConfig &config, double speed, QObject *parent = nullptr);
    ~FeedServer() override;

    bool listen(const QHostAddress &address, quint16 port);
    QString errorString() const { return m_server.errorString(); }
    quint16 port() const { return m_server.serverPort(); }
    int clientCount() const { return int(m_clients.size()); }

Q_SIGNALS:
    void sessionStarted();
    void finished();

private:
    void acceptClients();
    void dropClient(QTcpSocket *client);
    void sendDueLines();

    SimulationConfig m_config;
    double m_speed;
    QTcpServer m_server;
    QList<QTcpSocket *> m_clients;
    std::unique_ptr<FeedSimulator> m_simulator;
    QElapsedTimer m_clock;
    QTimer m_timer;
    FeedLine m_pending;
    bool m_hasPending = false;
};

} // namespace feedsim
