#include "session/FlagStamps.h"

#include "platform/FormatSettings.h"
#include "session/CrossingRows.h"
#include "session/LapEdits.h"
#include "session/LapInfoTable.h"
#include "session/ModelGlobals.h"

#include <algorithm>

namespace {

// The period in force at t: the last whose start is at or before t; -1 before the first.
int periodAt(int64_t t)
{
    int k = 0;
    while (k < FlagPeriods.size() && FlagPeriods[k].ElapsedTime <= t)
        ++k;
    return k - 1;
}

// Crossings and section times before the first period take the first period's flag.
template <class Record> void stamp(Record &record)
{
    const int period = std::max(0, periodAt(record.ElapsedTime));
    if (FlagPeriods.isValidIndex(period) && FlagPeriods[period].TrackStatus != record.TrackStatus)
        record.TrackStatus = FlagPeriods[period].TrackStatus;
}

void stampList(TLineCrossings &list)
{
    const qsizetype last = std::min<qsizetype>(list.LastCrossing, list.Crossings.size() - 1);
    for (qsizetype k = 0; k <= last; ++k)
        stamp(list.Crossings[k]);
}

// Elapsed time at which the leader completed lap i; none for a row without a leader.
bool leaderElapsed(int i, int64_t &elapsed)
{
    if (!LapOrderTable.isValidIndex(i) || LapOrderTable[i].size() < 2)
        return false;
    elapsed = LapOrderTable[i][1].ElapsedTime;
    return true;
}

QString secondsText(double seconds)
{
    QString text = QString::number(seconds, 'f', std::max(0, LiveSessionInfo.Decimals));
    return text.replace(QLatin1Char('.'), FormatSettings::decimalSeparator());
}

void stampLeader(TLapTimes &lap, int j)
{
    if (lap.Rank == 1) {
        lap.LeaderLap = j;
        lap.GapToLeader.clear();
        lap.GapToPrevious.clear();
        return;
    }
    int64_t leaderAtJ = 0;
    if (!leaderElapsed(j, leaderAtJ) || lap.Rank >= LapOrderTable[j].size())
        return;
    // The laps the leader had completed when this lap ended; rows the table holds ahead of the race (no
    // leader time yet) end the search.
    int i = j;
    int64_t leader = 0;
    while (leaderElapsed(i, leader) && leader > 0 && lap.ElapsedTime > leader)
        ++i;
    lap.LeaderLap = i - 1;
    if (lap.LeaderLap > j) {
        lap.GapToLeader = QString::number(lap.LeaderLap - j) + QLatin1Char('L');
    } else {
        const double ticksPerMs = std::max(1, LiveSessionInfo.TicksPerMs);
        lap.GapToLeader = secondsText(double(lap.ElapsedTime - leaderAtJ) / 1000.0 / ticksPerMs);
    }
}

} // namespace

void BuildLapFlagTable()
{
    for (TCompetitorInfo &car : LiveCompetitors) {
        const int last = int(std::min<qsizetype>(car.Laps, car.LapList.size() - 1));
        for (int j = 0; j <= last; ++j) {
            if (const int period = periodAt(car.LapList[j].ElapsedTime); period >= 0)
                car.LapList[j].TrackStatus = FlagPeriods[period].TrackStatus;
        }
    }
    for (TLapDetails &details : LapDetails) {
        for (TLineCrossings &list : details.LineCrossings)
            stampList(list);
    }
    LapsEdited = true;
    RebuildLapInfoTableWhole();

    if (!LineCrossingLogTable || FlagPeriods.isEmpty())
        return;
    LineCrossingLogTable->restampFlags(LiveSessionInfo.SessionCode, [](int64_t elapsed) {
        const int period = std::max(0, periodAt(elapsed));
        return FlagPeriods.isValidIndex(period) ? FlagPeriods[period].TrackStatus.left(1) : QString();
    });
}

void ApplyFlagPeriods()
{
    for (TCompetitorInfo &car : LiveCompetitors) {
        const int last = int(std::min<qsizetype>(car.Laps, car.LapList.size() - 1));
        for (int j = 0; j <= last; ++j) {
            TLapTimes &lap = car.LapList[j];
            for (TCrossingInfo &crossing : lap.Crossings)
                stamp(crossing);
            for (TSectionTimes &section : lap.Sections)
                stamp(section);
            stampLeader(lap, j);
        }
    }
    for (TLineCrossings &list : TimelineCrossings)
        stampList(list);
    BuildLapFlagTable();
}
