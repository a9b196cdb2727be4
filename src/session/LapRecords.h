#pragma once

#include "session/RecordLayout.h"

// One lap of a car with its section times and line crossings, and the small records that index laps.

// Other names met for these fields: StartElapsed = StartTime; EndElapsed = EndTime; StartDateTime =
// StartStamp; EndDateTime = EndStamp; PushToPassUsed = SectionFlag; PushToPass = OT_Remain; DateTime =
// EndStamp; PitStopTime = StopTime.
struct TSectionTimes
{
    static constexpr int PackedSize = 157;

    QString SpareString0;
    // Lap number the section time belongs to; -1 in prepared laps.
    int32_t Lap = 0;
    // Section name (`Section` column).
    QString Section;
    // Section time, ticks (`SectionTime` column); in delta laps the difference.
    int64_t SectionTime = 0;
    // Time from the lap start to the end of the section, ticks (`ElapsedTime` column).
    int64_t ElapsedTime = 0;
    // Time of day at the end line, ticks (`TOD` column).
    int64_t TOD = 0;
    // Time at the start line, ticks; in pit-lane passages the pit-in time.
    int64_t StartTime = 0;
    // Time at the end line, ticks; 0 = not closed.
    int64_t EndTime = 0;
    // Date-time of the start crossing.
    double StartStamp = 0.0;
    // Date-time of the end crossing.
    double EndStamp = 0.0;
    // Gap to the car ahead at the end line, ticks (`GapOnTrack` column).
    int32_t GapOnTrack = 0;
    // Car ahead at the end line (`PriorCar` column).
    QString PriorCar;
    // Crossing status at the end line, "T" on track or "P" in the pit lane (`Status` column).
    QString Status;
    // Flag letter at the end line (`TrackStatus` column).
    QString TrackStatus;
    // Running position at the end line; in derived laps the section's rank.
    int32_t Rank = 0;
    // Times the car was passed in the section.
    int32_t TimesPassed = 0;
    // Passes the car made in the section.
    int32_t Passes = 0;
    // Flag of the section handler.
    ByteBool SectionFlag;
    // Push-to-pass seconds remaining at the end line.
    int32_t OT_Remain = 0;
    // Push-to-pass seconds used within the section.
    int32_t OT_Used = 0;
    // Brake value (`Brake` column).
    double Brake = 0.0;
    // Throttle value (`Throttle` column).
    double Throttle = 0.0;
    // Steering moments counted in this section of this lap.
    int32_t SteeringMoments = 0;
    Bytes<8> Reserved145{};
    // In pit-lane passages: the stop time of the bridge client's pit-stop record, ticks; 0 otherwise.
    int32_t StopTime = 0;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TSectionTimes> &&...) static void fields(V &v, R &...r)
    {
        v(0, "SpareString0", r.SpareString0...);
        v(8, "Lap", r.Lap...);
        v(12, "Section", r.Section...);
        v(20, "SectionTime", r.SectionTime...);
        v(28, "ElapsedTime", r.ElapsedTime...);
        v(36, "TOD", r.TOD...);
        v(44, "StartTime", r.StartTime...);
        v(52, "EndTime", r.EndTime...);
        v(60, "StartStamp", r.StartStamp...);
        v(68, "EndStamp", r.EndStamp...);
        v(76, "GapOnTrack", r.GapOnTrack...);
        v(80, "PriorCar", r.PriorCar...);
        v(88, "Status", r.Status...);
        v(96, "TrackStatus", r.TrackStatus...);
        v(104, "Rank", r.Rank...);
        v(108, "TimesPassed", r.TimesPassed...);
        v(112, "Passes", r.Passes...);
        v(116, "SectionFlag", r.SectionFlag...);
        v(117, "OT_Remain", r.OT_Remain...);
        v(121, "OT_Used", r.OT_Used...);
        v(125, "Brake", r.Brake...);
        v(133, "Throttle", r.Throttle...);
        v(141, "SteeringMoments", r.SteeringMoments...);
        v(145, "Reserved145", r.Reserved145...);
        v(153, "StopTime", r.StopTime...);
    }
};

