/*
 * Sends the live session to connected clients as comma records, reading the shared session globals
 * at the moment of sending. A new client first gets the full state; after that, events and timer
 * calls send single records to all clients. Two memories limit the traffic: the last position
 * noted per car, and the last entry records for run, classes and cars. The entry memory starts
 * afresh with the first client, so later changes are judged by what that client received.
 */
#include "input/RMonServer.h"

#include "input/RMonRecords.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackSettings.h"

#include <QDateTime>

using namespace RMonRecords;

RMonServer::RMonServer(QObject *parent)
    : QObject(parent)
    , m_server(QByteArrayLiteral("dAZAR Server"))
{
    setObjectName(QStringLiteral("dAZARServer"));
    connect(&m_server, &LineServer::clientConnected, this, &RMonServer::sendState);
}

// The order lets a client know the run, classes and cars before results refer to them. When other
// clients are already connected the noted entries stay untouched, so a change still pending for
// them goes out with the next sendEntryChanges().
void RMonServer::sendState(QTcpSocket *client)
{
    // The only client holds what this state sends: the entry records pushed on change start from it.
    if (m_server.clientCount() <= 1)
        noteEntriesSent();
    if (options.init)
        send(init(LiveSessionInfo, QDateTime::currentDateTime()), client);
    if (options.run)
        send(run(LiveSessionInfo), client);
    if (options.classes)
        for (int i = 0; i < ClassLeaders.size(); ++i)
            send(classRecord(i, ClassLeaders[i].Class), client);
    if (options.track)
        send(track(Track), client);
    if (options.competitor)
        for (const TCompetitorInfo &car : LiveCompetitors)
            send(competitor(car), client);
    for (const TCompetitorInfo &car : LiveCompetitors)
        sendResults(car, client, true);
    if (options.heartbeat)
        send(heartbeat(LiveSessionInfo), client);
}

void RMonServer::sendHeartbeat()
{
    if (options.heartbeat)
        send(heartbeat(LiveSessionInfo));
}

// Ranks only the car given. A car it has just overtaken gets its own new position record when its
// own results are next sent.
void RMonServer::sendResults(const TCompetitorInfo &car, QTcpSocket *client, bool force)
{
    if (options.competitorTimes)
        send(competitorTimes(car, LiveSessionInfo), client);
    const int index = FindCompetitor(car.Number);
    if (index < 0)
        return;
    // Ranks start at 1, so the 0 filled in here differs from any rank and the car's first
    // positions go out unforced.
    while (m_lastRace.size() <= index)
        m_lastRace.append(0);
    while (m_lastBestLap.size() <= index)
        m_lastBestLap.append(0);
    const int race = raceRankOf(car, index, LiveCompetitors);
    const int bestLap = bestLapRankOf(car, index, LiveCompetitors);
    // The positions are noted also while their records are switched off.
    if (force || race != m_lastRace[index]) {
        if (options.racePosition)
            send(racePosition(car, race, LiveSessionInfo), client);
        m_lastRace[index] = race;
    }
    if (force || bestLap != m_lastBestLap[index]) {
        if (options.bestLapPosition)
            send(bestLapPosition(car, bestLap, LiveSessionInfo), client);
        m_lastBestLap[index] = bestLap;
    }
}

void RMonServer::onLineCrossing(const TCrossingInfo &crossing)
{
    if (options.lineCrossing)
        send(lineCrossing(crossing, crossingKind(crossing.TimeLine, Track, PitOutTimeline, PitInTimeline),
                          LiveSessionInfo));
    // Other timelines do not complete a lap, so they bring no results.
    if (crossing.TimeLine != Track.ControlLine)
        return;
    const int index = FindCompetitor(crossing.Number);
    if (index >= 0)
        sendResults(LiveCompetitors[index], nullptr, true);
}

// Records switched off are noted as empty, so switching one on later makes it count as changed and
// sends it. The conditions must match those in sendState().
void RMonServer::noteEntriesSent()
{
    m_sentRun = options.run ? run(LiveSessionInfo) : QByteArray();
    m_sentClasses.clear();
    if (options.classes)
        for (int i = 0; i < ClassLeaders.size(); ++i)
            m_sentClasses.append(classRecord(i, ClassLeaders[i].Class));
    m_sentCompetitors.clear();
    if (options.competitor)
        for (const TCompetitorInfo &car : LiveCompetitors)
            if (!car.Number.isEmpty())
                m_sentCompetitors.insert(car.Number, competitor(car));
}

// An empty record is neither sent nor noted: if the venue disappears and comes back unchanged, the
// run is not sent again.
bool RMonServer::sendChanged(const QByteArray &record, QByteArray &sent)
{
    if (record.isEmpty() || record == sent)
        return false;
    sent = record;
    send(record);
    return true;
}

void RMonServer::sendEntryChanges()
{
    if (m_server.clientCount() == 0)
        return; // the first client's state is what the next changes are judged by
    // With the notes emptied, every class and car below differs from its note and follows the new
    // run.
    if (options.run && sendChanged(run(LiveSessionInfo), m_sentRun)) {
        m_sentClasses.clear();
        m_sentCompetitors.clear();
    }
    if (options.classes) {
        if (m_sentClasses.size() < ClassLeaders.size())
            m_sentClasses.resize(ClassLeaders.size());
        for (int i = 0; i < ClassLeaders.size(); ++i)
            sendChanged(classRecord(i, ClassLeaders[i].Class), m_sentClasses[i]);
    }
    // The lookup adds an empty note for a number not seen before, which makes that car's first
    // record count as changed.
    if (options.competitor)
        for (const TCompetitorInfo &car : LiveCompetitors)
            if (!car.Number.isEmpty())
                sendChanged(competitor(car), m_sentCompetitors[car.Number]);
}

// The entry goes first so that clients know the car when its results arrive.
void RMonServer::onResultsRecord(const TCompetitorInfo &car)
{
    if (options.competitor && !car.Number.isEmpty() && !m_sentCompetitors.contains(car.Number))
        sendEntryChanges();
    sendResults(car, nullptr, false);
    // The lap list is read at the lap count itself, so a car with 12 laps needs at least 13
    // entries; with fewer, no passing is sent.
    if (options.passing && car.Laps >= 0 && car.Laps < car.LapList.size())
        send(passing(car, car.LapList[car.Laps], LiveSessionInfo));
}
