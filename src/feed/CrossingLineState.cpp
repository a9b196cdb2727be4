#include "common/DateTimeValue.h"
#include "common/Saturate.h"
#include "feed/FeedText.h"
#include "feed/LineCrossing.h"
#include "session/GapOnTrack.h"
#include "session/LineCrossing.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "session/TrackSettings.h"
#include "session/TrackStatusLists.h"

namespace {

// A crossing no later than the car's last known line, once it is past its first laps, was processed before.
bool isRepeat(const LineCrossing &crossing)
{
    return LiveSessionInfo.StartTime >= 0 && crossing.elapsed <= crossing.car().Telemetry.LastCrossingTime &&
           crossing.workingLap >= 3;
}

// The lap after the last finished lap that ended at or before the crossing.
int lapOfRepeat(const LineCrossing &crossing)
{
    const TCompetitorInfo &c = crossing.car();
    int lap = c.CrossingLap;
    while (lap >= 1 && lap < c.LapList.size() &&
           (c.LapList[lap].ElapsedTime == 0 || c.LapList[lap].ElapsedTime > crossing.elapsed))
        --lap;
    return lap + 1;
}

// The commit line: a car past it is going into the pit lane; under caution the race director wants to know.
void checkPitCommit(TTimeGear &decoder, const LineCrossing &crossing)
{
    if (crossing.timeline != PitInCommitLine)
        return;
    TCompetitorInfo &c = crossing.car();
    c.CrossingValue = SaturatingTrunc<int32_t>(double(crossing.elapsed));
    c.CrossingText = crossing.flag;
    if (!LiveSessionInfo.PitStatus.isNull())
        c.CrossingText += LiveSessionInfo.PitStatus;
    if (crossing.flag == QLatin1String("Y"))
        decoder.StatusText = QStringLiteral("Car %1 Crossed PIC under Caution.").arg(crossing.number);
}

// Without a pit control line of its own the pit lane counts its stops at its entry line.
void countPitEntry(const LineCrossing &crossing)
{
    if (crossing.timeline != PitInTimeline || crossing.flag.isEmpty() ||
        !QStringView(u"GKRY").contains(crossing.flag.front()) || Track.PitControlLine != Track.ControlLine)
        return;
    ++crossing.car().PitStops;
}

// The section that starts at the crossed line; a line inside a section moves the car on to the next section
// with the same start, or back to the first section.
int sectionAfter(const LineCrossing &crossing, int current)
{
    const DynArray<TSectionData> &sections = Track.SectionList;
    const bool pitLine = crossing.line().Pit;
    for (qsizetype k = 0; k < sections.size(); ++k) {
        const TSectionData &s = sections[k];
        if (s.Start == crossing.timeline && s.Active && s.Length != 0 && (pitLine || !s.End.contains(u'P')))
            return int(k);
    }
    if (current < 0)
        return current;
    if (!sections.isValidIndex(current))
        return 0;
    for (qsizetype k = current + 1; k < sections.size(); ++k) {
        if (sections[k].Start == sections[current].Start && sections[k].Active)
            return int(k);
    }
    return 0;
}

// The crossed line becomes the car's latest: the running order and the map's position estimate go from it.
void takeAsLatestLine(LineCrossing &crossing)
{
    TTelemetryData &t = crossing.car().Telemetry;
    t.LastCrossingTime = SaturatingTrunc<int32_t>(double(crossing.elapsed));
    t.LastCrossingAt = NowDateTimeValue();
    t.LastLine = crossing.timeline;
    t.LastTimeLineIndex = crossing.timelineIndex;
    t.TrackTimeLineIndex = TrackLineIndex(Track, crossing.timelineIndex);
    t.LastLineTrackStatus = crossing.flag;
    t.LastLineDistance = crossing.line().LapDistance;
    t.CurrentSection = sectionAfter(crossing, t.CurrentSection);
}

} // namespace

void UpdateCarLineState(TTimeGear &decoder, LineCrossing &crossing)
{
    if (isRepeat(crossing)) {
        if (decoder.DebugTrace)
            decoder.DebugTrace(QStringLiteral("repeat $L:") + fromFeedText(crossing.message));
        crossing.workingLap = lapOfRepeat(crossing);
        return;
    }
    if (crossing.line().LapDistance <= -1) // a line the track model does not place yet
        return;
    // A late crossing is timed in its own lap; the car is still where its later lines put it.
    if (!crossing.late)
        takeAsLatestLine(crossing);
    checkPitCommit(decoder, crossing);
    countPitEntry(crossing);

    TCompetitorInfo &c = crossing.car();
    SizeCrossingLap(c, crossing.workingLap, crossing.timelineIndex);
    c.LapList[crossing.workingLap].Crossings[crossing.timelineIndex] = crossing.crossing;
    FormatGapToCarAhead(c);
    UpdateTrackStatusLists(false);
    // The stored copy carries the car's place on the road; the message's own record keeps 0.
    c.LapList[crossing.workingLap].Crossings[crossing.timelineIndex].TrackPosition = c.TrackPosition;
    ::ProcessLineCrossing(c, false, crossing.workingLap, crossing.timelineIndex);
}
