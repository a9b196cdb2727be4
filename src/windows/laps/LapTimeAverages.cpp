/*
 * Computes the averages side of the lap times window: it sorts laps into green and yellow, sets
 * how many laps a top average takes, adds up a car's fastest laps and fills the ranking header.
 * The header is built from the per-car records by two independent rankings, one by best time and
 * one by average, which write different cells of the same columns. So one column can name two
 * different cars. The functions keep no state between calls.
 */
#include "windows/laps/LapTimeAverages.h"

#include "common/FormatFixed.h"

#include <algorithm>
#include <cmath>

namespace {

// Records passing `keep`, ordered by `key`; records with equal keys stay in the order they were made.
template <typename Key, typename Keep>
QList<const AverageTimesRecord *> ranked(const QList<AverageTimesRecord> &records, Key key, Keep keep)
{
    // The pointers lead into `records`, so the result must not outlive that list or any change to
    // it.
    QList<const AverageTimesRecord *> list;
    for (const AverageTimesRecord &record : records)
        if (keep(record))
            list.append(&record);
    // Ascending, so the fastest comes first; idx settles equal keys even when the records are
    // listed in another order.
    std::stable_sort(list.begin(), list.end(), [&](const AverageTimesRecord *a, const AverageTimesRecord *b) {
        return std::pair(key(*a), a->idx) < std::pair(key(*b), b->idx);
    });
    return list;
}

} // namespace

LapClass ClassifyLap(qint64 lapTime, QStringView lapStatus, QStringView trackStatus, QChar previousTrack,
                     QChar previousLap, qint64 maxLapTime)
{
    if (lapTime <= 0 || lapTime >= maxLapTime)
        return LapClass::None;
    // A red track rules out green just as yellow does, but it never makes a lap yellow.
    const bool caution = trackStatus == u"Y" || trackStatus == u"R";
    if (lapStatus != u"P" && !caution && previousTrack == u'G' && previousLap == u'T')
        return LapClass::Green;
    // The lap's own status isn't looked at here, so a pit lap under yellow counts. A yellow lap
    // straight after a green one falls through to None.
    if (trackStatus == u"Y" && previousTrack == u'Y')
        return LapClass::Yellow;
    return LapClass::None;
}

AverageLapCount LapsToAverageOf(double fraction, int count, int classLeaderLaps, int leaderLap)
{
    AverageLapCount result{count, {}};
    if (fraction <= 0) {
        result.caption = QStringLiteral("# Laps To Average (%1Laps)").arg(count);
        return result;
    }
    // Half to even, as the count was always rounded.
    const double laps = classLeaderLaps >= 0 ? fraction * classLeaderLaps : fraction * leaderLap - 1;
    // 12.5 becomes 12 and 13.5 becomes 14 in the default rounding mode. Only the leader branch can
    // go below 0: a quarter of 0 laps less one is -1, which turns into 9999 and also shows in the
    // caption.
    result.count = int(std::nearbyint(laps));
    if (result.count < 0)
        result.count = 9999;
    const QString share =
        fraction == 1.0 ? QStringLiteral("100") : QString::number(qint64(std::nearbyint(fraction * 100)));
    result.caption = QStringLiteral("# Laps To Average (%1Laps, %2%)").arg(result.count).arg(share);
    return result;
}

TopTally TopAverageTally(const QList<SortedLap> &sorted, qint64 fastTime, bool sectionAnalysis,
                         qint64 lapTimeCap, int wanted)
{
    TopTally tally;
    // Stopping at k + 1 leaves out the last entry and also copes with an empty list. When the laps
    // run out first, the count stays below `wanted`; with none counted, `best` keeps its starting
    // maximum.
    for (qsizetype k = 0; k + 1 < sorted.size() && tally.count < wanted; ++k) {
        const SortedLap &entry = sorted[k];
        if (!entry.countable || (!sectionAnalysis && entry.time < fastTime) || entry.time < 1 ||
            entry.time >= lapTimeCap)
            continue;
        ++tally.count;
        tally.sum += entry.time;
        tally.best = std::min(tally.best, entry.time);
    }
    return tally;
}

QString TopAverageLabel(const QString &nr, qint32 average, qint32 firstAverage)
{
    // The gap is divided by the car's own average: 102000 against 100000 is 2000 / 102000, or
    // 1.96. The average must not be 0; RankingHeader passes only those above 0.
    return nr + QStringLiteral(" (") + FormatFixed(double(average - firstAverage) / average * 100, 6, 2) +
           u')';
}

