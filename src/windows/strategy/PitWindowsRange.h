#pragma once

#include <QString>
#include <optional>

class TextMetrics;

// What the chart's lap axis depends on, taken from the display view at the start of a drawing pass.
struct PitWindowsRangeInputs
{
    QString runType;        // "R": a race
    int leaderLap = 0;      // the lap the leader is on
    int scheduledLaps = 0;  // race length in laps
    int raceLapsToGo = 0;   // laps still to go in the race
    double trackLength = 0; // miles
    int teamCarLaps = 0;
    double teamCarEconomy = 0; // green-flag miles per gallon of the user's own car
    double fuelCapacity = 0;   // US gallons
    int sessionMaxLaps = 0;    // the most laps any car has completed
    // Laps completed by the car in first place; none when the results order names no car.
    std::optional<int> leaderLaps;
    bool zoomIn = false;
};

// The laps the chart shows, first to last, and the pixels per lap of an image that wide.
struct PitWindowsRange
{
    int first = 0;
    int last = 20;
    double scale = 1;

    int span() const { return last - first; }
    // Pixels from the left edge to lap n, before the offset each element adds.
    int x(double lap) const;
};

// Laps the team car runs on one tank; 0 without a track length or an economy.
double LapsPerTank(const PitWindowsRangeInputs &inputs);

// The visible laps: around the team car when zoomed in, up to the best car in practice, and the race's
// length in a race, growing with the leader once the scheduled laps are reached. Always at least 20 laps.
// Background and bands share this one range, so the labels stand over the bands they name.
PitWindowsRange VisibleLapRange(const PitWindowsRangeInputs &inputs, int imageWidth);

// Laps between two axis labels: 1, or 5 over more than 20 laps, grown in fives until "000" fits.
int LapLabelStep(const PitWindowsRange &range, const TextMetrics &metrics);
