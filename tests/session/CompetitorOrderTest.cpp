/*
 * Checks UpdateClassRank, which in one call drops unusable cars from LiveCompetitors, sorts the
 * rest by car number and enters their list indexes into ResultsOrder and BestTimeOrder at the slot
 * of their rank. The same call names the ClassLeaders entries by class number and keeps
 * TeamCarIndex on its car. The tests set up these shared globals, run the call and read them back.
 * DeleteCompetitor, which removes a single entry, is checked on its own.
 */
#include "session/CompetitorOrder.h"

#include "OrderTestModel.h"

namespace {

class CompetitorOrderTest : public OrderTestModel
{
protected:
    static std::vector<QString> liveNumbers()
    {
        std::vector<QString> numbers;
        for (const TCompetitorInfo &car : LiveCompetitors)
            numbers.push_back(car.Number);
        return numbers;
    }
};

} // namespace

TEST_F(CompetitorOrderTest, SortsByCarNumberWithoutXAndT)
{
    struct Case
    {
        std::initializer_list<const char *> numbers;
        std::initializer_list<const char *> expected;
    };
    // The keys compare as numbers once X and T are left out: X3 counts as 3 and comes before 10,
    // and 12T counts as 12. A comparison as text would put 10 before 2.
    const Case cases[] = {
        {{"1", "10", "2", "12T", "X3"}, {"1", "2", "X3", "10", "12T"}},
        {{"101", "99", "5", "12"}, {"5", "12", "99", "101"}},
        {{"7T", "7"}, {"7T", "7"}}, // equal keys keep their order
        {{"7", "7T"}, {"7", "7T"}},
        {{"x12", "12", "11"}, {"11", "x12", "12"}},
    };
    for (const Case &c : cases) {
        ResetModelGlobals();
        addCars(c.numbers);
        UpdateClassRank();
        EXPECT_EQ(liveNumbers(), listOf(c.expected)) << *c.numbers.begin();
    }
}

TEST_F(CompetitorOrderTest, Issue9DropsOnlyEntriesWithoutNumberOrWithoutAnyData)
{
    struct Case
    {
        const char *name;
        bool noCarNumber;
        bool noNames;
        int laps;
        int64_t elapsed;
        const char *status;
        bool kept;
    };
    // A car goes when its car number is empty, or when it has no name, no laps and an elapsed time
    // of -1. A time of 0 already counts as data, since -1 is the value for none.
    const Case cases[] = {
        {"named", false, false, 0, -1, "IN PIT", true},
        {"no car number", true, false, 5, 1000, "Active", false},
        {"nameless, nothing run", false, true, 0, -1, "Active", false},
        // Seen on track before its entry message: its laps must not be lost.
        {"nameless with laps", false, true, 3, 90000, "Active", true},
        {"nameless with a time", false, true, 0, 0, "Active", true},
        {"in pit without class", false, false, 0, -1, "IN PIT", true},
    };
    for (const Case &c : cases) {
        ResetModelGlobals();
        TCompetitorInfo &car = addCar(QStringLiteral("5"));
        if (c.noCarNumber)
            car.CarNumber.clear();
        if (c.noNames) {
            car.FirstName = QStringLiteral(" ");
            car.LastName.clear();
        }
        car.Laps = c.laps;
        car.ElapsedTime = c.elapsed;
        car.Status = QString::fromLatin1(c.status);
        // Car 9 stays in each case, so the size is 2 when car 5 is kept and 1 when it is dropped.
        addCar(QStringLiteral("9"));
        UpdateClassRank();
        EXPECT_EQ(LiveCompetitors.size(), c.kept ? 2 : 1) << c.name;
    }
}

