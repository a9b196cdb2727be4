/*
 * Reads one car's lap rows from the session log back into its lap list and derives its best and
 * worst position, best lap without a tow and overall best time. BeginLapTimes opens the cursor,
 * RestoreLapRows works through it in slices, and EndLapTimes settles the overall best;
 * RestoreLapTimes runs all three in one go. The cursor, the lap section and the progress counts
 * live in the shared context, so one car must be finished before the next begins.
 */
#include "session/LapSection.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "storage/RestoreContext.h"

#include <algorithm>
#include <limits>

namespace {

QString lapProgressText(const RestoreContext &context)
{
    const QString percent = percentText(context.percentDone) + u'%';
    // Until some laps are done the phase, elapsed and estimated times are left out.
    if (context.percentDone <= 0)
        return QStringLiteral("Loading Session ") + RestoreLineBreak + context.displayName +
               RestoreLineBreak + percent;
    return QStringLiteral("Loading Session") + RestoreLineBreak + context.displayName + RestoreLineBreak +
           percent + RestoreLineBreak + QStringLiteral("Phase 2 - Restore LapTimes") + RestoreLineBreak +
           QStringLiteral("Elapsed: ") + durationText(context.secondsSinceStart()) + RestoreLineBreak +
           QStringLiteral(" Estimated: ") + durationText(context.phaseEstimate());
}

// The time of day at which the session clock read zero is learnt from the feed and kept in no column: a
// lap's time of day less its elapsed time gives it back, as the feed's first timed lines gave it.
void learnStartTime(const TLapTimes &lap)
{
    TSessionInfo &s = LiveSessionInfo;
    const int64_t start = lap.TOD - lap.ElapsedTime;
    // The first usable lap wins, and later ones leave the value alone. A TOD of 36005000 with 5000
    // elapsed gives 36000000. The upper bound guards the narrowing to 32 bits.
    if (s.StartTime < 1 && lap.ElapsedTime >= 1 && start >= 1 && start <= std::numeric_limits<int32_t>::max())
        s.StartTime = int32_t(start);
}

void readLap(const DbCursor &row, TCompetitorInfo &c, TLapTimes &lap)
{
    readColumn(row, u"Driver", lap.Driver);
    const QVariant rank = row.value(u"Rank");
    if (!rank.isNull()) {
        readColumn(row, u"Rank", lap.Rank);
        // Zero means no position yet. Ranks 4, 2 and 7 give a best of 2 and a worst of 7; a row
        // with a null rank changes neither.
        if (c.BestPosition == 0 || c.BestPosition > lap.Rank)
            c.BestPosition = lap.Rank;
        if (c.WorstPosition == 0 || c.WorstPosition < lap.Rank)
            c.WorstPosition = lap.Rank;
    }
    readColumn(row, u"LapTime", lap.LapTime);
    // Must be read before the time of day is handled, since both branches below calculate with it.
    readColumn(row, u"ElapsedTime", lap.ElapsedTime);
    const QVariant tod = row.value(u"TOD");
    const QVariant elapsed = row.value(u"ElapsedTime");
    if (!tod.isNull()) {
        readColumn(row, u"TOD", lap.TOD);
        learnStartTime(lap);
    } else if (!elapsed.isNull()) { // rows written without a time of day: the elapsed time from the start
        lap.TOD = lap.ElapsedTime + LiveSessionInfo.StartTime;
    }
    readColumn(row, u"LapStatus", lap.LapStatus);
    readColumn(row, u"TrackStatus", lap.TrackStatus);
    readColumn(row, u"GapOnTrack", lap.GapOnTrack);
    readColumn(row, u"PriorCar", lap.PriorCar);
    readColumn(row, u"LeaderLap", lap.LeaderLap);
    readColumn(row, u"ClassLeaderLap", lap.ClassLeaderLap);
    readColumn(row, u"MinimumGap", lap.MinimumGap);
    readColumn(row, u"MinGapOnStraights", lap.MinGapOnStraights);
    readColumn(row, u"PushToPass", lap.PushToPass);
    readColumn(row, u"TireType", lap.TireType);
    readColumn(row, u"TrackTemp", lap.TrackTemp);
    readColumn(row, u"AmbTemp", lap.AmbTemp);
    readColumn(row, u"Humidity", lap.Humidity);
    readColumn(row, u"Pressure", lap.Pressure);
    readColumn(row, u"WindSpeed", lap.WindSpeed);
    readColumn(row, u"WindDirection", lap.WindDirection);
    readColumn(row, u"WindChill", lap.WindChill);
    readColumn(row, u"RainToday", lap.RainToday);
    readColumn(row, u"RainYesterday", lap.RainYesterday);
    readColumn(row, u"FuelUsed", lap.FuelUsed);
    readColumn(row, u"Brake", lap.Brake);
    readColumn(row, u"Throttle", lap.Throttle);
}

// The best lap without a tow: clear gaps on the road and the straights, a timed lap, no faster than the
// car's fast lap; an equal time keeps the earlier lap.
void offerNonTowLap(TCompetitorInfo &c, const TLapTimes &lap, int32_t lapIndex)
{
    // A best time of 0 means none yet. The car's FastTime has to be in place before its laps are
    // read, as it is the lower bound here.
    if (lap.GapOnTrack > TowThreshold && lap.MinGapOnStraights > TowThreshold &&
        (c.BestNonTowTime == 0 || lap.LapTime < c.BestNonTowTime) && lap.LapStatus == u"T" &&
        lap.LapTime > Track.MinimumLapTime && lap.LapTime >= c.FastTime) {
        c.BestNonTowTime = int32_t(std::min<int64_t>(lap.LapTime, std::numeric_limits<int32_t>::max()));
        c.BestNonTowLap = lapIndex;
        c.BestNonTowLapTimes = lap;
    }
}

} // namespace

