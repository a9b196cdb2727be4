#pragma once

#include <QList>
#include <QSize>
#include <QString>

class GridModel;
class ResultTable;
struct ScoreboardPass;

// Where the board's rows go: one grid, or the two grids of the qualifying layouts.
struct ScoreboardLayout
{
    bool qualifyingLayout = false; // Auto Display Mode, "Q", series "Brambo", road course
    bool autoDisplayMode = true;
    bool secondGridVisible = false;
    QString sessionCode;
    int topRow = 0; // the first position shown; 0 or less shows all
};

// The layout the session asks for.
bool IsQualifyingLayout(bool autoDisplayMode, const QString &runType, const QString &series, bool oval);

struct PlacedRow
{
    int tableRow = -1;
    int position = 0; // the row's place in the board's order
    int grid = 0;     // 0 the first grid, 1 the second
    int row = 0;      // grid row; 0: not shown
};

struct ScoreboardPlacement
{
    int firstRows = 2;
    int secondRows = -1; // -1: unchanged
    bool empty = false;  // no row passes: row 1 of both grids is cleared
    QList<PlacedRow> rows;
};

// Applies the top row as the table's filter (positions "P" from it on).
void SetScoreboardTopRow(ResultTable &table, int topRow);

// The grid rows of the board's rows in its order, and the row counts of the grids. `secondRows` is the
// second grid's row count before the pass.
ScoreboardPlacement PlaceScoreboardRows(const ResultTable &table, const ScoreboardLayout &layout,
                                        int secondRows);

// Writes the placed rows into the grids (one change notice per grid), each cell by the formatter.
void ShowScoreboardRows(const ResultTable &table, const ScoreboardPlacement &placement,
                        const ScoreboardPass &pass, int topRow, GridModel &first, GridModel &second);

// The window size that shows every row and column of the grid: its left, the column widths and the row
// heights with their grid lines, and one more default column and row.
QSize ScoreboardAutosize(const GridModel &grid, int gridLeft, int lineWidth);