struct TCrossingInfo
{
    static constexpr int PackedSize = 125;

    // Car number of the crossing.
    QString Number;
    // Session elapsed time at the crossing, ticks (`ElapsedTime` column); in prepared and reference laps the
    // time from the control line to this timeline (`TimeToLine`).
    int64_t ElapsedTime = 0;
    // Time of day at the crossing, ticks (`TOD` column).
    int64_t TOD = 0;
    // Flag letter at the crossing (`TrackStatus` column).
    QString TrackStatus;
    // "T" on track, "P" in the pit lane (`CrossingStatus` column).
    QString CrossingStatus;
    QString Source;
    // Lap number in which the car crossed.
    int32_t Lap = 0;
    Bytes<4> Reserved52{};
    // Car that crossed the line before this one (`PriorCar` column).
    QString PriorCar;
    // Gap to that car, ticks (`GapOnTrack` column).
    int64_t GapOnTrack = 0;
    Bytes<1> Reserved72{};
    // Push-to-pass event count (`OT_Event` column).
    int32_t OT_Event = 0;
    // Push-to-pass remaining (`OT_Remain` column).
    int32_t OT_Remain = 0;
    // Label of the crossed timeline (`TimeLine` column).
    QString TimeLine;
    // Brake value (`Brake` column).
    double Brake = 0.0;
    // Throttle value (`Throttle` column).
    double Throttle = 0.0;
    // Running position of the car at the crossing.
    int32_t TrackPosition = 0;
    Bytes<8> Reserved109{};
    // Date-time of the crossing: start date plus start time of day plus elapsed time.
    double TimeStamp = 0.0;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TCrossingInfo> &&...) static void fields(V &v, R &...r)
    {
        v(0, "Number", r.Number...);
        v(8, "ElapsedTime", r.ElapsedTime...);
        v(16, "TOD", r.TOD...);
        v(24, "TrackStatus", r.TrackStatus...);
        v(32, "CrossingStatus", r.CrossingStatus...);
        v(40, "Source", r.Source...);
        v(48, "Lap", r.Lap...);
        v(52, "Reserved52", r.Reserved52...);
        v(56, "PriorCar", r.PriorCar...);
        v(64, "GapOnTrack", r.GapOnTrack...);
        v(72, "Reserved72", r.Reserved72...);
        v(73, "OT_Event", r.OT_Event...);
        v(77, "OT_Remain", r.OT_Remain...);
        v(81, "TimeLine", r.TimeLine...);
        v(89, "Brake", r.Brake...);
        v(97, "Throttle", r.Throttle...);
        v(105, "TrackPosition", r.TrackPosition...);
        v(109, "Reserved109", r.Reserved109...);
        v(117, "TimeStamp", r.TimeStamp...);
    }
};

// Other names met for these fields: TimeBLeader = GapToLeader; TimeBPrec = GapToPrevious; PriorCarDriver =
// LapInfoText; SteeringMoments = LapValue; LapFuel = StintFuel; DP2P = LapValue2; PushToPassUsed =
// OT_Status; SectionTimes = Sections; StintFuelUsed = StintFuel.
struct TLapTimes
{
    static constexpr int PackedSize = 336;

