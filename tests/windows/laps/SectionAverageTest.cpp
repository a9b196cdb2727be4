/*
 * Runs AverageSectionTimes over a table of cases and compares every field of the result. The cases
 * fix how many of the best times are taken, how the mean, spread and median are rounded, and where
 * the two modes part: for two times the model's median is the larger one, the database's their
 * truncated mean.
 */
#include "windows/laps/SectionAverage.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

std::vector<qint32> tenTimes()
{
    std::vector<qint32> times(10);
    std::iota(times.begin(), times.end(), 100); // 100 ... 109
    return times;
}

struct Case
{
    const char *what;
    std::vector<qint32> times;
    // Up to 1 this is a fraction of the times, above 1 a number of them: 1 takes all ten, 3 takes
    // three. 0 still takes one.
    double averageCount;
    bool averaging;
    SectionAverageMode mode;
    int taken;
    // t05 and t10 are the means of the best five and ten times, 0 when fewer are taken: six taken
    // give t05 = 102 from 100 ... 104.
    qint32 value, t05, t10;
    // Empty, not 0, when fewer than two times are taken. The spread divides by n - 1 and drops the
    // decimals: 100 and 110 give the root of 50, 7.07, so 7.
    std::optional<qint32> sd, median;
};

} // namespace

TEST(SectionAverageTest, TakesTheBestTimesTheCountOrFractionAsks)
{
    using M = SectionAverageMode;
    const std::vector<Case> cases{
        // 100..105: 615 / 6 = 102.5, halves to even.
        {"fraction 0.5 of 10 takes 6", tenTimes(), 0.5, true, M::Model, 6, 102, 102, 0, 1, 102},
        {"fraction 1 takes all", tenTimes(), 1, true, M::Model, 10, 104, 102, 104, 3, 104},
        {"count 3 takes 3, no T05", tenTimes(), 3, true, M::Model, 3, 101, 0, 0, 1, 101},
        {"count above the times takes all", {100, 110}, 5, true, M::Database, 2, 105, 0, 0, 7, 105},
        {"count 0 takes the single best", tenTimes(), 0, true, M::Model, 1, 100, 0, 0, {}, {}},
        {"without averaging the single best", tenTimes(), 1, false, M::Database, 1, 100, 0, 0, {}, {}},
        {"one time: its value, no spread or median", {90}, 1, true, M::Model, 1, 90, 0, 0, {}, {}},
        {"two times in the model: the larger is the median",
         {100, 103},
         1,
         true,
         M::Model,
         2,
         102,
         0,
         0,
         2,
         103},
        {"two times in the database: their truncated mean",
         {100, 103},
         1,
         true,
         M::Database,
         2,
         102,
         0,
         0,
         2,
         101},
        {"four times in the model: the truncated mean",
         {100, 101, 102, 104},
         1,
         true,
         M::Model,
         4,
         102,
         0,
         0,
         1,
         101},
        {"spread of 100, 102, 104 is 2", {100, 102, 104}, 1, true, M::Model, 3, 102, 0, 0, 2, 102},
        {"no time", {}, 1, true, M::Model, 0, NoSectionTime, 0, 0, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const SectionAverage average = AverageSectionTimes(c.times, c.averageCount, c.averaging, c.mode);
        EXPECT_EQ(average.taken, c.taken);
        EXPECT_EQ(average.value, c.value);
        EXPECT_EQ(average.t05, c.t05);
        EXPECT_EQ(average.t10, c.t10);
        EXPECT_EQ(average.sd, c.sd);
        EXPECT_EQ(average.median, c.median);
    }
}
