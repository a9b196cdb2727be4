/*
 * Drives SortByProjectedPosition over small hand-made fields and reads back the order list it
 * builds. Each test fills the live cars through addCars, then calls sorted, which sets the run
 * type and flag, refreshes the display view, sorts and turns the order slots into car numbers.
 * Ranks written by the sort are checked on the live cars, not on the view.
 */
#include "OrderTestModel.h"
#include "session/ProjectedOrders.h"

namespace {

struct Car
{
    const char *number;
    int32_t crossingLap;
    int32_t line;
    int64_t lastLineTime;
    int64_t tod;
    int32_t projectedBest;
};

class ProjectedOrder : public OrderTestModel
{
protected:
    // Hides the base class addCars that takes numbers only. The reference from addCar points into
    // LiveCompetitors, so each car is filled completely before the next one is appended.
    void addCars(std::initializer_list<Car> cars)
    {
        for (const Car &car : cars) {
            TCompetitorInfo &c = addCar(QString::fromLatin1(car.number));
            c.CrossingLap = car.crossingLap;
            c.Telemetry.LastTimeLineIndex = car.line;
            c.LastLineTime = car.lastLineTime;
            c.TOD = car.tod;
            c.ProjectedBestTime = car.projectedBest;
        }
    }
    std::vector<QString> sorted(const char *runType, const char *flag)
    {
        LiveSessionInfo.RunType = QString::fromLatin1(runType);
        LiveSessionInfo.TrackStatus = QString::fromLatin1(flag);
        // The view takes its copy of the session record here, so run type and flag must be set
        // before this call.
        liveView();
        SortByProjectedPosition();
        // The leading colons pick the global order list; inside this class the plain name means
        // the fixture itself.
        return numbersOf(::ProjectedOrder);
    }
};

} // namespace

// In a race: lap, then line, then who reached the line first, then the time of day of the last lap; a car
// that crossed no line is placed by its lap only.
TEST_F(ProjectedOrder, RaceOrderOnTheRoad)
{
    addCars({{"1", 5, 2, 500, 0, 0},
             {"2", 5, 3, 400, 0, 0},
             {"3", 6, 0, 100, 0, 0},
             {"4", 5, 3, 300, 0, 0},
             {"5", 5, 3, 300, 10, 0},
             {"6", 5, 3, 300, 5, 0},
             {"7", 5, -1, 0, 0, 0}});
    EXPECT_EQ(sorted("R", "G"), listOf({"3", "4", "6", "5", "2", "1", "7"}));
    EXPECT_EQ(LiveCompetitors[2].ProjectedRank, 1);
    EXPECT_EQ(LiveCompetitors[2].ProjectedOrderRank, 1);
}

TEST_F(ProjectedOrder, OtherSessionsByProjectedBestTime)
{
    // Best times of 90000 and 91000 come first; cars 1 and 3 have 0, meaning no time, and follow
    // in the order they were added.
    addCars({{"1", 0, 0, 0, 0, 0}, {"2", 0, 0, 0, 0, 91000}, {"3", 0, 0, 0, 0, 0}, {"4", 0, 0, 0, 0, 90000}});
    // Taken before the sort, so the last check can tell that the field was left as it was.
    const int32_t projectedRank = LiveCompetitors[1].ProjectedRank;
    EXPECT_EQ(sorted("P", "G"), listOf({"4", "2", "1", "3"}));
    EXPECT_EQ(LiveCompetitors[1].ProjectedOrderRank, 2);
    EXPECT_EQ(LiveCompetitors[1].ProjectedRank, projectedRank) << "outside a race the projection owns it";
}

TEST_F(ProjectedOrder, NoFlagCautionOrNotStartedKeepsTheOrder)
{
    addCars({{"1", 0, 0, 0, 0, 0}, {"2", 0, 0, 0, 0, 90000}});
    // The list is emptied before each flag, so an empty result shows that the sort placed nobody;
    // a rebuilt list would name both cars.
    for (const char *flag : {"", "C", "U"}) {
        ::ProjectedOrder.clear();
        EXPECT_TRUE(sorted("P", flag).empty()) << flag;
    }
}
