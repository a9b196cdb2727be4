#pragma once

#include "bridgesim/BridgeRace.h"
#include "bridgesim/BridgeSimOptions.h"
#include "bridgesim/DayLog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <deque>
#include <memory>

class QTcpSocket;

namespace bridgesim {

class RefreshBurst;

// The helper's side of the bridge dialogue over one line connection: listens on 127.0.0.1 only, serves one
// client at a time, keeps the server settings it is sent, logs in when told to (with a user name and a
// password), answers the commands and streams the race of the followed run, paced by "$SLEEPTIME". The
// log-in and the race outlast a client: the next client finds them where they are.
class BridgeHelperServer : public QObject
{
    Q_OBJECT

public:
    explicit BridgeHelperServer(const BridgeSimOptions &options, QObject *parent = nullptr);
    ~BridgeHelperServer() override;

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_error; }

    // Without listening: the whole race, as a client logged in and following the live race receives it (from
    // both bridges with --both-bridges), into the day log as fast as it runs. False with the error set when
    // the day log cannot be written.
    bool record();

Q_SIGNALS:
    // "$QUIT": the client is gone and the program should end.
    void quitRequested();

private:
    enum class Link { Off, Connecting, Receiving };

    struct Outgoing
    {
        feedsim::SimTime time = 0;
        QByteArray text;
        std::shared_ptr<RefreshBurst> burst; // lines made as they are taken
    };

    void acceptClient();
    void dropClient();
    void readCommands();
    void handleCommand(const QByteArray &line);
    void handleServerCommand(const QByteArray &setting, const QByteArray &value, bool relay);
    void logCommand(const QByteArray &line);
    bool needsServer(const QByteArray &word) const;

    void connectServer();
    void finishConnect();
    void connectRelay();
    void answerDataCommand(const QByteArray &word, const QByteArray &argument);
    QString statusText(Link link) const;

    // Starts the race with its clock's zero at `zeroMs` (UTC ms since 1970).
    void startRace(qint64 zeroMs);
    feedsim::SimTime raceNow() const;
    void pump();

    void send(const QByteArray &line);
    void enqueue(Outgoing item);
    void drain();
    void write(feedsim::SimTime time, const QByteArray &line);
    bool clientListening() const;
    void note(const QString &text) const;

    BridgeSimOptions m_options;
    Channel m_channel;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_inbox;
    bool m_discardingLine = false;
    QString m_error;

    // What the program told the helper.
    QByteArray m_serverAddress;
    QByteArray m_serverPort;
    QByteArray m_user;
    QByteArray m_password;
    QByteArray m_dataSet = "LIVE";
    bool m_autoSeries = true;
    bool m_autoSubscribe = false;
    int m_sleepMs = 0;
    qint64 m_followedRun = 0;
    Link m_link = Link::Off;
    Link m_relayLink = Link::Off;
    QList<QByteArray> m_deferred; // data commands that wait for the log-in to settle

    std::unique_ptr<BridgeRace> m_race;
    qint64 m_clockZeroMs = 0; // wall time of the race clock's zero, ms since 1970
    QTimer m_pumpTimer;

    std::deque<Outgoing> m_outgoing;
    qsizetype m_queuedLines = 0;
    QTimer m_drainTimer;
    QElapsedTimer m_wall;
    qint64 m_nextSendMs = 0;
    QElapsedTimer m_clientClock;
    qint64 m_recordsSent = 0;

    DayLog m_dayLog;
    QFile m_commandLog;
};

} // namespace bridgesim
