// The order of the cars: by laps and time in a race, by best lap (or oval qualifying's four laps) otherwise,
// and a car's place in the standings messages.
#include "feedsim/Simulation.h"

#include <algorithm>

namespace feedsim {

// Gives car indexes, best placed first. Outside a race the order comes from a single time per car;
// in a race it comes from progress, with ties left in entry order by the stable sort.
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
        // On equal laps the car that completed the last one earlier is ahead: 10 laps at 400 s
        // beats 10 laps at 401 s, and both trail a car with 11.
        return x.lapEnds.value(x.laps) < y.lapEnds.value(y.laps);
    });
    return order;
}

// The member pointer lets one sort serve both the best lap and the qualifying time.
QList<int> Simulation::timeOrder(SimTime Car::*time) const
{
    QList<int> order(m_cars.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this, time](int a, int b) {
        const SimTime x = m_cars[a].*time;
        const SimTime y = m_cars[b].*time;
        // Zero means no time yet and sorts last: 0, 41, 40 becomes 40, 41, 0. The inequality keeps
        // two cars without a time equal, which the sort needs for a consistent order.
        return x != y && (y == 0 || (x > 0 && x < y));
    });
    return order;
}

int Simulation::rankOf(int car, const QList<int> &order) const
{
    return int(order.indexOf(car)) + 1;
}

// `order` must be a non-empty list of this field, since its first car is the leader against which
// the gaps are measured.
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
    // Oval qualifying ranks by another time than the best lap, so the leader's best lap can be the
    // slower one; the gap is then held at zero.
    const double behind = race() ? 0.0 : double(qMax<SimTime>(0, car.fastTime - leader.fastTime)) / Second;
    standing.behindLeader =
        car.fastTime > 0 && leader.fastTime > 0 ? QByteArray::number(behind, 'f', 3) : "--.---";
    standing.behindPrevious = standing.behindLeader;
    // Being laps down replaces the time gap, even for a car without a best lap: 48 laps against
    // the leader's 50 gives "2 LAPS".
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
    // Miles times seconds per hour, so that dividing by a lap time in seconds gives mph: 2.5 miles
    // in 40 s is 9000 / 40 = 225. A car without a lap time gets zero instead of a division by
    // zero.
    const double lap = track.lengthMiles * 3600.0;
    standing.lastLapSpeed = car.lastLapTime > 0 ? lap / (double(car.lastLapTime) / Second) : 0;
    standing.bestLapSpeed = car.fastTime > 0 ? lap / (double(car.fastTime) / Second) : 0;
    standing.passes = car.laps / 3;
    standing.timesPassed = car.laps / 5;
    return standing;
}

} // namespace feedsim
