// The cars on track: their line crossings and section times, their completed laps and the plan of each next
// lap, closed up behind the car ahead under yellow.
#include "feedsim/Simulation.h"
#include "feedsim/SimulationObserver.h"

#include <cmath>

namespace feedsim {

void Simulation::crossLine(int index, SimTime time)
{
    Car &car = m_cars[index];
    const PlannedCrossing crossing = car.plan.crossings[car.nextCrossing++];
    const TrackTimeline &timeline = track.timelines[crossing.timeline];

    const LineCrossingMessage line =
        lineCrossing(car.entrant, crossing.timeline, time, car.finished ? "K" : flagText());
    emitLine(time, line.format());
    if (m_observer)
        m_observer->crossing(time, index, crossing.timeline, car.laps, line);

    if (!car.coolDown) {
        for (int s : m_sectionsEndingAt[crossing.timeline]) {
            const int start = track.timelineIndex(track.sections[s].start);
            const SimTime started = car.lastCross[start];
            if (started < 0 || started <= car.lastCross[crossing.timeline])
                continue;
            SectionMessage section;
            section.head = head();
            section.number = car.entrant.number;
            section.transponder = car.entrant.transponder;
            section.section = track.sections[s].name;
            section.timeOfDay = todTicks(time);
            section.sectionTime = feedTicks(time - started);
            section.lap = car.lapsAtCross[start];
            emitLine(time, section.format());
            if (m_observer)
                m_observer->sectionTime(time, index, section);
        }
    }
    // The pit stop's measured time and a new driver are known once the car leaves the pit lane.
    if (crossing.timeline == track.timelineIndex(track.pitOut) && car.plan.stopStart >= 0) {
        PitStopTimeMessage stop;
        stop.head = head();
        stop.number = car.entrant.number;
        stop.stops.append({car.lastPitLap, qMin<qint64>(19999, std::llround(car.stopSeconds * 100))});
        emitLine(time, stop.format());
        if (m_observer)
            m_observer->pitStop(time, index, stop);
        if (car.driverChange) {
            emitEntry(time, index);
            car.driverChange = false;
        }
    }
    car.lastCross[crossing.timeline] = time;
    car.lapsAtCross[crossing.timeline] = car.laps;
    const int previous = m_lastCrosser[crossing.timeline];
    m_lastCrosser[crossing.timeline] = index;

    if (car.nextCrossing < car.plan.crossings.size()) {
        schedule(car.plan.crossings[car.nextCrossing].time, EventKind::Crossing, index);
        return;
    }
    if (car.coolDown) {
        park(index, time);
        return;
    }
    m_lastCrosser[crossing.timeline] = previous; // planNext looks at the car ahead on the road
    completeLap(index, time, timeline.pit);
    m_lastCrosser[crossing.timeline] = index;
    // The sections that start at this line belong to the lap the crossing begins, not the one it ended.
    car.lapsAtCross[crossing.timeline] = car.laps;
}

void Simulation::completeLap(int index, SimTime time, bool atPitLine)
{
    Car &car = m_cars[index];
    SimTime lapTime = 0;
    if (!car.started) {
        car.started = true;
        if (!race())
            lapTime = time - car.plan.start;
        if (!race())
            ++car.laps;
    } else {
        ++car.laps;
        lapTime = time - car.lapStart;
    }
    car.lapStart = time;
    while (car.lapEnds.size() <= car.laps)
        car.lapEnds.append(time);
    car.lastLapTime = lapTime;
    if (lapTime > 0 && !atPitLine && (car.fastTime == 0 || lapTime < car.fastTime)) {
        car.fastTime = lapTime;
        car.fastLap = car.laps;
    }
    if (atPitLine) {
        ++car.pitStops;
        car.lastPitLap = car.laps;
        car.status = "IN PIT";
    } else {
        car.status = "Active";
    }
    car.fuelUsed += track.type == "O" ? 2.2 : 3.1;
    if (track.pushToPass && car.laps > 1 && m_flag == 'G' && car.pushToPassRemain > 0 &&
        m_random.chance(0.3)) {
        car.pushToPassRemain = qMax(0, car.pushToPassRemain - m_random.range(5, 15));
        ++car.pushToPassEvents;
        car.pushToPassLap = car.laps;
    }

    // First to complete a lap leads it.
    if (race() && car.laps >= m_firstLapEnd.size())
        leadLap(index, time);
    if (m_chequered && car.started && car.laps > 0)
        car.finished = true;

    emitCompletedLap(index, time, lapTime, atPitLine);
    if (ovalQualifying())
        advanceQualifyingRun(car, lapTime);
    if (m_config.session == SessionKind::Qualifying)
        emitQualifying(index, time);

    // Track limits: a lap of a practice or qualifying run on the road course is now and then taken away.
    if (!race() && track.type == "R" && lapTime > 0 && !atPitLine && m_random.chance(0.015))
        deleteForTrackLimits(index, time);
    continueCar(index, time, atPitLine);
}

void Simulation::advanceQualifyingRun(Car &car, SimTime lapTime)
{
    if (car.qualifyingStage >= 1 && car.qualifyingStage <= 5)
        car.qualifyingLaps[car.qualifyingStage - 1] = lapTime;
    if (car.qualifyingStage <= 5)
        ++car.qualifyingStage;
    if (car.qualifyingStage == 4 && m_random.chance(0.05)) {
        car.qualifyingStatus = 111; // waved off by the team
        car.qualifyingStage = 7;
    } else if (car.qualifyingStage == 6) {
        car.qualifyingTime = 0;
        for (int lap = 1; lap < 5; ++lap)
            car.qualifyingTime += car.qualifyingLaps[lap];
        car.qualifyingStatus = 103;
        car.qualifyingStage = 7;
    }
}

void Simulation::deleteForTrackLimits(int index, SimTime time)
{
    const Car &car = m_cars[index];
    if (m_config.session == SessionKind::Qualifying) {
        emitDeletedLap(car, time, 'I');
    } else {
        emitInvalidLap(car, time);
        // Race control takes the practice lap away altogether, after its $C.
        emitDeletedLap(car, time, 'D');
    }
    announce(time, "CAR " + car.entrant.number + " LAP " + QByteArray::number(car.laps) +
                       " TIME DELETED - TRACK LIMITS TURN 7");
}

void Simulation::planNext(int index, SimTime time, Route route)
{
    Car &car = m_cars[index];
    LapRequest request;
    request.route = route;
    request.start = time;
    request.stopSeconds = car.stopSeconds;
    double factor = car.entrant.pace * (1.0 + m_random.normal(0, car.entrant.consistency));
    factor *= 1.0 + 0.0005 * car.lapsSincePit;
    if (route == Route::OutLap)
        factor *= 1.03;
    else if (route == Route::InLap)
        factor *= 1.02;
    if (race() && car.laps == 0)
        factor *= 1.05;
    if (m_config.session == SessionKind::Practice)
        factor *= 1.0 + std::abs(m_random.normal(0, 0.008));
    if (m_config.session == SessionKind::Qualifying && route == Route::Lap)
        factor *= 0.997;
    if (car.coolDown)
        factor = 1.6;
    const bool caution = race() && m_flag == 'Y' && !car.coolDown;
    if (caution)
        factor = track.cautionFactor * (1.0 + m_random.normal(0, 0.01));
    request.paceFactor = factor;
    car.plan = planLap(track, request, m_random);
    car.nextCrossing = 0;

    // Under yellow the field closes up behind the safety car or the leader, and nobody passes.
    if (caution && route == Route::Lap) {
        const SimTime cautionLap = seconds(track.baseLapSeconds * track.cautionFactor);
        const bool leader = standings().value(0) == index;
        const SimTime ahead = endAhead(index, leader, time, cautionLap);
        // The leader closes up to the safety car wherever on the lap it is.
        if (!leader || ahead >= 0 || m_safetyCar.state == CarState::Running) {
            SimTime target = time + cautionLap * 85 / 100;
            if (ahead >= 0)
                target = qMin(qMax(target, ahead + seconds(m_random.uniform(0.4, 0.9))),
                              time + cautionLap * 13 / 10);
            car.plan.stretchTo(target);
        }
    }
    schedule(car.plan.crossings.first().time, EventKind::Crossing, index);
}

SimTime Simulation::endAhead(int index, bool leader, SimTime time, SimTime cautionLap) const
{
    const int ahead = m_lastCrosser[m_controlLine];
    const Car *other = ahead >= 0 && ahead != index ? &m_cars[ahead] : nullptr;
    const SafetyCar &safety = m_safetyCar;
    if (safety.state == CarState::Running && time - safety.lineTime < cautionLap / 2 &&
        (!other || safety.lineTime >= other->lastCross[m_controlLine])) {
        if (safety.plan.route != Route::InLap)
            return safety.plan.end();
        // On its way into the pit lane it leaves the track first: the car behind keeps station until then,
        // as though it went on to the line at its pace.
        const PlannedCrossing &pitIn = safety.plan.crossings[safety.plan.crossings.size() - 2];
        return safety.plan.start +
               SimTime(double(pitIn.time - safety.plan.start) * track.lapLength() / pitIn.distance);
    }
    if (leader || !other)
        return -1;
    if (other->state == CarState::Running && other->plan.route == Route::Lap &&
        time - other->lastCross[m_controlLine] < cautionLap / 2)
        return other->plan.end();
    return -1;
}

} // namespace feedsim
