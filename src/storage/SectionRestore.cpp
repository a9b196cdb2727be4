#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/PitLanePassages.h"
#include "session/TrackLookups.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"
#include "storage/RestoreContext.h"

#include <algorithm>
#include <limits>

namespace {

QString sectionProgressText(const RestoreContext &context)
{
    const QString percent = percentText(context.percentDone);
    if (context.percentDone <= 0)
        return QStringLiteral("Restoring Session ") + context.displayName + u' ' + percent + u'%';
    return QStringLiteral("Restoring Session") + RestoreLineBreak + context.displayName + u' ' + percent +
           QStringLiteral("% ") + RestoreLineBreak + QStringLiteral("Phase 3 - section times ") +
           RestoreLineBreak + QStringLiteral("Elapsed: ") + durationText(context.secondsSinceStart()) +
           RestoreLineBreak + QStringLiteral(" Estimated: ") + durationText(context.phaseEstimate());
}

void selectCarRows(DbCursor &cursor, const TCompetitorInfo &c)
{
    cursor.clearWhere()
        .where(u"SessionCode", LiveSessionInfo.SessionCode)
        .where(u"Number", c.Number)
        .where(u"TransponderID", c.TransponderID)
        .setIndexFieldNames(u"IDX");
}

// The car's best and the session's best of the section; an equal time never replaces a best.
void offerSectionBests(TCompetitorInfo &c, const TLapTimes &lap, int section, const TSectionTimes &time)
{
    DynArray<TSectionTimes> &best = c.BestSections.Sections;
    if (section >= best.size())
        best.setLength(section + 1);
    if (!IgnoreInLapSectionTimes || lap.LapStatus == u"T") {
        TSectionTimes &own = best[section];
        if (own.SectionTime == 0 || own.SectionTime > time.SectionTime) {
            own.Lap = time.Lap;
            own.SectionTime = time.SectionTime;
            own.Section = time.Section;
            own.ElapsedTime = time.ElapsedTime;
        }
    }
    DynArray<TSectionTimes> &session = TheoreticalBestLap.Sections;
    if (section >= session.size())
        session.setLength(section + 1);
    TSectionTimes &holder = session[section];
    if (holder.SectionTime == 0 || holder.SectionTime > time.SectionTime) {
        holder.Lap = time.Lap;
        holder.SectionTime = time.SectionTime;
        holder.Section = c.Number;
        holder.ElapsedTime = time.ElapsedTime;
    }
}

bool recordsPassage(const QString &rowFlag, const QString &lapFlag)
{
    if (rowFlag.isEmpty())
        return lapFlag != u"K";
    return QStringView(u"GRY").contains(rowFlag.front());
}

void restoreSectionRow(const DbCursor &row, TCompetitorInfo &c, int32_t lapNumber)
{
    const QVariant name = row.value(u"Section");
    if (name.isNull())
        return;
    const QString sectionName = name.toString();
    const int section = FindSection(sectionName);
    const int trackSections = int(Track.SectionList.size());
    if (section < 0 || section >= trackSections)
        return;
    TLapTimes &lap = c.LapList[lapNumber];
    if (section >= lap.Sections.size())
        lap.Sections.setLength(std::max(section + 1, trackSections));
    TSectionTimes &time = lap.Sections[section];
    time.Lap = lapNumber;
    time.Section = sectionName;
    int64_t value = 0;
    readColumn(row, u"SectionTime", value);
    if (value > 0)
        time.SectionTime = value;
    value = 0;
    readColumn(row, u"ElapsedTime", value);
    if (value > 0)
        time.ElapsedTime = value;
    readColumn(row, u"Status", time.Status);
    readColumn(row, u"TrackStatus", time.TrackStatus);
    readColumn(row, u"GapOnTrack", time.GapOnTrack);
    readColumn(row, u"PriorCar", time.PriorCar);
    readColumn(row, u"TOD", time.TOD);
    readColumn(row, u"Brake", time.Brake);
    readColumn(row, u"Throttle", time.Throttle);
    readColumn(row, u"Rank", time.Rank);
    // The times of day of its lines, as the crossings that timed it set them.
    if (time.SectionTime > 0 && time.TOD > time.SectionTime) {
        time.EndTime = time.TOD;
        time.StartTime = time.TOD - time.SectionTime;
        time.StartStamp = TimeOfDayStamp(LiveSessionInfo, time.StartTime);
        time.EndStamp = TimeOfDayStamp(LiveSessionInfo, time.EndTime);
    }

    // A passage of the pit lane, as the feed records one: while the session runs under green, red or yellow
    // (the flag the row ends under; rows written without one go by their lap's). Every row is a passage of
    // its own, entered its section time before it ended, at the times and stamps of its crossings.
    if (sectionName == PitLaneSectionName && recordsPassage(time.TrackStatus, lap.TrackStatus)) {
        TSectionTimes stop;
        stop.Lap = lapNumber;
        stop.Section = sectionName;
        stop.SectionTime = time.SectionTime;
        stop.ElapsedTime = time.ElapsedTime;
        stop.TrackStatus = time.TrackStatus;
        stop.GapOnTrack = time.GapOnTrack;
        stop.PriorCar = time.PriorCar;
        stop.Status = time.Status;
        stop.TOD = time.TOD;
        stop.EndTime = time.TOD;
        if (time.ElapsedTime > 0) {
            stop.EndStamp = CrossingTimeStamp(LiveSessionInfo, time.ElapsedTime);
            if (time.SectionTime > 0 && time.SectionTime < time.ElapsedTime) {
                stop.StartTime = time.TOD - time.SectionTime;
                stop.StartStamp = CrossingTimeStamp(LiveSessionInfo, time.ElapsedTime - time.SectionTime);
            }
        }
        c.PitStopList.append(stop);
        c.LastPitLap = lapNumber;
        c.PitStops = c.PitStopList.size();
    }
    // A section of lap 0, driven before the car's first lap counted, is never a best.
    if (time.SectionTime > 0 && lapNumber >= 1)
        offerSectionBests(c, lap, section, time);
}

void restoreCrossingRow(const DbCursor &row, TCompetitorInfo &c, int32_t lapNumber)
{
    const QVariant name = row.value(u"TimeLine");
    if (name.isNull())
        return;
    const int timeline = FindTimeLine(name.toString(), false);
    const int trackTimelines = int(Track.TimeLines.size());
    if (timeline < 0 || timeline >= trackTimelines)
        return;
    TLapTimes &lap = c.LapList[lapNumber];
    if (timeline >= lap.Crossings.size())
        lap.Crossings.setLength(std::max(trackTimelines, timeline + 1));
    TCrossingInfo &crossing = lap.Crossings[timeline];
    crossing.Lap = lapNumber;
    crossing.Number = c.Number;
    readColumn(row, u"ElapsedTime", crossing.ElapsedTime);
    readColumn(row, u"TOD", crossing.TOD);
    readColumn(row, u"TrackStatus", crossing.TrackStatus);
    readColumn(row, u"CrossingStatus", crossing.CrossingStatus);
    readColumn(row, u"GapOnTrack", crossing.GapOnTrack);
    readColumn(row, u"OT_Event", crossing.OT_Event);
    readColumn(row, u"OT_Remain", crossing.OT_Remain);
    crossing.TimeLine = name.toString();
    crossing.TimeStamp = CrossingTimeStamp(LiveSessionInfo, crossing.ElapsedTime);
    readColumn(row, u"Brake", crossing.Brake);
    readColumn(row, u"Throttle", crossing.Throttle);
    // The start's record holds lap 1's crossings up to the start, as the feed numbers them.
    if (lapNumber == 1 && crossing.ElapsedTime <= c.LapList[0].ElapsedTime) {
        TLapTimes &start = c.LapList[0];
        if (start.Crossings.size() <= timeline)
            start.Crossings.setLength(std::max(trackTimelines, timeline + 1));
        start.Crossings[timeline] = crossing;
    }
}

// The lap of a row of every lap of the car, growing the lap list to reach it; -1 to skip the row.
int32_t rowLap(const DbCursor &row, TCompetitorInfo &c, const QString &table)
{
    const QVariant lap = row.value(u"Lap");
    if (lap.isNull() || !acceptedLap(lap, c.Number, table))
        return -1;
    const int32_t number = lap.toInt();
    if (number >= c.LapList.size())
        c.LapList.setLength(number + 10);
    return number;
}

void openRows(DbCursor &cursor)
{
    if (!cursor.open())
        throw RestoreError(cursor.lastError());
}

// Files from before the crossing log restore their section times without crossings.
bool openCrossingRows(RestoreContext &context)
{
    if (!context.db.table(u"LineCrossingLog").exists())
        return false;
    openRows(context.lineCrossingLog);
    return true;
}

} // namespace

