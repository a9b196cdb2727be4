#include "ColumnWriterFixture.h"

// Cars 1 to 3 on track in that order and car 4 in the pit lane, each car's gap to the one ahead on the road;
// one tick per millisecond, three decimals.
class TrackGapColumnsTest : public ColumnWriterFixture
{
protected:
    void SetUp() override
    {
        ColumnWriterFixture::SetUp();
        ResultsDigits = 3;
        const qint32 gaps[] = {1500, 1234, 2000, 0};
        addCars({"1", "2", "3", "4"});
        TrackAndPitOrder.setLength(1);
        for (int i = 0; i < 4; ++i) {
            LiveCompetitors[i].GapOnTrack = gaps[i];
            LiveCompetitors[i].TrackPosition = i + 1;
            TrackAndPitOrder.append(TScoreboard{LiveCompetitors[i].Number, i, 0});
        }
        LiveCompetitors[3].Status = QStringLiteral("In Pit");
        SelectDisplayView();
    }

    QString write(const QString &code, int index)
    {
        car = LiveCompetitors[index];
        return ColumnWriterFixture::write(code);
    }
};

TEST_F(TrackGapColumnsTest, GapsToTheCarsAheadAndBehindOnTheRoad)
{
    EXPECT_EQ(write("GapOnTrack", 1), "1.234");
    EXPECT_EQ(write("GapToNext", 0), "1.234");
    EXPECT_EQ(write("GapToNext", 1), "2.000");
    // The last car on track leads the first round: its next slot holds a car in the pit lane.
    EXPECT_EQ(write("GapToNext", 2), "1.500");
    EXPECT_EQ(write("GapOnTrack", 3), "In Pit");
    EXPECT_EQ(write("GapToNext", 3), "In Pit");

    // The last slot of the list wraps round to slot 1 too.
    LiveCompetitors[3].Status = QStringLiteral("Active");
    EXPECT_EQ(write("GapToNext", 3), "1.500");

    // A slot naming no car, and an order without cars, give no gap.
    TrackAndPitOrder[1].Index = 99;
    EXPECT_EQ(write("GapToNext", 3), "-");
    TrackAndPitOrder.setLength(1);
    EXPECT_EQ(write("GapToNext", 0), "-");
}

TEST_F(TrackGapColumnsTest, TowGapsOfTheFastAndTheLastLap)
{
    car.FastLap = 1;
    car.Laps = 2;
    car.LapList.setLength(3);
    TLapTimes &fast = car.LapList[1];
    fast.MinimumGap = 412;
    fast.PriorCar = QStringLiteral("5"); // ahead at the lap's end, not at the smallest gap
    fast.Crossings.setLength(2);
    fast.Crossings[0].GapOnTrack = 900;
    fast.Crossings[0].PriorCar = QStringLiteral("5");
    fast.Crossings[1].GapOnTrack = 412;
    fast.Crossings[1].PriorCar = QStringLiteral("27");
    car.LapList[2].MinimumGap = 61234;
    car.LapList[2].PriorCar = QStringLiteral("3");

    EXPECT_EQ(ColumnWriterFixture::write("Tow FL"), "0.412");
    results.options().includeTowCar = true;
    EXPECT_EQ(ColumnWriterFixture::write("Tow FL"), "0.412 [27]");
    EXPECT_EQ(ColumnWriterFixture::write("Tow LL"), "61.234 [3]");

    ShowMinutes = true;
    results.options().includeTowCar = false;
    EXPECT_EQ(ColumnWriterFixture::write("Tow LL"), "61.234"); // plain seconds, whatever the minutes option
    car.FastLap = 2;
    EXPECT_EQ(ColumnWriterFixture::write("Tow FL"), "1:01.234");

    car.Laps = 3;
    car.FastLap = -1;
    EXPECT_EQ(ColumnWriterFixture::write("Tow LL"), "N/A");
    EXPECT_EQ(ColumnWriterFixture::write("Tow FL"), "N/A");
}

TEST_F(TrackGapColumnsTest, NonTowBestLap)
{
    session.TrackLength = 2.5;
    const auto cells = [&] {
        QStringList texts;
        for (const char *code : {"NTFTime", "NTFSpeed", "NTFLap", "NTR"})
            texts << ColumnWriterFixture::write(code);
        return texts;
    };
    EXPECT_EQ(cells(), QStringList({"0.000", "---.---", "-", "-"}));

    car.BestNonTowTime = 40000;
    car.BestNonTowLap = 7;
    car.NonTowRank = 3;
    EXPECT_EQ(cells(), QStringList({"40.000", "225.000", "7", "3"}));
    session.Metric = true;
    EXPECT_EQ(ColumnWriterFixture::write("NTFSpeed"), "362.102");
}
