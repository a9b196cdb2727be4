/*
 * Sizes or hides each shown column by measuring its texts in pixels, reading every row of the
 * model, so the cost grows with rows times columns.
 */
#include "ui/widgets/AutoSizeDBGridColumns.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

void AutoSizeDBGridColumns(QTableView *grid, int extraWidth, bool measureTitles, int margin)
{
    const QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model || model->rowCount() == 0)
        return;
    const QFontMetrics cells(grid->font());
    const QFontMetrics titles(grid->horizontalHeader()->font());
    for (int column = 0; column < model->columnCount(); ++column) {
        // This also skips a column hidden by an earlier call, even if its cells have text by now.
        if (grid->isColumnHidden(column))
            continue;
        int measure = 0;
        for (int row = 0; row < model->rowCount(); ++row)
            measure = std::max(
                measure, cells.horizontalAdvance(model->index(row, column).data(Qt::DisplayRole).toString()));
        if (measureTitles)
            measure = std::max(
                measure, titles.horizontalAdvance(model->headerData(column, Qt::Horizontal).toString()));
        if (measure < 1) {
            grid->setColumnHidden(column, true);
            continue;
        }
        // With a widest text of 40 and extraWidth 3, margin -1 gives 48 and margin 6 gives 52.
        grid->setColumnWidth(column, measure + (margin < 0 ? extraWidth + 5 : 2 * margin));
    }
}
