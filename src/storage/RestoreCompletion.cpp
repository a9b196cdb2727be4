#include "session/CompetitorRegistry.h"
#include "session/LapAverages.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/SecondBestLap.h"
#include "session/SectionBests.h"
#include "storage/RestoreContext.h"

#include <algorithm>
#include <cmath>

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
}