    // Position of the car at the end of the lap; in derived laps the rank of the lap time.
    int32_t Rank = 0;
    // Position within the class at the end of the lap.
    int32_t ClassRank = 0;
    // Lap number; -1 in prepared laps.
    int32_t Lap = 0;
    // Lap time, ticks (`LapTime` column); in delta laps the difference of the lap times.
    int64_t LapTime = 0;
    // Elapsed time at the end of the lap, ticks (`ElapsedTime` column).
    int64_t ElapsedTime = 0;
    // Time of day at the end of the lap, ticks (`TOD` column).
    int64_t TOD = 0;
    // Gap to the leader as text at the end of the lap.
    QString GapToLeader;
    // Gap to the car ahead as text at the end of the lap.
    QString GapToPrevious;
    Bytes<16> Reserved52{};
    // Passes the car made in this lap.
    int32_t Passes = 0;
    // Times the car was passed in this lap.
    int32_t TimesPassed = 0;
    // Lap status (`LapStatus` column): "T" for a normal timed lap, "INVALIDATED", "TOWLAP" and others.
    QString LapStatus;
    // Flag letter of the lap (`TrackStatus` column); "G" green.
    QString TrackStatus;
    // Driver of the lap (`Driver` column).
    QString Driver;
    // Gap to the car ahead on the road, ticks (`GapOnTrack` column).
    int32_t GapOnTrack = 0;
    // Smallest gap to the car ahead during the lap, ticks (`MinimumGap` column).
    int32_t MinimumGap = 0;
    // Smallest gap on the straights, ticks (`MinGapOnStraights` column).
    int32_t MinGapOnStraights = 0;
    // Car ahead on the road (`PriorCar` column).
    QString PriorCar;
    // Text copied from the competitor's `LapInfoText`.
    QString LapInfoText;
    // Lap of the leader when the lap ended (`LeaderLap` column).
    int32_t LeaderLap = 0;
    // Lap of the class leader that goes with this lap: the row of `LapOrderTable` the class leader is
    // looked up in.
    int32_t ClassLeaderLap = 0;
    // Brake value of the lap (`Brake` column).
    double Brake = 0.0;
    // Throttle value of the lap (`Throttle` column).
    double Throttle = 0.0;
    // Integer of the completed-lap handler.
    int32_t LapValue = 0;
    // Fuel used since the last pit stop up to the end of this lap, US gallons (pace-lap fuel at lap 0).
    double StintFuel = 0.0;
    // `StintFuel` came from the car's fuel readings.
    ByteBool StintFuelMeasured;
    // `StintFuel` has been computed for this lap.
    ByteBool StintFuelSet;
    // Cumulative fuel reading of the car at the end of the lap (`FuelUsed` column); not positive = none. The
    // lap's own fuel is the difference to the previous lap's reading.
    double FuelUsed = 0.0;
    // Tyre type (`TireType` column).
    QString TireType;
    // Push-to-pass event count.
    int32_t OT_Event = 0;
    // Push-to-pass value (`PushToPass` column).
    int32_t PushToPass = 0;
    // Integer of the completed-lap handler.
    int32_t LapValue2 = 0;
    // Push-to-pass active.
    ByteBool OT_Status;
    // Lap marked as tow-assisted by the bridge feed.
    ByteBool TowLap;
    Bytes<4> Reserved196{};
    // Weather at the end of the lap (`TrackTemp` column), as the following rows.
    double TrackTemp = 0.0;
    // `AmbTemp` column.
    double AmbTemp = 0.0;
    // `Humidity` column.
    double Humidity = 0.0;
    // `Pressure` column.
    double Pressure = 0.0;
    // `WindSpeed` column.
    double WindSpeed = 0.0;
    // `WindDirection` column.
    QString WindDirection;
    Bytes<8> Reserved248{};
    // `WindChill` column.
    double WindChill = 0.0;
    // `RainToday` column.
    double RainToday = 0.0;
    // `RainYesterday` column.
    double RainYesterday = 0.0;
    Bytes<8> Reserved280{};
    // `DewPoint` column.
    double DewPoint = 0.0;
    // `HeatIndex` column.
    double HeatIndex = 0.0;
    // One entry per track section, in the order of the track's section list.
    DynArray<TSectionTimes> Sections;
    // One entry per timeline, in the order of the track's timelines.
    DynArray<TCrossingInfo> Crossings;
    // Owned list of the telemetry objects of the lap; nil when none.
    TelemetryListRef Telemetry;
    // Eight bytes copied into the lap-order table entry (`TLapInfo`); no code gives them a value.
    Bytes<8> LapMark{};

