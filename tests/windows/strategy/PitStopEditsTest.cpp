/*
 * Checks three edits of pit stop data: reading a typed base lap, spreading it over the rows of the
 * same lap, and dropping passages without lane time. The first depends on the global decimal
 * separator, the second works on a bare table with hand-written rows, and the third on a fixture
 * race.
 */
#include "windows/strategy/PitStopEdits.h"

#include "PitStopFixture.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

TEST(PitStopEditsTest, BaseLapAnswersReadAsTimesOrLocalNumbers)
{
    // The separators are global, so they are put back at the end; otherwise later tests would read
    // numbers with a comma.
    const FormatSettings::Separators before = FormatSettings::current();
    FormatSettings::setDecimalSeparator(u'.');
    EXPECT_EQ(ReadBaseLapAnswer(QStringLiteral("1:23.456")), 83.456);
    FormatSettings::setDecimalSeparator(u',');
    EXPECT_EQ(ReadBaseLapAnswer(QStringLiteral("1:23,456")), 83.456);
    EXPECT_EQ(ReadBaseLapAnswer(QStringLiteral("83,456")), 83.456);
    EXPECT_EQ(ReadBaseLapAnswer(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(ReadBaseLapAnswer(QStringLiteral("a:bc")), std::nullopt);
    FormatSettings::set(before);
}

// Three rows: two on lap 10 (one without a Total), one on lap 11.
TEST(PitStopEditsTest, ABaseLapReachesEveryStopOfThatLapByTheTablesOwnRule)
{
    for (const bool sameLine : {true, false}) {
        TTrackData track;
        ResultTable table;
        MakePitStopTable(table, track);
        const auto row = [&](int lap, double in, double lost) {
            const int at = table.appendRow();
            table.setInteger(at, table.fieldIndex(u"Lap"), lap);
            table.setNumber(at, table.fieldIndex(u"InLap"), in);
            table.setNumber(at, table.fieldIndex(u"PitLane"), 30);
            table.setNumber(at, table.fieldIndex(u"OutLap"), 25);
            table.setNumber(at, table.fieldIndex(u"TimeLost"), lost);
            return at;
        };
        // The edited row totals 20 + 30 + 25 = 75. A base lap of 40 then makes its time lost 75 -
        // 40 = 35 on the same line, and 75 - 2 * 40 = -5 otherwise. An in-lap of 0 gives the
        // second row no Total.
        const int edited = row(10, 20, 1), noTotal = row(10, 0, 2), otherLap = row(11, 20, 3);
        ApplyPitStopTotals(table, sameLine);
        SetBaseLapTime(table, edited, 40, sameLine);
        const int base = table.fieldIndex(u"BaseLap"), lost = table.fieldIndex(u"TimeLost");
        EXPECT_EQ(table.number(edited, base), 40);
        EXPECT_EQ(table.number(noTotal, base), 40);
        EXPECT_TRUE(table.isNull(otherLap, base));
        EXPECT_EQ(table.number(edited, lost), sameLine ? 35 : -5);
        EXPECT_EQ(table.number(noTotal, lost), 2) << "no Total: its time lost stays";
        EXPECT_EQ(table.number(otherLap, lost), 3);
    }
}

TEST(PitStopEditsTest, EmptyPitLanePassagesGoAndTheCountsStay)
{
    PitStopFixture race;
    TCompetitorInfo &car = race.addCar(QStringLiteral("3"), 30);
    // Two zeros in a row and one at the end catch a removal that skips the entry after a deleted
    // one.
    for (const qint64 lane : {30000, 0, 0, 31000, 0})
        PitStopFixture::addStop(car, 5, lane);
    car.PitStops = 5;
    car.LastPitLap = 5;
    RemoveEmptyPitStops(race.competitors);
    const TCompetitorInfo &after = race.competitors[0];
    ASSERT_EQ(after.PitStopList.size(), 2);
    EXPECT_EQ(after.PitStopList[0].SectionTime, 30000);
    EXPECT_EQ(after.PitStopList[1].SectionTime, 31000);
    EXPECT_EQ(after.PitStops, 5);
    EXPECT_EQ(after.LastPitLap, 5);
}
