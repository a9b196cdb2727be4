#pragma once

#include "session/RecordLayout.h"

// Flag periods and race-control announcements.

// The flag letter a status text starts with ("G", "Y", "R", ...); a null character for an empty text.
inline QChar FlagLetter(const QString &status)
{
    return status.isEmpty() ? QChar() : status.front();
}

struct TFlagInfo
{
    static constexpr int PackedSize = 88;

    // Row number (`IDX` column).
    int32_t IDX = 0;
    // Flag letter of the period (`TrackStatus` column).
    QString TrackStatus;
    // Time of day at the start, ticks (`TOD` column).
    int64_t TOD = 0;
    // Session elapsed time at the start, ticks (`ElapsedTime` column).
    int32_t ElapsedTime = 0;
    // Car number of the leader (`Leader` column).
    QString Leader;
    // Leader's lap (`LeaderLap` column).
    int32_t LeaderLap = 0;
    // Time under green so far, ticks (`GreenTime` column).
    int32_t GreenTime = 0;
    // Laps under green (`GreenLaps` column).
    int32_t GreenLaps = 0;
    // Time under yellow, ticks (`YellowTime` column).
    int32_t YellowTime = 0;
    // Laps under yellow (`YellowLaps` column).
    int32_t YellowLaps = 0;
    // Time under red, ticks (`RedTime` column).
    int32_t RedTime = 0;
    // Caution periods (`NumYellows` column).
    int32_t NumYellows = 0;
    // Lead changes (`LeadChanges` column).
    int32_t LeadChanges = 0;
    // Average speed (`AverageSpeed` column).
    double AverageSpeed = 0.0;
    // Duration of the period, seconds (`Duration` column): the session's `ElapsedSeconds` minus its
    // `FlagStartSeconds` when written.
    double Duration = 0.0;
    // Comment (`Comment` column).
    QString Comment;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TFlagInfo> &&...) static void fields(V &v, R &...r)
    {
        v(0, "IDX", r.IDX...);
        v(4, "TrackStatus", r.TrackStatus...);
        v(12, "TOD", r.TOD...);
        v(20, "ElapsedTime", r.ElapsedTime...);
        v(24, "Leader", r.Leader...);
        v(32, "LeaderLap", r.LeaderLap...);
        v(36, "GreenTime", r.GreenTime...);
        v(40, "GreenLaps", r.GreenLaps...);
        v(44, "YellowTime", r.YellowTime...);
        v(48, "YellowLaps", r.YellowLaps...);
        v(52, "RedTime", r.RedTime...);
        v(56, "NumYellows", r.NumYellows...);
        v(60, "LeadChanges", r.LeadChanges...);
        v(64, "AverageSpeed", r.AverageSpeed...);
        v(72, "Duration", r.Duration...);
        v(80, "Comment", r.Comment...);
    }
};

using ArrayOfFlagInfo = DynArray<TFlagInfo>;

// Other names met for these fields: Code = Info.
struct TAnnouncements
{
    static constexpr int PackedSize = 36;

    Bytes<4> Reserved0{};
    // Time of the announcement.
    double Time = 0.0;
    QString SpareString12;
    // Third text field of the announcement message.
    QString Info;
    // Announcement text; an announcement with the delete action clears it.
    QString Text;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TAnnouncements> &&...) static void fields(V &v, R &...r)
    {
        v(0, "Reserved0", r.Reserved0...);
        v(4, "Time", r.Time...);
        v(12, "SpareString12", r.SpareString12...);
        v(20, "Info", r.Info...);
        v(28, "Text", r.Text...);
    }
};
