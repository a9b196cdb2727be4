/*
 * Fixes how one report line is cut into fields and how single fields become integers, ticks and
 * track status letters. The number conversions return an empty optional for a field they refuse,
 * so zero stays a valid value.
 */
#include "interchange/csvimport/ReportRow.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(ReportRowTest, CutsTrimmedFieldsWithQuotedCommasAndEmptyFieldsPastTheEnd)
{
    ReportRow row(QStringLiteral("\t 12 ,\"Smith, Jo\", x ,  \r\n"), 4);
    EXPECT_EQ(row.lineNumber(), 4);
    EXPECT_EQ(row.next(), QStringLiteral("12"));
    EXPECT_EQ(row.next(), QStringLiteral("Smith, Jo"));
    EXPECT_EQ(row.next(), QStringLiteral("x"));
    EXPECT_EQ(row.next(), QString());
    EXPECT_EQ(row.next(), QString());
    EXPECT_TRUE(ReportRow(QStringLiteral(" \x01\t\r\n"), 1).isEmpty());
}

TEST(ReportRowTest, ConvertsIntegersAndTimesOrRefusesTheField)
{
    struct Case
    {
        const char *field;
        int ticksPerMs;
        std::optional<qint64> ticks;
    };
    // Ticks are seconds times 1000 times ticksPerMs, so 83.456 at 10 gives 834560. 0.0015 is 1.5
    // ticks and goes to 2, the even neighbour.
    const Case cases[] = {
        {"83.456", 1, 83456},
        {"83.456", 10, 834560},
        {"0.0005", 1, 0}, // half a tick goes to the even tick
        {"0.0015", 1, 2},
        {"-1.25", 1, -1250},
        {"300000", 10, std::nullopt}, // 3e9 ticks do not fit 32 bits
        {"", 1, std::nullopt},
        {"1:23.4", 1, std::nullopt},
        {"nan", 1, std::nullopt},
        {"inf", 1, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReportTime(QString::fromLatin1(c.field), c.ticksPerMs), c.ticks) << c.field;

    EXPECT_EQ(ReportInteger(QStringLiteral("-7")), -7);
    EXPECT_EQ(ReportInteger(QStringLiteral("2147483647")), 2147483647);
    for (const char *bad : {"", "2147483648", "1.5", "x1", "0x10"})
        EXPECT_EQ(ReportInteger(QString::fromLatin1(bad)), std::nullopt) << bad;
}

TEST(ReportRowTest, ReadsDecimalPointAndTheLocalesSeparatorUnderACommaLocale)
{
    // The default locale belongs to the whole process, so it is put back before the last check,
    // which expects the decimal comma to be refused again.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ReportTime(QStringLiteral("83.456"), 1), 83456);
    EXPECT_EQ(ReportTime(QStringLiteral("83,456"), 1), 83456);
    EXPECT_EQ(ReportTime(QStringLiteral("1.234,5"), 1), std::nullopt);
    QLocale::setDefault(before);
    EXPECT_EQ(ReportTime(QStringLiteral("83,456"), 1), std::nullopt);
}

TEST(ReportRowTest, FlagTextsBecomeTrackStatusLetters)
{
    // The match is exact and case-sensitive; the texts here that are not translated come back
    // unchanged.
    EXPECT_EQ(ReportFlag(QStringLiteral("PostSession")), QStringLiteral("C"));
    EXPECT_EQ(ReportFlag(QStringLiteral("Checker")), QStringLiteral("K"));
    EXPECT_EQ(ReportFlag(QStringLiteral("Green")), QStringLiteral("Green"));
    EXPECT_EQ(ReportFlag(QStringLiteral("checker")), QStringLiteral("checker"));
}
