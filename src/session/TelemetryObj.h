#pragma once

#include "session/TelemetryData.h"

// One telemetry sample as an object of a lap's telemetry list; never stored in files. It keeps what the lap
// traces draw (time of day, lap distance and the six channels) and the sample's lap, no more: every lap of a
// long race keeps its samples, close to a million in 24 hours.
class TTelemetryObj
{
public:
    double TOD = 0.0;
    double Distance = 0.0;
    double Speed = 0.0;
    double RPM = 0.0;
    double Gear = 0.0;
    double Brake = 0.0;
    double Throttle = 0.0;
    double Steering = 0.0;
    int32_t Lap = 0; // the car's CrossingLap when the sample was taken

    // The object of a sample: its fields of the same names, and the lap the car was on.
    static std::unique_ptr<TTelemetryObj> fromSample(const TTelemetryData &sample, int32_t lap);

    std::unique_ptr<TTelemetryObj> Clone() const;
};

// A copy of a telemetry list with clones of its objects; null for null, and null when copying fails
// (a partly built list is never returned). Null items are skipped.
TelemetryListRef CloneTelemetryList(const TelemetryListRef &list);
