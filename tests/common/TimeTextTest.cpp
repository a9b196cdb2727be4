/*
 * Checks the conversions between numbers of seconds or milliseconds and texts such as 1:23.457, in
 * both directions, plus the reformatting that reads a text and writes it back in short form. The
 * decimal separator is shared state in FormatSettings that both reading and writing depend on, so
 * the fixture fixes it before each of its tests and restores it afterwards. Most tests are tables
 * of input and expected result, where an unreadable text gives 0, or no value from
 * ReadTimeTextSeconds.
 */
#include "common/TimeText.h"

#include "platform/FormatSettings.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Texts below are written with a full stop; the comma cases set the separator themselves.
class TimeTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Save first, then change: in the other order TearDown would restore the full stop set
        // here and not the separators that were in force before the test.
        m_saved = FormatSettings::current();
        FormatSettings::setDecimalSeparator(QLatin1Char('.'));
    }
    void TearDown() override { FormatSettings::set(m_saved); }

private:
    FormatSettings::Separators m_saved;
};

} // namespace

TEST_F(TimeTextTest, SecondsToTimeText)
{
    struct Case
    {
        double seconds;
        bool compact;
        int decimals;
        const char *expected;
    };
    // Rounding comes before the split into parts, so 59.9996 with three decimals becomes 60.000
    // and then 1:00.000, never 0:60.000. The values 0.125 and 0.375 are exact in binary, so they
    // are true ties and go to the even digit: 0.12 and 0.38. Days appear above 24 hours, 86400
    // itself still being 24:00:00. Past 365 days (31536000 s) the whole 365 days drop out, which
    // leaves 1.25 of 31536001.25. A negative value that rounds to zero keeps its sign.
    const Case cases[] = {
        {0, true, 0, "0"},
        {0, true, 3, "0.000"},
        {5.4, true, 0, "5"},
        {59.5, true, 0, "1:00"}, // ties to even: 60
        {58.5, true, 0, "58"},
        {0.125, true, 2, "0.12"},
        {0.375, true, 2, "0.38"},
        {83.4567, true, 3, "1:23.457"},
        {3600, true, 0, "1:00:00"},
        {3723.5, false, 1, "01:02:03.5"},
        {86400, true, 0, "24:00:00"},
        {90000, true, 0, "1d01:00:00"},
        {90000, false, 3, "1d01:00:00.000"},
        {31536000, true, 0, "365d00:00:00"},
        {31536001.25, true, 2, "1.25"},
        {-65.5, true, 1, "-1:05.5"},
        {-0.0004, true, 3, "-0.000"},
        {59.9996, true, 3, "1:00.000"},
        {1.5, true, -2, "2"}, // decimals kept within 0..9
        {1.25, true, 12, "1.250000000"},
        {std::numeric_limits<double>::quiet_NaN(), true, 3, ""},
        {-std::numeric_limits<double>::infinity(), true, 3, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SecondsToTimeText(c.seconds, c.compact, c.decimals), QLatin1String(c.expected))
            << c.seconds << " " << c.compact << " " << c.decimals;
}

TEST_F(TimeTextTest, SecondsToTimeTextUsesTheCurrentSeparator)
{
    FormatSettings::setDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(SecondsToTimeText(83.4567, true, 3), QStringLiteral("1:23,457"));
}

TEST_F(TimeTextTest, TimeTextToMs)
{
    // Digits past the third decimal are cut, not rounded: 1.23456 gives 1234. The last two rows
    // sit on the edge of qint32: 596 h, 31 min and 23.647 s make 2147483647 ms, the largest value
    // it holds, and one millisecond more gives 0 instead of wrapping round.
    const std::pair<const char *, qint32> cases[] = {
        {"1:23.456", 83456},
        {"1'23.4", 83400},
        {"-1:05", -65000},
        {"1 : 05", 65000},
        {"5", 5000},
        {"1:02:03.5", 3723500},
        {"0.12", 120},
        {"1.23456", 1234},
        {"", 0},
        {".", 0},
        {".5", 0},
        {"1:", 0},
        {"abc", 0},
        {"1:2x", 0},
        {"1.5x", 0},
        {"596:31:23.648", 0}, // past 32 bits
        {"596:31:23.647", 2147483647},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(TimeTextToMs(QString::fromUtf8(text)), expected) << text;
}

TEST_F(TimeTextTest, TimeTextToSeconds)
{
    // Unit letters work in either case and may carry a fraction: 2.5H is 2.5 * 3600 = 9000. A bare
    // number after the minutes counts as seconds, so 2M15 is 120 + 15 = 135. Text after a readable
    // part need not spoil it, as 2M X still gives 120, but a malformed number in front of a unit
    // makes the whole text 0.
    const std::pair<const char *, double> cases[] = {
        {"1:23.456", 83.456},
        {"-1:23.5", -83.5},
        {"1h 2m 3.5s", 3723.5},
        {"2.5H", 9000},
        {"1.5M", 90},
        {"2M15", 135},
        {"2M X", 120},
        {"1H30S", 3600},
        {"-2M", -120},
        {"1:02:03", 3723},
        {"N/A", 0},
        {"<1:00", 0},
        {"", 0},
        {".", 0},
        {"abc", 0},
        {"1:", 0},
        {"x.5M", 0}, // once raised a conversion error, now 0 like any unreadable text
        {"1Hx.5M", 0},
        {"2MxS", 0},
    };
    // Compares within a few units in the last place, because fractions such as 83.456 have no
    // exact binary form.
    for (const auto &[text, expected] : cases)
        EXPECT_DOUBLE_EQ(TimeTextToSeconds(QString::fromUtf8(text)), expected) << text;
}

TEST_F(TimeTextTest, CommaSeparatorReadsCommaFractionsOnly)
{
    FormatSettings::setDecimalSeparator(QLatin1Char(','));
    // The separator not in force makes the whole text unreadable; the part in front of it is not
    // returned as 1:23.
    EXPECT_EQ(TimeTextToMs(QStringLiteral("1:23,456")), 83456);
    EXPECT_EQ(TimeTextToMs(QStringLiteral("1:23.456")), 0);
    EXPECT_DOUBLE_EQ(TimeTextToSeconds(QStringLiteral("1:23,5")), 83.5);
    EXPECT_DOUBLE_EQ(TimeTextToSeconds(QStringLiteral("1:23.5")), 0);
    // A fractional hour or minute part is told by its full stop, so it cannot be read here.
    EXPECT_DOUBLE_EQ(TimeTextToSeconds(QStringLiteral("2.5H")), 0);
    EXPECT_DOUBLE_EQ(TimeTextToSeconds(QStringLiteral("1.5M")), 0);
    // Reformatting both reads and writes with the current separator, so the comma survives the
    // round trip.
    EXPECT_EQ(ReformatTimeText(QStringLiteral("00:01:05,000")), QStringLiteral("1:05,000"));
}

TEST_F(TimeTextTest, ReformatTimeText)
{
    // Leading zero parts are dropped, down to bare seconds. In the last row 119.9996 s rounds to
    // 120.000, and the carry reaches the minutes.
    const std::pair<const char *, const char *> cases[] = {
        {"00:01:05.000", "1:05.000"},
        {"01:00:00.000", "1:00:00.000"},
        {"00:00:07.000", "7.000"},
        {"1:59.9996", "2:00.000"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ReformatTimeText(QString::fromUtf8(text)), QLatin1String(expected)) << text;
}

// An unreadable text is told apart from a time of 0, which TimeTextToSeconds cannot.
TEST(ReadTimeTextSeconds, UnreadableIsNoTime)
{
    EXPECT_EQ(ReadTimeTextSeconds(QStringLiteral("1:02.5")), 62.5);
    // A readable zero must come back as a value holding 0.0, which differs from the empty result
    // expected for the texts below.
    EXPECT_EQ(ReadTimeTextSeconds(QStringLiteral("0")), 0.0);
    EXPECT_EQ(ReadTimeTextSeconds(QStringLiteral("-0:05")), -5.0);
    for (const char *text : {"", "N/A", "soon", "1:xx"})
        EXPECT_EQ(ReadTimeTextSeconds(QString::fromLatin1(text)), std::nullopt) << text;
}
