#include "mainwindow/results/TeamCarGaps.h"

#include "common/FormatFixed.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "session/ResultsTimeText.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// The team car once it has completed a lap; none otherwise.
const TCompetitorInfo *teamCar()
{
    if (!DisplayCompetitors.isValidIndex(TeamCarIndex))
        return nullptr;
    const TCompetitorInfo &team = DisplayCompetitors[TeamCarIndex];
    return team.Laps >= 1 ? &team : nullptr;
}

bool fitsTicks(qint64 ticks)
{
    return ticks >= std::numeric_limits<qint32>::min() && ticks <= std::numeric_limits<qint32>::max();
}

// A team-car time: the results time text at the live session's rate; a sum beyond 32-bit ticks is no time.
QString timeText(qint64 ticks)
{
    return fitsTicks(ticks) ? ResultsTimeText(ticks, LiveSessionInfo) : QString();
}

// The same with six significant digits in fixed-point form.
QString shortTimeText(qint64 ticks)
{
    if (!fitsTicks(ticks))
        return {};
    if (ShowMinutes)
        return ResultsTimeText(ticks, LiveSessionInfo);
    return FormatFixed(ResultsSeconds(ticks, LiveSessionInfo), 6, ResultsDecimals(LiveSessionInfo));
}

// The team car's own row and cars off the track have no gap on track.
bool noTrackGap(const TCompetitorInfo &car, const TCompetitorInfo &team)
{
    return car.Number == team.Number || car.Status != u"Active" || team.Status != u"Active";
}

// The gaps on track summed from the slot after the car that is ahead to the car behind, both included in
// TrackAndPitOrder. A slot that names no displayed car starts the sum again; the walk ends with the list.
// With `noteGaps`, each car walked gets the running sum, negated when `car` is ahead, as its gap to the
// team car.
qint64 trackGapBetween(const TCompetitorInfo &car, const TCompetitorInfo &team,
                       DynArray<TCompetitorInfo> *noteGaps = nullptr)
{
    const bool carAhead = team.TrackPosition > car.TrackPosition;
    const qint64 first = std::max<qint64>(std::min(car.TrackPosition, team.TrackPosition) + 1, 1);
    const qint64 last =
        std::min<qint64>(std::max(car.TrackPosition, team.TrackPosition), TrackAndPitOrder.size() - 1);
    qint64 sum = 0;
    for (qint64 slot = first; slot <= last; ++slot) {
        const qint32 index = TrackAndPitOrder[slot].Index;
        if (!DisplayCompetitors.isValidIndex(index)) {
            sum = 0;
            continue;
        }
        sum += DisplayCompetitors[index].GapOnTrack;
        if (noteGaps && noteGaps->isValidIndex(index)) {
            const qint64 gap = std::clamp<qint64>(carAhead ? -sum : sum, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max());
            (*noteGaps)[index].GapToTeamCarOnTrack = qint32(gap);
        }
    }
    return sum;
}

// The car's and the team car's times at the end of lap `lap`; "-?-" when either has no such lap.
QString lapEndDifference(const TCompetitorInfo &car, const TCompetitorInfo &team, qint64 lap)
{
    if (!car.LapList.isValidIndex(lap) || !team.LapList.isValidIndex(lap))
        return QStringLiteral("-?-");
    return timeText(car.LapList[lap].ElapsedTime - team.LapList[lap].ElapsedTime);
}

QString crossingGap(const TCompetitorInfo &car, const TCompetitorInfo &team)
{
    const qint32 line = team.Telemetry.LastTimeLineIndex;
    const qint32 teamLap = team.CrossingLap;
    if (line < 0 || !team.LapList.isValidIndex(teamLap) ||
        !team.LapList[teamLap].Crossings.isValidIndex(line))
        return {};
    const qint64 teamAt = team.LapList[teamLap].Crossings[line].ElapsedTime;
    if (teamAt <= 0)
        return {};
    for (qint64 lap = std::min<qint64>(car.CrossingLap, car.LapList.size() - 1); lap >= 0; --lap) {
        const DynArray<TCrossingInfo> &crossings = car.LapList[lap].Crossings;
        if (!crossings.isValidIndex(line) || crossings[line].ElapsedTime <= 0)
            continue;
        const qint64 gap = crossings[line].ElapsedTime - teamAt;
        // Behind on an earlier lap: the car is that much short of the team car's line one lap earlier.
        if (lap < teamLap && gap < 0)
            return shortTimeText(team.LapTime + gap);
        return timeText(gap);
    }
    return {};
}

// How far the car leads (`ahead`) or trails the team car on track: the gap between them, or the team car's
// last lap less it where the team car's track position is short of the car's for a lead (beyond it for a
// trail); "-" where the two have no gap on track.
QString timeToTeamCar(const TCompetitorInfo &car, bool ahead)
{
    const TCompetitorInfo *team = teamCar();
    if (!team)
        return {};
    if (noTrackGap(car, *team))
        return QStringLiteral("-");
    const qint64 gap = trackGapBetween(car, *team);
    const bool teamInFront = team->TrackPosition > car.TrackPosition;
    return timeText(teamInFront == ahead ? gap : team->LapTime - gap);
}

} // namespace

QString FormatGapToTeamCar(const TCompetitorInfo &car, Gap2UsFlags flags)
{
    const TCompetitorInfo *team = teamCar();
    if (!team)
        return {};
    if (LiveSessionInfo.RunType != u"R")
        return car.FastTime < 1 ? QStringLiteral("-.---") : timeText(car.FastTime - team->FastTime);

    const qint64 laps = car.Laps;
    const qint64 teamLaps = team->Laps;
    const qint64 elapsed = car.ElapsedTime;
    const qint64 teamElapsed = team->ElapsedTime;
    if (laps == teamLaps)
        return timeText(elapsed - teamElapsed);
    if (flags.compareElapsedTime)
        return lapEndDifference(car, *team, std::min(laps, teamLaps));
    if (laps == teamLaps + 1 && elapsed > teamElapsed)
        return timeText(elapsed - teamElapsed - car.LapTime);
    if (laps + 1 == teamLaps && elapsed < teamElapsed)
        return timeText(elapsed - teamElapsed + team->LapTime);
    if (flags.laps)
        return QString::number(elapsed < teamElapsed ? teamLaps - laps : teamLaps + 1 - laps) + u" L";
    const qint64 lapsDown = (teamLaps - laps) * team->LapTime;
    if (std::abs(teamElapsed - elapsed) > 2 * team->LapTime)
        return timeText(lapsDown);
    return timeText(lapsDown + elapsed - teamElapsed);
}

QString FormatTrackGapToTeamCar(const TCompetitorInfo &car, bool live, DynArray<TCompetitorInfo> *noteGaps)
{
    const TCompetitorInfo *team = teamCar();
    if (!team)
        return {};
    if (noTrackGap(car, *team))
        return QStringLiteral("-");
    if (!live)
        return crossingGap(car, *team);
    const qint64 gap = trackGapBetween(car, *team, noteGaps);
    return timeText(team->TrackPosition > car.TrackPosition ? -gap : gap);
}

QString FormatTimeAheadOfTeamCar(const TCompetitorInfo &car)
{
    return timeToTeamCar(car, true);
}

QString FormatTimeBehindTeamCar(const TCompetitorInfo &car)
{
    return timeToTeamCar(car, false);
}
