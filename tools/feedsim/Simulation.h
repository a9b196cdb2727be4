#pragma once

#include "feedsim/FeedMessages.h"
#include "feedsim/FeedSimulator.h"
#include "feedsim/LapPlan.h"
#include "feedsim/Random.h"
#include "feedsim/WeatherModel.h"

#include <cmath>
#include <deque>
#include <queue>
#include <vector>

namespace feedsim {

// The race model behind FeedSimulator: cars running laps on the track, the session's flags, and the
// timing system's periodic messages, driven by one queue of timed events.
class SimulationObserver;

class Simulation
{
public:
    explicit Simulation(const SimulationConfig &config, SimulationObserver *observer = nullptr);

    bool next(FeedLine &line);

    SessionDescription description;
    TrackLayout track;
    QList<Entrant> entrants;
    int ticksPerMs = 10;

private:
    enum class EventKind {
        Heartbeat,
        SeriesHeartbeat,
        Weather,
        FlagReport,
        Standings,
        Refresh,
        Telemetry,
        Biometrics,
        Green,
        Caution,
        TimeUp,
        Departure,
        Crossing,
        SafetyCarCrossing,
        Close,
        End,
    };

    struct Event
    {
        SimTime time = 0;
        quint64 order = 0;
        EventKind kind = EventKind::Heartbeat;
        int car = -1;
        bool operator>(const Event &other) const
        {
            return time != other.time ? time > other.time : order > other.order;
        }
    };

    enum class CarState { Garage, Running, Parked };

    struct Car
    {
        Entrant entrant;
        CarState state = CarState::Garage;
        LapPlan plan;
        int nextCrossing = 0;
        bool started = false;
        bool finished = false; // has taken the chequered flag
        bool coolDown = false; // on its way in after the chequered flag
        int laps = 0;
        SimTime lapStart = 0;
        QList<SimTime> lapEnds; // index: lap number (0: the start)
        SimTime lastLapTime = 0;
        SimTime fastTime = 0;
        int fastLap = 0;
        int pitStops = 0;
        int lastPitLap = 0;
        int lapsSincePit = 0;
        int fuelWindow = 30;
        int lapsLed = 0;
        int driver = 0;
        int runLapsLeft = 0;
        int tyreSet = 1;
        double fuelUsed = 0;
        int pushToPassRemain = 0;
        int pushToPassEvents = 0;
        int pushToPassLap = -1; // the lap on which the driver uses push-to-pass
        bool telemetry = false;
        // Tagged by the timing system's own telemetry source (server status 7); the last telemetry car keeps
        // the television code, so a feed always shows both kinds.
        bool timingTelemetry = false;
        double stopSeconds = 0;
        bool driverChange = false;
        QByteArray status = "Active";
        QList<SimTime> lastCross; // per timeline: time of the car's latest crossing
        QList<int> lapsAtCross;   // per timeline: laps completed at that crossing
        int qualifyingStage = 0;  // oval qualifying: 0 out-lap, 1 warm-up, 2..5 timed laps, 6 done
        SimTime qualifyingLaps[5] = {};
        SimTime qualifyingTime = 0;
        int qualifyingStatus = -1;
    };

    // The safety car: no competitor, so it takes no place in the standings, completes no laps and sends no
    // telemetry; only its line crossings are timed.
    struct SafetyCar
    {
        Entrant entrant;
        CarState state = CarState::Garage; // Garage, Parked: in the pit lane
        LapPlan plan;
        int nextCrossing = 0;
        SimTime lineTime = -1; // when it last crossed the control line, or left the pit exit
    };

    // The event queue (Simulation.cpp).
    void schedule(SimTime time, EventKind kind, int car = -1);
    void handle(const Event &event);
    void openSession();

    // Flags and race control (SimulationFlags.cpp).
    void startGreen(SimTime time);
    void throwCaution(SimTime time);
    void timeUp(SimTime time);
    void setFlag(SimTime time, char flag);
    // How long the flag in force has been out at `time`, counted from the green.
    SimTime flagOutFor(SimTime time) const;
    // The session's time under green (the white flag's too) and under yellow until `time`.
    SimTime greenTimeAt(SimTime time) const;
    SimTime yellowTimeAt(SimTime time) const;
    // The car is the first to complete its lap: it leads it, and race control decides the flags as it
    // crosses the line.
    void leadLap(int car, SimTime time);
    void allParkedCheck(SimTime time);
    // Whether the caution ends, or the race, within the leader's next crossings of the line.
    bool restartWithin(int leaderCrossings, SimTime time) const;

    // The cars on track (SimulationLaps.cpp).
    void crossLine(int car, SimTime time);
    void completeLap(int car, SimTime time, bool atPitLine);
    // Oval qualifying: the out-lap, the warm-up lap and four timed laps, their total the qualifying time.
    void advanceQualifyingRun(Car &car, SimTime lapTime);
    // The lap just completed is taken away for track limits.
    void deleteForTrackLimits(int car, SimTime time);
    void planNext(int car, SimTime time, Route route);
    // When the car ahead on the road, which a car under yellow closes up to, ends its lap; -1: none.
    SimTime endAhead(int car, bool leader, SimTime time, SimTime cautionLap) const;

