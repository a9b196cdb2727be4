/*
 * Sends the live session to the clients of a LineServer, building each line with ZekloLines from
 * the global live model at the moment of sending. A client that connects gets the current state in
 * one go through sendState. sendHistory sends the head at once and leaves the cars to a timer, one
 * per tick, with the weather last. The remaining methods pass on single events or refreshes. The
 * options switch the line types on and off, except the live rank, which has no switch.
 */
#include "input/ZekloServer.h"

#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"

#include <QTcpSocket>

using namespace ZekloLines;

ZekloServer::ZekloServer(QObject *parent)
    : QObject(parent)
    , m_server(QByteArrayLiteral("Zembrit Zeklo Server"))
{
    connect(&m_server, &LineServer::clientConnected, this, [this](QTcpSocket *client) { sendState(client); });
    m_historyTimer.setInterval(20);
    // One car's whole history per tick lets the event loop run in between. The position is kept as
    // an index and compared with the list's size on each tick, so the list may grow or shrink
    // while a history is under way.
    connect(&m_historyTimer, &QTimer::timeout, this, [this] {
        if (m_historyNext < LiveCompetitors.size()) {
            sendCompetitorHistory(LiveCompetitors[m_historyNext++]);
            return;
        }
        m_historyTimer.stop();
        sendWeather(nullptr);
    });
}

// The lap count serves as an index into the lap list, which therefore needs one entry more than
// the count: 12 laps require 13 entries.
bool ZekloServer::hasLapRecord(const TCompetitorInfo &car)
{
    return car.Laps >= 0 && car.Laps < car.LapList.size();
}

void ZekloServer::sendHead(QTcpSocket *client)
{
    if (options.version)
        send(version(), client);
    if (options.run)
        send(run(LiveSessionInfo), client);
    if (options.track)
        send(track(Track, LiveSessionInfo), client);
    if (options.timelines)
        send(trackTimelines(Track, LiveSessionInfo), client);
    // The newest period is the last one; the test for an empty list must stay, as last() requires
    // an element.
    if (options.flag && !FlagPeriods.isEmpty())
        send(flag(FlagPeriods.last(), LiveSessionInfo), client);
}

void ZekloServer::sendWeather(QTcpSocket *client)
{
    // The temperature source is optional: without one the line goes out with no rows, since
    // calling an empty std::function would throw.
    if (options.weather)
        send(weather(LiveSessionInfo, trackTemperatures ? trackTemperatures() : QList<TrackTemperature>()),
             client);
}

void ZekloServer::sendState(QTcpSocket *client)
{
    sendHead(client);
    for (const TCompetitorInfo &car : LiveCompetitors) {
        if (options.entry)
            send(entry(car, LiveSessionInfo), client);
        send(liveRank(car, LiveSessionInfo), client);
        // A car without a stored record for its current lap gets only its entry and live rank.
        if (hasLapRecord(car)) {
            if (options.completedLap)
                send(completedLap(car, LiveSessionInfo), client);
            if (options.overall)
                send(overallResults(car, LiveSessionInfo), client);
        }
    }
    sendWeather(client);
}

void ZekloServer::sendHistory()
{
    sendHead(nullptr);
    // Calling this during a running history starts it over from the first car.
    m_historyNext = 0;
    m_historyTimer.start();
}

void ZekloServer::sendCompetitorHistory(const TCompetitorInfo &car)
{
    if (options.entry)
        send(entry(car, LiveSessionInfo));
    send(liveRank(car, LiveSessionInfo));
    // The loop ends at the car's lap or at the last stored one, whichever is lower: 12 laps with
    // 10 entries stop at index 9. An empty list gives -1, so no lap is sent.
    const qsizetype last = std::min<qsizetype>(car.Laps, car.LapList.size() - 1);
    for (qsizetype j = 0; j <= last; ++j) {
        const TLapTimes &lap = car.LapList[j];
        if (options.completedLap)
            send(completedLap(car, lap, LiveSessionInfo));
        if (options.section)
            for (const TSectionTimes &time : lap.Sections)
                send(section(car.Number, car.TransponderID, time, LiveSessionInfo));
        if (options.lineCrossing)
            for (const TCrossingInfo &crossing : lap.Crossings)
                send(lineCrossing(crossing, car.TransponderID, LiveSessionInfo));
    }
    // The results are the car's current ones, so they are sent once, after its laps.
    if (options.overall && hasLapRecord(car))
        send(overallResults(car, LiveSessionInfo));
}

void ZekloServer::sendRefreshHead()
{
    sendHead(nullptr);
}

void ZekloServer::sendRefreshOf(const TCompetitorInfo &car)
{
    if (options.entry)
        send(entry(car, LiveSessionInfo));
    if (hasLapRecord(car)) {
        if (options.completedLap)
            send(completedLap(car, LiveSessionInfo));
        if (options.overall)
            send(overallResults(car, LiveSessionInfo));
    }
}

void ZekloServer::sendHeartbeats()
{
    if (options.heartbeat)
        send(heartbeat(m_heartBeatCounter++, LiveSessionInfo, QDateTime::currentDateTimeUtc()));
    if (options.seriesHeartbeat)
        send(seriesHeartbeat(m_heartBeatCounter, LiveSessionInfo, Track));
}

void ZekloServer::onLineCrossing(const TCrossingInfo &crossing)
{
    // An unknown number gives a negative index. The crossing is still sent, with transponder -1,
    // but there is no car whose live rank could follow.
    const int index = FindCompetitor(crossing.Number, -1, false, -1, -1, false);
    if (options.lineCrossing)
        send(lineCrossing(crossing, index >= 0 ? LiveCompetitors[index].TransponderID : -1, LiveSessionInfo));
    if (index >= 0)
        send(liveRank(LiveCompetitors[index], LiveSessionInfo));
}

void ZekloServer::onTelemetry(const TCompetitorInfo &car)
{
    if (options.telemetry)
        send(telemetry(car));
}

void ZekloServer::onResultsRecord(const TCompetitorInfo &car)
{
    // Both lines are built from the car's own fields and not from its lap list, so no stored lap
    // is needed here.
    if (options.completedLap)
        send(completedLap(car, LiveSessionInfo));
    if (options.overall)
        send(overallResults(car, LiveSessionInfo));
}
