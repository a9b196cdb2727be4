/*
 * Checks the functions that turn text typed in the setup editor into stored values, and some of
 * them back into text. They are plain functions called without any window; what they share is the
 * process-wide format settings, which the fixture pins before each test and hands back afterwards.
 * Text that cannot be used gives an empty optional, so a caller can keep its old value, but a few
 * inputs are mapped to a value instead, and the case tables show which.
 */
#include "setup/editor/SetupValues.h"

#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

class SetupValuesTest : public ::testing::Test
{
protected:
    // A fixed decimal point makes the cases independent of the machine's locale; a test that needs
    // a comma sets it itself.
    SetupValuesTest() { FormatSettings::setDecimalSeparator(u'.'); }
    ~SetupValuesTest() override { FormatSettings::resetToSystem(); }
};

TEST_F(SetupValuesTest, SecondsBecomeTicksAtTheSessionsTicksPerMillisecond)
{
    struct Case
    {
        const char *text;
        int ticksPerMs;
        std::optional<qint32> ticks;
    };
    // Ticks are seconds times 1000 times the ticks per millisecond: 120.5 at 10 gives 120.5 * 1000
    // * 10 = 1205000. 2.26 has no exact binary form and must still come to 2260, not 2259.
    // 214748.3647 at 10 lands exactly on the largest 32-bit value, and "1,5" is refused because
    // the separator is a point here.
    const Case cases[] = {
        {"120.5", 1, 120500},
        {"120.5", 10, 1205000},
        {"2.26", 1, 2260},
        {"-1.5", 1, -1500},
        {"214748.3647", 10, 2147483647},
        {"300000", 10, std::nullopt}, // 3,000,000,000 ticks do not fit 32 bits
        {"abc", 1, std::nullopt},
        {"", 1, std::nullopt},
        {"1,5", 1, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SecondsTextToTicks(QString::fromLatin1(c.text), c.ticksPerMs), c.ticks) << c.text;
}

TEST_F(SetupValuesTest, TeamAverageLapTimeIsATimeWithAColonElseSeconds)
{
    // The colon cases are read with this separator, so it is fixed like the decimal point.
    FormatSettings::setTimeSeparator(u':');
    struct Case
    {
        const char *text;
        int ticksPerMs;
        std::optional<qint32> ticks;
    };
    // A colon selects the reading as a time: 1:32.5 is 60 + 32.5 = 92.5 seconds, the same 92500
    // ticks as "92.5". 596 hours are 2,145,600,000 milliseconds, which would still fit 32 bits,
    // but at 10 ticks each they do not, so the range has to be checked after scaling.
    const Case cases[] = {
        {"1:32.5", 1, 92500},
        {"92.5", 1, 92500},
        {"1:32.5", 10, 925000},
        {"x:yy", 1, 0},                  // an unreadable time stores 0
        {"abc", 1, std::nullopt},        // seconds that do not read store nothing
        {"300000", 10, std::nullopt},    // beyond the car's 32-bit field
        {"596:00:00", 10, std::nullopt}, // likewise as a time
    };
    for (const Case &c : cases)
        EXPECT_EQ(AverageLapTimeTicks(QString::fromLatin1(c.text), c.ticksPerMs), c.ticks) << c.text;
}

TEST_F(SetupValuesTest, FuelRateIsTypedInLitresPerSecondWhenMetric)
{
    // A metric entry is divided by the 3.7854118 litres of a US gallon, hence the tolerance; a
    // non-metric entry is stored as typed and compared exactly.
    EXPECT_NEAR(*FuelFlowRateFromText(QStringLiteral("3.7854118"), true), 1.0, 1e-12);
    EXPECT_EQ(FuelFlowRateFromText(QStringLiteral("0.75"), false), 0.75);
    EXPECT_EQ(FuelFlowRateFromText(QStringLiteral("fast"), false), std::nullopt);
}

TEST_F(SetupValuesTest, TimesTypedWithTheLocalesSeparator)
{
    // Reading and writing must use the same separator, or a time shown by the editor could not be
    // read back.
    FormatSettings::setDecimalSeparator(u',');
    EXPECT_EQ(SecondsTextToTicks(QStringLiteral("1,25"), 1), 1250);
    EXPECT_EQ(TicksToSecondsText(1250, 1, 6, 3), QStringLiteral("1,250"));
}

TEST_F(SetupValuesTest, TicksShowInSecondsWithTheirDecimalsClamped)
{
    // The last argument is the number of decimals: 2.26 seconds round to 2.3 with one. 99 gives
    // the same text as 4, and -7 acts as 0, which rounds 120.5 up to 121. Zero ticks per
    // millisecond count as 1, so there is no division by zero.
    EXPECT_EQ(TicksToSecondsText(2260, 1, 3, 1), QStringLiteral("2.3"));
    EXPECT_EQ(TicksToSecondsText(1205000, 10, 6, 3), QStringLiteral("120.500"));
    EXPECT_EQ(TicksToSecondsText(1205000, 10, 6, 99), TicksToSecondsText(1205000, 10, 6, 4));
    EXPECT_EQ(TicksToSecondsText(1205000, 10, 6, -7), QStringLiteral("121"));
    EXPECT_EQ(TicksToSecondsText(1000, 0, 6, 0), QStringLiteral("1"));
}

TEST_F(SetupValuesTest, ReportLapsToAverageIsAShareOrACount)
{
    // A percent sign makes the number a share, 50 / 100 = 0.5, and leaves the count unset. A plain
    // number is a count and leaves the share at 0.
    const std::optional<ReportAverageLaps> share = ReadReportAverageLaps(QStringLiteral("50%"));
    ASSERT_TRUE(share);
    EXPECT_DOUBLE_EQ(share->fraction, 0.5);
    EXPECT_FALSE(share->count);

    const std::optional<ReportAverageLaps> count = ReadReportAverageLaps(QStringLiteral(" 8 "));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->count, 8);
    EXPECT_DOUBLE_EQ(count->fraction, 0);

    EXPECT_DOUBLE_EQ(ReadReportAverageLaps(QStringLiteral(" 12.5 % "))->fraction, 0.125);
    // A fraction is accepted before a percent sign, as in 12.5 %, but not as a count of laps, so
    // 8.5 is refused.
    for (const char *bad : {"x", "%", "8.5", "x%"})
        EXPECT_FALSE(ReadReportAverageLaps(QString::fromLatin1(bad))) << bad;
}

