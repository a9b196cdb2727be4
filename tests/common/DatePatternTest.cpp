/*
 * Formats one fixed moment through a range of patterns. Separators are global state, so the test
 * sets its own and restores the saved ones last.
 */
#include "common/DatePattern.h"

#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

TEST(DatePatternTest, WritesEachPattern)
{
    const FormatSettings::Separators saved = FormatSettings::current();
    FormatSettings::set({QLatin1Char('.'), QLatin1Char('/'), QLatin1Char(':')});
    const QDateTime at(QDate(2026, 3, 7), QTime(9, 5, 4, 42));
    // "m" is the month unless it follows an hour: in "yy/m/d hh:mm" the first gives 3 and the
    // second 05. "n" is always minutes.
    const struct
    {
        const char *pattern;
        const char *expected;
    } cases[] = {
        {"yyyy-mm-dd", "2026-03-07"},
        {"yyyy-mm-dd h:nn:ss", "2026-03-07 9:05:04"},
        {"yy/m/d hh:mm:ss.zzz", "26/3/7 09:05:04.042"},
        {"YYYYMMDD_HHNNSS", "20260307_090504"},
        {"h:m", "9:5"},
        {"'ddd' d \"at\" z", "ddd 7 at 42"},
        {"'WeatherLog_'yyyy-mm-dd'.csv'", "WeatherLog_2026-03-07.csv"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDatePattern(QString::fromLatin1(c.pattern), at), QString::fromLatin1(c.expected))
            << c.pattern;

    // A colon in the pattern stands for the current time separator.
    FormatSettings::setTimeSeparator(QLatin1Char('.'));
    EXPECT_EQ(FormatDatePattern(QStringLiteral("h:nn"), at), QStringLiteral("9.05"));
    EXPECT_TRUE(FormatDatePattern(QStringLiteral("yyyy"), QDateTime()).isEmpty());
    FormatSettings::set(saved);
}
