#pragma once

#include "input/LineServer.h"
#include "input/ZekloLines.h"

#include <QTimer>
#include <functional>

// Which lines the `$`-line output server produces: one switch per message letter. Live rank, message and
// deleted-lap lines have none.
struct ZekloOptions
{
    bool completedLap = true;     // $C
    bool weather = true;          // $W
    bool section = true;          // $S
    bool lineCrossing = true;     // $L
    bool flag = true;             // $F
    bool invalidLap = true;       // $I
    bool run = true;              // $R
    bool track = true;            // $T
    bool version = true;          // $V
    bool overall = true;          // $O
    bool timelines = true;        // $U
    bool entry = false;           // $E
    bool heartbeat = false;       // $H
    bool seriesHeartbeat = false; // $X
    bool telemetry = false;       // $P, the bridge's telemetry relayed
};

// Serves the live session again as a `$`-line feed (banner "Zembrit Zeklo Server"): a new client gets the
// whole current state, then whatever the triggers push. Every line is built from the live model when it is
// sent; the server keeps no state per client. GUI thread only.
class ZekloServer : public QObject
{
    Q_OBJECT

public:
    explicit ZekloServer(QObject *parent = nullptr);

    LineServer &server() { return m_server; }
    ZekloOptions options;
    // The bridge's track-temperature rows for the weather line; none when unset.
    std::function<QList<ZekloLines::TrackTemperature>()> trackTemperatures;
    quint64 heartBeatCounter() const { return m_heartBeatCounter; }

    // The full state: version, run, track, timelines, the last flag period, each competitor's entry, live
    // rank, completed lap and overall results, then the weather. To one client, or to all.
    void sendState(QTcpSocket *client = nullptr);
    // "Refresh All": the full history, each competitor's laps with their sections and crossings, one
    // competitor every 20 ms so that a long session does not hold up the window.
    void sendHistory();
    bool historyRunning() const { return m_historyTimer.isActive(); }
    // The refresh timer's lines: the state without live ranks and weather, competitor by competitor.
    void sendRefreshHead();
    void sendRefreshOf(const TCompetitorInfo &car);
    // The heartbeat timer: $H and $X by their switches; $H counts up.
    void sendHeartbeats();

    // The bridge's events: a decoded line crossing ($L, then the car's $Y) and a decoded results record
    // ($C, then $O).
    void onLineCrossing(const TCrossingInfo &crossing);
    void onResultsRecord(const TCompetitorInfo &car);
    // A bridge telemetry sample merged into the car: its $P line.
    void onTelemetry(const TCompetitorInfo &car);

private:
    void send(const QByteArray &line, QTcpSocket *client = nullptr) { m_server.send(line, client); }
    void sendHead(QTcpSocket *client);
    void sendCompetitorHistory(const TCompetitorInfo &car);
    void sendWeather(QTcpSocket *client);
    static bool hasLapRecord(const TCompetitorInfo &car);

    LineServer m_server;
    quint64 m_heartBeatCounter = 0;
    QTimer m_historyTimer;
    int m_historyNext = 0;
};
