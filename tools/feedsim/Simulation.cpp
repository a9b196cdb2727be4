#include "feedsim/Simulation.h"

#include "feedsim/SimulationObserver.h"
#include "feedsim/TelemetryModel.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace feedsim {

namespace {

constexpr SimTime Second = SimTicksPerSecond;
constexpr SimTime Minute = 60 * Second;

SimTime seconds(double value)
{
    return SimTime(std::llround(value * Second));
}

QDateTime defaultStart()
{
    return QDateTime(QDate(2026, 5, 24), QTime(15, 0), QTimeZone::utc());
}

const char *const CautionReasons[] = {"DEBRIS IN TURN 3", "CAR STOPPED ON TRACK", "CONTACT IN TURN 1",
                                      "SPIN IN TURN 4", "FLUID ON TRACK"};

} // namespace

Simulation::Simulation(const SimulationConfig &config, SimulationObserver *observer)
    : ticksPerMs(config.ticksPerMs == 1 ? 1 : 10)
    , m_config(config)
    , m_observer(observer)
    , m_random(config.seed)
    , m_weather(m_random)
{
    const bool oval = config.track == TrackKind::Oval;
    track = oval ? ovalTrack() : roadCourse();
    const int drivers = config.driversPerCar > 0 ? config.driversPerCar : (oval ? 1 : 2);
    entrants = makeEntrants(qBound(1, config.cars, MaxCars), drivers, oval, m_random);

    const QDateTime start = config.start.isValid() ? config.start.toUTC() : defaultStart();
    m_startUnix = start.toSecsSinceEpoch();
    description.trackName = track.name;
    description.start = start;
    description.eventName = oval ? "Harbour City 500" : "Vanterra Sports Car Classic";
    description.eventShortName = oval ? "HC500" : "VSCC";
    switch (config.session) {
    case SessionKind::Race:
        description.runName = "Race";
        description.runType = "R";
        description.sessionCode = "R1.I";
        break;
    case SessionKind::Practice:
        description.runName = "Practice 1";
        // Some timing systems spell the run type out; the decoder then names the run by its first letter.
        description.runType = "PR";
        description.sessionCode = "P1.I";
        break;
    case SessionKind::Qualifying:
        description.runName = "Qualifying";
        description.runType = "Q";
        description.sessionCode = "Q1.I";
        break;
    }

    for (int i = 0; i < track.timelines.size(); ++i) {
        QList<int> ending;
        for (int s = 0; s < track.sections.size(); ++s)
            if (track.sections[s].end == track.timelines[i].name && track.sections[s].name != "LAP")
                ending.append(s);
        m_sectionsEndingAt.append(ending);
    }
    m_lastCrosser = QList<int>(track.timelines.size(), -1);
    m_controlLine = track.timelineIndex(track.controlLine);

    const int fuelMinutes = oval ? 22 : 40;
    for (int i = 0; i < entrants.size(); ++i) {
        Car car;
        car.entrant = entrants[i];
        car.lastCross = QList<SimTime>(track.timelines.size(), -1);
        car.lapsAtCross = QList<int>(track.timelines.size(), 0);
        car.fuelWindow = int(fuelMinutes * 60 / track.baseLapSeconds) + m_random.range(-2, 1);
        car.telemetry = config.telemetryRate > 0 && (config.telemetryCars <= 0 || i < config.telemetryCars);
        car.pushToPassRemain = track.pushToPass ? 200 : 0;
        m_cars.append(car);
    }
    const int telemetryCount = config.telemetryCars <= 0
                                   ? int(entrants.size())
                                   : std::min(config.telemetryCars, int(entrants.size()));
    for (int i = 0; i + 1 < telemetryCount; ++i)
        m_cars[i].timingTelemetry = m_cars[i].telemetry;
    if (config.safetyCar) {
        Entrant &safety = m_safetyCar.entrant;
        safety.number = "SC";
        safety.transponder = 999001; // below every car's
        safety.className = "Safety";
        safety.team = "Race Control";
        safety.drivers = {{"Safety", "Car"}};
    }

    // Session length.
    m_green = (race() ? 30 : 10) * Second;
    SimTime expected = 0;
    if (race()) {
        if (config.laps > 0 || config.minutes <= 0) {
            m_totalLaps = config.laps > 0 ? config.laps : (oval ? 200 : 60);
            expected = seconds(m_totalLaps * track.baseLapSeconds * 1.08);
        } else {
            m_sessionEnd = m_green + config.minutes * Minute;
            expected = config.minutes * Minute;
        }
    } else if (ovalQualifying()) {
        expected = m_cars.size() * 330 * Second;
        if (config.minutes > 0)
            m_sessionEnd = m_green + config.minutes * Minute;
    } else {
        const int minutes =
            config.minutes > 0 ? config.minutes : (config.session == SessionKind::Practice ? 60 : 30);
        m_sessionEnd = m_green + minutes * Minute;
        expected = minutes * Minute;
    }
    m_hardStop = m_green + expected * 3 + 60 * Minute;

    openSession();
}

bool Simulation::next(FeedLine &line)
{
    while (m_output.empty()) {
        if (m_ended || m_events.empty())
            return false;
        const Event event = m_events.top();
        m_events.pop();
        handle(event);
    }
    line = std::move(m_output.front());
    m_output.pop_front();
    return true;
}

void Simulation::schedule(SimTime time, EventKind kind, int car)
{
    m_events.push({time, m_eventOrder++, kind, car});
}

