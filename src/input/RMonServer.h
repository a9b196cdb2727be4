#pragma once

#include "input/LineServer.h"
#include "session/CompetitorInfo.h"

#include <QHash>

// Which records the comma-record output server produces: one switch per record.
struct RMonOptions
{
    bool competitor = true;      // $A
    bool run = true;             // $B
    bool classes = true;         // $C
    bool competitorTimes = true; // $D
    bool heartbeat = true;       // $F
    bool racePosition = true;    // $G
    bool bestLapPosition = true; // $H
    bool init = true;            // $I
    bool passing = true;         // $J
    bool lineCrossing = true;    // $L
    bool track = true;           // $T
};

// Serves the live session as RMonitor-style comma records (banner "dAZAR Server"): a new client gets the
// whole state, then heartbeats, refreshes, the entries as they change and the bridge's crossing and results
// records. Position records go out only when a car's position changed since the last one sent (to any
// client), unless forced.
// GUI thread only: the bridge queues its records here.
class RMonServer : public QObject
{
    Q_OBJECT

public:
    explicit RMonServer(QObject *parent = nullptr);

    LineServer &server() { return m_server; }
    RMonOptions options;

    // The race and best-lap positions last sent per car, indexed like the live competitors; 0 = none yet.
    const QList<int> &lastSentRaceRanks() const { return m_lastRace; }
    const QList<int> &lastSentBestLapRanks() const { return m_lastBestLap; }

    // $I, $B, every $C, $T, every $A, every car's results forced, $F.
    void sendState(QTcpSocket *client);
    // The heartbeat timer: $F to all.
    void sendHeartbeat();
    // $D, then $G and $H where the position changed or `force`.
    void sendResults(const TCompetitorInfo &car, QTcpSocket *client, bool force);

    // The bridge's events: a decoded line crossing ($L; on the control line the car's results, forced) and
    // a decoded results record (a car met first there gets its entry first; then its results and the passing
    // of its latest lap).
    void onLineCrossing(const TCrossingInfo &crossing);
    void onResultsRecord(const TCompetitorInfo &car);
    // The entry records that changed since they were last sent, to every client, in the order a new client
    // gets them: the run ($B), each class new or renamed ($C), each car new or changed ($A). A new run sends
    // every class and car again after it, as a client starts a new race on it. A client connected before
    // the entries arrive, by the bridge or the feed, learns them so.
    void sendEntryChanges();

private:
    void send(const QByteArray &record, QTcpSocket *client = nullptr) { m_server.send(record, client); }
    // `record` to all clients unless it is what `sent` holds, which then holds it. True when sent.
    bool sendChanged(const QByteArray &record, QByteArray &sent);
    // The entry records of the current state as the ones every client holds.
    void noteEntriesSent();

    LineServer m_server;
    QList<int> m_lastRace;
    QList<int> m_lastBestLap;
    // The entry records last sent to all clients: each car's $A by its number, each class's $C, the $B.
    QHash<QString, QByteArray> m_sentCompetitors;
    QList<QByteArray> m_sentClasses;
    QByteArray m_sentRun;
};
