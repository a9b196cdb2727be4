// The safety car: out of the pit lane as the leader ends a caution's first lap, ahead of the field at caution
// pace, and into the pit lane again on the lap before the restart.
#include "feedsim/Simulation.h"

namespace feedsim {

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

} // namespace feedsim
