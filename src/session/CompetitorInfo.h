#pragma once

#include "session/CarRecords.h"
#include "session/LapRecords.h"
#include "session/LapSorting.h"
#include "session/SectionBestScan.h"
#include "session/TelemetryData.h"

// One car of the session.

// Other names met for these fields: LapMessageId = LastLapKey; FullName = Driver; TireNumber =
// TireChangeLap; AverageTime = AverageLapTime; TimeBLeader = GapToLeader; TimeBPrec = GapToPrevious;
// GapToLeader = TimeBLeader; GapToPrevious = TimeBPrec; GapText = GapOnTrackText; PriorCarDriver =
// LapInfoText; LastLapSpeed = LapSpeed; FastLapSpeed = FastSpeed; LapSpeedDelta = AverageSpeed; EntryInfo =
// TextList; LapTimes = LapList; SortedLaps = LapsByTime; BestSectionsTotal = BestSections.LapTime;
// BestSections = BestSections.Sections; FirstFullLap = AverageSections; FuelEconomy_G = FuelEconomyGreen;
// FuelEconomy_Y = FuelEconomyYellow; CurrentLap = CrossingLap; LastSFElapsed = LapStartTime;
// LastCrossingElapsed = LastLineTime; QualifyingEntry = QualID; PitCommitCode = CrossingText;
// PitCommitElapsed = CrossingValue; LastCrossingAt = Telemetry.LastCrossingAt;
// LastTimeline = Telemetry.LastTimeLineIndex; LastTrackLine = Telemetry.TrackTimeLineIndex;
// LastLineFlag = Telemetry.LastLineTrackStatus; LastLineElapsed = Telemetry.LastCrossingTime; InvertSteering
// = TelemetryFlag; ChangedTelemetry = PrevTelemetry; TelemetrySamples = LapTelemetry; ReferenceTelemetryLap
// = FastLapWithTelemetry; FirstTelemetryLap = TelemetryReferenceLap; GreenTelemetryLap =
// GreenLapWithTelemetry; FastTelemetryLap = FastLapTelemetry.
struct TCompetitorInfo
{
    static constexpr int PackedSize = 7536;

