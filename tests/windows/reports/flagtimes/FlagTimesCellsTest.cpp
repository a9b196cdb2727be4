/*
 * Checks, without any window, how the flag times report turns a track status into a row colour and
 * a field's value into text and alignment.
 */
#include "windows/reports/flagtimes/FlagTimesCells.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Whole words match in any case, single letters only as capitals: "YELLOW" and "Y" are yellow, "y"
// has no colour. A null value has none either.
TEST(FlagStatusColor, WordsInAnyCaseAndCapitalLettersColourTheRow)
{
    const std::pair<const char *, std::optional<TColor>> cases[] = {
        {"Yellow", clYellow}, {"YELLOW", clYellow}, {"Y", clYellow}, {"y", std::nullopt},
        {"green", clLime},    {"G", clLime},        {"red", clRed},  {"R", clRed},
        {"K", std::nullopt},  {"", std::nullopt},
    };
    for (const auto &[status, colour] : cases)
        EXPECT_EQ(FlagStatusColor(QString::fromLatin1(status)), colour) << status;
    EXPECT_EQ(FlagStatusColor(QVariant()), std::nullopt);
}

TEST(FlagTimesCellText, EachFieldShowsInItsOwnForm)
{
    // German is set so that the decimal comma shows that the speed follows the default locale; the
    // C locale is set again at the end for later tests.
    QLocale::setDefault(QLocale(QLocale::German));
    struct Case
    {
        const char *field;
        QVariant value;
        const char *text;
        Qt::Alignment alignment;
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The time fields differ in unit: 90000 in GreenTime is milliseconds and 90.0 in Duration is
    // seconds, yet both read 1:30. An ElapsedTime of 3725000 ms is 3725 s, hence 1:02:05. A speed
    // of zero is left blank.
    const Case cases[] = {
        {"AverageSpeed", 0.0, "", right},
        {"AverageSpeed", 123.4567, "123,457", right},
        {"GreenTime", 90000, "1:30", Qt::AlignCenter},
        {"GreenLaps", 12, "12", Qt::AlignCenter},
        {"ElapsedTime", 3725000.0, "1:02:05", right},
        {"Duration", 90.0, "1:30", right},
        {"Leader", QVariant(), " ", Qt::AlignCenter},
        {"Leader", QStringLiteral("7"), "7", Qt::AlignCenter},
    };
    for (const Case &c : cases) {
        const FlagTimesCell cell = FlagTimesCellText(QString::fromLatin1(c.field), c.value, 1);
        EXPECT_TRUE(cell.drawn) << c.field;
        EXPECT_EQ(cell.text, QString::fromLatin1(c.text)) << c.field;
        EXPECT_EQ(cell.alignment, c.alignment) << c.field;
    }
    EXPECT_FALSE(FlagTimesCellText(QStringLiteral("IDX"), 3, 1).drawn);
    QLocale::setDefault(QLocale::c());
}

} // namespace
