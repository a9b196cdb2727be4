#pragma once

#include "session/LapRecords.h"

// The session state and the session-wide settings.

// Other names met for these fields: RunTitle = Venue; LastRacingFlag = FlagStatus; SessionState =
// SessionStatus; SessionNumber = RunNr; SessionElapsed = ElapsedSeconds; TimeToGo = TimeToGoSeconds;
// SessionEnd = SessionLengthSeconds; FeedDateTime = TimeOfDay; TimeOfDayOffset = ElapsedOffset; GreenTime =
// GreenSeconds; YellowTime = YellowSeconds; RedTime = RedSeconds; FlagPeriodStart = FlagStartSeconds;
// PitLaneState = PitStatus; TimeUnitsPerMs = TicksPerMs; SessionTime = TimeOfDayTicks; TimeOfDayOffsetHours
// = TimeZoneHours; WeatherTime = WeatherValue2; SessionTelemetryLap = SessionLap; DefaultTelemetryLap =
// TelemetryReferenceLap; TelemetryTimeOfDay = TelemetryTimeOfDayMs.
struct TSessionInfo
{
    static constexpr int PackedSize = 1209;

    // Venue text (`SessionInfo` column `Venue`).
    QString Venue;
    // Laps to go from the heartbeat; 0 when the feed sends none (a field of "0" or "FFFF"). Reset: 0.
    int32_t LapsToGo = 0;
    // Session code (up to five characters). Reset: empty.
    QString SessionCode;
    // Time to go as text. Reset: "0".
    QString TimeToGoText;
    // Time of day of the latest heartbeat as "h:mm:ss". Reset: "0:00:00".
    QString TimeOfDayText;
    // Session elapsed time as text. Reset: "0:00:00".
    QString ElapsedText;
    // Flag letter of the session (G, Y, R, W, K, U ...); the heartbeat puts the text "SESSION " followed by
    // the session code and " FILTERED" here when it belongs to a filtered-out session. Reset: "U".
    QString TrackStatus;
    // Second flag text of the heartbeat and flag handlers. Reset: "U".
    QString FlagStatus;
    QString SpareString60;
    // Event name (`SessionInfo` column `EventName`).
    QString EventName;
    // Short event name (`SessionInfo` column `EventShortName`).
    QString EventShortName;
    // Track name (`SessionInfo` column `TrackName`).
    QString TrackName;
    // Series name (`SessionInfo` column `Series`). Reset: "Series" when empty, otherwise kept.
    QString Series;
    // Run name (`SessionInfo` column `RunName`).
    QString RunName;
    // Session type letter (`RunType` column): R race, Q qualifying, P practice.
    QString RunType;
    // "Waiting to Begin", "In Progress" or "FINISHED". Reset: "Waiting to Begin".
    QString SessionStatus;
    // Run number of the run-information message. Reset: 0.
    int32_t RunNr = 0;
    // Lap of the leader by line crossings. Reset: 0.
    int32_t LeaderLap = 0;
    // Scheduled race length in laps; the heartbeat keeps the largest laps-to-go seen. Reset: 0.
    int32_t TotalLaps = 0;
    // Number of caution periods. Reset: 0.
    int32_t NumYellows = 0;
    int32_t Spare140 = 0;
    int32_t Spare144 = 0;
    // Number of lead changes. Reset: 0.
    int32_t LeadChanges = 0;
    Bytes<4> Reserved152{};
    // Run identifier of the run-information message, sent again in the second output format's run record.
    int32_t RunId = 0;
    // Session elapsed time, seconds. Reset: 0.
    double ElapsedSeconds = 0.0;
    // Time to go, seconds. Reset: 0.
    double TimeToGoSeconds = 0.0;
    // Elapsed time plus time to go, seconds; above 60 the session counts as timed. Reset: 0.
    double SessionLengthSeconds = 0.0;
    // Track length, miles (`SessionInfo` column `TrackLength`).
    double TrackLength = 0.0;
    // Average speed of the session from the heartbeat.
    double AverageSpeed = 0.0;
    // Laps of a qualifying run.
    int32_t QLaps = 0;
    // Start date, whole days (`SessionInfo` column `StartDate`). Reset: 0.
    int32_t StartDate = 0;
    // Start time, ticks since midnight (`SessionInfo` column `StartTime`). Reset: 0.
    int32_t StartTime = 0;
    // Start date and time (`SessionInfo` column `StartDateTime`). Reset: 0.
    double StartDateTime = 0.0;
    // Date-time of the latest heartbeat. Reset: 0.
    double TimeOfDay = 0.0;
    // Ticks between `StartTime` and the origin of the feed's elapsed times; time of day = `StartTime` +
    // `ElapsedOffset` + elapsed.
    int32_t ElapsedOffset = 0;
    Bytes<1> Reserved232{};
    // Time under green, seconds. Reset: 0.
    double GreenSeconds = 0.0;
    // Time under yellow, seconds. Reset: 0.
    double YellowSeconds = 0.0;
    // Time under red, seconds. Reset: 0.
    double RedSeconds = 0.0;
    // Laps under green.
    int32_t GreenLaps = 0;
    // Laps under yellow.
    int32_t YellowLaps = 0;
    // Laps under red (heartbeat and bridge).
    int32_t RedLaps = 0;
    // `ElapsedSeconds` at the latest flag change; the duration of a flag period is `ElapsedSeconds` minus
    // this. Reset: 0.
    double FlagStartSeconds = 0.0;
    // Pit laps (`SessionInfo` column `PitLaps`).
    int32_t PitLaps = 0;
    // Integer of the run-information message.
    int32_t RunValue = 0;
    // `Number` of the car in slot 1 of the running order.
    QString LeaderNumber;
    // Pit lane status letter: O after an announcement containing "PITS ARE OPEN", C after one containing
    // "PITS ARE CLOSED"; the heartbeat sets U or C outside races.
    QChar PitStatus;
    // Integer written into lap-log rows by the logged-driver update.
    int32_t LogValue1 = 0;
    // Integer of the bridge client's run information.
    int32_t BridgeRunValue = 0;
    // Second integer of the logged-driver update.
    int32_t LogValue2 = 0;
    Bytes<4> Reserved307{};
    // Feed time units per millisecond: 1, or 10 when the feed runs in tenths of a millisecond. Reset: 1 when
    // 0, otherwise kept.
    int32_t TicksPerMs = 0;
    // Decimals shown for times.
    int32_t Decimals = 0;
    // Pace laps before the green flag for fuel planning (FuelEconomy.ini `PaceLaps`, default 2, read when 0).
    int32_t PaceLaps = 0;
    // Time of day of the latest heartbeat, ticks since midnight.
    int64_t TimeOfDayTicks = 0;
    // Hours added to the feed's time of day for display.
    int32_t TimeZoneHours = 0;
    // Integer of the flag handlers.
    int32_t FlagLapValue = 0;
    // Laps the leader still has to run, set by the display refresh.
    int32_t LeaderLapsToGo = 0;
    // Integer of the heartbeat.
    int32_t HeartbeatValue = 0;
    // Air temperature (weather).
    double AmbTemp = 0.0;
    // Track temperature (weather).
    double TrackTemp = 0.0;
    // Humidity (weather).
    double Humidity = 0.0;
    // Air pressure (weather).
    double Pressure = 0.0;
    // Wind speed (weather).
    double WindSpeed = 0.0;
    // Wind direction (weather).
    QString WindDirection;
    // Wind chill (weather).
    double WindChill = 0.0;
    // Rain today (weather).
    double RainToday = 0.0;
    // Rain yesterday (weather).
    double RainYesterday = 0.0;
    // Weather value of the bridge client.
    double WeatherValue = 0.0;
    // Dew point (weather).
    double DewPoint = 0.0;
    // Heat index (weather).
    double HeatIndex = 0.0;
    // Further weather value of the announcement and weather handlers.
    double WeatherValue2 = 0.0;
    // Index of the car with the best non-tow lap; written by the lap restore and the non-tow order, read by
    // nothing.
    int32_t BestNonTowIndex = 0;
    // Best non-tow lap time, ticks; same writers, read by nothing.
    int32_t BestNonTowTime = 0;
    // Metric units: speeds in kilometres per hour, fuel in litres.
    ByteBool Metric;
    // Projected finish of the leader, seconds, set by the display refresh.
    double ProjectedFinishSeconds = 0.0;
    Bytes<4> Reserved468{};
    // Lap record of the session; its telemetry list is owned and freed on reset.
    TLapTimes SessionLap;
    // Session lap used as the default telemetry reference of the cars.
    TLapTimes TelemetryReferenceLap;
    // Flag of the overall-results handler and the option menu.
    ByteBool SessionFlag;
    // Integer of the overall-results handler.
    int32_t SessionValue = 0;
    // Named values of the session.
    DynArray<TValuePair> Values;
    // Integer of the line chart.
    int32_t LineChartValue = 0;
    // Offset of the telemetry clock from the timing clock in whole minutes, as milliseconds: when
    // `TelemetryTimeOfDayMs` and `TimeOfDayTicks` are both at least 1, the heartbeat sets it to
    // trunc((`TelemetryTimeOfDayMs` - `TimeOfDayTicks` / `TicksPerMs`) / 60000) x 60000.
    double TelemetryClockOffsetMs = 0.0;
    // Time of day of the latest telemetry sample, milliseconds since midnight (the telemetry handler stores
    // the sample's `SampleTimeOfDay` when positive); 0 = none.
    int32_t TelemetryTimeOfDayMs = 0;
    // Pit-window warning threshold (main settings [PitStops] "WarningTheshold"); values at or above it take
    // the warning colour.
    int32_t WarningThreshold = 0;
    // Pit-window alert threshold (main settings [PitStops] "AlertTheshold"); values at or above it take the
    // alert colour.
    int32_t AlertThreshold = 0;
    // Index of the last car on the lead lap, stored by the main window.
    int32_t LastCarOnLeadLap = 0;
    // Index kept by the running order window; -1 after a reset.
    int32_t RunningOrderIndex = 0;
    int64_t Spare1189 = 0;
    Bytes<12> Reserved1197{};

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TSessionInfo> &&...) static void fields(V &v, R &...r)
    {
        v(0, "Venue", r.Venue...);
        v(8, "LapsToGo", r.LapsToGo...);
        v(12, "SessionCode", r.SessionCode...);
        v(20, "TimeToGoText", r.TimeToGoText...);
        v(28, "TimeOfDayText", r.TimeOfDayText...);
        v(36, "ElapsedText", r.ElapsedText...);
        v(44, "TrackStatus", r.TrackStatus...);
        v(52, "FlagStatus", r.FlagStatus...);
        v(60, "SpareString60", r.SpareString60...);
        v(68, "EventName", r.EventName...);
        v(76, "EventShortName", r.EventShortName...);
        v(84, "TrackName", r.TrackName...);
        v(92, "Series", r.Series...);
        v(100, "RunName", r.RunName...);
        v(108, "RunType", r.RunType...);
        v(116, "SessionStatus", r.SessionStatus...);
        v(124, "RunNr", r.RunNr...);
        v(128, "LeaderLap", r.LeaderLap...);
        v(132, "TotalLaps", r.TotalLaps...);
        v(136, "NumYellows", r.NumYellows...);
        v(140, "Spare140", r.Spare140...);
        v(144, "Spare144", r.Spare144...);
        v(148, "LeadChanges", r.LeadChanges...);
        v(152, "Reserved152", r.Reserved152...);
        v(156, "RunId", r.RunId...);
        v(160, "ElapsedSeconds", r.ElapsedSeconds...);
        v(168, "TimeToGoSeconds", r.TimeToGoSeconds...);
        v(176, "SessionLengthSeconds", r.SessionLengthSeconds...);
        v(184, "TrackLength", r.TrackLength...);
        v(192, "AverageSpeed", r.AverageSpeed...);
        v(200, "QLaps", r.QLaps...);
        v(204, "StartDate", r.StartDate...);
        v(208, "StartTime", r.StartTime...);
        v(212, "StartDateTime", r.StartDateTime...);
        v(220, "TimeOfDay", r.TimeOfDay...);
        v(228, "ElapsedOffset", r.ElapsedOffset...);
        v(232, "Reserved232", r.Reserved232...);
        v(233, "GreenSeconds", r.GreenSeconds...);
        v(241, "YellowSeconds", r.YellowSeconds...);
        v(249, "RedSeconds", r.RedSeconds...);
        v(257, "GreenLaps", r.GreenLaps...);
        v(261, "YellowLaps", r.YellowLaps...);
        v(265, "RedLaps", r.RedLaps...);
        v(269, "FlagStartSeconds", r.FlagStartSeconds...);
        v(277, "PitLaps", r.PitLaps...);
        v(281, "RunValue", r.RunValue...);
        v(285, "LeaderNumber", r.LeaderNumber...);
        v(293, "PitStatus", r.PitStatus...);
        v(295, "LogValue1", r.LogValue1...);
        v(299, "BridgeRunValue", r.BridgeRunValue...);
        v(303, "LogValue2", r.LogValue2...);
        v(307, "Reserved307", r.Reserved307...);
        v(311, "TicksPerMs", r.TicksPerMs...);
        v(315, "Decimals", r.Decimals...);
        v(319, "PaceLaps", r.PaceLaps...);
        v(323, "TimeOfDayTicks", r.TimeOfDayTicks...);
        v(331, "TimeZoneHours", r.TimeZoneHours...);
        v(335, "FlagLapValue", r.FlagLapValue...);
        v(339, "LeaderLapsToGo", r.LeaderLapsToGo...);
        v(343, "HeartbeatValue", r.HeartbeatValue...);
        v(347, "AmbTemp", r.AmbTemp...);
        v(355, "TrackTemp", r.TrackTemp...);
        v(363, "Humidity", r.Humidity...);
        v(371, "Pressure", r.Pressure...);
        v(379, "WindSpeed", r.WindSpeed...);
        v(387, "WindDirection", r.WindDirection...);
        v(395, "WindChill", r.WindChill...);
        v(403, "RainToday", r.RainToday...);
        v(411, "RainYesterday", r.RainYesterday...);
        v(419, "WeatherValue", r.WeatherValue...);
        v(427, "DewPoint", r.DewPoint...);
        v(435, "HeatIndex", r.HeatIndex...);
        v(443, "WeatherValue2", r.WeatherValue2...);
        v(451, "BestNonTowIndex", r.BestNonTowIndex...);
        v(455, "BestNonTowTime", r.BestNonTowTime...);
        v(459, "Metric", r.Metric...);
        v(460, "ProjectedFinishSeconds", r.ProjectedFinishSeconds...);
        v(468, "Reserved468", r.Reserved468...);
        v(472, "SessionLap", r.SessionLap...);
        v(808, "TelemetryReferenceLap", r.TelemetryReferenceLap...);
        v(1144, "SessionFlag", r.SessionFlag...);
        v(1145, "SessionValue", r.SessionValue...);
        v(1149, "Values", r.Values...);
        v(1157, "LineChartValue", r.LineChartValue...);
        v(1161, "TelemetryClockOffsetMs", r.TelemetryClockOffsetMs...);
        v(1169, "TelemetryTimeOfDayMs", r.TelemetryTimeOfDayMs...);
        v(1173, "WarningThreshold", r.WarningThreshold...);
        v(1177, "AlertThreshold", r.AlertThreshold...);
        v(1181, "LastCarOnLeadLap", r.LastCarOnLeadLap...);
        v(1185, "RunningOrderIndex", r.RunningOrderIndex...);
        v(1189, "Spare1189", r.Spare1189...);
        v(1197, "Reserved1197", r.Reserved1197...);
    }
};

// Prepares a session record for a new session: clears the session state, keeps names, settings and weather.
void ResetSessionInfo(TSessionInfo &sessionInfo);

// How the header and the scoreboard show a race's laps while its length is unknown (TotalLaps below 1).
inline const QString UnknownLapsText = QStringLiteral("-");

// The date-time stamp of a crossing at `elapsed` ticks of the session's clock: its start date and the time
// of day its clock read zero, plus the elapsed time. The feed's crossings and their restore stamp alike.
double CrossingTimeStamp(const TSessionInfo &session, int64_t elapsed);

// The date-time stamp of a time of day in ticks on the session's start date: a section's start and end.
double TimeOfDayStamp(const TSessionInfo &session, int64_t timeOfDay);
