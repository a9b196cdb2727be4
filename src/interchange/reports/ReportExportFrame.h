#pragma once

#include "interchange/ReportSheet.h"

#include <functional>

struct TCompetitorInfo;

// The steps every ranking report runs: the caption while exporting, the target sheet, the clear, the title
// row, one row per ranked live car in list order at its rank, the rows below the last rank cleared, and the
// caption at the end. Each group of writes is a guarded block: a spreadsheet failure in one shows "Please
// make sure Excel is not in Interactive Mode.", leaves what was written and ends the export with the
// "Exporting" caption kept; so does a query of the session database that fails in it.

// How an export ended.
enum class ReportOutcome {
    Complete, // every block ran
    NoSheet,  // the sheet box's sheet is not in the workbook: nothing written, the "Complete" caption
    Failed,   // a guarded block failed: the "Exporting" caption stays
};

// One car's row while it is written.
struct ReportCarRow
{
    ReportSheet &sheet;
    const TCompetitorInfo &car;
    int rank;
    int row;
    // Set by a block that coloured the row, so that a later one leaves it alone.
    bool colored = false;
};

// A report of one ranking table.
struct ReportTable
{
    QString exportingCaption;
    QString completeCaption;
    QString sheetText;
    QString startCell;
    QList<ReportColumn> columns; // from the start column on
    int clearEnd = 0;            // offset of the last column "Clear Cells" clears
    int colorEnd = 0;            // offset of the last column a row colour covers
    // The rank in this report of the live car at a list index; a car ranked 0 or less gets no row.
    std::function<int(qsizetype car)> rank;
    // A row's guarded blocks, in order.
    QList<std::function<void(ReportCarRow &)>> rowBlocks;
};

// The frame's steps for a report of any shape.
class ReportExportFrame
{
public:
    ReportExportFrame(ReportWorkbookLink &link, QString exportingCaption, QString completeCaption);

    // Shows the "Exporting" caption and attaches the sheet; without one the "Complete" caption follows.
    std::optional<ReportSheet> begin(const QString &sheetText, const QString &startCell);
    // Runs one guarded block; false, after the message, when the spreadsheet failed in it.
    bool guarded(const std::function<void()> &block);
    // Clears, guarded, the rows below the last rank written down to one row per live car, which a longer
    // export before may have filled; "Clear Cells" has cleared them already.
    bool clearRowsLeft(ReportSheet &sheet, const ReportExportSettings &settings, int lastRank,
                       int lastOffset);
    void complete();

private:
    ReportWorkbookLink &m_link;
    QString m_exporting;
    QString m_complete;
};

// Runs a one-table report through the frame.
ReportOutcome RunReportExport(ReportWorkbookLink &link, const ReportTable &table,
                              const ReportExportSettings &settings, const ReportStyle &style);

// The row-colour blocks of the ranking reports: the car's own colour with "Use Car Colors", else, when no
// block coloured the row, the followed cars' colours.
std::function<void(ReportCarRow &)> CarColorBlock(const ReportExportSettings &settings, int colorEnd);
std::function<void(ReportCarRow &)> FollowedColorBlock(const ReportStyle &style, int colorEnd);
