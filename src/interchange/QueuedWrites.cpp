#include "QueuedWrites.h"

void QueuedWrites::run(SpreadsheetBackend &office) const
{
    FoundSheets found;
    for (const Call &call : m_calls)
        call(office, found);
}

void QueuedWrites::needsAnswer(const char *operation)
{
    throw SpreadsheetError(QString::fromLatin1(operation) +
                           QStringLiteral(": needs the office's answer and cannot wait for it here"));
}

SpreadsheetBackend::Sheet QueuedWrites::lookUp(std::function<Sheet(SpreadsheetBackend &)> lookup)
{
    m_calls.append([lookup = std::move(lookup)](SpreadsheetBackend &office, FoundSheets &found) {
        found.append(lookup(office));
    });
    return Sheet{quint32(m_lookups++)};
}

void QueuedWrites::onSheet(Sheet sheet, std::function<void(SpreadsheetBackend &, Sheet)> call)
{
    if (sheet.id >= quint32(m_lookups))
        throw SpreadsheetError(QStringLiteral("A sheet not looked up through the queued calls."));
    m_calls.append([sheet, call = std::move(call)](SpreadsheetBackend &office, FoundSheets &found) {
        call(office, found.at(qsizetype(sheet.id)));
    });
}

std::optional<SpreadsheetBackend::Workbook> QueuedWrites::findWorkbook(const QString &)
{
    needsAnswer("findWorkbook");
}

SpreadsheetBackend::Workbook QueuedWrites::openWorkbook(const QString &)
{
    needsAnswer("openWorkbook");
}

void QueuedWrites::show()
{
    m_calls.append([](SpreadsheetBackend &office, FoundSheets &) { office.show(); });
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
    m_calls.append(
        [calculation](SpreadsheetBackend &office, FoundSheets &) { office.setCalculation(calculation); });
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
    return lookUp([=](SpreadsheetBackend &office) { return office.sheet(book, position); });
}

QString QueuedWrites::sheetName(Sheet)
{
    needsAnswer("sheetName");
}

SpreadsheetBackend::Sheet QueuedWrites::sheetNamed(Workbook book, const QString &name)
{
    return lookUp([=](SpreadsheetBackend &office) { return office.sheetNamed(book, name); });
}

SpreadsheetBackend::Sheet QueuedWrites::sheetNamedOrAdded(Workbook book, const QString &name)
{
    return lookUp([=](SpreadsheetBackend &office) { return office.sheetNamedOrAdded(book, name); });
}

SpreadsheetBackend::Sheet QueuedWrites::addSheetAtEnd(Workbook book, const QString &name)
{
    return lookUp([=](SpreadsheetBackend &office) { return office.addSheetAtEnd(book, name); });
}

void QueuedWrites::select(Sheet sheet)
{
    onSheet(sheet, [](SpreadsheetBackend &office, Sheet found) { office.select(found); });
}

void QueuedWrites::put(Sheet sheet, int row, int column, const CellValue &value)
{
    onSheet(sheet, [=](SpreadsheetBackend &office, Sheet found) { office.put(found, row, column, value); });
}

QString QueuedWrites::text(Sheet, int, int)
{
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
