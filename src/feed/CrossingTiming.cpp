#include "common/DateTimeValue.h"
#include "common/Saturate.h"
#include "common/Units.h"
#include "feed/LineCrossing.h"
#include "session/ModelSettings.h"
#include "session/TrackModel.h"

#include <stdexcept>

namespace {

// A timeline the feed never placed (distance 0, like the control line) that a car crossed just before the
// control line lies at the end of the lap: 10 m before the line.
void learnTimelineDistance(const LineCrossing &crossing)
{
    const int last = crossing.car().Telemetry.LastTimeLineIndex;
    if (!Track.LastTimelineMessage.isEmpty() || crossing.timelineIndex >= last ||
        crossing.line().LapDistance != 0 || !Track.TimeLines.isValidIndex(last))
        return;
    TTimeLine &before = Track.TimeLines[last];
    if (before.LapDistance != 0)
        return;
    before.LapDistance = Track.TrackLength * MetresPerMile - 10;
    BuildTrackSections(Track);
}

// The start time from the car's own time of day at this line, when its current section starts or ends here:
// that time less the elapsed time is the time of day at which the session clock read zero.
bool learnStartTimeAt(const LineCrossing &crossing, const QString TSectionData::*line)
{
    const TCompetitorInfo &c = crossing.car();
    const int section = c.Telemetry.CurrentSection;
    if (Track.SectionList[section].*line != crossing.timeline || !c.LapList.isValidIndex(c.CrossingLap))
        return false;
    const TLapTimes &lap = c.LapList[c.CrossingLap];
    if (!lap.Sections.isValidIndex(section))
        return false;
    const int64_t tod = lap.Sections[section].TOD;
    const int64_t start = tod - crossing.elapsed;
    if (tod < 1 || start < 1)
        return false;
    if (start > INT32_MAX)
        throw std::range_error("$L: start time beyond the 32-bit range");
    LiveSessionInfo.StartTime = int32_t(start);
    return true;
}

void learnStartTime(const LineCrossing &crossing)
{
    if (LiveSessionInfo.StartTime >= 1 || crossing.elapsed < 1 ||
        !Track.SectionList.isValidIndex(crossing.car().Telemetry.CurrentSection))
        return;
    if (!learnStartTimeAt(crossing, &TSectionData::Start))
        learnStartTimeAt(crossing, &TSectionData::End);
}

// The flag in effect at the crossing: the latest period that began before it.
QString flagAt(int64_t elapsed)
{
    qsizetype k = 0;
    while (k + 1 < FlagPeriods.size() && FlagPeriods[k + 1].ElapsedTime < elapsed)
        ++k;
    return FlagPeriods[k].TrackStatus;
}

// A lap index the crossing makes the car's lap list hold; beyond what a session can hold fails the message
// before the list grows.
void checkLap(int lap)
{
    if (lap < 0 || lap > LineCrossing::MaxLaps)
        throw std::runtime_error(
            QStringLiteral("$L: lap %1 outside 0..%2").arg(lap).arg(LineCrossing::MaxLaps).toStdString());
}

} // namespace

void SizeCrossingLap(TCompetitorInfo &c, int lap, int timelineIndex)
{
    checkLap(lap);
    if (lap >= c.LapList.size())
        c.LapList.setLength(lap + 1);
    DynArray<TCrossingInfo> &crossings = c.LapList[lap].Crossings;
    if (timelineIndex >= crossings.size())
        crossings.setLength(Track.TimeLines.size());
}

void LearnFromCrossing(LineCrossing &crossing)
{
    learnTimelineDistance(crossing);
    learnStartTime(crossing);
}

void PlaceLateCrossing(LineCrossing &crossing)
{
    const TCompetitorInfo &c = crossing.car();
    crossing.workingLap = c.CrossingLap;
    const bool late = crossing.elapsed < c.LastLineTime && crossing.transponderField != "-1" &&
                      double(c.LastLineTime) <= LineCrossing::sessionTicks();
    if (!late)
        return;
    crossing.late = true;
    int &lap = crossing.workingLap;
    while (lap >= 1 && lap < c.LapList.size() && crossing.elapsed < c.LapList[lap - 1].ElapsedTime)
        --lap;
    if (!FlagPeriods.isEmpty())
        crossing.flag = flagAt(crossing.elapsed);
}

void UpdateGapOnTrack(TTimeGear &decoder, LineCrossing &crossing)
{
    TCompetitorInfo &c = crossing.car();
    const TTimeLine &line = crossing.line();
    TCrossingInfo &record = crossing.crossing;
    if (crossing.elapsed >= line.LastElapsedTime) {
        record.GapOnTrack = crossing.elapsed - line.LastElapsedTime;
        record.PriorCar = crossing.priorCar;
    } else if (decoder.DebugTrace) {
        decoder.DebugTrace(
            QStringLiteral("Negative GapOnTrack: #%1 LAP:%2 TL:%3 Previous Time:%4 Current Time:%5")
                .arg(crossing.number)
                .arg(c.Laps)
                .arg(crossing.timeline)
                .arg(line.LastElapsedTime)
                .arg(crossing.elapsed));
    }
    // Outside races a pit-lane line says nothing about the car ahead on track.
    if (LiveSessionInfo.RunType == QLatin1String("R") || !line.Pit) {
        c.GapOnTrack = SaturatingTrunc<int32_t>(double(record.GapOnTrack));
        c.PriorCar = record.PriorCar;
    }
    SizeCrossingLap(c, crossing.workingLap, crossing.timelineIndex);
    if (TowTimeLines.isEmpty() || TowTimeLines.contains(u',' + crossing.timeline + u',')) {
        if (c.MinGapOnStraights == 0 || c.MinGapOnStraights > record.GapOnTrack)
            c.MinGapOnStraights = SaturatingTrunc<int32_t>(double(record.GapOnTrack));
    }
}

void UpdateTimelineState(TTimeGear &decoder, LineCrossing &crossing)
{
    TCompetitorInfo &c = crossing.car();
    TTimeLine &line = crossing.line();
    const TSessionInfo &s = LiveSessionInfo;
    if (crossing.elapsed >= line.LastElapsedTime) {
        line.LastElapsedTime = SaturatingTrunc<int32_t>(double(crossing.elapsed));
        line.LastTOD = s.StartTime + crossing.elapsed;
        line.LastSeen = NowDateTimeValue();
        if (!line.Active) {
            line.Active = true;
            // The time of day one lap before the car's current lap began: crossings since then count.
            const int64_t since = int64_t(s.StartTime) + s.ElapsedOffset + c.ElapsedTime - c.LapTime;
            decoder.ValidateTimelines(SaturatingTrunc<int>(double(since)));
        }
        line.MissCount = 0;
    }
    if (crossing.elapsed > c.LastLineTime || double(c.LastLineTime) > LineCrossing::sessionTicks())
        c.LastLineTime = crossing.elapsed;
}
