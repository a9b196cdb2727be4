/*
 * Brings the result table up to date with one pass over the competitors. The table is emptied
 * first if asked, the sort index is chosen, and then each car that passes the filters has its
 * values computed, its row found or added by key, and the values stored. What the window itself
 * has to change comes back in the result.
 */
#include "windows/reports/scoreboard/ScoreboardRefresh.h"

#include "common/NumberText.h"
#include "platform/TextLog.h"
#include "session/CompetitorInfo.h"
#include "ui/grid/ResultTable.h"
#include "windows/reports/scoreboard/ScoreboardPass.h"

#include <exception>

namespace {

struct RowKey
{
    QList<int> fields;
    QVariantList values;
};

// Qualifying entries are told apart by their entry; the two-round qualifying boards keep one row a car.
RowKey rowKey(const ResultTable &table, const ScoreboardPass &pass, const TCompetitorInfo &car)
{
    // Padded to three characters, so "7" is keyed as "  7"; a lookup by number has to allow for
    // the blanks.
    const QString number = PadLeft(car.Number, 3, u' ');
    if (car.QualID > 0)
        return {table.fieldIndexes(u"Nr;ResultID;QualID"), {number, car.ResultId, car.QualID}};
    if (pass.sessionCode == u"VQ03" || pass.sessionCode == u"VQ04")
        return {table.fieldIndexes(u"Nr"), {number}};
    return {table.fieldIndexes(u"Nr;ResultID"), {number, car.ResultId}};
}

} // namespace

bool ShownOnScoreboard(const TCompetitorInfo &car, bool showAll)
{
    if (car.Number.isEmpty() || car.Number.startsWith(u'P') || car.Number.startsWith(u"UN"))
        return false;
    // Showing all cars lifts the check mark test alone; the number and rank tests still hold.
    return car.Rank >= 1 && (showAll || car.Selected);
}

ScoreboardRefreshResult RefreshScoreboard(ResultTable &table, const ScoreboardPass &pass,
                                          const ScoreboardOptions &options, const ScoreboardRowWriter &values)
{
    ScoreboardRefreshResult result;
    if (options.rebuildTable || options.fromRefreshItem) {
        table.empty();
        result.tableEmptied = true;
    }
    if (options.autoDisplayMode) {
        result.sortKey =
            pass.runType == u"Q" || pass.runType == u"I" ? QStringLiteral("QRank") : QStringLiteral("P");
        table.setCurrentIndex(result.sortKey);
    }
    if (!pass.competitors)
        return result;
    qint64 latestCrossing = 0;
    for (qsizetype index = 0; index < pass.competitors->size(); ++index) {
        const TCompetitorInfo &car = (*pass.competitors)[index];
        if (!ShownOnScoreboard(car, options.showAll) || options.hiddenClasses.contains(car.ClassNr))
            continue;
        ScoreboardValues row;
        try {
            // Computed before the row is looked up, so a car that throws neither adds a row nor
            // leaves one half written.
            row = values(pass, int(index));
        } catch (const std::exception &failure) {
            result.errorCaption =
                QStringLiteral("ERROR Updating Scoreboard: %1 %2").arg(index).arg(car.Number);
            LogFile().writeError(result.errorCaption, QString::fromLocal8Bit(failure.what()));
            continue;
        }
        const RowKey key = rowKey(table, pass, car);
        const int tableRow = table.upsert(key.fields, key.values);
        // Values go in by field index, so their order has to match the table's fields. An unset
        // value keeps what the row held.
        for (qsizetype field = 0; field < qsizetype(row.size()); ++field)
            if (row[field])
                table.setValue(tableRow, int(field), *row[field]);
        // Strictly later, so of two cars with equal times the first in the list stays.
        if (car.ElapsedTime > latestCrossing) {
            latestCrossing = car.ElapsedTime;
            result.qualifyingCarNumber = car.Number;
        }
    }
    if (table.rowCount() == 0 && !options.showAll)
        result.showAllSwitchedOn = true;
    return result;
}
