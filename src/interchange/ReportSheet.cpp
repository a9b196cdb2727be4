/*
 * Turns a sheet box's text and a start cell into a place to write a report, and supplies the
 * number, colour and text rules its rows need. Attaching finds the sheet through the link; from
 * then on the object adds the start column to the offsets it is given and passes the calls to the
 * link's backend. A start cell that names no cell is still accepted when attaching: clearing and
 * title writing throw on it, but put and fill do not check, so one of the checking calls has to
 * come first.
 */
#include "ReportSheet.h"

#include "common/CellReferences.h"
#include "common/Units.h"
#include "session/CompetitorInfo.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <algorithm>

ReportStart ReportStart::parse(const QString &cell)
{
    // "AB12" stops after two letters, giving column 28 and row 12; "$C$5" has no leading letter
    // and ends up with neither column nor row.
    qsizetype letters = 0;
    while (letters < cell.size() && cell[letters] >= u'A' && cell[letters] <= u'Z')
        ++letters;
    ReportStart start;
    start.column = ColumnLettersToNumber(cell.left(letters));
    bool ok = false;
    const int row = cell.mid(letters).toInt(&ok);
    start.titleRow = ok && row > 0 ? row : 0;
    return start;
}

int FindSheetInList(const QStringList &names, const QString &text)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(text, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

double ReportSeconds(qint64 ticks)
{
    // At 10 ticks per millisecond, 905000 ticks are 90.5 seconds. The lower bound of 1 avoids a
    // division by zero while the session has no tick rate.
    return double(ticks) / 1000 / std::max(1, LiveSessionInfo.TicksPerMs);
}

std::optional<double> ReportSpeed(double miles, qint64 ticks)
{
    if (miles <= 0 || ticks <= 0)
        return std::nullopt;
    const double length = LiveSessionInfo.Metric ? miles * KmPerMile : miles;
    // 3600000 is the milliseconds in an hour: 2.5 miles in 90000 ticks at 1 tick per millisecond
    // give 100 mph.
    return length / double(ticks) * 3600000 * std::max(1, LiveSessionInfo.TicksPerMs);
}

QString LiteralText(const QString &text)
{
    return u'\'' + text;
}

bool SectionChosen(const QString &type, const ReportExportSettings &settings)
{
    const auto has = [&](char16_t letter) { return type.contains(QChar(letter)); };
    // One ticked kind that matches is enough. "SP" counts as pit alone, so ticking only "Physical"
    // leaves it out.
    return (settings.physical && has(u'S') && !has(u'P')) || (settings.track && has(u'T')) ||
           (settings.logical && has(u'L')) || (settings.intermediates && has(u'I')) ||
           (settings.pit && has(u'P'));
}

bool ShowsSectionSpeed(const QString &type, const QString &name, double miles)
{
    // "PIT" passes, its first T being last; "S1" has none, and the -1 from the search never equals
    // the last index of a non-empty name.
    const bool speedSection =
        type == u"T" || name.isEmpty() || name.startsWith(u'T') || name.indexOf(u'T') == name.size() - 1;
    return speedSection && miles > 0;
}

std::optional<TColor> CarRowColor(const TCompetitorInfo &car, bool useCarColors)
{
    if (useCarColors && car.CarColor != DefaultCarColor)
        return car.CarColor;
    return std::nullopt;
}

std::optional<TColor> FollowedRowColor(const TCompetitorInfo &car, const ReportStyle &style)
{
    return FollowedRowColor(car.Number, style);
}

std::optional<TColor> FollowedRowColor(const QString &carNumber, const ReportStyle &style)
{
    if (FollowedCars.isEmpty())
        return std::nullopt;
    // Commas around both sides keep car 1 from matching inside 11. With "7,12", car 7 is found at
    // 0 and gets the team colour, car 12 at 2 the highlight. A space after a comma would prevent
    // the match.
    const QString list = u',' + FollowedCars + u',';
    const qsizetype at = list.indexOf(u',' + carNumber + u',');
    if (at < 0)
        return std::nullopt;
    return at == 0 ? style.teamCarColor : style.highlightColor;
}

std::optional<ReportSheet> ReportSheet::attach(ReportWorkbookLink &link, const QString &sheetText,
                                               const QString &startCell)
{
    int found = FindSheetInList(link.reportSheetNames(), sheetText);
    if (found < 0) {
        link.reloadReportWorkbook();
        found = FindSheetInList(link.reportSheetNames(), sheetText);
    }
    // Asked for only after a possible reload, which may have attached the workbook anew.
    const std::optional<SpreadsheetBackend::Workbook> book = link.reportWorkbook();
    if (found < 0 || !book)
        return std::nullopt;
    SpreadsheetBackend &backend = link.backend();
    // List positions count from 0, the backend's sheets from 1.
    return ReportSheet(backend, backend.sheet(*book, found + 1), ReportStart::parse(startCell));
}

// Only a pointer to the backend is kept, so the backend must outlive this object.
ReportSheet::ReportSheet(SpreadsheetBackend &backend, SpreadsheetBackend::Sheet sheet, ReportStart start)
    : m_backend(&backend)
    , m_sheet(sheet)
    , m_start(start)
{
}

QString ReportSheet::letters(int offset) const
{
    return ColumnNumberToLetters(column(offset));
}

void ReportSheet::clear(int firstOffset, int lastOffset, int rows)
{
    // The title row comes on top of the count: 20 rows from title row 5 clear rows 5 to 25.
    checkStart();
    m_backend->clear(m_sheet, CellRange(m_start.titleRow, column(firstOffset), m_start.titleRow + rows,
                                        column(lastOffset)));
}

void ReportSheet::clearRanks(int firstRank, int lastRank, int lastOffset)
{
    checkStart();
    m_backend->clear(m_sheet, CellRange(rowOf(firstRank), column(0), rowOf(lastRank), column(lastOffset)));
}

void ReportSheet::writeTitles(int firstOffset, const QList<ReportColumn> &columns, int bandEndOffset,
                              const ReportStyle &style)
{
    writeTitleTexts(firstOffset, columns);
    styleTitleBand(firstOffset, bandEndOffset, style);
}

void ReportSheet::writeTitleTexts(int firstOffset, const QList<ReportColumn> &columns)
{
    checkStart();
    const int row = m_start.titleRow;
    for (qsizetype k = 0; k < columns.size(); ++k) {
        if (!columns[k].title.isEmpty())
            m_backend->put(m_sheet, row, column(firstOffset + int(k)), columns[k].title);
    }
    // Columns without a title get their width too, which sets the size of separators.
    for (qsizetype k = 0; k < columns.size(); ++k)
        m_backend->setColumnWidth(m_sheet, CellRange(row, column(firstOffset + int(k))), columns[k].width);
}

void ReportSheet::styleTitleBand(int firstOffset, int lastOffset, const ReportStyle &style)
{
    checkStart();
    const int row = m_start.titleRow;
    const CellRange band(row, column(firstOffset), row, column(lastOffset));
    m_backend->setFill(m_sheet, band, style.titleColor);
    m_backend->setRowFont(m_sheet, band, ReadableTextColor(style.titleColor, clBlack), true);
}

void ReportSheet::put(int row, int offset, const CellValue &value)
{
    m_backend->put(m_sheet, row, column(offset), value);
}

QString ReportSheet::deltaFormula(int row, int timeOffset) const
{
    const QString time = letters(timeOffset);
    // The $ pins the row of rank 1 while the column stays relative: with title row 4 and times in
    // D, row 7 gets "=D7-D$5".
    return QStringLiteral("=%1%2-%1$%3").arg(time).arg(row).arg(m_start.titleRow + 1);
}

void ReportSheet::fill(int firstRow, int lastRow, int firstOffset, int lastOffset, TColor color)
{
    m_backend->setFill(m_sheet, CellRange(firstRow, column(firstOffset), lastRow, column(lastOffset)), color);
}

void ReportSheet::select()
{
    m_backend->select(m_sheet);
}

void ReportSheet::checkStart() const
{
    if (!m_start.isValid())
        throw SpreadsheetError(QStringLiteral("The start cell names no cell (column %1, row %2).")
                                   .arg(m_start.column)
                                   .arg(m_start.titleRow));
}
