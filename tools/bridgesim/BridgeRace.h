#pragma once

#include "bridgesim/RaceClock.h"
#include "bridgesim/RecordStore.h"
#include "bridgesim/RunRecorder.h"
#include "feedsim/FeedSimulator.h"

#include <deque>
#include <memory>
#include <optional>

namespace bridgesim {

// One line the helper sends, at its time of the race clock.
struct RaceLine
{
    feedsim::SimTime time = 0;
    QByteArray text; // without CR LF
};

// The race the stand-in helper serves: a practice simulated to its end before the race (run 811, no longer
// active) and the live race (run 812), both from the feed simulator with the race's seed, turned into
// bridge records. The race runs on as it is asked for; every record that falls due is kept for refreshes.
class BridgeRace
{
public:
    // `startUnix`: UTC seconds of the race clock's zero, where the race's simulation starts.
    // Without `keepRecords` nothing is kept for refreshes (a recording needs none).
    BridgeRace(const feedsim::SimulationConfig &race, int practiceMinutes, qint64 startUnix,
               bool keepRecords = true);
    ~BridgeRace();

    const RaceClock &clock() const { return m_clock; }
    static qint64 liveRun();

    // Moves the race on to `time`. Records that fall due are kept; when `live`, those of the followed run
    // (and those of no run) on `channel` (on both bridges when unset) are appended to `out` in order, with a
    // HeartBeat every race second.
    void advanceTo(feedsim::SimTime time, qint64 followedRun, std::optional<Channel> channel, bool live,
                   QList<RaceLine> &out);
    // The simulation is over and every record is out.
    bool ended() const { return m_simulationOver && m_pending.empty(); }

    // {"TimeOfDay": 100-nanosecond ticks since 1970}.
    QByteArray heartbeat(feedsim::SimTime time) const;
    const RecordStore &store() const { return m_store; }

private:
    void keep(const TimedRecord &record);

    RaceClock m_clock;
    bool m_keepRecords;
    RecordStore m_store;
    std::deque<TimedRecord> m_pending; // the race's records not yet due, in time order
    std::unique_ptr<RunRecorder> m_raceRecorder;
    std::unique_ptr<feedsim::FeedSimulator> m_simulator;
    feedsim::SimTime m_simulated = 0; // every event up to here has been handled
    bool m_simulationOver = false;
    feedsim::SimTime m_nextHeartbeat = 0;
};

} // namespace bridgesim
