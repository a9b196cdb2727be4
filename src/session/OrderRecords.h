#pragma once

#include "session/LapRecords.h"

// Order lists (1-based: slot 0 holds no car, slot i position i) and the class records with their orders.

// Other names met for these fields: CompetitorIndex = Index; Laps = Value.
struct TScoreboard
{
    static constexpr int PackedSize = 16;

    // Car number of the slot.
    QString Number;
    // Index of the competitor in the list the order belongs to (`DisplayCompetitors` for the display orders,
    // `LiveCompetitors` otherwise); -1 = empty slot.
    int32_t Index = 0;
    // Sort value of the slot: the car's `Laps` in `ResultsOrder` and `DisplayOrder`; otherwise per list (for
    // example `TrackTimeLineIndex` in the track orders, `CrossingLap` in `PitLaneOrder`).
    int32_t Value = 0;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TScoreboard> &&...) static void fields(V &v, R &...r)
    {
        v(0, "Number", r.Number...);
        v(8, "Index", r.Index...);
        v(12, "Value", r.Value...);
    }
};

using TArrayOfScoreboard = DynArray<TScoreboard>;

struct TClassLeader
{
    static constexpr int PackedSize = 1076;

    // Class name; found by trimmed, upper-cased comparison.
    QString Class;
    // Index of the class leader in `LiveCompetitors`; -1 = none.
    int32_t LeaderIndex = -1;
    // 0 when the class is added; nothing else uses it.
    int32_t ClassValue1 = 0;
    // 0 when the class is added; nothing else uses it.
    int32_t ClassValue2 = 0;
    // Class colour (ClassColors.ini); 0 = not resolved yet.
    int32_t Color = 0;
    Bytes<12> Reserved24{};
    // Class lap read by the analysis maps and the fastest-splits grid (its section times).
    TLapTimes ClassLap;
    // Second class lap; nothing fills it.
    TLapTimes ClassLap2;
    // Class default lap: section times and times to the lines from the default lap file.
    TLapTimes ClassReferenceLap;
    // 0 when the class is added.
    int32_t ClassValue3 = 0;
    // ClassMenus.ini [LSP Threshold] value of the class (default 0).
    int32_t LspThreshold = 0;
    // ClassColors.ini [MinimumDriveTimes] value (default 0).
    int32_t MinimumDriveTime = 0;
    // ClassColors.ini [MaximumDriveTimes] value (default 0).
    int32_t MaximumDriveTime = 0;
    // Order list of the cars of the class.
    TArrayOfScoreboard ClassOrder;
    // Second order list of the class.
    TArrayOfScoreboard ClassOrder2;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TClassLeader> &&...) static void fields(V &v, R &...r)
    {
        v(0, "Class", r.Class...);
        v(8, "LeaderIndex", r.LeaderIndex...);
        v(12, "ClassValue1", r.ClassValue1...);
        v(16, "ClassValue2", r.ClassValue2...);
        v(20, "Color", r.Color...);
        v(24, "Reserved24", r.Reserved24...);
        v(36, "ClassLap", r.ClassLap...);
        v(372, "ClassLap2", r.ClassLap2...);
        v(708, "ClassReferenceLap", r.ClassReferenceLap...);
        v(1044, "ClassValue3", r.ClassValue3...);
        v(1048, "LspThreshold", r.LspThreshold...);
        v(1052, "MinimumDriveTime", r.MinimumDriveTime...);
        v(1056, "MaximumDriveTime", r.MaximumDriveTime...);
        v(1060, "ClassOrder", r.ClassOrder...);
        v(1068, "ClassOrder2", r.ClassOrder2...);
    }
};

using ArrayOfLeaders = DynArray<TClassLeader>;
