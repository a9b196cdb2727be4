/*
 * Composes the title and footer text of a printed map from facts the caller has gathered.
 * PrintTitle picks a builder by display type. The builders choose the two sides of the comparison,
 * look up their times through ShownLap and format them with `seconds`. Where two compared cars are
 * set, they take precedence over the team car's comparison. A builder that finds no car to compare
 * with returns an empty title.
 */
#include "maps/window/MapPrintTitle.h"

#include "common/TimeText.h"
#include "session/ShownLap.h"

namespace {

QString seconds(qint64 ticks, const MapPrintFacts &facts)
{
    // A time that does not count as shown gets the placeholder text instead of a number.
    if (!IsShownTime(ticks, facts.ticksPerMs))
        return NoLapTimeText();
    // Ticks to seconds: at 10 ticks per ms, 905000 ticks give 90.500 with three decimals. The
    // lower bound of 1 keeps a tick rate of 0 from dividing by zero.
    return QString::number(double(ticks) / 1000.0 / std::max(facts.ticksPerMs, 1), 'f', facts.decimals);
}

// A car's best lap, best splits or best rolling lap time as the map windows show it.
qint64 timeOf(const TCompetitorInfo &car, TLapTimes TCompetitorInfo::*slot, const MapPrintFacts &facts)
{
    return ShownLap(car, slot, facts.ticksPerMs).LapTime;
}

// The car of an order slot; none for an order too short or a slot naming no car.
const TCompetitorInfo *carOfSlot(const TArrayOfScoreboard *order, qsizetype slot, const MapPrintFacts &facts)
{
    // Checked before the slot is read. The pointer returned points into the competitors list, so
    // it is good only as long as that list is unchanged.
    if (!order || !facts.competitors || slot >= order->size())
        return nullptr;
    const qint32 index = (*order)[slot].Index;
    return facts.competitors->isValidIndex(index) ? &(*facts.competitors)[index] : nullptr;
}

QString versus(const QString &kind, const TCompetitorInfo &a, qint64 aTime, const TCompetitorInfo &b,
               qint64 bTime, const MapPrintFacts &facts)
{
    return kind + QStringLiteral(" Comparison: Car #") + a.CarNumber + QStringLiteral(" (") +
           seconds(aTime, facts) + QStringLiteral(") Vs. Car #") + b.CarNumber + QStringLiteral(" (") +
           seconds(bTime, facts) + u')';
}

qsizetype sizeOf(const TArrayOfScoreboard *order)
{
    return order ? order->size() : 0;
}

QString bestLapTitle(const MapPrintFacts &facts)
{
    const qsizetype shown = sizeOf(facts.displayOrder);
    // Cars are taken from slot 1 onwards, so an order of one entry or none offers nobody to
    // compare with.
    if (shown <= 1)
        return {};
    if (facts.compareTwoCars && facts.car1 && facts.car2)
        return versus(QStringLiteral("Best Lap"), *facts.car1,
                      timeOf(*facts.car1, &TCompetitorInfo::FastLapTimes, facts), *facts.car2,
                      timeOf(*facts.car2, &TCompetitorInfo::FastLapTimes, facts), facts);
    const TCompetitorInfo *fastest = nullptr;
    // A race takes the fastest car from the best-time order, because its display order need not
    // follow lap times. If that order is too short, the display order serves as in other sessions.
    if (facts.race && sizeOf(facts.bestTimeOrder) > 1)
        fastest = carOfSlot(facts.bestTimeOrder, 1, facts);
    else if (facts.team.Rank == 1 && shown > 2)
        fastest = carOfSlot(facts.displayOrder, 2, facts);
    else
        fastest = carOfSlot(facts.displayOrder, 1, facts);
    if (!fastest)
        return {};
    return versus(QStringLiteral("Best Lap"), facts.team,
                  timeOf(facts.team, &TCompetitorInfo::FastLapTimes, facts), *fastest,
                  timeOf(*fastest, &TCompetitorInfo::FastLapTimes, facts), facts);
}

QString bestSplitsTitle(const MapPrintFacts &facts)
{
    const TCompetitorInfo &team = facts.team;
    // Tested before "vs P1", so with both checks on and both cars found the two cars win.
    if (facts.compareTwoCars && facts.car1 && facts.car2)
        return versus(QStringLiteral("Best Splits"), *facts.car1,
                      timeOf(*facts.car1, &TCompetitorInfo::BestSections, facts), *facts.car2,
                      timeOf(*facts.car2, &TCompetitorInfo::BestSections, facts), facts);
    // The team's class number indexes the leaders, and the leader entry in turn indexes the
    // competitors. Both indexes are checked, and a failure of either falls through to the optimal
    // lap below.
    if (facts.vsP1 && facts.classLeaders && facts.classLeaders->isValidIndex(team.ClassNr) &&
        facts.competitors) {
        const qint32 leader = (*facts.classLeaders)[team.ClassNr].LeaderIndex;
        if (facts.competitors->isValidIndex(leader)) {
            const TCompetitorInfo &p1 = (*facts.competitors)[leader];
            return QStringLiteral("Best Splits: Car #") + team.CarNumber + QStringLiteral(" (") +
                   seconds(timeOf(team, &TCompetitorInfo::BestSections, facts), facts) +
                   QStringLiteral(") vs. P1 - #") + p1.CarNumber + QStringLiteral(" (") +
                   seconds(timeOf(p1, &TCompetitorInfo::BestSections, facts), facts) + u')';
        }
    }
    // Without a class leader "vs P1" compares with the optimal lap, as the drawing does.
    return QStringLiteral("Best Splits Comparison: Car #") + team.CarNumber + QStringLiteral(" (") +
           seconds(timeOf(team, &TCompetitorInfo::BestSections, facts), facts) +
           QStringLiteral(") Vs. Optimal Lap (") + seconds(facts.theoreticalBestLap.LapTime, facts) + u')';
}

QString rollingLapTitle(const MapPrintFacts &facts)
{
    if (facts.compareTwoCars && facts.car1 && facts.car2)
        return versus(QStringLiteral("Best Rolling Lap"), *facts.car1,
                      timeOf(*facts.car1, &TCompetitorInfo::BestRollingLap, facts), *facts.car2,
                      timeOf(*facts.car2, &TCompetitorInfo::BestRollingLap, facts), facts);
    // Slot 1 is used only when the order has at least 3 entries. With fewer, or when the slot
    // names no car, the first competitor stands in.
    const TCompetitorInfo *p1 =
        sizeOf(facts.displayOrder) > 2 ? carOfSlot(facts.displayOrder, 1, facts) : nullptr;
    if (!p1 && facts.competitors && !facts.competitors->isEmpty())
        p1 = &(*facts.competitors)[0];
    if (!p1)
        return {};
    return QStringLiteral("Best Rolling Lap: Car #") + facts.team.CarNumber + QStringLiteral(" (") +
           seconds(timeOf(facts.team, &TCompetitorInfo::BestRollingLap, facts), facts) +
           QStringLiteral(") vs. P1 - Car #") + p1->CarNumber + QStringLiteral(" (") +
           seconds(timeOf(*p1, &TCompetitorInfo::BestRollingLap, facts), facts) + u')';
}

} // namespace

