/*
 * Fills the live sections grid from a LiveSectionsContext, one row per chosen car.
 * RefreshLiveSections walks one of three orders, has LiveSectionLine compute the texts of each
 * car's row and hands them to PaintLiveRow, which adds the styles and puts them in the grid.
 * Columns are looked up once per refresh, so titles and widths must not change while it runs. Rows
 * left over below the last car are emptied at the end.
 */
#include "mainwindow/livesections/LiveSectionsRefresh.h"

#include "mainwindow/livesections/LiveSectionCellStyle.h"
#include "mainwindow/livesections/LiveSectionsContext.h"
#include "mainwindow/livesections/LiveSectionsRow.h"
#include "ui/grid/GridModel.h"

namespace {

// The list and the number are wrapped in commas so that whole entries match: car "7" is not found
// in "17,27".
bool isFollowedOrChosen(const TCompetitorInfo &car, const LiveSectionsOptions &options)
{
    return options.showAllCars || car.Selected
           || QString(u',' + options.followedCars + u',').contains(u',' + car.Number + u',');
}

// The team class filter needs a team car with a class. The checks of the class submenu count just
// with all cars shown and at least two entries in the class leaders; otherwise a followed or
// selected car passes whatever its class.
bool isClassShown(const TCompetitorInfo &car, const LiveSectionsContext &context)
{
    const LiveSectionsOptions &options = context.options;
    const QString &teamClass = context.teamCar.Class;
    if (options.excludeOtherClasses && !teamClass.isEmpty() && car.Class != teamClass)
        return false;
    return !options.showAllCars || context.classLeaders.size() < 2 || options.classShown(car.Class);
}

void clearRow(GridModel &grid, int row)
{
    grid.ensureRow(row);
    grid.clearRow(row);
}

} // namespace

void PaintLiveRow(GridModel &grid, const LiveRowWrites &writes, const QString &carNumber,
                  const LiveSectionsContext &context)
{
    // Row 0 holds the titles and must not be painted over.
    if (writes.row < 1)
        return;
    grid.ensureRow(writes.row);
    // The fill goes first so that the cells written below lie on top of it.
    if (writes.fillSections) {
        CellStyle fill;
        fill.brush = context.options.windowColor;
        for (int column = grid.fixedColumns(); column < grid.columnCount(); ++column) {
            if (grid.columnWidth(column) > 0)
                grid.setPaintedCell(column, writes.row, fill);
        }
    }
    const CellStyle rowStyle = LiveSectionRowStyle(carNumber, writes.row, context);
    for (const LiveCellWrite &write : writes.cells) {
        if (grid.columnWidth(write.column) <= 0)
            continue;
        CellStyle style = LiveSectionCellStyle(rowStyle, grid.title(write.column), write.text, carNumber, context);
        style.bottomBar = write.underline;
        grid.setPaintedCell(write.column, writes.row, style);
    }
}

void ClearLiveSections(GridModel &grid)
{
    // The count includes the title row, so rows 1 to 4 remain for cars.
    constexpr int NewSessionRows = 5;
    GridUpdate update(grid);
    grid.setRowCount(NewSessionRows);
    for (int row = 1; row < NewSessionRows; ++row)
        grid.clearRow(row);
}

LiveSectionsRefresh RefreshLiveSections(GridModel &grid, const LiveSectionsContext &context)
{
    LiveSectionsRefresh result;
    if (context.track.SectionList.isEmpty())
        return result;
    result.ran = true;
    const LiveSectionsOptions &options = context.options;
    result.columns = LiveColumns(grid, context.track);
    const LiveColumns &columns = result.columns;
    ArrayOfCompetitors cars = context.competitors; // shares the display view's records
    GridUpdate update(grid);
    int count = 0;
    // Reads `count` by reference as the row number, so the count must be raised before the call.
    const auto writeRow = [&](TCompetitorInfo &car) {
        PaintLiveRow(grid, LiveSectionLine(car, QString(), count, columns, context), car.Number, context);
    };

    // Track position wins when both options are set. Cars passed over here take no row, so the
    // rows below close up.
    if (options.byTrackPosition || options.byProjectedRank) {
        const TArrayOfScoreboard &order = options.byTrackPosition ? context.trackAndPitOrder : context.projectedOrder;
        for (int slot = 1; slot < order.size(); ++slot) {
            const int index = order[slot].Index;
            if (!cars.isValidIndex(index))
                continue;
            TCompetitorInfo &car = cars[index];
            if (options.byTrackPosition && options.onTrackOnly && car.Status != u"Active")
                continue;
            if (!isFollowedOrChosen(car, options) || !isClassShown(car, context) || car.Rank <= 0)
                continue;
            if (options.byTrackPosition && car.LastLineTime <= 0)
                continue;
            ++count;
            writeRow(car);
        }
    } else {
        for (int slot = 1; slot < context.displayOrder.size(); ++slot) {
            const int index = context.displayOrder[slot].Index;
            if (!cars.isValidIndex(index))
                continue;
            TCompetitorInfo &car = cars[index];
            if (car.Number.startsWith(u'P') || !isFollowedOrChosen(car, options))
                continue;
            // The row is counted before the rank is checked: a car at slot 4 whose rank is 5 still
            // uses up its row.
            ++count;
            // A car out of its place keeps an empty row there.
            if (car.Rank == slot)
                writeRow(car);
            else
                clearRow(grid, count);
        }
    }
    result.rows = count;
    result.checkShowAllCars = count == 0 && options.followedCars.isEmpty();
    for (int row = std::max(count + 1, 1); row < grid.rowCount(); ++row)
        clearRow(grid, row);
    return result;
}
