/*
 * Feeds `$O` messages through the dispatcher and checks what reaches the car, the order arrays and
 * the session. Each test starts from one valid message for car 7 and replaces single fields by
 * index. The car keeps its values between the messages of a test, so the order of the calls
 * matters to the expected results.
 */
#include "SessionFeedFixture.h"
#include "common/DateTimeValue.h"
#include "session/ModelSettings.h"

#include <map>

namespace {

using Kind = FeedResult::Kind;
using Fields = std::map<int, const char *>;

class OverallMessage : public SessionFeedTest
{
protected:
    void SetUp() override
    {
        SessionFeedTest::SetUp();
        session.RunType = QStringLiteral("P");
        session.TimeOfDayText = QStringLiteral("0:00:00");
        session.TrackLength = 1.5;
        ResultsDigits = session.Decimals;
    }

    // A full-layout message for car 7: rank 3, 10 laps, last lap 45.000 s, best 44.000 s on lap 8, push to
    // pass 40, tyre "1", driver id 77, no speeds; changed by `changes`.
    FeedResult overall(const Fields &changes = {})
    {
        // Numbers are hexadecimal here: ABE0 is 44000 ms, AFC8 is 45000 ms, A is 10 laps and 28 is
        // a push to pass of 40. The driver id in field 50 is decimal.
        Fields f = {{4, "4D2"},   {7, "3"},      {8, "2"},      {9, "5"},  {10, "ABE0"}, {11, "8"},
                    {12, "AFC8"}, {13, "A"},     {14, "6DDD0"}, {20, "0"}, {21, "C8"},   {22, "1.5"},
                    {23, "0.5"},  {25, "2"},     {26, "6"},     {29, "7"}, {30, "Jane"}, {31, "Doe"},
                    {32, "PRO"},  {33, "DXHXF"}, {37, "A"},     {41, "0"}, {42, "28"},   {43, "1"},
                    {44, "1"},    {48, "xx"},    {50, "77"}};
        for (int i = 15; i < 20; ++i)
            f[i] = "0";
        // Changes come after the defaults and so win; an empty text blanks a field. The list has
        // 51 fields, so an index above 50 would write past its end.
        for (const auto &[index, value] : changes)
            f[index] = value;
        QByteArrayList fields(51);
        fields[0] = "$O";
        fields[1] = "N";
        fields[3] = "P1";
        for (const auto &[index, value] : f)
            fields[index] = value;
        return process(fields.join('\xa6'));
    }

