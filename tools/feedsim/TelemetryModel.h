#pragma once

#include "feedsim/FeedLine.h"
#include "feedsim/FeedMessages.h"

namespace feedsim {

class Random;
struct LapPlan;
struct TrackLayout;

// What the car's data logger knows besides its position on the lap.
struct CarCondition
{
    QByteArray number;
    int stintLaps = 0;
    double fuelUsedLitres = 0;
    QByteArray tyre;
    int pushToPassRemain = 0;
    int pushToPassEvents = 0;
    bool pushToPassActive = false;
    int sensorBase = 0;
};

// One telemetry sample of a car following `plan` at `time`.
TelemetryMessage sampleTelemetry(const TrackLayout &track, const LapPlan &plan, SimTime time,
                                 qint64 timeOfDayMs, const CarCondition &car, Random &random);

} // namespace feedsim