void Simulation::handle(const Event &event)
{
    const SimTime t = event.time;
    if (t > m_hardStop && event.kind != EventKind::End && !m_closing) {
        m_closing = true;
        schedule(t, EventKind::Close);
    }
    switch (event.kind) {
    case EventKind::Heartbeat:
        emitHeartbeat(t);
        schedule(t + Second, EventKind::Heartbeat);
        break;
    case EventKind::SeriesHeartbeat:
        emitSeriesHeartbeat(t);
        schedule(t + 5 * Second, EventKind::SeriesHeartbeat);
        break;
    case EventKind::Weather:
        m_weather.advance(60, m_random);
        emitWeather(t);
        schedule(t + Minute, EventKind::Weather);
        break;
    case EventKind::FlagReport:
        emitFlag(t);
        schedule(t + 30 * Second, EventKind::FlagReport);
        break;
    case EventKind::Standings:
        emitStandings(t);
        schedule(t + Minute, EventKind::Standings);
        break;
    case EventKind::Refresh:
        emitTrack(t);
        schedule(t + 10 * Minute, EventKind::Refresh);
        break;
    case EventKind::Telemetry:
        if (m_cars[event.car].state == CarState::Running)
            emitTelemetry(event.car, t);
        schedule(t + seconds(1.0 / m_config.telemetryRate), EventKind::Telemetry, event.car);
        break;
    case EventKind::Biometrics:
        if (m_cars[event.car].state == CarState::Running)
            emitBiometrics(event.car, t);
        schedule(t + 5 * Second, EventKind::Biometrics, event.car);
        break;
    case EventKind::Green:
        startGreen(t);
        break;
    case EventKind::Caution:
        if (m_flag == 'G' && !m_chequered)
            throwCaution(t);
        break;
    case EventKind::TimeUp:
        timeUp(t);
        break;
    case EventKind::Departure:
        depart(event.car, t);
        break;
    case EventKind::Crossing:
        crossLine(event.car, t);
        break;
    case EventKind::SafetyCarCrossing:
        safetyCarCrossing(t);
        break;
    case EventKind::Close:
        setFlag(t, 'C');
        schedule(t + 5 * Second, EventKind::End);
        break;
    case EventKind::End:
        m_ended = true;
        if (m_observer) {
            const QList<int> order = standings();
            for (int car : order)
                m_observer->standing(t, car, standingOf(car, order));
            m_observer->sessionEnded(t);
        }
        break;
    }
}

void Simulation::openSession()
{
    if (m_observer)
        m_observer->sessionOpened(
            {description, track, entrants, m_green, m_totalLaps, m_sessionEnd, ticksPerMs});
    VersionMessage version;
    version.head = head('R');
    version.protocol = m_config.protocol;
    version.text = "Timing feed simulator";
    emitLine(0, version.format());
    emitTrack(0);
    for (int i = 0; i < m_cars.size(); ++i)
        emitEntry(0, i);
    if (m_config.safetyCar && race())
        emitEntryLine(0, m_safetyCar.entrant, m_safetyCar.entrant.drivers.first());
    emitWeather(0);
    emitFlag(0);

    schedule(0, EventKind::Heartbeat);
    schedule(Second / 2, EventKind::SeriesHeartbeat);
    schedule(Minute, EventKind::Weather);
    schedule(15 * Second, EventKind::FlagReport);
    schedule(m_green + 30 * Second, EventKind::Standings);
    schedule(10 * Minute, EventKind::Refresh);
    schedule(m_green, EventKind::Green);
    if (m_sessionEnd > 0)
        schedule(m_sessionEnd, EventKind::TimeUp);

    if (m_config.telemetryRate > 0) {
        const SimTime interval = qMax<SimTime>(1, seconds(1.0 / m_config.telemetryRate));
        int biometricCars = 0;
        for (int i = 0; i < m_cars.size(); ++i) {
            if (!m_cars[i].telemetry)
                continue;
            schedule(m_green + interval * i / m_cars.size(), EventKind::Telemetry, i);
            if (biometricCars++ < 4)
                schedule(m_green + Second * i / m_cars.size(), EventKind::Biometrics, i);
        }
    }

    int cautions = m_config.cautions;
    if (cautions < 0)
        cautions = race() ? int((m_hardStop - m_green - 60 * Minute) / 3 / (90 * Minute)) + 1 : 0;
    const SimTime expected = (m_hardStop - m_green - 60 * Minute) / 3;
    for (int i = 0; i < cautions; ++i)
        schedule(m_green + SimTime(expected * (i + 1) / (cautions + 1) * m_random.uniform(0.85, 1.1)),
                 EventKind::Caution);
}

