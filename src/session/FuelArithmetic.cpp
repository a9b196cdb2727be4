/*
 * Works out how much fuel each car has burnt since its last counted stop and plans its coming
 * stops from that. UpdateLapFuel and RecalculateLapFuel store the burn per lap in LapList, from
 * telemetry where it is usable and from the fuel economy otherwise. FuelRemaining subtracts it
 * from the tank, CalculatePitWindows then plans back from the finish and CalculateFuelStops plans
 * forward from the car. Lap fuel must therefore be current before the two planners run. Track
 * length, flags, caution ranges and settings come from shared session globals.
 */
#include "session/FuelArithmetic.h"

#include "common/Saturate.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// A lap with no flag yet counts as green.
bool isGreenFlag(const QString &trackStatus)
{
    return trackStatus.isEmpty() || trackStatus == u"G";
}

bool hasReading(double fuelUsed)
{
    return !std::isnan(fuelUsed) && fuelUsed > 0;
}

// The negated test also turns NaN into 0, and the cap is applied before the cast, which could not
// hold a huge value.
int32_t clampLaps(double laps)
{
    if (!(laps > 0))
        return 0;
    return laps >= MaxPlanningLaps ? MaxPlanningLaps : int32_t(laps);
}

int32_t toInt32(int64_t value)
{
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Gallons burnt behind the pace car before the start: the reading of lap 0 when nothing was measured.
double paceLapFuel(const TCompetitorInfo &c)
{
    // With a length of 2.5, a yellow economy of 5 and 4 pace laps this gives 2.5 / 5 * 4 = 2
    // gallons.
    const double length = LiveSessionInfo.TrackLength;
    if (length > 0 && c.FuelEconomyYellow > 0 && LiveSessionInfo.PaceLaps > 0)
        return length / c.FuelEconomyYellow * LiveSessionInfo.PaceLaps;
    return 0.0;
}

// Lengthens LapList to hold the lap; false when that would pass MaxPlanningLaps.
bool holdLap(TCompetitorInfo &c, int32_t lap)
{
    if (c.LapList.isValidIndex(lap))
        return true;
    if (lap < 0 || lap > MaxPlanningLaps)
        return false;
    c.LapList.setLength(qsizetype(lap) + 1);
    return true;
}

bool hasFuelInputs(const TCompetitorInfo &c)
{
    // Yellow economy is not required, since the per-lap figures fall back to the green one.
    return LiveSessionInfo.TrackLength > 0 && c.TankCapacity > 0 && c.FuelEconomyGreen > 0;
}

// Steps 1 to 3 need no lower lap when the lap is a stop lap or was measured.
bool standsAlone(const TCompetitorInfo &c, int32_t lap, int32_t countedPitLap)
{
    // Must match the cases of setLapFuel that do not read the previous lap. Lap 0 is among them,
    // which is what ends the downward walk in UpdateLapFuel.
    double fuel = 0;
    return lap == 0 || (lap >= 1 && lap == countedPitLap) || FuelUsedSinceStop(c, lap, fuel);
}

// One lap's fuel, with the previous lap's already set when the lap needs it.
void setLapFuel(TCompetitorInfo &c, int32_t lap, int32_t countedPitLap)
{
    TLapTimes &l = c.LapList[lap];
    double measured = 0;
    // A counted stop wins over a telemetry reading: the stint restarts at 0. At 0.5 gallons a lap,
    // a stop on lap 10 gives 0, then 0.5 on lap 11 and 1.0 on lap 12.
    if (lap >= 1 && lap == countedPitLap) {
        l.StintFuel = 0;
        l.StintFuelMeasured = false;
    } else if (FuelUsedSinceStop(c, lap, measured)) {
        l.StintFuel = measured;
        l.StintFuelMeasured = true;
    } else {
        l.StintFuelMeasured = false;
        l.StintFuel = lap == 0 ? paceLapFuel(c) : c.LapList[lap - 1].StintFuel + FuelPerLap(c, lap);
    }
    l.StintFuelSet = true;
}

} // namespace

bool IsCautionLap(int32_t lap)
{
    return std::any_of(CautionLapRanges.begin(), CautionLapRanges.end(), [lap](const TLapRange &range) {
        return range.StartLap <= lap && lap <= range.EndLap;
    });
}

