#include "common/DateTimeValue.h"
#include "common/Saturate.h"
#include "session/CompetitorRegistry.h"
#include "session/LapAverages.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/SecondBestLap.h"
#include "session/SectionBests.h"
#include "session/Stints.h"
#include "session/TrackSettings.h"
#include "storage/RestoreContext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool isControlLine(int timeline)
{
    const QString &name = Track.TimeLines[timeline].Name;
    return !name.isEmpty() && (name == Track.ControlLine || name == Track.PitControlLine);
}

// The car as its line crossings left it. Its Session row holds it as of its last completed lap; the crossings
// after that one (the lap under way, the slowing-down lap and the pit lane after the flag) moved it on as
// they came: the lap it is on, its gap on the road, and at a control line the time and flag of the crossing.
void followLatestCrossings(TCompetitorInfo &c)
{
    const bool race = LiveSessionInfo.RunType == u"R";
    int32_t crossingLap = c.Laps >= 1 ? SaturatingAdd<int32_t>(c.Laps, 1) : 0;
    const TCrossingInfo *latest = nullptr;
    const TCrossingInfo *latestAtControlLine = nullptr;
    const TCrossingInfo *latestOfAll = nullptr;
    qsizetype latestLine = -1;
    for (const TLapTimes &lap : c.LapList) {
        const qsizetype lines = std::min(lap.Crossings.size(), Track.TimeLines.size());
        for (qsizetype line = 0; line < lines; ++line) {
            const TCrossingInfo &crossing = lap.Crossings[line];
            if (crossing.ElapsedTime < 1)
                continue;
            crossingLap = std::max(crossingLap, crossing.Lap);
            if (!latestOfAll || crossing.ElapsedTime > latestOfAll->ElapsedTime) {
                latestOfAll = &crossing;
                latestLine = line;
            }
            // Outside races a pit-lane line says nothing about the car ahead on the road.
            if ((race || !Track.TimeLines[line].Pit) &&
                (!latest || crossing.ElapsedTime > latest->ElapsedTime))
                latest = &crossing;
            if (isControlLine(int(line)) &&
                (!latestAtControlLine || crossing.ElapsedTime > latestAtControlLine->ElapsedTime))
                latestAtControlLine = &crossing;
        }
    }
    c.CrossingLap = crossingLap;
    // In the pit lane or on the track, as the car's last crossing after its last lap set it under a flag.
    if (latestOfAll && latestOfAll->ElapsedTime > c.ElapsedTime && !latestOfAll->TrackStatus.isEmpty() &&
        QStringView(u"GKRUY").contains(latestOfAll->TrackStatus.front())) {
        const bool inPit = latestOfAll->CrossingStatus == u"P" &&
                           (TimeLineInPitLane(int(latestLine)) || Track.Oval);
        c.Status = inPit ? QStringLiteral("In Pit") : QStringLiteral("Active");
    }
    if (latest)
        c.GapOnTrack =
            int32_t(std::clamp<int64_t>(latest->GapOnTrack, 0, std::numeric_limits<int32_t>::max()));
    if (latestAtControlLine && latestAtControlLine->ElapsedTime > c.ElapsedTime) {
        c.ElapsedTime = latestAtControlLine->ElapsedTime;
        c.TOD = latestAtControlLine->TOD;
        if (latestAtControlLine->TrackStatus != u"C")
            c.TrackStatus = latestAtControlLine->TrackStatus;
    }
}

// A pit stop's flag is the one the car met at the pit-in line, as the feed gives it; the pit lane's section
// row carries the flag at its end.
void flagStopsAtPitIn(TCompetitorInfo &c)
{
    for (TSectionTimes &stop : c.PitStopList) {
        if (PitLaneStartIndex < 0 || !c.LapList.isValidIndex(stop.Lap))
            continue;
        const DynArray<TCrossingInfo> &crossings = c.LapList[stop.Lap].Crossings;
        if (crossings.isValidIndex(PitLaneStartIndex) && !crossings[PitLaneStartIndex].TrackStatus.isEmpty())
            stop.TrackStatus = crossings[PitLaneStartIndex].TrackStatus;
    }
}

// The current driver: the driver of the car's latest stint, else of its latest lap.
void restoreCurrentDriver(TCompetitorInfo &c)
{
    if (!c.Stints.isEmpty() && !c.Stints.last().DriverName.isEmpty()) {
        c.Driver = c.Stints.last().DriverName;
        return;
    }
    for (qsizetype lap = std::min<qsizetype>(c.Laps, c.LapList.size() - 1); lap >= 0; --lap) {
        if (!c.LapList[lap].Driver.isEmpty()) {
            c.Driver = c.LapList[lap].Driver;
            return;
        }
    }
}

double ticksPerSecond()
{
    return 1000.0 * std::max(1, LiveSessionInfo.TicksPerMs);
}

