#include "common/FormatFixed.h"

#include "platform/FormatSettings.h"

#include <QList>
#include <gtest/gtest.h>
#include <cmath>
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

TEST(FormatFixedTest, ExactDecimalsAreWrittenFromTheirDigitsOnlyWhereNothingRounds)
{
    const FormatSettings::Separators saved = FormatSettings::current();
    FormatSettings::setDecimalSeparator(QLatin1Char(','));
    struct Case
    {
        qint64 units;
        int scale;
        int precision;
        int decimals;
        const char *expected; // none: only FormatFixed of the double gives the text
    };
    const Case cases[] = {
        {83457, 3, 7, 3, "83,457"},
        {-1500, 3, 7, 3, "-1,500"},
        {0, 3, 6, 3, "0,000"},
        {-1, 3, 6, 3, "-0,001"},
        {-1, 4, 7, 4, "-0,0001"},
        {123456800, 3, 7, 3, "123456,800"}, // digits past the precision are zeros anyway
        {999999000, 3, 6, 3, "999999,000"},
        {150000, 3, 6, 0, "150"},
        {4, 0, 1, 2, "4,00"},
        {123456789, 3, 7, 3, "123456,800"}, // rounded to the precision
        {-1057767, 4, 6, 4, "-105,7770"},
        {9999996, 4, 6, 4, "1000,0000"},    // rounding carries into a new digit
        {1234565, 3, 6, 3, nullptr},        // exactly half a unit dropped
        {5, 4, 7, 3, nullptr},              // 0.0005 rounds to three decimals
        {12345, 3, 7, 2, nullptr},          // fewer decimals than the number has
        {1000000000, 3, 6, 3, nullptr},     // exponent form
        {9999996000, 3, 6, 3, nullptr},     // rounds up into exponent form
        {1234, 3, 13, 3, nullptr},          // a precision past what a double keeps safely
        {1000000000000, 3, 7, 3, nullptr},  // more digits than that
        {std::numeric_limits<qint64>::min(), 3, 7, 3, nullptr},
        {std::numeric_limits<qint64>::max(), 3, 7, 3, nullptr},
    };
    for (const Case &c : cases) {
        const std::optional<QString> text = FormatFixedExact(c.units, c.scale, c.precision, c.decimals);
        EXPECT_EQ(text.has_value(), c.expected != nullptr) << c.units;
        if (text && c.expected) {
            EXPECT_EQ(text->toStdString(), c.expected) << c.units;
        }
    }

    // Wherever it gives a text, it is the one FormatFixed gives for the same number as a double: small
    // numbers, the numbers around each power of ten and a spread of others.
    FormatSettings::setDecimalSeparator(QLatin1Char('.'));
    QList<qint64> numbers;
    for (qint64 n = -1100; n <= 1100; ++n)
        numbers.append(n);
    for (qint64 power = 1000; power <= 1000000000000000; power *= 10)
        for (qint64 n : {power - 1, power, power + 1, power * 5, power * 5 + 1})
            numbers << n << -n;
    quint64 seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        numbers.append(qint64(seed >> (20 + i % 40)) - qint64(seed >> (21 + i % 40)));
    }
    int written = 0;
    for (int scale : {0, 3, 4})
        for (int precision : {1, 2, 6, 7, 12})
            for (int decimals : {0, 1, 3, 4})
                for (qint64 units : numbers) {
                    const std::optional<QString> text = FormatFixedExact(units, scale, precision, decimals);
                    if (!text)
                        continue;
                    ++written;
                    const double value = double(units) / std::pow(10.0, scale);
                    ASSERT_EQ(*text, FormatFixed(value, precision, decimals))
                        << units << " " << scale << " " << precision << " " << decimals;
                }
    EXPECT_GT(written, 30000);
    FormatSettings::set(saved);
}
