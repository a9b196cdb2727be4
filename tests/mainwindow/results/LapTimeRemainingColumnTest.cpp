/*
 * Checks the cell that counts down to a car's next crossing of the line. Its value is a base lap
 * less the time since the last crossing, in seconds: 60 - (150 - 100) gives 10. The tests vary the
 * clock, the status, the threshold and the source of the base lap.
 */
#include "ColumnWriterFixture.h"

#include "session/ModelGlobals.h"

namespace {

// A car that crossed the line at 100 s into a session now at 150 s, on a 60 s rolling average.
class LapTimeRemainingTest : public ColumnWriterFixture
{
protected:
    void SetUp() override
    {
        ColumnWriterFixture::SetUp();
        session.TicksPerMs = 1;
        session.ElapsedSeconds = 150;
        session.FlagStatus = QStringLiteral("G");
        car.Status = QStringLiteral("Active");
        car.ElapsedTime = 100000;
        car.GreenAverageLapTime = 60000;
        options().ltrThreshold = 0.1;
    }
    ResultsOptions &options() { return results.options(); }
};

} // namespace

TEST_F(LapTimeRemainingTest, MarksArrivingAndOverdueCarsAndThePit)
{
    struct Case
    {
        double now;
        const char *status;
        const char *expected;
    };
    // A threshold of 0.1 is a share of the 60 s lap, so the limit is 6 s: 7 stays plain, 5 gets a
    // star and an overdue -10 gets two. Case matters in the status: In Pit adds a P, IN PIT blanks
    // the cell.
    const Case cases[] = {
        {150, "Active", "10"},    {155, "Active", "*5"}, {153, "Active", "7"}, {170, "Active", "**-10"},
        {150, "In Pit", "10P"},   {150, "IN PIT", ""},     {150, "Retired", ""},
    };
    for (const Case &c : cases) {
        session.ElapsedSeconds = c.now;
        car.Status = QString::fromLatin1(c.status);
        EXPECT_EQ(write("LTR"), c.expected) << c.now << " " << c.status;
    }
    // A threshold of 1 or more is a number of ticks.
    options().ltrThreshold = 12000;
    session.ElapsedSeconds = 150;
    car.Status = QStringLiteral("Active");
    EXPECT_EQ(write("LTR"), "*10");
}

TEST_F(LapTimeRemainingTest, BaseLapsFallBackToTheSessionsReferenceLaps)
{
    using Base = ResultsOptions::LtrBase;
    options().ltrBase = Base::BestLap;
    // With no best lap of its own, the car is measured by ReferenceLap under green, 70 - 50 = 20,
    // and by IdealLap under yellow, 80 - 50 = 30.
    car.FastTime = 0;
    ReferenceLap.LapTime = 70000;
    IdealLap.LapTime = 80000;
    EXPECT_EQ(write("LTR"), "20");
    session.FlagStatus = QStringLiteral("Y");
    EXPECT_EQ(write("LTR"), "30");
    ReferenceLap.LapTime = 0;
    IdealLap.LapTime = 0;
    EXPECT_EQ(write("LTR"), "");

    // The leader's last lap, read from the running order's first slot.
    options().ltrBase = Base::P1LastLap;
    session.FlagStatus = QStringLiteral("G");
    TCompetitorInfo leader = NewCompetitorInfo(QStringLiteral("1"), -1, -1, 0);
    leader.LapTime = 65000;
    LiveCompetitors.append(leader);
    // First place is slot 1, hence the length of 2; Index refers to a position in LiveCompetitors.
    ResultsOrder.setLength(2);
    ResultsOrder[1].Index = LiveCompetitors.size() - 1;
    EXPECT_EQ(write("LTR"), "15");
}
