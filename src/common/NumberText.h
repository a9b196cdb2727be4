#pragma once

#include <QString>
#include <optional>

// The value truncated toward zero; -1 when it is not a number, infinite or outside the 64-bit range.
qint64 TruncOrMinusOne(double value);

// The text with fill characters put in front (PadLeft) or appended (PadRight) up to the length.
QString PadLeft(const QString &text, int length, QChar fill);
QString PadRight(const QString &text, int length, QChar fill);

// The text before the current decimal separator; the whole text when it has none or starts with it.
QString IntegerPartText(const QString &text);

// Unix seconds as a date-time value: days since 1899-12-30 with the time of day as the fraction.
double UnixTimeToDateTime(qint32 unixSeconds);

// A typed whole number (blanks around it allowed); none when it is not one or does not fit 32 bits.
std::optional<qint32> ReadInt32(const QString &text);
// A typed decimal number with the current decimal separator (FormatSettings); none when it is not one.
std::optional<double> ReadDecimal(const QString &text);
