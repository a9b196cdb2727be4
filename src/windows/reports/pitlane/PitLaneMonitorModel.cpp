/*
 * Builds the live pit lane list, the frozen crossing list and the caption, reading the session
 * globals anew on each build. A refresh first repeats the freeze that FreezeLap and FreezeLine
 * refer to, then rebuilds the live list; a pause holds back the live list only. Both builds put an
 * empty entry into slot 0 and leave out the cars in HiddenCars, so a list index from 1 up is a
 * car. The caption is shared by the freeze, the option items and the pause prefix, which makes the
 * order of those calls matter.
 */
#include "windows/reports/pitlane/PitLaneMonitorModel.h"

#include "common/Saturate.h"
#include "common/TimeText.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/RankedCars.h"
#include "session/TrackLookups.h"
#include "session/TrackSettings.h"

#include <cmath>

namespace {

// addPaused searches for this text before adding it and UpdateCars removes it, so all must use the
// same spelling.
const QString Paused = QStringLiteral("PAUSED - ");

// The upper bound is tested as well, so a line counts as present only when Track.TimeLines can be
// indexed with it.
bool timelinePresent(const QString &name)
{
    const int index = FindTimeLine(name, false);
    return index >= 0 && index < Track.TimeLines.size();
}

// Null for a slot whose index lies outside LiveCompetitors, so callers must test it. The pointer
// leads into that list and must not be kept beyond the current rebuild.
const TCompetitorInfo *slotCar(const TScoreboard &slot)
{
    return slot.Index >= 0 && slot.Index < LiveCompetitors.size() ? &LiveCompetitors[slot.Index] : nullptr;
}

// The fields common to cars in the pit lane and cars with a finished stop. PitInTime and
// PitOutTime stay 0 for UpdateCars to set.
TPitLaneDetail liveEntry(const TCompetitorInfo &car)
{
    TPitLaneDetail entry;
    entry.Number = car.Number;
    entry.Driver = car.Driver.isEmpty() ? car.FirstName + u' ' + car.LastName : car.Driver;
    entry.Gap = car.GapOnTrack;
    entry.Line = car.Telemetry.LastLine;
    entry.Elapsed = car.Telemetry.LastCrossingTime;
    entry.TrackStatus = car.Telemetry.LastLineTrackStatus;
    entry.Lap = car.Laps;
    entry.Position = car.Rank;
    entry.PitState = car.Status == u"Active" ? QStringLiteral("T") : QStringLiteral("P");
    entry.LapsDown = car.LapsBLeader;
    // Subtracted in 64 bits so that extreme lap numbers cannot wrap; 42 laps with the last stop in
    // lap 30 give 12.
    entry.LapsSincePit = SaturatingNarrow<qint32>(qint64(car.Laps) - car.LastPitLap);
    return entry;
}

// When a car now in the pit lane entered it: at its entry no passage records, else at its last passage's
// entry; counted from the session start by stamp, or the elapsed time where there is no stamp.
qint32 pitLaneEntryTime(const TCompetitorInfo &car, double start, int ticksPerMs)
{
    if (const TCrossingInfo *unrecorded = UnrecordedPitLaneEntry(car))
        return start > 1.0 && unrecorded->TimeStamp > 0.0
                   ? StampDifferenceTicks(unrecorded->TimeStamp, start, ticksPerMs)
                   : SaturatingNarrow<qint32>(unrecorded->ElapsedTime);
    // Needs a car with at least one passage: last() on an empty list is not allowed. UpdateCars
    // skips such cars before it calls this.
    const TSectionTimes &passage = car.PitStopList.last();
    return start > 1.0 && passage.StartStamp > 0.0
               ? StampDifferenceTicks(passage.StartStamp, start, ticksPerMs)
               : car.Telemetry.LastCrossingTime;
}

// At 10 ticks per ms, 1234500 ticks are 123450 ms and thus 123.45 seconds. A tick rate of 0 counts
// as 1, which avoids a division by zero.
QString timeText(qint64 ticks, int decimals)
{
    const double ticksPerMs = std::max(1, LiveSessionInfo.TicksPerMs);
    return SecondsToTimeText(double(ticks) / 1000.0 / ticksPerMs, true, decimals);
}

} // namespace

