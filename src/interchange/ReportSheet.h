#pragma once

#include "interchange/ReportExportSettings.h"
#include "interchange/ReportWorkbookLink.h"

#include <QList>
#include <optional>

struct TCompetitorInfo;

// The conventions every ranking report shares: where its table starts, how the target sheet is found, the
// title row, the rows placed by rank, the row colours and the Delta formula.

// The start cell of a report: its leading capitals name the first column, the rest is the title row.
struct ReportStart
{
    // "C5" gives column 3 and row 5; lower-case letters are no column letters ("c5" gives column 0), and a
    // rest that is not a whole number above 0 gives row 0.
    static ReportStart parse(const QString &cell);
    bool isValid() const { return column >= 1 && titleRow >= 1; }

    int column = 0;
    int titleRow = 0;
};

// One column of a report's table: its title and its width in characters.
struct ReportColumn
{
    QString title;
    double width = 8;
};

// The position of a sheet box's text in the sheet list, regardless of case; -1 when it is not there.
int FindSheetInList(const QStringList &names, const QString &text);

// Seconds of a time in ticks of the live session.
double ReportSeconds(qint64 ticks);
// The average speed over a length in miles covered in a time in ticks, in miles per hour, or kilometres per
// hour with the session's metric option; no value without a length or a time above 0.
std::optional<double> ReportSpeed(double miles, qint64 ticks);
// A text from the feed as a cell takes it literally: a driver named "=1+1" stays a name, never a formula.
QString LiteralText(const QString &text);

// Whether a section of these kind letters gets a block in the best sectors report: "Physical" takes "S"
// without "P", "Pit" takes "P", "Track" "T", "Logical" "L" and "Intermediates" "I".
bool SectionChosen(const QString &type, const ReportExportSettings &settings);
// Whether a section's best is shown as a speed: a section of the kind letters "T" alone, or whose name is
// empty, starts with "T" or has its first "T" last, when it has a length.
bool ShowsSectionSpeed(const QString &type, const QString &name, double miles);

// The row fills of a car: its own colour when "Use Car Colors" is ticked and it has one other than
// DefaultCarColor; else, for a car in FollowedCars, the team car's colour for the first listed car and the
// highlight colour for the others.
std::optional<TColor> CarRowColor(const TCompetitorInfo &car, bool useCarColors);
std::optional<TColor> FollowedRowColor(const TCompetitorInfo &car, const ReportStyle &style);
std::optional<TColor> FollowedRowColor(const QString &carNumber, const ReportStyle &style);

// The worksheet a report writes into, for the length of one export. Columns are offsets from the start
// column (0 is the start column); rows are absolute.
class ReportSheet
{
public:
    // Looks the sheet box's text up in the sheet list; when it is missing, reloads the report workbook once
    // and looks again. No value when the sheet is still missing. A failing lookup or attach is not guarded:
    // its SpreadsheetError reaches the caller.
    static std::optional<ReportSheet> attach(ReportWorkbookLink &link, const QString &sheetText,
                                             const QString &startCell);

    ReportSheet(SpreadsheetBackend &backend, SpreadsheetBackend::Sheet sheet, ReportStart start);

    const ReportStart &start() const { return m_start; }
    int column(int offset) const { return m_start.column + offset; }
    QString letters(int offset) const;
    // The row of a rank: rank 1 right below the title row.
    int rowOf(int rank) const { return m_start.titleRow + rank; }

    // Clears contents and formats from the title row down `rows` rows, from the first column to `lastOffset`.
    void clear(int firstOffset, int lastOffset, int rows);
    // Clears contents and formats of the rows of ranks `firstRank` to `lastRank`, from the first column to
    // `lastOffset`.
    void clearRanks(int firstRank, int lastRank, int lastOffset);
    // The titles of the columns from `firstOffset` on (a column without a title, a separator, gets none),
    // their widths, then the title band in the title colour
    // from `firstOffset` to `bandEndOffset` and the title row's font, readable on that colour and bold.
    void writeTitles(int firstOffset, const QList<ReportColumn> &columns, int bandEndOffset,
                     const ReportStyle &style);
    // The titles and widths alone, for a report that styles its title row once at the end.
    void writeTitleTexts(int firstOffset, const QList<ReportColumn> &columns);
    void styleTitleBand(int firstOffset, int lastOffset, const ReportStyle &style);
    void put(int row, int offset, const CellValue &value);
    // The row's difference to the first ranked row, computed by the spreadsheet: "=D5-D$2".
    QString deltaFormula(int row, int timeOffset) const;
    void fill(int firstRow, int lastRow, int firstOffset, int lastOffset, TColor color);
    // Makes the sheet the workbook's active one.
    void select();

    // Throws before anything is written at a start cell that names no cell (row 0, or a row read from a
    // text that is no number).
    void checkStart() const;

private:
    SpreadsheetBackend *m_backend;
    SpreadsheetBackend::Sheet m_sheet;
    ReportStart m_start;
};