void Simulation::startGreen(SimTime time)
{
    setFlag(time, 'G');
    announce(time, race() ? "GREEN FLAG - THE RACE IS ON" : "GREEN FLAG - THE SESSION IS OPEN");
    if (race()) {
        textMessage(time, "X", "Manufacturer Points: Chevy 120, Honda 98");
        // The pre-race announcements are withdrawn once the race is on.
        AnnouncementMessage withdrawn;
        withdrawn.head = head();
        withdrawn.number = 1;
        withdrawn.action = "D";
        withdrawn.code = "1";
        withdrawn.timeUnix = unixAt(time);
        emitLine(time, withdrawn.format());
        // Rolling start: the field crosses the line two by two behind the leader.
        for (int i = 0; i < m_cars.size(); ++i) {
            Car &car = m_cars[i];
            car.state = CarState::Running;
            const SimTime crossing = time + seconds((i / 2) * 0.55 + (i % 2) * 0.08);
            car.plan = planRollingStart(track, time, crossing, car.entrant.pace * 1.05);
            car.nextCrossing = 0;
            schedule(crossing, EventKind::Crossing, i);
        }
    } else if (ovalQualifying()) {
        schedule(time + 20 * Second, EventKind::Departure, m_qualifyingNext++);
    } else {
        const SimTime spread = qMin<SimTime>(10 * Minute, (m_sessionEnd - m_green) * 3 / 10);
        for (int i = 0; i < m_cars.size(); ++i)
            schedule(time + SimTime(m_random.uniform(0.02, 1.0) * spread), EventKind::Departure, i);
    }
}

void Simulation::throwCaution(SimTime time)
{
    ++m_cautions;
    m_cautionLaps = 0;
    m_cautionLength = m_random.range(3, track.type == "O" ? 6 : 4);
    if (m_totalLaps > 0)
        m_cautionLength = qBound(2, m_totalLaps / 5, m_cautionLength);
    m_pitsOpen = false;
    setFlag(time, 'Y');
    announce(time, QByteArray("CAUTION - ") + CautionReasons[m_random.range(0, 4)]);
    announce(time, "PITS ARE CLOSED");
    textMessage(time, "P", "Pit lane closed");
}

void Simulation::timeUp(SimTime time)
{
    m_timeUp = true;
    if (race()) {
        setFlag(time, 'W');
        announce(time, "TIME EXPIRED - WHITE FLAG TO THE LEADER");
        return;
    }
    m_chequered = true;
    setFlag(time, 'K');
    announce(time, "CHECKERED FLAG - SESSION COMPLETE");
    for (int i = 0; i < m_cars.size(); ++i)
        if (m_cars[i].state == CarState::Garage)
            m_cars[i].state = CarState::Parked;
    allParkedCheck(time);
}

void Simulation::setFlag(SimTime time, char flag)
{
    if (flag == m_flag)
        return;
    const SimTime period = qMax<SimTime>(0, time - qMax(m_flagStart, m_green));
    if (m_flag == 'G' || m_flag == 'W')
        m_greenTime += period;
    else if (m_flag == 'Y')
        m_yellowTime += period;
    m_flag = flag;
    m_flagStart = qMax(time, m_green);
    emitFlag(time);
    static const char *const names[] = {"GREEN", "YELLOW", "WHITE", "CHECKERED", "COLD"};
    const int name = QByteArray("GYWKC").indexOf(flag);
    if (name >= 0)
        textMessage(time, "T", QByteArray(names[name]) + " flag");
}

void Simulation::allParkedCheck(SimTime time)
{
    if (!m_chequered || m_closing)
        return;
    for (const Car &car : m_cars)
        if (car.state != CarState::Parked)
            return;
    m_closing = true;
    schedule(time + 10 * Second, EventKind::Close);
}

