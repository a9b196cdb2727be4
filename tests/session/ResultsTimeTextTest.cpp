/*
 * Checks how tick counts become lap time and speed texts, and which lap times are short enough to
 * show. The texts use the session passed in; the ceiling uses the live one.
 */
#include "session/ResultsTimeText.h"

#include "session/OrderTestModel.h"

using ResultsTimeTextTest = OrderTestModel;

TEST_F(ResultsTimeTextTest, TimeTextTakesTheSmallerDecimalsAndTheMinutesOption)
{
    TSessionInfo session = LiveSessionInfo;
    session.TicksPerMs = 10;
    session.Decimals = 4;
    ResultsDigits = 3;
    EXPECT_EQ(ResultsTimeText(834567, session), QStringLiteral("83.457"));
    EXPECT_EQ(ResultsTimeText(-15000, session), QStringLiteral("-1.500"));
    ResultsDigits = 4;
    EXPECT_EQ(ResultsTimeText(834567, session), QStringLiteral("83.4567"));
    ShowMinutes = true;
    EXPECT_EQ(ResultsTimeText(834567, session), QStringLiteral("1:23.4567"));
    // Zero ticks per ms counts as one: 83456 is 83.456 s, padded to four decimals.
    session.TicksPerMs = 0;
    EXPECT_EQ(ResultsTimeText(83456, session), QStringLiteral("1:23.4560"));
}

TEST_F(ResultsTimeTextTest, SpeedAndCeiling)
{
    TSessionInfo session = LiveSessionInfo;
    // 2.5 miles in 60 s: 150 mph, 241.402 km/h.
    EXPECT_EQ(ResultsSpeedText(2.5, 60000, session), QStringLiteral("150.000"));
    session.Metric = true;
    EXPECT_EQ(ResultsSpeedText(2.5, 60000, session), QStringLiteral("241.402"));
    EXPECT_EQ(ResultsSpeedText(2.5, 0, session), QString());

    // The limit itself, 3599000 ms or 59:59.000, is already too long; at 10 ticks per ms it is
    // 35990000.
    EXPECT_TRUE(IsShownLapTime(3598999));
    EXPECT_FALSE(IsShownLapTime(3599000));
    LiveSessionInfo.TicksPerMs = 10;
    EXPECT_TRUE(IsShownLapTime(35989999));
    EXPECT_FALSE(IsShownLapTime(35990000));
    EXPECT_FALSE(IsShownLapTime(-1));
}
