/*
 * Checks conversions between numbers and text: cutting doubles to integers, padding, Unix times as
 * day numbers, and spreadsheet columns and rows. Many cases lie right at a limit or are input that
 * cannot be converted, for which each function has its own fixed result.
 */
#include "common/NumberText.h"

#include "common/CellReferences.h"
#include "platform/FormatSettings.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(NumberText, TruncOrMinusOne)
{
    EXPECT_EQ(TruncOrMinusOne(2.9), 2);
    EXPECT_EQ(TruncOrMinusOne(-2.9), -2);
    // -2^63 is exact as a double and still fits. 2^63 is one more than the largest value, so it
    // gives -1 just as NaN and infinity do.
    EXPECT_EQ(TruncOrMinusOne(-9223372036854775808.0), std::numeric_limits<qint64>::min());
    EXPECT_EQ(TruncOrMinusOne(9223372036854775808.0), -1);
    EXPECT_EQ(TruncOrMinusOne(std::nan("")), -1);
    EXPECT_EQ(TruncOrMinusOne(std::numeric_limits<double>::infinity()), -1);
}

TEST(NumberText, PaddingAndIntegerPart)
{
    EXPECT_EQ(PadLeft(QStringLiteral("7"), 3, QLatin1Char('0')), QStringLiteral("007"));
    EXPECT_EQ(PadRight(QStringLiteral("5"), 3, QLatin1Char('0')), QStringLiteral("500"));
    EXPECT_EQ(PadLeft(QStringLiteral("1234"), 3, QLatin1Char('0')), QStringLiteral("1234"));

    // The decimal separator is shared by the whole program, so it is put back at the end for the
    // tests that follow.
    const FormatSettings::Separators saved = FormatSettings::current();
    FormatSettings::setDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(IntegerPartText(QStringLiteral("12.5")), QStringLiteral("12"));
    EXPECT_EQ(IntegerPartText(QStringLiteral("12")), QStringLiteral("12"));
    // With no digit before the separator the text comes back whole.
    EXPECT_EQ(IntegerPartText(QStringLiteral(".5")), QStringLiteral(".5"));
    FormatSettings::set(saved);
}

TEST(NumberText, UnixTimeToDateTime)
{
    EXPECT_DOUBLE_EQ(UnixTimeToDateTime(0), 25569.0);
    // 43200 seconds are half a day. Day 25569 is 1 January 1970, and times before it count
    // backwards.
    EXPECT_DOUBLE_EQ(UnixTimeToDateTime(43200), 25569.5);
    EXPECT_DOUBLE_EQ(UnixTimeToDateTime(-86400), 25568.0);
}

TEST(CellReferences, ColumnsAndRows)
{
    // The letters count in base 26 without a zero: AZ is 1 * 26 + 26 = 52, ZZ is 26 * 26 + 26 =
    // 702, and AAA follows. Numbers below 1 have no letters.
    const std::pair<int, const char *> columns[] = {{1, "A"},     {26, "Z"},  {27, "AA"},
                                                    {52, "AZ"},   {53, "BA"}, {702, "ZZ"},
                                                    {703, "AAA"}, {0, ""},    {-3, ""}};
    for (const auto &[number, letters] : columns) {
        EXPECT_EQ(ColumnNumberToLetters(number), QLatin1String(letters)) << number;
        if (number > 0) {
            EXPECT_EQ(ColumnLettersToNumber(QLatin1String(letters)), number) << letters;
        }
    }
    EXPECT_EQ(ColumnLettersToNumber(QStringLiteral("ab")), 28);
    // Reading stops at the first character that is not a letter.
    EXPECT_EQ(ColumnLettersToNumber(QStringLiteral("A1")), 1);
    EXPECT_EQ(ColumnLettersToNumber(QString()), 0);
    // Ten letters give a number too large for an int, and the result is 0.
    EXPECT_EQ(ColumnLettersToNumber(QStringLiteral("ZZZZZZZZZZ")), 0);

    EXPECT_EQ(CellRowNumber(QStringLiteral("  ab12 ")), 12);
    EXPECT_EQ(CellRowNumber(QStringLiteral("AB")), 0);
    // The digits must run to the end of the reference, otherwise there is no row.
    EXPECT_EQ(CellRowNumber(QStringLiteral("AB1X")), 0);
}
