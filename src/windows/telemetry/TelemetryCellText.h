#pragma once

#include <QString>
#include <optional>

class Clock;
struct TCompetitorInfo;

struct TelemetryTextOptions
{
    bool metric = false;          // fuel in litres, else US gallons
    bool pressureInPsi = false;   // tyre pressures in psi, else bar
    const Clock *clock = nullptr; // the sample rate's "now"; the system clock when null
};

// Whether the car's values come from a source the table shows: the timing feed's "LoA" and "X2" or the
// bridge client (its tag compared without regard to case).
bool IsShownTelemetrySource(const QString &source);

// The text of one cell of a car's row, by its column title. "Car" is the car number whatever the source;
// a car from another source shows "-" except in the "Max…" columns. None where the cell stays empty: an
// unknown title, a picture column ("HybridG", "FireBottle"), a "Distance" with no positive value, a "Max…"
// cell of a car from another source.
std::optional<QString> TelemetryCellText(const QString &title, const TCompetitorInfo &car,
                                         const TelemetryTextOptions &options);
