#pragma once

#include <QString>

// A number as fixed-point text: `decimals` digits after the current decimal separator (FormatSettings), of
// which only as many are significant as `precision` allows; the digits past the precision are written as
// zeros. A number whose integer part has more digits than `precision` is written in exponent form
// ("1.234568E+07"). Not-a-number and infinite values give the empty text.
QString FormatFixed(double value, int precision, int decimals);