TEST_F(CompetitorOrderTest, Issue9RanksFillTheirSlotsAndUnclaimedSlotsHoldNoCar)
{
    addCars({"1", "2", "3", "4", "5"});
    // The ranks run against the list order: index 0 gets rank 5 and index 4 gets rank 1, so slot n
    // must end up holding index 5 - n.
    for (qint32 i = 0; i < 5; ++i)
        LiveCompetitors[i].Rank = 5 - i;
    // Five ranks need only slots 0 to 5. The slots beyond start with a stale Index of 3, which
    // must turn into -1 while their Value is left alone.
    ResultsOrder.setLength(9);
    for (qint32 slot = 0; slot < 9; ++slot) {
        ResultsOrder[slot].Index = 3;
        ResultsOrder[slot].Value = 40 + slot;
    }

    UpdateClassRank();

    ASSERT_EQ(ResultsOrder.size(), 9); // never shortened
    for (qint32 slot = 1; slot <= 5; ++slot)
        EXPECT_EQ(ResultsOrder[slot].Index, 5 - slot);
    for (qint32 slot = 6; slot <= 8; ++slot) {
        EXPECT_EQ(ResultsOrder[slot].Index, -1) << slot;
        EXPECT_EQ(ResultsOrder[slot].Value, 40 + slot) << slot;
    }
}

TEST_F(CompetitorOrderTest, Issue9OutOfRangeRanksAndClassesAreSkipped)
{
    addCars({"1", "2", "3"});
    LiveCompetitors[0].OverallRank = 3;
    LiveCompetitors[1].OverallRank = 4; // beyond the field
    LiveCompetitors[1].Rank = 2000000000;
    LiveCompetitors[2].Rank = -4;
    LiveCompetitors[0].ClassNr = 4;
    LiveCompetitors[0].Class = QStringLiteral("GTD");
    LiveCompetitors[1].ClassNr = 1999999999;
    LiveCompetitors[2].ClassNr = 1;
    LiveCompetitors[2].Class = QStringLiteral("LMP2");
    ClassLeaders.setLength(2);

    UpdateClassRank();

    // Rank 3 is within the field of three cars, so the list grows to 3 + 1 slots and slot 3 names
    // the car at index 0. Rank 4 is skipped and adds no slot.
    ASSERT_EQ(BestTimeOrder.size(), 4);
    EXPECT_EQ(BestTimeOrder[3].Index, 0);
    EXPECT_EQ(ResultsOrder.size(), 0);
    // Class number 4 needs five entries, so the list grows from 2 to 5, and entries 2 and 3 are
    // filler with an empty name. The number 1999999999 is skipped instead of sizing the list.
    ASSERT_EQ(ClassLeaders.size(), 5);
    EXPECT_EQ(ClassLeaders[4].Class, QStringLiteral("GTD"));
    EXPECT_EQ(ClassLeaders[1].Class, QStringLiteral("LMP2"));
    EXPECT_TRUE(ClassLeaders[2].Class.isEmpty());
    EXPECT_TRUE(ClassLeaders[3].Class.isEmpty());
}

TEST_F(CompetitorOrderTest, Issue9TeamCarIndexFollowsItsCarThroughDropAndSort)
{
    addCars({"33", "", "21", "4"});
    LiveCompetitors[1].CarNumber.clear();
    TeamCarIndex = 2; // car 21

    UpdateClassRank();

    EXPECT_EQ(liveNumbers(), listOf({"4", "21", "33"}));
    // Car 21 was at index 2. After the entry without a number is dropped and the rest sorted, it
    // stands at index 1.
    EXPECT_EQ(TeamCarIndex, 1);

    TeamCarIndex = 0;
    LiveCompetitors[0].CarNumber.clear();
    UpdateClassRank();
    // The team car itself was dropped this time, so there is no entry to follow and the index
    // becomes -1.
    EXPECT_EQ(TeamCarIndex, -1);
}

TEST_F(CompetitorOrderTest, Issue9DeleteCompetitorMovesLaterEntriesDownAndIgnoresBadIndexes)
{
    addCars({"1", "2", "3"});
    for (qint32 index : {-1, 3, 99})
        DeleteCompetitor(index);
    EXPECT_EQ(liveNumbers(), listOf({"1", "2", "3"}));

    // The laps mark the entry, to show that the whole record moves from index 2 to 1 and not just
    // its number.
    LiveCompetitors[2].Laps = 17;
    DeleteCompetitor(1);
    EXPECT_EQ(liveNumbers(), listOf({"1", "3"}));
    EXPECT_EQ(LiveCompetitors[1].Laps, 17);
}
