/*
 * Rebuilds an earlier moment of the session in ReplayState from what the live model recorded.
 * BuildReplayCopy copies the live session and cars, sets the clocks and flag totals for the given
 * ticks, then has positionCar wind each car back by walking its recorded laps and finding the last
 * line crossed. Leader figures come next, since they need every car's rewound lap count, and the
 * orders and status lists are rebuilt last. The small tick functions turn a timer step, a typed
 * time or a bar position into the moment to build.
 */
#include "mainwindow/replay/ReplayCopy.h"

#include "common/TimeText.h"
#include "session/BestTimeOrders.h"
#include "session/CurrentSection.h"
#include "session/DisplayView.h"
#include "session/LastLapOrder.h"
#include "session/ModelGlobals.h"
#include "session/ProjectedCrossing.h"
#include "session/ProjectedOrders.h"
#include "session/RunningOrder.h"
#include "session/SectionBests.h"
#include "session/TrackLookups.h"
#include "session/TrackStatusLists.h"

#include <QTime>
#include <cmath>
#include <limits>

namespace {

// The timeline a crossing slot names, when the track knows it.
int knownTimeline(const TCrossingInfo &crossing)
{
    // The index is checked against the track's list as well, because takeCrossing uses it directly
    // as a subscript.
    const int index = FindTimeLine(crossing.TimeLine);
    return index >= 0 && index < Track.TimeLines.size() ? index : -1;
}

// Takes the crossing's line, time, gap and flag into the car; false when the crossing names no known line.
bool takeCrossing(TCompetitorInfo &car, const TCrossingInfo &crossing)
{
    // The line is resolved before anything is written, so a false result leaves the car untouched.
    const int line = knownTimeline(crossing);
    if (line < 0)
        return false;
    const TTimeLine &timeline = Track.TimeLines[line];
    car.Telemetry.LastTimeLineIndex = line;
    car.Telemetry.TrackTimeLineIndex = FindTimeLine(timeline.TrackLine);
    car.Telemetry.LastLine = timeline.Name;
    car.LastLineTime = crossing.ElapsedTime;
    car.GapOnTrack = int32_t(crossing.GapOnTrack);
    car.Telemetry.LastCrossingTime = int32_t(crossing.ElapsedTime);
    car.Telemetry.LastLineTrackStatus = crossing.TrackStatus;
    return true;
}

// Searches all slots of the lap. The pointer refers into the lap's own storage, so it holds only
// while that list is unchanged; null means no slot was crossed before the moment.
const TCrossingInfo *crossingBefore(const TLapTimes &lap, qint64 ticks)
{
    const int index = FindCrossingBefore(lap.Crossings, int(lap.Crossings.size()) - 1, ticks);
    return index >= 0 ? &lap.Crossings[index] : nullptr;
}

// Any other live status describes how the car stands now and need not have applied at the earlier
// moment, so callers replace it with "Active".
bool keepsLiveStatus(const QString &status)
{
    return status == u"Active" || status.toUpper() == u"IN PIT";
}

// One car as it stood at `ticks`; `notice` gets the car's number when its lap in progress has no usable
// crossing.
void positionCar(TCompetitorInfo &car, const TCompetitorInfo &live, qint64 ticks, QString &notice)
{
    // The car arrives as a copy of the live one, so totals the lap walk adds up must start from
    // nothing. FastTime starts at the largest value so that the first lap with a smaller time
    // becomes the best.
    car.FastLap = 0;
    car.LastPitLap = 0;
    car.OffTrack = false;
    car.FastTime = std::numeric_limits<int32_t>::max();
    car.LapsLed = 0;
    car.RacePassesPassed = 0;
    car.RacePassesTotal = 0;

    const TLapTimesArray &laps = live.LapList;
    int lap = 0;
    // The comparison is strict: a lap ending exactly at the moment still counts as in progress.
    // With laps ending at 100, 200 and 300 ticks and a moment of 200, the walk stops with lap = 1,
    // so Laps becomes 1 and CrossingLap 2.
    for (int l = 1; l <= live.Laps && l < laps.size() && laps[l].ElapsedTime < ticks; ++l) {
        const TLapTimes &entry = laps[l];
        lap = l;
        if (entry.Rank == 1)
            ++car.LapsLed;
        if (entry.LapStatus == u"P")
            car.LastPitLap = l;
        // Strictly less, so of two equal lap times the earlier lap stays the fastest.
        if (entry.LapTime < car.FastTime) {
            car.FastLap = l;
            car.FastTime = entry.LapTime;
        }
        car.RacePassesPassed += entry.TimesPassed;
        car.RacePassesTotal += entry.Passes;
    }
    car.Laps = lap;
    car.CrossingLap = lap + 1;
    // The rank one lap before the last completed one; with no lap completed, the starting position
    // stands in for it.
    car.PrevRank =
        lap == 0 ? int32_t(live.StartPosition) : (laps.isValidIndex(lap - 1) ? laps[lap - 1].Rank : 0);

    // Reached when the lap list has no entry for this lap, not even slot 0 for a car without laps.
    // The timing fields below have no source then and are left as copied.
    if (!laps.isValidIndex(lap)) {
        car.Status = keepsLiveStatus(live.Status) ? live.Status : QStringLiteral("Active");
        return;
    }
    const TLapTimes &last = laps[lap];
    car.ElapsedTime = last.ElapsedTime;
    car.TOD = last.TOD;
    car.LapTime = last.LapTime;
    car.PushToPass = last.PushToPass;
    car.LapStartTime = car.ElapsedTime;
    // The live car has completed a later lap, so the lap in progress at that moment is recorded in
    // the next slot and its crossings can be searched.
    if (lap < live.Laps && laps.isValidIndex(lap + 1)) {
        // On lap L + 1 at that moment: its last line crossed tells where and how.
        car.Status = QStringLiteral("Active");
        const TCrossingInfo *crossing = crossingBefore(laps[lap + 1], ticks);
        if (!crossing || !takeCrossing(car, *crossing)) {
            notice = QStringLiteral("No Line Crossing Found for Car #") + car.Number + QStringLiteral(" @ ") +
                     QTime::currentTime().toString(QStringLiteral("h:mm:ss.zzz"));
        } else if (crossing->CrossingStatus == u"P" &&
                   !(LiveSessionInfo.RunType == u"R" && LiveSessionInfo.TrackStatus.startsWith(u'K'))) {
            car.Status = QStringLiteral("In Pit");
        }
    } else {
        car.Status = keepsLiveStatus(live.Status) ? live.Status : QStringLiteral("Active");
        if (lap > 0)
            if (const TCrossingInfo *crossing = crossingBefore(last, ticks))
                takeCrossing(car, *crossing);
    }
    car.TrackStatus = last.TrackStatus;
    car.Driver = last.Driver;
    car.TireType = last.TireType;
    // Needs both LastLineTime from the crossing and LapStartTime from the last lap, so it follows
    // both branches.
    car.TimeToLine = car.LastLineTime - car.LapStartTime;
    UpdateProjectedCrossing(car, 0);
}

} // namespace

