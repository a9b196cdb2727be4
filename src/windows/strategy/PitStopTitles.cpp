/*
 * Sets the stop table's titles and column widths in two passes: first sample texts give a basic
 * width, then the data cells widen any column that is too narrow. It measures cells already in the
 * grid, so texts set later are not accounted for.
 */
#include "windows/strategy/PitStopTitles.h"

#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"

#include <QStringList>

void DrawPitStopTitles(GridModel &grid, const TextMetrics &metrics)
{
    const GridUpdate update(grid);
    grid.setDefaultRowHeight(metrics.height(QStringLiteral("X0g")) + 2);
    if (grid.columnCount() < 6)
        grid.setColumnCount(6);
    const auto fit = [&](int column, const QString &sample, int margin) {
        if (column < grid.columnCount())
            grid.setColumnWidth(column, metrics.width(sample) + margin);
    };
    fit(Marker, QStringLiteral("XX"), 5);
    fit(Nr, QStringLiteral("XX"), 5);
    fit(Name, QString(17, u'X'), 5);
    fit(Total, QStringLiteral("0:00:00.0000"), 5);

    // Indexed by column number, so the order must follow PitStopColumn, with one entry for each
    // column before StopColumns.
    static const QStringList titles{QString(),
                                    QStringLiteral("Nr"),
                                    QStringLiteral("Name"),
                                    QStringLiteral("Total"),
                                    QStringLiteral("Fuel"),
                                    QStringLiteral("Next(#Rq)"),
                                    QStringLiteral("Stop N"),
                                    QStringLiteral("Pit Time")};
    for (int column = 0; column < grid.columnCount(); ++column) {
        if (column < StopColumns) {
            grid.setTitle(column, titles[column]);
        } else if (column % 2 == 0) {
            // Column 8 becomes "Stop -1" and column 10 "Stop -2"; the odd column after each holds
            // its pit time.
            grid.setTitle(column, QStringLiteral("Stop -%1").arg((column - 6) / 2));
            fit(column, QStringLiteral("Stop 00"), 2);
        } else {
            grid.setTitle(column, QStringLiteral("Pit Time"));
            fit(column, QStringLiteral("000.000"), 5);
        }
    }

    // Text + 5 is the least a cell needs to show its text; painting widens nothing.
    for (int column = 0; column < grid.columnCount(); ++column) {
        // Starting from the present width means this pass can only widen. Row 0 is left out, so
        // titles do not count.
        int widest = grid.columnWidth(column);
        for (int row = 1; row < grid.rowCount(); ++row)
            widest = std::max(widest, metrics.width(grid.cell(column, row)) + 5);
        grid.setColumnWidth(column, widest);
    }
}
