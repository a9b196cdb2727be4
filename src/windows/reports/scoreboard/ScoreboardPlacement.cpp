/*
 * Turns the result table's ordered and filtered rows into rows of one or two grids. The top row
 * goes on the table as a filter first, since the placement counts and walks the table's view. The
 * placement then works out the row counts and gives each view row a grid and a row, and the
 * writing step carries that plan out cell by cell. Grid row 0 holds the titles, so data starts at
 * row 1 and a placed row of 0 is not shown.
 */
#include "windows/reports/scoreboard/ScoreboardPlacement.h"

#include "ui/grid/GridModel.h"
#include "ui/grid/ResultTable.h"
#include "windows/reports/scoreboard/ScoreboardFormat.h"
#include "windows/reports/scoreboard/ScoreboardPass.h"

#include <algorithm>

bool IsQualifyingLayout(bool autoDisplayMode, const QString &runType, const QString &series, bool oval)
{
    // The session panel chooses its strip by the same run type, series and road course test but
    // without Auto Display Mode, so the two can differ while that mode is off.
    return autoDisplayMode && runType == u"Q" && series == u"Brambo" && !oval;
}

void SetScoreboardTopRow(ResultTable &table, int topRow)
{
    if (topRow <= 0) {
        if (table.isFiltered())
            table.setFilter({});
        return;
    }
    const int position = table.fieldIndex(u"P");
    // Rows without a position are dropped as well. The predicate copies the field index and the
    // top row, so it refers to nothing that ends with this call.
    table.setFilter([position, topRow](const ResultTable &rows, int row) {
        return !rows.isNull(row, position) && rows.integer(row, position) >= topRow;
    });
}

ScoreboardPlacement PlaceScoreboardRows(const ResultTable &table, const ScoreboardLayout &layout,
                                        int secondRows)
{
    ScoreboardPlacement placement;
    const int count = table.viewCount();
    const QString &code = layout.sessionCode;
    // The title row plus the data rows, and at least 2: h below is then 1 or more and the modulo
    // by it is defined.
    placement.firstRows = std::max(count + 1, 2);
    if (layout.qualifyingLayout && code == u"VQ02") {
        // Half the rows, rounded up: 25 rows give 26 / 2 + 1 = 14, a title and 13 data rows.
        placement.firstRows = std::max((count + 1) / 2 + 1, 2);
        placement.secondRows = placement.firstRows;
    } else if (layout.qualifyingLayout && (code == u"VQ03" || code == u"VQ04")) {
        placement.firstRows = 13;
        // What the first grid's 12 data rows leave over: 24 rows give 13, a title and 12 data
        // rows; 12 or fewer start with the title alone.
        placement.secondRows = std::max(count - 11, 1);
    }
    placement.empty = count == 0;
    int second = placement.secondRows >= 0 ? placement.secondRows : secondRows;

    const int position = table.fieldIndex(u"P");
    const int qualifyingRank = table.fieldIndex(u"QRank");
    const int qualifyingStatus = table.fieldIndex(u"QStatus");
    const bool groups = layout.autoDisplayMode && code == u"VQ02";
    const bool rounds = layout.autoDisplayMode && (code == u"VQ03" || code == u"VQ04");
    const int h = placement.firstRows - 1;
    for (int at = 1; at <= count; ++at) {
        PlacedRow placed;
        placed.tableRow = table.viewRow(at);
        placed.position = at;
        const int row = placed.tableRow;
        int r =
            layout.qualifyingLayout && !table.isNull(row, position) ? int(table.integer(row, position)) : at;
        if (layout.secondGridVisible) {
            placed.grid = r < placement.firstRows ? 0 : 1;
            // With h = 12, position 13 becomes row 1 of the second grid and 24 its row 12; 25 is
            // past both grids and gets 0.
            r = r <= 2 * h ? (r - 1) % h + 1 : 0;
        }
        const QString status = table.text(row, qualifyingStatus);
        const qint64 rank = table.integer(row, qualifyingRank);
        bool inSecond = false;
        if (groups) {
            if (status.contains(u"Group 2")) {
                placed.grid = 1;
                r = int(table.integer(row, position));
                inSecond = true;
            } else {
                // Ranks 1, 3 and 5 take rows 1, 2 and 3.
                r = int((rank + 1) / 2);
            }
        } else if (rounds && status.contains(u"Round 1")) {
            placed.grid = 1;
            r = int(rank > 12 ? rank - 12 : rank);
            inSecond = true;
        }
        // A rank no row can have (the no-rank mark) does not grow the grid by thousands of rows.
        if (inSecond && r >= second - 1 && r <= count + 13) {
            // Row r exists when the count is r + 1, so a second grid of 13 rows grows to 14 for r
            // = 13. Rows placed earlier stay valid, as the count does not shrink here.
            second = r + 1;
            placement.secondRows = second;
        }
        const int rows = placed.grid == 0 ? placement.firstRows : second;
        placed.row = r > 0 && r < rows ? r : 0;
        placement.rows.append(placed);
    }
    return placement;
}

void ShowScoreboardRows(const ResultTable &table, const ScoreboardPlacement &placement,
                        const ScoreboardPass &pass, int topRow, GridModel &first, GridModel &second)
{
    GridUpdate firstUpdate(first);
    GridUpdate secondUpdate(second);
    first.setRowCount(placement.firstRows);
    if (placement.secondRows >= 0)
        second.setRowCount(placement.secondRows);
    if (placement.empty) {
        first.clearRow(1);
        second.clearRow(1);
        return;
    }
    QList<ScoreboardColumnFormat> formats[2];
    for (int grid = 0; grid < 2; ++grid) {
        const GridModel &model = grid == 0 ? first : second;
        for (int column = 0; column < model.columnCount(); ++column)
            formats[grid].append(ColumnFormat(model.title(column), table));
    }
    const int number = table.fieldIndex(u"Nr");
    for (const PlacedRow &placed : placement.rows) {
        if (placed.row <= 0)
            continue;
        GridModel &grid = placed.grid == 0 ? first : second;
        ScoreboardCell cell;
        cell.row = placed.tableRow;
        cell.position = placed.position;
        // The refresh pads car numbers with blanks for its keys, so the text is trimmed before the
        // lookup; an unknown number is looked up as -1.
        if (!table.isNull(placed.tableRow, number))
            cell.car = pass.car(pass.carByNumber.value(table.text(placed.tableRow, number).trimmed(), -1));
        const QList<ScoreboardColumnFormat> &columns = formats[placed.grid];
        // A field for which the formatter returns nothing leaves its cell as it was.
        for (int column = 0; column < columns.size(); ++column)
            if (const std::optional<QString> text = FormatField(columns[column], table, cell, pass, topRow))
                grid.setCell(column, placed.row, *text);
    }
}

QSize ScoreboardAutosize(const GridModel &grid, int gridLeft, int lineWidth)
{
    int width = gridLeft + grid.defaultColumnWidth() + lineWidth + 12;
    for (int column = 0; column < grid.columnCount(); ++column)
        width += grid.columnWidth(column) + lineWidth;
    int height = grid.defaultRowHeight() + lineWidth + 50;
    for (int row = 0; row < grid.rowCount(); ++row)
        height += grid.rowHeight(row) + lineWidth;
    return {width, height};
}
