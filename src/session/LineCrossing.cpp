#include "session/LineCrossing.h"

#include "common/Saturate.h"
#include "platform/TextLog.h"
#include "session/CrossingRows.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/PitLanePassages.h"
#include "session/SectionBests.h"
#include "session/TrackLookups.h"

#include <algorithm>
#include <optional>

namespace {

// The completed-lap cap: a crossing claiming a later lap is no real one and must not grow the lap list.
constexpr int MaxLapIndex = 10000;

int64_t ticksPerDay()
{
    return int64_t(86400000) * std::max(1, LiveSessionInfo.TicksPerMs);
}

template <class T> void lengthenTo(DynArray<T> &items, qsizetype length)
{
    if (items.size() < length)
        items.setLength(length);
}

// Lengthens a session lap's sections, naming each new entry after its section.
void lengthenNamed(TLapTimes &lap, int length)
{
    const qsizetype old = lap.Sections.size();
    lengthenTo(lap.Sections, length);
    for (qsizetype k = old; k < lap.Sections.size(); ++k) {
        if (Track.SectionList.isValidIndex(k))
            lap.Sections[k].Section = Track.SectionList[k].Name;
    }
}

// End minus start, one day later when the end came after midnight.
int64_t timeBetween(int64_t start, int64_t end)
{
    const int64_t time = end - start;
    return time < 0 ? time + ticksPerDay() : time;
}

bool isOnTrackStatus(const QString &status)
{
    return status == u"T" || status == u"Active";
}

// Flags under which a closed section may become the car's best.
bool mayGiveBest(const QString &trackStatus)
{
    if (trackStatus.isEmpty())
        return false;
    const QChar flag = trackStatus.front();
    return flag == u'G' || flag == u'K' || flag == u'W' || flag == u'Y';
}

// The car's best time of section i from a section just timed in lap m; lap m - 1 decides whether in-laps
// are left out.
void checkBestSection(TCompetitorInfo &car, int i, const TSectionTimes &timed, int m)
{
    if (m < 1)
        return;
    if (IgnoreInLapSectionTimes && (!car.LapList.isValidIndex(m - 1) || car.LapList[m - 1].LapStatus != u"T"))
        return;
    if (timed.SectionTime < 1 || !mayGiveBest(timed.TrackStatus))
        return;
    lengthenTo(car.BestSections.Sections, i + 1);
    TSectionTimes &best = car.BestSections.Sections[i];
    if (best.SectionTime != 0 && best.SectionTime <= timed.SectionTime)
        return;
    NewSectionData = true;
    best.Section = car.Number;
    best.ElapsedTime = timed.ElapsedTime;
    best.TOD = timed.TOD;
    best.SectionTime = timed.SectionTime;
    best.Lap = timed.Lap;
    best.Status = timed.Status;
    best.TrackStatus = timed.TrackStatus;
    best.Rank = timed.Rank;
    car.BestSections.LapTime = TheoreticalBestSum(car.BestSections.Sections);
}

// The car's last section times of i taken back from lap b that pass `counts`; their mean, 0 when none.
// The walk starts at the last lap the list holds: a lap count beyond it has no times to visit.
template <class Counts>
int64_t averageBack(const TCompetitorInfo &car, int i, int b, int limit, Counts counts)
{
    int64_t sum = 0;
    int count = 0;
    for (int lap = int(std::min<qsizetype>(b, car.LapList.size() - 1)); lap > 0 && count < limit; --lap) {
        if (!car.LapList.isValidIndex(lap) || !car.LapList[lap].Sections.isValidIndex(i))
            continue;
        const TSectionTimes &entry = car.LapList[lap].Sections[i];
        if (entry.SectionTime > 0 && isOnTrackStatus(entry.Status) && counts(entry)) {
            sum = SaturatingAdd<int64_t>(sum, entry.SectionTime);
            ++count;
        }
    }
    return count > 0 ? sum / count : 0;
}

// After a closing: the car's green average of the section and the reference lap's time of it, or, after a
// yellow section, the caution reference (the leader's pace, or anyone's while it has none).
void updateAverages(TCompetitorInfo &car, int i)
{
    const int b = Track.SectionList[i].End == Track.ControlLine ? car.Laps : car.Laps + 1;
    const bool green = car.LapList.isValidIndex(b) && car.LapList[b].Sections.isValidIndex(i) &&
                       car.LapList[b].Sections[i].TrackStatus == u"G";
    if (green) {
        const int64_t held =
            car.AverageSections.Sections.isValidIndex(i) ? car.AverageSections.Sections[i].SectionTime : 0;
        const int64_t average = averageBack(car, i, b, LapsToAverage, [held](const TSectionTimes &entry) {
            // A time far above the car's average (a spin, a slow-down) would drag the average off its pace.
            return entry.TrackStatus == u"G" && (held == 0 || double(entry.SectionTime) < 1.5 * double(held));
        });
        if (average == 0)
            return;
        lengthenTo(car.AverageSections.Sections, i + 1);
        // Named like the laps' entries, the average moves with its section when the track is rebuilt.
        car.AverageSections.Sections[i].Section = Track.SectionList[i].Name;
        car.AverageSections.Sections[i].SectionTime = average;
        car.AverageSections.Sections[i].Lap = car.Laps + 1;
        car.AverageSections.Lap = car.Laps + 1;
        lengthenNamed(ReferenceLap, i + 1);
        ReferenceLap.Sections[i].SectionTime = average;
        return;
    }
    const bool referenceHeld = IdealLap.Sections.isValidIndex(i) && IdealLap.Sections[i].SectionTime != 0;
    if (referenceHeld && car.Rank != 1)
        return;
    const int64_t average = averageBack(car, i, b, CautionLapsToAverage,
                                        [](const TSectionTimes &entry) { return entry.TrackStatus == u"Y"; });
    if (average == 0)
        return;
    lengthenNamed(IdealLap, i + 1);
    IdealLap.Sections[i].SectionTime = average;
}

SectionLogRow carRow(const TCompetitorInfo &car, const TSectionTimes &timed, const QString &section)
{
    SectionLogRow row;
    row.SessionCode = LiveSessionInfo.SessionCode;
    row.Number = car.Number;
    row.Driver = car.Driver;
    row.TransponderID = car.TransponderID;
    row.Section = section;
    row.SectionTime = SaturatingNarrow<int32_t>(timed.SectionTime);
    row.Status = timed.Status;
    row.LapStatus = car.LapStatus;
    row.TireType = car.TireType;
    row.OT_Status = car.OT_Status;
    row.Brake = car.Telemetry.Brake;
    row.Throttle = car.Telemetry.Throttle;
    row.Rank = timed.Rank;
    return row;
}

// The row of a section closed at this crossing.
void writeClosedRow(const TCompetitorInfo &car, const TCrossingInfo &crossing, const TSectionTimes &timed,
                    const QString &section, int lap)
{
    if (!WriteToDatabase || !SectionLogTable)
        return;
    SectionLogRow row = carRow(car, timed, section);
    row.ElapsedTime = timeBetween(LiveSessionInfo.StartTime, crossing.TOD);
    row.TOD = crossing.TOD;
    row.Lap = lap;
    row.TrackStatus = crossing.TrackStatus;
    row.GapOnTrack = SaturatingNarrow<int32_t>(crossing.GapOnTrack);
    row.PriorCar = crossing.PriorCar;
    if (!SectionLogTable->insert(row))
        CrossingStatusText = car.Number;
}

// The row of a section whose end line was reported before its start line; a failure is not reported.
void writeEarlyEndRow(const TCompetitorInfo &car, const TCrossingInfo &crossing, const TSectionTimes &timed,
                      const QString &section, int lap)
{
    if (!WriteToDatabase || !SectionLogTable)
        return;
    SectionLogRow row = carRow(car, timed, section);
    row.HasElapsedTime = LiveSessionInfo.StartDateTime > 0;
    if (row.HasElapsedTime) {
        row.ElapsedTime = SaturatingTrunc<int64_t>((crossing.TimeStamp - LiveSessionInfo.StartDateTime) *
                                                   86400000.0 * std::max(1, LiveSessionInfo.TicksPerMs));
    }
    row.HasTOD = car.Telemetry.TOD < 2147483647.0;
    if (row.HasTOD)
        row.TOD = SaturatingTrunc<int64_t>(car.Telemetry.TOD);
    row.Lap = lap;
    row.TrackStatus = LiveSessionInfo.TrackStatus;
    row.GapOnTrack = car.GapOnTrack;
    row.PriorCar = car.PriorCar;
    SectionLogTable->insert(row);
}

const TCrossingInfo *crossingAt(const TCompetitorInfo &car, int lap, int line)
{
    if (!car.LapList.isValidIndex(lap) || !car.LapList[lap].Crossings.isValidIndex(line))
        return nullptr;
    return &car.LapList[lap].Crossings[line];
}

// The crossing of the line that lap `lap` holds, when it is the one that stamped `tod` on a section entry.
const TCrossingInfo *stampedBy(const TCompetitorInfo &car, int lap, const QString &line, int64_t tod)
{
    const TCrossingInfo *held = crossingAt(car, lap, FindTimeLine(line));
    return held && held->TOD == tod ? held : nullptr;
}

// From one crossing to a later one, on the session clock both carry: their times of day need not share a
// base, for one taken before the session learned its start time of day is the elapsed time itself. By time
// of day (the feed's clock) only when neither has an elapsed time; none when just one has, or when `to` is
// not after `from`.
std::optional<int64_t> timeBetweenCrossings(const TCrossingInfo &from, const TCrossingInfo &to)
{
    const bool fromClocked = from.ElapsedTime >= 1;
    if (fromClocked != (to.ElapsedTime >= 1))
        return std::nullopt;
    if (!fromClocked)
        return timeBetween(from.TOD, to.TOD);
    if (to.ElapsedTime <= from.ElapsedTime)
        return std::nullopt;
    return to.ElapsedTime - from.ElapsedTime;
}

void openSection(TCompetitorInfo &car, const TCrossingInfo &crossing, int i, int lap)
{
    const TSectionData &section = Track.SectionList[i];
    TSectionTimes &opened = car.LapList[lap].Sections[i];
    if (opened.StartTime > 0)
        return;
    opened.Lap = lap;
    opened.Section = section.Name;
    opened.StartTime = crossing.TOD;
    opened.OT_Remain = crossing.OT_Remain;
    opened.OT_Used = 0;
    opened.Rank = crossing.TrackPosition;
    if (opened.TOD == 0)
        opened.TOD = crossing.TOD;
    if (section.Name == PitLaneSectionName)
        RecordPitLaneEntry(car, crossing, lap);
    TSectionTimes &timed = car.LapList[lap].Sections[i];
    // The end line was reported before this start line: timed once the end's crossing is the lap's and later.
    const TCrossingInfo *end = timed.EndTime != 0 ? stampedBy(car, lap, section.End, timed.EndTime) : nullptr;
    if (!end || (crossing.ElapsedTime < 1 && crossing.TOD >= timed.EndTime))
        return;
    const std::optional<int64_t> time = timeBetweenCrossings(crossing, *end);
    if (!time)
        return;
    timed.SectionTime = *time;
    writeEarlyEndRow(car, crossing, timed, section.Name, lap);
    checkBestSection(car, i, timed, lap);
    UpdateSessionBestSection(car, i);
}

void closeSection(TCompetitorInfo &car, const TCrossingInfo &crossing, int i, int lap)
{
    const TSectionData &section = Track.SectionList[i];
    // The section closes in the lap that opened it; in lap 0 when none did.
    int k = lap;
    while (k >= 1 && k < car.LapList.size() &&
           (!car.LapList[k].Sections.isValidIndex(i) || car.LapList[k].Sections[i].StartTime == 0))
        --k;
    // A section no lap opened, met after the first lap (a car first seen mid-race): it closes untimed in
    // its own lap, where lap 0 would take the time of day for its time.
    const bool openedInLapZero =
        car.LapList[0].Sections.isValidIndex(i) && car.LapList[0].Sections[i].StartTime != 0;
    if (k == 0 && lap >= 2 && !openedInLapZero)
        k = lap;
    lengthenTo(car.LapList[k].Sections, Track.SectionList.size());
    TSectionTimes &closed = car.LapList[k].Sections[i];
    if (closed.EndTime != 0) {
        if (closed.ElapsedTime == 0 && crossing.ElapsedTime > 0)
            closed.ElapsedTime = crossing.ElapsedTime;
        return;
    }
    closed.Section = section.Name;
    closed.Lap = k;
    closed.EndTime = crossing.TOD;
    if (crossing.ElapsedTime > 0)
        closed.ElapsedTime = crossing.ElapsedTime;
    if (closed.TOD == 0)
        closed.TOD = crossing.TOD;
    closed.GapOnTrack = SaturatingNarrow<int32_t>(crossing.GapOnTrack);
    closed.TrackStatus = crossing.TrackStatus;
    closed.Status = crossing.CrossingStatus;
    if (closed.OT_Remain > 0 && crossing.OT_Remain < closed.OT_Remain)
        closed.OT_Used = closed.OT_Remain - crossing.OT_Remain;
    closed.OT_Remain = crossing.OT_Remain;
    closed.Rank = crossing.TrackPosition;

    // A section without a start crossing in the lap that opened it has no time: the session's start is no
    // start of it, and a time of day taken before the session knew its start time of day is none.
    const TCrossingInfo *start =
        closed.StartTime > 0 ? stampedBy(car, k, section.Start, closed.StartTime) : nullptr;
    const std::optional<int64_t> time = start ? timeBetweenCrossings(*start, crossing) : std::nullopt;
    if (time) {
        closed.SectionTime = *time;
        closed.StartStamp = TimeOfDayStamp(LiveSessionInfo, closed.StartTime);
        closed.EndStamp = TimeOfDayStamp(LiveSessionInfo, closed.EndTime);
        if (section.Name == PitLaneSectionName)
            RecordPitLaneExit(car, crossing, k, closed);
        UpdateSectionBests(car, i);
        const TSectionTimes &timed = car.LapList[k].Sections[i];
        writeClosedRow(car, crossing, timed, section.Name, k);
        if (k >= 1)
            checkBestSection(car, i, timed, k);
        UpdateSessionBestSection(car, i);
    } else {
        closed.SectionTime = 0;
    }
    updateAverages(car, i);
}

void refreshFastLap(TCompetitorInfo &car)
{
    if (car.LapList.isValidIndex(car.FastLap))
        car.FastLapTimes = car.LapList[car.FastLap];
    SetReferenceLap(car);
}

void regenerateSection(TCompetitorInfo &car, int i)
{
    const TSectionData &section = Track.SectionList[i];
    const int s = FindTimeLine(section.Start);
    const int e = FindTimeLine(section.End);
    if (s < 0 || e < 0)
        return;
    const int sections = int(Track.SectionList.size());
    // A section ending at the control line ends in the next lap.
    const int endLapOffset = e == Track.ControlLineIndex ? 1 : 0;
    const int last = int(std::min<qsizetype>(car.Laps, car.LapList.size() - 1));
    for (int j = 0; j <= last; ++j) {
        const TCrossingInfo *startCrossing = crossingAt(car, j, s);
        const TCrossingInfo *endCrossing = crossingAt(car, j + endLapOffset, e);
        const int64_t start = startCrossing ? startCrossing->ElapsedTime : -1;
        const int64_t end = endCrossing ? endCrossing->ElapsedTime : -1;
        if (end < 1 || (start < 1 && j != 1))
            continue;
        TLapTimes &lap = car.LapList[j];
        if (lap.Sections.size() != sections)
            lap.Sections.setLength(sections);
        TSectionTimes &entry = lap.Sections[i];
        entry.Lap = j;
        entry.Section = section.Name;
        entry.SectionTime = std::max<int64_t>(0, end - start);
        if (entry.ElapsedTime == 0)
            entry.ElapsedTime = std::max<int64_t>(0, end - LiveSessionInfo.StartTime);
        entry.StartTime = start;
        if (startCrossing)
            entry.StartStamp = startCrossing->TimeStamp;
        entry.EndTime = end;
        // The end line's values come from the crossing that ended the section.
        entry.PriorCar = endCrossing->PriorCar;
        entry.GapOnTrack = SaturatingNarrow<int32_t>(endCrossing->GapOnTrack);
        entry.TOD = endCrossing->TOD;
        entry.Status = endCrossing->CrossingStatus;
        entry.TrackStatus = endCrossing->TrackStatus;
        entry.EndStamp = endCrossing->TimeStamp;
        if (IgnoreInLapSectionTimes && lap.LapStatus != u"T")
            continue;
        TSectionTimes &best = car.BestSections.Sections[i];
        if (best.SectionTime <= 0 || best.SectionTime > entry.SectionTime)
            best = entry;
    }
}

void regenerate(TCompetitorInfo &car)
{
    car.BestSections.Sections.setLength(Track.SectionList.size());
    for (TSectionTimes &best : car.BestSections.Sections)
        best.SectionTime = 0;
    for (int i = 0; i < Track.SectionList.size(); ++i)
        regenerateSection(car, i);
    car.BestSections.LapTime = TheoreticalBestSum(car.BestSections.Sections);
    refreshFastLap(car);
}

} // namespace

