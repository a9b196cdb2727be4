#include "ResultsFixture.h"

// A car after lap 4 of laps 80.000, 83.456, 81.000 and 82.000 s (one tick per millisecond, three decimals),
// lap 0 without a time; its sorted list holds an invalidated 79.000 first and the no-time entry last.
class LapListColumnsTest : public ResultsFixture
{
protected:
    void SetUp() override
    {
        ResultsFixture::SetUp();
        ResultsDigits = 3;
        LiveSessionInfo.TrackLength = 2.5;
        car = NewCompetitorInfo(QStringLiteral("7"), -1, -1, 0);
        car.Laps = 4;
        car.FastTime = 80000;
        const qint64 times[] = {0, 80000, 83456, 81000, 82000};
        car.LapList.setLength(6); // the lap in progress has an entry too
        for (int n = 0; n < 5; ++n) {
            car.LapList[n].LapTime = times[n];
            car.LapList[n].Rank = n;
        }
        sortLaps({79000, 80000, 81000, 82000, 83456, 3599999, 3599999});
    }

    // The car's time order as the sort gives it for laps of these times.
    void sortLaps(const std::vector<qint64> &times)
    {
        TLapTimesArray laps;
        for (qint64 time : times) {
            TLapTimes lap;
            lap.LapTime = time;
            laps.append(lap);
        }
        car.TimeOrder.rebuild(laps);
    }

    QString write(const QString &code) const { return writeCell(code, car, LiveSessionInfo).text; }

    TCompetitorInfo car;
};

TEST_F(LapListColumnsTest, NthFastestLapsStartAtTheBestLap)
{
    const std::vector<std::pair<QString, QString>> cases{
        {"1stFTime", "80.000"}, {"2ndFTime", "81.000"}, {"3rdFTime", "82.000"}, {"5thFTime", "3599.999"},
        {"6thFTime", "0.000"}, // the last sorted entry is never shown
        {"9thFTime", "0.000"},
    };
    for (const auto &[code, expected] : cases)
        EXPECT_EQ(write(code), expected) << code.toStdString();

    results.options().showAsSpeed = true;
    EXPECT_EQ(write("1stFTime"), "112.500");
    EXPECT_EQ(write("2ndFTime"), "111.111");
    EXPECT_EQ(write("9thFTime"), "0.000"); // no time: the zero time, not a speed

    sortLaps({80000, 3599999});
    EXPECT_EQ(write("2ndFTime"), "0.000");
}

TEST_F(LapListColumnsTest, OneLapsTimeAndRank)
{
    EXPECT_EQ(write("LAP_2"), "83.456");
    EXPECT_EQ(write("LAP_5"), "0.000"); // the last entry, the lap in progress
    EXPECT_EQ(write("LAP_40"), "0.000");
    results.options().showAsSpeed = true;
    EXPECT_EQ(write("LAP_40"), "0.000");
    EXPECT_EQ(write("LAP_1"), "112.500");

    EXPECT_EQ(write("LRank_3"), "3");
    EXPECT_EQ(write("LRank_0"), ""); // rank 0 is no rank
    car.LapList[0].Rank = 2;
    EXPECT_EQ(write("LRank_0"), "2");
    EXPECT_EQ(write("LRank_5"), "");
    WriterArgs args{0, 1, car, LiveSessionInfo, results.options(), Track, 60, -1};
    EXPECT_EQ(ResultWriterFor(ResultRule::LapRank)(args).text, "");

    EXPECT_EQ(write("QRank_1"), "");
    car.QualifyingLaps.setLength(5);
    car.QualifyingLaps[4].Rank = 6;
    EXPECT_EQ(write("QRank_4"), "6");
    EXPECT_EQ(write("QRank_5"), "");
}

TEST_F(LapListColumnsTest, AverageOfTheFastestLapsSkipsLapsWithoutATime)
{
    sortLaps({0, 80000, 81001, 3599999});
    EXPECT_EQ(write("TOP_2"), "80.501"); // 80.5005 s
    EXPECT_EQ(write("TOP_3"), "");       // two valid laps
    EXPECT_EQ(write("TOP_0"), "");
    car.Laps = 9;
    EXPECT_EQ(write("TOP_1%"), "80.000"); // 1 % of 9 laps: one lap
    results.options().showAsSpeed = true;
    EXPECT_EQ(write("TOP_1"), "112.500");

    // Long races: a sum beyond 32 bits still averages.
    sortLaps(std::vector<qint64>(1000, 3000000));
    results.options().showAsSpeed = false;
    EXPECT_EQ(write("TOP_1000"), "3000.000");
}

TEST_F(LapListColumnsTest, ConditionalFastestLaps)
{
    car.LapList[1].TireType = QStringLiteral("A");
    car.LapList[2].LapValue2 = 2; // 83.456 with two push-to-pass activations
    car.LapList[3].LapValue2 = 0;
    EXPECT_EQ(write("FTwoA"), "81.000");
    EXPECT_EQ(write("FTwOT"), "83.456(2)");
    EXPECT_EQ(write("FTwoOT"), "80.000");
    ShowMinutes = true;
    EXPECT_EQ(write("FTwOT"), "1:23.456(2)");
    car.LapList[2].LapValue2 = 0;
    EXPECT_EQ(write("FTwOT"), "");
    car.Laps = 40; // laps beyond the list are not read
    EXPECT_EQ(write("FTwoOT"), "1:20.000");
}
