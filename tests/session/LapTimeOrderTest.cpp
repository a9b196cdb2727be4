#include "session/LapSorting.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

TLapTimesArray lapsOf(const std::vector<int64_t> &times)
{
    TLapTimesArray laps;
    for (qsizetype i = 0; i < qsizetype(times.size()); ++i) {
        TLapTimes lap;
        lap.Lap = int32_t(i);
        lap.LapTime = times[std::size_t(i)];
        laps.append(lap);
    }
    return laps;
}

std::vector<int64_t> timesOf(const LapTimeOrder &order)
{
    std::vector<int64_t> times;
    for (const TLapByTime &entry : order)
        times.push_back(entry.LapTime);
    return times;
}

LapTimeOrder sortedAnew(const TLapTimesArray &laps)
{
    LapTimeOrder order;
    order.rebuild(laps);
    return order;
}

TEST(LapTimeOrder, LapsWithoutTimeSortLastWhateverTheUnit)
{
    struct Case
    {
        std::vector<int64_t> times;
        std::vector<int64_t> sorted;
    };
    const Case cases[] = {
        {{95000, 0, 93000}, {93000, 95000, NoLapTime}},
        {{0, 95000, 0, 93000}, {93000, 95000, NoLapTime, NoLapTime}}, // a zero inside the range too
        {{0, 7 * 60 * 10000}, {7 * 60 * 10000, NoLapTime}},           // seven minutes at ten ticks per ms
        {{NoLapTime, 93000}, {93000, NoLapTime}},                     // a list sorted before
        {{0}, {NoLapTime}},
        {{}, {}},
    };
    for (const Case &c : cases) {
        const TLapTimesArray laps = lapsOf(c.times);
        const LapTimeOrder order = sortedAnew(laps);
        EXPECT_EQ(timesOf(order), c.sorted);
        // The records a snapshot stores carry the sort times; the laps themselves keep theirs.
        const TLapTimesArray records = order.records(laps);
        ASSERT_EQ(records.size(), qsizetype(c.sorted.size()));
        for (qsizetype i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].LapTime, c.sorted[std::size_t(i)]);
            EXPECT_EQ(records[i].Lap, order[i].Index);
        }
        if (!laps.isEmpty()) {
            EXPECT_EQ(laps[0].LapTime, c.times[0]);
        }
    }
}

TEST(LapTimeOrder, EqualLapTimesKeepTheirLapOrder)
{
    const LapTimeOrder order = sortedAnew(lapsOf({90000, 80000, 90000, 0, 80000}));
    std::vector<int32_t> indexes;
    for (const TLapByTime &entry : order)
        indexes.push_back(entry.Index);
    EXPECT_EQ(indexes, (std::vector<int32_t>{1, 4, 0, 2, 3}));
}

// Each step changes the laps the way the model does between two completed laps; the update must give
// exactly the order a full sort of the changed laps gives, and keep its old times until it runs.
TEST(LapTimeOrder, UpdateGivesTheOrderOfAFullSort)
{
    struct Step
    {
        const char *what;
        std::function<void(TLapTimesArray &)> change;
    };
    const Step steps[] = {
        {"a completed lap", [](TLapTimesArray &l) { l[3].LapTime = 91000; }},
        {"laps ahead without a time", [](TLapTimesArray &l) { l.setLength(l.size() + 10); }},
        {"the next lap, faster than all", [](TLapTimesArray &l) { l[4].LapTime = 80000; }},
        {"lap 0 takes lap 1's record, lap 1 loses its time",
         [](TLapTimesArray &l) {
             l[0] = l[1];
             l[1].LapTime = 0;
         }},
        {"a past lap corrected to equal another", [](TLapTimesArray &l) { l[2].LapTime = 80000; }},
        {"a time at the no-time value", [](TLapTimesArray &l) { l[5].LapTime = NoLapTime; }},
        {"a negative time", [](TLapTimesArray &l) { l[6].LapTime = -5; }},
        {"the list cut short", [](TLapTimesArray &l) { l.setLength(4); }},
        {"the list replaced by a longer one", [](TLapTimesArray &l) { l = lapsOf({0, 3, 1, 2, 0, 5, 4}); }},
        {"the list emptied", [](TLapTimesArray &l) { l.clear(); }},
        {"laps after an empty list", [](TLapTimesArray &l) { l = lapsOf({0, 92000}); }},
    };
    TLapTimesArray laps = lapsOf({0, 95000, 93000, 0});
    LapTimeOrder order;
    order.update(laps);
    for (const Step &step : steps) {
        const LapTimeOrder before = order;
        step.change(laps);
        EXPECT_EQ(order, before) << step.what << ": the order keeps its times until it is updated";
        order.update(laps);
        EXPECT_EQ(order, sortedAnew(laps)) << step.what;
    }
}

// Many random changes of the kinds above, against a full sort after each.
TEST(LapTimeOrder, RandomChangesMatchAFullSort)
{
    std::mt19937 random(14);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int64_t> time(-2, 12); // few values: many ties
    TLapTimesArray laps;
    LapTimeOrder order;
    for (int step = 0; step < 3000; ++step) {
        const int k = kind(random);
        if (k < 4 || laps.isEmpty()) {
            laps.append({});
            laps.last().LapTime = time(random) * 1000;
        } else if (k < 8) {
            laps[std::uniform_int_distribution<qsizetype>(0, laps.size() - 1)(random)].LapTime =
                time(random) * 1000;
        } else if (k == 8) {
            laps.setLength(laps.size() + 3);
        } else if (step % 7 == 0) {
            laps.setLength(laps.size() / 2);
        }
        order.update(laps);
        ASSERT_EQ(order, sortedAnew(laps)) << "step " << step;
    }
}

// As the completed-lap handler updates it: told the lap it wrote, the order looks at that lap and the ones
// after it only, and still gives the order of a full sort, also when the lap is written again later.
TEST(LapTimeOrder, UpdateFromTheWrittenLapMatchesAFullSort_Issue143)
{
    std::mt19937 random(143);
    std::uniform_int_distribution<int64_t> time(88, 92); // ties
    TLapTimesArray laps = lapsOf({0});
    LapTimeOrder order;
    order.update(laps);
    for (int lap = 1; lap < 400; ++lap) {
        // The laps ahead come with the sections and crossings before the lap is completed.
        if (laps.size() <= lap + 1)
            laps.setLength(lap + 10);
        int written = lap;
        if (lap % 9 == 0)
            written = std::uniform_int_distribution<int>(1, lap)(random); // a lap sent again
        laps[written].LapTime = time(random) * 1000;
        order.update(laps, written);
        ASSERT_EQ(order, sortedAnew(laps)) << "lap " << lap;
    }
}

} // namespace