void Simulation::depart(int index, SimTime time)
{
    Car &car = m_cars[index];
    if (m_chequered || (m_sessionEnd > 0 && time >= m_sessionEnd)) {
        park(index, time);
        return;
    }
    car.state = CarState::Running;
    car.status = "Active";
    if (ovalQualifying()) {
        car.qualifyingStage = 0;
        car.qualifyingStatus = 100;
        emitQualifying(index, time);
        // The next car leaves as this one starts its timed laps.
        if (m_qualifyingNext < m_cars.size())
            schedule(time + 330 * Second, EventKind::Departure, m_qualifyingNext++);
    } else {
        car.runLapsLeft =
            m_config.session == SessionKind::Qualifying ? m_random.range(3, 4) : m_random.range(3, 9);
        if (m_config.session == SessionKind::Qualifying)
            car.qualifyingStatus = 300;
    }
    LapRequest request;
    request.route = Route::OutLap;
    request.start = time;
    request.fromGarage = true;
    request.paceFactor = car.entrant.pace * 1.04;
    car.plan = planLap(track, request, m_random);
    car.nextCrossing = 0;
    if (car.driverChange) {
        emitEntry(time, index);
        car.driverChange = false;
    }
    schedule(car.plan.crossings.first().time, EventKind::Crossing, index);
}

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
    if (race() && car.laps >= m_firstLapEnd.size()) {
        m_firstLapEnd.append(time);
        if (car.laps > 0) {
            ++car.lapsLed;
            if (m_flag == 'Y')
                ++m_yellowLaps;
            else
                ++m_greenLaps;
        }
        if (m_leader != index) {
            NewLeaderMessage leader;
            leader.head = head();
            leader.number = car.entrant.number;
            leader.previousLeader = m_leader >= 0 ? m_cars[m_leader].entrant.number : QByteArray();
            leader.lap = car.laps;
            leader.elapsed = elapsedTicks(time);
            if (m_leader >= 0)
                ++m_leadChanges;
            leader.leadChanges = m_leadChanges;
            m_leader = index;
            emitLine(time, leader.format());
        }
        const bool finalLap = m_totalLaps > 0 ? car.laps >= m_totalLaps : m_timeUp;
        if (finalLap && !m_chequered) {
            m_chequered = true;
            car.finished = true;
            setFlag(time, 'K');
            announce(time, "CHECKERED FLAG - CAR " + car.entrant.number + " WINS");
        } else if (m_flag == 'Y' && car.laps > 0) {
            ++m_cautionLaps;
            if (m_cautionLaps == 1) {
                m_pitsOpen = true;
                announce(time, "PITS ARE OPEN");
                textMessage(time, "P", "Pit lane open");
                if (m_config.safetyCar)
                    sendSafetyCar(time);
            } else if (m_cautionLaps >= m_cautionLength) {
                setFlag(time, m_totalLaps > 0 && car.laps == m_totalLaps - 1 ? 'W' : 'G');
                announce(time, "GREEN FLAG - RESTART");
            }
        } else if (m_totalLaps > 0 && car.laps == m_totalLaps - 1 && m_flag == 'G') {
            setFlag(time, 'W');
            announce(time, "WHITE FLAG - ONE LAP TO GO");
        }
    }
    if (m_chequered && car.started && car.laps > 0)
        car.finished = true;

    emitCompletedLap(index, time, lapTime, atPitLine);
    if (ovalQualifying()) {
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
    if (m_config.session == SessionKind::Qualifying)
        emitQualifying(index, time);

    // Track limits: a lap of a practice or qualifying run on the road course is now and then taken away.
    if (!race() && track.type == "R" && lapTime > 0 && !atPitLine && m_random.chance(0.015)) {
        if (m_config.session == SessionKind::Qualifying) {
            DeleteLapMessage deleted;
            deleted.head = head('I');
            deleted.transponder = car.entrant.transponder;
            deleted.number = car.entrant.number;
            deleted.lap = car.laps;
            deleted.elapsed = elapsedTicks(time);
            emitLine(time, deleted.format());
        } else {
            InvalidLapMessage invalid;
            invalid.head = head();
            invalid.number = car.entrant.number;
            invalid.transponder = car.entrant.transponder;
            invalid.elapsed = elapsedTicks(time);
            emitLine(time, invalid.format());
            // Race control takes the practice lap away altogether, after its $C.
            DeleteLapMessage deleted;
            deleted.head = head('D');
            deleted.transponder = car.entrant.transponder;
            deleted.number = car.entrant.number;
            deleted.lap = car.laps;
            deleted.elapsed = elapsedTicks(time);
            emitLine(time, deleted.format());
        }
        announce(time, "CAR " + car.entrant.number + " LAP " + QByteArray::number(car.laps) +
                           " TIME DELETED - TRACK LIMITS TURN 7");
    }
    continueCar(index, time, atPitLine);
}