TEST_F(SetupValuesTest, RowsToGroupTakesWholeNumbersOfAtLeastOne)
{
    struct Case
    {
        const char *text;
        std::optional<qint32> rows;
    };
    // Zero is treated like unreadable text and gives nothing, while a negative number is raised to
    // 1.
    const Case cases[] = {{"0", std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt},
                          {"x", std::nullopt}, {"-3", 1},          {"4", 4},
                          {" 4 ", 4}};
    for (const Case &c : cases)
        EXPECT_EQ(RowsToShadeFromText(QString::fromLatin1(c.text)), c.rows) << c.text;
}

TEST_F(SetupValuesTest, SessionFilterIsTrimmedAndUpperCase)
{
    // The filter is a byte string, and a star passes through unchanged.
    EXPECT_EQ(SessionFilterFromText(QStringLiteral("  ab ")), QByteArray("AB"));
    EXPECT_EQ(SessionFilterFromText(QStringLiteral("r*")), QByteArray("R*"));
}

TEST_F(SetupValuesTest, AddressHistoryPutsTheLatestFirstOnce)
{
    QStringList history{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    // An address already listed is moved to the front, not added twice; a new one pushes the
    // others down in their order. Using the one in front again changes nothing.
    history = UpdatedAddressHistory(history, QStringLiteral("C"));
    EXPECT_EQ(history, (QStringList{"C", "A", "B"}));
    history = UpdatedAddressHistory(history, QStringLiteral("D"));
    EXPECT_EQ(history, (QStringList{"D", "C", "A", "B"}));
    history = UpdatedAddressHistory(history, QStringLiteral("A"));
    EXPECT_EQ(history, (QStringList{"A", "D", "C", "B"}));
    EXPECT_EQ(UpdatedAddressHistory(history, QStringLiteral("A")), history);
}

TEST_F(SetupValuesTest, AddressHistoryDropsEmptyLinesOnlyWhenAnAddressMovesUp)
{
    const QStringList history{QStringLiteral("A"), QString(), QStringLiteral("B")};
    // B is listed, so the list is purged of B and of empty lines before B goes in front. E is new
    // and is only put in front, so the empty line stays.
    EXPECT_EQ(UpdatedAddressHistory(history, QStringLiteral("B")), (QStringList{"B", "A"}));
    EXPECT_EQ(UpdatedAddressHistory(history, QStringLiteral("E")), (QStringList{"E", "A", "", "B"}));
    // Listed already, without regard to case, but purged exactly: the other spelling stays.
    EXPECT_EQ(UpdatedAddressHistory({QStringLiteral("x"), QStringLiteral("HOST")}, QStringLiteral("host")),
              (QStringList{"host", "x", "HOST"}));
}

TEST_F(SetupValuesTest, SwatchTextKeepsItsColourOnlyWithEnoughContrast)
{
    struct Case
    {
        TColor background;
        TColor text;
        TColor shown;
    };
    // Text that stands out is returned as it is; otherwise white replaces it on a dark background
    // and black on a light one. The colour values hold blue in the high byte and red in the low
    // one, which is why 0x800000 is navy and not maroon.
    const Case cases[] = {
        {clBlack, clWhite, clWhite},   // contrast enough
        {clBlack, 0x202020, clWhite},  // dark on dark
        {clWhite, 0xF0F0F0, clBlack},  // light on light
        {0x00FFFF, clBlack, clBlack},  // yellow: light enough for black
        {0x800000, 0x800000, clWhite}, // navy on navy
    };
    for (const Case &c : cases)
        EXPECT_EQ(SwatchTextColor(c.background, c.text), c.shown) << c.background << " " << c.text;
}

} // namespace