// A lap carries the flag in force at its end, so the previous lap's flag is the one it started
// under; both must be green. With flags G, Y, G on laps 4 to 6, neither lap 5 nor lap 6 is green.
bool IsGreenLap(const TCompetitorInfo &competitor, int32_t lap)
{
    if (!competitor.LapList.isValidIndex(lap) || !isGreenFlag(competitor.LapList[lap].TrackStatus))
        return false;
    return lap == 0 || isGreenFlag(competitor.LapList[lap - 1].TrackStatus);
}

// Cost of a lap by its recorded flag, where FuelPerLapPlanned goes by the expected caution ranges.
// Returns 0 when track length or economy is missing.
double FuelPerLap(const TCompetitorInfo &competitor, int32_t lap)
{
    const double length = LiveSessionInfo.TrackLength;
    if (length <= 0)
        return 0.0;
    double economy = IsGreenLap(competitor, lap) ? competitor.FuelEconomyGreen : competitor.FuelEconomyYellow;
    if (economy <= 0)
        economy = competitor.FuelEconomyGreen;
    return economy > 0 ? length / economy : 0.0;
}

double FuelPerLapPlanned(const TCompetitorInfo &competitor, int32_t lap, int32_t currentLap)
{
    const double length = LiveSessionInfo.TrackLength;
    if (length <= 0)
        return 0.0;
    // Caution ranges count only beyond currentLap, so a caller passing 0 has them applied from lap
    // 1 on.
    const bool yellow = lap > currentLap && IsCautionLap(lap) && competitor.FuelEconomyYellow > 0;
    const double economy = yellow ? competitor.FuelEconomyYellow : competitor.FuelEconomyGreen;
    return economy > 0 ? length / economy : 0.0;
}

namespace {

// Laps the fuel lasts, walking from `first` by `step` while the lap has not passed `last`.
int32_t lapsOnFuel(const TCompetitorInfo &competitor, int64_t first, int64_t last, int step,
                   int32_t currentLap, double fuel)
{
    const double length = LiveSessionInfo.TrackLength;
    if (competitor.FuelEconomyGreen <= 0 || length <= 0)
        return 0;
    // Without caution ranges each lap costs the same, so one division replaces the walk: 10
    // gallons at economy 5 and length 2.5 last 20 laps. This result is not limited by first and
    // last.
    if (CautionLapRanges.isEmpty())
        return clampLaps(std::trunc(fuel * competitor.FuelEconomyGreen / length));
    int32_t laps = 0;
    // Multiplying by step lets one test serve both directions, and the 64-bit lap can step past
    // INT32_MAX without overflow.
    for (int64_t lap = first; laps < MaxPlanningLaps && (last - lap) * step >= 0; lap += step) {
        const double f = FuelPerLapPlanned(competitor, int32_t(lap), currentLap);
        if (f <= 0 || fuel < f)
            break;
        ++laps;
        fuel -= f;
    }
    return laps;
}

} // namespace

// Counts from the lap after startLap, which is taken as already driven.
int32_t LapsOnFuelForward(const TCompetitorInfo &competitor, int32_t startLap, int32_t currentLap,
                          double fuel)
{
    return lapsOnFuel(competitor, int64_t(startLap) + 1, INT32_MAX, 1, currentLap, fuel);
}

// Counts endLap itself and walks down towards lap 1, telling how many laps before the finish a
// given amount of fuel covers.
int32_t LapsOnFuelBackward(const TCompetitorInfo &competitor, int32_t endLap, int32_t currentLap, double fuel)
{
    return lapsOnFuel(competitor, endLap, 1, -1, currentLap, fuel);
}

bool IsCountedPitStop(const TCompetitorInfo &competitor, int index)
{
    if (!competitor.PitStopList.isValidIndex(index))
        return false;
    const TSectionTimes &stop = competitor.PitStopList[index];
    if (stop.Lap <= 0)
        return false;
    // A stop without a recorded time is given the benefit of the doubt and counts.
    if (stop.SectionTime <= 0)
        return true;
    // A shorter passage is a drive-through: the car took no fuel.
    const int32_t lanePlusStop = DefaultMinimumPitStopTime();
    // A result of 0 means the pit lane length is unknown, so this test is skipped. A time equal to
    // the limit counts as a stop.
    if (lanePlusStop >= 1 && stop.SectionTime < lanePlusStop)
        return false;
    return !(MinimumPitStopTime > 0 && stop.SectionTime < MinimumPitStopTime);
}

