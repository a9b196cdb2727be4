#pragma once

#include <QString>

// The value truncated toward zero; -1 when it is not a number, infinite or outside the 64-bit range.
qint64 TruncOrMinusOne(double value);

// The text with fill characters put in front (PadLeft) or appended (PadRight) up to the length.
QString PadLeft(const QString &text, int length, QChar fill);
QString PadRight(const QString &text, int length, QChar fill);

// The text before the current decimal separator; the whole text when it has none or starts with it.
QString IntegerPartText(const QString &text);

// Unix seconds as a date-time value: days since 1899-12-30 with the time of day as the fraction.
double UnixTimeToDateTime(qint32 unixSeconds);
