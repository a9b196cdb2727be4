#pragma once

#include "feedsim/FeedMessages.h"
#include "feedsim/FeedSimulator.h"

namespace feedsim {

// The session as it opens. The references stay valid as long as the simulation lives.
struct SessionOpening
{
    const SessionDescription &description;
    const TrackLayout &track;
    const QList<Entrant> &entrants;
    SimTime green = 0;
    int totalLaps = 0;   // 0: a timed session
    SimTime end = -1;    // when the time runs out; -1: by laps
    int ticksPerMs = 10; // of the feed's times
};

// What happens in a simulated session, told as it happens beside the `$` lines that report it, so that
// another writer (the bridge stand-in) can serve the very same race in its own form. Each call comes while
// the simulation handles the event, at the event's simulation time, in the order of the feed lines; the
// messages are those the `$` lines were written from. Car numbers are indexes into the session's entrants.
// Observing changes nothing: the `$` lines of a seed stay the same.
class SimulationObserver
{
public:
    virtual ~SimulationObserver() = default;

    virtual void sessionOpened(const SessionOpening &session) = 0;
    // A car is entered, or its driver changed: `driver` indexes the entrant's drivers.
    virtual void entrant(SimTime time, int car, int driver) = 0;
    // `laps`: the laps the car had completed when it crossed.
    virtual void crossing(SimTime time, int car, int timeline, int laps, const LineCrossingMessage &line) = 0;
    virtual void sectionTime(SimTime time, int car, const SectionMessage &section) = 0;
    virtual void completedLap(SimTime time, int car, const CompletedLapMessage &lap) = 0;
    // A car leaves the pit lane after a stop.
    virtual void pitStop(SimTime time, int car, const PitStopTimeMessage &stop) = 0;
    // A flag report: at every change of flag and periodically.
    virtual void flag(SimTime time, const FlagMessage &flag) = 0;
    // One car of the standings, each car in order of rank; a last time when the session has ended.
    virtual void standing(SimTime time, int car, const Standing &standing) = 0;
    virtual void weather(SimTime time, const WeatherMessage &weather) = 0;
    virtual void telemetry(SimTime time, int car, const TelemetryMessage &sample) = 0;
    virtual void announcement(SimTime time, const QByteArray &text) = 0;
    // The last event: nothing follows.
    virtual void sessionEnded(SimTime time) = 0;
};

} // namespace feedsim
