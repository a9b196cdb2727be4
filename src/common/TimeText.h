#pragma once

#include <QString>
#include <optional>

// Durations as the windows show them and as users type them. The decimal separator is the one of
// FormatSettings current at each call.

// Seconds as [days "d"][h]h:mm:ss or its compact forms, with Decimals digits after the separator (rounded
// to even). Whole 365-day years are dropped. NaN or infinite seconds give the empty text; Decimals is
// kept within 0..9.
QString SecondsToTimeText(double seconds, bool compact, int decimals);

// A time text rewritten as h:mm:ss, m:ss or s with three decimals.
QString ReformatTimeText(const QString &text);

// Milliseconds of h:mm:ss.fff, m:ss.fff or s.fff; 0 for empty or unreadable text or a 32-bit overflow.
// Digits of the fraction past the third are cut off.
qint32 TimeTextToMs(const QString &text);

// Seconds of a colon form (1:23.456) or a unit form (1h 2m 3.5s, 2.5H, 1.5M); 0 for empty, "N/A" or
// unreadable text.
double TimeTextToSeconds(const QString &text);

// A time text read as TimeTextToSeconds reads it, but telling an unreadable text apart from a time of 0:
// none for empty, "N/A" or unreadable text.
std::optional<double> ReadTimeTextSeconds(const QString &text);
