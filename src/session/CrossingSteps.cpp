/*
 * Takes a crossing into the live model in two stages. It is first stored in the car's lap and in
 * the time-ordered list of its timeline, whatever its age. Only a crossing with a newer stamp than
 * the car's last one then moves the car's current state: latest line, status, lap start, section
 * and projection. The first stage stays in effect when the second is refused.
 */
#include "session/CrossingSteps.h"

#include "session/CompetitorRegistry.h"
#include "session/CurrentSection.h"
#include "session/LineCrossing.h"
#include "session/ModelGlobals.h"
#include "session/ProjectedCrossing.h"
#include "session/TrackLookups.h"
#include "session/TrackStatusLists.h"

#include <limits>

namespace {

constexpr qsizetype MinimumListLength = 20;

bool fits32(qint64 value)
{
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

void storeAt(DynArray<TCrossingInfo> &crossings, int ti, qsizetype length, const TCrossingInfo &crossing)
{
    // Grows straight to the full number of timelines where the caller passes it: ti 3 with length
    // 8 makes 8 slots, so later lines of the lap need no further growth.
    if (crossings.size() <= ti)
        crossings.setLength(std::max<qsizetype>(ti + 1, length));
    crossings[ti] = crossing;
}

qint64 elapsedAt(const TCompetitorInfo &car, int lap, int line)
{
    // 0 stands for no crossing, both for a missing slot and for one that was never filled.
    if (!car.LapList.isValidIndex(lap) || !car.LapList[lap].Crossings.isValidIndex(line))
        return 0;
    return car.LapList[lap].Crossings[line].ElapsedTime;
}

} // namespace

void StoreCrossingInLap(TCompetitorInfo &car, int ti, const TCrossingInfo &crossing, bool fastLapToTimelines)
{
    const int lap = crossing.Lap;
    // Doubling leaves room for later laps: lap 5 in a shorter list makes 12 slots. The lap is used
    // directly as an index, so it must be 0 or more.
    if (car.LapList.size() < lap + 1)
        car.LapList.setLength((qsizetype(lap) + 1) * 2);
    const qsizetype timelines = Track.TimeLines.size();
    storeAt(car.LapList[lap].Crossings, ti, timelines, crossing);
    // FastLapTimes is a separate copy of the fast lap, so a crossing that arrives late for that
    // lap has to be written to both.
    if (car.FastLap == lap)
        storeAt(car.FastLapTimes.Crossings, ti, fastLapToTimelines ? timelines : ti + 1, crossing);
}

void InsertTimelineCrossing(TLineCrossings &line, const TCrossingInfo &crossing,
                            const std::function<bool(const TCrossingInfo &moved)> &placedBefore)
{
    // The count is raised first, so the first crossing lands at position 1.
    const qsizetype n = ++line.LastCrossing;
    DynArray<TCrossingInfo> &list = line.Crossings;
    if (list.size() <= n)
        list.setLength(std::max(2 * std::max(n, list.size()), MinimumListLength));
    // Insert from the back: crossings in time order are appended. Position 0 stays empty, also for a
    // crossing before the session's zero.
    qsizetype i = n;
    // With 100, 200 and 300 at positions 1 to 3, a crossing at 250 moves 300 to 4 and takes 3.
    // Equal times do not move, so the newcomer goes behind them.
    while (i > 1 && list[i - 1].ElapsedTime > crossing.ElapsedTime) {
        list[i] = list[i - 1];
        if (placedBefore && !placedBefore(list[i]))
            break;
        --i;
    }
    list[i] = crossing;
}

// Called for a car that the new crossing was placed ahead of at line ti. It goes back to the
// nearest earlier line which that car crossed in its lap: if it was ahead there, it has been
// passed since. For example, 50000 against this car's 50400 counts one pass. A missing time of
// this car reads as 0 and counts nothing.
bool CountTimesPassed(const TCompetitorInfo &car, int lap, int ti, const TCrossingInfo &moved)
{
    const qint32 index = FindCompetitor(moved.Number);
    if (!LiveCompetitors.isValidIndex(index))
        return false;
    TCompetitorInfo &other = LiveCompetitors[index];
    if (!other.LapList.isValidIndex(moved.Lap))
        return true;
    for (int j = ti - 1; j >= 0; --j) {
        const qint64 theirs = elapsedAt(other, moved.Lap, j);
        if (theirs == 0)
            continue;
        if (theirs < elapsedAt(car, lap, j))
            ++other.LapList[moved.Lap].TimesPassed;
        // Only the nearest line with a time decides; looking further back could count one pass
        // several times.
        break;
    }
    return true;
}

bool SetLatestLine(TCompetitorInfo &car, int ti, const TCrossingInfo &crossing)
{
    // Checked before anything is written, so a refused crossing leaves the car as it was.
    if (!fits32(crossing.ElapsedTime))
        return false;
    TTelemetryData &t = car.Telemetry;
    car.LastLineTime = crossing.ElapsedTime;
    t.LastCrossingTime = qint32(crossing.ElapsedTime);
    car.LastCrossingStamp = crossing.TimeStamp;
    t.LastLine = crossing.TimeLine;
    t.LastTimeLineIndex = ti;
    t.TrackTimeLineIndex = TrackLineIndex(Track, ti);
    // A gap that does not fit 32 bits becomes 0 and does not reject the crossing.
    car.GapOnTrack = fits32(crossing.GapOnTrack) ? qint32(crossing.GapOnTrack) : 0;
    return true;
}

bool StoreAndApplyCrossing(const TCrossingInfo &crossing)
{
    const int ti = FindTimeLine(crossing.TimeLine, false);
    if (ti < 0)
        return false;
    const qint32 index = FindCompetitor(crossing.Number, -1, true);
    if (!LiveCompetitors.isValidIndex(index))
        return false;
    StoreCrossingInLap(LiveCompetitors[index], ti, crossing, true);
    if (TimelineCrossings.size() < Track.TimeLines.size())
        TimelineCrossings.setLength(Track.TimeLines.size());
    TLineCrossings &list = TimelineCrossings[ti];
    // A late crossing still enters the list below but must not replace the line's latest car and
    // time.
    if (crossing.ElapsedTime > list.LastElapsedTime) {
        list.LastElapsedTime = crossing.ElapsedTime;
        list.LastTOD = crossing.TOD;
        list.LastNumber = crossing.Number;
        list.TimeLine = crossing.TimeLine;
    }
    const bool race = LiveSessionInfo.RunType == u"R";
    InsertTimelineCrossing(list, crossing, [&](const TCrossingInfo &moved) {
        return !race || CountTimesPassed(LiveCompetitors[index], crossing.Lap, ti, moved);
    });

    TCompetitorInfo &car = LiveCompetitors[index];
    car.NewCrossing = true;
    // The stamp is compared first because SetLatestLine overwrites LastCrossingStamp.
    if (!(crossing.TimeStamp > car.LastCrossingStamp) || !SetLatestLine(car, ti, crossing))
        return false;
    TTimeLine &line = Track.TimeLines[ti];
    if (line.Pit && race && LiveSessionInfo.TrackStatus.startsWith(u'K'))
        car.Finished = true;
    else
        car.Status = line.Pit ? QStringLiteral("In Pit") : QStringLiteral("Active");
    // Must come before LapStartTime is reset: at the control line, a start of 60000 and a crossing
    // at 150000 give 90000, the whole lap, where the reverse order would give 0.
    car.TimeToLine = car.LastLineTime - car.LapStartTime;
    if (ti == Track.ControlLineIndex || ti == Track.PitControlLineIndex) {
        car.LapStartTime = crossing.ElapsedTime;
        car.ElapsedTime = crossing.ElapsedTime;
        car.TOD = crossing.TOD;
    }
    line.Active = true;
    UpdateCurrentSection(car);
    if (Track.SectionList.size() < 3 && Track.TimeLines.size() < 3)
        ProcessLineCrossing(car, false);
    UpdateTrackStatusLists(false);
    UpdateProjectedCrossing(car, 0);
    return true;
}
