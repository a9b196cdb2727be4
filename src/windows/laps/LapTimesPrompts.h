#pragma once

#include "session/CompetitorInfo.h"

#include <QString>
#include <optional>

// What the lap times window's prompts show and how their answers are read, without a screen. Answers are
// read as every typed number of the program is (common/NumberText.h: the decimal separator of the format
// settings).

// The slow-lap limit in seconds as the prompt and the caption show it: fixed-point with `decimals` decimals.
QString SlowLapLimitText(qint32 maxLapTime, int ticksPerMs, int decimals);
// An answer in seconds as ticks, rounded half to even; nothing for a text that is not a number or a limit
// outside 32 bits.
std::optional<qint32> ReadSlowLapLimit(const QString &answer, int ticksPerMs);
// "Exclude Slow Laps (>95.500 s)" and "Exclude Short Stint (<5 Laps)".
QString SlowLapsCaption(qint32 maxLapTime, int ticksPerMs, int decimals);
QString ShortStintCaption(int minStintLaps);
// A count answer; nothing for a text that is not an integer or a negative one.
std::optional<int> ReadLapCount(const QString &answer);

// "# Laps To Average": the count, or the fraction of laps run it follows when above 0.
struct LapsToAverageSetting
{
    int top = 0;
    double fraction = 0;
};
// The prompt's default: the fraction as a whole percentage ("75%") when above 0, else the count.
QString LapsToAverageText(const LapsToAverageSetting &current);
// "8" is a count (fraction 0), "75%" or "75 %" a fraction (0.75). A count that cannot be read still clears
// the fraction and keeps the count; a percentage that cannot be read changes nothing.
LapsToAverageSetting ReadLapsToAverage(const QString &answer, const LapsToAverageSetting &current);

// A text cut at its first "(", trimmed: "12 (3)" names car 12.
QString CutAtParenthesis(const QString &text);
// The hover hint: "#12 (Lap 4) - " and the lap's driver, or the car's first and last name when the lap
// has none; "#12 - " and the names when `lap` is not a lap of the car.
QString LapTimesHint(const TCompetitorInfo &car, int lap);
