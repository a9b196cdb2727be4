#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The arithmetic of the post-pit dialog: the marker's start, range and end, and a car's fuel figures.

// A number as the dialog's edits hold it; none for a text that is not one.
std::optional<double> EditNumber(const QString &text);
// Start, range and end in seconds: the shortest general form ("40", "30.5").
QString SecondsText(double seconds);
// Fuel figures: fixed-point with three decimals ("0.769").
QString FuelText(double value);

// Seconds typed in the dialog as ticks, the fraction dropped.
qint32 SecondsToTicks(double seconds, qint32 ticksPerMs);

// The followed-cars list with `car` in front: taken out of the list first when it is in it (",12,5," and
// car 5 give "5,12,"; ",12," gives "5,,12,").
QString TeamCarFirst(const QString &followedCars, const QString &car);

// Economy in miles per gallon with its per-lap use and laps per tank, from whichever of the three was
// typed, for a track of `trackMiles` and a tank of `capacity`; none when a division by zero or a value not
// above zero stops the step.
struct Economy
{
    double milesPerGallon = 0;
    double perLap = 0;
    double perTank = 0;
};
std::optional<Economy> EconomyFromMpg(double mpg, double trackMiles, double capacity);
std::optional<Economy> EconomyFromPerLap(double perLap, double trackMiles, double capacity);
std::optional<Economy> EconomyFromPerTank(double perTank, double trackMiles, double capacity);

// L/100Km and miles per gallon; none for 0, which has no counterpart.
std::optional<double> LitresPer100KmToMpg(double litresPer100Km);
std::optional<double> LitresPer100KmFromMpg(double mpg);
