#pragma once

#include "bridgesim/RaceClock.h"
#include "bridgesim/TimedRecord.h"
#include "feedsim/SimulationObserver.h"

#include <QHash>
#include <functional>

namespace bridgesim {

struct RunSetup
{
    qint64 id = 0;
    int runType = 2; // 0 practice, 1 qualifying, 2 race
    bool active = true;
    RaceClock clock;
    // Where the session's own time 0 lies on the race clock (before the race: negative).
    feedsim::SimTime offset = 0;
};

// Hears one simulated session and writes it as the race information system's records of one run: the
// series, event and track when it opens, the field, then line crossings, section times, laps, pit stops,
// flag periods, results, weather, messages and telemetry as they happen. Units are those of the bridge
// records: 100-nanosecond ticks since 1970 for instants, microseconds for times, duration texts for
// elapsed times, JSON date-times with their zone.
class RunRecorder : public feedsim::SimulationObserver
{
public:
    using Sink = std::function<void(TimedRecord)>;

    RunRecorder(const RunSetup &setup, Sink sink);

    // The run record as it stands at `time` of the race clock.
    TimedRecord runRecord(feedsim::SimTime time) const;

    void sessionOpened(const feedsim::SessionOpening &session) override;
    void entrant(feedsim::SimTime time, int car, int driver) override;
    void crossing(feedsim::SimTime time, int car, int timeline, int laps,
                  const feedsim::LineCrossingMessage &line) override;
    void sectionTime(feedsim::SimTime time, int car, const feedsim::SectionMessage &section) override;
    void completedLap(feedsim::SimTime time, int car, const feedsim::CompletedLapMessage &lap) override;
    void pitStop(feedsim::SimTime time, int car, const feedsim::PitStopTimeMessage &stop) override;
    void flag(feedsim::SimTime time, const feedsim::FlagMessage &flag) override;
    void standing(feedsim::SimTime time, int car, const feedsim::Standing &standing) override;
    void weather(feedsim::SimTime time, const feedsim::WeatherMessage &weather) override;
    void telemetry(feedsim::SimTime time, int car, const feedsim::TelemetryMessage &sample) override;
    void announcement(feedsim::SimTime time, const QByteArray &text) override;
    void sessionEnded(feedsim::SimTime time) override;

private:
    struct Car
    {
        bool entered = false;
        int driver = 0;
        int lapsLed = 0;
        int stintLaps = 0;
        feedsim::SimTime pitIn = -1; // when it last crossed the pit entry
        feedsim::CompletedLapMessage lastLap;
        bool hasLap = false;
    };

    struct FlagPeriod
    {
        char flag = 'U';
        feedsim::SimTime start = 0;
        int number = 0;
    };

    feedsim::SimTime at(feedsim::SimTime sessionTime) const { return sessionTime + m_setup.offset; }
    void add(feedsim::SimTime sessionTime, const char *type, const QJsonObject &json, bool ofRun = true,
             Channel channel = Channel::Timing);
    qint64 nextId(const char *type);
    QJsonObject flagRecord(const FlagPeriod &period, feedsim::SimTime end) const;
    QJsonObject competitorRecord(int car) const;
    QJsonObject lapTimes(qint64 micros, int laps) const; // {"Time", "Laps"}
    QString carNumber(int car) const;
    const feedsim::Entrant &entrantOf(int car) const { return m_entrants->at(car); }

    RunSetup m_setup;
    Sink m_sink;
    const feedsim::TrackLayout *m_track = nullptr;
    const QList<feedsim::Entrant> *m_entrants = nullptr;
    const feedsim::SessionDescription *m_description = nullptr;
    feedsim::SimTime m_green = 0;
    int m_totalLaps = 0;
    feedsim::SimTime m_end = -1;
    QList<Car> m_cars;
    QHash<QByteArray, int> m_teams; // team name: index
    QHash<QByteArray, qint64> m_counters;
    QList<feedsim::SimTime> m_lastCrossing; // per timeline: the latest crossing of any car
    feedsim::FlagMessage m_flag;
    FlagPeriod m_period;
    int m_leaderLaps = 0;
    bool m_ended = false;
};

} // namespace bridgesim
