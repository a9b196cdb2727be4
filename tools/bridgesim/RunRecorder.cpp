/*
 * Turns the callbacks of one simulated session into JSON records and pushes each to the sink as it
 * is made. Callbacks carry session time; at() shifts it to the race clock, and add() does so for
 * most records. sessionOpened() must come first, as it sets the pointers and sizes the lists the
 * others index, and entrant() must introduce a car before its results are written. State carries
 * over between callbacks: a pit entry crossing times a later pit stop, a completed lap fills later
 * results, and the last flag message colours the run and section records.
 */
#include "bridgesim/RunRecorder.h"

#include "bridgesim/RaceIds.h"
#include "bridgesim/TrackRecords.h"

#include <QJsonArray>
#include <QTimeZone>

namespace bridgesim {

using feedsim::SimTicksPerSecond;
using feedsim::SimTime;

namespace {

// The race information system's flag numbers: green, yellow, red, white, chequered, cold; anything else
// is "unflagged".
int flagNumber(QByteArrayView flag)
{
    // The position in the string is the number: G is 0, Y is 1, C is 5. An empty flag has no
    // front() to read, so it becomes U, which is not in the string and ends up as 6.
    const qsizetype at = QByteArrayView("GYRWKC").indexOf(flag.isEmpty() ? 'U' : flag.front());
    return at < 0 ? 6 : int(at);
}

QString text(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

QString compass(qint64 direction)
{
    static const char *const points[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                         "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    // The circle has 256 steps and each point covers 16 of them. Adding 128, half of the divisor,
    // rounds to the nearest point: 64 gives 1152 / 256 = 4, which is E. The last remainder wraps
    // the top end: 255 gives 16, which becomes 0, N again. The direction is expected to be 0 or
    // more.
    return QLatin1String(points[((direction % 256) * 16 + 128) / 256 % 16]);
}

double milesPerHour(double miles, SimTime duration)
{
    // A duration of zero or less gives speed 0 instead of a division by zero. One mile in 40
    // seconds gives 90.
    return duration > 0 ? miles * 3600.0 * SimTicksPerSecond / double(duration) : 0.0;
}

int tyreType(const QByteArray &tyre)
{
    // Text that starts with neither letter, empty text included, gives 0.
    return tyre.startsWith('A') ? 1 : tyre.startsWith('W') ? 2 : 0;
}

} // namespace

RunRecorder::RunRecorder(const RunSetup &setup, Sink sink)
    : m_setup(setup)
    , m_sink(std::move(sink))
{
    // Until the first flag() call a run record therefore reads as unflagged.
    m_flag.flag = "U";
}

void RunRecorder::add(SimTime sessionTime, const char *type, const QJsonObject &json, bool ofRun,
                      Channel channel)
{
    // Run 0 is where records common to all runs are filed; RefreshBurst sends them ahead of a
    // run's own. The time is shifted to the race clock here, so callers pass plain session time.
    m_sink(makeRecord(at(sessionTime), ofRun ? m_setup.id : 0, type, json, channel));
}

qint64 RunRecorder::nextId(const char *type)
{
    // A counter starts at 0 and is raised before use, so the first lap of the practice run is
    // 100000001 and that of any other run 200000001. Each type counts by itself: a lap and a
    // crossing may carry the same number.
    return ids::recordBase(m_setup.id) + ++m_counters[type];
}

QString RunRecorder::carNumber(int car) const
{
    return text(entrantOf(car).number);
}

// Unlike the callbacks this takes race clock time, so it can be asked for at any moment, even
// before sessionOpened(), when the names are empty. Callers inside the class must pass at(time).
TimedRecord RunRecorder::runRecord(SimTime time) const
{
    const SimTime sessionTime = time - m_setup.offset;
    const QByteArray flag = m_flag.flag.isEmpty() ? QByteArray("U") : m_flag.flag;
    // Before the green the session is warming up; its state runs 0 to 5 with the flag from then on.
    const int state = flag == "U" ? 6 : flagNumber(flag);
    // The time left stands still until the green and does not fall below zero. With the green at
    // 600 and the end at 1000, session time 200 gives 400, 900 gives 100 and 1200 gives 0. A
    // session without a positive end reports 0.
    const SimTime toGo = m_end > 0 ? qMax<SimTime>(0, m_end - qMax(sessionTime, m_green)) : 0;
    const QJsonObject json{
        {"Id", m_setup.id},
        {"Name", m_description ? text(m_description->runName) : QString()},
        {"Preamble", m_description ? text(m_description->sessionCode) : QString()},
        {"RunType", m_setup.runType},
        {"StartTime", m_setup.clock.epochTicks(at(m_green))},
        {"ElapsedStartTime", m_setup.clock.epochTicks(at(m_green))},
        {"FinishAtLap", m_totalLaps},
        {"TimeToGo", RaceClock::ticks100ns(toGo)},
        {"Active", m_setup.active},
        {"EventId", ids::Event},
        {"TrackSolutionId", ids::TrackSolution},
        {"CurrentFlagState", m_ended ? 5 : state},
        {"CurrentTrackState", flagNumber(flag)},
        {"FlagTotalTime", QJsonObject{{"Green", RaceClock::ticks100ns(m_flag.greenTime)},
                                      {"Yellow", RaceClock::ticks100ns(m_flag.yellowTime)},
                                      {"Red", RaceClock::ticks100ns(m_flag.redTime)}}},
        {"FlagTotalLaps",
         QJsonObject{{"Green", m_flag.greenLaps}, {"Yellow", m_flag.yellowLaps}, {"Red", 0}}},
    };
    // Built directly and not through add(), which would apply the session offset a second time.
    // The record is filed under run 0, though its Id names the run.
    return makeRecord(time, 0, "Run", json);
}

void RunRecorder::sessionOpened(const feedsim::SessionOpening &session)
{
    // Only addresses are kept, so the description, track and entrants must stay alive and in place
    // for as long as the recorder is used.
    m_description = &session.description;
    m_track = &session.track;
    m_entrants = &session.entrants;
    m_green = session.green;
    m_totalLaps = session.totalLaps;
    m_end = session.end;
    // A car number in the callbacks is an index into both this list and the entrants, so the two
    // must have the same size.
    m_cars = QList<Car>(session.entrants.size());
    // -1 marks a timeline nobody has crossed yet; 0 would not do, as it is a valid session time.
    m_lastCrossing = QList<SimTime>(session.track.timelines.size(), -1);

    // The event is given the one UTC day on which the session's time 0 falls, from 00:00 to 23:59.
    const QDate day = m_setup.clock.dateTimeAt(at(0)).date();
    const auto dayTime = [&](int hour, int minute) -> QString {
        return QDateTime(day, QTime(hour, minute), QTimeZone::utc()).toString(u"yyyy-MM-ddTHH:mm:ss") +
               QLatin1String("+00:00");
    };
    add(0, "Series",
        QJsonObject{{"Id", ids::Series}, {"Preamble", "SIM"}, {"Name", "Sim Series"}, {"Active", true}},
        false);
    add(0, "Event",
        {{"Id", ids::Event},
         {"TrackId", ids::Track},
         {"SeriesId", ids::Series},
         {"Name", text(session.description.eventName)},
         {"BeginDate", dayTime(0, 0)},
         {"EndDate", dayTime(23, 59)},
         {"Round", 1}},
        false);
    // The run goes out after the series and the event whose ids it and the event refer to, and the
    // track records follow. They take race clock time and go straight to the sink, as does the
    // comment that closes them.
    m_sink(runRecord(at(0)));
    for (const TimedRecord &record : trackRecords(session.track, at(0)))
        m_sink(record);
    m_sink(makeComment(at(0), 0, "TrackInfo Complete."));
}

// Reads the driver from the car's state, so entrant() has to store a new driver before it calls
// this.
QJsonObject RunRecorder::competitorRecord(int car) const
{
    const feedsim::Entrant &entrant = entrantOf(car);
    return {{"Id", ids::competitor(car)},
            {"RunId", m_setup.id},
            {"CarNo", carNumber(car)},
            {"DriverId", ids::driver(car, m_cars[car].driver)},
            {"EntrantId", ids::entrant(car)},
            {"SeriesId", ids::Series},
            {"Class", text(entrant.className)},
            {"Transponder", entrant.transponder},
            {"TranponderBackup", entrant.transponder + 1},
            {"IsActive", true},
            {"IsMainTransponderOwner", true},
            {"IsBackupTransponderOwner", false}};
}

// May be called again for the same car, for instance with another driver: the team, entrant and
// driver records go out on the first call, and later calls send just the competitor record with
// the new DriverId.
void RunRecorder::entrant(SimTime time, int car, int driver)
{
    Car &state = m_cars[car];
    state.driver = driver;
    const feedsim::Entrant &entrant = entrantOf(car);
    if (!state.entered) {
        state.entered = true;
        if (!m_teams.contains(entrant.team)) {
            // The size is read before the insertion, so teams are numbered from 0 in order of
            // appearance: ids 3000, 3001 and so on. A second car of a team finds the name present
            // and sends no team record again.
            m_teams.insert(entrant.team, int(m_teams.size()));
            add(time, "Team", {{"Id", ids::team(m_teams.value(entrant.team))}, {"Name", text(entrant.team)}},
                false);
        }
        add(time, "Entrant",
            {{"Id", ids::entrant(car)},
             {"TeamId", ids::team(m_teams.value(entrant.team))},
             {"SeriesId", ids::Series},
             {"Class", text(entrant.className)},
             {"Name", text(entrant.team)},
             {"CarNo", carNumber(car)},
             {"Engine", text(entrant.engine)},
             {"Chassis", "Dallara"},
             {"Tire", "Firestone"}},
            false);
        // All drivers of the car are announced at once, so a later change of driver can refer to
        // an id already sent. Driver 1 of car 3 is 5000 + 30 + 1 = 5031.
        for (int d = 0; d < entrant.drivers.size(); ++d)
            add(time, "Driver",
                {{"Id", ids::driver(car, d)},
                 {"FirstName", text(entrant.drivers[d].firstName)},
                 {"LastName", text(entrant.drivers[d].lastName)},
                 {"Hometown", text(entrant.homeTown)},
                 {"License", text(entrant.licence)}},
                false);
    }
    add(time, "Competitor", competitorRecord(car));
}

QJsonObject RunRecorder::lapTimes(qint64 micros, int laps) const
{
    return {{"Time", micros}, {"Laps", laps}};
}

void RunRecorder::crossing(SimTime time, int car, int timeline, int laps,
                           const feedsim::LineCrossingMessage &line)
{
    const bool pit = m_track->timelines[timeline].pit;
    // Copied before the list is updated below, as the gap is measured to whichever car crossed
    // this timeline last.
    const SimTime previous = m_lastCrossing[timeline];
    QJsonObject json{{"Id", nextId("LineCrossing")},
                     {"Resend", false},
                     {"RunId", m_setup.id},
                     {"CarNo", carNumber(car)},
                     {"ResultId", ids::result(m_setup.id, car)},
                     {"LoopId", ids::loop(timeline)},
                     {"ElapsedTime", RaceClock::durationText(line.elapsed)},
                     {"LineCrossingTimeTicks", m_setup.clock.epochTicks(at(time))},
                     {"LineCrossingType", 0},
                     {"TrackState", flagNumber(line.flag)},
                     {"IsInPit", pit},
                     {"TireType", 0},
                     {"LapCount", laps},
                     {"LeaderLap", m_leaderLaps},
                     {"FlagState", flagNumber(line.flag)}};
    // The first crossing of a timeline has nobody ahead and carries no LiveGap. A car 5000 ticks
    // later, half a second, gets Ahead 5000000.
    if (previous >= 0)
        json.insert("LiveGap", QJsonObject{{"Ahead", RaceClock::ticks100ns(time - previous)}, {"Behind", 0}});
    add(time, "LineCrossing", json);
    m_lastCrossing[timeline] = time;
    // Remembered for pitStop(), which measures the time in the pit lane from here. Each new pit
    // entry overwrites the one before.
    if (m_track->timelines[timeline].name == m_track->pitIn)
        m_cars[car].pitIn = time;
}

void RunRecorder::sectionTime(SimTime time, int car, const feedsim::SectionMessage &section)
{
    int index = 0;
    // A name that is not in the layout leaves the index at the number of sections; the length is
    // then 0 and so is the speed.
    while (index < m_track->sections.size() && m_track->sections[index].name != section.section)
        ++index;
    const double miles =
        index < m_track->sections.size() ? m_track->sections[index].length / feedsim::MetresPerMile : 0;
    // The callback comes at the section's exit, so the entry is found by going back by the section
    // time, both in microseconds of the day.
    const qint64 exit = m_setup.clock.dayMicros(at(time));
    // Elapsed time counts from the green and is held at 0 before it. The flag fields come from the
    // last flag message.
    add(time, "SectionTime",
        {{"Id", nextId("SectionTime")},
         {"RunId", m_setup.id},
         {"SectionId", ids::section(index)},
         {"ResultId", ids::result(m_setup.id, car)},
         {"ElapsedTime", RaceClock::durationText(qMax<SimTime>(0, time - m_green))},
         {"EntryTime", exit - RaceClock::micros(section.sectionTime)},
         {"ExitTime", exit},
         {"Time", RaceClock::micros(section.sectionTime)},
         {"SectionSpeed", milesPerHour(miles, section.sectionTime)},
         {"LapCount", section.lap},
         {"LeaderLap", m_leaderLaps},
         {"FlagState", flagNumber(m_flag.flag)},
         {"TrackState", flagNumber(m_flag.flag)},
         {"TireType", 0},
         {"Resend", false},
         {"CarNo", carNumber(car)}});
}

void RunRecorder::completedLap(SimTime time, int car, const feedsim::CompletedLapMessage &lap)
{
    Car &state = m_cars[car];
    // Kept for standing(), which takes the status, the gaps and the laps led from the car's last
    // completed lap.
    state.lastLap = lap;
    state.hasLap = true;
    state.lapsLed = int(lap.lapsLed);
    // Raised before the record is built, so the leader's own lap already shows the new LeaderLap.
    // Taking the maximum keeps a lapped car from pulling it back.
    m_leaderLaps = qMax(m_leaderLaps, int(lap.laps));
    ++state.stintLaps;
    const bool pitLap = lap.lapStatus == "P";
    QJsonObject telemetry{{"TireType", 0}};
    // With the value 0xFFFF the key is left out of the telemetry, so that the number is not sent
    // as an amount.
    if (lap.pushToPass != 0xFFFF)
        telemetry.insert("OvertakeRemaining", lap.pushToPass);
    // The callback comes at the end of the lap, so EntryTime goes back by the lap time. Diff is
    // measured to the leader and Gap to the car in front.
    add(time, "Lap",
        {{"Id", nextId("Lap")},
         {"RunId", m_setup.id},
         {"CarNo", carNumber(car)},
         {"ResultId", ids::result(m_setup.id, car)},
         {"LapCount", lap.laps},
         {"LapTime", RaceClock::micros(lap.lapTime)},
         {"LapSpeed", milesPerHour(m_track->lengthMiles, lap.lapTime)},
         {"EntryTime", m_setup.clock.dayMicros(at(time)) - RaceClock::micros(lap.lapTime)},
         {"LeaderLap", m_leaderLaps},
         {"StintLap", state.stintLaps},
         {"TowLap", false},
         {"Pit", pitLap},
         {"ElapsedTime", RaceClock::durationText(lap.elapsed)},
         {"TireType", 0},
         {"FlagState", flagNumber(lap.trackStatus)},
         {"TrackState", flagNumber(lap.trackStatus)},
         {"Manual", false},
         {"Telemetry", telemetry},
         {"Diff", lapTimes(RaceClock::micros(lap.timeBehindLeader), int(lap.lapsBehindLeader))},
         {"Gap", lapTimes(RaceClock::micros(lap.timeBehindPrevious), int(lap.lapsBehindPrevious))}});
    // Reset after the record is out, so the pit lap still counts as the last of its stint: ten
    // laps with the pit on the tenth give StintLap 1 to 10, and the next lap starts at 1 again.
    if (pitLap)
        state.stintLaps = 0;
}

void RunRecorder::pitStop(SimTime time, int car, const feedsim::PitStopTimeMessage &stop)
{
    const Car &state = m_cars[car];
    // One message may list several stops, and each becomes a record with its own id. They share
    // one PitLaneTime, measured from the car's latest pit entry, or 0 if it has not crossed that
    // line.
    for (const auto &[lap, hundredths] : stop.stops)
        add(time, "PitStop",
            {{"Id", nextId("PitStop")},
             {"RunId", m_setup.id},
             {"CarNo", carNumber(car)},
             {"PitStopTime", hundredths},
             // Ten-thousandths of a second: the simulation's own tick.
             {"PitLaneTime", state.pitIn >= 0 ? time - state.pitIn : 0},
             {"Lap", lap}});
}

QJsonObject RunRecorder::flagRecord(const FlagPeriod &period, SimTime end) const
{
    // The Id joins run and period number, such as 812-3 for the third period of run 812. The
    // opening and the closing record of a period carry the same Id, so the second is an update of
    // the first.
    QJsonObject json{{"Id", QStringLiteral("%1-%2").arg(m_setup.id).arg(period.number)},
                     {"RunId", m_setup.id},
                     {"FlagState", flagNumber(QByteArrayView(&period.flag, 1))},
                     {"TrackState", flagNumber(QByteArrayView(&period.flag, 1))},
                     {"FlagStartTime", m_setup.clock.jsonDateTime(at(period.start))}};
    // A negative end means the period is still running, and the record goes without FlagEndTime.
    if (end >= 0)
        json.insert("FlagEndTime", m_setup.clock.jsonDateTime(at(end)));
    return json;
}

void RunRecorder::flag(SimTime time, const feedsim::FlagMessage &flag)
{
    // Stored even when the colour is unchanged, because the message also brings the flag totals
    // that runRecord() reports.
    m_flag = flag;
    const char letter = flag.flag.isEmpty() ? 'U' : flag.flag.front();
    // Number 0 means no period has begun. Without that test a first flag of U would equal the
    // default letter and open no period.
    if (m_period.number == 0 || letter != m_period.flag) {
        if (m_period.number > 0)
            add(time, "Flag", flagRecord(m_period, time));
        // The old period was closed at this same time, so periods join without a gap. Green at 0
        // and yellow at 50000 send period 1 open, period 1 with its end, then period 2 open.
        m_period = {letter, time, m_period.number + 1};
        add(time, "Flag", flagRecord(m_period, -1));
    }
    // Comes after m_flag is stored, so the run record shows the new flag and totals.
    m_sink(runRecord(at(time)));
}

// Sends a car's result under an Id that stays the same for the whole run, 812004 for car 4 of run
// 812, so each call updates the last. It merges the standing with what entrant() and
// completedLap() left in the car's state; before the first lap the gaps are those of an empty lap
// message and the status is Active.
void RunRecorder::standing(SimTime time, int car, const feedsim::Standing &standing)
{
    const Car &state = m_cars[car];
    const feedsim::Entrant &entrant = entrantOf(car);
    const feedsim::Driver &driver = entrant.drivers.value(state.driver);
    // 36000000 ticks are one hour, so 50 laps of 2.5 miles in that time average 125. With no time
    // run the average is set to 0 below, which avoids dividing by zero.
    const double hours = double(standing.totalTime) / (3600.0 * SimTicksPerSecond);
    const auto lapRecord = [&](SimTime lapTime, double speed, qint64 number) {
        QJsonObject json{{"Time", RaceClock::micros(lapTime)}, {"Speed", speed}};
        // A negative number leaves out Number and RunId. The last lap is passed -1 for this, and a
        // best lap does the same when its number is negative.
        if (number >= 0) {
            json.insert("Number", number);
            json.insert("RunId", m_setup.id);
        }
        return json;
    };
    const feedsim::CompletedLapMessage &lap = state.lastLap;
    add(time, "Results",
        {{"Id", ids::result(m_setup.id, car)},
         {"CarNo", carNumber(car)},
         {"StartPosition", standing.startPosition},
         {"LiveRank", standing.rank},
         {"Rank", standing.rank},
         {"Laps", standing.laps},
         {"LapsLed", state.lapsLed},
         {"TotalTime", RaceClock::micros(standing.totalTime)},
         {"AverageSpeed", hours > 0 ? standing.laps * m_track->lengthMiles / hours : 0.0},
         {"Status", state.hasLap ? text(lap.status) : QStringLiteral("Active")},
         {"Eqipment", text(standing.equipment)},
         {"Comment", QString()},
         {"OffTrack", standing.offTrack},
         {"RunId", m_setup.id},
         {"EntrantId", ids::entrant(car)},
         {"Transponder", QJsonArray{QString::number(standing.transponder)}},
         {"Driver", QJsonObject{{"Id", ids::driver(car, state.driver)},
                                {"FirstName", text(driver.firstName)},
                                {"LastName", text(driver.lastName)},
                                {"Hometown", text(entrant.homeTown)},
                                {"License", text(standing.licence)}}},
         {"Team", QJsonObject{{"Name", text(standing.team)}, {"Id", ids::team(m_teams.value(entrant.team))}}},
         {"BestLap", lapRecord(standing.bestLapTime, standing.bestLapSpeed, standing.bestLap)},
         {"LastLap", lapRecord(standing.lastLapTime, standing.lastLapSpeed, -1)},
         {"Diff", lapTimes(RaceClock::micros(lap.timeBehindLeader), int(lap.lapsBehindLeader))},
         {"Gap", lapTimes(RaceClock::micros(lap.timeBehindPrevious), int(lap.lapsBehindPrevious))},
         {"PitStops", QJsonObject{{"Total", standing.pitStops}, {"PitLastLap", standing.lastPitLap}}},
         {"Points", QJsonObject{{"Driver", standing.points}, {"Entrant", standing.points}, {"Engine", 0}}},
         {"RacePasses", QJsonObject{{"Total", standing.passes}, {"Passed", standing.timesPassed}}},
         {"Telemetry",
          QJsonObject{{"OvertakeRemaining", standing.pushToPass}, {"TireType", standing.tyre.toInt() % 3}}}});
}

void RunRecorder::weather(SimTime time, const feedsim::WeatherMessage &weather)
{
    // The pit cart reads the station of the feed; a second station out on the track reads a little apart.
    struct Station
    {
        const char *location;
        double ambient;
        double humidity;
        double wind;
    };
    // The figures are offsets added to the feed's reading, not readings: an ambient of 80 gives 80
    // at the first station and 81.5 at the second. Dew point, pressure and wind direction are the
    // same for both.
    const Station stations[] = {{"Pit Cart", 0, 0, 0}, {"Turn 3 Tower", 1.5, -2.0, 3.0}};
    for (const Station &station : stations) {
        const double ambient = double(weather.ambient) + station.ambient;
        // Each station gets its own record and id, so one message sends two. Humidity and pressure
        // arrive in hundredths: 5500 is 55 at the first station and 53 at the second.
        add(time, "Weather",
            {{"Id", nextId("Weather")},
             {"MessageTime", m_setup.clock.jsonDateTime(at(time))},
             {"AmbientTemperature", ambient},
             {"AmbientTemperatureHigh", ambient + 3},
             {"AmbientTemperatureLow", ambient - 4},
             {"HeatIndex", double(weather.heatIndex) + station.ambient},
             {"DewPoint", double(weather.dewPoint)},
             {"RelativeHumidity", weather.humidity / 100.0 + station.humidity},
             {"BarometricPressure", weather.pressure / 100.0},
             {"BarometricPressureN3", 0},
             {"BarometricPressureStatus", 0},
             {"WindSpeed", double(weather.windSpeed) + station.wind},
             {"WindDirection", compass(weather.windDirection)},
             {"RainToday", 0},
             {"RainLastHour", 0},
             {"Location", QLatin1String(station.location)}});
    }
    // A sensor reading is in hundredths of a degree Celsius, while Temperature is sent in tenths:
    // 4250 goes out as 425 and, in Fahrenheit, as 42.5 * 9 / 5 + 32 = 108.5.
    for (const auto &[timeline, hundredths] : weather.sensors) {
        const double celsius = hundredths / 100.0;
        add(time, "TrackTemperature",
            {{"Id", nextId("TrackTemperature")},
             {"LoopId", ids::loop(m_track->timelineIndex(timeline))},
             {"LoopName", text(timeline)},
             {"Temperature", hundredths / 10.0},
             {"TempFahrenheit", celsius * 9 / 5 + 32},
             {"LastTemperatureTime", m_setup.clock.jsonDateTime(at(time))}});
    }
}

void RunRecorder::telemetry(SimTime time, int car, const feedsim::TelemetryMessage &sample)
{
    const QString number = carNumber(car);
    const QString timeOfDay = m_setup.clock.jsonDateTime(at(time));
    // One sample becomes two lists of a single item each, on the telemetry channel. The two kinds
    // count separately and can reach the same number, so the letters B and L keep their ids apart.
    const QJsonObject base{{"Id", QStringLiteral("B%1").arg(nextId("BaseTelemetry"))},
                           {"SeriesId", ids::Series},
                           {"Number", number},
                           {"TimeOfDay", timeOfDay},
                           {"Speed", sample.speed},
                           {"RPM", sample.rpm},
                           {"Gear", sample.gear},
                           {"Brake", sample.brake},
                           {"Throttle", sample.throttle},
                           {"Steering", sample.steering},
                           {"TireType", tyreType(sample.tyre)}};
    add(time, "BaseTelemetryList", {{"Items", QJsonArray{base}}}, true, Channel::Telemetry);
    const QJsonObject location{{"Id", QStringLiteral("L%1").arg(nextId("LocationTelemetry"))},
                               {"SeriesId", ids::Series},
                               {"Number", number},
                               {"TimeOfDay", timeOfDay},
                               {"GPS", QJsonObject{{"Longitude", sample.longitude},
                                                   {"Latitude", sample.latitude},
                                                   {"Altitude", sample.altitude},
                                                   {"Speed", sample.speed},
                                                   {"Satellites", 14}}},
                               {"Acceleration", QJsonObject{{"Longitudinal", sample.longitudinalG},
                                                            {"Lateral", sample.lateralG},
                                                            {"Vertical", sample.verticalG}}},
                               {"LapFraction", sample.distance / m_track->lapLength()},
                               {"TireType", tyreType(sample.tyre)}};
    add(time, "LocationTelemetryList", {{"Items", QJsonArray{location}}}, true, Channel::Telemetry);
}

void RunRecorder::announcement(SimTime time, const QByteArray &text)
{
    // The parameter hides the file's text() helper, so the conversion from Latin-1 is written out
    // here.
    add(time, "Message",
        {{"Id", nextId("Message")},
         {"RunId", m_setup.id},
         {"MessageTime", m_setup.clock.epochTicks(at(time))},
         {"MessageType", 0},
         {"MessageText", QString::fromLatin1(text)}});
}

void RunRecorder::sessionEnded(SimTime time)
{
    // Set before the run record is made, so that it reports flag state 5. The track state keeps
    // the last flag shown, and later run records stay ended too.
    m_ended = true;
    m_sink(runRecord(at(time)));
}

} // namespace bridgesim
