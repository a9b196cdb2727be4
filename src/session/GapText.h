#pragma once

#include <QString>

// The gap text of a time in ticks (LiveSessionInfo.TicksPerMs per millisecond): seconds in fixed-point with
// `decimals` decimals and at most `precision` significant digits, with the program's decimal separator; a
// value with more integer digits than `precision` is written with an exponent.
QString GapText(qint64 ticks, int precision, int decimals);
