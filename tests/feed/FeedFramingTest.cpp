/*
 * Checks two steps of TTimeGear: cutting the next message out of the receive buffer, and turning a
 * field's text into a 32 or 64 bit integer. ExtractMessage changes the buffer it is given, so the
 * tests look at both the message and what is left for the next call. The integer cases run each
 * text through both widths, since a text can fit one and fail the other.
 */
#include "feed/FeedFieldError.h"
#include "feed/FeedLine.h"
#include "feed/TTimeGear.h"

#include <gtest/gtest.h>

namespace {

struct FramingCase
{
    const char *name;
    QByteArray buffer;
    QByteArray message;     // what one call yields
    QByteArray bufferAfter; // what stays for the next call
};

class FramingTest : public testing::TestWithParam<FramingCase>
{
};

TEST_P(FramingTest, CutsOneMessage)
{
    const FramingCase &c = GetParam();
    QByteArray buffer = c.buffer;
    // Starts non-empty, so the cases without a complete line also show that an old message is
    // cleared.
    QByteArray message = "stale";
    TTimeGear::ExtractMessage(message, buffer);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(buffer, c.bufferAfter);
}

const QByteArray Lap = feed("$C|U|1A|R1|12");

// A message runs from the last of a run of dollars to the first CR LF. Without a line end, the
// text before the dollar is dropped and the rest waits; a dollar at the very end leaves the whole
// buffer as it is.
INSTANTIATE_TEST_SUITE_P(
    Feed, FramingTest,
    testing::Values(
        FramingCase{"NoDollarIsDiscarded", "junk text\r\n", "", ""},
        FramingCase{"RunOfDollarsStartsAtTheLast", "junk$$$" + Lap + "\r\nmore", Lap, "more"},
        FramingCase{"NoLineEndWaits", feed("xx$H|N|1"), "", feed("$H|N|1")},
        FramingCase{"TrailingBlanksAndControlsTrimmed", feed("$H|N|1  \t\r\n"), feed("$H|N|1"), ""},
        FramingCase{"LeadingBlanksAfterDollarKept", "$ H\r\n", "$ H", ""},
        FramingCase{"DollarAtTheVeryEndWaits", "abc$", "", "abc$"},
        FramingCase{"DollarRunAtTheEndWaits", "abc$$$", "", "abc$$$"},
        FramingCase{"LoneCrOrLfIsText", "$A\rB\nC\r\nD", "$A\rB\nC", "D"},
        FramingCase{"DollarInsideALineIsText", "$H cut $C rest\r\n$N\r\n", "$H cut $C rest", "$N\r\n"},
        FramingCase{"EmptyBuffer", "", "", ""}),
    [](const testing::TestParamInfo<FramingCase> &info) { return std::string(info.param.name); });

TEST(Framing, LineCompletedLaterIsYieldedOnce)
{
    QByteArray buffer = feed("$H|N|1");
    QByteArray message;
    TTimeGear::ExtractMessage(message, buffer);
    EXPECT_TRUE(message.isEmpty());
    // The first call left the text in the buffer, so only the line end has to arrive. The $F
    // behind it waits for its own.
    buffer += "\r\n$F";
    TTimeGear::ExtractMessage(message, buffer);
    EXPECT_EQ(message, feed("$H|N|1"));
    EXPECT_EQ(buffer, "$F");
}

struct IntCase
{
    QByteArray field;
    bool hexadecimal;
    qint64 expected32; // ignored when fails32
    bool fails32;
    qint64 expected64;
    bool fails64;
};

TEST(FieldToInt, ConvertsOrRaises)
{
    // Hexadecimal is read as a bit pattern: eight digits fill 32 bits, so FFFFFFFF is -1 there but
    // 4294967295 in 64 bits, and 100000000 fails the narrow read. Decimal must fit the signed
    // range; it accepts leading blanks and a sign, which hexadecimal refuses.
    const IntCase cases[] = {
        {"1A", true, 26, false, 26, false},
        {"1a", true, 26, false, 26, false},
        {"80000000", true, -2147483648LL, false, 0x80000000LL, false},
        {"FFFFFFFF", true, -1, false, 0xFFFFFFFFLL, false},
        {"7FFFFFFF", true, 2147483647, false, 2147483647, false},
        {"100000000", true, 0, true, 0x100000000LL, false},
        {"FFFFFFFFFFFFFFFF", true, 0, true, -1, false},
        {"10000000000000000", true, 0, true, 0, true},
        {"", true, 0, true, 0, true},
        {"G1", true, 0, true, 0, true},
        {"-1A", true, 0, true, 0, true},
        {" 1A", true, 0, true, 0, true},
        {"1A", false, 0, true, 0, true},
        {"", false, 0, true, 0, true},
        {"26", false, 26, false, 26, false},
        {"  -42", false, -42, false, -42, false},
        {"+7", false, 7, false, 7, false},
        {"-2147483648", false, -2147483648LL, false, -2147483648LL, false},
        {"2147483648", false, 0, true, 2147483648LL, false},
        {"-9223372036854775808", false, 0, true, std::numeric_limits<qint64>::min(), false},
        {"9223372036854775808", false, 0, true, 0, true},
        {"12 ", false, 0, true, 0, true},
        {"-", false, 0, true, 0, true},
    };
    for (const IntCase &c : cases) {
        SCOPED_TRACE(c.field.toStdString() + (c.hexadecimal ? " hex" : " dec"));
        if (c.fails32)
            EXPECT_THROW(TTimeGear::FieldToInt(c.field, c.hexadecimal), FeedFieldError);
        else
            EXPECT_EQ(TTimeGear::FieldToInt(c.field, c.hexadecimal), c.expected32);
        if (c.fails64)
            EXPECT_THROW(TTimeGear::FieldToInt64(c.field, c.hexadecimal), FeedFieldError);
        else
            EXPECT_EQ(TTimeGear::FieldToInt64(c.field, c.hexadecimal), c.expected64);
    }
}

TEST(FieldToInt, ErrorNamesTheField)
{
    try {
        TTimeGear::FieldToInt("G1", true);
        // Reached only when nothing was thrown. The catch is written out because the message text
        // is checked as well as the type.
        FAIL();
    } catch (const FeedFieldError &e) {
        EXPECT_STREQ(e.what(), "'G1' is not a valid hexadecimal integer value");
    }
}

} // namespace