// Lap on which the current stint began, 0 when no stop counts. The list need not be sorted, stops
// beyond the completed laps are ignored, and a manual pit lap wins only when it is later and
// already completed.
int32_t CountedPitLap(const TCompetitorInfo &competitor)
{
    int32_t lap = 0;
    for (int i = 0; i < competitor.PitStopList.size(); ++i) {
        const int32_t stopLap = competitor.PitStopList[i].Lap;
        if (stopLap <= competitor.Laps && stopLap > lap && IsCountedPitStop(competitor, i))
            lap = stopLap;
    }
    if (competitor.ManualPitLap > lap && competitor.ManualPitLap <= competitor.Laps)
        lap = competitor.ManualPitLap;
    return lap;
}

int32_t NextLapToPlan(const TCompetitorInfo &competitor)
{
    return toInt32(std::max<int64_t>(int64_t(competitor.Laps) + 1, competitor.CrossingLap));
}

int32_t PlanningStartLap(const TCompetitorInfo &competitor)
{
    // A manual pit lap ahead of the car moves the start of planning to that lap.
    return std::max(competitor.Laps, competitor.ManualPitLap);
}

int32_t FinalLap(const TCompetitorInfo &competitor)
{
    if (UseIndividualMaxLaps)
        return toInt32(int64_t(competitor.Laps) + competitor.CarLapsToGo);
    if (LiveSessionInfo.TotalLaps > 0)
        return LiveSessionInfo.TotalLaps;
    // The leader's current lap is one of those still to go, hence the -1: lap 40 with 11 to go
    // ends on lap 50.
    return toInt32(int64_t(LiveSessionInfo.LeaderLap) + LiveSessionInfo.LeaderLapsToGo - 1);
}

// Telemetry readings are running totals in litres, so the burn is the lap's reading minus the one
// at the last counted stop, in gallons. On failure fuel is 0 and the caller falls back to the
// estimate.
bool FuelUsedSinceStop(const TCompetitorInfo &competitor, int32_t lap, double &fuel)
{
    fuel = 0;
    if (!UseTelemetryFuel || !competitor.LapList.isValidIndex(lap))
        return false;
    const double reading = competitor.LapList[lap].FuelUsed;
    if (!hasReading(reading))
        return false;
    const int32_t stopLap = CountedPitLap(competitor);
    // Laps up to and including the stop have no earlier baseline within this stint.
    if (!competitor.LapList.isValidIndex(stopLap) || stopLap >= lap)
        return false;
    // Lap 0 may read 0 (a full tank at the start); a later stop lap needs a reading of its own.
    const double atStop = competitor.LapList[stopLap].FuelUsed;
    if (std::isnan(atStop) || atStop < 0 || (atStop == 0 && stopLap >= 1) || atStop > reading)
        return false;
    fuel = (reading - atStop) / LitresPerGallon;
    return true;
}

double FuelRemaining(const TCompetitorInfo &competitor)
{
    const double tank = competitor.TankCapacity;
    // Completed laps short of the planning start mean a manual stop is still ahead, so planning
    // begins with a full tank.
    if (competitor.Laps < PlanningStartLap(competitor) || !competitor.LapList.isValidIndex(competitor.Laps))
        return tank;
    // Uses the nearest lap at or below the current one that has been set. The result can be
    // negative when the estimate exceeds the tank; the planners then get 0 laps.
    for (int32_t lap = competitor.Laps; lap >= 0; --lap) {
        if (competitor.LapList[lap].StintFuelSet)
            return tank - competitor.LapList[lap].StintFuel;
    }
    return tank;
}

void SeedFirstLapFuel(TCompetitorInfo &competitor, int32_t lap)
{
    if (lap < 1 || !competitor.LapList.isValidIndex(lap))
        return;
    const double reading = competitor.LapList[lap].FuelUsed;
    // Gives lap 0 a baseline when telemetry starts late: with a first reading of 30, a later 36
    // means 6 litres used. A 0 on lap 0 is not a reading and is replaced too.
    if (hasReading(reading) && !hasReading(competitor.LapList[0].FuelUsed))
        competitor.LapList[0].FuelUsed = reading;
}

void UpdateLapFuel(TCompetitorInfo &competitor, int32_t lap)
{
    if (!holdLap(competitor, lap))
        return;
    const int32_t stopLap = CountedPitLap(competitor);
    // A lap that builds on its predecessor needs it set first: walk down to the first lap that can be set
    // on its own footing, then set them upward (a loop, so a long unset stint cannot exhaust the stack).
    int32_t first = lap;
    // standsAlone is tested first, so first - 1 is not reached for lap 0. With lap 7 set and 8 to
    // 10 unset, a call for lap 10 sets 8, 9 and 10.
    while (!standsAlone(competitor, first, stopLap) && !competitor.LapList[first - 1].StintFuelSet)
        --first;
    for (int32_t l = first; l <= lap; ++l)
        setLapFuel(competitor, l, stopLap);
}

