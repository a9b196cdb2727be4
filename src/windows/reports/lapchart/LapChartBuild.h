#pragma once

#include <QList>
#include <QString>

class GridModel;

// Where the lap chart's grid stands in its view: the first scrolled column, how many columns fit.
struct LapChartScroll
{
    int leftColumn = 1;
    int visibleColumns = 1;
};

// The lap chart's grid from the lap order table: row 0 "P" and the lap numbers, column 0 the positions,
// column lap + 1 the cars in the order they completed the lap, each number followed by its marks - the
// flag at the lap's end ("Y", "R", or "K" for "K" and "C"), "P" for a pit lap and "-" for a car a lap or
// more down. A car the competitor list does not know takes no row; a car without a record of the lap leaves
// its cell empty but keeps its row. Rows stay until they are emptied.
//
// A build rewrites only the columns of new laps and of laps whose order list the model refilled (its row
// stamp) or resized since the last build, so a refresh does not grow with the race and ends as a whole build
// would.
class LapChartBuild
{
public:
    // Fills the grid over the live model; returns the left column the view should show: the newest lap
    // scrolls into view unless the user scrolled back more than 5 columns.
    int build(GridModel &grid, const LapChartScroll &scroll);
    // The next build starts over from lap 0 (menu Refresh: the rows are emptied first).
    void startOver();
    // Empties every row below row 0 and leaves 5 rows; the column count and row 0 stay.
    static void emptyRows(GridModel &grid);

    // The last lap a build covers: the leader's laps + 1, within the table; -1 without laps.
    static int currentLap();
    // The text of one entry of a lap's order list: empty when the car has no record of the lap; null when
    // the competitor list does not know the car.
    static QString entryText(int lap, const QString &number, const QString &trackStatus);

private:
    // What the last build saw of one lap: its order list's stamp and length, and the rows its column filled.
    struct Seen
    {
        quint64 stamp = 0;
        qsizetype entries = 0;
        int rows = 0;
    };
    // Writes one lap's column and empties its cells below the entries down to rowsBefore; returns the rows
    // it filled.
    static int writeLap(GridModel &grid, int lap, int rowsBefore, int &maxRow);

    QList<Seen> m_seen;
};

// The car number of a lap chart cell: the first of each mark letter taken out.
QString LapChartCarNumber(const QString &text);
