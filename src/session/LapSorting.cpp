#include "session/LapSorting.h"

#include <algorithm>

void SortIntegers(QList<int32_t> &values, int last)
{
    last = int(std::min<qsizetype>(last, values.size() - 1));
    if (last < 1)
        return;
    std::sort(values.begin(), values.begin() + last + 1);
}

void SortLapsByTime(TLapTimesArray &laps)
{
    if (laps.size() < 2) {
        laps = laps.copy();
        return;
    }
    // The order is worked out on keys and each lap copied once into storage of its own: a lap record is
    // large, and this runs at every completed lap of every car. The list copied from keeps its order and
    // its zero times. "No time" goes last even where a real lap is slower (seven minutes at ten ticks per
    // millisecond); the lap's index breaks ties, so equal times keep their lap order.
    struct Key
    {
        bool untimed;
        int64_t time;
        qsizetype index;
        auto operator<=>(const Key &) const = default;
    };
    std::vector<Key> order;
    order.reserve(std::size_t(laps.size()));
    for (qsizetype i = 0; i < laps.size(); ++i) {
        const int64_t time = laps[i].LapTime == 0 ? NoLapTime : laps[i].LapTime;
        order.push_back({time == NoLapTime, time, i});
    }
    std::sort(order.begin(), order.end());
    std::vector<TLapTimes> sorted;
    sorted.reserve(order.size());
    for (const Key &key : order) {
        sorted.push_back(laps[key.index]);
        sorted.back().LapTime = key.time;
    }
    laps = TLapTimesArray(std::move(sorted));
}
