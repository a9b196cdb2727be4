/*
 * Keeps a car's pit-lane passages and moves its stints along as it crosses the control and pit
 * lines. RecordPitLaneEntry opens the passage of a lap, and RecordPitLaneExit later completes it
 * with end time, duration and status, or creates one when no entry was recorded. ApplyStintTrigger
 * works apart from the passages, choosing by the crossed line whether a stint is updated, ended or
 * started. StoreStopTime writes a stop time into a section entry of a lap.
 */
#include "session/PitLanePassages.h"

#include "common/Saturate.h"
#include "session/FuelArithmetic.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/Stints.h"
#include "session/TrackSettings.h"

#include <algorithm>

namespace {

// Passages are recorded only once the session runs, under green, red or yellow.
bool recordsPassages(const QString &trackStatus)
{
    if (LiveSessionInfo.ElapsedSeconds <= 0 || trackStatus.isEmpty())
        return false;
    // Only the first letter of the status decides.
    const QChar flag = trackStatus.front();
    return flag == u'G' || flag == u'R' || flag == u'Y';
}

TSectionTimes &appendPassage(TCompetitorInfo &car)
{
    // PitStops mirrors the list length and is set with each append. The returned reference points
    // into the list, so it must not be kept across another append.
    car.PitStopList.append(TSectionTimes());
    car.PitStops = car.PitStopList.size();
    return car.PitStopList.last();
}

bool stopsStints(const TCompetitorInfo &car)
{
    return car.TrackStatus == u"K" || car.TrackStatus == u"C";
}

} // namespace

void RecordPitLaneEntry(TCompetitorInfo &car, const TCrossingInfo &crossing, int lap)
{
    if (!recordsPassages(crossing.TrackStatus))
        return;
    // One passage per lap: with passages for laps 5 and 12, another entry in lap 12 rewrites the
    // start of the second, while one in lap 20 appends a third.
    auto found = std::find_if(car.PitStopList.begin(), car.PitStopList.end(),
                              [lap](const TSectionTimes &passage) { return passage.Lap == lap; });
    TSectionTimes &passage = found != car.PitStopList.end() ? *found : appendPassage(car);
    passage.Lap = lap;
    passage.Section = PitLaneSectionName;
    passage.StartTime = crossing.TOD;
    passage.StartStamp = crossing.TimeStamp;
    passage.TrackStatus = crossing.TrackStatus;
    passage.GapOnTrack = SaturatingNarrow<int32_t>(crossing.GapOnTrack);
    passage.PriorCar = crossing.PriorCar;
}

