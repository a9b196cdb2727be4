#include "common/Saturate.h"
#include "feed/CompletedLap.h"
#include "session/LapInfoTable.h"
#include "session/LapSection.h"
#include "session/ModelSettings.h"
#include "session/SectionBests.h"
#include "session/TrackLookups.h"

#include <utility>

namespace {

using F = CompletedLap;

// The lap's own entry of the track's "LAP" section, when the track has one.
void fillLapSection(TCompetitorInfo &c, TLapTimes &lap)
{
    const int i = FindSection(QStringLiteral("LAP"));
    if (i < 0)
        return;
    Track.SectionList[i].Active = true;
    FillLapSection(lap, i);
    UpdateSectionBests(c, i);
}

// The sections a crossing opened and none closed yet, moved out of `sections` into a list of the same length
// that holds them alone; empty when there is none.
DynArray<TSectionTimes> takeOpenSections(DynArray<TSectionTimes> &sections)
{
    DynArray<TSectionTimes> open;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (sections[i].StartTime == 0 || sections[i].EndTime != 0)
            continue;
        if (open.isEmpty())
            open.setLength(sections.size());
        open[i] = std::exchange(sections[i], TSectionTimes{});
    }
    return open;
}

void copyWeather(TLapTimes &lap)
{
    const TSessionInfo &s = LiveSessionInfo;
    lap.TrackTemp = s.TrackTemp;
    lap.AmbTemp = s.AmbTemp;
    lap.Humidity = s.Humidity;
    lap.Pressure = s.Pressure;
    lap.WindSpeed = s.WindSpeed;
    lap.WindDirection = s.WindDirection;
    lap.WindChill = s.WindChill;
    lap.DewPoint = s.DewPoint;
    lap.HeatIndex = s.HeatIndex;
}

// Push-to-pass used in the lap: what the previous lap had left minus what this one has left.
void updatePushToPassUse(const TCompetitorInfo &c, TLapTimes &lap)
{
    const int32_t before = c.Laps >= 2 ? c.LapList[c.Laps - 1].PushToPass : 0;
    const bool used = c.Laps >= 2 && lap.PushToPass < before;
    lap.LapValue2 = used ? SaturatingSub(before, lap.PushToPass) : 0; // DP2P
    lap.OT_Status = used;                                             // push-to-pass used
}

// The smallest gaps to the car ahead during the lap: on every timeline, and on the tow timelines only.
void updateMinimumGaps(TCompetitorInfo &c, TLapTimes &lap)
{
    int64_t start = 0;
    if (c.Laps > 0) {
        const int64_t before = c.LapList[c.Laps - 1].GapOnTrack;
        const int64_t now = c.GapOnTrack;
        start = before >= 1 && now >= 1 ? std::min(before, now) : std::max(before, now);
    }
    int64_t all = start;
    int64_t tow = start;
    const qsizetype timelines = Track.TimeLines.size();
    if (lap.Crossings.size() < timelines - 1)
        lap.Crossings.setLength(timelines);
    for (qsizetype k = 0; k < timelines && k < lap.Crossings.size(); ++k) {
        const int64_t gap = lap.Crossings[k].GapOnTrack;
        if (gap < 1)
            continue;
        if (all == 0 || gap < all)
            all = gap;
        if ((TowTimeLines.isEmpty() || TowTimeLines.contains(u',' + Track.TimeLines[k].Name + u',')) &&
            (tow == 0 || gap < tow))
            tow = gap;
    }
    c.MinimumGap = all < 1 ? c.GapOnTrack : int32_t(std::min<int64_t>(all, INT32_MAX));
    c.MinGapOnStraights = tow < 1 ? c.GapOnTrack : int32_t(std::min<int64_t>(tow, INT32_MAX));

    lap.GapOnTrack = c.GapOnTrack;
    lap.MinimumGap = c.MinimumGap;
    lap.MinGapOnStraights = c.MinGapOnStraights;
    lap.PriorCar = c.PriorCar;
    lap.LapInfoText = c.LapInfoText; // the prior car's driver
    lap.Driver = c.Driver;
}

