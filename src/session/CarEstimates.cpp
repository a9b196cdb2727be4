/*
 * Keeps one map estimate per display-list index and restarts it on lookup, when the car, crossing
 * or section stored in the entry no longer matches the car passed in.
 */
#include "session/CarEstimates.h"

TCarEstimate &CarEstimates::of(qsizetype index, const TCompetitorInfo &car)
{
    // Growing may move the entries, so a reference from an earlier call must not be held across
    // one with a higher index.
    if (index >= m_entries.size())
        m_entries.resize(index + 1);
    TCarEstimate &entry = m_entries[index];
    const TTelemetryData &telemetry = car.Telemetry;
    if (entry.CarNumber != car.CarNumber || entry.LastCrossingAt != telemetry.LastCrossingAt ||
        entry.CurrentSection != telemetry.CurrentSection) {
        // Must be taken before CarNumber is overwritten, since it decides whether the values
        // below, which outlast a crossing, are cleared.
        const bool sameCar = entry.CarNumber == car.CarNumber;
        entry.CarNumber = car.CarNumber;
        entry.LastCrossingAt = telemetry.LastCrossingAt;
        entry.CurrentSection = telemetry.CurrentSection;
        entry.EstimatedLapDistance = telemetry.LastLineDistance;
        entry.EstimateTime = telemetry.LastCrossingAt;
        entry.DisplayLapDistance = telemetry.LastLineDistance;
        if (!sameCar) {
            entry.GapToReference = 0;
            entry.PassAroundEligible = false;
            entry.GPSOffMapLogTime = 0;
        }
    }
    return entry;
}

void CarEstimates::followView(bool replay)
{
    if (replay != m_replay)
        m_entries.clear();
    m_replay = replay;
}

CarEstimates &DisplayCarEstimates()
{
    static CarEstimates estimates;
    return estimates;
}

void UnstickCars(ArrayOfCompetitors &cars, TTrackData &track)
{
    for (TCompetitorInfo &car : cars)
        car.LastLineTime = 0;
    for (TTimeLine &line : track.TimeLines)
        line.LastElapsedTime = 0;
}
