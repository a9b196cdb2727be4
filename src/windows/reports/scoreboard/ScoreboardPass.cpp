/*
 * Gathers the displayed session into one ScoreboardPass and answers the look-ups and unit
 * conversions made on it. The lists are held by pointer and not owned, so a pass must not outlive
 * them, while settings and units are copied. DisplayScoreboardPass fills the lists before it
 * checks car indexes, chooses the leader and indexes the numbers, since those steps read them.
 */
#include "windows/reports/scoreboard/ScoreboardPass.h"

#include "common/Units.h"
#include "feed/QualifyingStandings.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"

const TCompetitorInfo *ScoreboardPass::car(qint64 index) const
{
    if (!competitors || index < 0 || index >= competitors->size())
        return nullptr;
    return &(*competitors)[index];
}

const TCompetitorInfo *ScoreboardPass::carAt(const TArrayOfScoreboard *order, qint64 slot) const
{
    // Both the slot and the index stored in it are checked, so an entry pointing outside the
    // competitors also gives null.
    if (!order || slot < 0 || slot >= order->size())
        return nullptr;
    return car((*order)[slot].Index);
}

double ScoreboardPass::speed(double time) const
{
    if (time <= 0)
        return 0;
    // Track length times the time units in an hour, over the time: 2.5 miles in 45000 units at 1
    // per millisecond is 200 miles per hour.
    return length * 3600000.0 * ticksPerMs / time;
}

void ChooseLeader(ScoreboardPass &pass, qint64 theoreticalBest)
{
    // Reset first, so the early return below leaves no leader from an earlier call.
    pass.leader = -1;
    pass.leaderQLaps = 0;
    pass.leaderQTotal = 0;
    // First place is slot 1 of an order list, not slot 0.
    const TCompetitorInfo *first = pass.carAt(pass.displayOrder, 1);
    if (!first || pass.displayOrder->size() <= 1) {
        pass.sessionFastLapTime = theoreticalBest;
        return;
    }
    const bool bestTimes = pass.bestTimeOrder && pass.bestTimeOrder->size() > 1;
    // In a race the car in front need not hold the fastest lap, so the best-time order is asked
    // instead.
    const TCompetitorInfo *fastest = pass.isRace() && bestTimes ? pass.carAt(pass.bestTimeOrder, 1) : first;
    if (!fastest)
        fastest = first;
    pass.sessionFastLapTime = fastest->FastLapTimes.LapTime;
    // Without a usable lap time in the lap record, the car's FastTime stands in.
    if (pass.sessionFastLapTime <= 0 || pass.sessionFastLapTime > ScoreboardPass::NoTime)
        pass.sessionFastLapTime = fastest->FastTime;
    const TCompetitorInfo *qualifier = bestTimes ? pass.carAt(pass.bestTimeOrder, 1) : nullptr;
    // The best-time leader counts only once it has qualifying laps; otherwise the displayed first
    // car leads and both kept totals stay 0.
    if (pass.isQualifying() && qualifier && qualifier->QLaps > 0) {
        pass.leader = (*pass.bestTimeOrder)[1].Index;
        pass.leaderQLaps = qualifier->QLaps;
        pass.leaderQTotal = qualifier->QTime;
    } else {
        pass.leader = (*pass.displayOrder)[1].Index;
    }
}

void IndexCarNumbers(ScoreboardPass &pass)
{
    pass.carByNumber.clear();
    if (!pass.competitors)
        return;
    pass.carByNumber.reserve(pass.competitors->size());
    // Inserting replaces an earlier entry of the same number. Look-ups must trim their key as
    // well.
    for (qsizetype i = 0; i < pass.competitors->size(); ++i)
        pass.carByNumber.insert((*pass.competitors)[i].Number.trimmed(), int(i));
}

ScoreboardPass DisplayScoreboardPass(bool showAsSpeed, Gap2UsFlags gap2Us, const QList<int> &positionPoints)
{
    ScoreboardPass pass;
    pass.competitors = &*DisplayCompetitors;
    pass.displayOrder = &*DisplayOrder;
    pass.bestTimeOrder = &BestTimeOrder;
    pass.trackAndPitOrder = &TrackAndPitOrder;
    const TSessionInfo &session = DisplaySessionInfo;
    pass.runType = session.RunType;
    pass.sessionCode = session.SessionCode;
    pass.series = session.Series;
    pass.oval = Track.Oval;
    pass.length = session.TrackLength * (session.Metric ? KmPerMile : 1.0);
    // At least 1, because seconds() divides by it.
    pass.ticksPerMs = std::max(session.TicksPerMs, 1);
    pass.decimals = std::clamp(session.Decimals, 0, 9);
    pass.showMinutes = ShowMinutes;
    pass.showAsSpeed = showAsSpeed;
    pass.gap2Us = gap2Us;
    pass.positionPoints = positionPoints;
    // An index outside the competitors becomes -1, so the list must already be set.
    pass.teamCar = pass.car(TeamCarIndex) ? TeamCarIndex : -1;
    pass.qualifyingCar = pass.car(QualifyingCarIndex) ? QualifyingCarIndex : -1;
    ChooseLeader(pass, TheoreticalBestLap.LapTime);
    IndexCarNumbers(pass);
    return pass;
}
