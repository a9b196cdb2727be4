#include "common/Saturate.h"
#include "feed/CompletedLap.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "session/TrackSettings.h"

#include <algorithm>
#include <cmath>

namespace {

using F = CompletedLap;

// Miles per hour over one lap of the session's track; 0 without a track length or a time.
double lapSpeed(int64_t ticks)
{
    const TSessionInfo &s = LiveSessionInfo;
    if (s.TrackLength <= 0 || ticks <= 0)
        return 0;
    return s.TrackLength / (double(ticks) / 1000 / s.TicksPerMs) * 3600;
}

// The leader of the running order, or none when slot 1 holds no car.
TCompetitorInfo *leaderOfResults()
{
    if (ResultsOrder.size() <= 1 || !LiveCompetitors.isValidIndex(ResultsOrder[1].Index))
        return nullptr;
    return &LiveCompetitors[ResultsOrder[1].Index];
}

// The previous rank of a new lap: the rank kept with the lap just left, or the one before it.
int32_t previousRank(const TCompetitorInfo &c, int32_t rankBefore)
{
    const int32_t lap = c.Laps;
    if (!c.LapList.isValidIndex(lap))
        return rankBefore;
    if (c.LapList[lap].Rank > 0)
        return c.LapList[lap].Rank;
    if (lap > 0 && c.LapList[lap - 1].Rank > 0)
        return c.LapList[lap - 1].Rank;
    return rankBefore;
}

// A gap time keeps its old value when the field is not a number; the standings go on.
void takeGap(const CompletedLap &lap, F::Field f, int64_t &gap)
{
    if (lap.isEmpty(f))
        return;
    try {
        gap = lap.hex(f);
    } catch (const FeedFieldError &) {
    }
}

void updateElapsedAndLeaderLap(const CompletedLap &lap, TCompetitorInfo &c)
{
    TSessionInfo &s = LiveSessionInfo;
    if (lap.field[F::TrackStatus] == "U") {
        c.ElapsedTime = -1;
        c.TOD = s.TimeOfDayTicks;
        c.CrossingLap = 0;
        return;
    }
    c.ElapsedTime = lap.hex(F::Elapsed);
    c.TOD = SaturatingAdd<int64_t>(SaturatingAdd<int64_t>(c.ElapsedTime, s.StartTime),
                                   SaturatingRound<int64_t>(s.RedSeconds * s.TicksPerMs * 1000));
    c.CrossingLap = c.Laps + 1;
    const bool race = s.RunType == QLatin1String("R");
    if (!race || c.Rank == 1) {
        if (race || c.CrossingLap > s.LeaderLap)
            s.LeaderLap = c.CrossingLap;
        c.LapsBLeader = 0;
    } else if (ResultsOrder.size() > 1 && s.LeaderLap > 1) {
        const TCompetitorInfo *leader = leaderOfResults();
        if (!leader)
            throw std::runtime_error("the running order's leader is no car");
        if (c.ElapsedTime >= leader->ElapsedTime)
            c.LapsBLeader = std::max(0, s.LeaderLap - c.CrossingLap);
        else if (c.Status != QLatin1String("Active"))
            c.LapsBLeader = std::max(0, s.LeaderLap - c.CrossingLap - 1);
    }
    takeGap(lap, F::TimeBehindLeader, c.TimeBLeader);
    takeGap(lap, F::TimeBehindPrevious, c.TimeBPrec);
}

// "IN PIT" in any case. Plain ASCII texts, all the feed sends, are compared without building the capitals.
bool isInPit(const QString &status)
{
    const bool ascii = std::all_of(status.begin(), status.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii)
        return status.toUpper() == QLatin1String("IN PIT");
    return status.compare(QLatin1String("IN PIT"), Qt::CaseInsensitive) == 0;
}

// "Active" from the feed does not undo the states the program set itself, and "Unknown" says nothing.
bool keepsStatus(QByteArrayView received, const QString &status)
{
    if (received == "Unknown")
        return true;
    return received == "Active" &&
           (status == QLatin1String("(Active)") || status == QLatin1String("Off-Track") ||
            isInPit(status));
}

void updatePitStops(CompletedLap &lap, TCompetitorInfo &c)
{
    const QByteArrayView stops = lap.field[F::PitStops];
    if (!stops.isEmpty() && stops != "0") {
        c.PitStops = lap.hex(F::PitStops);
    } else {
        // Without pit lines a pit stop shows only as a lap too long to have been run on the track.
        if (Track.Sections < 3 && c.Laps > 0 && c.LapTime > MaxTrackTime && c.Laps != c.LastPitLap) {
            ++c.PitStops;
            c.LastPitLap = c.Laps;
        }
        if (c.Laps > 0 && c.Laps == c.LastPitLap)
            lap.field[F::LapStatus] = "P";
    }
    if (!lap.isEmpty(F::LapStatus))
        assignFeedText(c.LapStatus, lap.field[F::LapStatus]);

    const QByteArrayView pitLap = lap.field[F::LastPitLap];
    const QByteArrayView flag = lap.field[F::TrackStatus];
    if (pitLap.isEmpty() || pitLap == "0" || flag.isEmpty() || !QByteArrayView("GRY").contains(flag[0]))
        return;
    c.LastPitLap = lap.hex(F::LastPitLap);
    if (c.PitStops <= 0 || (!c.PitStopList.isEmpty() && c.PitStopList.last().Lap >= c.LastPitLap))
        return;
    TSectionTimes stop;
    stop.TOD = lap.hex(F::Elapsed);
    stop.Lap = int32_t(c.LastPitLap);
    stop.Status = c.Status;
    stop.TrackStatus = LiveSessionInfo.TrackStatus;
    stop.GapOnTrack = c.GapOnTrack;
    stop.PriorCar = c.PriorCar;
    c.PitStopList.append(stop);
}

// The gap to the leader or to the car ahead as the repeated message gives it: laps down, or a time.
void repeatedGap(const CompletedLap &lap, F::Field lapsField, F::Field timeField, int precision,
                 int32_t &lapsBehind, int64_t &gap, QString &text)
{
    const int32_t laps = lap.hex(lapsField);
    if (laps >= 1 && laps <= 65534) {
        lapsBehind = laps;
        text = QString::number(laps) + QStringLiteral(" L");
    } else if (lap.field[timeField] == "0") {
        gap = 0;
        text.clear();
    } else {
        gap = lap.hex(timeField);
        text = GapText(gap, precision, std::min(LiveSessionInfo.Decimals, ResultsDigits));
    }
}

} // namespace

