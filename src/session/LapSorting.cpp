#include "session/LapSorting.h"

#include <algorithm>
#include <tuple>

namespace {

int64_t sortTime(const TLapTimes &lap)
{
    return lap.LapTime == 0 ? NoLapTime : lap.LapTime;
}

// "No time" goes last even where a real lap is slower (seven minutes at ten ticks per millisecond); the lap's
// index breaks ties, so equal times keep their lap order and the order is the same however it was reached.
bool sortsBefore(const TLapByTime &a, const TLapByTime &b)
{
    return std::tuple(a.LapTime == NoLapTime, a.LapTime, a.Index) <
           std::tuple(b.LapTime == NoLapTime, b.LapTime, b.Index);
}

} // namespace

void SortIntegers(QList<int32_t> &values, int last)
{
    last = int(std::min<qsizetype>(last, values.size() - 1));
    if (last < 1)
        return;
    std::sort(values.begin(), values.begin() + last + 1);
}

void LapTimeOrder::rebuild(const TLapTimesArray &laps)
{
    m_laps.clear();
    m_laps.reserve(laps.size());
    m_timeOf.resize(std::size_t(laps.size()));
    for (qsizetype i = 0; i < laps.size(); ++i) {
        m_laps.append({sortTime(laps[i]), int32_t(i)});
        m_timeOf[std::size_t(i)] = m_laps.last().LapTime;
    }
    std::sort(m_laps.begin(), m_laps.end(), sortsBefore);
}

void LapTimeOrder::update(const TLapTimesArray &laps, qsizetype from)
{
    // The order holds laps 0 .. known - 1; a list that lost laps was replaced or cut, so it is sorted anew.
    const qsizetype known = m_laps.size();
    if (known == 0 || known > laps.size()) {
        rebuild(laps);
        return;
    }
    // In lap order, with each lap's place found from the time it was placed with: no lap record is read
    // out of order, and a lap that kept its time costs one comparison.
    for (qsizetype i = std::max<qsizetype>(from, 0); i < known; ++i) {
        const int64_t placed = m_timeOf[std::size_t(i)];
        if (sortTime(laps[i]) == placed)
            continue;
        m_laps.erase(
            std::lower_bound(m_laps.cbegin(), m_laps.cend(), TLapByTime{placed, int32_t(i)}, sortsBefore));
        place(laps, i);
    }
    for (qsizetype i = known; i < laps.size(); ++i)
        place(laps, i);
}

void LapTimeOrder::place(const TLapTimesArray &laps, qsizetype index)
{
    const TLapByTime entry{sortTime(laps[index]), int32_t(index)};
    m_laps.insert(std::upper_bound(m_laps.cbegin(), m_laps.cend(), entry, sortsBefore) - m_laps.cbegin(),
                  entry);
    if (m_timeOf.size() <= std::size_t(index))
        m_timeOf.resize(std::size_t(index) + 1);
    m_timeOf[std::size_t(index)] = entry.LapTime;
}

TLapTimesArray LapTimeOrder::records(const TLapTimesArray &laps) const
{
    std::vector<TLapTimes> sorted;
    sorted.reserve(std::size_t(m_laps.size()));
    for (const TLapByTime &entry : m_laps) {
        if (!laps.isValidIndex(entry.Index))
            continue;
        sorted.push_back(laps[entry.Index]);
        sorted.back().LapTime = entry.LapTime;
    }
    return TLapTimesArray(std::move(sorted));
}
