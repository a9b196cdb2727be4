/*
 * Simulates a race in steps and hands out its records as lines in time order, with heartbeats
 * woven in. The constructor plays the practice to its end straight into the record store, then
 * sets up the race without running it. From there advanceTo() drives everything: the simulator
 * feeds the recorder, the recorder's callback fills m_pending, and the queue is emptied up to the
 * time asked for. A record leaves the queue once, so nothing can be rewound.
 */
#include "bridgesim/BridgeRace.h"

#include "bridgesim/RaceIds.h"

#include <QTimeZone>

namespace bridgesim {

using feedsim::SimTicksPerSecond;
using feedsim::SimTime;

namespace {

constexpr int PracticeGapMinutes = 60; // between the practice's end and the race's start

// The result is strictly later than `time`: 2.5 s gives 3 s, and exactly 3 s gives 4 s.
SimTime nextWholeSecond(SimTime time)
{
    // Integer division cuts toward zero, so negative times need their own floor: -0.5 s must floor
    // to -1 s to give 0 s, not 1 s.
    const SimTime floor =
        time >= 0 ? time / SimTicksPerSecond : -((-time + SimTicksPerSecond - 1) / SimTicksPerSecond);
    return (floor + 1) * SimTicksPerSecond;
}

} // namespace

BridgeRace::BridgeRace(const feedsim::SimulationConfig &race, int practiceMinutes, qint64 startUnix,
                       bool keepRecords)
    : m_clock(startUnix)
    , m_keepRecords(keepRecords)
{
    feedsim::SimulationConfig config = race;
    config.session = feedsim::SessionKind::Race;
    config.ticksPerMs = 10; // the simulation's own tick, so that every time converts exactly
    config.start = QDateTime::fromSecsSinceEpoch(startUnix, QTimeZone::utc());

    if (practiceMinutes > 0) {
        feedsim::SimulationConfig practice = config;
        practice.session = feedsim::SessionKind::Practice;
        practice.laps = 0;
        practice.minutes = practiceMinutes;
        practice.cautions = -1;
        practice.telemetryRate = 0;
        // With 20 minutes of practice this is (20 + 60) * 60 = 4800 s before the race clock's
        // zero.
        const qint64 before = qint64(practiceMinutes + PracticeGapMinutes) * 60;
        practice.start = config.start.addSecs(-before);
        RunRecorder recorder({ids::PracticeRun, 0, false, m_clock, -before * SimTicksPerSecond},
                             [this](TimedRecord record) { keep(record); });
        feedsim::FeedSimulator simulator(practice, &recorder);
        feedsim::FeedLine line;
        while (simulator.next(line)) {
        }
        // The finished practice is among the runs the race opens with.
        TimedRecord run = recorder.runRecord(0);
        m_pending.push_back(run);
    }

    // The simulator holds a plain pointer to this recorder, so the recorder is made first and, by
    // member order, destroyed last.
    m_raceRecorder =
        std::make_unique<RunRecorder>(RunSetup{ids::RaceRun, 2, true, m_clock, 0},
                                      [this](TimedRecord record) { m_pending.push_back(std::move(record)); });
    m_simulator = std::make_unique<feedsim::FeedSimulator>(config, m_raceRecorder.get());
}

BridgeRace::~BridgeRace() = default;

qint64 BridgeRace::liveRun()
{
    return ids::RaceRun;
}

void BridgeRace::keep(const TimedRecord &record)
{
    if (m_keepRecords && !record.type.isEmpty() && record.channel == Channel::Timing)
        m_store.keep(record);
}

QByteArray BridgeRace::heartbeat(SimTime time) const
{
    // The record holds nothing but the time of day: a replay finds each heartbeat by its opening text.
    const QByteArray json = "{\"TimeOfDay\":" + QByteArray::number(m_clock.epochTicks(time)) + '}';
    return recordLine("HeartBeat", json, false);
}

void BridgeRace::advanceTo(SimTime time, qint64 followedRun, std::optional<Channel> channel, bool live,
                           QList<RaceLine> &out)
{
    feedsim::FeedLine line;
    // Stops only at an event past `time`, so several events at exactly `time` are all handled
    // before the queue is read.
    while (!m_simulationOver && m_simulated <= time) {
        if (m_simulator->next(line))
            m_simulated = line.time;
        else
            m_simulationOver = true;
    }
    while (true) {
        const bool recordDue = !m_pending.empty() && m_pending.front().time <= time;
        const bool beatDue = live && m_nextHeartbeat <= time;
        // On a tie the heartbeat goes first.
        if (beatDue && (!recordDue || m_nextHeartbeat <= m_pending.front().time)) {
            out.append({m_nextHeartbeat, heartbeat(m_nextHeartbeat)});
            m_nextHeartbeat += SimTicksPerSecond;
            continue;
        }
        if (!recordDue)
            break;
        const TimedRecord record = std::move(m_pending.front());
        m_pending.pop_front();
        // Kept before the filter, so that records of runs not followed are there for refreshes
        // too.
        keep(record);
        if (live && (!channel || record.channel == *channel) &&
            (record.run == 0 || record.run == followedRun))
            out.append({record.time,
                        record.type.isEmpty() ? record.json : recordLine(record.type, record.json, false)});
    }
    // Skips the beats missed while nobody listened: idle until 90.5 s, the next is at 91 s.
    if (!live)
        m_nextHeartbeat = nextWholeSecond(time);
}

} // namespace bridgesim