    // The lap's entry of a section, or null where the lap has none; its section time, or 0.
    const TSectionTimes *sectionEntry(int section) const
    {
        return section >= 0 && section < Sections.size() ? &Sections[section] : nullptr;
    }
    qint64 sectionTime(int section) const
    {
        const TSectionTimes *entry = sectionEntry(section);
        return entry ? entry->SectionTime : 0;
    }

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TLapTimes> &&...) static void fields(V &v, R &...r)
    {
        v(0, "Rank", r.Rank...);
        v(4, "ClassRank", r.ClassRank...);
        v(8, "Lap", r.Lap...);
        v(12, "LapTime", r.LapTime...);
        v(20, "ElapsedTime", r.ElapsedTime...);
        v(28, "TOD", r.TOD...);
        v(36, "GapToLeader", r.GapToLeader...);
        v(44, "GapToPrevious", r.GapToPrevious...);
        v(52, "Reserved52", r.Reserved52...);
        v(68, "Passes", r.Passes...);
        v(72, "TimesPassed", r.TimesPassed...);
        v(76, "LapStatus", r.LapStatus...);
        v(84, "TrackStatus", r.TrackStatus...);
        v(92, "Driver", r.Driver...);
        v(100, "GapOnTrack", r.GapOnTrack...);
        v(104, "MinimumGap", r.MinimumGap...);
        v(108, "MinGapOnStraights", r.MinGapOnStraights...);
        v(112, "PriorCar", r.PriorCar...);
        v(120, "LapInfoText", r.LapInfoText...);
        v(128, "LeaderLap", r.LeaderLap...);
        v(132, "ClassLeaderLap", r.ClassLeaderLap...);
        v(136, "Brake", r.Brake...);
        v(144, "Throttle", r.Throttle...);
        v(152, "LapValue", r.LapValue...);
        v(156, "StintFuel", r.StintFuel...);
        v(164, "StintFuelMeasured", r.StintFuelMeasured...);
        v(165, "StintFuelSet", r.StintFuelSet...);
        v(166, "FuelUsed", r.FuelUsed...);
        v(174, "TireType", r.TireType...);
        v(182, "OT_Event", r.OT_Event...);
        v(186, "PushToPass", r.PushToPass...);
        v(190, "LapValue2", r.LapValue2...);
        v(194, "OT_Status", r.OT_Status...);
        v(195, "TowLap", r.TowLap...);
        v(196, "Reserved196", r.Reserved196...);
        v(200, "TrackTemp", r.TrackTemp...);
        v(208, "AmbTemp", r.AmbTemp...);
        v(216, "Humidity", r.Humidity...);
        v(224, "Pressure", r.Pressure...);
        v(232, "WindSpeed", r.WindSpeed...);
        v(240, "WindDirection", r.WindDirection...);
        v(248, "Reserved248", r.Reserved248...);
        v(256, "WindChill", r.WindChill...);
        v(264, "RainToday", r.RainToday...);
        v(272, "RainYesterday", r.RainYesterday...);
        v(280, "Reserved280", r.Reserved280...);
        v(288, "DewPoint", r.DewPoint...);
        v(296, "HeatIndex", r.HeatIndex...);
        v(304, "Sections", r.Sections...);
        v(312, "Crossings", r.Crossings...);
        v(320, "Telemetry", r.Telemetry...);
        v(328, "LapMark", r.LapMark...);
    }
};

// A car's lap list grows 32 laps at a time and never moves a lap it holds: a lap costs the same to add at the
// race's last hour as at its first, and the list takes room for the laps it holds, not for a session's.
template <> inline constexpr std::size_t DynArrayBlockSize<TLapTimes> = 32;

using TLapTimesArray = DynArray<TLapTimes>;

// Other names met for these fields: TOD = FullElapsedTime.
struct TLapInfo
{
    static constexpr int PackedSize = 44;

