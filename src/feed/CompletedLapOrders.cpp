#include "common/DateTimeValue.h"
#include "common/Saturate.h"
#include "common/TimeText.h"
#include "feed/CompletedLap.h"
#include "platform/TextLog.h"
#include "session/BestTimeOrders.h"
#include "session/ClassLeaderOrder.h"
#include "session/DisplayView.h"
#include "session/LastLapOrder.h"
#include "session/ModelSettings.h"
#include "session/SecondBestLap.h"
#include "session/SectionBests.h"
#include "session/TrackStatusLists.h"

#include <QTime>

namespace {

using F = CompletedLap;

// A section time of a lap that copies into the reference laps.
constexpr int64_t SectionTimeBound = 36000000;

bool isValidSectionTime(int64_t time)
{
    return time > 0 && time < SectionTimeBound;
}

int32_t to32(int64_t value)
{
    return SaturatingTrunc<int32_t>(double(value));
}

// The car's laps in time order, and its second-best lap: the lap after the first one not faster than its
// fast time. The handler changed the completed lap and the laps after it (at the start, lap 0 as well).
void sortLaps(TCompetitorInfo &c)
{
    c.TimeOrder.update(c.LapList, c.Laps > 1 ? c.Laps : 0);
    if (const TLapByTime *second = SecondBestInTimeOrder(c.TimeOrder, c.FastTime)) {
        c.SecondBestLap = c.LapList[second->Index].Lap;
        c.SecondBestTime = second->LapTime;
    }
}

// In a race, the car's place in the order the cars completed this lap; the leader's lap is the template.
void updateLapOrder(const CompletedLap &message)
{
    TCompetitorInfo &c = message.car();
    TSessionInfo &s = LiveSessionInfo;
    const TLapTimes *lap = message.lap();
    if (s.RunType != u"R" || c.Rank <= 0 || !lap)
        return;
    if (LapOrderTable.size() < c.Laps + 1)
        LapOrderTable.setLength(c.Laps + 1);
    DynArray<TLapInfo> &positions = LapOrderTable[c.Laps];
    if (positions.size() < c.Rank + 1)
        positions.setLength(c.Rank + 1);
    TLapInfo &info = positions[c.Rank];
    info.Number = c.Number;
    info.TrackStatus = lap->TrackStatus;
    info.LapStatus = message.text(F::LapStatus);
    info.ElapsedTime = to32(c.ElapsedTime);
    info.FullElapsedTime = int64_t(info.ElapsedTime) + s.StartTime + s.ElapsedOffset;
    if (c.Rank != 1)
        return;
    s.LeaderLap = c.CrossingLap;
    s.LeaderNumber = c.Number;
    if (LapTemplate.size() <= c.Laps)
        LapTemplate.setLength(c.Laps + 1);
    LapTemplate[c.Laps] = *lap;
}

// The fast-lap record, the session reference and the best lap without tow.
void updateBestLaps(TCompetitorInfo &c)
{
    // A fast lap the lap list does not hold (a feed ahead of its laps) leaves the record as it is.
    if (c.LapList.isValidIndex(c.FastLap)) {
        c.FastLapTimes = c.LapList[c.FastLap];
        SetReferenceLap(c);
    }
    if (c.FastLap == c.Laps)
        NewFastLap = true;
    if (c.MinGapOnStraights > TowThreshold && (c.BestNonTowTime == 0 || c.LapTime < c.BestNonTowTime) &&
        c.LapTime > Track.MinimumLapTime && c.LapTime >= c.FastTime && c.LapList.isValidIndex(c.Laps)) {
        c.BestNonTowTime = to32(c.LapTime);
        c.BestNonTowLap = c.Laps;
        c.BestNonTowLapTimes = c.LapList[c.Laps];
        NewFastLap = true;
    }
    SortByBestNonTowLap();
}

// The first full green lap seeds the car's section averages while it has none; its timed sections fill
// the session reference when the car leads or the reference has no lap yet.
void updateReferenceSections(const CompletedLap &message)
{
    TCompetitorInfo &c = message.car();
    const TLapTimes *lap = message.lap();
    const bool green = lap && (lap->TrackStatus == u"G" || (Track.Oval && LiveSessionInfo.RunType == u"Q"));
    if (c.AverageSections.Lap <= 0 && c.Laps >= 2 && green && lap->Sections.size() > 2 &&
        isValidSectionTime(lap->Sections[1].SectionTime)) {
        c.AverageSections = *lap;
        // Own sections: the averages written into them later are no times of this lap.
        c.AverageSections.Sections = lap->Sections.copy();
    }
    const DynArray<TSectionTimes> &averages = c.AverageSections.Sections;
    if (averages.isEmpty() || !(c.Rank == 1 || ReferenceLap.Lap == 0))
        return;
    if (ReferenceLap.Sections.size() < averages.size())
        ReferenceLap.Sections.setLength(averages.size());
    for (qsizetype s = 0; s < averages.size(); ++s) {
        if (isValidSectionTime(averages[s].SectionTime))
            ReferenceLap.Sections[s] = averages[s];
    }
    ReferenceLap.Lap = c.Laps;
    ReferenceLap.LapTime = c.LapTime;
}

// The start/finish check of the leader's lap, and how long the handling took up to it when that was long.
void checkControlLineTiming(TTimeGear &decoder, const CompletedLap &message)
{
    const TCompetitorInfo &c = message.car();
    if (!decoder.OptionBoxes.isChecked(FeedOption::MonitorTimelines) || c.ElapsedTime <= 0 ||
        decoder.TrovanHeartbeatSeen || c.Rank != 1)
        return;
    decoder.ValidateSF(c);
    const double seconds = (NowDateTimeValue() - message.startedAt) * 86400.0;
    if (seconds <= 0.1)
        return;
    const QString line = QStringLiteral("ValidateSF @") + QTime::currentTime().toString(u"hh:mm:ss.zzz") +
                         QStringLiteral(" (") + SecondsToTimeText(seconds, true, 3) +
                         QStringLiteral("s) SF=") + Track.ControlLine + QStringLiteral(", SFP=") +
                         Track.PitControlLine;
    if (decoder.OnAnnouncementLine)
        decoder.OnAnnouncementLine(line);
    else
        LogFile().writeLine(line);
}

void copyLapWithSection(const TCompetitorInfo &c, int section, TLapTimes &target)
{
    if (section < 0 || !c.LapList.isValidIndex(c.Laps))
        return;
    const TLapTimes &lap = c.LapList[c.Laps];
    if (lap.Sections.isValidIndex(section) && isValidSectionTime(lap.Sections[section].SectionTime))
        target = lap;
}

} // namespace

