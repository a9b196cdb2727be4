#pragma once

#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"
#include "windows/laps/LapTimesFormat.h"

// The lap times window's popup checks and numbers that decide what its cells hold.
struct LapTimesOptions
{
    bool sectionAnalysis = false;   // "Section Analysis": the selected section's time in place of the lap's
    bool showAll = true;            // "Show All"; off: the cars with their check mark
    bool sortByLapTimes = false;    // "Sort By LapTimes": each car's laps fastest first
    bool vsLaps = true;             // "Vs. Laps": a row per lap; off: rows are slots of elapsed time
    bool timeOfDay = false;         // "Time Of Day": elapsed-time rows labelled with the time of day
    bool showSpeed = false;         // "Show as Speed"
    bool hundredths = false;        // "1/100th (s.nn)": times cut to hundredths
    bool showAverages = true;       // "Show Averages": the ranking header and the average rows
    bool towFilter = false;         // "Tow Filter": laps the bridge marked as towed are left out
    bool highlightTow = false;      // "Highlight Tow Laps": the "T" mark, and the "A" mark and tow rows
    bool stintAverages = false;     // "Stint Averages": a pit lap shows its stint's average
    bool excludeSlowLaps = false;   // "Exclude Slow Laps": laps at or above MaxLapTime are blank
    bool excludeShortStint = false; // "Exclude Short Stint": stints under minStintLaps are blanked
    int minStintLaps = 0;
    int selectedSection = -1; // index in the track's sections; -1 none

    bool operator==(const LapTimesOptions &) const = default;
};

// Everything the cells are computed with. When any of it changes, every column is built again.
struct LapTimesLayout
{
    LapTimesOptions options;
    LapTimesFormat format;
    qint64 lapTimeCap = 3599999; // a lap time is shown when at least 1 and below it
    qint64 maxLapTime = 0;
    qint32 towThreshold = 0;
    qint64 rowStep = 0;        // ticks per elapsed-time row; 0 in the other row modes
    qint64 startTimeOfDay = 0; // ticks, added to elapsed-time labels with "Time Of Day"
    int qLaps = 0;             // laps of a qualifying rolling average ("A" marks)
    bool rollingMarks = false; // the track is an oval or "Highlight Tow Laps" is on
    bool towRows = false;      // the "NON-TOW" and "TOW DELTA" header rows
    static constexpr int MaxLapRows = 100000;
    int rowLimit = MaxLapRows; // elapsed-time rows beyond it are not written

    bool operator==(const LapTimesLayout &) const = default;

    bool timeRows() const { return !options.sortByLapTimes && !options.vsLaps; }
    int carRow() const { return options.showAverages ? (towRows ? 7 : 5) : 1; }
    int firstLapRow() const { return carRow() + (options.showAverages ? 3 : 1); }
};

// The layout from the display view, the track and the settings; the row step from the session's
// theoretical best lap, else the leader's best lap, else one minute.
LapTimesLayout CurrentLapTimesLayout(const LapTimesOptions &options);
// The slow-lap limit is only ever raised: to 1.5 times the theoretical best lap when that is below the cap
// and the limit below it.
qint32 RaisedMaxLapTime(qint64 theoreticalBest, qint32 maxLapTime, qint64 lapTimeCap);
qint64 LapRowStep(qint64 theoreticalBest, const TArrayOfScoreboard &order, const ArrayOfCompetitors &cars,
                  int ticksPerMs);
