#include "common/DateTimeValue.h"
#include "common/Saturate.h"
#include "common/TimeText.h"
#include "session/CompetitorRegistry.h"
#include "session/LapAverages.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/PitLanePassages.h"
#include "session/SecondBestLap.h"
#include "session/SectionBests.h"
#include "session/Stints.h"
#include "session/TrackLookups.h"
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
    // The line it crossed last, where the pit lane monitor, the projected order and the map place it.
    if (latestOfAll) {
        TTelemetryData &t = c.Telemetry;
        c.LastLineTime = latestOfAll->ElapsedTime;
        t.LastCrossingTime = SaturatingNarrow<int32_t>(latestOfAll->ElapsedTime);
        t.LastLine = Track.TimeLines[latestLine].Name;
        t.LastTimeLineIndex = int32_t(latestLine);
        t.TrackTimeLineIndex = TrackLineIndex(Track, int(latestLine));
        t.LastLineTrackStatus = latestOfAll->TrackStatus;
        t.LastLineDistance = Track.TimeLines[latestLine].LapDistance;
    }
    if (latestAtControlLine)
        c.LapStartTime = latestAtControlLine->ElapsedTime;
    c.TimeToLine = c.LastLineTime - c.LapStartTime;
    // In the pit lane or on the track, as the car's last crossing after its last lap set it under a flag.
    if (latestOfAll && latestOfAll->ElapsedTime > c.ElapsedTime && !latestOfAll->TrackStatus.isEmpty() &&
        QStringView(u"GKRUY").contains(latestOfAll->TrackStatus.front())) {
        const bool inPit =
            latestOfAll->CrossingStatus == u"P" && (TimeLineInPitLane(int(latestLine)) || Track.Oval);
        c.Status = inPit ? QStringLiteral("In Pit") : QStringLiteral("Active");
    }
    // A car the results report in the pit stands at the pit lane's start, as the results message puts it.
    if (c.Status == u"IN PIT") {
        c.Telemetry.CurrentSection = FindSection(PitLaneSectionName);
        c.Telemetry.LastTimeLineIndex = std::max(PitLaneStartIndex, 0);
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

// The lines and sections as the car's crossings and rows left them: passed (the maps label only those), and
// at each line the latest car and its time, as the crossings set them when they came.
void markPassedLines(const TCompetitorInfo &c)
{
    const TSessionInfo &s = LiveSessionInfo;
    const double ticksPerDay = 86400000.0 * std::max(1, s.TicksPerMs);
    for (const TLapTimes &lap : c.LapList) {
        const qsizetype lines = std::min(lap.Crossings.size(), Track.TimeLines.size());
        for (qsizetype i = 0; i < lines; ++i) {
            const TCrossingInfo &crossing = lap.Crossings[i];
            if (crossing.ElapsedTime < 1)
                continue;
            TTimeLine &line = Track.TimeLines[i];
            line.Active = true;
            if (crossing.ElapsedTime < line.LastElapsedTime)
                continue;
            line.LastElapsedTime = SaturatingTrunc<int32_t>(double(crossing.ElapsedTime));
            line.LastTOD = s.StartTime + crossing.ElapsedTime;
            line.LastNumber = c.Number;
            if (s.StartDateTime > 0)
                line.LastSeen = s.StartDateTime + double(crossing.ElapsedTime) / ticksPerDay;
        }
        const qsizetype sections = std::min(lap.Sections.size(), Track.SectionList.size());
        for (qsizetype i = 0; i < sections; ++i) {
            if (!lap.Sections[i].Section.isEmpty())
                Track.SectionList[i].Active = true;
        }
    }
}

// The pit-lane passages as the feed opened them, at the crossing of the pit lane's start line in the lap
// the section started in: its time of day, stamp, flag and gap. The passage of a car still in the pit lane
// has no section row yet; its crossing opens it, as live. The car ahead is the one at the pit lane's end.
void enterPitLanePassages(TCompetitorInfo &c)
{
    const int section = FindSection(PitLaneSectionName);
    if (section < 0 || section >= Track.SectionList.size())
        return;
    const int entry = FindTimeLine(Track.SectionList[section].Start, false);
    if (entry < 0)
        return;
    for (qsizetype lap = 0; lap < c.LapList.size(); ++lap) {
        const DynArray<TCrossingInfo> &crossings = c.LapList[lap].Crossings;
        if (!crossings.isValidIndex(entry) || crossings[entry].ElapsedTime < 1)
            continue;
        const auto passage = [&] {
            return std::find_if(c.PitStopList.begin(), c.PitStopList.end(),
                                [&](const TSectionTimes &p) { return p.Lap == lap; });
        };
        // A passage read from its row keeps the gap and the car ahead at its end, as the exit leaves them.
        const auto logged = passage();
        const bool ended = logged != c.PitStopList.end() && logged->ElapsedTime > 0;
        const TSectionTimes atExit = ended ? *logged : TSectionTimes();
        RecordPitLaneEntry(c, crossings[entry], int(lap));
        if (const auto recorded = passage(); ended && recorded != c.PitStopList.end()) {
            recorded->GapOnTrack = atExit.GapOnTrack;
            recorded->PriorCar = atExit.PriorCar;
        }
    }
}

// The sections of the lap in progress that a crossing opened and none has closed yet: live they stand open
// at their start line's time, which the live sections row reads; no row logs them.
void openSectionsInProgress(TCompetitorInfo &c)
{
    const qsizetype lap = qsizetype(c.Laps) + 1;
    if (!c.LapList.isValidIndex(lap))
        return;
    TLapTimes &inProgress = c.LapList[lap];
    for (qsizetype i = 0; i < Track.SectionList.size(); ++i) {
        const TSectionData &section = Track.SectionList[i];
        const int start = FindTimeLine(section.Start, false);
        if (section.Name.isEmpty() || start < 0 || !inProgress.Crossings.isValidIndex(start) ||
            inProgress.Crossings[start].ElapsedTime < 1)
            continue;
        if (inProgress.Sections.size() < Track.SectionList.size())
            inProgress.Sections.setLength(Track.SectionList.size());
        TSectionTimes &opened = inProgress.Sections[i];
        if (!opened.Section.isEmpty())
            continue;
        const TCrossingInfo &crossing = inProgress.Crossings[start];
        opened.Lap = int32_t(lap);
        opened.Section = section.Name;
        opened.StartTime = crossing.TOD;
        opened.TOD = crossing.TOD;
        opened.OT_Remain = crossing.OT_Remain;
    }
}

// The last completed laps with a timed in-lap and out-lap section, which the pit strategy reads.
void findInAndOutLaps(TCompetitorInfo &c)
{
    const auto last = [&](int section, TLapTimes &target) {
        for (qsizetype lap = std::min<qsizetype>(c.Laps, c.LapList.size() - 1); section >= 0 && lap >= 1;
             --lap) {
            const DynArray<TSectionTimes> &sections = c.LapList[lap].Sections;
            if (sections.isValidIndex(section) && sections[section].SectionTime > 0) {
                target = c.LapList[lap];
                return;
            }
        }
    };
    last(Track.InLapIndex, c.LastInLap);
    last(Track.OutLapIndex, c.LastOutLap);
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

// While the session runs its clock got at least to the latest crossing of any car; the flag periods and the
// cars' laps may end well before it.
void followLatestCrossing()
{
    TSessionInfo &s = LiveSessionInfo;
    if (s.TrackStatus.isEmpty() || !QStringView(u"GRWY").contains(s.TrackStatus.front()))
        return;
    for (const TCompetitorInfo &c : LiveCompetitors)
        s.ElapsedSeconds = std::max(s.ElapsedSeconds, c.LastLineTime / ticksPerSecond());
}

// The time of day at the session clock's reading: the feed's own clock is not kept in the database.
void followSessionClock()
{
    TSessionInfo &s = LiveSessionInfo;
    s.ElapsedText = SecondsToTimeText(s.ElapsedSeconds, true, 0);
    s.TimeToGoText = SecondsToTimeText(std::max(0.0, s.TimeToGoSeconds), true, 0);
    if (s.StartTime < 1 || s.ElapsedSeconds <= 0)
        return;
    const double day = double(s.StartTime) / ticksPerSecond() + s.ElapsedSeconds;
    s.TimeOfDayText = ClockTimeText(day / SecondsPerDay);
    if (s.StartDate >= 1)
        s.TimeOfDay = s.StartDate + day / SecondsPerDay;
}

// The leader and the lap it is on, as its last completed lap left them.
void followLeader()
{
    TSessionInfo &s = LiveSessionInfo;
    const bool race = s.RunType == u"R";
    if (race && ResultsOrder.size() > 1 && LiveCompetitors.isValidIndex(ResultsOrder[1].Index)) {
        const TCompetitorInfo &leader = LiveCompetitors[ResultsOrder[1].Index];
        s.LeaderNumber = leader.Number;
        s.LeaderLap = SaturatingAdd(leader.Laps, 1);
    } else if (!race) {
        for (const TCompetitorInfo &c : LiveCompetitors)
            s.LeaderLap = std::max(s.LeaderLap, SaturatingAdd(c.Laps, 1));
    }
}

} // namespace

// A section whose both lines were passed takes part, as the feed's validation takes it back when its lines
// report again, though no row timed it yet.
void CompleteRestoredTrack()
{
    const auto passed = [](const QString &name) {
        const int line = FindTimeLine(Track, name, false);
        return line >= 0 && Track.TimeLines[line].Active;
    };
    for (TSectionData &section : Track.SectionList) {
        if (!section.Name.isEmpty() && passed(section.Start) && passed(section.End))
            section.Active = true;
    }
}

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
    markPassedLines(c);
    enterPitLanePassages(c);
    flagStopsAtPitIn(c);
    openSectionsInProgress(c);
    findInAndOutLaps(c);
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
    followLatestCrossing();
    followSessionClock();
    followLeader();
}
