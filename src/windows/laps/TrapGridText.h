#pragma once

#include "windows/laps/LapRowStyle.h"
#include "windows/laps/TrapSpeeds.h"

#include <QList>
#include <QStringList>
#include <vector>

class GridModel;
class TextMetrics;

// The trap speeds grid's texts, widths and look, computed from the "TrapSpeed" table without a screen.
// Columns: 0 the row's IDX (hidden), "P", "Nr", "Driver", "Best Time", "TopSpeed" (with "Sort By Top Speed"
// or more than one trap), then six per trap shown - its name (the speed), "Delta", "R", "Lap", "Elapsed",
// "TOD" - and "Engine".

// The popup's check marks the texts and widths follow.
struct TrapGridOptions
{
    bool sortByTopSpeed = false; // "Sort By Top Speed"
    bool showPitTraps = false;   // "Show Pit Traps"
    bool includeLap = false;     // "Include Lap"
    bool includeElapsed = false; // "Include ElapsedTime"
    bool includeTOD = false;     // "Include TOD"
    bool engine = true;          // "Engine"
};

// Session and display settings of the texts.
struct TrapGridUnits
{
    int ticksPerMs = 1;     // the display view's
    int decimals = 3;       // the display view's
    int liveTicksPerMs = 1; // the live session's: the best time's bound and the clock columns
    int liveDecimals = 3;
    int reportDigits = 3;
    bool showMinutes = false;
    bool metric = false;

    static TrapGridUnits fromModel();
};

struct TrapGridLayout
{
    TrapGridOptions options;
    QStringList header;
    // Per column: the trap (index into the traps given) whose six columns hold it; -1 outside them.
    std::vector<int> trapOf;
    std::vector<TrapSpeeds::Trap> traps;
    bool topSpeed = false;

    static TrapGridLayout of(const TrapGridOptions &options, const std::vector<TrapSpeeds::Trap> &traps,
                             int trapListSize);
};

// The grid's cells, row 0 the header; rows as the shown record count + 1, at least 2.
QList<QStringList> TrapGridCells(const ResultTable &table, const TrapGridLayout &layout,
                                 const TrapGridUnits &units);
void WriteTrapGrid(GridModel &grid, const QList<QStringList> &rows);

// Every column's width from its header; the driver column as wide as its widest text.
void SizeTrapColumns(GridModel &grid, const TrapGridLayout &layout, const TextMetrics &metrics);

// The table field a header double-click sorts by: "Rank", "Nr", "Driver", "LapTime", "TopSpeed", a trap's
// name for any of its six columns, "Rank" right of the traps; empty for column 0.
QString TrapSortField(const TrapGridLayout &layout, int column);

// What the grid paints with, taken once per fill.
struct TrapPaint
{
    LapPaint paint;
    TrapGridLayout layout;
    bool carColorRows = false;
    bool useAlternateSectionNames = false;
    TColor sessionBestColor = 0x00FF00;

    static TrapPaint fromModel(const TrapGridLayout &layout);
};

// A cell: title cells show a section's alternate name when those are in use; a data cell starts from the
// row look of its car (column 2), and the six cells of a trap the car is fastest in take the session best
// colour.
CellStyle TrapCellStyle(const GridModel &grid, int column, int row, const TrapPaint &paint);