QString PrintTitle(std::optional<TMapDisplayType> type, const MapPrintFacts &facts)
{
    // No display type means no title, the same result as a type without a builder.
    if (!type)
        return {};
    switch (*type) {
    case TMapDisplayType::mdtVsBestLap:
        return bestLapTitle(facts);
    case TMapDisplayType::mdtCompare2Laps:
        // The laps arrive already resolved in the facts, so no car is looked up and only their
        // times are formatted.
        return QStringLiteral("Compare 2 Laps: Car #") + facts.carNumber1 + QStringLiteral(" Lap ") +
               QString::number(facts.lap1.Lap) + QStringLiteral(" (") + seconds(facts.lap1.LapTime, facts) +
               QStringLiteral(") vs. Car #") + facts.carNumber2 + QStringLiteral(" Lap ") +
               QString::number(facts.lap2.Lap) + QStringLiteral(" (") + seconds(facts.lap2.LapTime, facts) +
               u')';
    case TMapDisplayType::mdtVsBestSplits:
        return bestSplitsTitle(facts);
    case TMapDisplayType::mdtVsBestRollingLap:
        return rollingLapTitle(facts);
    default:
        return {};
    }
}

QString PrintFooter(const TSessionInfo &session)
{
    // The print time is the session's own time-of-day text; no clock is read here.
    return session.EventName + u'-' + session.TrackName + QStringLiteral(" [") + session.SessionCode +
           QStringLiteral("] Printed at: ") + session.TimeOfDayText + QStringLiteral(" SessionTime:") +
           SecondsToTimeText(session.ElapsedSeconds, true, 3);
}