void ProcessLineCrossing(TCompetitorInfo &competitor, bool regenerateSections, int lap, int line)
{
    if (regenerateSections) {
        regenerate(competitor);
        return;
    }
    const int storedIn = lap < 0 ? competitor.CrossingLap : lap;
    const TCrossingInfo *crossing =
        crossingAt(competitor, storedIn, line < 0 ? competitor.Telemetry.LastTimeLineIndex : line);
    if (crossing)
        ProcessCrossing(competitor, TCrossingInfo(*crossing), storedIn);
}

void ProcessCrossing(TCompetitorInfo &competitor, const TCrossingInfo &crossing, int storedIn)
{
    const int sections = int(Track.SectionList.size());
    lengthenTo(competitor.BestSections.Sections, sections);
    lengthenTo(TheoreticalBestLap.Sections, sections);

    if (storedIn < 0)
        storedIn = competitor.CrossingLap;
    const int lap = LiveSessionInfo.ElapsedSeconds > 0 ? storedIn : competitor.Laps;
    if (lap < 0 || lap > MaxLapIndex) {
        LogFile().writeLine(QStringLiteral("Crossing of car %1 at %2 skipped: lap %3 is out of range.")
                                .arg(competitor.Number, crossing.TimeLine)
                                .arg(lap));
        return;
    }
    if (lap >= competitor.LapList.size())
        competitor.LapList.setLength(qsizetype(lap) + 10);
    TLapTimes &current = competitor.LapList[lap];
    lengthenTo(current.Sections, sections);
    lengthenTo(current.Crossings, Track.TimeLines.size());

    for (int i = 0; i < sections; ++i) {
        const TSectionData &section = Track.SectionList[i];
        if (section.Name == u"LAP")
            continue;
        // A line that both starts and ends a section only opens it.
        if (crossing.TimeLine == section.Start)
            openSection(competitor, crossing, i, lap);
        else if (crossing.TimeLine == section.End)
            closeSection(competitor, crossing, i, lap);
    }
    ApplyStintTrigger(competitor, crossing);
    refreshFastLap(competitor);
}
