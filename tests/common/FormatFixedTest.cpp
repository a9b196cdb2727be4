#include "common/FormatFixed.h"

#include "platform/FormatSettings.h"

#include <gtest/gtest.h>
#include <limits>

TEST(FormatFixedTest, DigitsPastThePrecisionAreZerosAndLargeValuesUseAnExponent)
{
    const FormatSettings::Separators saved = FormatSettings::current();
    FormatSettings::setDecimalSeparator(QLatin1Char('.'));
    struct Case
    {
        double value;
        int precision;
        int decimals;
        const char *expected;
    };
    const Case cases[] = {
        {83.4567, 7, 3, "83.457"},
        {-1.5, 7, 3, "-1.500"},
        {0, 7, 3, "0.000"},
        {123456.789, 7, 3, "123456.800"},
        {9999999.7, 7, 3, "1.000000E+07"},
        {12345678.9, 7, 3, "1.234568E+07"},
        {150, 6, 0, "150"},
        {37.854118, 6, 2, "37.85"},
        {2.5, 1, 0, "3"},
        {45.1234567, 10, 7, "45.1234567"},
        {std::numeric_limits<double>::quiet_NaN(), 7, 3, ""},
        {std::numeric_limits<double>::infinity(), 7, 3, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.precision, c.decimals).toStdString(), c.expected) << c.value;

    FormatSettings::setDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(FormatFixed(83.4567, 7, 3), QStringLiteral("83,457"));
    EXPECT_EQ(FormatFixed(12345678.9, 7, 3), QStringLiteral("1,234568E+07"));
    FormatSettings::set(saved);
}