    // Car number as received; the key by which competitors are found (exact, case-sensitive match).
    QString Number;
    // Car number written to the session tables and used as their filter; set equal to `Number` when the
    // competitor is added; a competitor with an empty `CarNumber` takes no part in any order list.
    QString CarNumber;
    // Transponder number; -1 = none.
    int32_t TransponderID = 0;
    Bytes<4> Reserved20{};
    // Key field of the last completed-lap message applied to the car; the completed-lap handler compares it
    // with the same field of each later message while the car's `Laps` is at least that message's lap.
    QString LastLapKey;
    // Driver first name (`Competitors` column `FirstName`).
    QString FirstName;
    // Driver last name (`Competitors`.`LastName`; `ShortName` when first and last name are empty).
    QString LastName;
    // Tenth field of the entry-list CSV format.
    QString EntryNote;
    // Status text of the last lap (`LapStatus` column).
    QString LapStatus;
    // Make text: the entry list's make, or `Engine` and `Chassis` joined by a separator on restore.
    QString CarDescription;
    // Current driver's display name (`Driver` / `DriverName` columns).
    QString Driver;
    // Drivers of the car's team.
    DynArray<TTeamDriver> TeamDrivers;
    // Index of the car's class in `ClassLeaders`; -1 = none.
    int32_t ClassNr = -1;
    // Position in the running order (1 = leader; 0 = not placed).
    int32_t Rank = 0;
    // Position before the last update.
    int32_t PrevRank = 0;
    // Laps completed.
    int32_t Laps = 0;
    // Lap number of the fastest lap (index into `LapList`).
    int32_t FastLap = 0;
    // Lap number of the second-best lap.
    int32_t SecondBestLap = 0;
    // 1-based slot in `TrackAndPitOrder`; 0 = not in it.
    int32_t TrackPosition = 0;
    // Gap on the road to the car ahead, ticks.
    int32_t GapOnTrack = 0;
    // Smallest gap to the car ahead during the lap, ticks.
    int32_t MinimumGap = 0;
    // Smallest gap to the car ahead on the straights, ticks.
    int32_t MinGapOnStraights = 0;
    // Signed lap difference to the team car, written when the gap to the team car is formatted; cleared by
    // the linear map.
    int32_t TeamCarLapDelta = 0;
    Bytes<8> Reserved132{};
    // Laps this car still has to run, set by the display refresh.
    int32_t CarLapsToGo = 0;
    // Total elapsed time, ticks; -1 when the competitor is added (no time yet).
    int64_t ElapsedTime = 0;
    // Last lap time, ticks.
    int64_t LapTime = 0;
    // Fastest lap time, ticks; 0 = none.
    int64_t FastTime = 0;
    // Time of the second-best lap, ticks.
    int64_t SecondBestTime = 0;
    // Time of day of the last completed lap, ticks.
    int64_t TOD = 0;
    // Laps led.
    int64_t LapsLed = 0;
    // Grid position.
    int64_t StartPosition = 0;
    // Pit stops made.
    int64_t PitStops = 0;
    // Lap of the last pit stop.
    int64_t LastPitLap = 0;
    // Lap of the last tyre change: the number that follows the tyre-type letter in the tyre field of the
    // telemetry message; results and scoreboard column "TCL".
    int32_t TireChangeLap = 0;
    // Best lap time without tow and not invalidated, ticks; 0 = none.
    int32_t BestNonTowTime = 0;
    // Lap number of `BestNonTowTime`; -1 while being recomputed, 0 = none.
    int32_t BestNonTowLap = 0;
    // Slot in `NonTowLapOrder`; 0 = none.
    int32_t NonTowRank = 0;
    // Average lap time of the car, ticks.
    int32_t AverageLapTime = 0;
    // Average of the last green-flag laps (up to `LapsToAverage`), ticks; computed by the display refresh.
    int32_t GreenAverageLapTime = 0;
    // Average lap time entered by the user for the team car, ticks; 0 or less = none.
    int32_t CustomAverageLapTime = 0;
    // Gap to the leader as text (seconds, or a lap count followed by L when laps down;).
    QString GapToLeader;
    // Gap to the car ahead as text.
    QString GapToPrevious;
    // Car state text: "IN PIT" when added, "Active" on track, other texts from the feed.
    QString Status;
    QString SpareString268;
    // Laps behind the leader.
    int32_t LapsBLeader = 0;
    // Laps behind the car ahead.
    int32_t LapsBPrec = 0;
    // Time behind the leader, ticks.
    int64_t TimeBLeader = 0;
    // Time behind the car ahead, ticks.
    int64_t TimeBPrec = 0;
    QString SpareString300;
    // Gap on the road as text ("**" under 0.1 s, "+" under 0.25 s, "*" under 0.5 s).
    QString GapOnTrackText;
    // Car number of the car ahead on the road.
    QString PriorCar;
    // Text copied into each completed lap's `LapInfoText` by the completed-lap handler.
    QString LapInfoText;
    // Speed of the last lap: track length / lap seconds x 3600.
    double LapSpeed = 0.0;
    // Speed of the fastest lap, same formula.
    double FastSpeed = 0.0;
    // Average speed of the car (bridge results key "AverageSpeed"); also written by the completed-lap
    // handler.
    double AverageSpeed = 0.0;
    // Position within the class.
    int32_t ClassRank = 0;
    Bytes<22> Reserved360{};
    // Flag letter of the car's last lap.
    QString TrackStatus;
    // Championship points.
    int32_t Points = 0;
    // Driver points of the overall-results and qualifying messages and of the bridge results
    // ("Points"/"Driver").
    int32_t DriverPoints = 0;
    // Entrant points (same messages; bridge "Points"/"Entrant"); scoreboard column "EntrantPTS".
    int32_t EntrantPoints = 0;
    // Chassis points (overall-results and qualifying messages); scoreboard column "ChassisPTS".
    int32_t ChassisPoints = 0;
    // Engine points (same messages; bridge "Points"/"Engine"); scoreboard column "EnginePTS".
    int32_t EnginePoints = 0;
    // Car is off the track: true when the field of the overall-results or qualifying message is "1" (bridge
    // key "OffTrack"); the handler then sets the `Status` of an "Active" car to "Off-Track". Cleared by
    // replay positioning.
    ByteBool OffTrack;
    Bytes<8> Reserved411{};
    // Driver home town of the bridge results ("Driver"/"Hometown"); kept apart from `HomeTown`.
    QString DriverHometown;
    // Home town (`Competitors` column `HomeTown`).
    QString HomeTown;
    // Chassis maker (`Competitors` column `Chassis`).
    QString Chassis;
    // Aero maker text set by the entry and qualifying messages; scoreboard column "Aero".
    QString Aero;
    // Engine maker (`Competitors` column `Engine`).
    QString Engine;
    // Tyre maker (`Competitors` column `Tires`).
    QString Tires;
    // Nationality (`Competitors` column `Nation`).
    QString Nation;
    // Sponsor (`Competitors` column `Sponsor`).
    QString Sponsor;
    // Team (`Competitors` column `TeamName`).
    QString TeamName;
    // Class name (`Competitors` column `Class`).
    QString Class;
    QString SpareString499;
    // Driver is a rookie.
    ByteBool Rookie;
    Bytes<10> Reserved508{};
    // Best time of the car, ticks; key of `BestTimeOrder`.
    int64_t OverallBestTime = 0;
    Bytes<8> Reserved526{};
    // Previous (practice) best time, ticks.
    int64_t PrevBestTime = 0;
    // Tie-break of `BestTimeOrder` (smaller first when both are positive); no code writes it, so it stays 0.
    int64_t OverallBestTimeSet = 0;
    // Slot in `QualifyingOrder` (`QRank` column); 0 = none.
    int32_t QualifyingPosition = 0;
    // Slot in `BestTimeOrder` (`OverallRank` column).
    int32_t OverallRank = 0;
    // Set by the lap restore: -1, then `FastLap`; nothing else reads it.
    int32_t RestoredFastLap = 0;
    // Lap number of the first lap of the best qualifying run; 0 = none.
    int32_t QFirstLap = 0;
    Bytes<4> Reserved566{};
    QString SpareString570;
    QString SpareString578;
    Bytes<28> Reserved586{};
    // List of texts read by the entry handler.
    DynArray<QString> TextList;
    Bytes<32> Reserved622{};
    // First key of the pit-lane order when pit lanes are merged (both values positive, smaller first); no
    // writer sets it.
    double PitEntryOrderKey = 0.0;
    Bytes<20> Reserved662{};
    // Green-flag pit stops (`GreenFlagStops` column).
    int32_t GreenFlagStops = 0;
    // Push-to-pass uses remaining (`PushToPass`, `OT_Remain` columns).
    int32_t PushToPass = 0;
    // Integer field of the overall-results message; -1 when the competitor is added; nothing reads it.
    int32_t OverallMessageValue = 0;
    // Laps of the car, index = lap number; entry 0 is the start.
    TLapTimesArray LapList;
    // The laps in time order as lap records, each with the time it sorts by: filled only in the copy a
    // snapshot writes (the live model keeps `TimeOrder`); a loaded snapshot's is dropped.
    TLapTimesArray LapsByTime;
    // Pit-lane passages of the car (pit-in time in the entry's elapsed field).
    DynArray<TSectionTimes> PitStopList;
    // Copy of the fastest lap with its sections and crossings.
    TLapTimes FastLapTimes;
    // Per-section differences of `FastLapTimes` to the reference car's.
    TLapTimes FastLapDelta;
    // Best time of the car in each section; its lap time is the sum of the best "S" sections.
    TLapTimes BestSections;
    // Per-section differences of `BestSections` to the reference car's.
    TLapTimes BestSectionsDelta;
    // Per-section differences of `BestSections` to `TheoreticalBestLap`.
    TLapTimes BestSectionsToOptimal;
    // Fastest rolling lap (a lap measured from any line to the same line one lap later) with sections and
    // crossings.
    TLapTimes BestRollingLap;
    // Per-section differences of `BestRollingLap` to the reference car's.
    TLapTimes BestRollingLapDelta;
    // Green-flag average time per section over the last laps to average.
    TLapTimes AverageSections;
    // Last lap with a timed out-lap section.
    TLapTimes LastOutLap;
    // Last lap with a timed in-lap section.
    TLapTimes LastInLap;
    // Copy of the best lap without tow; emptied when laps are validated again.
    TLapTimes BestNonTowLapTimes;
    // Car selected for charts and reports (CarColors.ini `Selected`).
    ByteBool Selected;
    // Fuel economy under green, miles per US gallon (default 3.25).
    double FuelEconomyGreen = 0.0;
    // Fuel economy under yellow, miles per US gallon (default 7.0).
    double FuelEconomyYellow = 0.0;
    // Tank capacity, US gallons.
    double TankCapacity = 0.0;
    Bytes<12> Reserved4439{};
    // Lap marked as the start of fuel planning; 0 = none.
    int32_t ManualPitLap = 0;
    // Set with `ManualPitLap` until a pit passage or two laps confirm it.
    ByteBool ManualPitLapPending;
    // Lap fuel values were recomputed.
    ByteBool LapFuelRecalculated;
    // Fuel economy was calibrated from measured fuel.
    ByteBool EconomyCalibrated;
    // Set whenever a line crossing of the car is applied (bridge client, main window, replay).
    ByteBool NewCrossing;
    // Latest pit laps counted back from the final lap, ascending.
    DynArray<int32_t> PitWindows;
    // Laps at which the car runs dry counted forward, ascending.
    DynArray<int32_t> FuelStops;
    // Lap position used by the line chart; 0 when added.
    int32_t LineChartLap = 0;
    // Lap number of the car's latest line crossing; 0 when added.
    int32_t CrossingLap = 0;
    // The car took the chequered flag into the pit lane (the main window's bridge crossings).
    ByteBool Finished;
    // Car colour (CarColors.ini).
    int32_t CarColor = 0;
    // Text colour on the car colour.
    int32_t PenColor = 0;
    // Owned car-number picture; nil until loaded.
    CarNumberImageRef CarNumberImage;
    // Chart series colour; -1 = automatic.
    int32_t GraphColor = 0;
    // Chart point shape; -1 = automatic.
    int32_t GraphShape = 0;
    // Chart point size; -1 = automatic.
    int32_t GraphSize = 0;
    // Chart line width; -1 = automatic.
    int32_t GraphWidth = 0;
    // Start time of the current stint, ticks; -1 when the competitor is added.
    int32_t StintStartTime = 0;
    Bytes<8> Reserved4520{};
    // Stints of the car; the last one is open while its end time is not positive.
    DynArray<TStint> Stints;
    // Elapsed time of the latest start/finish (or pit control line) crossing, ticks.
    int64_t LapStartTime = 0;
    // Elapsed time at which the car entered its current section, ticks.
    int64_t LastLineTime = 0;
    // Date-time of the latest crossing.
    double LastCrossingStamp = 0.0;
    // Time from the lap start to the latest line, ticks (`TimeToLine` column).
    int64_t TimeToLine = 0;
    // Position of the car in the projected-crossing query; -1 = none.
    int32_t ProjectedCrossingRank = 0;
    // Slot in `LastLapOrder`.
    int32_t LastLapRank = 0;
    // Ticks behind the team car on track (negative when ahead), noted by the live track-gap column for the
    // cars between a car and the team car.
    int32_t GapToTeamCarOnTrack = 0;
    // Live position of the live-rank message and of the bridge results (key "LiveRank").
    int32_t LiveRank = 0;
    // Lap time so far minus the reference car's fast-lap time to the same line, ticks.
    int32_t DeltaToReferenceCar = 0;
    // Lap time so far minus the car's own fast-lap time to the same line, ticks.
    int32_t DeltaToFastLap = 0;
    // Delta added to the fast lap for the projection, ticks.
    int32_t ProjectedDelta = 0;
    // Projected lap time, ticks; -1 = none.
    int32_t ProjectedLapTime = 0;
    // Smaller of `ProjectedLapTime` and `FastTime`, ticks.
    int32_t ProjectedBestTime = 0;
    // Projected qualifying total, ticks.
    int32_t ProjectedQTime = 0;
    // Projected position; -1 = none.
    int32_t ProjectedRank = 0;
    // Slot in `ProjectedOrder`.
    int32_t ProjectedOrderRank = 0;
    Bytes<4> Reserved4616{};
    // Time since the car crossed the same line one lap earlier, ticks.
    int32_t RollingLapTime = 0;
    QString SpareString4624;
    // Qualifying laps counted (`QLaps` column).
    int32_t QLaps = 0;
    // Laps of the best qualifying run; five entries after restore: warm-up and laps 1 to 4 (`WUTime`,
    // `L1Time` to `L4Time` are their lap times).
    TLapTimesArray QualifyingLaps;
    // Qualifying total, ticks (`QTime` column).
    int32_t QTime = 0;
    // Qualifying status text ("Calc.", "N/A", "Waived Off", ...).
    QString QStatus;
    // Qualifying attempt of the qualifying message; scoreboard column "QAttempt".
    int32_t QAttempt = 0;
    // Flag of the qualifying message (field "1"); the qualifying handler remembers the competitor whose flag
    // it set last.
    ByteBool QualifyingFlag;
    // Qualifying day of the qualifying message, 1 when the field is not a number; scoreboard column "QDay".
    // When the message gives a day above 4 and a `QualID` below 4, the two values are swapped.
    int32_t QDay = 0;
    // Qualifying id of the qualifying message, -1 when the field is not a number; scoreboard column "QualID";
    // the competitor lookup compares it when the stored value is positive.
    int32_t QualID = 0;
    // Tyre type (`TireType` column).
    QString TireType;
    // Push-to-pass event count (`OT_Event` column).
    int32_t OT_Event = 0;
    // Push-to-pass active (`OT_Status` column).
    ByteBool OT_Status;
    // Passes count of the overall-results message and of the bridge results ("RacePasses"/"Total");
    // scoreboard column "Passes". Cleared by replay positioning.
    int32_t RacePassesTotal = 0;
    // Second passes count of the overall-results and qualifying messages and of the bridge results
    // ("RacePasses"/"Passed"). Cleared by replay positioning.
    int32_t RacePassesPassed = 0;
    // Best (smallest) position the car has held, from its start position and lap ranks (0 = none): kept by
    // the completed-lap handler and rebuilt by the restore from the lap ranks; scoreboard column "BP".
    int32_t BestPosition = 0;
    // Worst (largest) position the car has held, kept the same way; scoreboard column "WP".
    int32_t WorstPosition = 0;
    // Text assembled by the line-crossing handler.
    QString CrossingText;
    // Integer set by the line-crossing handler.
    int32_t CrossingValue = 0;
    // Current telemetry sample with the car's current section and line values.
    TTelemetryData Telemetry;
    // Flag of the telemetry handler.
    ByteBool TelemetryFlag;
    uint8_t Spare5377 = 0;
    // Previous telemetry sample.
    TTelemetryData PrevTelemetry;
    // Owned list of telemetry objects of the lap in progress.
    TelemetryListRef LapTelemetry;
    // Owned list: copy of the telemetry of the last completed lap.
    TelemetryListRef LastLapTelemetry;
    // Copy of `FastLapTimes` taken when the fast lap has more than 100 telemetry samples; its telemetry list
    // is its own copy.
    TLapTimes FastLapWithTelemetry;
    // Lap whose telemetry serves as the car's telemetry reference.
    TLapTimes TelemetryReferenceLap;
    // Green-flag lap with the most telemetry samples so far.
    TLapTimes GreenLapWithTelemetry;
    // Holder of the telemetry list of the fast lap (only its telemetry list is used).
    TLapTimes FastLapTelemetry;
    Bytes<24> Reserved7404{};
    QString SpareString7428;
    // Comment of the bridge results (key "Comment").
    QString Comment;
    Bytes<4> Reserved7444{};
    // Driver id (qualifying message; bridge results "Driver"/"Id"); -1 set for active cars by the
    // projected-crossing update.
    int32_t DriverId = 0;
    // Id of the car's entry in the bridge results (key "Id").
    int32_t ResultId = 0;
    // Id of the current run in the bridge results (key "RunId").
    int32_t RunId = 0;
    // Team id of the bridge results ("Team"/"Id").
    int32_t TeamId = 0;
    // Entrant id of the bridge results (key "EntrantId").
    int32_t EntrantId = 0;
    // Live gap to the car behind of the bridge results ("LiveGap"/"Behind").
    int32_t LiveGapBehind = 0;
    // Live gap to the car ahead of the bridge results ("LiveGap"/"Ahead").
    int32_t LiveGapAhead = 0;
    // Live difference to the car ahead of the bridge results ("LiveDiff"/"Ahead", divided by 100).
    int32_t LiveDiffAhead = 0;
    // Live difference to the car behind of the bridge results ("LiveDiff"/"Behind", divided by 100).
    int32_t LiveDiffBehind = 0;
    // Run id of the fastest lap ("BestLap"/"RunId").
    int32_t BestLapRunId = 0;
    // Speed of the second-best lap ("SecondBestLap"/"Speed").
    double SecondBestLapSpeed = 0.0;
    // Run id of the second-best lap ("SecondBestLap"/"RunId").
    int32_t SecondBestLapRunId = 0;
    // Time of the car's best lap over all runs ("OverallBestLap"/"Time"), ticks; 0 when the bridge sends
    // 86400000 or more.
    int64_t OverallBestLapTime = 0;
    // Speed of that lap ("OverallBestLap"/"Speed").
    double OverallBestLapSpeed = 0.0;
    // Run id of that lap ("OverallBestLap"/"RunId").
    int32_t OverallBestLapRunId = 0;
    // Lap number of that lap ("OverallBestLap"/"Number").
    int32_t OverallBestLap = 0;
    Bytes<4> Reserved7524{};
    // Time stamp written to the lap log by the bridge client.
    double TimeStamp = 0.0;

