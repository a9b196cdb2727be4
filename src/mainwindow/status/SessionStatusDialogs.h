#pragma once

#include <QString>
#include <functional>

struct TSessionInfo;

// The corrections a double click on the session status strip offers, by column, on the live session record:
// 1 the session start time, 2 the duration (and in races the total laps, after which `refreshCars` runs),
// 3 resetting the flag times and recounting the flag laps, 4 the yellow laps, 5 the three flag times. An
// answer that does not read as a number leaves its field as it was. `title` is the column's title; `today`
// a date-time value of today's midnight.
void SetSessionDuration(int column, const QString &title, TSessionInfo &session, double today,
                        const std::function<void()> &refreshCars);