void Simulation::continueCar(int index, SimTime time, bool atPitLine)
{
    Car &car = m_cars[index];
    if (car.finished) {
        if (atPitLine) {
            park(index, time);
        } else {
            car.coolDown = true;
            planNext(index, time, Route::InLap);
        }
        return;
    }
    if (atPitLine) {
        if (race()) {
            const bool oval = track.type == "O";
            car.stopSeconds = qMax(5.0, m_random.normal(oval ? 8.5 : 27.0, oval ? 0.8 : 3.0));
            if (car.entrant.drivers.size() > 1 && car.pitStops % 2 == 1) {
                car.driver = (car.driver + 1) % car.entrant.drivers.size();
                car.driverChange = true;
                car.stopSeconds += 12;
            }
            if (m_random.chance(0.03))
                announce(time, "CAR " + car.entrant.number + " - DRIVE THROUGH PENALTY - PIT LANE SPEEDING");
            car.lapsSincePit = 0;
            car.fuelUsed = 0;
            ++car.tyreSet;
            planNext(index, time, Route::OutLap);
        } else if (ovalQualifying() || car.qualifyingStage == 7) {
            park(index, time);
        } else {
            car.state = CarState::Garage;
            if (car.entrant.drivers.size() > 1) {
                car.driver = (car.driver + 1) % car.entrant.drivers.size();
                car.driverChange = true;
            }
            car.fuelUsed = 0;
            ++car.tyreSet;
            schedule(time + seconds(m_random.uniform(120, 480)), EventKind::Departure, index);
        }
        return;
    }
    ++car.lapsSincePit;
    Route route = Route::Lap;
    if (race()) {
        const bool nearEnd = m_totalLaps > 0 && m_totalLaps - car.laps < 6;
        const bool due = car.lapsSincePit >= car.fuelWindow - 1;
        const bool caution = m_flag == 'Y' && m_pitsOpen && car.lapsSincePit >= car.fuelWindow / 4;
        if ((due || caution) && !nearEnd && !m_chequered)
            route = Route::InLap;
    } else if (ovalQualifying()) {
        if (car.qualifyingStage >= 6)
            route = Route::InLap;
    } else if (--car.runLapsLeft <= 0) {
        route = Route::InLap;
    }
    planNext(index, time, route);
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

void Simulation::park(int index, SimTime time)
{
    Car &car = m_cars[index];
    car.state = CarState::Parked;
    car.status = "IN PIT";
    if (ovalQualifying() && !m_chequered) {
        bool allDone = true;
        for (const Car &other : m_cars)
            allDone = allDone && other.state == CarState::Parked;
        if (allDone) {
            m_chequered = true;
            setFlag(time, 'K');
            announce(time, "QUALIFYING COMPLETE");
        }
    }
    allParkedCheck(time);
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

void Simulation::sendSafetyCar(SimTime time)
{
    // A caution that ends at the leader's next crossing is over before the safety car could lead it.
    if (m_safetyCar.state == CarState::Running || restartWithin(1, time))
        return;
    // It waits at the pit exit and leaves as the leader crosses the line, to join just ahead of it.
    LapRequest request;
    request.route = Route::OutLap;
    request.start = time;
    request.fromGarage = true;
    request.boxDistance = qMax(0.0, track.timeline(track.pitOut).distance - 20);
    request.paceFactor = track.cautionFactor;
    m_safetyCar.state = CarState::Running;
    m_safetyCar.lineTime = time;
    m_safetyCar.plan = planLap(track, request, m_random);
    m_safetyCar.nextCrossing = 0;
    schedule(m_safetyCar.plan.crossings.first().time, EventKind::SafetyCarCrossing);
}

void Simulation::safetyCarCrossing(SimTime time)
{
    SafetyCar &safety = m_safetyCar;
    const PlannedCrossing crossing = safety.plan.crossings[safety.nextCrossing++];
    emitLine(time, lineCrossing(safety.entrant, crossing.timeline, time, flagText()).format());
    if (safety.nextCrossing < safety.plan.crossings.size()) {
        schedule(safety.plan.crossings[safety.nextCrossing].time, EventKind::SafetyCarCrossing);
        return;
    }
    if (safety.plan.route == Route::InLap) {
        safety.state = CarState::Parked;
        return;
    }
    // At the control line, just ahead of the leader: into the pit lane on the lap at whose end the leader
    // restarts (or finishes) the race, so the field takes the green flag without it.
    safety.lineTime = time;
    LapRequest request;
    request.route = m_flag == 'Y' && !restartWithin(2, time) ? Route::Lap : Route::InLap;
    request.start = time;
    request.paceFactor = track.cautionFactor * (1.0 + m_random.normal(0, 0.01));
    safety.plan = planLap(track, request, m_random);
    safety.nextCrossing = 0;
    schedule(safety.plan.crossings.first().time, EventKind::SafetyCarCrossing);
}

bool Simulation::restartWithin(int leaderCrossings, SimTime time) const
{
    const int leaderLaps = int(m_firstLapEnd.size()) - 1;
    const SimTime cautionLap = seconds(track.baseLapSeconds * track.cautionFactor);
    return m_cautionLaps + leaderCrossings >= m_cautionLength ||
           (m_totalLaps > 0 && leaderLaps + leaderCrossings >= m_totalLaps) || m_timeUp ||
           (m_sessionEnd > 0 && time + leaderCrossings * cautionLap >= m_sessionEnd);
}

QList<int> Simulation::standings() const
{
    if (!race())
        return timeOrder(ovalQualifying() ? &Car::qualifyingTime : &Car::fastTime);
    QList<int> order(m_cars.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const Car &x = m_cars[a];
        const Car &y = m_cars[b];
        if (x.started != y.started)
            return x.started;
        if (x.laps != y.laps)
            return x.laps > y.laps;
        return x.lapEnds.value(x.laps) < y.lapEnds.value(y.laps);
    });
    return order;
}

QList<int> Simulation::timeOrder(SimTime Car::*time) const
{
    QList<int> order(m_cars.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this, time](int a, int b) {
        const SimTime x = m_cars[a].*time;
        const SimTime y = m_cars[b].*time;
        return x != y && (y == 0 || (x > 0 && x < y));
    });
    return order;
}

int Simulation::rankOf(int car, const QList<int> &order) const
{
    return int(order.indexOf(car)) + 1;
}

MessageHead Simulation::head(char mode)
{
    return {mode, ++m_messageId, description.sessionCode, m_config.protocol >= "1.5.3"};
}

void Simulation::emitLine(SimTime time, QByteArray bytes)
{
    m_output.push_back({time, std::move(bytes)});
}

void Simulation::announce(SimTime time, const QByteArray &text)
{
    AnnouncementMessage message;
    message.head = head();
    message.number = ++m_announcement;
    message.code = "1";
    message.timeUnix = unixAt(time);
    message.text = text;
    emitLine(time, message.format());
    if (m_observer)
        m_observer->announcement(time, text);
}

void Simulation::textMessage(SimTime time, const char *category, const QByteArray &text)
{
    TextMessage message;
    message.head = head();
    message.timeUnix = unixAt(time);
    message.category = category;
    message.text = text;
    emitLine(time, message.format());
}

void Simulation::emitHeartbeat(SimTime time)
{
    HeartbeatMessage heartbeat;
    heartbeat.head = head();
    heartbeat.flag = flagText();
    heartbeat.timeOfDayUnix = unixAt(time);
    heartbeat.elapsed = elapsedTicks(time);
    heartbeat.lapsToGo = 0xFFFF;
    if (m_totalLaps > 0)
        heartbeat.lapsToGo =
            qMax(0, m_totalLaps - int(m_firstLapEnd.size() > 0 ? m_firstLapEnd.size() - 1 : 0));
    if (m_sessionEnd > 0)
        heartbeat.timeToGo = feedTicks(qMax<SimTime>(0, m_sessionEnd - qMax(time, m_green)));
    emitLine(time, heartbeat.format());
}

