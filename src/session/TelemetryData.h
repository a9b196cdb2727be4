#pragma once

#include "session/RecordLayout.h"

// A car's telemetry sample as held in the competitor record and the per-car telemetry log.

// Other names met for these fields: LiveTelemetry = SampleFlag; ReceivedAt = ArrivalTime; rpm = RPM; gear =
// Gear; steering = Steering; tyretype = TyreType; serverstatus = ServerStatus; OverTakeStatus = OT_Status;
// SectionPace = SectionSpeedFactor; MaxBrake = TelemetryValue5; OverTakeEvent = OT_Event;
// LastTimeline = LastTimeLineIndex; LastTrackLine = TrackTimeLineIndex; LastLineFlag = LastLineTrackStatus;
// LastLineElapsed = LastCrossingTime; BrakeAppliedAt = BrakeCountedTo; ThrottleAppliedAt = ThrottleCountedTo;
// BrakeOnTime = SectionBrake; ThrottleOnTime = SectionThrottle; TimeOfDay = SampleTimeOfDay; SteeringMoments
// = TelemetryValue10; RpmChangedAt = ReceivedAt; TelemetrySource = Source; OverTakeRemain = OT_Remain;
// HasTelemetry = SampleFlag; LastTelemetryTime = ArrivalTime.
struct TTelemetryData
{
    static constexpr int PackedSize = 666;

