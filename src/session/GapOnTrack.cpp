/*
 * Picks out cars for display marks by walking the live order lists, and writes the text of the gap
 * to the car ahead. Slot 0 of TrackOrder is never read as a car, so the walks run from the last
 * slot down to 1 and do nothing on an empty list. Results are indexes into the competitor list,
 * with -1 for no car.
 */
#include "session/GapOnTrack.h"

#include "common/TimeText.h"
#include "session/ModelSettings.h"

#include <algorithm>

namespace {

// Limits are tested from the widest down, and a gap exactly on a limit gets the milder mark. At 10
// ticks per millisecond a gap of 2000 ticks is 200 ms and gets "+".
QString closenessMark(qint64 gap, qint64 ticksPerMs)
{
    if (gap >= 500 * ticksPerMs)
        return {};
    if (gap >= 250 * ticksPerMs)
        return QStringLiteral("*");
    if (gap >= 100 * ticksPerMs)
        return QStringLiteral("+");
    return QStringLiteral("**");
}

bool runsOnLeadLap(const TCompetitorInfo &car)
{
    const QString &line = car.Telemetry.LastLine;
    const QString &flag = car.TrackStatus;
    return car.Status == u"Active" && !line.isEmpty() && !line.startsWith(u'P') && car.Class != u"Safety" &&
           !flag.isEmpty() && !flag.startsWith(u'K') && !flag.startsWith(u'C');
}

// The first car that counts, walking TrackOrder from slot `from` down to slot 1. A slot pointing outside
// the list never counts.
qint32 walkBack(const ArrayOfCompetitors &cars, qsizetype from)
{
    for (qsizetype k = from; k >= 1; --k) {
        const qint32 index = TrackOrder[k].Index;
        if (cars.isValidIndex(index) && runsOnLeadLap(cars[index]))
            return index;
    }
    return -1;
}

} // namespace

void FormatGapToCarAhead(TCompetitorInfo &Competitor)
{
    if (Competitor.Status != u"Active" || Competitor.Telemetry.LastTimeLineIndex >= Track.TimeLines.size()) {
        Competitor.GapOnTrackText.clear();
        return;
    }
    const qint64 gap = Competitor.GapOnTrack;
    if (gap <= 0)
        return;
    // At least 1, because the gap is divided by it below.
    const qint64 ticksPerMs = std::max(LiveSessionInfo.TicksPerMs, 1);
    const int decimals = std::min(LiveSectionsDigits, LiveSessionInfo.Decimals);
    Competitor.GapOnTrackText = closenessMark(gap, ticksPerMs) +
                                SecondsToTimeText(double(gap) / 1000.0 / double(ticksPerMs), true, decimals);
}

qint32 FindBiggestMover(const OrderView &view)
{
    const ArrayOfCompetitors &cars = view.competitors;
    qint32 best = -1;
    qint64 bestGain = 0;
    for (qsizetype i = 0; i < cars.size(); ++i) {
        const qint64 gain = cars[i].StartPosition - cars[i].Rank;
        // The first car is taken whatever its gain, so a list in which every car lost places still
        // yields the one that lost fewest.
        if (best == -1 || gain > bestGain || (gain == bestGain && cars[i].Rank < cars[best].Rank)) {
            best = qint32(i);
            bestGain = gain;
        }
    }
    return best;
}

qint32 FindLastCarOnLap(const OrderView &view)
{
    const ArrayOfCompetitors &cars = view.competitors;
    const qsizetype last = TrackOrder.size() - 1;
    if (LiveSessionInfo.RunType != u"R")
        return walkBack(cars, last);

    qsizetype leaderSlot = 0;
    // The search stops at the first hit, since leaderSlot stays 0 only until the projected leader
    // is found.
    for (qsizetype k = last; k >= 1 && leaderSlot == 0; --k) {
        const qint32 index = TrackOrder[k].Index;
        if (cars.isValidIndex(index) && cars[index].ProjectedRank == 1)
            leaderSlot = k;
    }
    if (leaderSlot == 0)
        return -1;
    // Round the circuit: the car at the end of the track order is the next one ahead of slot 1.
    const qint32 ahead = walkBack(cars, leaderSlot > 1 ? leaderSlot - 1 : last);
    // With nobody running between the leader and slot 1, the walk starts again from the end of the
    // list. With the leader in slot 3, slots 2 and 1 are tried first, then the last slot
    // downwards; this second walk can reach the leader's own slot.
    return ahead >= 0 ? ahead : walkBack(cars, last);
}
