#pragma once

#include "session/LapRecords.h"
#include "ui/grid/CellStyle.h"

#include <functional>
#include <optional>

class GridModel;

// What the line chart draws its cells with, taken from the settings and the window at each refresh.
struct LineChartPaint
{
    TColor titleColor = clSilver;
    TColor shadedRowColor = clWhite;
    TColor windowColor = clWhite;
    TColor highlightColor = clAqua;
    QString highlightCar;     // empty: no car highlighted
    QString controlLineLabel; // the data cells of its columns are bold
    int timelineCount = 0;
};

// A crossing cell, a timeline label (row 1: coloured by the status of the line's first crossing, "SF" as a
// bold "S/F"), a row label or a slot header (row 0) of the crossing grid.
CellStyle LineChartCellStyle(const GridModel &grid, int column, int row, const LineChartPaint &paint,
                             const DynArray<TLapDetails> &laps);

// A row of the lap index, coloured by the flag of its lap's first finisher in the lap order table.
CellStyle LapIndexStyle(const GridModel &index, int column, int row, TColor titleColor, TColor gridColor,
                        const DynArray<DynArray<TLapInfo>> &lapOrder);

// The car number of a crossing cell: the first of each mark letter taken out (the pace car keeps "PC").
QString CrossingCarNumber(const QString &text);

// Where the columns of the crossing grid stand in the view: the scrollable part begins at gridLeft with
// firstColumn; a column scrolled out to the left lies left of it.
struct ChartColumns
{
    int gridLeft = 0;
    int firstColumn = 1;
    std::function<int(int column)> width;

    int left(int column) const;
};

// A slot header's extent: it spans the slot's timelines from its first column's left edge, or from the
// grid's left edge when that column is scrolled out, while the slot's second column still shows.
struct HeaderExtent
{
    int left = 0;
    int width = 0;
};
std::optional<HeaderExtent> SlotHeaderExtent(const ChartColumns &columns, int slotFirstColumn,
                                             int timelineCount);
