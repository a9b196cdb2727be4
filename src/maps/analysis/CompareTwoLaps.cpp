/*
 * Turns a pair of car codes and lap codes into two laps to compare, and words the caption for
 * them. A car code becomes a competitor index, the index is checked, and the lap code then picks a
 * record of that car. If either side fails at any of these steps there is no comparison at all, so
 * callers get both laps or none.
 */
#include "maps/analysis/CompareTwoLaps.h"

#include "session/CompetitorRegistry.h"

#include <QLocale>
#include <algorithm>

namespace {

std::optional<TLapTimes> lapAt(const TCompetitorInfo &car, qint64 n)
{
    // Lap n sits at index n and entry 0 is never handed out: a list of 5 entries serves laps 1 to
    // 4.
    if (n >= 1 && n < car.LapList.size())
        return car.LapList[n];
    return std::nullopt;
}

QString seconds(const TLapTimes &lap, int ticksPerMs, int decimals)
{
    // LapTime counts ticks: 654321 ticks at 10 per millisecond are 65.4321 seconds. The lower
    // bound of 1 avoids a division by zero.
    const double value = double(lap.LapTime) / 1000.0 / std::max(ticksPerMs, 1);
    return QLocale().toString(value, 'f', std::clamp(decimals, 0, 6));
}

} // namespace

qint32 CompareCarIndex(const QString &carCode, const TArrayOfScoreboard &resultsOrder)
{
    // Position 1 is entry 1, so two entries are needed; with fewer, the code itself is looked up
    // as a car number.
    if ((carCode == u"P1" || carCode == u"X") && resultsOrder.size() >= 2)
        return resultsOrder[1].Index;
    return FindCompetitor(carCode.trimmed());
}

std::optional<TLapTimes> CompareLapOf(const TCompetitorInfo &car, const QString &carCode,
                                      const QString &lapCode, const TLapTimes &sessionOptimal)
{
    if (lapCode == u"BL")
        return car.FastLapTimes;
    if (lapCode == u"OPT")
        return carCode == u"X" ? sessionOptimal : car.BestSections;
    if (lapCode == u"RL")
        return car.BestRollingLap;
    if (lapCode == u"CL")
        return lapAt(car, car.CrossingLap);
    if (lapCode == u"LL")
        return lapAt(car, car.Laps);
    // Text that is no number reads as lap 0, which no car has.
    return lapAt(car, lapCode.trimmed().toLongLong());
}

std::optional<ComparedLaps> ChooseComparedLaps(const QString &regNr1, const QString &lapCode1,
                                               const QString &regNr2, const QString &lapCode2,
                                               const ArrayOfCompetitors &competitors, qsizetype liveCount,
                                               const TArrayOfScoreboard &resultsOrder,
                                               const TLapTimes &sessionOptimal)
{
    const qint32 first = CompareCarIndex(regNr1, resultsOrder);
    const qint32 second = CompareCarIndex(regNr2, resultsOrder);
    // An index must fit both the live count and the list that is read below, so the smaller one is
    // the limit.
    const qsizetype count = std::min(liveCount, competitors.size());
    if (lapCode1.isEmpty() || lapCode2.isEmpty() || first < 0 || second < 0 || first >= count ||
        second >= count)
        return std::nullopt;
    std::optional<TLapTimes> lap1 = CompareLapOf(competitors[first], regNr1, lapCode1, sessionOptimal);
    std::optional<TLapTimes> lap2 = CompareLapOf(competitors[second], regNr2, lapCode2, sessionOptimal);
    if (!lap1 || !lap2)
        return std::nullopt;
    return ComparedLaps{std::move(*lap1), std::move(*lap2)};
}

QString CompareCaption(bool docked, const QString &regNr1, const TLapTimes &lap1, const QString &regNr2,
                       const TLapTimes &lap2, int ticksPerMs, int decimals)
{
    if (docked)
        return QStringLiteral("Compare Map");
    // All six texts go in with one call, so a "%1" inside a car number stays text and is not
    // replaced.
    return QStringLiteral("Compare 2 Laps: Car #%1 Lap %2 (%3) vs. Car #%4 Lap %5 (%6)")
        .arg(regNr1, QString::number(lap1.Lap), seconds(lap1, ticksPerMs, decimals), regNr2,
             QString::number(lap2.Lap), seconds(lap2, ticksPerMs, decimals));
}
