#pragma once

#include "session/TelemetryData.h"

// One telemetry sample as an object of a lap's telemetry list; never stored in files.
class TTelemetryObj
{
public:
    double ArrivalTime = 0.0;
    double TOD = 0.0;
    double Distance = 0.0;
    double Speed = 0.0;
    double RPM = 0.0;
    double Gear = 0.0;
    double Brake = 0.0;
    double Throttle = 0.0;
    double Steering = 0.0;
    double TelemetryValue3 = 0.0;
    double FLP = 0.0;
    double FLT = 0.0;
    double FRP = 0.0;
    double FRT = 0.0;
    double RLP = 0.0;
    double RLT = 0.0;
    double RRP = 0.0;
    double RRT = 0.0;
    QString SensorIdLF;
    QString SensorIdLR;
    QString SensorIdRF;
    QString SensorIdRR;
    double FuelUsed = 0.0;
    double OT_Remain = 0.0;
    double FrontP = 0.0;
    double HeartRate = 0.0;
    double RespRate = 0.0;
    double TelemetryValue4 = 0.0;
    double SkinTemp = 0.0;
    double LongAcc = 0.0;
    double LatAcc = 0.0;
    double VertAcc = 0.0;
    double sc1 = 0.0;
    QString TyreType;
    double OT_Event = 0.0;
    bool OT_Status = false;
    int32_t ServerStatus = 0;
    double FNF = 0.0;
    double GPSAltitude = 0.0;
    double GPSLatitude = 0.0;
    double GPSLongitude = 0.0;
    double LastLineDistance = 0.0;
    double SectionSpeedFactor = 0.0;
    double TelemetryValue5 = 0.0;
    int32_t CurrentSection = 0;
    int32_t LastTimeLineIndex = 0;
    int32_t TrackTimeLineIndex = 0;
    QString LastLine;
    QString LastLineTrackStatus;
    int32_t LastCrossingTime = 0;
    double MaxSpeed = 0.0;
    double MaxSpeedDistance = 0.0;
    double MaxRPM = 0.0;
    double MaxRPMDistance = 0.0;
    double BrakeCountedTo = 0.0;
    double ThrottleCountedTo = 0.0;
    double SectionBrake = 0.0;
    double SectionThrottle = 0.0;
    double SampleTimeOfDay = 0.0;
    int32_t TelemetryValue10 = 0;
    int32_t Lap = 0; // the car's CrossingLap when the sample was taken

    // The object of a sample: every field of the same name, and the lap the car was on.
    static std::unique_ptr<TTelemetryObj> fromSample(const TTelemetryData &sample, int32_t lap);

    std::unique_ptr<TTelemetryObj> Clone() const;
};

// A copy of a telemetry list with clones of its objects; null for null, and null when copying fails
// (a partly built list is never returned). Null items are skipped.
TelemetryListRef CloneTelemetryList(const TelemetryListRef &list);