// The session's clock, flag and flag totals as its flag periods leave them: the latest period's row holds the
// totals the flag messages last gave, its start and duration how far the session clock got, its flag the
// session's; the latest green or yellow period is the racing flag the scoreboard shows.
void followFlagPeriods()
{
    if (FlagPeriods.isEmpty())
        return;
    TSessionInfo &s = LiveSessionInfo;
    const TFlagInfo &last = FlagPeriods.last();
    const double start = last.ElapsedTime / ticksPerSecond();
    s.ElapsedSeconds = std::max(s.ElapsedSeconds, start + std::max(0.0, last.Duration));
    s.FlagStartSeconds = start;
    s.GreenSeconds = last.GreenTime / ticksPerSecond();
    s.YellowSeconds = last.YellowTime / ticksPerSecond();
    s.RedSeconds = last.RedTime / ticksPerSecond();
    s.GreenLaps = last.GreenLaps;
    s.YellowLaps = last.YellowLaps;
    s.NumYellows = last.NumYellows;
    s.LeadChanges = last.LeadChanges;
    s.AverageSpeed = last.AverageSpeed;
    if (!last.TrackStatus.isEmpty()) {
        s.TrackStatus = last.TrackStatus;
        const QChar letter = last.TrackStatus.front();
        if (QStringView(u"GKRWY").contains(letter))
            s.SessionStatus = QStringLiteral("In Progress");
        else if (letter == u'C')
            s.SessionStatus = QStringLiteral("FINISHED");
    }
    for (qsizetype i = FlagPeriods.size() - 1; i >= 0; --i) {
        const QString &flag = FlagPeriods[i].TrackStatus;
        if (flag.startsWith(u'G') || flag.startsWith(u'Y')) {
            s.FlagStatus = flag;
            break;
        }
    }
}

// The time of day at the session clock's reading: the feed's own clock is not kept in the database.
void followSessionClock()
{
    TSessionInfo &s = LiveSessionInfo;
    if (s.StartTime < 1 || s.ElapsedSeconds <= 0)
        return;
    const double day = double(s.StartTime) / ticksPerSecond() + s.ElapsedSeconds;
    s.TimeOfDayText = ClockTimeText(day / SecondsPerDay);
}

} // namespace

int FindRestoredTeamCar()
{
    TeamCarIndex = -1;
    if (!FollowedCars.isEmpty())
        TeamCarIndex = FindCompetitor(FollowedCars.section(u',', 0, 0).trimmed(), -1, true);
    return TeamCarIndex;
}

void RecalculateRestoredCar(int car)
{
    TCompetitorInfo &c = LiveCompetitors[car];
    followLatestCrossings(c);
    flagStopsAtPitIn(c);
    restoreCurrentDriver(c);
    CalculateStintAverages(c);
    if (c.FastLap >= 0 && c.FastLap < c.LapList.size())
        c.FastLapTimes = c.LapList[c.FastLap];
    c.BestSections.LapTime = TheoreticalBestSum(c.BestSections.Sections);

    if (c.QualifyingPosition >= 1) {
        if (QualifyingOrder.size() < c.QualifyingPosition + 1)
            QualifyingOrder.setLength(c.QualifyingPosition + 1);
        TScoreboard &slot = QualifyingOrder[c.QualifyingPosition];
        slot.Number = c.Number;
        slot.Index = car;
        slot.Value = c.Laps;
    }

    c.TimeOrder.rebuild(c.LapList);
    if (c.LapList.isEmpty())
        return;
    c.AverageLapTime = AverageLapTime(c.LapList, 0, QString(), QString());
    if (const TLapByTime *second = SecondBestInTimeOrder(c.TimeOrder, c.FastTime)) {
        c.SecondBestLap = c.LapList[second->Index].Lap;
        c.SecondBestTime = second->LapTime;
    }
}

void RestoreFlagPeriods(RestoreContext &context)
{
    FlagPeriods.clear();
    const int ticksPerMs = std::max(1, LiveSessionInfo.TicksPerMs);
    DbCursor &row = context.flagTimes;
    row.clearWhere().where(u"SessionCode", LiveSessionInfo.SessionCode).setIndexFieldNames(u"TOD;IDX");
    if (!row.open())
        throw RestoreError(row.lastError());
    for (; !row.eof(); row.next()) {
        TFlagInfo period;
        readColumn(row, u"IDX", period.IDX);
        readColumn(row, u"TrackStatus", period.TrackStatus);
        // The column holds the start as a date-time; a period keeps its time of day in ticks.
        double start = 0;
        readColumn(row, u"TOD", start);
        period.TOD = qint64(std::trunc((start - std::floor(start)) * 86400000.0 * ticksPerMs));
        readColumn(row, u"ElapsedTime", period.ElapsedTime);
        readColumn(row, u"Leader", period.Leader);
        readColumn(row, u"LeaderLap", period.LeaderLap);
        readColumn(row, u"GreenTime", period.GreenTime);
        readColumn(row, u"GreenLaps", period.GreenLaps);
        readColumn(row, u"YellowTime", period.YellowTime);
        readColumn(row, u"YellowLaps", period.YellowLaps);
        readColumn(row, u"RedTime", period.RedTime);
        readColumn(row, u"NumYellows", period.NumYellows);
        readColumn(row, u"LeadChanges", period.LeadChanges);
        readColumn(row, u"AverageSpeed", period.AverageSpeed);
        readColumn(row, u"Duration", period.Duration);
        readColumn(row, u"Comment", period.Comment);
        FlagPeriods.append(period);
    }
    row.close();
    followFlagPeriods();
    followSessionClock();
}
