/*
 * Marks cars that have gone too long without completing a lap, and ends their open stints. The
 * waiting time is compared with multiples of the car's own lap times or with the leader's last
 * lap, all in ticks. A marked car is no longer "Active", so later passes leave it alone.
 */
#include "session/InactiveCars.h"

#include "common/Saturate.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/Stints.h"

#include <algorithm>

namespace {

// Ticks since the car's last completed lap: by the time of day when both clocks are known, else by the
// session's elapsed time.
int64_t timeSinceLastLap(const TCompetitorInfo &car, int64_t ticksPerMs)
{
    // Ticks in one day; the remainder by it drops whole days, so both clocks compare as times of
    // day.
    const int64_t day = ticksPerMs * 86400000;
    if (car.TOD < 1 || LiveSessionInfo.TimeOfDayTicks < 1) {
        const double now = LiveSessionInfo.ElapsedSeconds * 1000.0 * double(ticksPerMs);
        return SaturatingTrunc<int64_t>(now - double(car.ElapsedTime));
    }
    return LiveSessionInfo.TimeOfDayTicks % day - car.TOD % day;
}

int64_t leaderLapTime()
{
    if (ResultsOrder.size() <= 1)
        return 0;
    const int leader = ResultsOrder[1].Index;
    return LiveCompetitors.isValidIndex(leader) ? LiveCompetitors[leader].LapTime : 0;
}

bool isOverdue(const TCompetitorInfo &car, double t, double leader)
{
    const double lapTime = double(car.LapTime);
    const double fastTime = double(car.FastTime);
    const bool pittedOnLastLap = car.LastPitLap >= car.Laps;
    // A leader time of 0 means unknown and switches this test off.
    const bool leaderGone = leader > 0 && leader < t;
    // A stop stretches the lap, so the car's own times are no measure then. A car with no laps and
    // no stop lands here too, as 0 >= 0, and is judged by the leader's lap alone.
    if (!pittedOnLastLap) {
        if (lapTime >= 1 && t > 3 * lapTime)
            return true;
        // On a track with only the control lines a car without a lap time counts too.
        if (Track.TimeLines.size() < 3 && t > 1.5 * lapTime)
            return true;
        if (fastTime > 0 && t > 3 * fastTime)
            return true;
    }
    return (pittedOnLastLap || lapTime < 1) && leaderGone;
}

} // namespace

void MarkInactiveCars()
{
    if (!HideInactive)
        return;
    const int64_t ticksPerMs = std::max(1, LiveSessionInfo.TicksPerMs);
    const double leader = double(leaderLapTime());
    for (TCompetitorInfo &car : LiveCompetitors) {
        if (car.Status != u"Active")
            continue;
        if (!isOverdue(car, double(timeSinceLastLap(car, ticksPerMs)), leader))
            continue;
        car.Status = QStringLiteral("(Active)");
        if (!car.Stints.isEmpty() && car.Stints.last().EndTime <= 0)
            EndStint(car, SaturatingNarrow<int32_t>(car.ElapsedTime), -1, -1.0, -1);
    }
}
