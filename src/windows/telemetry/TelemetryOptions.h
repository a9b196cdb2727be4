#pragma once

#include <QString>
#include <array>
#include <optional>

struct TCompetitorInfo;
struct TTelemetryData;

// The telemetry table's options and commands that read or change no widget: the refresh rate typed, the
// tyre limits' captions, the log audit of one car and the reset of a car's current telemetry.

// A number as the input boxes propose it: its shortest text, with the current decimal separator.
QString ShortestDecimalText(double value);

// The timer interval for a rate typed in Hz: 1000 / rate rounded, at least 10 ms (a rate above 100 Hz
// refreshes at 100 Hz, never at 0 ms, which would stop the timer). None for 0, a negative rate or a text
// that is not a number: the interval stays as it is.
std::optional<int> RefreshIntervalForRate(const QString &answer);

// "Minimum Tire Pressure (1.000/1.000/1.000/1.000)": the item's caption with the four limits (FL, FR, RL,
// RR) as loaded.
QString TirePressureLimitsCaption(const QString &caption, const std::array<double, 4> &limits);

// The audit report of one car's telemetry logs: its head line, one line per lap of its lap list with the
// lap's sample count (or "NO records."), the count of laps with samples, then its best, current and last
// lap (the car's sample lists of the lap in progress and of the last completed lap).
QString TelemetryAuditText(const TCompetitorInfo &car);

// Clears the car's current values (position, speeds, pedals, steering, the time of day as logged and the
// sample's arrival); the maxima, the sample count, the tyres, fuel, push-to-pass, hybrid and fire-bottle
// values and the time of day shown in the table stay.
void ResetCurrentTelemetry(TTelemetryData &telemetry);