void RecordPitLaneExit(TCompetitorInfo &car, const TCrossingInfo &crossing, int lap,
                       const TSectionTimes &section)
{
    // Tests the session's present flag, where the entry tests the flag stored with the crossing.
    if (!recordsPassages(LiveSessionInfo.TrackStatus))
        return;
    // A new passage unless the last one is still open or is this one.
    if (car.PitStopList.isEmpty() || (car.PitStopList.last().SectionTime >= 1 &&
                                      car.PitStopList.last().ElapsedTime < crossing.ElapsedTime))
        appendPassage(car);
    // Steps back over later laps so a late exit reaches its own passage: with laps 8 and 12
    // listed, an exit for lap 8 passes over 12. If all are later, only the count is refreshed.
    qsizetype index = car.PitStopList.size() - 1;
    while (index >= 0 && car.PitStopList[index].Lap > lap)
        --index;
    if (index < 0) {
        car.PitStops = car.PitStopList.size();
        return;
    }
    TSectionTimes &passage = car.PitStopList[index];
    passage.Section = PitLaneSectionName;
    passage.ElapsedTime = crossing.ElapsedTime;
    passage.TOD = crossing.TOD;
    passage.EndTime = crossing.TOD;
    passage.EndStamp = crossing.TimeStamp;
    passage.GapOnTrack = SaturatingNarrow<int32_t>(crossing.GapOnTrack);
    passage.PriorCar = crossing.PriorCar;

    const int64_t ticksPerMs = std::max(1, LiveSessionInfo.TicksPerMs);
    // Both are times of day in ticks: a start at 500000 and an exit at 800000 give 300000. A start
    // that is not earlier than the exit leads to the stamps instead.
    if (section.StartTime < passage.EndTime) {
        passage.SectionTime = passage.EndTime - section.StartTime;
    } else if (passage.StartStamp < passage.EndStamp) {
        // Over midnight the times of day do not tell; the stamps do, unless they claim more than the session.
        const int64_t time = SaturatingTrunc<int64_t>((passage.EndStamp - passage.StartStamp) * 86400000.0 *
                                                      double(ticksPerMs));
        // Stamps count days. At 10 ticks per ms a difference of 0.0005 is 432000 ticks; in a
        // session that has run 40 s, or 400000 ticks, that is impossible and 0 is stored.
        const double session = LiveSessionInfo.ElapsedSeconds * 1000.0 * double(ticksPerMs);
        passage.SectionTime = double(time) > session ? 0 : time;
    }
    // A passage with a recorded entry keeps the entry's lap, so one entered in lap 12 and left in
    // lap 13 stays with 12.
    if (passage.Lap == 0)
        passage.Lap = lap;
    passage.Status = crossing.CrossingStatus;
    if (passage.TrackStatus.isEmpty())
        passage.TrackStatus = crossing.TrackStatus;
    // Laps must be below the list length, and a section with red status leaves the last pit lap
    // untouched.
    if (car.Laps < car.LapList.size() && section.TrackStatus != u"R")
        UpdateLastPitLap(car);
}

void ApplyStintTrigger(TCompetitorInfo &car, const TCrossingInfo &crossing)
{
    // Stint times are 32-bit; a larger elapsed time is clamped instead of wrapping.
    const int32_t elapsed = SaturatingNarrow<int32_t>(crossing.ElapsedTime);
    if (crossing.TimeLine == Track.ControlLine) {
        UpdateStint(car);
    } else if (crossing.TimeLine == PitInTimeline) {
        if (!stopsStints(car))
            EndStint(car, elapsed, crossing.Lap, -1.0, -1);
    } else if (crossing.TimeLine == PitOutTimeline) {
        if (stopsStints(car) || crossing.TrackStatus == u"K")
            return;
        // An end time of 0 or less marks the last stint as still open.
        const bool running = !car.Stints.isEmpty() && car.Stints.last().EndTime <= 0;
        if (!running || car.Status != u"Active") {
            StartStint(car, elapsed, crossing.Lap, -1.0, -1);
            return;
        }
        // Leaving the pits in the lap the stint started: the stint starts here, not at the earlier line.
        TStint &stint = car.Stints.last();
        // A stint begun in an earlier lap keeps its start.
        if (stint.StartLap != crossing.Lap)
            return;
        stint.StartTime = elapsed;
        stint.StartLap = crossing.Lap;
        // Converts ticks to a fraction of a day: at 10 ticks per ms, noon is 432000000 / 864000000
        // = 0.5.
        stint.StartTOD =
            double(crossing.TOD) / (86400000.0 * double(std::max(1, LiveSessionInfo.TicksPerMs)));
        UpdateStint(car);
    }
}

bool StoreStopTime(TCompetitorInfo &car, int lap, int section, int64_t ticks)
{
    // Nothing is lengthened here: a lap or section that does not exist yet gives false and changes
    // nothing, so the caller has to have both in place.
    if (!car.LapList.isValidIndex(lap) || !car.LapList[lap].Sections.isValidIndex(section))
        return false;
    TSectionTimes &entry = car.LapList[lap].Sections[section];
    entry.Lap = lap;
    entry.Section = QStringLiteral("STOPTIME");
    entry.SectionTime = ticks;
    return true;
}
