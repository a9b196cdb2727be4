/*
 * Checks three readings of the live model: the text for the gap to the car ahead, the car that
 * gained the most places, and the last car on the leader's lap. The fixture gives each test a
 * track with four timelines, and the tests then fill the shared globals that the functions read.
 * Both finders answer an index into LiveCompetitors, or -1 when no car qualifies.
 */
#include "session/GapOnTrack.h"

#include "OrderTestModel.h"

namespace {

class GapOnTrackTest : public OrderTestModel
{
protected:
    void SetUp() override
    {
        OrderTestModel::SetUp();
        // Valid timeline indices are 0 to 3, which makes 4 the first one out of range in the
        // clearing test.
        Track.TimeLines.setLength(4);
    }

    // A car running on track at a timeline, under its own flag.
    static TCompetitorInfo &runningCar(const char *number)
    {
        TCompetitorInfo &car = addCar(QString::fromLatin1(number));
        car.Telemetry.LastLine = QStringLiteral("T1");
        car.TrackStatus = QStringLiteral("G");
        return car;
    }

    static void trackOrder(std::initializer_list<qint32> indices)
    {
        // Slot 0 is left unused: the first car on the road goes into slot 1, hence one entry more
        // than there are cars.
        TrackOrder.setLength(qsizetype(indices.size()) + 1);
        qint32 slot = 1;
        for (qint32 index : indices)
            TrackOrder[slot++].Index = index;
    }
};

} // namespace

TEST_F(GapOnTrackTest, GapTextCarriesHowCloseTheCarsAre)
{
    struct Case
    {
        qint32 ticksPerMs;
        qint32 gap;
        qint32 digits;
        const char *expected;
    };
    // The prefix is "**" below 100 ms, "+" from 100, "*" from 250 and none from 500. It follows
    // the ticks, not the rounded text: 999 ticks at ten per millisecond are 99.9 ms, which prints
    // as 0.100 but keeps "**".
    const Case cases[] = {
        {1, 50, 4, "**0.050"},   {1, 100, 4, "+0.100"},     {1, 249, 4, "+0.249"},   {1, 250, 4, "*0.250"},
        {1, 500, 4, "0.500"},    {1, 83457, 4, "1:23.457"}, {10, 999, 4, "**0.100"}, {10, 1000, 4, "+0.100"},
        {10, 2500, 4, "*0.250"}, {10, 5000, 4, "0.500"},    {1, 1234, 2, "1.23"},
    };
    for (const Case &c : cases) {
        LiveSessionInfo.TicksPerMs = c.ticksPerMs;
        LiveSectionsDigits = c.digits;
        TCompetitorInfo car = NewCompetitorInfo(QStringLiteral("5"), -1, -1, 0);
        // A new competitor starts in the pit, where the text would be cleared instead of
        // formatted.
        car.Status = QStringLiteral("Active");
        car.GapOnTrack = c.gap;
        FormatGapToCarAhead(car);
        EXPECT_EQ(car.GapOnTrackText, QLatin1String(c.expected)) << c.ticksPerMs << " " << c.gap;
    }
}

TEST_F(GapOnTrackTest, GapTextIsClearedOffTrackAndKeptWithoutAGap)
{
    TCompetitorInfo car = NewCompetitorInfo(QStringLiteral("5"), -1, -1, 0);
    car.GapOnTrackText = QStringLiteral("old");
    // A gap that would give a text on track, so the empty result can only come from the status.
    car.GapOnTrack = 300;
    FormatGapToCarAhead(car); // "IN PIT"
    EXPECT_TRUE(car.GapOnTrackText.isEmpty());

    car.Status = QStringLiteral("Active");
    car.GapOnTrackText = QStringLiteral("old");
    car.Telemetry.LastTimeLineIndex = 4; // past the known timelines
    FormatGapToCarAhead(car);
    EXPECT_TRUE(car.GapOnTrackText.isEmpty());

    car.Telemetry.LastTimeLineIndex = 1;
    car.GapOnTrackText = QStringLiteral("old");
    // A zero gap means there is nothing new to show, so the previous text stays.
    car.GapOnTrack = 0;
    FormatGapToCarAhead(car);
    EXPECT_EQ(car.GapOnTrackText, QStringLiteral("old"));
}

TEST_F(GapOnTrackTest, BiggestMoverIsTheBetterPlacedOnEqualGains)
{
    EXPECT_EQ(FindBiggestMover(liveView()), -1);
    struct Car
    {
        qint64 grid;
        qint32 rank;
    };
    // Cars 1 and 2 both gain six places (10 to 4 and 8 to 2), and the better rank decides for
    // index 2.
    const Car cars[] = {{1, 1}, {10, 4}, {8, 2}, {0, 3}};
    for (const Car &spec : cars) {
        TCompetitorInfo &car = addCar(QString::number(spec.grid));
        car.StartPosition = spec.grid;
        car.Rank = spec.rank;
    }
    EXPECT_EQ(FindBiggestMover(liveView()), 2);

    // Start less rank is now -1 for cars 0 to 2 and -3 for car 3. The tie goes to rank 1, so a
    // field without gains still answers a car.
    for (TCompetitorInfo &car : LiveCompetitors)
        car.StartPosition = car.Rank - 1; // everybody lost a place
    LiveCompetitors[3].StartPosition = 0;
    EXPECT_EQ(FindBiggestMover(liveView()), 0);
}

TEST_F(GapOnTrackTest, Issue9LastCarOnLeadLapWalksBackRoundTheCircuitAndNeverAnswersABadSlot)
{
    LiveSessionInfo.RunType = QStringLiteral("R");
    // Only indices 0 and 1 can be answered; each car from index 2 to 5 is ruled out by one
    // property of its own.
    runningCar("1").ProjectedRank = 1;
    runningCar("2");
    runningCar("3").Telemetry.LastLine = QStringLiteral("PI"); // in the pit lane
    runningCar("4").Class = QStringLiteral("Safety");
    runningCar("5").TrackStatus = QStringLiteral("K");
    runningCar("6").Status = QStringLiteral("IN PIT");

    struct Case
    {
        const char *name;
        std::initializer_list<qint32> order;
        qint32 expected;
    };
    // The walk starts in the slot before the leader and goes backwards, wrapping to the last slot.
    // In the third case it passes 3 and 2, wraps to 5 and 4, and stops at 1; if no other car
    // qualifies, it ends at the leader.
    const Case cases[] = {
        {"leader in slot 1: from the last slot", {0, 2, 1, 3, 4}, 1},
        {"the car before the leader", {2, 1, 4, 0, 3}, 1},
        {"none before the leader: round from the end", {2, 3, 0, 1, 4, 5}, 1},
        {"only the leader counts", {2, 0, 3}, 0},
        {"a slot outside the list is never the answer", {0, 99}, 0},
    };
    for (const Case &c : cases) {
        trackOrder(c.order);
        EXPECT_EQ(FindLastCarOnLap(liveView()), c.expected) << c.name;
    }

    trackOrder({1, 2, 3});
    EXPECT_EQ(FindLastCarOnLap(liveView()), -1); // no projected leader on the road

    LiveSessionInfo.RunType = QStringLiteral("P");
    // Under run type P the walk starts from the last slot and needs no leader: 3 and 2 are passed
    // over, then 1 is the answer.
    trackOrder({0, 1, 2, 3});
    EXPECT_EQ(FindLastCarOnLap(liveView()), 1);
    trackOrder({2, 4, 99});
    EXPECT_EQ(FindLastCarOnLap(liveView()), -1);
}
