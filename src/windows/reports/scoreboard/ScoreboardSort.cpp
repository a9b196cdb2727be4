/*
 * Orders the table by the column whose title was chosen, through an index found or created for the
 * new key and the one before it.
 */
#include "windows/reports/scoreboard/ScoreboardSort.h"

#include "platform/TextLog.h"
#include "ui/grid/ResultTable.h"

bool SortScoreboardByTitle(ResultTable &table, SortState &sort, const QString &title)
{
    const QString field = title == u"POS" ? QStringLiteral("P") : title.trimmed();
    if (field.isEmpty())
        return false;
    // Kept because sortBy changes the state before it is known whether an index can be had.
    const SortState before = sort;
    sort.sortBy(field);
    QString error;
    const QString index = FindOrCreateSortIndex(sort.field, sort.previous, table, &error);
    if (index.isEmpty() || !table.setCurrentIndex(index)) {
        // The triangle stays on the column the rows are really ordered by.
        sort = before;
        LogFile().writeError(QStringLiteral("Scoreboard sort"), error.isEmpty() ? field : error);
        return false;
    }
    return true;
}