void Simulation::emitSeriesHeartbeat(SimTime time)
{
    SeriesHeartbeatMessage heartbeat;
    heartbeat.head = head();
    heartbeat.eventName = description.eventName;
    heartbeat.trackName = track.name;
    heartbeat.lengthMiles = track.lengthMiles;
    heartbeat.trackType = track.type;
    const SimTime running = time > m_green ? time - qMax(m_flagStart, m_green) : 0;
    heartbeat.greenSeconds = (m_greenTime + (m_flag == 'G' || m_flag == 'W' ? running : 0)) / Second;
    heartbeat.yellowSeconds = (m_yellowTime + (m_flag == 'Y' ? running : 0)) / Second;
    heartbeat.flag = flagText();
    heartbeat.flagStartElapsed = elapsedTicks(m_flagStart);
    heartbeat.timeToGoSeconds =
        m_sessionEnd > 0 ? qMax<SimTime>(0, m_sessionEnd - qMax(time, m_green)) / Second : 0;
    heartbeat.totalLaps = m_totalLaps;
    heartbeat.clockUnix = unixAt(time);
    heartbeat.elapsedSeconds = qMax<SimTime>(0, time - m_green) / Second;
    heartbeat.startTimeOfDay = todTicks(m_green);
    // Every other heartbeat comes in the long layout, with the session's laps and texts.
    heartbeat.longLayout = ++m_seriesHeartbeats % 2 == 0;
    heartbeat.completedLaps = m_leader >= 0 ? m_cars[m_leader].laps : 0;
    heartbeat.series = "Sim Series";
    heartbeat.runType = description.runType;
    heartbeat.sessionStatus = m_chequered ? "Finished" : "Running";
    heartbeat.clockText =
        QDateTime::fromSecsSinceEpoch(heartbeat.clockUnix, QTimeZone::utc()).toString("h:mm:ss").toLatin1() +
        ".00";
    emitLine(time, heartbeat.format());
}

void Simulation::emitFlag(SimTime time)
{
    FlagMessage flag;
    flag.head = head();
    flag.flag = flagText();
    const SimTime running = time > m_green ? time - qMax(m_flagStart, m_green) : 0;
    flag.greenTime = feedTicks(m_greenTime + (m_flag == 'G' || m_flag == 'W' ? running : 0));
    flag.greenLaps = m_greenLaps;
    flag.yellowTime = feedTicks(m_yellowTime + (m_flag == 'Y' ? running : 0));
    flag.yellowLaps = m_yellowLaps;
    flag.cautions = m_cautions;
    flag.leader = m_leader >= 0 ? m_cars[m_leader].entrant.number : QByteArray();
    flag.leadChanges = m_leadChanges;
    const double hours = double(qMax<SimTime>(0, time - m_green)) / (3600.0 * Second);
    const int leaderLaps = m_firstLapEnd.isEmpty() ? 0 : int(m_firstLapEnd.size()) - 1;
    flag.averageSpeed = hours > 0 && leaderLaps > 0 ? leaderLaps * track.lengthMiles / hours : 0;
    emitLine(time, flag.format());
    if (m_observer)
        m_observer->flag(time, flag);
}

void Simulation::emitWeather(SimTime time)
{
    WeatherMessage weather;
    weather.head = head();
    weather.timeOfDay = todTicks(time);
    weather.ambient = std::lround(m_weather.ambientF());
    weather.humidity = std::lround(m_weather.humidity() * 100);
    weather.pressure = std::lround(m_weather.pressureInHg() * 100);
    weather.windSpeed = std::lround(m_weather.windMph());
    weather.windDirection = m_weather.windDirection();
    weather.sensors = {{track.controlLine, std::lround(m_weather.sensorC(0) * 100)},
                       {"SS2", std::lround(m_weather.sensorC(1) * 100)}};
    weather.heatIndex = std::lround(m_weather.heatIndexF());
    weather.dewPoint = std::lround(m_weather.dewPointF());
    emitLine(time, weather.format());
    if (m_observer)
        m_observer->weather(time, weather);

    if (time % (10 * Minute) == 0) {
        const QTime clock = QDateTime::fromSecsSinceEpoch(unixAt(time), QTimeZone::utc()).time();
        announce(time, "TEMP: " + QByteArray::number(m_weather.ambientF(), 'f', 1) + "," +
                           QByteArray::number(m_weather.trackF(), 'f', 1) + "," +
                           clock.toString("hh:mm:ss").toLatin1() + "," +
                           QByteArray::number(m_weather.humidity(), 'f', 0) + "," +
                           QByteArray::number(m_weather.pressureInHg(), 'f', 2) + "," +
                           QByteArray::number(m_weather.windMph(), 'f', 0) + " " + m_weather.windCompass() +
                           "," + QByteArray::number(m_weather.dewPointF(), 'f', 1) + "," +
                           QByteArray::number(m_weather.heatIndexF(), 'f', 1));
    }
}

void Simulation::emitTrack(SimTime time)
{
    RunMessage run;
    run.head = head();
    run.head.id = 1; // the run id stays the same for the whole session
    run.eventName = description.eventName;
    run.eventShortName = description.eventShortName;
    run.runName = description.runName;
    run.runType = description.runType;
    run.startUnix = unixAt(m_green);
    emitLine(time, run.format());

    TrackMessage trackMessage;
    trackMessage.head = head();
    trackMessage.head.id = 1;
    trackMessage.trackName = track.name;
    trackMessage.trackType = track.type;
    trackMessage.lengthMiles = track.lengthMiles;
    for (const TrackSection &section : track.sections)
        trackMessage.sections.append({section.name,
                                      std::llround(section.length / MetresPerMile * InchesPerMile),
                                      section.start, section.end});
    emitLine(time, trackMessage.format());

    TrackTimelineMessage timelines;
    timelines.head = head();
    timelines.head.id = 1;
    timelines.trackName = track.name;
    timelines.trackType = track.type;
    timelines.lengthMiles = track.lengthMiles;
    for (const TrackTimeline &timeline : track.timelines) {
        const bool control = timeline.name == track.controlLine || timeline.name == track.pitControlLine;
        timelines.timelines.append({control ? timeline.name + '*' : timeline.name, timeline.pit,
                                    std::llround(timeline.distance / MetresPerMile * InchesPerMile)});
    }
    emitLine(time, timelines.format());
}

