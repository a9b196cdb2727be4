#pragma once

#include "session/RecordLayout.h"

// Records a car holds besides its laps: stints, the bridge's pit stops and the drivers of its team.

struct TStint
{
    static constexpr int PackedSize = 132;

    // Session code (`Stints` column `SessionCode`).
    QString SessionCode;
    // Car number (`Number` column).
    QString Number;
    // Transponder (`TransponderID` column).
    int32_t TransponderID = 0;
    // Driver of the stint (`DriverName` column).
    QString DriverName;
    // First lap (`StartLap` column).
    int32_t StartLap = 0;
    // Last lap (`EndLap` column).
    int32_t EndLap = 0;
    // Start time of day (`StartTOD` column).
    double StartTOD = 0.0;
    // End time of day (`EndTOD` column).
    double EndTOD = 0.0;
    // Start elapsed time, ticks (`StartTime` column).
    int32_t StartTime = 0;
    // End elapsed time, ticks (`EndTime` column); not positive while the stint runs.
    int32_t EndTime = 0;
    // EndTime - StartTime, ticks; 0 while EndTime is not after StartTime.
    int32_t StintTime = 0;
    // Tyre type of the car during the stint.
    QString TireType;
    // Position at the start (`StartRank` column).
    int32_t StartRank = 0;
    // Position at the end (`EndRank` column).
    int32_t EndRank = 0;
    // Green laps with a positive time in the stint (pit laps included).
    int32_t GreenLaps = 0;
    // Laps with a positive time that are not green.
    int32_t OtherLaps = 0;
    // Lap number of the stint's fastest lap.
    int32_t BestLap = 0;
    // Average of all lap times, seconds.
    double AverageLap = 0.0;
    // Average of the green laps that are neither in- nor out-laps, seconds; 0 when none.
    double GreenAverage = 0.0;
    // Average of the other laps, seconds; 0 when none.
    double OtherAverage = 0.0;
    // Fastest lap time of the stint, seconds.
    double BestTime = 0.0;
    QString SpareString124;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TStint> &&...) static void fields(V &v, R &...r)
    {
        v(0, "SessionCode", r.SessionCode...);
        v(8, "Number", r.Number...);
        v(16, "TransponderID", r.TransponderID...);
        v(20, "DriverName", r.DriverName...);
        v(28, "StartLap", r.StartLap...);
        v(32, "EndLap", r.EndLap...);
        v(36, "StartTOD", r.StartTOD...);
        v(44, "EndTOD", r.EndTOD...);
        v(52, "StartTime", r.StartTime...);
        v(56, "EndTime", r.EndTime...);
        v(60, "StintTime", r.StintTime...);
        v(64, "TireType", r.TireType...);
        v(72, "StartRank", r.StartRank...);
        v(76, "EndRank", r.EndRank...);
        v(80, "GreenLaps", r.GreenLaps...);
        v(84, "OtherLaps", r.OtherLaps...);
        v(88, "BestLap", r.BestLap...);
        v(92, "AverageLap", r.AverageLap...);
        v(100, "GreenAverage", r.GreenAverage...);
        v(108, "OtherAverage", r.OtherAverage...);
        v(116, "BestTime", r.BestTime...);
        v(124, "SpareString124", r.SpareString124...);
    }
};

struct TPitStop
{
    static constexpr int PackedSize = 72;

    QString SpareString0;
    // Car number of the stop.
    QString Number;
    Bytes<4> Reserved16{};
    // Lap of the stop; a negative lap is ignored.
    int32_t Lap = 0;
    QString SpareString24;
    Bytes<8> Reserved32{};
    // Stop time, ticks; becomes the passage's `StopTime`.
    int32_t StopTime = 0;
    // Time in the pit lane, ticks; when positive it becomes the passage's `SectionTime`.
    int32_t LaneTime = 0;
    Bytes<8> Reserved48{};
    QString SpareString56;
    // Tyre type of the car during the stint.
    QString TireType;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TPitStop> &&...) static void fields(V &v, R &...r)
    {
        v(0, "SpareString0", r.SpareString0...);
        v(8, "Number", r.Number...);
        v(16, "Reserved16", r.Reserved16...);
        v(20, "Lap", r.Lap...);
        v(24, "SpareString24", r.SpareString24...);
        v(32, "Reserved32", r.Reserved32...);
        v(40, "StopTime", r.StopTime...);
        v(44, "LaneTime", r.LaneTime...);
        v(48, "Reserved48", r.Reserved48...);
        v(56, "SpareString56", r.SpareString56...);
        v(64, "TireType", r.TireType...);
    }
};

// Other names met for these fields: FullName = DisplayName.
struct TTeamDriver
{
    static constexpr int PackedSize = 92;

    Bytes<4> Reserved0{};
    // Driver id of the driver-id message.
    int32_t DriverId = 0;
    // Driver first name, copied from the car's `FirstName` by the driver-id message.
    QString FirstName;
    QString SpareString16;
    // Driver last name, copied from the car's `LastName` by the driver-id message.
    QString LastName;
    QString SpareString32;
    // Driver display name; the key by which a team driver is found (exact match).
    QString DisplayName;
    // Home town.
    QString Hometown;
    // Nationality.
    QString Nationality;
    // Grade.
    QString Grade;
    // Integer read by a results column writer; no writer.
    int32_t DriverValue1 = 0;
    // Second such integer.
    int32_t DriverValue2 = 0;
    Bytes<12> Reserved80{};

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TTeamDriver> &&...) static void fields(V &v, R &...r)
    {
        v(0, "Reserved0", r.Reserved0...);
        v(4, "DriverId", r.DriverId...);
        v(8, "FirstName", r.FirstName...);
        v(16, "SpareString16", r.SpareString16...);
        v(24, "LastName", r.LastName...);
        v(32, "SpareString32", r.SpareString32...);
        v(40, "DisplayName", r.DisplayName...);
        v(48, "Hometown", r.Hometown...);
        v(56, "Nationality", r.Nationality...);
        v(64, "Grade", r.Grade...);
        v(72, "DriverValue1", r.DriverValue1...);
        v(76, "DriverValue2", r.DriverValue2...);
        v(80, "Reserved80", r.Reserved80...);
    }
};
