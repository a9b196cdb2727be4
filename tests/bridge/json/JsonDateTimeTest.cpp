/*
 * Checks the conversion between a clock value and JSON date/time text in both directions. A clock
 * value is a double that counts days from 1899-12-30, with the time of day as its fraction; the
 * offset from UTC travels beside it in minutes. Neither direction shifts the clock by the offset,
 * so 14:05 at -300 stays 14:05. The last test reaches the same reading through string nodes of a
 * JSON tree.
 */
#include "bridge/json/JsonDateTime.h"

#include "bridge/json/JsonTestSupport.h"
#include "bridge/json/TJsonString.h"

#include <QDateTime>

namespace {

// A clock value as the program keeps it, built without any time zone.
double clockValue(int year, int month, int day, int hour, int minute, int second, int ms)
{
    // Whole days plus the milliseconds of the day over 86400000: noon on 2024-05-03 gives 45415 +
    // 43200000 / 86400000 = 45415.5.
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day))) +
           double(((hour * 60 + minute) * 60 + second) * 1000 + ms) / 86400000.0;
}

} // namespace

TEST(JsonDateTime, FormatsTheClockValueWithASignedOffset)
{
    // Values are rounded to the nearest millisecond: 0.4 ms past 23:59:59.999 is dropped, while
    // 0.6 ms carries through second, day and month to 2024-03-01. A millisecond part of zero is
    // left out of the text, otherwise three digits are written, as in .007.
    const struct
    {
        double value;
        // Minutes from UTC, with the sign applying to hours and minutes together: 90 becomes
        // +01:30 and -1 becomes -00:01.
        int offset;
        const char *text;
    } cases[] = {
        {clockValue(2024, 5, 3, 14, 5, 9, 250), -300, "2024-05-03T14:05:09.250-05:00"},
        {clockValue(2024, 5, 3, 14, 5, 9, 0), 0, "2024-05-03T14:05:09+00:00"},
        {clockValue(2000, 1, 1, 0, 0, 0, 0), 90, "2000-01-01T00:00:00+01:30"},
        {clockValue(2000, 1, 1, 0, 0, 0, 0), -1, "2000-01-01T00:00:00-00:01"},
        {clockValue(2000, 1, 1, 0, 0, 0, 0), 1500, "2000-01-01T00:00:00+01:00"}, // the hours wrap
        {clockValue(2024, 2, 29, 23, 59, 59, 7), 0, "2024-02-29T23:59:59.007+00:00"},
        {clockValue(2024, 2, 29, 23, 59, 59, 999) + 0.4 / 86400000, 0, "2024-02-29T23:59:59.999+00:00"},
        {clockValue(2024, 2, 29, 23, 59, 59, 999) + 0.6 / 86400000, 0, "2024-03-01T00:00:00+00:00"},
        {clockValue(1, 1, 1, 0, 0, 0, 0), 0, "0001-01-01T00:00:00+00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatJsonDateTime(c.value, c.offset), c.text) << c.text;
}

TEST(JsonDateTime, ReadsExactlyTheDateTimeShape)
{
    // The fraction is optional but needs a digit once the point is there, and its digits count by
    // place: .2 is 200 ms, .12 is 120 ms, .123456 gives 123 ms. A T of either case or a blank may
    // separate date and time. The largest offset accepted here is +23:59, which is 23 * 60 + 59 =
    // 1439 minutes; +24:00 is refused.
    const struct
    {
        const char *text;
        bool valid;
        double value;
        int offset;
    } cases[] = {
        {"2024-05-03T14:05:09Z", true, clockValue(2024, 5, 3, 14, 5, 9, 0), 0},
        {"2024-05-03 14:05:09.2+02:00", true, clockValue(2024, 5, 3, 14, 5, 9, 200), 120},
        {"2024-05-03T10:00:00.123456z", true, clockValue(2024, 5, 3, 10, 0, 0, 123), 0},
        {"2024-05-03t10:00:00.12-05:30", true, clockValue(2024, 5, 3, 10, 0, 0, 120), -330},
        {"2024-05-03T14:05:09.250-05:00", true, clockValue(2024, 5, 3, 14, 5, 9, 250), -300},
        {"2024-02-29T23:59:59.999+23:59", true, clockValue(2024, 2, 29, 23, 59, 59, 999), 1439},
        {"2024-05-03T14:05:09", false, 0, 0},        // no zone
        {"2024-05-03T14:05:09.+02:00", false, 0, 0}, // "." without a digit
        {"2024-02-30T10:00:00Z", false, 0, 0},
        {"2023-02-29T10:00:00Z", false, 0, 0},
        {"2024-05-03T24:00:00Z", false, 0, 0},
        {"2024-05-03T10:60:00Z", false, 0, 0},
        {"2024-05-03T10:00:60Z", false, 0, 0},
        {"2024-05-03T10:00:00+24:00", false, 0, 0},
        {"2024-05-03T10:00:00+02:60", false, 0, 0},
        {"2024-05-03T10:00:00+0200", false, 0, 0},
        {"2024-05-03T10:00:00Z ", false, 0, 0},
        {"2024-05-03T10:00:00ZZ", false, 0, 0},
        {"0000-01-01T10:00:00Z", false, 0, 0},
        {"2024/05/03T10:00:00Z", false, 0, 0},
        {"2024-05-03X10:00:00Z", false, 0, 0},
        {"2024-5-03T10:00:00Z", false, 0, 0},
        {"2024-05-03T1a:00:00Z", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto &c : cases) {
        // No valid row expects -1, so these starting values show whether a failed call wrote to
        // its output.
        double value = -1;
        int offset = -1;
        EXPECT_EQ(TryParseJsonDateTime(QString::fromUtf8(c.text), value, offset), c.valid) << c.text;
        if (c.valid) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
            EXPECT_EQ(offset, c.offset) << c.text;
        } else {
            EXPECT_EQ(value, -1) << c.text; // left as it was
            EXPECT_EQ(offset, -1) << c.text;
        }
    }
}

TEST(JsonDateTime, WrittenTextsReadBackToTheSameValue)
{
    // 345 minutes is +05:45, which checks that the minutes of an offset survive as well as the
    // hours.
    for (const int offset : {0, 120, -300, 345}) {
        const double value = clockValue(2024, 5, 26, 18, 42, 7, 431);
        double read = 0;
        int readOffset = 0;
        ASSERT_TRUE(TryParseJsonDateTime(FormatJsonDateTime(value, offset), read, readOffset));
        // The text holds whole milliseconds, so the value read back may differ from the original
        // in the last binary digits; half a millisecond is the most that rounding allows.
        EXPECT_NEAR(read, value, 0.5 / 86400000) << offset;
        EXPECT_EQ(readOffset, offset);
    }
}

TEST(JsonDateTime, StringNodesGiveTheirDateOrFail)
{
    const TJsonString date(QStringLiteral("2024-05-03 14:05:09.2+02:00"));
    EXPECT_TRUE(date.IsDateTime());
    EXPECT_DOUBLE_EQ(date.AsDateTime(), clockValue(2024, 5, 3, 14, 5, 9, 200));
    EXPECT_EQ(date.AsDateTimeOffset(), 120);
    EXPECT_EQ(date.DateTimeOffset(), 120);

    const TJsonString plain(QStringLiteral("Rookie"));
    EXPECT_FALSE(plain.IsDateTime());
    EXPECT_EQ(plain.DateTime(), 0); // the property gives 0 where the accessor fails
    EXPECT_EQ(plain.DateTimeOffset(), 0);
    EXPECT_EQ(JsonErrorOf([&] { plain.AsDateTime(); }), "JSON date/time required");
}