void UpdateNewLapOrders(TTimeGear &decoder, CompletedLap &message)
{
    TCompetitorInfo &c = message.car();
    sortLaps(c);
    RefreshDisplayState(c);
    updateLapOrder(message);
    if (c.Laps > 0)
        updateBestLaps(c);
    SortByLastLapTime();
    updateReferenceSections(message);
    NewLapData = true;
    TSessionInfo &s = LiveSessionInfo;
    if (s.RunType != u"R" && s.RunType != u"U") {
        int64_t total = 0;
        for (const TCompetitorInfo &car : LiveCompetitors)
            total += car.Laps;
        s.TotalLaps = to32(total);
    }
    // Where the control line is the only timeline, the lap is the car's only crossing.
    if (Track.TimeLines.size() <= 2) {
        c.Status = QStringLiteral("Active");
        c.LastLineTime = c.ElapsedTime;
        c.Telemetry.LastLineDistance = 0;
        UpdateTrackStatusLists(false);
    }
    checkControlLineTiming(decoder, message);
}

void UpdateCompletedLapOrders(TTimeGear &decoder, CompletedLap &message)
{
    TCompetitorInfo &c = message.car();
    if (!BestTimeOrderFollowsBestLaps() && !message.isEmpty(F::OverallRank) && message.overallRanks) {
        const int r = std::max(0, c.OverallRank);
        if (BestTimeOrder.size() <= r)
            BestTimeOrder.setLength(r + 1);
        BestTimeOrder[r].Index = message.index;
    }
    if (c.Rank < CompletedLap::MaxRank) {
        if (ResultsOrder.isEmpty() || ResultsOrder.size() <= c.Rank)
            ResultsOrder.setLength(c.Rank + 1);
        if (c.Rank > 0) {
            ResultsOrder[c.Rank].Index = message.index;
            ResultsOrder[c.Rank].Value = c.Laps;
        }
        UpdateClassLeaders();
    }
    // The class leader of the order the new lap made, which may be the car itself.
    if (TLapTimes *lap = message.lap(); lap && message.lapChanged)
        lap->ClassLeaderLap = ClassLeaderLaps(c, lap->LeaderLap);
    if (!FollowedCars.isEmpty() && FollowedCars.section(u',', 0, 0).trimmed() == c.Number)
        TeamCar = c;
    copyLapWithSection(c, Track.InLapIndex, c.LastInLap);
    copyLapWithSection(c, Track.OutLapIndex, c.LastOutLap);
    // Without the series' own heartbeat no qualifying message supplies these.
    if (!decoder.TrovanHeartbeatSeen) {
        c.QualifyingPosition = c.Rank;
        c.QLaps = c.Laps;
        c.QTime = to32(c.ElapsedTime);
        c.QualifyingLaps.setLength(5);
        if (c.QLaps >= 0 && c.QLaps <= 4 && c.LapList.isValidIndex(c.QLaps))
            c.QualifyingLaps[c.QLaps] = c.LapList[c.QLaps];
    }
}
