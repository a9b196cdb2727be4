/*
 * Merges a telemetry sample into a car's record channel by channel. A channel without a value
 * leaves the earlier reading in place, so samples carrying different channels build up one current
 * picture. A speed value decides whether the sample is counted as an arrival, and the maxima come
 * last because they read the merged values.
 */
#include "bridge/UpdateTelemetry.h"

#include "common/Saturate.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"

#include <limits>

namespace {

// Copies a channel that has a value.
void copy(double &into, double value)
{
    if (hasValue(value))
        into = value;
}

} // namespace

qint32 UpdateTelemetry(const QString &RegNr, const BridgeTelemetrySample &Telemetry, bool addMissing,
                       double now)
{
    const qint32 index = FindCompetitor(RegNr, -1, addMissing, -1, -1, false);
    if (index < 0 || index >= LiveCompetitors.size())
        return -1;
    TCompetitorInfo &car = LiveCompetitors[index];
    TTelemetryData &t = car.Telemetry;
    const BridgeTelemetrySample &s = Telemetry;
    // Once positive, the time of the first sample is kept, whichever channels that sample held.
    if (t.FirstSampleAt <= 0)
        t.FirstSampleAt = now;
    // A sample without a speed still merges its other channels but leaves the count, the flag and
    // the arrival time alone.
    if (hasValue(s.Speed)) {
        // At the largest 32-bit value the count restarts at 1 instead of overflowing.
        t.SampleCount = t.SampleCount == std::numeric_limits<int32_t>::max() ? 1 : t.SampleCount + 1;
        t.Speed = s.Speed;
        t.SampleFlag = true;
        t.ServerStatus = 7;
        t.ArrivalTime = now;
    }
    copy(t.RPM, s.RPM);
    copy(t.Gear, s.Gear);
    copy(t.Brake, s.Brake);
    copy(t.Throttle, s.Throttle);
    copy(t.Steering, s.Steering);
    // The two flags have no test of their own; they are taken only together with a HybridRemain
    // value.
    if (hasValue(s.HybridRemain)) {
        t.HybridRemain = s.HybridRemain;
        t.DeployActive = s.DeployActive;
        t.RegenActive = s.RegenActive;
    }
    if (hasValue(s.OverTakeRemain)) {
        t.OT_Remain = s.OverTakeRemain;
        car.PushToPass = SaturatingTrunc<qint32>(s.OverTakeRemain);
    }
    copy(t.LongAcc, s.AccelLongitudinal);
    copy(t.LatAcc, s.AccelLateral);
    copy(t.VertAcc, s.AccelVertical);
    copy(t.Distance, s.LapDistance);
    copy(t.GPSSpeed, s.GPSSpeed);
    copy(t.GPSSatellites, s.GPSSatellites);
    copy(t.FuelUsed, s.FuelUsed);
    copy(t.Heading, s.Heading);
    copy(t.LapFraction, s.LapFraction);
    if (hasValue(s.FireBottlePressure)) {
        t.FireBottlePressure = s.FireBottlePressure;
        t.FireBottleSwitch = s.FireBottleSwitch;
    }
    // A longitude of exactly 0 counts as no position, and latitude and altitude are then skipped
    // as well.
    if (hasValue(s.GPSLongitude) && s.GPSLongitude != 0) {
        t.GPSLongitude = s.GPSLongitude;
        copy(t.GPSLatitude, s.GPSLatitude);
        copy(t.GPSAltitude, s.GPSAltitude);
    }
    // The sample's time of day is the one the model keeps for the car.
    if (s.MessageTimeOfDay != 0)
        t.SampleTimeOfDay = s.MessageTimeOfDay;
    else if (s.TimeOfDay != 0)
        t.SampleTimeOfDay = s.TimeOfDay;
    // A negative number means not given, whereas lap 0 is stored; the timeline number below
    // follows the same rule.
    if (s.LapNumber >= 0)
        t.LapNumber = s.LapNumber;
    if (s.LastTimeline >= 0)
        t.LastTimelineNumber = s.LastTimeline;
    t.Source = s.Source;
    t.MaxSpeed = std::max(t.MaxSpeed, t.Speed);
    t.MaxRPM = std::max(t.MaxRPM, t.RPM);
    return index;
}
