#include "session/DisplayView.h"

#include "common/Saturate.h"
#include "session/ModelSettings.h"

#include <algorithm>
#include <cmath>

TReplayState ReplayState;
ListRef<ArrayOfCompetitors> DisplayCompetitors(LiveCompetitors);
ListRef<TArrayOfScoreboard> DisplayOrder(ResultsOrder);
TSessionInfo DisplaySessionInfo;

namespace {

// A flag text that still races: not empty and not the checkered flag.
bool stillRacing(const QString &trackStatus)
{
    return !trackStatus.isEmpty() && !trackStatus.startsWith(u'K');
}

bool isTeamCar(const TCompetitorInfo &car)
{
    return car.Number == TeamCar.Number;
}

// trunc(x) + 1 as a lap count; a projection far off the scale saturates instead of wrapping.
int32_t lapsFrom(double x)
{
    return SaturatingTrunc<int32_t>(std::trunc(x) + 1.0);
}

// Laps the car can start before its time runs out at SL seconds: (SL in ticks - elapsed) / lap time.
int32_t lapsInTime(double endTicks, int64_t elapsed, int64_t lapTime)
{
    return lapsFrom((endTicks - double(elapsed)) / double(lapTime));
}

void updateGreenAverage(TCompetitorInfo &car)
{
    car.GreenAverageLapTime = 0;
    int64_t sum = 0;
    int count = 0;
    const auto isGreen = [](const TLapTimes &lap) {
        return lap.TrackStatus.startsWith(u'G') && lap.LapStatus == u"T";
    };
    for (int k = car.Laps; k > 0 && count < LapsToAverage; --k) {
        // A lap list as long as Laps has no entry Laps yet: skip that lap instead of reading past the end.
        if (k >= car.LapList.size())
            continue;
        const TLapTimes &lap = car.LapList[k];
        if (isGreen(lap) && isGreen(car.LapList[k - 1])) {
            sum = SaturatingAdd<int64_t>(sum, lap.LapTime);
            ++count;
        }
    }
    if (count > 0)
        car.GreenAverageLapTime = SaturatingRound<int32_t>(double(sum) / count);
}

void updateCarLapsToGo(TCompetitorInfo &car, const TSessionInfo &session)
{
    const double sessionLength = session.SessionLengthSeconds;
    const int32_t lapsToGo = session.LapsToGo;
    const int32_t totalLaps = session.TotalLaps;
    const double endTicks = sessionLength * 1000.0 * session.TicksPerMs;
    const auto limited = [lapsToGo](int32_t laps) { return lapsToGo == 0 ? laps : std::min(lapsToGo, laps); };

    if (sessionLength > 60 && car.GreenAverageLapTime >= 1) {
        car.CarLapsToGo = stillRacing(car.TrackStatus)
                              ? limited(lapsInTime(endTicks, car.ElapsedTime, car.GreenAverageLapTime))
                              : 0;
    } else if (sessionLength > 60 && car.FastTime >= 1) {
        car.CarLapsToGo = limited(lapsInTime(endTicks, car.ElapsedTime, car.FastTime));
    } else if (sessionLength > 60 && car.LapTime >= 1) {
        car.CarLapsToGo = limited(lapsInTime(endTicks, car.ElapsedTime, car.LapTime));
    } else if (lapsToGo >= 99999) {
        car.CarLapsToGo = 0;
    } else if (totalLaps < 1) {
        car.CarLapsToGo = lapsToGo;
    } else {
        car.CarLapsToGo = std::min(lapsToGo, totalLaps - car.Laps);
    }

    if (isTeamCar(car) && car.CustomAverageLapTime > 0 && stillRacing(car.TrackStatus)) {
        car.CarLapsToGo = sessionLength <= 60
                              ? std::min(lapsToGo, totalLaps - car.Laps)
                              : std::min(totalLaps - car.Laps,
                                         lapsInTime(endTicks, car.ElapsedTime, car.CustomAverageLapTime));
    }
}

// The leader's projected finish, and the laps to go of every other car of the view from it.
void projectFromLeader(TCompetitorInfo &leader, TSessionInfo &session)
{
    const int32_t lapsToGo = session.LapsToGo;
    const int32_t totalLaps = session.TotalLaps;
    const int32_t ticksPerMs = session.TicksPerMs;

    LeaderAverageLapTime = leader.GreenAverageLapTime >= 1 ? leader.GreenAverageLapTime : leader.LapTime;
    if (!session.TrackStatus.isEmpty() && QStringLiteral("GRUY").contains(session.TrackStatus.front())) {
        session.LeaderLapsToGo = totalLaps < 1 || totalLaps <= leader.Laps
                                     ? leader.CarLapsToGo
                                     : std::min(leader.CarLapsToGo, totalLaps - leader.Laps);
    }
    // A session record that never saw a reset has no time unit yet; it projects nothing.
    if (ticksPerMs < 1)
        return;
    if (LeaderAverageLapTime < 3600000LL * ticksPerMs) {
        session.ProjectedFinishSeconds =
            (double(session.LeaderLapsToGo) * double(LeaderAverageLapTime) + double(leader.ElapsedTime)) /
            1000.0 / ticksPerMs;
    }

    const double finishSeconds = session.ProjectedFinishSeconds;
    if (lapsToGo <= 0 || finishSeconds <= 0)
        return;
    const double finishTicks = finishSeconds * 1000.0 * ticksPerMs;
    for (qsizetype slot = 2; slot < DisplayOrder.size(); ++slot) {
        const int32_t index = DisplayOrder[slot].Index;
        if (!DisplayCompetitors.isValidIndex(index))
            continue;
        TCompetitorInfo &car = DisplayCompetitors[index];
        if (isTeamCar(car) && car.CustomAverageLapTime > 0) {
            car.CarLapsToGo =
                std::min(lapsToGo, lapsInTime(finishTicks, car.ElapsedTime, car.CustomAverageLapTime));
        } else if (car.GreenAverageLapTime > 0) {
            // A car less than one leader lap behind runs from its own time, else from the leader's.
            const bool onLeadLap = leader.ElapsedTime - car.ElapsedTime < leader.LapTime;
            const int64_t from = onLeadLap ? car.ElapsedTime : leader.ElapsedTime;
            car.CarLapsToGo = std::min(lapsToGo, lapsInTime(finishTicks, from, car.GreenAverageLapTime));
        }
    }
}

void projectFromFinish(TCompetitorInfo &car, const TSessionInfo &session)
{
    const int32_t lapsToGo = session.LapsToGo;
    const double finishSeconds = session.ProjectedFinishSeconds;
    if (lapsToGo < 1 || finishSeconds <= 0 || !stillRacing(car.TrackStatus))
        return;
    int64_t average = 0;
    if (isTeamCar(car) && car.CustomAverageLapTime > 0)
        average = car.CustomAverageLapTime;
    else if (car.GreenAverageLapTime > 0)
        average = car.GreenAverageLapTime;
    if (average <= 0)
        return;
    const double finishTicks = finishSeconds * 1000.0 * session.TicksPerMs;
    car.CarLapsToGo = std::min(lapsToGo, lapsInTime(finishTicks, car.ElapsedTime, average));
}

} // namespace