void Simulation::emitEntry(SimTime time, int index)
{
    const Car &car = m_cars[index];
    const Entrant &entrant = car.entrant;
    const Driver &driver = entrant.drivers[car.driver];
    emitEntryLine(time, entrant, driver);
    if (m_observer)
        m_observer->entrant(time, index, car.driver);
    if (time > 0) {
        DriverIdMessage id;
        id.transponder = entrant.transponder;
        id.slot = car.driver;
        id.driverName = driver.fullName();
        emitLine(time, id.format());
    }
}

void Simulation::emitEntryLine(SimTime time, const Entrant &entrant, const Driver &driver)
{
    EntryMessage entry;
    entry.head = head();
    entry.number = entrant.number;
    entry.transponder = entrant.transponder;
    entry.driverName = driver.fullName();
    entry.startPosition = race() ? entrant.startPosition : 0;
    entry.items = {entrant.className,
                   entrant.nation,
                   entrant.sponsor,
                   entrant.descriptionCode,
                   entrant.licence,
                   entrant.team,
                   "Dallara",
                   entrant.engine,
                   "",
                   entrant.homeTown};
    emitLine(time, entry.format());
}

LineCrossingMessage Simulation::lineCrossing(const Entrant &entrant, int timeline, SimTime time,
                                             const QByteArray &flag)
{
    LineCrossingMessage line;
    line.head = head();
    line.number = entrant.number;
    line.transponder = entrant.transponder;
    line.timeline = track.timelines[timeline].name;
    line.source = "1";
    line.elapsed = elapsedTicks(time);
    line.flag = flag;
    line.crossingStatus = track.timelines[timeline].pit ? "P" : "T";
    return line;
}

Standing Simulation::standingOf(int index, const QList<int> &order) const
{
    const Car &car = m_cars[index];
    const Entrant &entrant = car.entrant;
    const Driver &driver = entrant.drivers[car.driver];
    Standing standing;
    standing.transponder = entrant.transponder;
    standing.rank = rankOf(index, order);
    standing.qualifyingRank = race() ? entrant.startPosition : standing.rank;
    standing.startPosition = entrant.startPosition;
    standing.bestLapTime = feedTicks(car.fastTime);
    standing.bestLap = car.fastLap;
    standing.lastLapTime = feedTicks(car.lastLapTime);
    standing.laps = car.laps;
    standing.totalTime = car.lapEnds.isEmpty() ? 0 : elapsedTicks(car.lapEnds.value(car.laps));
    for (int lap = 0; lap < 5; ++lap)
        standing.qualifyingLaps[lap] = feedTicks(car.qualifyingLaps[lap]);
    standing.qualifyingTime = feedTicks(car.qualifyingTime);
    standing.qualifyingStatus = car.qualifyingStatus;
    const Car &leader = m_cars[order.first()];
    const double behind = race() ? 0.0 : double(qMax<SimTime>(0, car.fastTime - leader.fastTime)) / Second;
    standing.behindLeader =
        car.fastTime > 0 && leader.fastTime > 0 ? QByteArray::number(behind, 'f', 3) : "--.---";
    standing.behindPrevious = standing.behindLeader;
    if (race() && leader.laps > car.laps) {
        standing.behindLeader = QByteArray::number(leader.laps - car.laps) + " LAPS";
        standing.behindPrevious = standing.behindLeader;
    }
    standing.onTrack = car.state == CarState::Running && car.status == "Active";
    standing.pitStops = car.pitStops;
    standing.lastPitLap = car.lastPitLap;
    standing.trackStatus = car.finished ? "K" : flagText();
    standing.number = entrant.number;
    standing.firstName = driver.firstName;
    standing.lastName = driver.lastName;
    standing.className = entrant.className;
    standing.equipment = entrant.descriptionCode;
    standing.licence = entrant.licence;
    standing.team = entrant.team;
    standing.points = qMax(0, 50 - standing.rank);
    standing.driverId = entrant.transponder % 100000 + 1;
    standing.pushToPass = qMax(0, 200 - 4 * car.laps);
    standing.tyre = QByteArray::number(car.laps % 4);
    const double lap = track.lengthMiles * 3600.0;
    standing.lastLapSpeed = car.lastLapTime > 0 ? lap / (double(car.lastLapTime) / Second) : 0;
    standing.bestLapSpeed = car.fastTime > 0 ? lap / (double(car.fastTime) / Second) : 0;
    standing.passes = car.laps / 3;
    standing.timesPassed = car.laps / 5;
    return standing;
}

