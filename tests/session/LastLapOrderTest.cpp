#include "session/LastLapOrder.h"

#include "OrderTestModel.h"
#include "RecordInsertion.h"

// Session time 1000 s: cars that crossed the line within two of their lap times come first by lap time;
// the others are placed by running position, "active" in lower case is never current, and a car with an
// impossible lap time stays where it was appended.
TEST_F(OrderTestModel, LastLapOrder)
{
    LiveSessionInfo.ElapsedSeconds = 1000;
    struct Car
    {
        const char *number;
        const char *status;
        int64_t lapTime;
        int64_t elapsed;
        int32_t rank;
    } const cars[] = {
        {"1", "Active", 90000, 950000, 3},      {"2", "Active", 85000, 990000, 2},
        {"3", "Active", 80000, 500000, 6},      {"4", "active", 70000, 990000, 4},
        {"5", "Active", 2000000000, 990000, 5},
    };
    for (const Car &car : cars) {
        TCompetitorInfo &c = addCar(QString::fromLatin1(car.number));
        c.Status = QString::fromLatin1(car.status);
        c.LapTime = car.lapTime;
        c.ElapsedTime = car.elapsed;
        c.Rank = car.rank;
    }
    liveView();
    SortByLastLapTime();
    EXPECT_EQ(numbersOf(LastLapOrder), listOf({"2", "1", "4", "3", "5"}));
    EXPECT_EQ(LiveCompetitors[1].LastLapRank, 1);
    EXPECT_EQ(LiveCompetitors[4].LastLapRank, 5);
}

namespace {

// The rule read straight from the records, each comparison re-testing the status and working out the times
// again.
std::vector<int32_t> lastLapOrderFromRecords(const ArrayOfCompetitors &cars, double now)
{
    const auto active = [](const TCompetitorInfo &c) { return c.Status == u"Active"; };
    const auto current = [&](const TCompetitorInfo &c) {
        return c.LapTime > 0 && active(c) && double(c.ElapsedTime) + 2.0 * double(c.LapTime) > now;
    };
    return PlaceOnRecords(
        cars, [](const TCompetitorInfo &c) { return !c.CarNumber.isEmpty(); },
        [&](const TCompetitorInfo &a, const TCompetitorInfo &b) {
            if (double(a.LapTime) > 1073741823.5)
                return Placing::Skip;
            if (current(a)) {
                const bool ahead = b.LapTime == 0 || !active(b) ||
                                   double(b.ElapsedTime) + 2.0 * double(b.LapTime) < now ||
                                   a.LapTime < b.LapTime;
                return ahead ? Placing::Ahead : Placing::Stop;
            }
            if (active(a) && double(a.ElapsedTime) + 2.0 * double(a.LapTime) >= now)
                return Placing::Stop;
            return a.Rank < b.Rank ? Placing::Ahead : Placing::Stop;
        });
}

} // namespace

// Cars drawn from small pools, so that equal lap times, equal ranks, lap times of 0, negative and
// impossible, inactive and unnumbered cars and a last crossing exactly two lap times ago all meet, at several
// session times; every other round all cars run, so at first all are current. The order and every car's rank
// are those of the rule read from the records.
TEST_F(OrderTestModel, LastLapOrderEqualsTheRuleReadFromTheRecords)
{
    const int64_t lapTimes[] = {0, -1000, 80000, 80000, 85000, 90000, 2000000000, 1073741824};
    const int64_t runningLapTimes[] = {80000, 80000, 85000, 85000, 90000, 90000, 2000000000, 1073741824};
    const int64_t elapsed[] = {0, 500000, 840000, 850000, 990000, 1000000, 1000100};
    const char *const statuses[] = {"Active", "Active", "active", "In Pit", ""};
    const double sessionSeconds[] = {0, 1000, 1000.1, 1160, 5000};
    PoolDraw draw(14);
    for (int round = 0; round < 400; ++round) {
        const bool running = round % 2 == 0;
        LiveCompetitors.clear();
        const int count = draw.between(0, 14);
        for (int i = 0; i < count; ++i) {
            TCompetitorInfo &c = addCar(QString::number(i + 1));
            c.Status = QString::fromLatin1(running ? "Active" : draw(statuses));
            c.LapTime = running ? draw(runningLapTimes) : draw(lapTimes);
            c.ElapsedTime = draw(elapsed);
            c.Rank = draw.between(0, 6);
            c.LastLapRank = -7;
            if (!running && draw.between(0, 9) == 0)
                c.CarNumber.clear();
        }
        for (const double seconds : sessionSeconds) {
            LiveSessionInfo.ElapsedSeconds = seconds;
            liveView();
            SortByLastLapTime();
            const std::vector<int32_t> expected = lastLapOrderFromRecords(LiveCompetitors, seconds * 1000);
            ASSERT_EQ(SlotsOf(LastLapOrder), expected) << "round " << round << ", " << seconds << " s";
            for (std::size_t k = 0; k < expected.size(); ++k)
                ASSERT_EQ(LiveCompetitors[expected[k]].LastLapRank, int32_t(k + 1));
        }
    }
}