void SelectDisplayView()
{
    if (ReplayState.Active) {
        DisplayCompetitors.referTo(ReplayState.Competitors);
        DisplayOrder.referTo(ReplayState.Orders[0]);
        DisplaySessionInfo = ReplayState.SessionInfo;
    } else {
        DisplayCompetitors.referTo(LiveCompetitors);
        DisplayOrder.referTo(ResultsOrder);
        DisplaySessionInfo = LiveSessionInfo;
    }
}

void RefreshDisplayState(TCompetitorInfo &C)
{
    SelectDisplayView();
    if (C.Laps >= 1 && C.LapList.size() >= C.Laps) {
        updateGreenAverage(C);
        updateCarLapsToGo(C, DisplaySessionInfo);
        if (C.Rank == 1 && C.CarLapsToGo > 0)
            projectFromLeader(C, DisplaySessionInfo);
        else
            projectFromFinish(C, DisplaySessionInfo);
    }
    // The view's copy differs from the record it was just taken from in these two only.
    TSessionInfo &source = ReplayState.Active ? ReplayState.SessionInfo : LiveSessionInfo;
    source.LeaderLapsToGo = DisplaySessionInfo.LeaderLapsToGo;
    source.ProjectedFinishSeconds = DisplaySessionInfo.ProjectedFinishSeconds;
}