void BeginSectionTimes(RestoreContext &context, int car)
{
    context.percentDone = context.totalLaps > 0 ? double(context.lapsDone) / context.totalLaps * 100 : 0;
    context.showProgress(sectionProgressText(context));
    selectCarRows(context.sectionLog, LiveCompetitors[car]);
    openRows(context.sectionLog);
    context.readingCrossings = false;
}

bool RestoreSectionRows(RestoreContext &context, int car, qint64 limit)
{
    TCompetitorInfo &c = LiveCompetitors[car];
    DbCursor &sections = context.sectionLog;
    if (!context.readingCrossings) {
        for (; limit > 0 && !sections.eof() && !context.cancelled(); sections.next(), --limit) {
            const int32_t lap = rowLap(sections, c, QStringLiteral("SectionLog"));
            if (lap >= 0)
                restoreSectionRow(sections, c, lap);
        }
        if (!sections.eof() && !context.cancelled())
            return true;
        sections.close();
        context.readingCrossings = true;
        selectCarRows(context.lineCrossingLog, c);
        if (!openCrossingRows(context))
            return false;
    }
    // The crossings of the sections read are kept even after an abort: they belong to those laps.
    DbCursor &crossings = context.lineCrossingLog;
    for (; limit > 0 && !crossings.eof(); crossings.next(), --limit) {
        const int32_t lap = rowLap(crossings, c, QStringLiteral("LineCrossingLog"));
        if (lap >= 0)
            restoreCrossingRow(crossings, c, lap);
    }
    if (!crossings.eof())
        return true;
    crossings.close();
    return false;
}