// Binary search for the first period starting after the moment, then one step back; the periods
// must be in ascending start order. With starts 0, 500 and 900 and ticks 500, low goes to 2, high
// drops to 1 and the result is 1. An empty list gives -1.
int FindFlagPeriodAt(const ArrayOfFlagInfo &periods, qint64 ticks)
{
    int low = 0;
    int high = int(periods.size()) - 1;
    while (high >= low) {
        const int mid = (low + high) / 2;
        if (ticks < periods[mid].ElapsedTime)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return low - 1;
}

// `lastIndex` may lie past the end, as it is cut to the last slot; a negative one gives -1. Slots
// of 100, 200, 0, 0 with ticks 150 give index 0.
int FindCrossingBefore(const DynArray<TCrossingInfo> &crossings, int lastIndex, qint64 ticks)
{
    // Slots are in track order, and a line not crossed (yet) holds 0: the latest slot crossed before the
    // moment is the last one.
    for (int i = std::min<int>(lastIndex, int(crossings.size()) - 1); i >= 0; --i)
        if (crossings[i].ElapsedTime > 0 && crossings[i].ElapsedTime < ticks)
            return i;
    return -1;
}

// At 10 ticks per ms, a copy at 12 s with a 100 ms interval and speed 5 moves to (12000 + 500) *
// 10 = 125000 ticks. At 0.3 s and speed -5 the result is -2000, which the caller takes as back to
// live.
qint64 SteppedReplayTicks(double copySeconds, int intervalMs, int speed, int ticksPerMs)
{
    return qint64((copySeconds * 1000 + double(intervalMs) * speed) * ticksPerMs);
}

std::optional<qint64> GoToReplayTicks(const QString &text, int ticksPerMs)
{
    const double ticks = TimeTextToSeconds(text) * 1000 * ticksPerMs;
    // Written as a negated range test so that a NaN fails it too. The check comes before the
    // conversion, since converting an out-of-range double to an integer is undefined.
    if (!(ticks >= std::numeric_limits<int32_t>::min() && ticks <= std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return qint64(ticks);
}

qint64 PositionReplayTicks(int position, int maximum, double liveElapsedSeconds, int ticksPerMs)
{
    // The cast keeps the share from being an integer division, which would give 0 below the
    // maximum. Position 50 of 200 in a 400 s session is 100 s, or 1000000 ticks at 10 per ms.
    return maximum < 1 ? 0 : qint64(double(position) / maximum * liveElapsedSeconds * 1000 * ticksPerMs);
}

QString BuildReplayCopy(qint64 ticks)
{
    // The tick rate is a divisor below, so it has to be at least 1.
    if (LiveSessionInfo.TicksPerMs < 1)
        LiveSessionInfo.TicksPerMs = 1;
    const double ticksPerSecond = 1000.0 * LiveSessionInfo.TicksPerMs;
    const double seconds = ticks / ticksPerSecond;

    ReplayState.Active = true;
    TSessionInfo &session = ReplayState.SessionInfo;
    session = LiveSessionInfo;
    session.ElapsedSeconds = seconds;
    session.ElapsedText = SecondsToTimeText(seconds, true, session.Decimals);
    // StartDateTime counts days, and the remainder drops the date. A start at .75 of a day (64800
    // s) plus 25200 s elapsed gives 90000, which wraps to 3600, one hour past midnight.
    const qint64 timeOfDay = qint64(std::llround(session.StartDateTime * 86400 + seconds)) % 86400;
    session.TimeOfDayTicks = qint64(timeOfDay * ticksPerSecond);
    session.TimeOfDayText = SecondsToTimeText(double(timeOfDay), true, 0);
    session.TimeToGoSeconds = session.SessionLengthSeconds - session.ElapsedSeconds;
    session.TimeToGoText = SecondsToTimeText(session.TimeToGoSeconds, true, 0);

    // Flag records hold ticks while the session fields hold seconds, hence the divisions.
    const int period = FindFlagPeriodAt(FlagPeriods, ticks);
    if (period >= 0) {
        const TFlagInfo &flag = FlagPeriods[period];
        session.FlagStartSeconds = flag.ElapsedTime / ticksPerSecond;
        session.GreenSeconds = flag.GreenTime / ticksPerSecond;
        session.YellowSeconds = flag.YellowTime / ticksPerSecond;
        session.RedSeconds = flag.RedTime / ticksPerSecond;
        session.LeadChanges = flag.LeadChanges;
        session.AverageSpeed = flag.AverageSpeed;
    }
    ReplayState.ClassLeaders = ClassLeaders.copy();

    // The copy's cars have storage of their own; the best-section lists are rewritten below, so they get
    // their own too (the lap lists are only read).
    ReplayState.Competitors = LiveCompetitors.copy();
    SelectDisplayView();
    QString notice;
    // Index i names the same car in both lists, because the copy was taken from the live list just
    // above.
    for (qsizetype i = 0; i < LiveCompetitors.size(); ++i) {
        TCompetitorInfo &car = ReplayState.Competitors[i];
        for (TLapTimes *own : {&car.BestSections, &car.BestSectionsDelta, &car.BestSectionsToOptimal})
            own->Sections = own->Sections.copy();
        positionCar(car, LiveCompetitors[i], ticks, notice);
        UpdateCurrentSection(car);
        RefreshDisplayState(car);
        RecalculateBestSection(car, -1);
    }

    // The leader here is the car with the most completed laps; on a tie the first in the list
    // stays. Without any completed lap it remains -1 and the leader counts as being on lap 1.
    int leader = -1;
    for (qsizetype i = 0; i < ReplayState.Competitors.size(); ++i)
        if (ReplayState.Competitors[i].Laps > 0 &&
            (leader < 0 || ReplayState.Competitors[i].Laps > ReplayState.Competitors[leader].Laps))
            leader = int(i);
    const int leaderLaps = leader >= 0 ? ReplayState.Competitors[leader].Laps : 0;
    session.LeaderLap = leaderLaps + 1;
    // A leader past the scheduled distance, say 53 laps of 50, gives 0 rather than -3.
    if (LiveSessionInfo.TotalLaps > 0)
        session.LapsToGo = std::max(0, session.TotalLaps - leaderLaps);
    if (leader >= 0) {
        const TCompetitorInfo &car = ReplayState.Competitors[leader];
        if (!car.TrackStatus.isEmpty())
            session.TrackStatus = car.TrackStatus;
        // Recounted over the leader's completed laps up to this moment. Any status other than "Y"
        // counts as green.
        session.GreenLaps = 0;
        session.YellowLaps = 0;
        for (int l = 1; l <= leaderLaps && l < car.LapList.size(); ++l)
            ++(car.LapList[l].TrackStatus == u"Y" ? session.YellowLaps : session.GreenLaps);
    }

    // Emptied before it is sized, so no entry of an earlier build survives into the new order.
    ReplayState.ResultsOrder() = {};
    ReplayState.ResultsOrder().setLength(ReplayState.Competitors.size() + 1);
    SelectDisplayView();
    BuildRunningOrder();
    SortByBestNonTowLap();
    SortByOverallBestTime();
    SortByProjectedPosition();
    SortByLastLapTime();
    UpdateTrackStatusLists(false);
    SelectDisplayView();
    return notice;
}

// Only the flag and the view change. ReplayState keeps its contents, so its elapsed time is still
// there as the starting point for a later timer step.
void LeaveReplayCopy()
{
    ReplayState.Active = false;
    SelectDisplayView();
}
