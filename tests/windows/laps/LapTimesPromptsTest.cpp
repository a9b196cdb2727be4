/*
 * Checks how typed answers become lap time settings, and how settings and cars become captions,
 * default answers and hints. The tests call free functions on literal input, so no window is
 * opened and no feed is read. Rejected numbers come back as an empty optional, while a rejected
 * averaging answer gives back the setting passed in. The fixture holds the default locale at C for
 * the length of each test.
 */
#include "windows/laps/LapTimesPrompts.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

class LapTimesPromptsTest : public ::testing::Test
{
protected:
    LapTimesPromptsTest() { QLocale::setDefault(QLocale::c()); }
    ~LapTimesPromptsTest() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(LapTimesPromptsTest, TheSlowLapLimitIsReadInSecondsAndShownWithTheSessionDecimals)
{
    EXPECT_EQ(ReadSlowLapLimit(QStringLiteral("95.5"), 10), 955000);
    // At 10 ticks per millisecond, 0.00025 s is 2.5 ticks, and the tie goes to the even 2.
    EXPECT_EQ(ReadSlowLapLimit(QStringLiteral(" 0.00025 "), 10), 2) << "half to even";
    EXPECT_EQ(ReadSlowLapLimit(QStringLiteral("fast"), 10), std::nullopt);
    // 300000 s would be 3,000,000,000 ticks, above the signed 32-bit maximum of 2,147,483,647.
    EXPECT_EQ(ReadSlowLapLimit(QStringLiteral("300000"), 10), std::nullopt) << "beyond 32 bits";
    EXPECT_EQ(SlowLapsCaption(955000, 10, 3), "Exclude Slow Laps (>95.500 s)");
    EXPECT_EQ(ShortStintCaption(5), "Exclude Short Stint (<5 Laps)");
    EXPECT_EQ(ReadLapCount(QStringLiteral(" 5")), 5);
    EXPECT_EQ(ReadLapCount(QStringLiteral("-1")), std::nullopt);
}

TEST_F(LapTimesPromptsTest, LapsToAverageAreACountOrAPercentage)
{
    const LapsToAverageSetting current{6, 0};
    struct Case
    {
        const char *answer;
        int top;
        double fraction;
    };
    for (const Case &c : {Case{"8", 8, 0}, Case{"75%", 6, 0.75}, Case{"75 %", 6, 0.75}, Case{"x", 6, 0},
                          Case{"x%", 6, 0}, Case{"-3", 6, 0}}) {
        // A percentage sets the fraction and keeps the current top of 6; a plain count replaces
        // top.
        const LapsToAverageSetting read = ReadLapsToAverage(QString::fromLatin1(c.answer), current);
        EXPECT_EQ(read.top, c.top) << c.answer;
        EXPECT_DOUBLE_EQ(read.fraction, c.fraction) << c.answer;
    }
    const LapsToAverageSetting fraction{6, 0.75};
    EXPECT_EQ(LapsToAverageText(fraction), "75%");
    EXPECT_EQ(LapsToAverageText(current), "6");
    const LapsToAverageSetting again = ReadLapsToAverage(LapsToAverageText(fraction), fraction);
    EXPECT_DOUBLE_EQ(again.fraction, 0.75) << "the default answered back changes nothing";
}

TEST_F(LapTimesPromptsTest, TheHintNamesTheLapsDriverElseTheCarsDriver)
{
    TCompetitorInfo car;
    car.Number = QStringLiteral("12");
    car.FirstName = QStringLiteral("Ann");
    car.LastName = QStringLiteral("Lee");
    // Valid slots are 0 to 2, so asking for lap 3 yields a hint without a lap.
    car.LapList.setLength(3);
    car.LapList[2].Driver = QStringLiteral("Bo Berg");
    EXPECT_EQ(LapTimesHint(car, 2), "#12 (Lap 2) - Bo Berg");
    EXPECT_EQ(LapTimesHint(car, 1), "#12 (Lap 1) - Ann Lee");
    EXPECT_EQ(LapTimesHint(car, 3), "#12 - Ann Lee");
    EXPECT_EQ(CutAtParenthesis(QStringLiteral(" 12 (3)")), "12");
}

} // namespace
