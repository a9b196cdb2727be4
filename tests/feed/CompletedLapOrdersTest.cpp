#include "LapFeedFixture.h"
#include "common/DateTimeValue.h"
#include "feed/CompletedLap.h"
#include "session/ModelSettings.h"

// In a race each new lap takes its place in the lap order; the leader's lap names the leader and is the
// lap template; the results order holds each car at its position; the user's own car is copied.
TEST_F(LapFeedTest, RaceLapOrderLeaderAndOwnCar)
{
    session.RunType = QStringLiteral("R");
    FollowedCars = QStringLiteral(" 7 ,12");
    process(lapLine());
    process(lapLine({{4, "2"}, {5, "12"}, {6, "2B"}, {8, "16000"}}));

    ASSERT_EQ(LapOrderTable.size(), 2);
    ASSERT_EQ(LapOrderTable[1].size(), 3);
    EXPECT_EQ(LapOrderTable[1][1].Number, QStringLiteral("7"));
    EXPECT_EQ(LapOrderTable[1][2].Number, QStringLiteral("12"));
    EXPECT_EQ(LapOrderTable[1][2].ElapsedTime, 0x16000);
    EXPECT_EQ(session.LeaderNumber, QStringLiteral("7"));
    ASSERT_EQ(LapTemplate.size(), 2);
    EXPECT_EQ(LapTemplate[1].LapTime, 90000);
    ASSERT_EQ(ResultsOrder.size(), 3);
    EXPECT_EQ(ResultsOrder[2].Index, 1);
    EXPECT_EQ(ResultsOrder[2].Value, 1);
    EXPECT_EQ(TeamCar.Number, QStringLiteral("7"));
    EXPECT_TRUE(NewFastLap);
    EXPECT_TRUE(NewLapData);
    EXPECT_EQ(car().QLaps, 1);
    ASSERT_EQ(car().QualifyingLaps.size(), 5);
    EXPECT_EQ(car().QualifyingLaps[1].LapTime, 90000);
}

// The first full green lap seeds the section averages once; its timed sections fill the reference lap.
TEST_F(LapFeedTest, FirstFullGreenLapSeedsTheAveragesOnce)
{
    TCompetitorInfo &c = LiveCompetitors[FindCompetitor(QStringLiteral("7"), -1, true, 26)];
    c.Rank = 1;
    c.LapList.setLength(4);
    for (int lap = 2; lap <= 3; ++lap) {
        c.LapList[lap].Lap = lap;
        c.LapList[lap].TrackStatus = QStringLiteral("G");
        c.LapList[lap].Sections.setLength(3);
        c.LapList[lap].Sections[1].SectionTime = 30000 + lap;
    }
    CompletedLap message;
    message.index = 0;
    for (int lap = 2; lap <= 3; ++lap) {
        c.Laps = lap;
        UpdateNewLapOrders(gear, message);
    }
    EXPECT_EQ(c.AverageSections.Sections[1].SectionTime, 30002);
    EXPECT_EQ(ReferenceLap.Sections[1].SectionTime, 30002);
    EXPECT_EQ(ReferenceLap.Lap, 3);
    c.AverageSections.Sections[1].SectionTime = 1;
    EXPECT_EQ(c.LapList[2].Sections[1].SectionTime, 30002) << "the averages have sections of their own";
}

// A slow start/finish check of the leader's lap is reported once, only while timelines are monitored.
TEST_F(LapFeedTest, SlowStartFinishCheckIsReported)
{
    QStringList lines;
    gear.OnAnnouncementLine = [&](const QString &line) { lines << line; };
    TCompetitorInfo &c = LiveCompetitors[FindCompetitor(QStringLiteral("7"), -1, true, 26)];
    c.Rank = 1;
    c.ElapsedTime = 90000;
    Track.ControlLine = QStringLiteral("SF");
    Track.PitControlLine = QStringLiteral("SFP");
    CompletedLap message;
    message.index = 0;
    message.startedAt = NowDateTimeValue() - 0.15 / 86400.0;
    UpdateNewLapOrders(gear, message);
    EXPECT_TRUE(lines.isEmpty());

    gear.OptionBoxes.setChecked(FeedOption::MonitorTimelines, true);
    UpdateNewLapOrders(gear, message);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(u"ValidateSF @")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(u"s) SF=SF, SFP=SFP")) << lines[0].toStdString();
}

// Laps in time order: the second-best lap follows the first one not faster than the fast time.
TEST_F(LapFeedTest, SecondBestLapFromTheLapsInTimeOrder)
{
    TCompetitorInfo &c = LiveCompetitors[FindCompetitor(QStringLiteral("7"), -1, true, 26)];
    const int64_t times[] = {0, 0, 95000, 93000, 97000};
    c.LapList.setLength(5);
    for (int lap = 0; lap < 5; ++lap) {
        c.LapList[lap].Lap = lap;
        c.LapList[lap].LapTime = times[lap];
    }
    c.Laps = 4;
    c.FastTime = 93000;
    c.FastLap = 3;
    CompletedLap message;
    message.index = 0;
    UpdateNewLapOrders(gear, message);
    ASSERT_EQ(c.TimeOrder.size(), 5);
    EXPECT_EQ(c.TimeOrder[0].LapTime, 93000);
    EXPECT_EQ(c.SecondBestLap, 2);
    EXPECT_EQ(c.SecondBestTime, 95000);
    EXPECT_EQ(c.LapList[0].LapTime, 0) << "the laps themselves keep their times";
}
