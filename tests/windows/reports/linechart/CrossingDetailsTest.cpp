/*
 * Checks the texts DetailsOfCrossing gives for one crossing: car, driver, lap and line, times, and
 * the gaps to the crossings before and after it. A crossing is addressed by its cell text, slot,
 * line index and index in the list. The call also takes the details shown until then, which supply
 * the number and driver when the text names an unknown car. The fixture fills LapDetails by hand,
 * so the gaps are round numbers that can be worked out from the loop.
 */
#include "windows/reports/linechart/CrossingDetails.h"

#include "LineChartFixture.h"
#include "common/TimeText.h"

namespace {

// Two slots of one line ("SF"): cars 1 and 2 in slot 0, cars 1, 2 and 3 in slot 1, ten seconds apart
// from car to car and a minute from slot to slot.
class CrossingDetailsTest : public LineChartTest
{
protected:
    void SetUp() override
    {
        // Has to come first: it resets the model globals, which would wipe out the cars and slots
        // added below.
        LineChartTest::SetUp();
        LiveSessionInfo.Decimals = 1;
        addCar(QStringLiteral("1"));
        addCar(QStringLiteral("2"));
        addCar(QStringLiteral("3"));
        LiveCompetitors[1].FirstName = QStringLiteral("Ana");
        LiveCompetitors[1].LastName = QStringLiteral("Reis");
        LapDetails.setLength(2);
        for (int slot = 0; slot < 2; ++slot) {
            TLineCrossings list;
            list.TimeLine = QStringLiteral("SF");
            // Slot 0 gets two crossings and slot 1 gets three.
            for (int k = 0; k < slot + 2; ++k) {
                TCrossingInfo crossing;
                crossing.Number = QString::number(k + 1);
                // In milliseconds: car 2 in slot 1 has (60 + 10) * 1000 = 70000, the 70 seconds
                // expected further down.
                crossing.ElapsedTime = (slot * 60 + k * 10) * 1000;
                crossing.TOD = Start + crossing.ElapsedTime;
                crossing.Lap = slot + 1;
                crossing.TimeLine = QStringLiteral("SF");
                crossing.TrackStatus = QStringLiteral("G");
                list.Crossings.append(crossing);
            }
            list.Crossings.setLength(100); // spare capacity is never read
            list.LastCrossing = slot + 1;
            LapDetails[slot].LineCrossings.append(list);
        }
    }
    // Takes seconds, not milliseconds. The one decimal has to match the Decimals set in SetUp, or
    // the texts differ.
    static QString seconds(double value) { return SecondsToTimeText(value, true, 1); }
};

TEST_F(CrossingDetailsTest, NeighboursAreTakenAcrossSlots)
{
    struct Case
    {
        qsizetype slot;
        qsizetype index;
        const char *inFront;
        double gapBehind;
        const char *behind;
        double gapLead;
    };
    // Gaps are differences of elapsed time. The first crossing of slot 1 is at 60 s; slot 0 ends
    // at 10 s, giving 50, and the next crossing in slot 1 is at 70 s, giving 10. A null car means
    // there is no neighbour, and its gap text must then be empty.
    const Case cases[] = {
        {1, 0, "2", 50, "2", 10},    // the first of slot 1: the car in front is slot 0's last
        {0, 1, "1", 10, "1", 50},    // the last of slot 0: the car behind is slot 1's first
        {1, 2, "2", 10, nullptr, 0}, // the last of the last slot: none behind
        {0, 0, nullptr, 0, "2", 10},
    };
    for (const Case &c : cases) {
        // Car numbers count up from 1 in each slot, so index + 1 is the car at that index.
        const QString text = QString::number(c.index + 1);
        const CrossingDetails details = DetailsOfCrossing(text, c.slot, 0, c.index, {}, LapDetails);
        const std::string at = std::to_string(c.slot) + "/" + std::to_string(c.index);
        EXPECT_EQ(details.number, text) << at;
        EXPECT_EQ(details.lap, QString::number(c.slot + 1) + QStringLiteral(" - SF")) << at;
        EXPECT_EQ(details.carInFront,
                  c.inFront ? QStringLiteral("# ") + QString::fromLatin1(c.inFront) : QString())
            << at;
        // gapBehind is measured to the car in front and carries a minus; gapLead is measured to
        // the car behind and carries a plus.
        EXPECT_EQ(details.gapBehind, c.inFront ? u'-' + seconds(c.gapBehind) : QString()) << at;
        EXPECT_EQ(details.carBehind,
                  c.behind ? QStringLiteral("# ") + QString::fromLatin1(c.behind) : QString())
            << at;
        EXPECT_EQ(details.gapLead, c.behind ? u'+' + seconds(c.gapLead) : QString()) << at;
    }
    // The marks Y and P are taken off before the competitor is looked up, so this finds car 2.
    const CrossingDetails second = DetailsOfCrossing(QStringLiteral("2YP"), 1, 0, 1, {}, LapDetails);
    EXPECT_EQ(second.driver, u"Ana Reis");
    EXPECT_EQ(second.elapsed, seconds(70));
    EXPECT_EQ(second.timeOfDay, SecondsToTimeText((Start + 70000) / 1000.0, true, 1));
}

TEST_F(CrossingDetailsTest, PaceCarsUnknownCarsAndCellsNotHeld)
{
    CrossingDetails before;
    before.number = QStringLiteral("2");
    before.driver = QStringLiteral("Ana Reis");
    // The number and driver stay those of the earlier details, while the lap is still read from
    // the crossing addressed.
    const CrossingDetails unknown = DetailsOfCrossing(QStringLiteral("99"), 1, 0, 2, before, LapDetails);
    EXPECT_EQ(unknown.number, u"2"); // kept, and with it the highlight
    EXPECT_EQ(unknown.driver, u"Ana Reis");
    EXPECT_EQ(unknown.lap, u"2 - SF");

    // This cell does have a crossing in front and one behind, but for the pace car neither they
    // nor the lap are filled in.
    const CrossingDetails pace = DetailsOfCrossing(QStringLiteral("PC"), 1, 0, 0, before, LapDetails);
    EXPECT_EQ(pace.number, u"PC");
    EXPECT_EQ(pace.driver, u"Pace Car");
    EXPECT_TRUE(pace.lap.isEmpty());
    EXPECT_TRUE(pace.carInFront.isEmpty() && pace.gapBehind.isEmpty() && pace.carBehind.isEmpty() &&
                pace.gapLead.isEmpty());

    // Only slots 0 and 1 exist. The lap falls back to the slot number in brackets, and nothing is
    // read from the array.
    const CrossingDetails missing = DetailsOfCrossing(QStringLiteral("1"), 5, 0, 0, before, LapDetails);
    EXPECT_EQ(missing.lap, u"[5]");
    EXPECT_EQ(missing.elapsed, u"N/A");
    EXPECT_EQ(missing.timeOfDay, u"N/A");
    // An empty cell clears the details; unlike an unknown car, it keeps nothing of the earlier
    // ones.
    EXPECT_EQ(DetailsOfCrossing(QString(), 1, 0, 0, before, LapDetails), CrossingDetails());
}

TEST_F(CrossingDetailsTest, BeforeTheStartTheElapsedTimeRunsFromTheSessionStart)
{
    // With status U the stored elapsed time of 0 is not used. The result is time of day less
    // session start less offset: 12000 - 2000 = 10000 ms, or 10 seconds.
    LiveSessionInfo.ElapsedOffset = 2000;
    TCrossingInfo &crossing = LapDetails[0].LineCrossings[0].Crossings[0];
    crossing.TrackStatus = QStringLiteral("U");
    crossing.TOD = Start + 12000;
    crossing.ElapsedTime = 0;
    EXPECT_EQ(DetailsOfCrossing(QStringLiteral("1U"), 0, 0, 0, {}, LapDetails).elapsed, seconds(10));
}

} // namespace