    // The laps of `LapList` in time order as of the car's last completed lap (or the load or restore that
    // filled the list). Not a field of the stored record: a snapshot carries `LapsByTime` in its place.
    LapTimeOrder TimeOrder;
    // Per track section, what the last look for the car's best time of the section found (see
    // RecalculateBestSection). Not a field of the stored record: a loaded car looks through its laps again.
    QList<SectionBestScan> BestSectionScans;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TCompetitorInfo> &&...) static void fields(V &v, R &...r)
    {
        v(0, "Number", r.Number...);
        v(8, "CarNumber", r.CarNumber...);
        v(16, "TransponderID", r.TransponderID...);
        v(20, "Reserved20", r.Reserved20...);
        v(24, "LastLapKey", r.LastLapKey...);
        v(32, "FirstName", r.FirstName...);
        v(40, "LastName", r.LastName...);
        v(48, "EntryNote", r.EntryNote...);
        v(56, "LapStatus", r.LapStatus...);
        v(64, "CarDescription", r.CarDescription...);
        v(72, "Driver", r.Driver...);
        v(80, "TeamDrivers", r.TeamDrivers...);
        v(88, "ClassNr", r.ClassNr...);
        v(92, "Rank", r.Rank...);
        v(96, "PrevRank", r.PrevRank...);
        v(100, "Laps", r.Laps...);
        v(104, "FastLap", r.FastLap...);
        v(108, "SecondBestLap", r.SecondBestLap...);
        v(112, "TrackPosition", r.TrackPosition...);
        v(116, "GapOnTrack", r.GapOnTrack...);
        v(120, "MinimumGap", r.MinimumGap...);
        v(124, "MinGapOnStraights", r.MinGapOnStraights...);
        v(128, "TeamCarLapDelta", r.TeamCarLapDelta...);
        v(132, "Reserved132", r.Reserved132...);
        v(140, "CarLapsToGo", r.CarLapsToGo...);
        v(144, "ElapsedTime", r.ElapsedTime...);
        v(152, "LapTime", r.LapTime...);
        v(160, "FastTime", r.FastTime...);
        v(168, "SecondBestTime", r.SecondBestTime...);
        v(176, "TOD", r.TOD...);
        v(184, "LapsLed", r.LapsLed...);
        v(192, "StartPosition", r.StartPosition...);
        v(200, "PitStops", r.PitStops...);
        v(208, "LastPitLap", r.LastPitLap...);
        v(216, "TireChangeLap", r.TireChangeLap...);
        v(220, "BestNonTowTime", r.BestNonTowTime...);
        v(224, "BestNonTowLap", r.BestNonTowLap...);
        v(228, "NonTowRank", r.NonTowRank...);
        v(232, "AverageLapTime", r.AverageLapTime...);
        v(236, "GreenAverageLapTime", r.GreenAverageLapTime...);
        v(240, "CustomAverageLapTime", r.CustomAverageLapTime...);
        v(244, "GapToLeader", r.GapToLeader...);
        v(252, "GapToPrevious", r.GapToPrevious...);
        v(260, "Status", r.Status...);
        v(268, "SpareString268", r.SpareString268...);
        v(276, "LapsBLeader", r.LapsBLeader...);
        v(280, "LapsBPrec", r.LapsBPrec...);
        v(284, "TimeBLeader", r.TimeBLeader...);
        v(292, "TimeBPrec", r.TimeBPrec...);
        v(300, "SpareString300", r.SpareString300...);
        v(308, "GapOnTrackText", r.GapOnTrackText...);
        v(316, "PriorCar", r.PriorCar...);
        v(324, "LapInfoText", r.LapInfoText...);
        v(332, "LapSpeed", r.LapSpeed...);
        v(340, "FastSpeed", r.FastSpeed...);
        v(348, "AverageSpeed", r.AverageSpeed...);
        v(356, "ClassRank", r.ClassRank...);
        v(360, "Reserved360", r.Reserved360...);
        v(382, "TrackStatus", r.TrackStatus...);
        v(390, "Points", r.Points...);
        v(394, "DriverPoints", r.DriverPoints...);
        v(398, "EntrantPoints", r.EntrantPoints...);
        v(402, "ChassisPoints", r.ChassisPoints...);
        v(406, "EnginePoints", r.EnginePoints...);
        v(410, "OffTrack", r.OffTrack...);
        v(411, "Reserved411", r.Reserved411...);
        v(419, "DriverHometown", r.DriverHometown...);
        v(427, "HomeTown", r.HomeTown...);
        v(435, "Chassis", r.Chassis...);
        v(443, "Aero", r.Aero...);
        v(451, "Engine", r.Engine...);
        v(459, "Tires", r.Tires...);
        v(467, "Nation", r.Nation...);
        v(475, "Sponsor", r.Sponsor...);
        v(483, "TeamName", r.TeamName...);
        v(491, "Class", r.Class...);
        v(499, "SpareString499", r.SpareString499...);
        v(507, "Rookie", r.Rookie...);
        v(508, "Reserved508", r.Reserved508...);
        v(518, "OverallBestTime", r.OverallBestTime...);
        v(526, "Reserved526", r.Reserved526...);
        v(534, "PrevBestTime", r.PrevBestTime...);
        v(542, "OverallBestTimeSet", r.OverallBestTimeSet...);
        v(550, "QualifyingPosition", r.QualifyingPosition...);
        v(554, "OverallRank", r.OverallRank...);
        v(558, "RestoredFastLap", r.RestoredFastLap...);
        v(562, "QFirstLap", r.QFirstLap...);
        v(566, "Reserved566", r.Reserved566...);
        v(570, "SpareString570", r.SpareString570...);
        v(578, "SpareString578", r.SpareString578...);
        v(586, "Reserved586", r.Reserved586...);
        v(614, "TextList", r.TextList...);
        v(622, "Reserved622", r.Reserved622...);
        v(654, "PitEntryOrderKey", r.PitEntryOrderKey...);
        v(662, "Reserved662", r.Reserved662...);
        v(682, "GreenFlagStops", r.GreenFlagStops...);
        v(686, "PushToPass", r.PushToPass...);
        v(690, "OverallMessageValue", r.OverallMessageValue...);
        v(694, "LapList", r.LapList...);
        v(702, "LapsByTime", r.LapsByTime...);
        v(710, "PitStopList", r.PitStopList...);
        v(718, "FastLapTimes", r.FastLapTimes...);
        v(1054, "FastLapDelta", r.FastLapDelta...);
        v(1390, "BestSections", r.BestSections...);
        v(1726, "BestSectionsDelta", r.BestSectionsDelta...);
        v(2062, "BestSectionsToOptimal", r.BestSectionsToOptimal...);
        v(2398, "BestRollingLap", r.BestRollingLap...);
        v(2734, "BestRollingLapDelta", r.BestRollingLapDelta...);
        v(3070, "AverageSections", r.AverageSections...);
        v(3406, "LastOutLap", r.LastOutLap...);
        v(3742, "LastInLap", r.LastInLap...);
        v(4078, "BestNonTowLapTimes", r.BestNonTowLapTimes...);
        v(4414, "Selected", r.Selected...);
        v(4415, "FuelEconomyGreen", r.FuelEconomyGreen...);
        v(4423, "FuelEconomyYellow", r.FuelEconomyYellow...);
        v(4431, "TankCapacity", r.TankCapacity...);
        v(4439, "Reserved4439", r.Reserved4439...);
        v(4451, "ManualPitLap", r.ManualPitLap...);
        v(4455, "ManualPitLapPending", r.ManualPitLapPending...);
        v(4456, "LapFuelRecalculated", r.LapFuelRecalculated...);
        v(4457, "EconomyCalibrated", r.EconomyCalibrated...);
        v(4458, "NewCrossing", r.NewCrossing...);
        v(4459, "PitWindows", r.PitWindows...);
        v(4467, "FuelStops", r.FuelStops...);
        v(4475, "LineChartLap", r.LineChartLap...);
        v(4479, "CrossingLap", r.CrossingLap...);
        v(4483, "Finished", r.Finished...);
        v(4484, "CarColor", r.CarColor...);
        v(4488, "PenColor", r.PenColor...);
        v(4492, "CarNumberImage", r.CarNumberImage...);
        v(4500, "GraphColor", r.GraphColor...);
        v(4504, "GraphShape", r.GraphShape...);
        v(4508, "GraphSize", r.GraphSize...);
        v(4512, "GraphWidth", r.GraphWidth...);
        v(4516, "StintStartTime", r.StintStartTime...);
        v(4520, "Reserved4520", r.Reserved4520...);
        v(4528, "Stints", r.Stints...);
        v(4536, "LapStartTime", r.LapStartTime...);
        v(4544, "LastLineTime", r.LastLineTime...);
        v(4552, "LastCrossingStamp", r.LastCrossingStamp...);
        v(4560, "TimeToLine", r.TimeToLine...);
        v(4568, "ProjectedCrossingRank", r.ProjectedCrossingRank...);
        v(4572, "LastLapRank", r.LastLapRank...);
        v(4576, "GapToTeamCarOnTrack", r.GapToTeamCarOnTrack...);
        v(4580, "LiveRank", r.LiveRank...);
        v(4584, "DeltaToReferenceCar", r.DeltaToReferenceCar...);
        v(4588, "DeltaToFastLap", r.DeltaToFastLap...);
        v(4592, "ProjectedDelta", r.ProjectedDelta...);
        v(4596, "ProjectedLapTime", r.ProjectedLapTime...);
        v(4600, "ProjectedBestTime", r.ProjectedBestTime...);
        v(4604, "ProjectedQTime", r.ProjectedQTime...);
        v(4608, "ProjectedRank", r.ProjectedRank...);
        v(4612, "ProjectedOrderRank", r.ProjectedOrderRank...);
        v(4616, "Reserved4616", r.Reserved4616...);
        v(4620, "RollingLapTime", r.RollingLapTime...);
        v(4624, "SpareString4624", r.SpareString4624...);
        v(4632, "QLaps", r.QLaps...);
        v(4636, "QualifyingLaps", r.QualifyingLaps...);
        v(4644, "QTime", r.QTime...);
        v(4648, "QStatus", r.QStatus...);
        v(4656, "QAttempt", r.QAttempt...);
        v(4660, "QualifyingFlag", r.QualifyingFlag...);
        v(4661, "QDay", r.QDay...);
        v(4665, "QualID", r.QualID...);
        v(4669, "TireType", r.TireType...);
        v(4677, "OT_Event", r.OT_Event...);
        v(4681, "OT_Status", r.OT_Status...);
        v(4682, "RacePassesTotal", r.RacePassesTotal...);
        v(4686, "RacePassesPassed", r.RacePassesPassed...);
        v(4690, "BestPosition", r.BestPosition...);
        v(4694, "WorstPosition", r.WorstPosition...);
        v(4698, "CrossingText", r.CrossingText...);
        v(4706, "CrossingValue", r.CrossingValue...);
        v(4710, "Telemetry", r.Telemetry...);
        v(5376, "TelemetryFlag", r.TelemetryFlag...);
        v(5377, "Spare5377", r.Spare5377...);
        v(5378, "PrevTelemetry", r.PrevTelemetry...);
        v(6044, "LapTelemetry", r.LapTelemetry...);
        v(6052, "LastLapTelemetry", r.LastLapTelemetry...);
        v(6060, "FastLapWithTelemetry", r.FastLapWithTelemetry...);
        v(6396, "TelemetryReferenceLap", r.TelemetryReferenceLap...);
        v(6732, "GreenLapWithTelemetry", r.GreenLapWithTelemetry...);
        v(7068, "FastLapTelemetry", r.FastLapTelemetry...);
        v(7404, "Reserved7404", r.Reserved7404...);
        v(7428, "SpareString7428", r.SpareString7428...);
        v(7436, "Comment", r.Comment...);
        v(7444, "Reserved7444", r.Reserved7444...);
        v(7448, "DriverId", r.DriverId...);
        v(7452, "ResultId", r.ResultId...);
        v(7456, "RunId", r.RunId...);
        v(7460, "TeamId", r.TeamId...);
        v(7464, "EntrantId", r.EntrantId...);
        v(7468, "LiveGapBehind", r.LiveGapBehind...);
        v(7472, "LiveGapAhead", r.LiveGapAhead...);
        v(7476, "LiveDiffAhead", r.LiveDiffAhead...);
        v(7480, "LiveDiffBehind", r.LiveDiffBehind...);
        v(7484, "BestLapRunId", r.BestLapRunId...);
        v(7488, "SecondBestLapSpeed", r.SecondBestLapSpeed...);
        v(7496, "SecondBestLapRunId", r.SecondBestLapRunId...);
        v(7500, "OverallBestLapTime", r.OverallBestLapTime...);
        v(7508, "OverallBestLapSpeed", r.OverallBestLapSpeed...);
        v(7516, "OverallBestLapRunId", r.OverallBestLapRunId...);
        v(7520, "OverallBestLap", r.OverallBestLap...);
        v(7524, "Reserved7524", r.Reserved7524...);
        v(7528, "TimeStamp", r.TimeStamp...);
    }
};

using ArrayOfCompetitors = DynArray<TCompetitorInfo>;

// A competitor as the add operation starts it: every field zero or empty, then the record's own add
// defaults. The pit-lane section and pit-in timeline come from the track (-1 and 0 when it has none).
TCompetitorInfo NewCompetitorInfo(const QString &number, int32_t transponderId, int32_t pitLaneSection,
                                  int32_t pitInTimeLine);
