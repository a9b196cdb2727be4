// The session's flags and race control: the start, the cautions, the time running out, the chequered flag
// and the end once every car is in.
#include "feedsim/Simulation.h"

namespace feedsim {

namespace {

// Moves the session from flag to flag and keeps the green and yellow clocks that the messages
// report. startGreen sets the cars going, throwCaution and timeUp act at a given time, and leadLap
// decides what depends on the leader crossing the line: pit opening, restart, white and chequered
// flag. They change the flag through setFlag, which banks the time under the old flag before it
// switches. After the chequered flag, allParkedCheck schedules the close once the field is in.
const char *const CautionReasons[] = {"DEBRIS IN TURN 3", "CAR STOPPED ON TRACK", "CONTACT IN TURN 1",
                                      "SPIN IN TURN 4", "FLUID ON TRACK"};

} // namespace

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
            // Each row of two follows 0.55 s behind the one before, its second car 0.08 s behind
            // the first: the car at index 3 crosses 0.55 + 0.08 = 0.63 s after the green.
            const SimTime crossing = time + seconds((i / 2) * 0.55 + (i % 2) * 0.08);
            car.plan = planRollingStart(track, time, crossing, car.entrant.pace * 1.05);
            car.nextCrossing = 0;
            schedule(crossing, EventKind::Crossing, i);
        }
    } else if (ovalQualifying()) {
        schedule(time + 20 * Second, EventKind::Departure, m_qualifyingNext++);
    } else {
        // A 20-minute session spreads the departures over 6 minutes, a 60-minute one over the
        // 10-minute cap instead of 18.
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
    // In a lap race a fifth of the distance sets the length, kept between 2 and the number drawn:
    // with 5 drawn, 20 laps give 4, 50 laps give 5 and 5 laps give 2.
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
    // A timed race goes on after this: leadLap reads the mark and gives the chequered flag to the
    // next car that completes a new leading lap.
    m_timeUp = true;
    if (race()) {
        setFlag(time, 'W');
        announce(time, "TIME EXPIRED - WHITE FLAG TO THE LEADER");
        return;
    }
    m_chequered = true;
    setFlag(time, 'K');
    announce(time, "CHECKERED FLAG - SESSION COMPLETE");
    // Cars still in the garage will not run any more; left as they are, they would keep
    // allParkedCheck from closing the session.
    for (int i = 0; i < m_cars.size(); ++i)
        if (m_cars[i].state == CarState::Garage)
            m_cars[i].state = CarState::Parked;
    allParkedCheck(time);
}

void Simulation::setFlag(SimTime time, char flag)
{
    if (flag == m_flag)
        return;
    // Both sums need the old flag and its start, so they come before the switch. Yellow at 300 s
    // and green again at 420 s bank 300 s of green, then 120 s of yellow.
    m_greenTime = greenTimeAt(time);
    m_yellowTime = yellowTimeAt(time);
    m_flag = flag;
    m_flagStart = qMax(time, m_green);
    emitFlag(time);
    static const char *const names[] = {"GREEN", "YELLOW", "WHITE", "CHECKERED", "COLD"};
    const int name = QByteArray("GYWKC").indexOf(flag);
    if (name >= 0)
        textMessage(time, "T", QByteArray(names[name]) + " flag");
}

void Simulation::leadLap(int index, SimTime time)
{
    Car &car = m_cars[index];
    // The index is the lap number, with the start at 0, so one entry per lap must go in, in order.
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
            // With one lap left the restart shows white at once; after a green here the leader's
            // next crossing would already bring the chequered flag.
            setFlag(time, m_totalLaps > 0 && car.laps == m_totalLaps - 1 ? 'W' : 'G');
            announce(time, "GREEN FLAG - RESTART");
        }
    } else if (m_totalLaps > 0 && car.laps == m_totalLaps - 1 && m_flag == 'G') {
        setFlag(time, 'W');
        announce(time, "WHITE FLAG - ONE LAP TO GO");
    }
}

SimTime Simulation::flagOutFor(SimTime time) const
{
    return qMax<SimTime>(0, time - qMax(m_flagStart, m_green));
}

SimTime Simulation::greenTimeAt(SimTime time) const
{
    return m_greenTime + (m_flag == 'G' || m_flag == 'W' ? flagOutFor(time) : 0);
}

SimTime Simulation::yellowTimeAt(SimTime time) const
{
    return m_yellowTime + (m_flag == 'Y' ? flagOutFor(time) : 0);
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

bool Simulation::restartWithin(int leaderCrossings, SimTime time) const
{
    const int leaderLaps = int(m_firstLapEnd.size()) - 1;
    const SimTime cautionLap = seconds(track.baseLapSeconds * track.cautionFactor);
    // With a caution length of 4 and 2 caution laps done, two more crossings are enough; the time
    // test assumes that the leader keeps lapping at caution pace.
    return m_cautionLaps + leaderCrossings >= m_cautionLength ||
           (m_totalLaps > 0 && leaderLaps + leaderCrossings >= m_totalLaps) || m_timeUp ||
           (m_sessionEnd > 0 && time + leaderCrossings * cautionLap >= m_sessionEnd);
}

} // namespace feedsim