void UpdateCompletedLapStandings(CompletedLap &lap)
{
    TCompetitorInfo &c = lap.car();
    const TSessionInfo &s = LiveSessionInfo;

    const int32_t rankBefore = c.Rank;
    // In an oval qualifying a car with a qualifying status keeps its rank.
    if (c.QStatus.isEmpty() || !Track.Oval || s.RunType != QLatin1String("Q"))
        c.Rank = lap.rank;
    if (c.QualifyingPosition == 0 || c.QStatus.isEmpty())
        c.QualifyingPosition = lap.rank;

    const QByteArrayView messageId = lap.field[F::MessageId];
    lap.lapChanged = !(c.Laps >= lap.laps && isFeedText(messageId, c.LastLapKey) &&
                       c.ElapsedTime >= lap.hex(F::Elapsed) && c.LapTime == lap.hex(F::LapTime));
    if (lap.lapChanged)
        c.PrevRank = previousRank(c, rankBefore);

    assignFeedText(c.LastLapKey, messageId);
    c.Laps = lap.laps;
    c.LapTime = lap.hex(F::LapTime);
    c.FastTime = lap.hex(F::FastTime);
    c.FastLap = lap.hex(F::FastLap);

    c.LapSpeed = lapSpeed(c.LapTime);
    if (ResultsOrder.size() > 1 && LiveCompetitors.isValidIndex(ResultsOrder[1].Index))
        c.AverageSpeed = c.LapSpeed > 0 ? c.LapSpeed - leaderOfResults()->LapSpeed : 0;
    c.FastSpeed = lapSpeed(c.FastTime);

    updateElapsedAndLeaderLap(lap, c);

    if (!lap.isEmpty(F::OverallRank) && lap.overallRanks)
        c.OverallRank = lap.hex(F::OverallRank);
    if (!lap.isEmpty(F::OverallBestTime))
        c.OverallBestTime = lap.hex(F::OverallBestTime);
    if (!keepsStatus(lap.field[F::Status], c.Status))
        assignFeedText(c.Status, lap.field[F::Status]);

    updatePitStops(lap, c);

    if (!lap.isEmpty(F::StartPosition)) {
        c.StartPosition = lap.hex(F::StartPosition);
        if (c.BestPosition == 0 || c.BestPosition > c.StartPosition)
            c.BestPosition = int32_t(c.StartPosition);
        if (c.WorstPosition == 0 || c.WorstPosition < c.StartPosition)
            c.WorstPosition = int32_t(c.StartPosition);
    }
    c.LapsLed = lap.hex(F::LapsLed);
    if (!lap.isEmpty(F::Driver))
        assignFeedText(c.Driver, lap.field[F::Driver]);
    if (!lap.isEmpty(F::PushToPass))
        c.PushToPass = lap.hex(F::PushToPass);
    if (c.PushToPass == 65535)
        c.PushToPass = 0; // the feed's "none"

    if (c.Status == QLatin1String("IN PIT")) {
        c.Telemetry.CurrentSection = FindSection(PitLaneSectionName);
        c.Telemetry.LastTimeLineIndex = std::max(PitLaneStartIndex, 0);
    }
}

void UpdateRepeatedLapGapTexts(CompletedLap &lap)
{
    TCompetitorInfo &c = lap.car();
    // A running car's gaps in a race come from the running order.
    if (LiveSessionInfo.RunType == QLatin1String("R") && c.Status == QLatin1String("Active"))
        return;
    repeatedGap(lap, F::LapsBehindLeader, F::TimeBehindLeader, 6, c.LapsBLeader, c.TimeBLeader,
                c.GapToLeader);
    repeatedGap(lap, F::LapsBehindPrevious, F::TimeBehindPrevious, 7, c.LapsBPrec, c.TimeBPrec,
                c.GapToPrevious);
}