void updateLapGapTexts(const CompletedLap &message, TCompetitorInfo &c, TLapTimes &lap)
{
    const int decimals = std::min(LiveSessionInfo.Decimals, ResultsDigits);
    if (c.LapsBLeader >= 1)
        c.GapToLeader = QString::number(c.LapsBLeader) + QStringLiteral(" L");
    else if (message.field[F::TimeBehindLeader] == "0")
        c.GapToLeader.clear();
    else
        c.GapToLeader = GapText(message.hex(F::TimeBehindLeader), 6, decimals);

    const int32_t lapsAhead = message.hex(F::LapsBehindPrevious);
    if (lapsAhead >= 1 && lapsAhead <= 65534)
        c.GapToPrevious = QString::number(lapsAhead) + QStringLiteral(" L");
    else if (message.field[F::TimeBehindPrevious] == "0")
        c.GapToPrevious.clear();
    else
        c.GapToPrevious = GapText(message.hex(F::TimeBehindPrevious), 7,
                                  LiveSessionInfo.TicksPerMs == 1 ? std::min(ResultsDigits, 3) : decimals);

    lap.GapToLeader = c.GapToLeader;
    lap.GapToPrevious = c.GapToPrevious;
}

// The lap's extras, after the section bests had their look at the lap list.
void finishLapRecord(TCompetitorInfo &c, const CompletedLap &message)
{
    TLapTimes &lap = c.LapList[c.Laps];
    if (lap.TireType.isEmpty() && !c.TireType.isEmpty())
        lap.TireType = c.TireType;
    lap.PushToPass = c.PushToPass;
    copyWeather(lap);
    updatePushToPassUse(c, lap);
    updateMinimumGaps(c, lap);
    updateLapGapTexts(message, c, lap);
}

} // namespace

void PrepareCompletedLapRecord(CompletedLap &lap)
{
    TCompetitorInfo &c = lap.car();
    const TSessionInfo &s = LiveSessionInfo;
    if (s.RunType == QLatin1String("R")) {
        if (c.BestPosition == 0 || c.BestPosition > c.Rank)
            c.BestPosition = c.Rank;
        if (c.WorstPosition == 0 || c.WorstPosition < c.Rank)
            c.WorstPosition = c.Rank;
    }
    // Lap 0 is the start: it takes the record the crossings built as lap 1, but for the sections the start
    // crossing opened, which lap 1 runs and closes, as the section messages number them.
    if (c.Laps == 0 && c.LapList.size() > 1) {
        c.LapList[0] = c.LapList[1];
        // The start keeps the crossings up to it; those lap 1 makes after it are lap 1's alone.
        c.LapList[0].Crossings = c.LapList[1].Crossings.copy();
        c.LapList[1].Sections = takeOpenSections(c.LapList[0].Sections);
        c.LapList[1].LapTime = 0;
        if (c.LapList[0].TrackStatus.isEmpty() || c.LapList[0].TrackStatus == QLatin1String("U")) {
            c.LapList[0].TrackStatus = lap.text(F::TrackStatus);
            NoteLapForLapInfoTable(0);
        }
    }
    if (c.TrackStatus.isEmpty())
        c.TrackStatus = lap.text(F::TrackStatus);
}

void FillCompletedLapRecord(CompletedLap &message)
{
    TCompetitorInfo &c = message.car();
    const TSessionInfo &s = LiveSessionInfo;
    if (c.LapList.size() < c.Laps + 1) {
        c.LapList.setLength(c.Laps + 1);
        c.LapList[c.Laps].Sections.setLength(Track.Sections);
        c.LapList[c.Laps].Crossings.setLength(Track.TimeLines.size());
    }

    TLapTimes &lap = c.LapList[c.Laps];
    NoteLapForLapInfoTable(c.Laps);
    lap.Rank = c.Rank;
    lap.Lap = c.Laps;
    lap.LapTime = message.hex(F::LapTime);
    // 64-bit here: an elapsed time past 80000000 stays positive in the lap record.
    lap.ElapsedTime = message.hex64(F::Elapsed);
    lap.TOD = SaturatingAdd<int64_t>(SaturatingAdd<int64_t>(lap.ElapsedTime, s.StartTime), s.ElapsedOffset);
    assignFeedText(lap.LapStatus, message.field[F::LapStatus]);
    if (lap.TrackStatus.isEmpty())
        lap.TrackStatus = c.TrackStatus;
    lap.LeaderLap = s.LeaderLap - 1;

    fillLapSection(c, lap);
    finishLapRecord(c, message);
}
