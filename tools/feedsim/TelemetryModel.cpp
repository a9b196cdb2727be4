/*
 * Makes up a telemetry sample that hangs together from a car's planned position. The plan yields
 * distance and speed; the distance picks the segment's pace and a wave along the track, and from
 * these follow speed, then gear, then engine speed, with the pedals and steering in step. Stint
 * data such as fuel and tyre is taken from the car's condition. Noise comes from the caller's
 * generator, so adding, removing or reordering draws changes whatever is drawn after them.
 */
#include "feedsim/TelemetryModel.h"

#include "feedsim/LapPlan.h"
#include "feedsim/Random.h"
#include "feedsim/TrackLayout.h"

#include <cmath>

namespace feedsim {

namespace {

constexpr double MphPerMetrePerSecond = 3600.0 / MetresPerMile;
// The road-wheel angle at full lock: steering is sent as a signed fraction of it.
constexpr double FullLockDegrees = 45.0;

// A distance on a boundary belongs to the segment that starts there. Outside all segments the
// neutral pace 1.0 applies.
double segmentPace(const TrackLayout &track, double distance)
{
    for (const TrackSegment &segment : track.segments)
        if (distance >= segment.from && distance < segment.to)
            return segment.pace;
    return 1.0;
}

} // namespace

TelemetryMessage sampleTelemetry(const TrackLayout &track, const LapPlan &plan, SimTime time,
                                 qint64 timeOfDayMs, const CarCondition &car, Random &random)
{
    TelemetryMessage sample;
    sample.number = car.number;
    sample.timeOfDayMs = timeOfDayMs;

    double distance = 0;
    double metresPerSecond = 0;
    int leg = 0;
    plan.positionAt(time, distance, metresPerSecond, leg);
    const double pace = segmentPace(track, distance);
    const bool oval = track.type == "O";
    // Within a leg the car is slowest in the middle of a corner and fastest at the end of a straight.
    const double phase = std::sin(2 * M_PI * distance / 400.0);
    // At the crest of the wave 200 mph becomes 188 in a segment with pace below 1, and 208
    // elsewhere.
    const double speed = metresPerSecond * MphPerMetrePerSecond * (1.0 + (pace < 1 ? -0.06 : 0.04) * phase);

    sample.distance = distance;
    sample.speed = qMax(0.0, speed + random.normal(0, 0.4));
    const double gearSpan = oval ? 38.0 : 30.0;
    // On an oval 100 mph is 2.63 spans of 38, hence third gear, and the 0.63 left over puts the
    // engine at about 10340 rpm before noise. Below 1 mph the car is in neutral and idles.
    sample.gear = sample.speed < 1 ? 0 : qBound(1, 1 + int(sample.speed / gearSpan), 6);
    const double gearShare = sample.gear == 0 ? 0 : std::fmod(sample.speed, gearSpan) / gearSpan;
    sample.rpm = sample.gear == 0 ? 1800 : int(7500 + 4500 * gearShare + random.normal(0, 60));
    // The lowest pace of ovalTrack() is 0.97, so cars there never brake; on the road course they
    // do in the slow segments. Throttle is zero whenever this is true.
    const bool braking = pace < 0.92 && phase > 0.3;
    sample.brake = braking ? qBound(0.0, 55 + 40 * phase + random.normal(0, 4), 100.0) : 0.0;
    sample.throttle = sample.gear == 0 ? 0.0
                      : braking
                          ? 0.0
                          : qBound(0.0, (pace >= 1 ? 100 : 70 - 20 * phase) + random.normal(0, 2), 100.0);
    const double steeringDegrees =
        (oval ? -6.0 : (pace < 1 ? -18.0 * phase : 2.0 * phase)) + random.normal(0, 0.5);
    sample.steering = steeringDegrees / FullLockDegrees;

    // Tyres warm up over the first four laps of a stint. After two laps the factor is 0.5, which
    // gives the first tyre a pressure of 1.67 and a temperature of 68 before noise.
    const double warm = qMin(1.0, car.stintLaps / 4.0);
    for (int tyre = 0; tyre < 4; ++tyre) {
        sample.tyrePressure[tyre] = 1.55 + 0.24 * warm + 0.03 * tyre + random.normal(0, 0.0035);
        sample.tyreTemperature[tyre] =
            45 + 45 * warm + 0.25 * car.stintLaps + (oval && tyre % 2 == 1 ? 6 : 0) + random.normal(0, 0.4);
        sample.sensorIds[tyre] = QByteArray::number(car.sensorBase + tyre, 16).toUpper();
    }
    sample.lateralG = (oval ? 3.1 : 2.5 * std::abs(phase)) * (sample.speed > 1 ? 1 : 0);
    sample.longitudinalG = braking ? -2.8 : (sample.throttle > 90 ? 0.6 : 0.1);
    sample.verticalG = 1.0 + random.normal(0, 0.05);
    sample.fuelUsed = car.fuelUsedLitres;
    sample.tyre = car.tyre;
    sample.pushToPassEvents = car.pushToPassEvents;
    sample.pushToPassRemain = car.pushToPassRemain;
    // Push-to-pass is pressed on the straights of the lap the driver chose to use it.
    sample.pushToPassActive = car.pushToPassActive && pace > 1.2;

    // One turn per lap, so the altitude makes three waves between 216 and 224 and meets itself at
    // the line.
    const double angle = 2 * M_PI * distance / track.lapLength();
    sample.altitude = 220 + 4 * std::sin(angle * 3);
    const GpsPosition position = track.position(distance);
    sample.latitude = position.latitude;
    sample.longitude = position.longitude;
    return sample;
}

} // namespace feedsim