    // Flag of the telemetry handler; cleared by the line-crossing handler.
    ByteBool SampleFlag;
    // Local date-time at which the sample arrived; 0 when the competitor is added.
    double ArrivalTime = 0.0;
    // Samples received; restarts at 1 after the largest Int32.
    int32_t SampleCount = 0;
    // Local date-time of the first sample counted in `SampleCount`.
    double FirstSampleAt = 0.0;
    // 0 when the competitor is added; written by the telemetry handlers.
    int64_t TelemetryValue2 = 0;
    // Lap distance (`Telemetry` column `Distance`).
    double Distance = 0.0;
    Bytes<8> Reserved37{};
    // Speed (`Speed`).
    double Speed = 0.0;
    // Engine speed (`rpm`).
    double RPM = 0.0;
    // Gear (`gear`).
    double Gear = 0.0;
    // Brake (`brake`).
    double Brake = 0.0;
    // Throttle (`throttle`).
    double Throttle = 0.0;
    // Steering (`steering`).
    double Steering = 0.0;
    // Copied into the telemetry object; written by the telemetry handlers.
    double TelemetryValue3 = 0.0;
    // Tyre pressure front left (`FLP`).
    double FLP = 0.0;
    // Tyre temperature front left (`FLT`).
    double FLT = 0.0;
    // Tyre pressure front right (`FRP`).
    double FRP = 0.0;
    // Tyre temperature front right (`FRT`).
    double FRT = 0.0;
    // Tyre pressure rear left (`RLP`).
    double RLP = 0.0;
    // Tyre temperature rear left (`RLT`).
    double RLT = 0.0;
    // Tyre pressure rear right (`RRP`).
    double RRP = 0.0;
    // Tyre temperature rear right (`RRT`).
    double RRT = 0.0;
    // Tyre sensor id left front (`SensorIdLF`).
    QString SensorIdLF;
    // Tyre sensor id left rear (`SensorIdLR`).
    QString SensorIdLR;
    // Tyre sensor id right front (`SensorIdRF`).
    QString SensorIdRF;
    // Tyre sensor id right rear (`SensorIdRR`).
    QString SensorIdRR;
    // Fuel used (`FuelUsed`).
    double FuelUsed = 0.0;
    // Push-to-pass remaining (`OT_Remain`).
    double OT_Remain = 0.0;
    // Front pressure (`FrontP`).
    double FrontP = 0.0;
    // Driver heart rate (`HeartRate` of the crossing log).
    double HeartRate = 0.0;
    // Driver respiration rate (`RespRate`).
    double RespRate = 0.0;
    // Copied into the telemetry object; written by the biometric handler.
    double TelemetryValue4 = 0.0;
    // Driver skin temperature (`SkinTemp`).
    double SkinTemp = 0.0;
    // Longitudinal acceleration (`LongAcc`).
    double LongAcc = 0.0;
    // Lateral acceleration (`LatAcc`).
    double LatAcc = 0.0;
    // Vertical acceleration (`VertAcc`).
    double VertAcc = 0.0;
    // Value `sc1` of the telemetry message.
    double sc1 = 0.0;
    // Tyre type of the telemetry (`tyretype`).
    QString TyreType;
    // Push-to-pass event (`OT_Event`).
    double OT_Event = 0.0;
    // Push-to-pass active (`OT_Status`).
    ByteBool OT_Status;
    // Push-to-pass enabled (bridge telemetry "Overtake"/"Enabled").
    ByteBool OT_Enabled;
    // Status of the telemetry source (`serverstatus`); 5 when the competitor is added.
    int32_t ServerStatus = 0;
    // Value `FNF` of the telemetry message.
    double FNF = 0.0;
    // Hybrid energy remaining, percent (bridge telemetry "HybridData"/"PctRemain"); shown as a whole number
    // in the scoreboard column "Hybrid".
    double HybridRemain = 0.0;
    // Hybrid deployment active ("HybridData"/"DeployActive"); scoreboard column "DeployActive".
    ByteBool DeployActive;
    // Hybrid regeneration active ("HybridData"/"RegenActive"); scoreboard column "RegenActive".
    ByteBool RegenActive;
    // Fire bottle pressure (bridge telemetry "FireBottle"/"Pressure").
    double FireBottlePressure = 0.0;
    // Fire bottle switch position ("FireBottle"/"SwitchPosition").
    ByteBool FireBottleSwitch;
    // Lap distance of the last line crossed (start distance of the current section), metres.
    double LastLineDistance = 0.0;
    // Time of day of the sample on the timing clock, milliseconds (`TOD`): the telemetry handler takes
    // `SampleTimeOfDay` less the whole minutes (or, for a time given as text with colons, whole hours) by
    // which it differs from the heartbeat's time of day; 0 while no heartbeat time is known.
    double TOD = 0.0;
    // Local date-time of the car's latest crossing of a known timeline.
    double LastCrossingAt = 0.0;
    Bytes<8> Reserved358{};
    // Ratio set by the section handler from the last section time (1 when reset).
    double SectionSpeedFactor = 0.0;
    // Value of the telemetry handler.
    double TelemetryValue5 = 0.0;
    // Index in `SectionList` of the section the car is in; set to the pit-lane section when the competitor is
    // added (-1 when there is none).
    int32_t CurrentSection = 0;
    // Index in `TimeLines` of the latest line crossed; set to the pit-in timeline when the competitor is
    // added (0 when there is none).
    int32_t LastTimeLineIndex = 0;
    // Index of the track timeline equal to the latest line crossed (for a pit line, its track line).
    int32_t TrackTimeLineIndex = 0;
    // Label of the latest line crossed (`LastLine`).
    QString LastLine;
    // Number of the last timeline passed as reported by the telemetry source (bridge telemetry
    // "LastTimeline"); -1 = none.
    int32_t LastTimelineNumber = 0;
    // Flag letter at the latest crossing.
    QString LastLineTrackStatus;
    // Elapsed time of the latest crossing, ticks.
    int32_t LastCrossingTime = 0;
    // Greatest speed seen.
    double MaxSpeed = 0.0;
    // Lap distance at `MaxSpeed`.
    double MaxSpeedDistance = 0.0;
    // Greatest engine speed seen.
    double MaxRPM = 0.0;
    // Lap distance at `MaxRPM`.
    double MaxRPMDistance = 0.0;
    // `SampleTimeOfDay` up to which `SectionBrake` has been counted.
    double BrakeCountedTo = 0.0;
    // `SampleTimeOfDay` up to which `SectionThrottle` has been counted.
    double ThrottleCountedTo = 0.0;
    // Braking time in the current section, ticks: while the sample's `Brake` is at or above the threshold
    // setting, the handlers add (`SampleTimeOfDay` - `BrakeCountedTo`) x `TicksPerMs` and move
    // `BrakeCountedTo` on; written to the section and crossing logs (`Brake`).
    double SectionBrake = 0.0;
    // Throttle time in the current section, ticks, counted the same way from `Throttle` and
    // `ThrottleCountedTo`; written to the section and crossing logs (`Throttle`).
    double SectionThrottle = 0.0;
    // Time of day of the sample on the telemetry source's clock, milliseconds since midnight: the time field
    // of the telemetry message (a number, or a time text with colons converted to milliseconds) or the
    // bridge's "TimeOfDay" (its day fraction x 86400000).
    double SampleTimeOfDay = 0.0;
    // Integer copied into the telemetry object.
    int32_t TelemetryValue10 = 0;
    // Local date-time at which the distance last changed.
    double DistanceChangedAt = 0.0;
    // Local date-time at which the speed last changed.
    double SpeedChangedAt = 0.0;
    // Local date-time set by the telemetry handler.
    double ReceivedAt = 0.0;
    // Local date-time at which the gear last changed.
    double GearChangedAt = 0.0;
    // Local date-time at which the brake value last changed.
    double BrakeChangedAt = 0.0;
    // Local date-time at which the throttle value last changed.
    double ThrottleChangedAt = 0.0;
    // Local date-time at which the steering value last changed.
    double SteeringChangedAt = 0.0;
    // Telemetry source name ("TVTelem", "X2", "LoA" or "---"; "Odran" for samples of the bridge client).
    QString Source;
    // GPS altitude (`GPSAltitude`).
    double GPSAltitude = 0.0;
    // GPS latitude (`GPSLatitude`).
    double GPSLatitude = 0.0;
    // GPS longitude (`GPSLongitude`).
    double GPSLongitude = 0.0;
    // Value of the bridge client's telemetry record.
    double BridgeTelemetry1 = 0.0;
    // Value of the bridge client's telemetry record.
    double BridgeTelemetry2 = 0.0;
    // Value of the bridge client's telemetry record.
    double BridgeTelemetry3 = 0.0;
    Bytes<16> Reserved606{};
    // GPS speed (bridge telemetry "GPS"/"Speed").
    double GPSSpeed = 0.0;
    // GPS satellites in view ("GPS"/"Satellites").
    double GPSSatellites = 0.0;
    // Lap number reported with the sample (bridge telemetry "LapNumber"); -1 = none.
    int32_t LapNumber = 0;
    // Fraction of the lap covered ("LapFraction").
    double LapFraction = 0.0;
    // Heading of the car ("Heading").
    double Heading = 0.0;
    Bytes<8> Reserved658{};

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TTelemetryData> &&...) static void fields(V &v, R &...r)
    {
        v(0, "SampleFlag", r.SampleFlag...);
        v(1, "ArrivalTime", r.ArrivalTime...);
        v(9, "SampleCount", r.SampleCount...);
        v(13, "FirstSampleAt", r.FirstSampleAt...);
        v(21, "TelemetryValue2", r.TelemetryValue2...);
        v(29, "Distance", r.Distance...);
        v(37, "Reserved37", r.Reserved37...);
        v(45, "Speed", r.Speed...);
        v(53, "RPM", r.RPM...);
        v(61, "Gear", r.Gear...);
        v(69, "Brake", r.Brake...);
        v(77, "Throttle", r.Throttle...);
        v(85, "Steering", r.Steering...);
        v(93, "TelemetryValue3", r.TelemetryValue3...);
        v(101, "FLP", r.FLP...);
        v(109, "FLT", r.FLT...);
        v(117, "FRP", r.FRP...);
        v(125, "FRT", r.FRT...);
        v(133, "RLP", r.RLP...);
        v(141, "RLT", r.RLT...);
        v(149, "RRP", r.RRP...);
        v(157, "RRT", r.RRT...);
        v(165, "SensorIdLF", r.SensorIdLF...);
        v(173, "SensorIdLR", r.SensorIdLR...);
        v(181, "SensorIdRF", r.SensorIdRF...);
        v(189, "SensorIdRR", r.SensorIdRR...);
        v(197, "FuelUsed", r.FuelUsed...);
        v(205, "OT_Remain", r.OT_Remain...);
        v(213, "FrontP", r.FrontP...);
        v(221, "HeartRate", r.HeartRate...);
        v(229, "RespRate", r.RespRate...);
        v(237, "TelemetryValue4", r.TelemetryValue4...);
        v(245, "SkinTemp", r.SkinTemp...);
        v(253, "LongAcc", r.LongAcc...);
        v(261, "LatAcc", r.LatAcc...);
        v(269, "VertAcc", r.VertAcc...);
        v(277, "sc1", r.sc1...);
        v(285, "TyreType", r.TyreType...);
        v(293, "OT_Event", r.OT_Event...);
        v(301, "OT_Status", r.OT_Status...);
        v(302, "OT_Enabled", r.OT_Enabled...);
        v(303, "ServerStatus", r.ServerStatus...);
        v(307, "FNF", r.FNF...);
        v(315, "HybridRemain", r.HybridRemain...);
        v(323, "DeployActive", r.DeployActive...);
        v(324, "RegenActive", r.RegenActive...);
        v(325, "FireBottlePressure", r.FireBottlePressure...);
        v(333, "FireBottleSwitch", r.FireBottleSwitch...);
        v(334, "LastLineDistance", r.LastLineDistance...);
        v(342, "TOD", r.TOD...);
        v(350, "LastCrossingAt", r.LastCrossingAt...);
        v(358, "Reserved358", r.Reserved358...);
        v(366, "SectionSpeedFactor", r.SectionSpeedFactor...);
        v(374, "TelemetryValue5", r.TelemetryValue5...);
        v(382, "CurrentSection", r.CurrentSection...);
        v(386, "LastTimeLineIndex", r.LastTimeLineIndex...);
        v(390, "TrackTimeLineIndex", r.TrackTimeLineIndex...);
        v(394, "LastLine", r.LastLine...);
        v(402, "LastTimelineNumber", r.LastTimelineNumber...);
        v(406, "LastLineTrackStatus", r.LastLineTrackStatus...);
        v(414, "LastCrossingTime", r.LastCrossingTime...);
        v(418, "MaxSpeed", r.MaxSpeed...);
        v(426, "MaxSpeedDistance", r.MaxSpeedDistance...);
        v(434, "MaxRPM", r.MaxRPM...);
        v(442, "MaxRPMDistance", r.MaxRPMDistance...);
        v(450, "BrakeCountedTo", r.BrakeCountedTo...);
        v(458, "ThrottleCountedTo", r.ThrottleCountedTo...);
        v(466, "SectionBrake", r.SectionBrake...);
        v(474, "SectionThrottle", r.SectionThrottle...);
        v(482, "SampleTimeOfDay", r.SampleTimeOfDay...);
        v(490, "TelemetryValue10", r.TelemetryValue10...);
        v(494, "DistanceChangedAt", r.DistanceChangedAt...);
        v(502, "SpeedChangedAt", r.SpeedChangedAt...);
        v(510, "ReceivedAt", r.ReceivedAt...);
        v(518, "GearChangedAt", r.GearChangedAt...);
        v(526, "BrakeChangedAt", r.BrakeChangedAt...);
        v(534, "ThrottleChangedAt", r.ThrottleChangedAt...);
        v(542, "SteeringChangedAt", r.SteeringChangedAt...);
        v(550, "Source", r.Source...);
        v(558, "GPSAltitude", r.GPSAltitude...);
        v(566, "GPSLatitude", r.GPSLatitude...);
        v(574, "GPSLongitude", r.GPSLongitude...);
        v(582, "BridgeTelemetry1", r.BridgeTelemetry1...);
        v(590, "BridgeTelemetry2", r.BridgeTelemetry2...);
        v(598, "BridgeTelemetry3", r.BridgeTelemetry3...);
        v(606, "Reserved606", r.Reserved606...);
        v(622, "GPSSpeed", r.GPSSpeed...);
        v(630, "GPSSatellites", r.GPSSatellites...);
        v(638, "LapNumber", r.LapNumber...);
        v(642, "LapFraction", r.LapFraction...);
        v(650, "Heading", r.Heading...);
        v(658, "Reserved658", r.Reserved658...);
    }
};

struct ArrayOfTelemetryData
{
    static constexpr int PackedSize = 20;

    // Car number of the log.
    QString Number;
    // Next write position of the sample ring; the number of samples until it wraps.
    int32_t Count = 0;
    // The car's logged samples in arrival order.
    DynArray<TTelemetryData> Samples;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, ArrayOfTelemetryData> &&...) static void fields(V &v,
                                                                                                  R &...r)
    {
        v(0, "Number", r.Number...);
        v(8, "Count", r.Count...);
        v(12, "Samples", r.Samples...);
    }
};

using ArrayOfTelemLog = DynArray<ArrayOfTelemetryData>;
