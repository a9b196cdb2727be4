#include "session/LastLapOrder.h"

#include "OrderTestModel.h"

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