    // Car number of the car in this position.
    QString Number;
    // Flag letter of the car's lap.
    QString TrackStatus;
    // Lap status of the car's lap.
    QString LapStatus;
    // Elapsed time at which the car completed the lap, ticks.
    int32_t ElapsedTime = 0;
    // The same time as a 64-bit value; 0 until set.
    int64_t FullElapsedTime = 0;
    // Copy of the lap's `LapMark`.
    Bytes<8> LapMark{};

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TLapInfo> &&...) static void fields(V &v, R &...r)
    {
        v(0, "Number", r.Number...);
        v(8, "TrackStatus", r.TrackStatus...);
        v(16, "LapStatus", r.LapStatus...);
        v(24, "ElapsedTime", r.ElapsedTime...);
        v(28, "FullElapsedTime", r.FullElapsedTime...);
        v(36, "LapMark", r.LapMark...);
    }
};

// Other names met for these fields: Number = LastNumber; LastElapsed = LastElapsedTime; LastTime = LastTOD;
// Count = LastCrossing.
struct TLineCrossings
{
    static constexpr int PackedSize = 44;

    // Label of the timeline.
    QString TimeLine;
    // Car number of the latest crossing.
    QString LastNumber;
    // Elapsed time of the latest crossing, ticks; a crossing replaces it only when it is later.
    int64_t LastElapsedTime = 0;
    // Time of the latest crossing: its elapsed time plus the session's `StartTime`, ticks.
    int64_t LastTOD = 0;
    // Number of crossings held: entries 1 to `LastCrossing` of `Crossings`; entry 0 stays empty.
    int32_t LastCrossing = 0;
    // The crossings in ascending elapsed time.
    DynArray<TCrossingInfo> Crossings;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TLineCrossings> &&...) static void fields(V &v, R &...r)
    {
        v(0, "TimeLine", r.TimeLine...);
        v(8, "LastNumber", r.LastNumber...);
        v(16, "LastElapsedTime", r.LastElapsedTime...);
        v(24, "LastTOD", r.LastTOD...);
        v(32, "LastCrossing", r.LastCrossing...);
        v(36, "Crossings", r.Crossings...);
    }
};

struct TLapDetails
{
    static constexpr int PackedSize = 16;

    // Value of the lap kept by the running order window (freeze, start and restart laps).
    int64_t Value = 0;
    // Per timeline, the cars in crossing order this lap: entries 0 to `LastCrossing` (-1: none).
    DynArray<TLineCrossings> LineCrossings;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TLapDetails> &&...) static void fields(V &v, R &...r)
    {
        v(0, "Value", r.Value...);
        v(8, "LineCrossings", r.LineCrossings...);
    }
};

struct TLapRange
{
    static constexpr int PackedSize = 8;

    // First lap of the range.
    int32_t StartLap = 0;
    // Last lap of the range.
    int32_t EndLap = 0;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TLapRange> &&...) static void fields(V &v, R &...r)
    {
        v(0, "StartLap", r.StartLap...);
        v(4, "EndLap", r.EndLap...);
    }
};

struct THeatMap
{
    static constexpr int PackedSize = 16;

    // Percentage at which the stage begins.
    double Threshold = 0.0;
    // Colour of the stage.
    int32_t Color = 0;
    Bytes<4> Reserved12{};

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, THeatMap> &&...) static void fields(V &v, R &...r)
    {
        v(0, "Threshold", r.Threshold...);
        v(8, "Color", r.Color...);
        v(12, "Reserved12", r.Reserved12...);
    }
};

using ArrayOfHeatMap = DynArray<THeatMap>;

struct TValuePair
{
    static constexpr int PackedSize = 32;

    // Name of the value.
    QString Name;
    // The value, as a variant (stored by the snapshot serializer's variant rule).
    QVariant Value;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TValuePair> &&...) static void fields(V &v, R &...r)
    {
        v(0, "Name", r.Name...);
        v(8, "Value", r.Value...);
    }
};