void EndSectionTimes(RestoreContext &context, int car)
{
    context.lapsDone += int64_t(LiveCompetitors[car].Laps) + 1;
}

void RestoreSectionTimes(RestoreContext &context, int car)
{
    BeginSectionTimes(context, car);
    while (RestoreSectionRows(context, car, std::numeric_limits<qint64>::max())) {
    }
    EndSectionTimes(context, car);
}

void RestoreCompetitorSections(RestoreContext &context, int car)
{
    selectCarRows(context.sectionLog, LiveCompetitors[car]);
    openRows(context.sectionLog);
    context.readingCrossings = false;
    while (RestoreSectionRows(context, car, std::numeric_limits<qint64>::max())) {
    }
}

void RestoreLapSections(RestoreContext &context, int car, int32_t lap)
{
    TCompetitorInfo &c = LiveCompetitors[car];
    if (!acceptedLap(lap, c.Number, QStringLiteral("Session")))
        return;
    if (lap >= c.LapList.size())
        c.LapList.setLength(lap + 10);

    // Its line crossings come with the car's other crossings, which phase 3 reads in slices, and the car's
    // fast lap is taken again from its lap list then: the crossing log is found by car, not by lap, and
    // reading one lap's crossings here read every crossing of the car, some 30 ms a car of a long race.
    DbCursor &sections = context.sectionLog;
    selectCarRows(sections, c);
    sections.where(u"Lap", lap);
    openRows(sections);
    for (; !sections.eof() && !context.cancelled(); sections.next())
        restoreSectionRow(sections, c, lap);
    sections.close();
}

void RestorePitStopTimes(RestoreContext &context)
{
    const int section = FindSection(QStringLiteral("STOPTIME"));
    DbTable table = context.db.table(u"PitStops");
    // Files from before the stops' rows were written restore without their stop times.
    if (section < 0 || !table.exists() || !table.hasField(u"PitStopTime"))
        return;
    DbCursor rows = table.cursor()
                        .where(u"SessionCode", LiveSessionInfo.SessionCode)
                        .where(u"PitStopTime", QVariant(), DbCompare::NotEqual)
                        .setIndexFieldNames(u"IDX");
    openRows(rows);
    for (; !rows.eof(); rows.next()) {
        const int car = FindCompetitor(rows.value(u"Number").toString());
        const QVariant lap = rows.value(u"Lap");
        if (car < 0 || lap.isNull() ||
            !acceptedLap(lap, LiveCompetitors[car].Number, QStringLiteral("PitStops")))
            continue;
        TCompetitorInfo &c = LiveCompetitors[car];
        const int32_t number = lap.toInt();
        int64_t ticks = 0;
        readColumn(rows, u"PitStopTime", ticks);
        // A lap read back holds the sections its rows named; the stop's has room for every section.
        if (number <= c.Laps && c.LapList.isValidIndex(number) &&
            c.LapList[number].Sections.size() <= section)
            c.LapList[number].Sections.setLength(Track.SectionList.size());
        StoreStopTime(c, number, section, ticks);
    }
}
