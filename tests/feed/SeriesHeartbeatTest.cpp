/*
 * Feeds whole `$X` heartbeat lines to the decoder and checks what they leave in the session, the
 * flag periods and the FlagTimes table. The fixture builds a line from a sparse map of field
 * positions, so a test names just the fields it is about. State carries over between the
 * heartbeats of one test, so their order matters.
 */
#include "SessionFeedFixture.h"

#include <map>

namespace {

using Kind = FeedResult::Kind;

class SeriesHeartbeat : public SessionFeedTest
{
protected:
    void SetUp() override
    {
        SessionFeedTest::SetUp();
        session.SessionCode = QStringLiteral("R1");
        session.Series = QStringLiteral("Series");
    }

    // A heartbeat of 25 fields: these values, every other field empty.
    FeedResult heartbeat(const std::map<int, const char *> &values)
    {
        // Valid positions are 0 to 24. A value passed for 0, 1 or 3 replaces the default set here;
        // field 3 repeats the SessionCode from SetUp.
        QByteArrayList fields(25);
        fields[0] = "$X";
        fields[1] = "N";
        fields[3] = "R1";
        for (const auto &[index, value] : values)
            fields[index] = value;
        return process(fields.join('\xa6'));
    }
};

TEST_F(SeriesHeartbeat, FlagStartsOpenAndUpdatePeriods)
{
    EXPECT_EQ(heartbeat({{8, "0"}, {9, "0"}, {10, "0"}, {11, "G"}, {12, "3E8"}, {13, "0"}}).kind(),
              Kind::Announcement);
    EXPECT_TRUE(crossingStatusText.startsWith("FLAG -> G flag at ElapsedTime: "));
    EXPECT_EQ(heartbeat({{8, "0"}, {9, "0"}, {10, "0"}, {11, "G"}, {12, "3E8"}, {13, "0"}}).kind(),
              Kind::Nothing);
    // Times are hexadecimal milliseconds: 3E8 was 1000, 7D0 is 2000. The flag is still G, so the
    // open period takes the new time and no second one is added.
    EXPECT_EQ(heartbeat({{8, "0"}, {9, "0"}, {10, "0"}, {11, "G"}, {12, "7D0"}, {13, "0"}}).kind(),
              Kind::Announcement);
    ASSERT_EQ(FlagPeriods.size(), 1);
    EXPECT_EQ(FlagPeriods[0].ElapsedTime, 2000);
    QList<DbRow> flagRows = rows(u"FlagTimes");
    ASSERT_EQ(flagRows.size(), 1);
    EXPECT_EQ(flagRows[0].value(u"ElapsedTime").toInt(), 2000);
    EXPECT_TRUE(flagRows[0].value(u"TOD").isNull());

    // A changed flag opens a second period, at BB8 = 3000 ms. Field 8 is in seconds: A is 10, kept
    // as a GreenTime of 10000.
    EXPECT_EQ(heartbeat({{8, "A"}, {9, "0"}, {10, "0"}, {11, "Y"}, {12, "BB8"}, {13, "0"}}).kind(),
              Kind::Announcement);
    ASSERT_EQ(FlagPeriods.size(), 2);
    EXPECT_EQ(FlagPeriods[1].TrackStatus, "Y");
    EXPECT_EQ(FlagPeriods[1].GreenTime, 10000);
    flagRows = rows(u"FlagTimes");
    ASSERT_EQ(flagRows.size(), 2);
    EXPECT_EQ(flagRows[1].value(u"TrackStatus"), "Y");
    EXPECT_EQ(flagRows[1].value(u"ElapsedTime").toInt(), 3000);
}

TEST_F(SeriesHeartbeat, WithoutFlagOnlyNamesAndTrack)
{
    session.EventName = QStringLiteral("Grand Prix");
    session.ElapsedSeconds = 5;
    // The text "unknown" leaves the event name alone, while the empty field 4 further down clears
    // it. Without a flag in field 11, the 64 in field 13 does not become the time to go.
    const FeedResult result =
        heartbeat({{4, "unknown"}, {5, "Speedway"}, {6, "1.5"}, {7, "Oval"}, {13, "64"}});
    EXPECT_EQ(result.code(), -1);
    EXPECT_TRUE(result.error().isEmpty());
    EXPECT_EQ(session.EventName, "Grand Prix");
    EXPECT_EQ(session.TrackName, "Speedway");
    EXPECT_DOUBLE_EQ(session.TrackLength, 1.5);
    EXPECT_TRUE(Track.Oval);
    EXPECT_DOUBLE_EQ(session.TimeToGoSeconds, 0);
    heartbeat({{4, ""}, {7, "R"}});
    EXPECT_TRUE(session.EventName.isEmpty());
    EXPECT_FALSE(Track.Oval);
}

TEST_F(SeriesHeartbeat, NumbersByProtocol)
{
    heartbeat({{8, "100"}, {9, "0"}, {10, "0"}, {11, "Y"}, {12, "0"}, {13, "0"}});
    EXPECT_DOUBLE_EQ(session.GreenSeconds, 256);
    gear.FeedVersionText = "1.5.3";
    // The version text switches the number base: the same digits now read as decimal 100, not as
    // hexadecimal 100 = 256.
    heartbeat({{8, "100"}, {9, "0"}, {10, "0"}, {11, "Y"}, {12, "0"}, {13, "0"}});
    EXPECT_DOUBLE_EQ(session.GreenSeconds, 100);
    EXPECT_EQ(heartbeat({{8, "1F"}, {9, "0"}, {10, "0"}, {11, "K"}, {12, "0"}}).code(), -1);
}

TEST_F(SeriesHeartbeat, LongLayoutSessionValues)
{
    // While field 20 is empty, the series name comes from these classes: each is trimmed and
    // followed by an underscore, and the empty middle entry is skipped.
    ClassLeaders.setLength(3);
    ClassLeaders[0].Class = QStringLiteral(" PRO ");
    ClassLeaders[2].Class = QStringLiteral("AM");
    // Clock 3661 s after 1970 (1:01:01), 600 s elapsed, 200 laps, 12 completed.
    heartbeat({{8, "0"},
               {9, "0"},
               {10, "0"},
               {11, "G"},
               {12, "0"},
               {13, "384"},
               {16, "E4D"},
               {17, "258"},
               {18, "C8"},
               {19, "C"},
               {21, "R"},
               {22, "Running"}});
    EXPECT_DOUBLE_EQ(session.ElapsedSeconds, 600);
    EXPECT_EQ(session.TimeOfDayTicks, 3661000);
    EXPECT_EQ(session.TimeOfDayText, "1:01:01");
    EXPECT_EQ(session.TotalLaps, 200);
    EXPECT_EQ(session.LeaderLap, 13);
    EXPECT_DOUBLE_EQ(session.TimeToGoSeconds, 900);
    EXPECT_EQ(session.Series, "PRO_AM_");
    EXPECT_EQ(session.RunType, "R");
    EXPECT_EQ(session.SessionStatus, "Running");

    // A filled field 20 replaces the name built from the classes, and the clock text in field 24
    // loses its fraction.
    heartbeat(
        {{8, "0"}, {9, "0"}, {10, "0"}, {11, "G"}, {12, "0"}, {13, "0"}, {20, "Cup"}, {24, "1:23:45.00"}});
    EXPECT_EQ(session.Series, "Cup");
    EXPECT_EQ(session.TimeOfDayText, "1:23:45");
}

} // namespace