void Simulation::emitStandings(SimTime time)
{
    const QList<int> order = standings();
    for (int index : order) {
        OverallMessage overall;
        overall.head = head();
        overall.standing = standingOf(index, order);
        // Each car's timing system sends one of the layouts.
        overall.layout = OverallMessage::Layout(index % 5);
        if (overall.layout == OverallMessage::Layout::TextStatus)
            overall.standing.statusText = "Running";
        emitLine(time, overall.format());
        if (m_observer)
            m_observer->standing(time, index, overall.standing);
    }
}

void Simulation::emitQualifying(int index, SimTime time)
{
    QualifyingMessage qualifying;
    qualifying.head = head();
    qualifying.standing = standingOf(index, standings());
    qualifying.layout = QualifyingMessage::Layout(index % 4);
    if (qualifying.layout == QualifyingMessage::Layout::TextStatus)
        qualifying.standing.statusText =
            qualifying.standing.qualifyingStatus == 103 ? "Qualified" : "On Track";
    emitLine(time, qualifying.format());
}

void Simulation::emitCompletedLap(int index, SimTime time, SimTime lapTime, bool pitLap)
{
    const Car &car = m_cars[index];
    const QList<int> order = standings();
    const int rank = rankOf(index, order);
    const Car &leader = m_cars[order.first()];
    CompletedLapMessage lap;
    lap.head = head();
    lap.messageId = hexText(index + 1) + QByteArray::number(car.laps, 16).toUpper().rightJustified(4, '0');
    lap.rank = rank;
    lap.number = car.entrant.number;
    lap.transponder = car.entrant.transponder;
    lap.laps = car.laps;
    lap.elapsed = elapsedTicks(time);
    lap.lapTime = feedTicks(lapTime);
    lap.lapStatus = pitLap ? "P" : "T";
    lap.fastTime = feedTicks(car.fastTime);
    lap.fastLap = car.fastLap;
    if (race()) {
        lap.lapsBehindLeader = leader.laps - car.laps;
        lap.timeBehindLeader = feedTicks(qMax<SimTime>(0, time - m_firstLapEnd.value(car.laps, time)));
        if (rank > 1) {
            const Car &ahead = m_cars[order[rank - 2]];
            lap.lapsBehindPrevious = ahead.laps - car.laps;
            lap.timeBehindPrevious = feedTicks(qMax<SimTime>(0, time - ahead.lapEnds.value(car.laps, time)));
        }
    } else if (car.fastTime > 0) {
        // Outside races the gaps are between best laps (oval qualifying ranks by the four-lap time instead).
        lap.timeBehindLeader = feedTicks(qMax<SimTime>(0, car.fastTime - leader.fastTime));
        if (rank > 1 && m_cars[order[rank - 2]].fastTime > 0)
            lap.timeBehindPrevious =
                feedTicks(qMax<SimTime>(0, car.fastTime - m_cars[order[rank - 2]].fastTime));
    }
    // The overall rank is the car's place by best lap, in every session.
    lap.overallRank = rankOf(index, timeOrder(&Car::fastTime));
    lap.overallBestTime = feedTicks(car.fastTime);
    lap.status = car.status;
    lap.trackStatus = car.finished ? "K" : flagText();
    lap.pitStops = car.pitStops;
    lap.lastPitLap = car.lastPitLap;
    lap.startPosition = race() ? car.entrant.startPosition : 0;
    lap.lapsLed = car.lapsLed;
    lap.driver = car.entrant.drivers[car.driver].fullName();
    lap.pushToPass = track.pushToPass ? car.pushToPassRemain : 0xFFFF;
    emitLine(time, lap.format());
    if (m_observer)
        m_observer->completedLap(time, index, lap);

    LiveRankMessage live;
    live.head = head();
    live.number = car.entrant.number;
    live.rank = rank;
    live.laps = car.laps;
    live.timeBehindLeader = lap.timeBehindLeader;
    live.gapOnTrack = lap.timeBehindPrevious;
    emitLine(time, live.format());
}

void Simulation::emitTelemetry(int index, SimTime time)
{
    const Car &car = m_cars[index];
    CarCondition condition;
    condition.number = car.entrant.number;
    condition.stintLaps = car.lapsSincePit;
    condition.fuelUsedLitres = car.fuelUsed;
    condition.tyre =
        (track.type == "R" && car.tyreSet % 2 == 0 ? "A" : "P") + QByteArray::number(car.tyreSet);
    condition.pushToPassRemain = car.pushToPassRemain;
    condition.pushToPassEvents = car.pushToPassEvents;
    condition.pushToPassActive = car.pushToPassLap == car.laps;
    condition.sensorBase = 0x4A00 + index * 4;
    TelemetryMessage sample = sampleTelemetry(track, car.plan, time, todMs(time), condition, m_random);
    if (car.timingTelemetry)
        sample.serverStatus = "7";
    emitLine(time, sample.format());
    if (m_observer)
        m_observer->telemetry(time, index, sample);
}

void Simulation::emitBiometrics(int index, SimTime time)
{
    BiometricMessage biometric;
    biometric.number = m_cars[index].entrant.number;
    biometric.heartRate = m_random.normal(m_flag == 'Y' ? 128 : 152, 6);
    biometric.respiration = m_random.normal(30, 3);
    biometric.oxygen = m_random.normal(97, 1);
    biometric.skinTemperature = m_random.normal(36.8, 0.3);
    biometric.values[0] = m_random.normal(37.9, 0.2);
    biometric.values[1] = m_random.normal(2.1, 0.3);
    biometric.values[2] = m_random.normal(58, 4);
    emitLine(time, biometric.format());
}

} // namespace feedsim
