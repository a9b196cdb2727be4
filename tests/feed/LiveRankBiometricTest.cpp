/*
 * Sends live-rank `$Y` and biometric `$B` lines through the dispatcher and reads the values back
 * from the model. A live rank is taken only for a car already known, so the fixture adds car 7
 * before each test.
 */
#include "SessionFeedFixture.h"
#include "session/CompetitorRegistry.h"

namespace {

class LiveRankBiometric : public SessionFeedTest
{
protected:
    void SetUp() override
    {
        SessionFeedTest::SetUp();
        FindCompetitor(QStringLiteral("7"), -1, true);
    }
    TCompetitorInfo &car() { return LiveCompetitors[0]; }
};

TEST_F(LiveRankBiometric, LiveRankOfKnownCarsOnlyAlsoWhileSeeking)
{
    jumpToPending = true;
    EXPECT_EQ(process(feed("$Y|N|1|R1|7|3|0|0|0")).code(), 0);
    EXPECT_EQ(car().LiveRank, 3);
    process(feed("$Y|N|2|R1|9|2|0|0|0"));
    EXPECT_EQ(LiveCompetitors.size(), 1);
    process(feed("$Y|N|3|R1|7|5|0|0|")); // the last check number is missing
    EXPECT_EQ(car().LiveRank, 3);
}

TEST_F(LiveRankBiometric, BiometricValuesInOrderUntilOneDoesNotRead)
{
    FormatSettings::setDecimalSeparator(u',');
    EXPECT_EQ(process(feed("$B| 7 |1|142.5|18|2|36,6|0.1|0.2|0.3")).code(), 0);
    const TTelemetryData &t = car().Telemetry;
    EXPECT_DOUBLE_EQ(t.HeartRate, 142.5);
    EXPECT_DOUBLE_EQ(t.RespRate, 18);
    EXPECT_DOUBLE_EQ(t.SkinTemp, 36.6);
    EXPECT_DOUBLE_EQ(t.VertAcc, 0.3);
    EXPECT_EQ(gear.ErrorCount, 0);

    process(feed("$B|7|1|150|20|3|bad|9|9|9"));
    // Values are stored as they are read: 150 and 3 land before `bad` stops the message, so skin
    // temperature and the accelerations keep what the first message gave, and one error is
    // counted.
    EXPECT_DOUBLE_EQ(t.HeartRate, 150);
    EXPECT_DOUBLE_EQ(t.TelemetryValue4, 3);
    EXPECT_DOUBLE_EQ(t.SkinTemp, 36.6);
    EXPECT_DOUBLE_EQ(t.LongAcc, 0.1);
    EXPECT_EQ(gear.ErrorCount, 1);

    process(feed("$B|7||160|20|3|37|9|9|9")); // no presence mark
    EXPECT_DOUBLE_EQ(t.HeartRate, 150);
}

} // namespace
