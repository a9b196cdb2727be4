// The timing system's messages the simulation writes: each as a `$` line in feed order, and told to the
// observer.
#include "feedsim/Simulation.h"
#include "feedsim/SimulationObserver.h"
#include "feedsim/TelemetryModel.h"

#include <QTimeZone>
#include <cmath>

namespace feedsim {

// Turns the simulation's state into messages, each filled in, formatted and queued by emitLine in
// the order of the calls. head numbers a message when it is called, so a message should be queued
// before the next one asks for its head. The methods read the state as it stands, so callers
// update laps, flags and clocks first. Where an observer is set, many of the messages also go to
// it after their line is queued, with the same figures as the feed.
MessageHead Simulation::head(char mode)
{
    // The counter goes up before use, so the first message has id 1; calling this for a message
    // that is then not sent would leave a gap.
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
    // The list of the leaders' lap ends has the start as entry 0, so 11 entries mean 10 laps done:
    // 40 to go in a 50-lap race.
    if (m_totalLaps > 0)
        heartbeat.lapsToGo =
            qMax(0, m_totalLaps - int(m_firstLapEnd.size() > 0 ? m_firstLapEnd.size() - 1 : 0));
    // Before the green the clock stands at the full session length, and after the end it stays at
    // 0.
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
    // Green and yellow time go out in whole seconds, 90.9 s as 90, while the flag's start below is
    // in feed ticks.
    heartbeat.greenSeconds = greenTimeAt(time) / Second;
    heartbeat.yellowSeconds = yellowTimeAt(time) / Second;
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
    // leadLap, which runs just in races, is what sets the leader, so this stays 0 in practice and
    // qualifying.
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
    // setFlag has banked the old flag's time and restarted the clock by now, so a change of flag
    // reports the totals up to this moment.
    flag.greenTime = feedTicks(greenTimeAt(time));
    flag.greenLaps = m_greenLaps;
    flag.yellowTime = feedTicks(yellowTimeAt(time));
    flag.yellowLaps = m_yellowLaps;
    flag.cautions = m_cautions;
    flag.leader = m_leader >= 0 ? m_cars[m_leader].entrant.number : QByteArray();
    flag.leadChanges = m_leadChanges;
    const double hours = double(qMax<SimTime>(0, time - m_green)) / (3600.0 * Second);
    const int leaderLaps = m_firstLapEnd.isEmpty() ? 0 : int(m_firstLapEnd.size()) - 1;
    // Ten laps of 2.5 miles in a quarter of an hour give 100 mph. Without a completed lap or any
    // time since the green it stays 0, which also avoids a division by zero.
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
    // Humidity, pressure and the sensors go out in hundredths, so 29.92 inches becomes 2992; the
    // air temperatures and the wind speed are rounded to whole units.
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

    // Holds just when the call falls on the exact tick of a ten-minute mark, counted from the
    // start of the simulation and not from the green; time 0 counts too.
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

    // The track's name, type and length head both the sections' and the timelines' message.
    const auto describeTrack = [&](auto &message) {
        // head still takes a number from the counter, so the next ordinary message skips one even
        // though this id is replaced.
        message.head = head();
        message.head.id = 1;
        message.trackName = track.name;
        message.trackType = track.type;
        message.lengthMiles = track.lengthMiles;
    };
    const auto inches = [](double metres) { return std::llround(metres / MetresPerMile * InchesPerMile); };

    TrackMessage trackMessage;
    describeTrack(trackMessage);
    for (const TrackSection &section : track.sections)
        trackMessage.sections.append({section.name, inches(section.length), section.start, section.end});
    emitLine(time, trackMessage.format());

    TrackTimelineMessage timelines;
    describeTrack(timelines);
    for (const TrackTimeline &timeline : track.timelines) {
        // The asterisk marks the control lines in this message alone; the sections above refer to
        // the timelines by their plain names.
        const bool control = timeline.name == track.controlLine || timeline.name == track.pitControlLine;
        timelines.timelines.append(
            {control ? timeline.name + '*' : timeline.name, timeline.pit, inches(timeline.distance)});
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
    // At time 0 the entry goes out alone. Later, as when a new driver leaves the pits, this second
    // message names who is in the car; it is given no head and so uses up no id.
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
    // The fields carry no names, just their position, so the blank one has to stay to keep the
    // home town in tenth place.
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

// Builds the message without sending it, so crossLine can both emit it and hand it to the
// observer. Its id is taken here. The caller chooses the flag, because a finished car is shown the
// chequered one.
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
    // advanceQualifyingRun sets 103 once the four timed laps are in, and completeLap calls it
    // first, so the line that ends the run already reads Qualified.
    if (qualifying.layout == QualifyingMessage::Layout::TextStatus)
        qualifying.standing.statusText =
            qualifying.standing.qualifyingStatus == 103 ? "Qualified" : "On Track";
    emitLine(time, qualifying.format());
}

// Reports a lap that completeLap has already booked: the lap count, best lap, status and lap ends
// must be up to date. In a race leadLap also comes first, so the leader's lap already shows the
// flag it brought out.
void Simulation::emitCompletedLap(int index, SimTime time, SimTime lapTime, bool pitLap)
{
    const Car &car = m_cars[index];
    const QList<int> order = standings();
    const int rank = rankOf(index, order);
    const Car &leader = m_cars[order.first()];
    CompletedLapMessage lap;
    lap.head = head();
    // The lap number follows the car's part as four hex digits, so lap 26 ends the id in 001A.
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
        // The gap is taken at the same lap: if the first car ended lap 12 at 600 s and this one at
        // 603.5 s, it is 3.5 s behind even when the leader has gone further. A missing entry falls
        // back to the current time and gives 0.
        lap.timeBehindLeader = feedTicks(qMax<SimTime>(0, time - m_firstLapEnd.value(car.laps, time)));
        if (rank > 1) {
            // Ranks count from 1 and the list from 0, so the car ahead of rank 3 is at index 1.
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

void Simulation::emitInvalidLap(const Car &car, SimTime time)
{
    InvalidLapMessage invalid;
    invalid.head = head();
    invalid.number = car.entrant.number;
    invalid.transponder = car.entrant.transponder;
    invalid.elapsed = elapsedTicks(time);
    emitLine(time, invalid.format());
}

void Simulation::emitDeletedLap(const Car &car, SimTime time, char mode)
{
    DeleteLapMessage deleted;
    deleted.head = head(mode);
    deleted.transponder = car.entrant.transponder;
    deleted.number = car.entrant.number;
    // Has to go out before the car completes another lap, since the number is that of its latest.
    deleted.lap = car.laps;
    deleted.elapsed = elapsedTicks(time);
    emitLine(time, deleted.format());
}

void Simulation::emitTelemetry(int index, SimTime time)
{
    const Car &car = m_cars[index];
    CarCondition condition;
    condition.number = car.entrant.number;
    condition.stintLaps = car.lapsSincePit;
    condition.fuelUsedLitres = car.fuelUsed;
    // Even sets on a road course are marked A, all others P: set 2 is A2 there and P2 elsewhere.
    condition.tyre =
        (track.type == "R" && car.tyreSet % 2 == 0 ? "A" : "P") + QByteArray::number(car.tyreSet);
    condition.pushToPassRemain = car.pushToPassRemain;
    condition.pushToPassEvents = car.pushToPassEvents;
    // completeLap stores the lap count at which the use begins, so this holds until the car
    // completes its next lap.
    condition.pushToPassActive = car.pushToPassLap == car.laps;
    // Sensor numbers start four apart from car to car: index 3 starts at 0x4A0C.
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
    // Heart rate centres on 128 under yellow and on 152 otherwise. These draws come from the
    // generator the whole simulation shares, so adding or reordering one changes what is drawn
    // after it.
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