bool IsFollowedCar(const QString &number, const QString &followedCars)
{
    // Commas around both texts make only whole numbers match: in ",12,7," the search for ",2,"
    // fails although "12" holds a 2. An empty number has to be refused first, since its ",," would
    // be found in an empty list. Spaces are not stripped, so "12, 7" does not follow car 7.
    return !number.isEmpty() && QString(u',' + followedCars + u',').contains(QString(u',' + number + u','));
}

const TCrossingInfo *UnrecordedPitLaneEntry(const TCompetitorInfo &car)
{
    const int pitIn = FindTimeLine(PitInTimeline, false);
    if (pitIn < 0 || car.PitStopList.isEmpty())
        return nullptr;
    // The pit lane is entered in the lap in progress, or in the one before when it spans the control line:
    // the last few laps hold the entry, however long the race. The lap list may keep spare laps past the
    // one in progress (a restored one keeps a score): the search starts at the last lap with a crossing.
    qsizetype last = car.LapList.size() - 1;
    while (last > car.PitStopList.last().Lap && car.LapList[last].Crossings.isEmpty())
        --last;
    // Newest lap first, three laps at most and never the last passage's own lap. With that passage
    // in lap 40 and the last crossing in lap 55, laps 55, 54 and 53 are searched; with the passage
    // in lap 54, only lap 55.
    for (qsizetype lap = last; lap > car.PitStopList.last().Lap && lap >= last - 2; --lap) {
        const DynArray<TCrossingInfo> &crossings = car.LapList[lap].Crossings;
        // A lap's crossings are indexed by time line. An entry with neither an elapsed time nor a
        // stamp counts as a line not crossed.
        if (crossings.isValidIndex(pitIn) &&
            (crossings[pitIn].ElapsedTime > 0 || crossings[pitIn].TimeStamp > 0.0))
            return &crossings[pitIn];
    }
    return nullptr;
}

// A day has 86400000 ms. At 10 ticks per ms one day gives 864000000 ticks, which fits; three days
// would give 2592000000 and end at the 32-bit maximum.
qint32 StampDifferenceTicks(double stamp, double start, int ticksPerMs)
{
    // In 64 bits first: a stamp from another day must not wrap the 32-bit field.
    const qint64 ticks =
        SaturatingTrunc<qint64>((stamp - start) * 86400000.0 * double(std::max(1, ticksPerMs)));
    return SaturatingNarrow<qint32>(ticks);
}

bool PitLaneMonitorModel::refresh()
{
    // With either index at -1 this step is skipped and FrozenCars stays as it is.
    if (FreezeLap >= 0 && FreezeLine >= 0) {
        if (FreezeLap < LapDetails.size() && FreezeLine < LapDetails[FreezeLap].LineCrossings.size()) {
            // The elapsed seconds as ticks: 12.5 s at 10 ticks per ms are 125000.
            const qint64 now = std::llround(LiveSessionInfo.ElapsedSeconds * 1000.0 *
                                            double(std::max(1, LiveSessionInfo.TicksPerMs)));
            FreezeCrossing(LapDetails[FreezeLap].LineCrossings[FreezeLine], now, FreezeLap, FreezeLine);
        } else {
            // Only the reference is dropped; entries already in FrozenCars remain until clear or
            // undo.
            FreezeLap = -1;
            FreezeLine = -1;
        }
    }
    return UpdateCars();
}

void PitLaneMonitorModel::addPaused()
{
    // Every paused refresh comes through here, so without the test the prefixes would pile up.
    if (!Caption.contains(Paused))
        Caption.prepend(Paused);
}

