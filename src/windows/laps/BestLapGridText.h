#pragma once

#include "session/LapRecords.h"
#include "session/TrackRecords.h"
#include "windows/laps/SplitGridText.h"

#include <QList>
#include <QStringList>
#include <vector>

class GridModel;
class ResultTable;
class TextMetrics;

// The best lap analysis grid's texts and widths, computed from the "FastestLaps" table without a screen.
// Column 0 is the row's IDX (hidden), then "P", "No", "Driver", "BestTime", "Delta". A track with fewer than
// two standard sections shows 16 columns of standing values; otherwise each chosen section gets a triple
// (time, "Delta", "R" and characters 2-3 of its name), then "Engine", "Tire", "P2P", the weather, "FL",
// "Tow", "ElapsedTime" and "TOD".
//
//   const BestLapGridLayout layout = BestLapGridLayout::of(options, Track, DeltaPercentage);
//   const BestLapGridFill fill = BestLapGridCells(table, layout, SplitGridUnits::fromModel(), base);
//   fill.writeInto(grid);
//   SizeBestLapColumns(grid, layout, FontTextMetrics(font));

// The popup's check marks the texts and widths follow.
struct BestLapGridOptions
{
    bool showSpeed = false;        // "Show As Speed"
    bool hideDeltas = false;       // "Hide Deltas"
    bool hideSectionTimes = false; // "Hide Section Times"
    bool hideSectionRank = false;  // "Hide Section Rank"
    bool standardSections = true;  // the section kinds shown
    bool intermediateSections = false;
    bool trapSpeedSections = false;
    bool customSections = false;
    bool engine = false; // "Engine"
};

struct BestLapGridLayout
{
    BestLapGridOptions options;
    DynArray<TSectionData> sections; // the track's, in order
    bool withSections = false;       // two or more standard sections
    QStringList header;
    // Per column: the track position of the section whose triple holds it; -1 outside triples.
    std::vector<int> tripleSection;
    // Per column: its place in the triple (0 time, 1 delta, 2 rank); -1 outside triples.
    std::vector<int> triplePlace;

    static BestLapGridLayout of(const BestLapGridOptions &options, const TTrackData &track,
                                bool deltaPercentage);
    int columnCount() const { return int(header.size()); }
    // The column of a header text; -1 when none.
    int columnOf(const QString &title) const { return int(header.indexOf(title)); }
};

// The grid's cells, row 0 the header; rows as max(shown record count + 1, 2).
struct BestLapGridFill
{
    QList<QStringList> rows;
    // A chosen section has no table field: the table must be made anew, nothing was written.
    bool missingSection = false;

    void writeInto(GridModel &grid) const;
};

BestLapGridFill BestLapGridCells(const ResultTable &table, const BestLapGridLayout &layout,
                                 const SplitGridUnits &units, const TLapTimes &baseLap);

// Every column's width from its header's sample text, the section kinds and Hide items applied.
void SizeBestLapColumns(GridModel &grid, const BestLapGridLayout &layout, const TextMetrics &metrics);

// The table field a header double-click sorts by; empty where nothing sorts (column 0 with sections).
QString BestLapSortField(const BestLapGridLayout &layout, int column);

// The fixed column count while the mouse is over (column, row): one over the header's left part, else
// back to the columns through "Driver" once it was one.
int BestLapFixedColumns(const BestLapGridLayout &layout, int column, int row, int current);