    // The pit lane (SimulationPits.cpp).
    void depart(int car, SimTime time);
    void continueCar(int car, SimTime time, bool atPitLine);
    void park(int car, SimTime time);

    // The safety car (SimulationSafetyCar.cpp).
    void sendSafetyCar(SimTime time);
    void safetyCarCrossing(SimTime time);

    // The order of the cars (SimulationStandings.cpp).
    QList<int> standings() const;
    // The cars by the given time, shortest first; cars without one last, in list order.
    QList<int> timeOrder(SimTime Car::*time) const;
    int rankOf(int car, const QList<int> &order) const;
    Standing standingOf(int car, const QList<int> &order) const;

    // The messages (SimulationMessages.cpp).
    MessageHead head(char mode = 'N');
    void emitLine(SimTime time, QByteArray bytes);
    void announce(SimTime time, const QByteArray &text);
    void textMessage(SimTime time, const char *category, const QByteArray &text);
    void emitHeartbeat(SimTime time);
    void emitSeriesHeartbeat(SimTime time);
    void emitFlag(SimTime time);
    void emitWeather(SimTime time);
    void emitTrack(SimTime time);
    void emitEntry(SimTime time, int car);
    void emitEntryLine(SimTime time, const Entrant &entrant, const Driver &driver);
    LineCrossingMessage lineCrossing(const Entrant &entrant, int timeline, SimTime time,
                                     const QByteArray &flag);
    void emitStandings(SimTime time);
    void emitCompletedLap(int car, SimTime time, SimTime lapTime, bool pitLap);
    void emitQualifying(int car, SimTime time);
    // $C: the car's latest lap is invalid.
    void emitInvalidLap(const Car &car, SimTime time);
    // $D: the car's latest lap taken away, mode 'I' invalidating it and 'D' deleting it.
    void emitDeletedLap(const Car &car, SimTime time, char mode);
    void emitTelemetry(int car, SimTime time);
    void emitBiometrics(int car, SimTime time);

    // Time bases
    static constexpr SimTime Second = SimTicksPerSecond;
    static constexpr SimTime Minute = 60 * Second;
    // A time in seconds to the nearest tick.
    static SimTime seconds(double value) { return SimTime(std::llround(value * Second)); }
    qint64 feedTicks(SimTime duration) const { return duration * ticksPerMs / SimTicksPerMs; }
    qint64 elapsedTicks(SimTime time) const { return feedTicks(qMax<SimTime>(0, time - m_green)); }
    qint64 unixAt(SimTime time) const { return m_startUnix + time / SimTicksPerSecond; }
    qint64 todMs(SimTime time) const { return (m_startUnix % 86400) * 1000 + time / SimTicksPerMs; }
    qint64 todTicks(SimTime time) const
    {
        return feedTicks((m_startUnix % 86400) * 1000 * SimTicksPerMs + time);
    }
    QByteArray flagText() const { return QByteArray(1, m_flag); }
    bool race() const { return m_config.session == SessionKind::Race; }
    bool ovalQualifying() const { return m_config.session == SessionKind::Qualifying && track.type == "O"; }

    SimulationConfig m_config;
    SimulationObserver *m_observer = nullptr;
    Random m_random;
    WeatherModel m_weather;
    std::priority_queue<Event, std::vector<Event>, std::greater<Event>> m_events;
    std::deque<FeedLine> m_output;
    quint64 m_eventOrder = 0;
    qint64 m_messageId = 0;
    qint64 m_startUnix = 0;
    bool m_ended = false;

    QList<Car> m_cars;
    SafetyCar m_safetyCar;
    QList<QList<int>> m_sectionsEndingAt; // per timeline: sections (not LAP) that end there
    QList<int> m_lastCrosser;             // per timeline: the car that crossed it last
    int m_controlLine = 0;

    SimTime m_green = 0;
    SimTime m_sessionEnd = -1; // timed sessions
    SimTime m_hardStop = 0;
    int m_totalLaps = 0; // lap races
    char m_flag = 'U';
    SimTime m_flagStart = 0;
    SimTime m_greenTime = 0;
    SimTime m_yellowTime = 0;
    int m_greenLaps = 0;
    int m_yellowLaps = 0;
    int m_cautions = 0;
    int m_cautionLaps = 0;
    int m_cautionLength = 0;
    bool m_pitsOpen = true;
    bool m_timeUp = false;
    bool m_chequered = false;
    bool m_closing = false;
    QList<SimTime> m_firstLapEnd; // per lap: when the leader completed it
    int m_leader = -1;
    int m_leadChanges = 0;
    qint64 m_announcement = 0;
    int m_seriesHeartbeats = 0;
    int m_qualifyingNext = 0; // oval qualifying: the next car to run
};

} // namespace feedsim