    TCompetitorInfo &car() { return LiveCompetitors[0]; }
};

TEST_F(OverallMessage, FullLayout)
{
    const FeedResult result = overall();
    ASSERT_EQ(result.kind(), Kind::LapCompleted);
    const TCompetitorInfo &c = car();
    EXPECT_EQ(c.Rank, 3);
    EXPECT_EQ(c.QualifyingPosition, 2);
    EXPECT_EQ(c.Laps, 10);
    EXPECT_EQ(c.LapTime, 45000);
    EXPECT_EQ(c.FastTime, 44000);
    EXPECT_EQ(c.FastLap, 8);
    EXPECT_EQ(c.PitStops, 2);
    EXPECT_EQ(c.LastPitLap, 6);
    EXPECT_EQ(c.Engine, "Honda");
    EXPECT_TRUE(c.Chassis.isEmpty());
    EXPECT_EQ(c.PushToPass, 40);
    EXPECT_TRUE(c.OT_Status);
    EXPECT_EQ(c.TireType, "Ao");
    EXPECT_EQ(c.DriverId, 77);
    EXPECT_DOUBLE_EQ(c.LapSpeed, 120.0); // 1.5 miles in 45 s
    EXPECT_DOUBLE_EQ(c.FastSpeed, 1.5 / 44.0 * 3600);
    EXPECT_EQ(ResultsOrder[3].Index, 0);
    EXPECT_EQ(QualifyingOrder[2].Index, 0);

    session.TrackLength = 0;
    // The new lap B3B0 is 46000 ms, which over 1.5 miles would be about 117.4, so an unchanged 120
    // shows that nothing was worked out. The best speed then comes from field 45.
    overall({{12, "B3B0"}, {45, "101.5"}});
    EXPECT_DOUBLE_EQ(c.LapSpeed, 120.0); // no length: the speed stays
    EXPECT_DOUBLE_EQ(c.FastSpeed, 101.5);
    EXPECT_TRUE(rows(u"Session").isEmpty());
}

TEST_F(OverallMessage, PositionsLapsAndGaps)
{
    overall();
    session.TimeOfDayText = QStringLiteral("14:00:00");
    overall({{7, "1"}, {13, "9"}, {12, "1"}, {25, "1"}});
    EXPECT_EQ(car().Rank, 3);  // a running road-course clock ignores the position
    EXPECT_EQ(car().Laps, 10); // laps never go down
    EXPECT_EQ(car().LapTime, 45000);
    EXPECT_EQ(car().PitStops, 2);
    Track.Oval = true;
    overall({{7, "1"}});
    EXPECT_EQ(car().Rank, 1);

    // With one digit fewer than the session's decimals the leader gap is cut, 1.23456 to 1.23,
    // while a text such as 2 LAPS passes whole.
    ResultsDigits = session.Decimals - 1;
    overall({{22, "1.23456"}});
    EXPECT_EQ(car().GapToLeader, "1.23");
    overall({{22, "2 LAPS"}, {23, "0.51234"}});
    EXPECT_EQ(car().GapToPrevious, "0.51234");
    session.RunType = QStringLiteral("R");
    overall({{22, "9.9"}});
    EXPECT_EQ(car().GapToLeader, "2 LAPS");
}

TEST_F(OverallMessage, TelemetryOutranksTheMessage)
{
    overall();
    TCompetitorInfo &c = car();
    // A fresh arrival time makes telemetry the source for push to pass and tyre, so the 5 and the
    // 3 below are ignored; setting it to 0 later lets the message in again.
    c.Telemetry.ArrivalTime = NowDateTimeValue();
    c.Telemetry.OT_Remain = 12;
    c.PushToPass = 12;
    overall({{42, "5"}, {44, "3"}});
    EXPECT_EQ(c.PushToPass, 12);
    EXPECT_EQ(c.TireType, "Ao");

    c.Telemetry.ArrivalTime = 0;
    // Short layout (48 empty): push to pass from 46, tyre from 47, passes from 45.
    const struct
    {
        const char *tyre;
        const char *expected;
    } cases[] = {{"0", "Po"}, {"2x", "Wo"}, {"3", "Uo"}, {"S", "S"}};
    for (const auto &t : cases) {
        // Field 44 still holds the default 1, which would give Ao, so the results show that the
        // tyre comes from field 47 here.
        overall({{45, "4"}, {46, "9"}, {47, t.tyre}, {48, ""}, {50, ""}});
        EXPECT_EQ(c.TireType, t.expected) << t.tyre;
    }
    EXPECT_EQ(c.PushToPass, 9);
    EXPECT_EQ(c.RacePassesTotal, 4);
    EXPECT_EQ(session.SessionValue, 4);
}

TEST_F(OverallMessage, SkippedAndBrokenMessages)
{
    session.RunName = QStringLiteral("Brambo Qualifying");
    EXPECT_EQ(overall().code(), -1);
    EXPECT_TRUE(LiveCompetitors.isEmpty());
    session.RunName.clear();
    EXPECT_EQ(overall({{29, ""}}).code(), -1);
    EXPECT_TRUE(LiveCompetitors.isEmpty());
    EXPECT_EQ(overall({{8, "7FFFFFFF"}}).code(), -1);
    EXPECT_EQ(overall({{37, ""}}).code(), -1);
    EXPECT_TRUE(QualifyingOrder.size() <= 1);
    // With this version text the numbers are decimal. Field 46 fails the message, but the car's
    // lap time is 45000 all the same.
    gear.FeedVersionText = "1.5.3";
    EXPECT_EQ(overall({{8, "2"},
                       {10, "44000"},
                       {12, "45000"},
                       {13, "10"},
                       {14, "450000"},
                       {42, "40"},
                       {45, "101.5"},
                       {46, "bad"}})
                  .code(),
              -1);
    EXPECT_EQ(car().LapTime, 45000);
}

} // namespace
