// The simulation set up from its configuration, and the queue of timed events that drives it.
#include "feedsim/Simulation.h"

#include "feedsim/SimulationObserver.h"

#include <QTimeZone>
#include <cmath>

namespace feedsim {

namespace {

QDateTime defaultStart()
{
    return QDateTime(QDate(2026, 5, 24), QTime(15, 0), QTimeZone::utc());
}

} // namespace

// Builds the whole session from the configuration and ends by queueing its first events. All
// chance comes from m_random, so moving or adding a draw here changes the feed that a seed gives.
// Any tick rate other than 1 becomes 10.
Simulation::Simulation(const SimulationConfig &config, SimulationObserver *observer)
    : ticksPerMs(config.ticksPerMs == 1 ? 1 : 10)
    , m_config(config)
    , m_observer(observer)
    , m_random(config.seed)
    , m_weather(m_random)
{
    const bool oval = config.track == TrackKind::Oval;
    track = oval ? ovalTrack() : roadCourse();
    // Without a set number, an oval car has one driver and a road course car two.
    const int drivers = config.driversPerCar > 0 ? config.driversPerCar : (oval ? 1 : 2);
    entrants = makeEntrants(qBound(1, config.cars, MaxCars), drivers, oval, m_random);

    const QDateTime start = config.start.isValid() ? config.start.toUTC() : defaultStart();
    // The start was converted to UTC above, which ReportWriter relies on when it takes the time of
    // day from the epoch seconds.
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

    // Lists for each timeline the sections that end there; there may be none or several. The full
    // lap is left out although it too ends at a timeline.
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
        // Laps on one tank, different from car to car. On an oval with a 45-second lap, 22 minutes
        // are 1320 / 45 = 29 whole laps, and the draw makes that 27 to 30.
        car.fuelWindow = int(fuelMinutes * 60 / track.baseLapSeconds) + m_random.range(-2, 1);
        // A count of 0 or less means that every car sends telemetry, provided the rate is above 0.
        car.telemetry = config.telemetryRate > 0 && (config.telemetryCars <= 0 || i < config.telemetryCars);
        car.pushToPassRemain = track.pushToPass ? 200 : 0;
        m_cars.append(car);
    }
    const int telemetryCount = config.telemetryCars <= 0
                                   ? int(entrants.size())
                                   : std::min(config.telemetryCars, int(entrants.size()));
    // Stops one short, so the last of the telemetry cars keeps timingTelemetry unset; with a
    // single such car none has it.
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
        // A lap count wins over minutes, and with neither the race runs a default number of laps.
        // A race by laps sets no m_sessionEnd here, so that only a timed one gets a TimeUp event.
        if (config.laps > 0 || config.minutes <= 0) {
            m_totalLaps = config.laps > 0 ? config.laps : (oval ? 200 : 60);
            // Allows 8 percent over the base pace: 200 laps of 45 seconds are expected to take
            // 9720 seconds, or 162 minutes.
            expected = seconds(m_totalLaps * track.baseLapSeconds * 1.08);
        } else {
            m_sessionEnd = m_green + config.minutes * Minute;
            expected = config.minutes * Minute;
        }
    } else if (ovalQualifying()) {
        // The expected length grows with the field at 330 seconds a car; a time limit applies only
        // if minutes are given.
        expected = m_cars.size() * 330 * Second;
        if (config.minutes > 0)
            m_sessionEnd = m_green + config.minutes * Minute;
    } else {
        const int minutes =
            config.minutes > 0 ? config.minutes : (config.session == SessionKind::Practice ? 60 : 30);
        m_sessionEnd = m_green + minutes * Minute;
        expected = minutes * Minute;
    }
    // Last resort against a session that does not finish by itself. An expected 120 minutes puts
    // it 420 minutes after the green flag. openSession works the expected length back out of this
    // sum, so both places must change together.
    m_hardStop = m_green + expected * 3 + 60 * Minute;

    openSession();
}

// Handles events only until there is a line to give, since one event may yield several lines or
// none. Lines still waiting are handed out before the end is noticed, so those of the last event
// are not lost.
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
    // The running number gives events of the same time a fixed order to be sorted by, which a time
    // alone could not.
    m_events.push({time, m_eventOrder++, kind, car});
}

void Simulation::handle(const Event &event)
{
    const SimTime t = event.time;
    // The first event past the limit queues the closing at its own time and is then handled as
    // usual. m_closing keeps later events from queueing it again.
    if (t > m_hardStop && event.kind != EventKind::End && !m_closing) {
        m_closing = true;
        schedule(t, EventKind::Close);
    }
    switch (event.kind) {
    case EventKind::Heartbeat:
        emitHeartbeat(t);
        // The periodic events queue their own successor, so the queue does not run dry by itself;
        // it is the End event that stops next.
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
        // A car that is not running sends nothing, but its event goes on being queued, so
        // telemetry resumes when the car does.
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
        // A caution that falls due under another flag or after the chequered flag is dropped, not
        // put off.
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
        // Events due in these five seconds are still handled.
        schedule(t + 5 * Second, EventKind::End);
        break;
    case EventKind::End:
        m_ended = true;
        if (m_observer) {
            // The order is worked out once so that all cars are ranked against the same standings.
            // They go out before sessionEnded, as the observer's final classification.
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
    // The observer hears of the session before the first line goes out, because ReportWriter sets
    // up here what its other callbacks use.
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
        // At least one tick, so that a very high rate does not round to an interval of zero.
        const SimTime interval = qMax<SimTime>(1, seconds(1.0 / m_config.telemetryRate));
        int biometricCars = 0;
        for (int i = 0; i < m_cars.size(); ++i) {
            if (!m_cars[i].telemetry)
                continue;
            // Spreads the cars over one interval so they do not all report at once: of 40 cars,
            // car 10 starts a quarter of an interval after the green flag.
            schedule(m_green + interval * i / m_cars.size(), EventKind::Telemetry, i);
            // Only the first four telemetry cars send biometrics.
            if (biometricCars++ < 4)
                schedule(m_green + Second * i / m_cars.size(), EventKind::Biometrics, i);
        }
    }

    int cautions = m_config.cautions;
    // A negative setting means automatic: one caution, plus one for each full 90 minutes expected
    // in a race. At 162 minutes that makes 2. Other sessions get none.
    if (cautions < 0)
        cautions = race() ? int((m_hardStop - m_green - 60 * Minute) / 3 / (90 * Minute)) + 1 : 0;
    const SimTime expected = (m_hardStop - m_green - 60 * Minute) / 3;
    // Divides the expected length evenly, then shifts each point by chance. Two cautions in 9720
    // seconds aim at 3240 and 6480, and the first falls between 2754 and 3564 seconds after the
    // green flag.
    for (int i = 0; i < cautions; ++i)
        schedule(m_green + SimTime(expected * (i + 1) / (cautions + 1) * m_random.uniform(0.85, 1.1)),
                 EventKind::Caution);
}

} // namespace feedsim
