#pragma once

#include <QDateTime>

// Date-time values as the model and the database keep them: days since 1899-12-30 with the time of day as
// the fraction, on the local clock unless said otherwise.

constexpr double SecondsPerDay = 86400.0;
constexpr double MsPerDay = 86400000.0;
// 1970-01-01, the first day of the system clock and of the feeds' Unix times, as a date-time value.
constexpr double UnixEpochDays = 25569.0;

double ToDateTimeValue(const QDateTime &dateTime);
// The local date-time of a value; a value that is not finite gives an invalid QDateTime.
QDateTime FromDateTimeValue(double value);

double NowDateTimeValue();   // the computer's local clock
double TodayDateTimeValue(); // today at midnight, local

// The time of day of a value as "h:mm:ss" with the current time separator (FormatSettings).
QString ClockTimeText(double value);
