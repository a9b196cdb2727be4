/*
 * Collects one time per car, by list index, and ranks that list: ranks sorts the timed cars for
 * the whole field, while rankOf counts for a single car without sorting. Both compare through
 * ahead, so they give a car the same rank.
 */
#include "session/ShownLapRanks.h"

#include "session/ShownLap.h"

#include <algorithm>

namespace {

// Each car's time, 0 for none.
using Times = std::vector<qint64>;

Times lapTimes(const ArrayOfCompetitors &cars, LapSlot slot, int ticksPerMs)
{
    Times times;
    times.reserve(size_t(cars.size()));
    for (const TCompetitorInfo &car : cars)
        times.push_back(ShownLapTime(car, slot, ticksPerMs));
    return times;
}

Times sectionTimes(const ArrayOfCompetitors &cars, LapSlot slot, int section, int ticksPerMs)
{
    Times times;
    times.reserve(size_t(cars.size()));
    for (const TCompetitorInfo &car : cars) {
        const qint64 time = (car.*slot).sectionTime(section);
        times.push_back(IsShownTime(time, ticksPerMs) ? time : 0);
    }
    return times;
}

// The one rule: whether car a ranks ahead of car b, both with a time.
bool ahead(const Times &times, size_t a, size_t b)
{
    // The list index settles equal times, so no two cars tie and std::sort, which is not stable,
    // still has just one possible result.
    return times[a] < times[b] || (times[a] == times[b] && a < b);
}

// Sorts indices rather than times, so each rank can be written back at its car's place: times 900,
// 0, 850, 900 give ranks 2, 0, 1, 3.
std::vector<int> ranks(const Times &times)
{
    std::vector<size_t> timed;
    for (size_t i = 0; i < times.size(); ++i) {
        if (times[i] != 0)
            timed.push_back(i);
    }
    std::sort(timed.begin(), timed.end(), [&](size_t a, size_t b) { return ahead(times, a, b); });
    std::vector<int> result(times.size(), 0);
    for (size_t k = 0; k < timed.size(); ++k)
        result[timed[k]] = int(k + 1);
    return result;
}

int rankOf(const Times &times, qsizetype car)
{
    if (car < 0 || size_t(car) >= times.size() || times[size_t(car)] == 0)
        return 0;
    // One more than the number of timed cars ahead; a car is never ahead of itself. With times
    // 900, 0, 850, 900 the last car has two ahead and gets 3.
    int rank = 1;
    for (size_t i = 0; i < times.size(); ++i) {
        if (times[i] != 0 && ahead(times, i, size_t(car)))
            ++rank;
    }
    return rank;
}

} // namespace

std::vector<int> LapTimeRanks(const ArrayOfCompetitors &cars, LapSlot slot, int ticksPerMs)
{
    return ranks(lapTimes(cars, slot, ticksPerMs));
}

std::vector<int> SectionTimeRanks(const ArrayOfCompetitors &cars, LapSlot slot, int section, int ticksPerMs)
{
    return ranks(sectionTimes(cars, slot, section, ticksPerMs));
}

int LapTimeRank(const ArrayOfCompetitors &cars, qsizetype car, LapSlot slot, int ticksPerMs)
{
    return rankOf(lapTimes(cars, slot, ticksPerMs), car);
}

int SectionTimeRank(const ArrayOfCompetitors &cars, qsizetype car, LapSlot slot, int section, int ticksPerMs)
{
    return rankOf(sectionTimes(cars, slot, section, ticksPerMs), car);
}

void PlaceUntimedLast(std::vector<int> &ranks)
{
    // Counted before the loop fills in places: ranks 2, 0, 1, 0 hold two ranked cars, so the zeros
    // become 3 and 4.
    int next = int(std::count_if(ranks.begin(), ranks.end(), [](int rank) { return rank > 0; })) + 1;
    for (int &rank : ranks) {
        if (rank == 0)
            rank = next++;
    }
}
