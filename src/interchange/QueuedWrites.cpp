/*
 * Takes spreadsheet calls down in a list and makes them later, in the same order, on the office
 * given to run. Looking up a workbook or sheet returns at once with a number of the queue's own;
 * during run each lookup appends the real handle to Found, where that number is its index. The two
 * stay aligned because a queued lookup adds exactly one entry or throws. A caller therefore starts
 * with workbookNamed, looks up a sheet and then writes to it, while operations that must return an
 * answer throw.
 */
#include "QueuedWrites.h"

// Found starts empty on each run, so the lookups are made anew and the queue itself is unchanged.
// An exception from one call ends the run, and the calls after it are not made.
void QueuedWrites::run(SpreadsheetBackend &office) const
{
    Found found;
    for (const Call &call : m_calls)
        call(office, found);
}

// Thrown while calls are being taken down, not during run, so the error appears at the place that
// asked for the answer.
void QueuedWrites::needsAnswer(const char *operation)
{
    throw SpreadsheetError(QString::fromLatin1(operation) +
                           QStringLiteral(": needs the office's answer and cannot wait for it here"));
}

SpreadsheetBackend::Workbook QueuedWrites::workbookNamed(const QString &fileName)
{
    m_calls.append([fileName](SpreadsheetBackend &office, Found &found) {
        const std::optional<Workbook> book = office.findWorkbook(fileName);
        if (!book)
            throw SpreadsheetError(fileName + QStringLiteral(" is no longer open."));
        found.books.append(*book);
    });
    return Workbook{quint32(m_books++)};
}

SpreadsheetBackend::Sheet QueuedWrites::lookUp(Workbook book,
                                               std::function<Sheet(SpreadsheetBackend &, Workbook)> lookup)
{
    // Checked while queueing: an id not given out yet would otherwise index past the end of
    // found.books during run.
    if (book.id >= quint32(m_books))
        throw SpreadsheetError(QStringLiteral("A workbook not looked up through the queued calls."));
    m_calls.append([book, lookup = std::move(lookup)](SpreadsheetBackend &office, Found &found) {
        found.sheets.append(lookup(office, found.books.at(qsizetype(book.id))));
    });
    // Sheets of all workbooks share one numbering: after two lookups in one workbook, the first in
    // another gets id 2. Looking up the same sheet twice uses two ids.
    return Sheet{quint32(m_lookups++)};
}

void QueuedWrites::onSheet(Sheet sheet, std::function<void(SpreadsheetBackend &, Sheet)> call)
{
    if (sheet.id >= quint32(m_lookups))
        throw SpreadsheetError(QStringLiteral("A sheet not looked up through the queued calls."));
    m_calls.append([sheet, call = std::move(call)](SpreadsheetBackend &office, Found &found) {
        call(office, found.sheets.at(qsizetype(sheet.id)));
    });
}

std::optional<SpreadsheetBackend::Workbook> QueuedWrites::findWorkbook(const QString &)
{
    // workbookNamed is the form that can be queued: there a workbook that is not open becomes an
    // error during run.
    needsAnswer("findWorkbook");
}

SpreadsheetBackend::Workbook QueuedWrites::openWorkbook(const QString &)
{
    needsAnswer("openWorkbook");
}

void QueuedWrites::show()
{
    m_calls.append([](SpreadsheetBackend &office, Found &) { office.show(); });
}

SpreadsheetBackend::Workbook QueuedWrites::activeWorkbook()
{
    needsAnswer("activeWorkbook");
}

int QueuedWrites::workbookCount()
{
    needsAnswer("workbookCount");
}

void QueuedWrites::setCalculation(Calculation calculation)
{
    // Keeps its place among the queued writes, so writes can be enclosed between a switch to
    // manual and one back to automatic.
    m_calls.append(
        [calculation](SpreadsheetBackend &office, Found &) { office.setCalculation(calculation); });
}

SpreadsheetBackend::Calculation QueuedWrites::calculation()
{
    needsAnswer("calculation");
}

int QueuedWrites::sheetCount(Workbook)
{
    needsAnswer("sheetCount");
}

SpreadsheetBackend::Sheet QueuedWrites::sheet(Workbook book, int position)
{
    // The position is resolved during run, so sheets added by earlier queued calls count.
    return lookUp(book,
                  [=](SpreadsheetBackend &office, Workbook found) { return office.sheet(found, position); });
}

QString QueuedWrites::sheetName(Sheet)
{
    needsAnswer("sheetName");
}

SpreadsheetBackend::Sheet QueuedWrites::sheetNamed(Workbook book, const QString &name)
{
    return lookUp(book,
                  [=](SpreadsheetBackend &office, Workbook found) { return office.sheetNamed(found, name); });
}

SpreadsheetBackend::Sheet QueuedWrites::sheetNamedOrAdded(Workbook book, const QString &name)
{
    return lookUp(book, [=](SpreadsheetBackend &office, Workbook found) {
        return office.sheetNamedOrAdded(found, name);
    });
}

SpreadsheetBackend::Sheet QueuedWrites::addSheetAtEnd(Workbook book, const QString &name)
{
    return lookUp(
        book, [=](SpreadsheetBackend &office, Workbook found) { return office.addSheetAtEnd(found, name); });
}

void QueuedWrites::select(Sheet sheet)
{
    onSheet(sheet, [](SpreadsheetBackend &office, Sheet found) { office.select(found); });
}

void QueuedWrites::put(Sheet sheet, int row, int column, const CellValue &value)
{
    // The capture copies the value although it arrives by reference, so the caller's own may be
    // gone by the time of the run.
    onSheet(sheet, [=](SpreadsheetBackend &office, Sheet found) { office.put(found, row, column, value); });
}

QString QueuedWrites::text(Sheet, int, int)
{
    // Refused even right after a put to the same cell, since that put has not reached an office
    // yet.
    needsAnswer("text");
}

void QueuedWrites::clear(Sheet sheet, const CellRange &range)
{
    onSheet(sheet, [=](SpreadsheetBackend &office, Sheet found) { office.clear(found, range); });
}

void QueuedWrites::setFill(Sheet sheet, const CellRange &range, TColor color)
{
    onSheet(sheet, [=](SpreadsheetBackend &office, Sheet found) { office.setFill(found, range, color); });
}

void QueuedWrites::setFontColor(Sheet sheet, const CellRange &range, TColor color)
{
    onSheet(sheet,
            [=](SpreadsheetBackend &office, Sheet found) { office.setFontColor(found, range, color); });
}

void QueuedWrites::setRowFont(Sheet sheet, const CellRange &range, TColor color, bool bold)
{
    onSheet(sheet,
            [=](SpreadsheetBackend &office, Sheet found) { office.setRowFont(found, range, color, bold); });
}

void QueuedWrites::setColumnWidth(Sheet sheet, const CellRange &range, double characters)
{
    onSheet(sheet, [=](SpreadsheetBackend &office, Sheet found) {
        office.setColumnWidth(found, range, characters);
    });
}

SpreadsheetBackend::CellState QueuedWrites::cellState(Sheet, int, int)
{
    needsAnswer("cellState");
}

double QueuedWrites::columnWidth(Sheet, int)
{
    needsAnswer("columnWidth");
}
