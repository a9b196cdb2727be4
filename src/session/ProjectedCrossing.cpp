/*
 * Turns each line crossing of a car into its projected lap time and position. An active car is
 * first measured against its own fast lap, the reference lap and a reference car, either by summed
 * section times or by line crossings, and the results travel in a Working record. Those figures
 * then feed the rolling lap, the lap projection and, outside a race, the rank. The rolling lap has
 * to be stored in the car before the best rolling lap and the projection are worked out, as both
 * read it back from there. The shared projected order is sorted last.
 */
#include "session/ProjectedCrossing.h"

#include "common/Saturate.h"
#include "common/Units.h"
#include "session/CrossingRows.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/ProjectedOrders.h"

#include <algorithm>
#include <cmath>

namespace {

const TCrossingInfo *crossingAt(const TLapTimes &lap, int line)
{
    // The pointer leads into the lap's own array, so it holds only as long as that array is not
    // resized.
    return lap.Crossings.isValidIndex(line) ? &lap.Crossings[line] : nullptr;
}

const TCrossingInfo *crossingAt(const TCompetitorInfo &car, int lap, int line)
{
    return car.LapList.isValidIndex(lap) ? crossingAt(car.LapList[lap], line) : nullptr;
}

// The time from the lap's start to the line.
int64_t timeToLine(const TLapTimes &lap, int line)
{
    // The lap's start is its end less its duration, and `line` must be a valid index. A lap of
    // 400000 ticks ending at 500000 began at 100000, so a crossing at 250000 gives 150000.
    return lap.Crossings[line].ElapsedTime - (lap.ElapsedTime - lap.LapTime);
}

const TCompetitorInfo *leaderOf(const TArrayOfScoreboard &order)
{
    // The first car stands in slot 1, so an order of fewer than two slots names nobody.
    if (order.size() < 2 || !LiveCompetitors.isValidIndex(order[1].Index))
        return nullptr;
    return &LiveCompetitors[order[1].Index];
}

// The car whose fast lap the deltas compare with: the fastest car in a race, else the leader.
const TCompetitorInfo *referenceCar()
{
    // A race without a valid car at the head of BestTimeOrder falls back to the results leader,
    // and null is returned when there is none either.
    if (LiveSessionInfo.RunType == u"R") {
        if (const TCompetitorInfo *fastest = leaderOf(BestTimeOrder))
            return fastest;
    }
    return leaderOf(ResultsOrder);
}

// The measurements of one crossing, in ticks. Zero means not measured: later steps test the times
// to the line against it before they project from them.
struct Working
{
    int64_t timeToLine = 0;
    int64_t refTime = 0;      // the reference lap's time to the line
    int64_t fastAtLine = 0;   // the car's own fast lap at the line
    int64_t refCarAtLine = 0; // the reference car's fast lap at the line
    int64_t deltaToFastLap = 0;
    int64_t deltaToReferenceCar = 0;
    int64_t projectedDelta = 0;
};

// On the first lap, before any control-line crossing: how far round the lap the car is by now.
void estimateFirstLapDistance(TCompetitorInfo &car, int line, int64_t ticksPerMs)
{
    const int section = car.Telemetry.CurrentSection;
    if (!Track.SectionList.isValidIndex(section) || !ReferenceLap.Sections.isValidIndex(section) ||
        !Track.TimeLines.isValidIndex(line) || car.LastLineTime <= 0)
        return;
    const int64_t referenceTime = ReferenceLap.Sections[section].SectionTime;
    // The time is a divisor below, so a section without one ends the estimate.
    if (referenceTime < 1)
        return;
    const double metresPerTick = Track.SectionList[section].Length * MetresPerMile / double(referenceTime);
    // The session clock is brought to ticks to match LastLineTime: 12.5 seconds at 10 ticks per
    // millisecond are 125000. The car is assumed to cover the section at the reference lap's
    // average speed.
    const double sinceLine = LiveSessionInfo.ElapsedSeconds * 1000.0 * double(ticksPerMs) - double(car.LastLineTime);
    car.Telemetry.LastLineDistance = Track.TimeLines[line].LapDistance + metresPerTick * sinceLine;
}

void measureByCrossings(TCompetitorInfo &car, const TCompetitorInfo *reference, int line, int64_t ticksPerMs,
                        Working &w)
{
    // LapStartTime is the preferred zero point and ElapsedTime the fallback. A zero point equal to
    // the last crossing is passed over, so when both are equal to it the time to the line stays 0.
    if (car.LapStartTime >= 1 && car.LastLineTime != car.LapStartTime)
        w.timeToLine = car.LastLineTime - car.LapStartTime;
    else if (car.ElapsedTime > 0 && car.LastLineTime != car.ElapsedTime)
        w.timeToLine = car.LastLineTime - car.ElapsedTime;
    else if (car.Laps == 0 && car.LapStartTime == 0)
        estimateFirstLapDistance(car, line, ticksPerMs);

    // The stored fast lap needs its end time, because timeToLine works back from it to the lap's
    // start. A missing one is filled in from the lap list and stays in the car.
    if (car.FastLapTimes.ElapsedTime < 1 && car.FastLap > 0 && car.LapList.isValidIndex(car.FastLap))
        car.FastLapTimes.ElapsedTime = car.LapList[car.FastLap].ElapsedTime;
    // The reference lap's crossing times are used as they are, counted from that lap's start, with
    // no start time to subtract.
    if (const TCrossingInfo *reference = crossingAt(ReferenceLap, line))
        w.refTime = reference->ElapsedTime;

    const TCrossingInfo *fast = crossingAt(car.FastLapTimes, line);
    const TCrossingInfo *fastInList = car.FastLap >= 1 ? crossingAt(car, car.FastLap, line) : nullptr;
    // The stored copy of the fast lap comes first, then its entry in the lap list. Each needs a
    // crossing time at this line, as a zero there would give a meaningless time.
    if (car.FastLapTimes.LapTime >= 1 && car.FastLapTimes.ElapsedTime >= 1 && fast && fast->ElapsedTime >= 1) {
        w.fastAtLine = timeToLine(car.FastLapTimes, line);
        w.deltaToFastLap = w.timeToLine - w.fastAtLine;
    } else if (fastInList && fastInList->ElapsedTime > 0) {
        w.fastAtLine = timeToLine(car.LapList[car.FastLap], line);
        w.deltaToFastLap = w.timeToLine - w.fastAtLine;
    } else {
        // With no fast lap to compare with, the car is measured against itself, which leaves the
        // delta at 0 here.
        w.fastAtLine = w.timeToLine;
    }

    if (!reference)
        return;
    // Same preference as for the car's own fast lap. If neither source has the line, refCarAtLine
    // stays 0 and projectedLapTime does not use the reference car.
    const TCrossingInfo *refFast = crossingAt(reference->FastLapTimes, line);
    const TCrossingInfo *refInList = crossingAt(*reference, reference->FastLap, line);
    if (refFast && refFast->ElapsedTime > 0)
        w.refCarAtLine = timeToLine(reference->FastLapTimes, line);
    else if (refInList && refInList->ElapsedTime > 0)
        w.refCarAtLine = timeToLine(reference->LapList[reference->FastLap], line);
    else
        return;
    w.deltaToReferenceCar = w.timeToLine - w.refCarAtLine;
}

void measureBySections(const TCompetitorInfo &car, const TCompetitorInfo *reference, Working &w)
{
    // Laps counts completed laps, so the lap in progress is the next entry.
    const int lap = car.Laps + 1;
    if (!car.LapList.isValidIndex(lap))
        return;
    const DynArray<TSectionTimes> &own = car.LapList[lap].Sections;
    auto timeOf = [](const DynArray<TSectionTimes> &sections, int s) {
        return sections.isValidIndex(s) ? sections[s].SectionTime : 0;
    };
    for (int s = 0; s < Track.SectionList.size(); ++s) {
        const TSectionData &section = Track.SectionList[s];
        const int64_t time = timeOf(own, s);
        // A section skipped here is skipped in the reference sums as well, which keeps the totals
        // comparable.
        if (section.Name.isEmpty() || time <= 0 || !section.Type.contains(u'S'))
            continue;
        w.timeToLine += time;
        if (ReferenceLap.LapTime >= 1 && timeOf(ReferenceLap.Sections, s) > 0)
            w.refTime += timeOf(ReferenceLap.Sections, s);
        if (const int64_t fast = timeOf(car.FastLapTimes.Sections, s); car.FastLapTimes.Lap >= 1 && fast > 0) {
            w.fastAtLine += fast;
            w.deltaToFastLap += time - fast;
        }
        if (!reference)
            continue;
        if (const int64_t other = timeOf(reference->FastLapTimes.Sections, s); other > 0) {
            w.refCarAtLine += other;
            // Only sections that both cars have a time for count, so a gap in the other car's data
            // does not show up as time lost. Times of 300000 and 295000 add 5000.
            w.deltaToReferenceCar += time - other;
        }
    }
}

// Finds the time of a full lap ending at this line from the car's own crossing one lap earlier,
// then falls back to ever rougher substitutes. The car's previous value is the starting point and
// survives where no branch replaces it.
int64_t rollingLapTime(const TCompetitorInfo &car, int line, int64_t ticksPerMs, const Working &w)
{
    int64_t rolling = car.RollingLapTime;
    const int64_t lastCrossing = car.Telemetry.LastCrossingTime;
    // GapOnTrack is then the car's gap to itself, a full lap, and can serve as a rolling lap.
    const bool alone = car.PriorCar == car.Number; // the car crossed the line last before itself
    const TCrossingInfo *lapBefore = crossingAt(car, car.Laps, line);
    if (lastCrossing >= 1 && lapBefore) {
        const TCrossingInfo *thisLap = crossingAt(car, car.Laps + 1, line);
        // At the control line the entry of lap Laps + 1 can already hold an earlier crossing than
        // the latest one. With 500000 there and a last crossing at 900000 the rolling lap is
        // 400000.
        if (line == Track.ControlLineIndex && thisLap && thisLap->ElapsedTime > 0 &&
            thisLap->ElapsedTime < lastCrossing) {
            rolling = lastCrossing - thisLap->ElapsedTime;
        } else if (lapBefore->ElapsedTime >= 1) {
            rolling = lastCrossing - lapBefore->ElapsedTime;
            if (rolling < 1 && car.GapOnTrack > 0 && alone)
                rolling = car.GapOnTrack;
        } else if (const TCrossingInfo *latest = crossingAt(car, car.CrossingLap, line);
                   latest && latest->PriorCar == car.Number) {
            rolling = car.GapOnTrack;
        }
    } else {
        rolling = alone ? car.GapOnTrack : 0;
    }
    if (rolling >= 1)
        return rolling;
    // The gap to another car (or, for the first car on the road, the time since the start) is no lap time:
    // on the first lap it projected laps of a fraction of a second.
    if (alone && car.GapOnTrack > 0 && car.GapOnTrack < 600000 * ticksPerMs)
        return car.GapOnTrack;
    // Under a flag starting with G, the reference lap is shifted by the time lost or gained up to
    // the line: 400000 + 150000 - 148000 gives 402000.
    if (LiveSessionInfo.TrackStatus.startsWith(u'G') && ReferenceLap.LapTime > 0 && w.timeToLine > 0)
        return ReferenceLap.LapTime + w.timeToLine - w.refTime;
    if (IdealLap.LapTime > 0)
        return IdealLap.LapTime;
    return rolling;
}

// The lap that ends at this line: this lap's sections and crossings up to the line, the lap before's after.
void keepBestRollingLap(TCompetitorInfo &car, int line)
{
    const QString &lastLine = car.Telemetry.LastLine;
    // The lap is pieced together from two laps, so nothing is kept until the car has completed
    // more than one.
    if (car.Laps <= 1 || car.RollingLapTime <= 0 || lastLine.isEmpty() || lastLine.endsWith(u'T'))
        return;
    TLapTimes &best = car.BestRollingLap;
    // A LapTime of 0 means none is kept yet. An equal time does not replace the earlier lap.
    if (best.LapTime != 0 && car.RollingLapTime >= best.LapTime)
        return;
    best.Rank = car.Rank;
    best.Lap = car.CrossingLap;
    best.LapTime = car.RollingLapTime;
    best.ElapsedTime = car.Telemetry.LastCrossingTime;
    best.Driver = car.Driver;
    best.TireType = car.TireType;
    best.PushToPass = SaturatingRound<int32_t>(car.Telemetry.OT_Remain);
    best.OT_Event = car.OT_Event;
    best.OT_Status = car.OT_Status;
    best.TrackStatus = car.TrackStatus;
    best.LapStatus = car.Status;
    best.GapOnTrack = car.GapOnTrack;
    best.MinimumGap = car.MinimumGap;
    best.MinGapOnStraights = car.MinGapOnStraights;
    best.PriorCar = car.PriorCar;
    best.LapInfoText = car.LapInfoText;

    // An empty lap stands in for a missing one, so the loops below need no null checks and leave
    // such slots at their defaults.
    static const TLapTimes none;
    const TLapTimes &thisLap = car.LapList.isValidIndex(car.CrossingLap) ? car.LapList[car.CrossingLap] : none;
    const TLapTimes &lapBefore =
        car.LapList.isValidIndex(car.CrossingLap - 1) ? car.LapList[car.CrossingLap - 1] : none;
    DynArray<TSectionTimes> sections;
    sections.setLength(Track.SectionList.size());
    for (int s = 0; s < sections.size(); ++s) {
        // Sections are chosen by whether this lap has a time for them yet, crossings further down
        // by their position relative to the line.
        if (thisLap.Sections.isValidIndex(s) && thisLap.Sections[s].SectionTime > 0)
            sections[s] = thisLap.Sections[s];
        else if (lapBefore.Sections.isValidIndex(s))
            sections[s] = lapBefore.Sections[s];
    }
    DynArray<TCrossingInfo> crossings;
    crossings.setLength(Track.TimeLines.size());
    for (int t = 0; t < crossings.size(); ++t) {
        const TLapTimes &from = t <= line ? thisLap : lapBefore;
        if (from.Crossings.isValidIndex(t))
            crossings[t] = from.Crossings[t];
    }
    best.Sections = sections;
    best.Crossings = crossings;
}

// Takes the first basis available: the car's fast lap plus its delta, the reference car's fast
// time, the rolling lap, then the reference lap. A fast lap of 400000 with a delta of 2000
// projects 402000.
int64_t projectedLapTime(const TCompetitorInfo &car, const TCompetitorInfo *reference, const Working &w,
                         int64_t ticksPerMs)
{
    if (car.LapList.isValidIndex(car.FastLap) && car.LapList[car.FastLap].LapTime >= 1)
        return car.LapList[car.FastLap].LapTime + w.projectedDelta;
    // The stored copy counts only below one hour.
    if (car.FastLapTimes.LapTime > 0 && car.FastLapTimes.LapTime < 3600000 * ticksPerMs)
        return car.FastLapTimes.LapTime + w.projectedDelta;
    if (reference && w.refCarAtLine >= 1 && car.ElapsedTime >= 1 && w.timeToLine >= 1)
        return reference->FastTime + w.timeToLine - w.refCarAtLine;
    if (car.RollingLapTime >= 1)
        return car.RollingLapTime;
    if (ReferenceLap.LapTime >= 1 && w.timeToLine >= 1)
        return ReferenceLap.LapTime + w.timeToLine - w.refTime;
    // Callers test for at least 1, so -1 reads as no projection.
    return -1;
}

// Outside a race: the place the projected lap would give among the cars ahead in the running order.
void rankByProjection(TCompetitorInfo &car)
{
    // A projection that does not beat the car's fast time cannot improve its place.
    if (!(car.ProjectedLapTime < car.FastTime || car.FastTime == 0)) {
        car.ProjectedRank = car.Rank;
        return;
    }
    // Walks up from the slot above the car while the cars there are slower. From rank 5, passing
    // slots 4 and 3 and stopping at 2 gives rank 3. A car without a fast time also stops the walk.
    int p = car.Rank - 1;
    while (p > 0 && p < ResultsOrder.size() && LiveCompetitors.isValidIndex(ResultsOrder[p].Index) &&
           LiveCompetitors[ResultsOrder[p].Index].FastTime > car.ProjectedLapTime)
        --p;
    car.ProjectedRank = p + 1;
}

void rankOvalQualifying(TCompetitorInfo &car, int64_t ticksPerMs)
{
    const int32_t sessionLaps = LiveSessionInfo.QLaps;
    const int64_t perLap = car.RollingLapTime >= 1 ? car.RollingLapTime : car.ProjectedLapTime;
    // The laps still to run are added at the current pace: 400000 after one of four laps, at
    // 401000 a lap, gives 1603000. A projected lap of ten minutes or more gives no total.
    car.ProjectedQTime = car.ProjectedLapTime < 600000 * ticksPerMs
                             ? SaturatingNarrow<int32_t>(int64_t(car.QTime) +
                                                         (int64_t(sessionLaps) - car.QLaps) * perLap)
                             : 0;
    if (car.ProjectedQTime < 1) {
        car.ProjectedRank = -1;
    } else {
        int p = 1;
        for (; p < QualifyingOrder.size() - 1 && LiveCompetitors.isValidIndex(QualifyingOrder[p].Index); ++p) {
            const TCompetitorInfo &other = LiveCompetitors[QualifyingOrder[p].Index];
            // The search stops at the first other car, of the same or a later QDay, that has not
            // run all its laps or whose total is no better.
            if (other.QDay >= car.QDay && p != car.QualifyingPosition &&
                (other.QLaps != sessionLaps || other.QTime >= car.ProjectedQTime))
                break;
        }
        // A car that stood above the slot found was itself counted on the way, so one place comes
        // off: from position 2, slot 5 becomes rank 4.
        car.ProjectedRank = car.QualifyingPosition >= 1 && car.QualifyingPosition < p ? p - 1 : p;
    }
    // Only the flag's first letter goes into the lookup, and no flag yet counts as G.
    const QString flag = LiveSessionInfo.TrackStatus.isEmpty() ? QStringLiteral("G")
                                                               : LiveSessionInfo.TrackStatus.left(1);
    car.ProjectedCrossingRank =
        LineCrossingLogTable ? LineCrossingLogTable->crossingRank(LiveSessionInfo.SessionCode,
                                                                  car.Telemetry.LastLine, car.Laps + 1, flag,
                                                                  car.Number)
                             : -1;
}

void projectActiveCar(TCompetitorInfo &car)
{
    // At least 1, so that the limits scaled by it never collapse to zero.
    const int64_t ticksPerMs = std::max(1, LiveSessionInfo.TicksPerMs);
    const int line = car.Telemetry.LastTimeLineIndex;
    const TCompetitorInfo *reference = referenceCar();
    car.DriverId = -1;
    Working w;
    if (UseSectionTime)
        measureBySections(car, reference, w);
    else
        measureByCrossings(car, reference, line, ticksPerMs, w);

    // When both times of day are known, their difference replaces the measured time to the line,
    // whichever method produced it. The reference time is then taken from the crossing as well, to
    // match.
    if (const TCrossingInfo *latest = crossingAt(car, car.Laps + 1, line); car.TOD >= 1 && latest &&
                                                                           latest->TOD >= car.TOD) {
        w.timeToLine = latest->TOD - car.TOD;
        if (const TCrossingInfo *reference = crossingAt(ReferenceLap, line); reference && reference->ElapsedTime > 0)
            w.refTime = reference->ElapsedTime;
    }
    // Worked out again because the time to the line may just have been replaced.
    if (w.fastAtLine >= 1) {
        w.deltaToFastLap = w.timeToLine - w.fastAtLine;
        w.projectedDelta = w.deltaToFastLap;
    }
    car.TimeToLine = w.timeToLine;
    car.DeltaToFastLap = SaturatingNarrow<int32_t>(w.deltaToFastLap);
    car.DeltaToReferenceCar = SaturatingNarrow<int32_t>(w.deltaToReferenceCar);
    car.ProjectedDelta = SaturatingNarrow<int32_t>(w.projectedDelta);

    car.RollingLapTime = SaturatingNarrow<int32_t>(rollingLapTime(car, line, ticksPerMs, w));
    keepBestRollingLap(car, line);

    car.ProjectedLapTime = SaturatingNarrow<int32_t>(projectedLapTime(car, reference, w, ticksPerMs));
    const int64_t fastTime = car.FastTime;
    if (car.ProjectedLapTime >= 1 && fastTime >= 1)
        car.ProjectedBestTime = SaturatingNarrow<int32_t>(std::min<int64_t>(car.ProjectedLapTime, fastTime));
    else
        car.ProjectedBestTime = car.ProjectedLapTime >= 1 ? car.ProjectedLapTime : SaturatingNarrow<int32_t>(fastTime);

    // In a race the projected position is the projected order's slot.
    if (LiveSessionInfo.RunType == u"R")
        return;
    car.ProjectedRank = 0;
    if (!Track.Oval) {
        rankByProjection(car);
        return;
    }
    // On an oval a rolling lap under ten minutes takes the place of the projection before the car
    // is ranked.
    if (car.RollingLapTime > 0 && car.RollingLapTime < 600000 * ticksPerMs)
        car.ProjectedLapTime = car.RollingLapTime;
    if (LiveSessionInfo.RunType == u"Q")
        rankOvalQualifying(car, ticksPerMs);
    else
        rankByProjection(car);
}

} // namespace

void UpdateProjectedCrossing(TCompetitorInfo &competitor, int)
{
    if (competitor.Status != u"Active") {
        competitor.ProjectedRank = 0;
        competitor.ProjectedLapTime = 0;
        competitor.DeltaToFastLap = 0;
        competitor.DeltaToReferenceCar = 0;
        competitor.ProjectedDelta = 0;
        // The fast time is kept as the best, so outside a race an inactive car still has its place
        // in the projected order.
        competitor.ProjectedBestTime = SaturatingNarrow<int32_t>(competitor.FastTime);
    } else {
        projectActiveCar(competitor);
    }
    // Has to come last: outside a race the sort reads ProjectedBestTime, and in a race it writes
    // ProjectedRank.
    SortByProjectedPosition();
}
