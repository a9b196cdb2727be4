#pragma once

#include "session/TrackRecords.h"

#include <QList>
#include <QStringList>
#include <vector>

class GridModel;
class ResultTable;
class TextMetrics;

// The split analysis grid's texts and widths, computed from the "FastestSplits" table without a screen.
// Columns: 0 the row's IDX (always hidden), "Pos", "Nr", "Driver", "Theoretical", "Delta", "FL-OL", then a
// group per track section, then "Engine". A group is the section's time, "Delta", "R" and characters 2-3
// of the name (its rank) and "Lap", "Elapsed", "TOD" - or with "Average Times" "Top 5", "Top 10", "SD",
// "Median". Sorted by individual sections a group is "Nr", time, "Delta" and the rest, each group's rows in
// that section's rank order.
//
//   const SplitGridLayout layout = SplitGridLayout::of(options, Track.SectionList);
//   const SplitGridFill fill = SplitGridCells(table, layout, SplitGridUnits::fromModel(), reference);
//   fill.writeInto(grid);
//   SizeSplitColumns(grid, layout, FontTextMetrics(font));

// The popup's check marks the texts and widths follow.
struct SplitGridOptions
{
    bool showSpeed = false;        // "Show as Speed"
    bool averageTimes = false;     // "Average Times"
    bool individual = false;       // "Sort by Individual Sections"
    bool engine = true;            // "Engine"
    bool hideDeltas = false;       // "Hide Deltas"
    bool hideSectionRank = false;  // "Hide Section Rank"
    bool hideSectionTimes = false; // "Hide Section Times"
    bool includeLap = false;       // "Include Lap"
    bool includeElapsed = false;   // "Include ElapsedTime"
    bool includeTOD = false;       // "Include TOD"
    bool standardSections = true;  // section kinds shown
    bool intermediateSections = false;
    bool logicalSections = false;
    bool speedTraps = false;
    bool pitSections = false;
    bool customSections = false;
};

// Session and display settings of the texts.
struct SplitGridUnits
{
    int ticksPerMs = 1;
    int decimals = 3;     // the session's
    int reportDigits = 3; // the report windows'
    bool showMinutes = false;
    bool deltaPercentage = false;
    bool metric = false;
    double trackLength = 0; // miles

    static SplitGridUnits fromModel();
    int speedDecimals() const;
    int timeDecimals() const;
};

// What the deltas are shown against: P1's or the chosen car's theoretical lap, else the session's optimal
// lap; per section its time in that lap.
struct SplitGridReference
{
    qint64 lap = 0;        // the speed form's reference
    qint64 percentLap = 0; // the percentage form's: a car without a lap gives way to the optimal lap
    std::vector<qint64> sections;

    // From the display view: `p1Index` and `vsCarIndex` are competitor indexes, -1 when none.
    static SplitGridReference fromModel(bool vsP1, int p1Index, bool vsCar, int vsCarIndex);
};

struct SplitGridLayout
{
    static constexpr int FirstSectionCol = 7;

    SplitGridOptions options;
    DynArray<TSectionData> sections; // the track's, in order
    int colsPerSection = 6;

    static SplitGridLayout of(const SplitGridOptions &options, const DynArray<TSectionData> &sections);
    QStringList header(const SplitGridUnits &units) const;
    // The first column of the section group of a column at or right of FirstSectionCol; -1 left of it.
    int groupStart(int column) const;
    // The column of a row's car number: column 2, or in the individual layout the group's "Nr".
    int numberColumn(int column) const;
};

// The grid's cells, row 0 the header; rows as max(record count + 1, 2).
struct SplitGridFill
{
    QList<QStringList> rows;
    int columnCount = 0;
    // A track section had no table field: nothing was written past it, and the table must be made anew.
    bool missingSection = false;

    void writeInto(GridModel &grid) const;
};

SplitGridFill SplitGridCells(const ResultTable &table, const SplitGridLayout &layout,
                             const SplitGridUnits &units, const SplitGridReference &reference);

// Widths after a fill: every column from its header's sample text, the section kinds and Hide/Include
// items applied, column 0 and untitled columns hidden, then each shown column grown to its widest text.
void SizeSplitColumns(GridModel &grid, const SplitGridLayout &layout, const TextMetrics &metrics);
