/*
 * Puts a session record back to its starting values and turns clock ticks into date-time values
 * counted in days. CrossingTimeStamp goes through TimeOfDayStamp, so both kinds of stamp share one
 * conversion.
 */
#include "session/SessionInfo.h"

#include "common/DateTimeValue.h"

#include <algorithm>

void ResetSessionInfo(TSessionInfo &sessionInfo)
{
    TSessionInfo &s = sessionInfo;
    s.SessionCode.clear();
    s.TimeToGoText = QStringLiteral("0");
    s.TimeOfDayText = QStringLiteral("0:00:00");
    s.ElapsedText = QStringLiteral("0:00:00");
    if (s.Series.isEmpty())
        s.Series = QStringLiteral("Series");
    s.TrackStatus = QStringLiteral("U");
    s.FlagStatus = QStringLiteral("U");
    s.SessionStatus = QStringLiteral("Waiting to Begin");
    s.RunNr = 0;
    s.LeaderLap = 0;
    s.StartTime = 0;
    s.StartDate = 0;
    s.StartDateTime = 0.0;
    s.ElapsedSeconds = 0.0;
    s.TimeToGoSeconds = 0.0;
    s.LeadChanges = 0;
    s.TotalLaps = 0;
    s.LapsToGo = 0;
    s.NumYellows = 0;
    s.GreenSeconds = 0.0;
    s.YellowSeconds = 0.0;
    s.RedSeconds = 0.0;
    s.SessionLengthSeconds = 0.0;
    s.TimeOfDay = 0.0;
    s.Spare140 = 0;
    s.Spare144 = 1;
    s.RunningOrderIndex = -1;
    s.Spare1189 = 0;
    if (s.TicksPerMs == 0)
        s.TicksPerMs = 1;
    // Only the telemetry is dropped here; the lap's other fields keep their values.
    s.SessionLap.Telemetry.reset();
    s.FlagStartSeconds = 0.0;
}

double CrossingTimeStamp(const TSessionInfo &session, int64_t elapsed)
{
    return TimeOfDayStamp(session, session.StartTime + elapsed);
}

double TimeOfDayStamp(const TSessionInfo &session, int64_t timeOfDay)
{
    // At 10 ticks per millisecond, noon is 432,000,000 ticks: divided by MsPerDay and then by 10,
    // it adds 0.5 to the date. The lower bound of 1 keeps a TicksPerMs of 0 from dividing by zero.
    return session.StartDate + double(timeOfDay) / MsPerDay / std::max(1, session.TicksPerMs);
}
