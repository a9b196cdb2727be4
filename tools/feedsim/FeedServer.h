#pragma once

#include "feedsim/FeedSimulator.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <memory>

class QTcpSocket;

namespace feedsim {

// Serves the simulated feed over TCP at race pace, as a timing system serves its clients.
// The session starts when the first client connects; a later client is first sent what the session is (its
// version, run, track, timelines, weather, flag and every car's entry, as last sent) and joins it where it
// is.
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
    // Keeps a sent line that tells what the session is, in place of the one of its kind (and car) before.
    void keepSessionState(const QByteArray &line);

    SimulationConfig m_config;
    double m_speed;
    QTcpServer m_server;
    QList<QTcpSocket *> m_clients;
    std::unique_ptr<FeedSimulator> m_simulator;
    QElapsedTimer m_clock;
    QTimer m_timer;
    FeedLine m_pending;
    bool m_hasPending = false;
    // The lines a joining client is sent first, in the order their kinds were first sent.
    QList<QByteArray> m_sessionState;
    QHash<QByteArray, qsizetype> m_stateSlots;
};

} // namespace feedsim