void RecalculateLapFuel(TCompetitorInfo &competitor)
{
    holdLap(competitor, competitor.Laps);
    // Comes before CountedPitLap, which would otherwise still honour a manual pit lap that is to
    // be dropped.
    ClearManualPitLap(competitor);
    const int32_t stopLap = CountedPitLap(competitor);
    if (competitor.LapList.isValidIndex(stopLap))
        competitor.LapList[stopLap].StintFuel = stopLap != 0 ? 0.0 : paceLapFuel(competitor);
    const int32_t last = int32_t(std::min<qsizetype>(competitor.Laps, competitor.LapList.size() - 1));
    // Runs upward because old laps stay marked as set: each lap must find its predecessor already
    // recalculated.
    for (int32_t lap = stopLap + 1; lap <= last; ++lap)
        UpdateLapFuel(competitor, lap);
    competitor.LapFuelRecalculated = true;
}

void CalibrateFuelEconomy(TCompetitorInfo &competitor, int32_t lap)
{
    if (!competitor.LapList.isValidIndex(lap))
        return;
    const TLapTimes &l = competitor.LapList[lap];
    // Nothing burnt, as on a stop lap, starts a new stint, so the calibration mark is reset.
    if (l.StintFuel <= 0) {
        competitor.EconomyCalibrated = false;
        return;
    }
    // A measured figure does not come from the assumed economy, so it gives no cause to correct
    // it.
    if (l.StintFuelMeasured || competitor.TankCapacity <= 0 || l.StintFuel <= competitor.TankCapacity)
        return;
    // More fuel than the tank holds is impossible: the car goes further per gallon than assumed.
    const double factor = l.StintFuel / competitor.TankCapacity;
    // A stint of 22 gallons on a tank of 20 gives 1.1, raising an economy of 5 to 5.5. Yellow is
    // scaled alike, and the lap fuel is then recalculated with the new figures.
    if (competitor.FuelEconomyGreen > 0)
        competitor.FuelEconomyGreen *= factor;
    if (competitor.FuelEconomyYellow > 0)
        competitor.FuelEconomyYellow *= factor;
    RecalculateLapFuel(competitor);
    competitor.EconomyCalibrated = true;
}

void SetManualPitLap(TCompetitorInfo &competitor)
{
    const int32_t lap = NextLapToPlan(competitor);
    // Asking again for the same lap changes nothing.
    if (lap < 1 || lap == competitor.ManualPitLap)
        return;
    competitor.ManualPitLap = lap;
    competitor.ManualPitLapPending = true;
    RecalculateLapFuel(competitor);
    CalculatePitWindows(competitor);
    CalculateFuelStops(competitor);
}

// Settles a pending manual pit lap. The first timed stop from one lap before it onwards decides: a
// counted stop confirms the lap, a drive-through cancels it.
void ClearManualPitLap(TCompetitorInfo &competitor)
{
    if (!competitor.ManualPitLapPending)
        return;
    for (int i = 0; i < competitor.PitStopList.size(); ++i) {
        const TSectionTimes &stop = competitor.PitStopList[i];
        if (stop.SectionTime > 0 && int64_t(stop.Lap) >= int64_t(competitor.ManualPitLap) - 1) {
            if (!IsCountedPitStop(competitor, i))
                competitor.ManualPitLap = 0;
            competitor.ManualPitLapPending = false;
            return;
        }
    }
    // No stop came: a manual lap 21 is dropped once 23 laps are complete, unless the car is in the
    // pits.
    if (int64_t(competitor.Laps) >= int64_t(competitor.ManualPitLap) + 2 &&
        competitor.Status.toUpper() != u"IN PIT") {
        competitor.ManualPitLap = 0;
        competitor.ManualPitLapPending = false;
    }
}

