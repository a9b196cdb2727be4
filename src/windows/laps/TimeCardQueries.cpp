/*
 * Turns what the user picks or types on a time card into query text, a lap count, car numbers and
 * a row filter. Comparing laps is a chain: the answer is split, its moment becomes ticks, a lap
 * end is looked up from that moment for a car, and two such ends bound the rows. The functions
 * keep no state, so the caller must pass the same ticks per millisecond for the moment and the
 * range.
 */
#include "windows/laps/TimeCardQueries.h"

#include "common/NumberText.h"
#include "common/TimeText.h"

#include <cmath>
#include <limits>

QString TimeCardFilterQuery(TimeCardFilter filter, const QString &table, int topLaps)
{
    const QString all = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" T1 WHERE ");
    switch (filter) {
    case TimeCardFilter::GreenLaps:
        return all + QStringLiteral("Flag='G'");
    case TimeCardFilter::NonGreenLaps:
        return all + QStringLiteral("Flag<>'G'");
    case TimeCardFilter::PushToPassLaps:
        return all + QStringLiteral("OT_Used>0");
    case TimeCardFilter::NonPushToPassLaps:
        return all + QStringLiteral("OT_Used=0");
    case TimeCardFilter::TopLaps:
        // The inner query depends on the car of the outer row, so the limit applies per car: with
        // 3 asked and two cars on the card, each keeps its own three fastest laps.
        return all + QStringLiteral("Lap IN (SELECT Lap FROM ") + table +
               QStringLiteral(" T2 WHERE T1.Car=T2.Car ORDER BY LapTime LIMIT %1)").arg(topLaps);
    }
    return {};
}

std::optional<int> ReadTopLapsAnswer(const QString &text)
{
    const std::optional<qint32> laps = ReadInt32(text.trimmed());
    if (!laps || *laps < 1)
        return std::nullopt;
    return *laps;
}

CompareAnswer ParseCompareAnswer(const QString &answer)
{
    CompareAnswer parsed;
    const qsizetype first = answer.indexOf(u',');
    if (first < 0) {
        parsed.car1 = answer.trimmed();
        return parsed;
    }
    parsed.car1 = answer.left(first).trimmed();
    const QString rest = answer.mid(first + 1);
    const qsizetype second = rest.indexOf(u',');
    if (second < 0) {
        parsed.car2 = rest.trimmed();
        return parsed;
    }
    // An answer of 12,,10:00 gives a second car that is set but empty, which differs from no
    // second car at all.
    parsed.car2 = rest.left(second).trimmed();
    parsed.moment = rest.mid(second + 1);
    return parsed;
}

std::optional<qint32> CompareMomentTicks(const QString &text, int ticksPerMs)
{
    const std::optional<double> seconds = ReadTimeTextSeconds(text.trimmed());
    if (!seconds)
        return std::nullopt;
    const double ticks = std::round(*seconds * 1000.0 * std::max(ticksPerMs, 1));
    // Checked while still a double, because casting a value outside 32 bits is undefined. At 10
    // ticks per ms the limit is about 214748 seconds.
    if (!std::isfinite(ticks) || ticks < std::numeric_limits<qint32>::min() ||
        ticks > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(ticks);
}

qint64 LapEndAtOrAfter(const TLapTimesArray &laps, qint64 moment)
{
    const qsizetype count = laps.size();
    if (count == 0)
        return 0;
    for (qsizetype i = 0; i < count; ++i) {
        // With ends 100, 200 and 300, a moment of 150 gives 200, while 50 stops at entry 0 and
        // gives 300.
        if (laps[i].ElapsedTime < moment)
            continue;
        if (i >= 1)
            return laps[i].ElapsedTime;
        break;
    }
    return laps[count - 1].ElapsedTime;
}

ResultTable::Filter CompareRangeFilter(const ResultTable &table, qint64 end1, qint64 end2, int ticksPerMs)
{
    const double perSecond = 1000.0 * std::max(ticksPerMs, 1);
    const qint64 lo = std::min(end1, end2);
    const qint64 hi = std::max(end1, end2);
    const int elapsed = table.fieldIndex(u"ElapsedTime");
    // The rows hold seconds; back in ticks a lap ending exactly on a bound is on it, whichever way its
    // seconds were rounded.
    return [elapsed, lo, hi, perSecond](const ResultTable &rows, int row) {
        const qint64 ticks = std::llround(rows.number(row, elapsed) * perSecond);
        return ticks >= lo && ticks <= hi;
    };
}