// Two passes fill the list: the cars of PitLaneOrder, then, in a race with last stops shown, the
// other cars by rank. PitOutTime stays 0 in the first pass.
bool PitLaneMonitorModel::UpdateCars()
{
    // Left before the list is touched, so the paused monitor keeps the cars it had.
    if (options.pause) {
        addPaused();
        return false;
    }
    Caption.remove(Paused);

    const bool pitIn = timelinePresent(PitInTimeline);
    const bool pitOut = timelinePresent(PitOutTimeline);
    const double start = LiveSessionInfo.StartDateTime;
    const int ticksPerMs = LiveSessionInfo.TicksPerMs;
    // Hiding wins: a hidden car stays out even if it is followed or all cars are shown.
    const auto shown = [this](const TCompetitorInfo &car) {
        return !HiddenCars.contains(car.Number) &&
               (options.showAllCars || IsFollowedCar(car.Number, FollowedCars));
    };

    PitLaneCars.clear();
    PitLaneCars.reserve(LiveCompetitors.size() + 1);
    PitLaneCars.append(TPitLaneDetail());
    for (qsizetype slot = 1; slot < PitLaneOrder.size(); ++slot) {
        const TCompetitorInfo *car = slotCar(PitLaneOrder[slot]);
        // The test for passages also protects pitLaneEntryTime, which reads the last one.
        if (!car || car->PitStopList.isEmpty() || !shown(*car))
            continue;
        TPitLaneDetail entry = liveEntry(*car);
        if (pitIn)
            entry.PitInTime = pitLaneEntryTime(*car, start, ticksPerMs);
        PitLaneCars.append(entry);
    }

    if (LiveSessionInfo.RunType == u"R" && options.showLastStop) {
        // By rank, not by the results order's slots: between two completed laps those name a car twice.
        for (const qint32 index : CarsByRank(LiveCompetitors)) {
            const TCompetitorInfo &car = LiveCompetitors[index];
            // Compared in capitals, so the spelling "In Pit" is caught too; cars in the pit lane
            // belong to the pass above.
            if (car.Status.toUpper() == u"IN PIT" || !shown(car) || car.PitStopList.isEmpty())
                continue;
            const TSectionTimes &passage = car.PitStopList.last();
            // A stop is listed only when both of its times are above 0.
            if (passage.StartTime <= 0 || passage.ElapsedTime <= 0)
                continue;
            TPitLaneDetail entry = liveEntry(car);
            // Stamps count only against a known session start: a difference to 0 would be decades.
            const bool stamped = start > 1.0;
            if (pitIn)
                entry.PitInTime =
                    stamped && passage.StartStamp > 1.0
                        ? StampDifferenceTicks(passage.StartStamp, start, ticksPerMs)
                        : SaturatingNarrow<qint32>(passage.StartTime - qint64(LiveSessionInfo.ElapsedOffset));
            if (pitOut)
                entry.PitOutTime = stamped && passage.EndStamp > 0.0
                                       ? StampDifferenceTicks(passage.EndStamp, start, ticksPerMs)
                                       : SaturatingNarrow<qint32>(passage.ElapsedTime);
            PitLaneCars.append(entry);
        }
    }

    // Sorting starts behind slot 0, or a negative time could move a car in front of the empty
    // entry. Without a pit-in line all times are 0 and the order does not change.
    if (options.sortByPitInTime)
        // Stable: cars of equal pit-in time keep their list order.
        std::stable_sort(
            PitLaneCars.begin() + 1, PitLaneCars.end(),
            [](const TPitLaneDetail &a, const TPitLaneDetail &b) { return a.PitInTime < b.PitInTime; });
    return true;
}

