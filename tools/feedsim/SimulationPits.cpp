// The cars in the pit lane: leaving the garage, the stops and when a car comes in for one, and parking.
#include "feedsim/Simulation.h"

namespace feedsim {

// Ends with the car either parked, once the session is over, or on an out lap with its first
// crossing scheduled. The session end is tested only when positive, so a session with no time
// limit is stopped by the chequered flag alone.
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
        // continueCar counts this down each time the car goes on from the track. A value of 3
        // gives two more laps, then the in lap when it reaches zero.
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
    // continueCar picks the new driver when the car enters the garage, but the entry is reported
    // only on departure. Clearing the flag keeps the next departure from repeating it.
    if (car.driverChange) {
        emitEntry(time, index);
        car.driverChange = false;
    }
    schedule(car.plan.crossings.first().time, EventKind::Crossing, index);
}

// Chooses what a car does after a finished lap: `atPitLine` separates a car in the pit lane from
// one still on the track. A finished car parks in the first case and gets a cool-down in lap in
// the second.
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
            // The floor of 5 seconds applies to the drawn time only; a driver change adds its 12
            // seconds on top.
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
        // A timed session has no lap total, so it is never near its end here. In a race of 200
        // laps a car can still be called in after 194 laps, but not after 195.
        const bool nearEnd = m_totalLaps > 0 && m_totalLaps - car.laps < 6;
        // With a fuel window of 32 laps a stop is due from lap 31 of the stint, while a caution
        // with open pits brings the car in from lap 8.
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

void Simulation::park(int index, SimTime time)
{
    Car &car = m_cars[index];
    // Set before the scan below, so that the last car to park counts itself and can end oval
    // qualifying. The chequered test lets that happen only once.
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

} // namespace feedsim
