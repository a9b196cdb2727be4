#include "feed/LineCrossing.h"
#include "session/CompetitorRegistry.h"
#include "session/CrossingSteps.h"
#include "session/ModelSettings.h"

namespace {

// Elapsed time of a car's crossing of timeline j in one of its laps; 0 when it has none.
int64_t crossingTime(const TCompetitorInfo &c, qsizetype lap, qsizetype j)
{
    if (!c.LapList.isValidIndex(lap) || !c.LapList[lap].Crossings.isValidIndex(j))
        return 0;
    return c.LapList[lap].Crossings[j].ElapsedTime;
}

// The latest timeline below `from` that the car crossed in that lap; -1 when none.
qsizetype previousLine(const TCompetitorInfo &c, qsizetype lap, qsizetype from)
{
    for (qsizetype j = from; j >= 0; --j) {
        if (crossingTime(c, lap, j) != 0)
            return j;
    }
    return -1;
}

// Car C's crossing goes in before X of car K: C passed K when K was still ahead at the line before,
// in this lap or, when K crossed no earlier line in it, at the end of the lap before.
bool passed(const TCompetitorInfo &c, int lap, const TCompetitorInfo &k, int kLap, int timelineIndex)
{
    const qsizetype j = previousLine(k, kLap, timelineIndex - 1);
    if (j >= 0)
        return crossingTime(k, kLap, j) < crossingTime(c, lap, j);
    if (kLap < 1)
        return false;
    const qsizetype before = previousLine(k, kLap - 1, Track.TimeLines.size() - 1);
    if (before < 0 || !c.LapList.isValidIndex(lap - 1) || !c.LapList[lap - 1].Crossings.isValidIndex(before))
        return false;
    return crossingTime(k, kLap - 1, before) < crossingTime(c, lap - 1, before);
}

void countPass(const LineCrossing &crossing, const TCrossingInfo &moved)
{
    const int kIndex = FindCompetitor(moved.Number, -1, false, -1, -1, false);
    if (kIndex < 0)
        return;
    TCompetitorInfo &k = LiveCompetitors[kIndex];
    TCompetitorInfo &c = crossing.car();
    const int lap = crossing.workingLap;
    if (!k.LapList.isValidIndex(moved.Lap) || !c.LapList.isValidIndex(lap) ||
        !passed(c, lap, k, moved.Lap, crossing.timelineIndex))
        return;
    TLapTimes &passedLap = k.LapList[moved.Lap];
    TLapTimes &passingLap = c.LapList[lap];
    ++passedLap.TimesPassed;
    ++passingLap.Passes;
    for (qsizetype s = 0; s < Track.SectionList.size(); ++s) {
        if (Track.SectionList[s].End != crossing.timeline)
            continue;
        if (passingLap.Sections.isValidIndex(s))
            ++passingLap.Sections[s].Passes;
        if (passedLap.Sections.isValidIndex(s))
            ++passedLap.Sections[s].TimesPassed;
    }
}

void refreshTeamCar(const TCompetitorInfo &c)
{
    if (FollowedCars.isEmpty())
        return;
    const QString first = FollowedCars.section(u',', 0, 0).trimmed();
    if (c.Number == first)
        TeamCar = c;
}

} // namespace

void AddToTimelineCrossings(LineCrossing &crossing)
{
    if (TimelineCrossings.size() < Track.TimeLines.size())
        TimelineCrossings.setLength(Track.TimeLines.size());
    TLineCrossings &entry = TimelineCrossings[crossing.timelineIndex];
    if (crossing.elapsed > entry.LastElapsedTime) {
        entry.LastElapsedTime = crossing.elapsed;
        entry.LastTOD = crossing.elapsed + LiveSessionInfo.StartTime;
        entry.LastNumber = crossing.number;
        entry.TimeLine = crossing.timeline;
    }
    const bool race = LiveSessionInfo.RunType == QLatin1String("R");
    InsertTimelineCrossing(entry, crossing.crossing, [&](const TCrossingInfo &moved) {
        if (race)
            countPass(crossing, moved);
        return true;
    });
    refreshTeamCar(crossing.car());
}