QList<RankingColumn> RankingHeader(const QList<AverageTimesRecord> &records, int topLapsToAverage,
                                   const LapTimesFormat &format, bool towRows, int *averageRanked)
{
    QList<RankingColumn> columns;
    // Adds empty columns as needed, since the two rankings can differ in length. Adding one may
    // move the others, so a reference taken here must not be used after a later call that grows
    // the list.
    const auto column = [&](qsizetype k) -> RankingColumn & {
        while (columns.size() <= k)
            columns.append(RankingColumn{});
        return columns[k];
    };
    // Turns miles per tick into miles, or kilometres, per hour. At 1 tick per ms, 2.5 miles in
    // 45000 ticks is 2.5 / 45000 * 3600000 = 200 mph.
    const double factor = 3600000.0 * format.ticksPerMs * (format.metric ? 1.609344 : 1.0);

    const auto byBest = ranked(
        records, [](const AverageTimesRecord &r) { return r.bestTime; },
        [](const AverageTimesRecord &r) { return r.bestTime > 0; });
    for (qsizetype k = 0; k < byBest.size(); ++k) {
        const AverageTimesRecord &r = *byBest[k];
        RankingColumn &cells = column(k);
        cells[2] = r.nr;
        const bool towCells = towRows && r.nonTow > 0 && r.bestTime > 0;
        if (format.showSpeed) {
            // A section without a length gives no speed, so the column keeps the car number and
            // its other best-time cells stay empty.
            if (format.sectionValid && format.sectionLength <= 0)
                continue;
            const double miles = format.lapLength();
            cells[3] = format.speed(miles, r.bestTime);
            if (towCells) {
                cells[4] = format.speed(miles, r.nonTow);
                // The difference of two speeds, positive when the best lap beats the one without
                // tow: 45000 against 45500 ticks over 2.5 miles is 200 - 197.802 = 2.198 mph. The
                // time form below has the opposite sign, here -500 ticks.
                cells[5] = FormatFixed((1.0 / r.bestTime - 1.0 / r.nonTow) * miles * factor, 7, 3);
            }
        } else {
            cells[3] = format.cutLast(format.time(r.bestTime, 7));
            if (towCells) {
                cells[4] = format.hundredths ? format.seconds(r.nonTow, format.reportDigits)
                                             : format.time(r.nonTow, 7);
                cells[5] = format.hundredths ? format.seconds(r.bestTime - r.nonTow, format.reportDigits)
                                             : format.time(r.bestTime - r.nonTow, 7);
            }
        }
    }

    const double averageMiles =
        format.sectionValid && format.sectionLength > 0 ? format.sectionLength : format.trackLength;
    const auto averageText = [&](qint32 ticks, bool fixedHundredths) {
        if (format.showSpeed && ticks > 0)
            return format.speed(averageMiles, ticks);
        if (fixedHundredths && format.hundredths)
            return format.seconds(ticks, 2);
        return format.cutLast(format.time(ticks, 7));
    };
    qsizetype listed = 0;
    // A count below 1 ranks by averageTime; otherwise only cars with a top average are listed.
    if (topLapsToAverage < 1) {
        const auto byAverage = ranked(
            records, [](const AverageTimesRecord &r) { return r.averageTime; },
            [](const AverageTimesRecord &r) { return r.averageTime > 0; });
        for (qsizetype k = 0; k < byAverage.size(); ++k) {
            column(k)[0] = byAverage[k]->nr;
            column(k)[1] = averageText(byAverage[k]->averageTime, false);
        }
        listed = byAverage.size();
    } else {
        // Counting a missing top average as 0 lets the filter drop it, so the dereferences below
        // always find a value.
        const auto byTop = ranked(
            records, [](const AverageTimesRecord &r) { return r.averageTopTimes.value_or(0); },
            [](const AverageTimesRecord &r) { return r.averageTopTimes.value_or(0) > 0; });
        for (qsizetype k = 0; k < byTop.size(); ++k) {
            const qint32 average = *byTop[k]->averageTopTimes;
            // The first car shows its plain number, as the others are measured against it.
            column(k)[0] =
                k == 0 ? byTop[k]->nr : TopAverageLabel(byTop[k]->nr, average, *byTop[0]->averageTopTimes);
            column(k)[1] = averageText(average, true);
        }
        listed = byTop.size();
    }
    // This can be less than the number of columns, which also covers the best-time ranking.
    if (averageRanked)
        *averageRanked = int(listed);
    return columns;
}
