#pragma once

#include "feedsim/Entrants.h"
#include "feedsim/FeedLine.h"
#include "feedsim/TrackLayout.h"

#include <QDateTime>
#include <memory>

namespace feedsim {

enum class TrackKind { Oval, Road };
enum class SessionKind { Race, Practice, Qualifying };

// Car numbers are drawn from 2 to 999.
inline constexpr int MaxCars = 200;

struct SimulationConfig
{
    TrackKind track = TrackKind::Oval;
    SessionKind session = SessionKind::Race;
    int cars = 33;   // 1 to MaxCars
    int laps = 0;    // race length in laps (races only); 0 = by minutes, or the default
    int minutes = 0; // session length; 0 = by laps, or the default
    quint64 seed = 1;
    double telemetryRate = 1.0; // samples per second per car; 0 = no telemetry
    int telemetryCars = 0;      // cars that carry telemetry, from the front of the grid; 0 = all
    int ticksPerMs = 10;        // the decoder's "use 0.1ms" option: 10 when on, 1 when off
    int driversPerCar = 0;      // 0: two on a road course, one on an oval
    int cautions = -1;          // -1: one per started 90 minutes of a race, none in practice and qualifying
    QDateTime start;            // UTC date-time of the first line; invalid: a fixed afternoon
    QByteArray protocol = "1.4.0"; // announced by $V; from "1.5.3" on $X $M $Q $O write decimal numbers
    bool safetyCar = false;        // a race's cautions are run behind the safety car "SC"
};

// Names of the session as its $R line and the raw log's file name give them.
struct SessionDescription
{
    QByteArray eventName;
    QByteArray eventShortName;
    QByteArray runName;
    QByteArray runType;
    QByteArray sessionCode;
    QByteArray trackName;
    QDateTime start;
};

class Simulation;
class SimulationObserver;

// Generates the `$`-line feed of one session line by line, in the order the timing system sends it.
// The whole feed follows from the configuration: the same seed gives the same lines.
class FeedSimulator
{
public:
    // The observer, when given, hears of every event of the session as it happens and must outlive this.
    explicit FeedSimulator(const SimulationConfig &config, SimulationObserver *observer = nullptr);
    ~FeedSimulator();

    // The next line, or false when the session has ended.
    bool next(FeedLine &line);

    const SessionDescription &description() const;
    const TrackLayout &track() const;
    const QList<Entrant> &entrants() const;
    int ticksPerMs() const;

private:
    std::unique_ptr<Simulation> m_simulation;
};

// The reference input of the feed benchmarks: a three-hour oval race of 33 cars with telemetry at 1 Hz.
SimulationConfig threeHourRace();

// The whole feed of a session as one block of lines.
QByteArray generateFeed(const SimulationConfig &config);

} // namespace feedsim
