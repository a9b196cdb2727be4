#pragma once

#include <QString>
#include <optional>

// A number as fixed-point text: `decimals` digits after the current decimal separator (FormatSettings), of
// which only as many are significant as `precision` allows; the digits past the precision are written as
// zeros. A number whose integer part has more digits than `precision` is written in exponent form
// ("1.234568E+07"). Not-a-number and infinite values give the empty text.
QString FormatFixed(double value, int precision, int decimals);

// FormatFixed of the decimal number `units` x 10^-`scale`, written from its digits without formatting a
// double. None where only FormatFixed of the number as a double knows the text: a digit dropped at exactly
// half a unit, a second rounding to the decimals, an exponent, more than 12 digits in `units` or a precision
// above 12.
std::optional<QString> FormatFixedExact(qint64 units, int scale, int precision, int decimals);
