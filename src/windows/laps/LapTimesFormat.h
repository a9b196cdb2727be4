#pragma once

#include <QString>

// How the lap times window writes times and speeds, taken from the session and the window's options.
struct LapTimesFormat
{
    int ticksPerMs = 1;
    int decimals = 3;
    bool showMinutes = false;
    bool metric = false;
    bool showSpeed = false;  // "Show as Speed"
    bool hundredths = false; // "1/100th (s.nn)"
    int reportDigits = 3;
    double trackLength = 0;    // miles
    bool sectionValid = false; // section analysis on a section of the track
    double sectionLength = 0;  // miles, of that section

    bool operator==(const LapTimesFormat &) const = default;

    // Ticks as seconds: m:ss with the session's decimals when minutes are shown, else fixed-point with
    // that precision.
    QString time(double ticks, int precision) const;
    // Miles (or km) per hour over the length for that many ticks, three decimals.
    QString speed(double miles, double ticks) const;
    // The length speeds of laps are taken over: the selected section's, else the track's.
    double lapLength() const { return sectionValid ? sectionLength : trackLength; }
    // Fixed-point seconds with that many decimals.
    QString seconds(double ticks, int decimals) const;
    // A time with "1/100th (s.nn)" loses its last character.
    QString cutLast(const QString &text) const
    {
        return hundredths ? text.chopped(std::min<qsizetype>(1, text.size())) : text;
    }
};
