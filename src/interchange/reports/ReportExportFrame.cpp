/*
 * Exports a ranking table to a spreadsheet as a chain of steps, each able to end the run.
 * RunReportExport attaches the sheet, writes the titles, then goes through LiveCompetitors once
 * and passes a ReportCarRow for each ranked car through the table's row blocks. Blocks of one row
 * work together through its colored flag, so the car-colour block has to stand before the
 * followed-colour block in rowBlocks.
 */
#include "ReportExportFrame.h"

#include "interchange/reports/SectorQueries.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"

ReportExportFrame::ReportExportFrame(ReportWorkbookLink &link, QString exportingCaption,
                                     QString completeCaption)
    : m_link(link)
    , m_exporting(std::move(exportingCaption))
    , m_complete(std::move(completeCaption))
{
}

std::optional<ReportSheet> ReportExportFrame::begin(const QString &sheetText, const QString &startCell)
{
    m_link.setCaption(m_exporting);
    std::optional<ReportSheet> sheet = ReportSheet::attach(m_link, sheetText, startCell);
    if (!sheet)
        complete();
    return sheet;
}

// Only spreadsheet and query errors become false, logged under the exporting caption; any other
// exception passes on to the caller.
bool ReportExportFrame::guarded(const std::function<void()> &block)
{
    try {
        block();
        return true;
    } catch (const SpreadsheetError &failure) {
        LogFile().writeError(m_exporting, failure.message());
    } catch (const ReportQueryError &failure) {
        LogFile().writeError(m_exporting, failure.message());
    }
    Dialogs::current().showMessage(QStringLiteral("Please make sure Excel is not in Interactive Mode."));
    return false;
}

bool ReportExportFrame::clearRowsLeft(ReportSheet &sheet, const ReportExportSettings &settings, int lastRank,
                                      int lastOffset)
{
    const int cars = int(LiveCompetitors.size());
    // With 30 live cars and a last rank of 27, ranks 28 to 30 are cleared. Nothing to clear counts
    // as success.
    if (settings.clearCells || lastRank >= cars)
        return true;
    return guarded([&] { sheet.clearRanks(lastRank + 1, cars, lastOffset); });
}

void ReportExportFrame::complete()
{
    m_link.setCaption(m_complete);
}

ReportOutcome RunReportExport(ReportWorkbookLink &link, const ReportTable &table,
                              const ReportExportSettings &settings, const ReportStyle &style)
{
    ReportExportFrame frame(link, table.exportingCaption, table.completeCaption);
    std::optional<ReportSheet> sheet = frame.begin(table.sheetText, table.startCell);
    if (!sheet)
        return ReportOutcome::NoSheet;
    // Column offsets start at 0, so eight columns give 7.
    const int lastColumn = int(table.columns.size()) - 1;
    if (settings.clearCells &&
        !frame.guarded([&] { sheet->clear(0, table.clearEnd, int(LiveCompetitors.size())); }))
        return ReportOutcome::Failed;
    if (!frame.guarded([&] { sheet->writeTitles(0, table.columns, lastColumn, style); }))
        return ReportOutcome::Failed;
    int lastRank = 0;
    for (qsizetype i = 0; i < LiveCompetitors.size(); ++i) {
        const int rank = table.rank(i);
        if (rank <= 0)
            continue;
        // The list need not be in rank order, so the highest rank is tracked: ranks 3, 1, 0, 2
        // give 3, and the car with 0 is skipped.
        lastRank = std::max(lastRank, rank);
        ReportCarRow row{*sheet, LiveCompetitors[i], rank, sheet->rowOf(rank)};
        // The same row object goes through the blocks, so a later block sees the flag an earlier
        // one set; the next car starts with a fresh one.
        for (const auto &block : table.rowBlocks) {
            if (!frame.guarded([&] { block(row); }))
                return ReportOutcome::Failed;
        }
    }
    if (!frame.clearRowsLeft(*sheet, settings, lastRank, lastColumn))
        return ReportOutcome::Failed;
    frame.complete();
    return ReportOutcome::Complete;
}

std::function<void(ReportCarRow &)> CarColorBlock(const ReportExportSettings &settings, int colorEnd)
{
    // The flag is copied into the block, which may then outlive the settings.
    return [useCarColors = settings.useCarColors, colorEnd](ReportCarRow &row) {
        if (const std::optional<TColor> color = CarRowColor(row.car, useCarColors)) {
            row.sheet.fill(row.row, row.row, 0, colorEnd, *color);
            row.colored = true;
        }
    };
}

std::function<void(ReportCarRow &)> FollowedColorBlock(const ReportStyle &style, int colorEnd)
{
    return [style, colorEnd](ReportCarRow &row) {
        if (row.colored)
            return;
        if (const std::optional<TColor> color = FollowedRowColor(row.car, style))
            row.sheet.fill(row.row, row.row, 0, colorEnd, *color);
    };
}