void PitLaneMonitorModel::FreezeCrossing(const TLineCrossings &crossings, qint64 now, int lapIndex,
                                         int lineIndex)
{
    const TLineCrossings *list = &crossings;
    if (crossings.Crossings.isEmpty() && lapIndex >= 0 && lapIndex < LapDetails.size() && lineIndex >= 0 &&
        lineIndex < LapDetails[lapIndex].LineCrossings.size())
        list = &LapDetails[lapIndex].LineCrossings[lineIndex];

    // Stored so that the next refresh repeats this freeze with current data.
    FreezeLap = lapIndex;
    FreezeLine = lineIndex;
    // Outside yellow the loop below does not run and only slot 0 remains, so hasFrozenEntries is
    // false.
    FrozenCars.clear();
    FrozenCars.append(TPitLaneDetail());
    const bool yellow = LiveSessionInfo.TrackStatus == u"Y";
    // The list keeps spare room past its last crossing.
    const qsizetype held = std::min<qsizetype>(list->LastCrossing + qsizetype(1), list->Crossings.size());
    for (qsizetype i = 0; yellow && i < held; ++i) {
        const TCrossingInfo &crossing = list->Crossings[i];
        if (HiddenCars.contains(crossing.Number))
            continue;
        if (options.hideInactive) {
            const qint32 index = FindCompetitor(crossing.Number);
            // A car that LiveCompetitors does not know is kept, as its status cannot be judged.
            if (index >= 0 && LiveCompetitors[index].Status != u"Active" &&
                LiveCompetitors[index].Status != u"In Pit")
                continue;
        }
        TPitLaneDetail entry;
        entry.Number = crossing.Number;
        entry.Gap = SaturatingNarrow<qint32>(crossing.GapOnTrack);
        entry.Line = crossing.CrossingStatus == u"P" ? list->TimeLine + u'P' : list->TimeLine;
        entry.Elapsed = crossing.ElapsedTime;
        entry.Lap = crossing.Lap;
        // Counted over the whole crossing list: if the second car is hidden, the shown ones have
        // places 1 and 3.
        entry.Position = qint32(i + 1);
        entry.PitState = crossing.CrossingStatus;
        FrozenCars.append(entry);
    }

    if (floating) {
        const QString at = QStringLiteral(" at: ") + timeText(now, 4);
        // Lap counts completed laps, so a car with 11 of them is shown as on lap 12.
        Caption =
            hasFrozenEntries()
                ? QStringLiteral("Freeze @ Lap %1 Line:%2").arg(FrozenCars[1].Lap + 1).arg(list->TimeLine) +
                      at
                : QString(QStringLiteral("Freeze @ Line:") + list->TimeLine + at);
        // The caption was just replaced and has lost its pause prefix.
        if (options.pause)
            addPaused();
    }
    // A monitor without timed refreshes gets the freeze interval here, and the window's
    // showCaption passes it on to the timer. Any other interval is kept.
    if (IntervalMs == 0)
        IntervalMs = FreezeInterval;
}

// Replaces the whole text, pause prefix included; a later UpdateCars puts the prefix back.
void PitLaneMonitorModel::optionsCaption()
{
    Caption = hasFrozenEntries() ? QStringLiteral("Freeze on Lap %1 at %2")
                                       .arg(FrozenCars[1].Lap + 1)
                                       .arg(timeText(FrozenCars[1].Elapsed, 4))
                                 : QString::fromLatin1(DefaultCaption);
    if (options.excludeOtherClasses)
        Caption += QStringLiteral(" - Exclude Other Classes");
}

void PitLaneMonitorModel::clear()
{
    // Emptied before the caption is made, which would otherwise still name the old freeze. Not
    // even slot 0 is left.
    PitLaneCars.clear();
    FrozenCars.clear();
    optionsCaption();
}

void PitLaneMonitorModel::hideCar(const QString &number)
{
    if (!HiddenCars.contains(number))
        HiddenCars.append(number);
    // An empty number finds slot 0, so only slots above 0 may be removed; -1 for a car not found
    // is ruled out as well.
    const int slot = IndexOfCar(number, FrozenCars);
    if (slot > 0)
        FrozenCars.removeAt(slot);
}

// Frozen entries removed by hideCar are not kept anywhere, so the list is emptied and the next
// refresh builds it again if the freeze reference still holds.
void PitLaneMonitorModel::undo()
{
    HiddenCars.clear();
    FrozenCars.clear();
}

int PitLaneMonitorModel::IndexOfCar(const QString &number, const TPitLaneArray &list)
{
    for (qsizetype slot = 0; slot < list.size(); ++slot)
        if (list[slot].Number == number)
            return int(slot);
    return -1;
}
