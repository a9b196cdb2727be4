#pragma once

#include "ui/grid/CellStyle.h"
#include "windows/race/RunningOrderRows.h"

#include <QStringList>
#include <functional>
#include <optional>

class GridModel;
class TextMetrics;

// The running order's string grid: the frozen reference order on the left (titles ending in "-"), the live
// order on the right. Every step finds a column by its title, so a column set file can move, drop or add
// columns. The fill writes marker letters in front of cell texts (copies keep them); the cell style reads
// them, takes them out and turns them into colours.

// The 20 titles in their default order.
const QStringList &RunningOrderDefaultTitles();

// "RunningOrder.fields" in that folder.
QString RunningOrderFieldsFile(const QString &folder);
// "RunningOrder.ini" in that folder: the title row, written once a row was moved; nothing reads it.
QString RunningOrderTitleRowFile(const QString &folder);

// The window's options the grid reads.
struct RunningOrderGridOptions
{
    bool showDetails = true;        // "Show Details"
    bool showDriver = false;        // "Driver Name"
    bool gap2Us = false;            // "Gap2Us"
    bool postPitCar = false;        // "Post Pit Car"
    bool showSpeed = false;         // "- Show Speed"
    bool startGrid = false;         // "Start Grid"
    bool restart = false;           // "Restart"
    qint32 gapThreshold = 0;        // ticks; 0 = off
    qint32 cautionGapThreshold = 0; // ticks under a yellow flag; 0 = off
    int displayPrecision = 3;       // decimals of gaps and elapsed times
};

// Sets 20 columns, their titles and widths (sample texts through the metrics, plus 5 pixels; 0 hides) and
// saves the titles to the column set file. Without reset the titles come from that file when it exists: a
// file that cannot be read is renamed with the date ("RunningOrder_yyyy-mm-dd.fields") and the grid keeps
// the titles it held; more than 20 titles, the first 20 count. With reset the default titles return.
void UpdateRunningOrderTitles(GridModel &grid, const TextMetrics &metrics,
                              const RunningOrderGridOptions &options, bool frozenHasRows, bool teamCarKnown,
                              const QString &fieldsFile, bool reset);

// The window's width that shows every shown column whole: the shown columns' widths, each with a grid line,
// the frame round the cells (the window's and the grid's borders and a scroll bar) and 5 pixels.
int RunningOrderWindowWidth(const GridModel &grid, int gridLineWidth, int frame);

// The frozen columns' widths no longer match whether a frozen order exists: the titles must be set again.
bool RunningOrderTitlesStale(const GridModel &grid, bool frozenHasRows);

// What a fill writes besides the rows.
struct RunningOrderFill
{
    const TRunningOrderArray &order;
    const TRunningOrderArray &frozen; // the frozen order, or the blend list
    RunningOrderGridOptions options;
    // The frozen columns show the blend list ("BlendLine"): its lines as they are, a car pitted by its line
    // alone, the stale mark also on a grid or restart order; the live rows only their order columns, and no
    // team-car gaps.
    bool blendList = false;
    QString flag;                // the displayed session's track status
    double sessionClock = 0.0;   // seconds
    qint32 ticksPerMs = 1;       // of the displayed session
    qint64 referenceLapTime = 0; // ticks; the stale limit of the frozen numbers
    QString teamCar;             // the team car's number; empty: none
    qint64 teamCarLastLap = 0;   // ticks
    // Ticks the team car would lose in a pit stop now; none: no rejoin marks.
    std::optional<qint64> postPitTime;
    int resultsDigits = 3;
    bool showMinutes = false;
    // Sizes a hidden team-car gap column that gets values; none leaves it hidden.
    const TextMetrics *metrics = nullptr;
};

// Writes the rows, the frozen rows (or the blend list) and the team-car gaps into the grid (max(rows, frozen
// rows, 4) grid rows, the title row counted); a "Safety" car in row 1 pushes the frozen rows one row down.
void FillRunningOrderGrid(GridModel &grid, const RunningOrderFill &fill);

// Post-pit time: the planned stop, and with a flow rate the refuelling of the fuel used so far (at most a
// tank), in ticks.
qint64 RunningOrderPostPitTime(qint32 pitStopTime, double fuelFlowRate, double fuelCapacity, double fuelUsed,
                               qint32 ticksPerMs);

// What the painting reads besides the cell.
struct RunningOrderPaint
{
    TColor windowColor = clWhite;
    TColor titleColor = 0x00FFFF;
    TColor teamCarColor = 0x00A5FF;
    TColor highlightColor = 0xC0C0C0;
    int rowsToShade = 1;
    bool highlightTeamCars = false; // "Highlight Team Cars"
    bool highlightLeadLap = false;  // "Highlight Lead Lap"
    bool shadedRows = false;        // "Shaded  Rows"
    QString sessionType;
    QString flag;
    QString teamCar;
    QString followedCars;
    // A car's laps down, looked up without adding a car; none when unknown.
    std::function<std::optional<qint32>(const QString &number)> lapsDownOf;
};

// The row a cell belongs to, as the painting sees it.
struct RunningOrderCellRow
{
    int row = 0;
    bool inOrder = false; // the live order has this row
    QString trackStatus;  // the row's flag letter
    QString nrText;       // the row's "Nr" cell
};

// The look of one cell: colours from the marker letters, the row's flag, the team car and the options; the
// shown text without markers; a pit-lane car boxed in blue.
CellStyle RunningOrderCellStyle(const QString &title, const QString &text, const RunningOrderCellRow &row,
                                const RunningOrderPaint &paint);

// The grid's styler over the live order and the paint settings the window holds (both outlive it).
CellStyler RunningOrderStyler(const TRunningOrderArray &order, const RunningOrderPaint &paint);