void BeginLapTimes(RestoreContext &context, int car)
{
    TCompetitorInfo &c = LiveCompetitors[car];
    DbCursor &row = context.sessionLog;
    // The cursor is shared by the cars, so the last car's conditions are cleared first. IDX order
    // matters: ties for the non-tow lap and the learnt start time go to the earlier row.
    row.clearWhere()
        .where(u"SessionCode", LiveSessionInfo.SessionCode)
        .where(u"Number", c.Number)
        .where(u"TransponderID", c.TransponderID)
        .setIndexFieldNames(u"IDX");
    if (!row.open())
        throw RestoreError(row.lastError());
    context.lapSection = FindSection(QStringLiteral("LAP"));
}

// True while rows remain for another call, with the cursor left on the next one. A cancelled
// restore also returns false. Skipped rows use up the limit too, so a slice stays bounded even
// when no row is accepted.
bool RestoreLapRows(RestoreContext &context, int car, qint64 limit)
{
    TCompetitorInfo &c = LiveCompetitors[car];
    DbCursor &row = context.sessionLog;
    for (; limit > 0 && !row.eof() && !context.cancelled(); row.next(), --limit) {
        // 50 laps done of 200 shows 25; with no total it shows 100.
        context.percentDone =
            context.totalLaps > 0 ? double(context.lapsDone) / context.totalLaps * 100 : 100;
        const QVariant laps = row.value(u"Laps");
        if (laps.isNull() || !acceptedLap(laps, c.Number, QStringLiteral("SessionLog")))
            continue;
        context.showProgress(lapProgressText(context));
        context.lapIndex = laps.toInt();
        // Grown before the reference below is taken, as growing may move the laps. With a size of
        // 20, lap 18 fits and lap 19 asks for 39, which spares a resize at every lap.
        if (context.lapIndex >= c.LapList.size() - 1)
            c.LapList.setLength(context.lapIndex + 20);
        TLapTimes &lap = c.LapList[context.lapIndex];
        lap.Lap = context.lapIndex;
        readLap(row, c, lap);
        FillLapSection(lap, context.lapSection);
        ++context.lapsDone;
        offerNonTowLap(c, lap, context.lapIndex);
    }
    return !row.eof() && !context.cancelled();
}

// Run after the car's last row. A PrevBestTime or FastTime of 0 counts as none. With a previous
// best of 80, an overall best of 85 and a fast time of 82, the first test lowers the overall best
// to 80 and the second leaves it.
void EndLapTimes(int car)
{
    TCompetitorInfo &c = LiveCompetitors[car];
    if (c.PrevBestTime > 0 && c.OverallBestTime > c.PrevBestTime)
        c.OverallBestTime = c.PrevBestTime;
    if (c.FastTime > 0 && c.FastTime < c.OverallBestTime)
        c.OverallBestTime = c.FastTime;
}

void RestoreLapTimes(RestoreContext &context, int car)
{
    BeginLapTimes(context, car);
    while (RestoreLapRows(context, car, std::numeric_limits<qint64>::max())) {
    }
    context.sessionLog.close();
    EndLapTimes(car);
}