void CalculatePitWindows(TCompetitorInfo &competitor)
{
    // Missing inputs leave the previous windows in place, whereas CalculateFuelStops empties its
    // list first.
    if (!hasFuelInputs(competitor))
        return;
    const int32_t start = PlanningStartLap(competitor);
    const int64_t reach = int64_t(start) + LapsOnFuelForward(competitor, start, 0, FuelRemaining(competitor));
    std::vector<int32_t> windows;
    int64_t goal = int64_t(FinalLap(competitor)) + LiveSessionInfo.PaceLaps;
    // Each step back is one full tank, giving the earliest lap from which the remaining stops
    // suffice. With the finish at 100, no pace laps, 20 laps a tank and fuel reaching lap 30, the
    // windows are 80, 60, 40 and 20.
    while (reach < goal && windows.size() < std::size_t(MaxPlanningLaps)) {
        const int32_t laps =
            LapsOnFuelBackward(competitor, toInt32(goal), toInt32(reach), competitor.TankCapacity);
        if (laps < 1)
            break;
        goal -= laps;
        windows.push_back(toInt32(goal));
    }
    // Collected from the finish backwards, so reversed into ascending order.
    std::reverse(windows.begin(), windows.end());
    competitor.PitWindows = DynArray<int32_t>(std::move(windows));
}

void CalculateFuelStops(TCompetitorInfo &competitor)
{
    competitor.FuelStops = {};
    if (!hasFuelInputs(competitor))
        return;
    const int64_t finalLap = FinalLap(competitor);
    int64_t lap = PlanningStartLap(competitor);
    double fuel = FuelRemaining(competitor);
    std::vector<int32_t> stops;
    // Each stop falls on the last lap the fuel covers. From lap 10 with 20 laps of fuel and a
    // finish at 100, the stops are 30, 50, 70 and 90.
    while (lap < finalLap && stops.size() < std::size_t(MaxPlanningLaps)) {
        const int32_t laps = LapsOnFuelForward(competitor, toInt32(lap), 0, fuel);
        if (laps < 1) {
            // Fuel for less than a lap at the start calls for a stop on the next lap; later, it
            // means even a full tank is too small and planning ends.
            if (stops.empty())
                stops.push_back(toInt32(lap + 1));
            break;
        }
        const int64_t dry = lap + laps;
        if (dry >= finalLap)
            break;
        stops.push_back(toInt32(dry));
        lap = dry;
        fuel = competitor.TankCapacity;
    }
    competitor.FuelStops = DynArray<int32_t>(std::move(stops));
}

int32_t NextFuelStopAfter(const TCompetitorInfo &competitor, int32_t lap, int32_t defaultLap)
{
    // Relies on the ascending order of FuelStops, and a stop on the lap itself qualifies: with
    // stops 30 and 50, lap 30 gives 30 and lap 31 gives 50.
    for (int32_t stop : competitor.FuelStops) {
        if (stop >= lap)
            return stop;
    }
    return defaultLap;
}

void UpdateLastPitLap(TCompetitorInfo &competitor)
{
    int32_t last = 0;
    for (const TSectionTimes &stop : competitor.PitStopList) {
        // Drive-throughs count here too, unlike in CountedPitLap.
        if (stop.Lap <= competitor.Laps && stop.Lap > last)
            last = stop.Lap;
    }
    competitor.LastPitLap = last;
    RecalculateLapFuel(competitor);
    CalculatePitWindows(competitor);
    CalculateFuelStops(competitor);
}

void DeletePitStop(TCompetitorInfo &competitor, int index)
{
    if (!competitor.PitStopList.isValidIndex(index))
        return;
    std::vector<TSectionTimes> kept;
    kept.reserve(std::size_t(competitor.PitStopList.size() - 1));
    for (int i = 0; i < competitor.PitStopList.size(); ++i) {
        if (i != index)
            kept.push_back(competitor.PitStopList[i]);
    }
    competitor.PitStopList = DynArray<TSectionTimes>(std::move(kept));
    // The count is only ever lowered to the list's size; a smaller count stays.
    if (competitor.PitStopList.size() < competitor.PitStops)
        competitor.PitStops = competitor.PitStopList.size();
    UpdateLastPitLap(competitor);
}

int32_t DefaultMinimumPitStopTime()
{
    const int section = FindSection(PitLaneSectionName);
    if (section < 0)
        return 0;
    const double length = Track.SectionList[section].Length;
    if (!(length > 0))
        return 0;
    // A pit lane of absurd length or a damaged time unit takes the nearest limit instead of wrapping.
    return SaturatingRound<int32_t>((length / 50 * 3600 + 5) * 1000 * LiveSessionInfo.TicksPerMs);
}

void RecalculateAllPitWindows(bool lapFuelFirst)
{
    for (TCompetitorInfo &competitor : LiveCompetitors) {
        // Pass true when flags, stops or economy have changed, since the planners read the stored
        // lap fuel.
        if (lapFuelFirst)
            RecalculateLapFuel(competitor);
        CalculatePitWindows(competitor);
        CalculateFuelStops(competitor);
    }
}
