/*
 * Answers the spreadsheet interface from plain containers: workbooks hold sheets, and sheets hold
 * a sparse map of cells and a list of format layers. An interface call other than submit() passes
 * through enter(), which logs it and may throw, before handles and ranges are checked and the
 * state is read or changed; a failed call is therefore in the log but has altered no workbook.
 * Handles are bare ids looked up on each use. connect() must have succeeded before the other
 * calls, while the inspection methods by name skip enter() and need no connection.
 */
#include "FakeSpreadsheetBackend.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace {

// A typed text the office turns into a number: a number in the program's locale, or a time of day.
bool readsAsNumber(const QString &typed)
{
    // Hours and minutes are required, seconds and their fraction optional: "1:23" and "1:23:45.6"
    // match, "1:23.456" does not and stays a text.
    static const QRegularExpression time(QStringLiteral("^-?\\d+:\\d\\d(:\\d\\d([.,]\\d+)?)?$"));
    bool number = false;
    // The default QLocale decides the decimal sign, so a test that relies on "83.456" being a
    // number must fix the locale.
    QLocale().toDouble(typed.trimmed(), &number);
    return number || time.match(typed.trimmed()).hasMatch();
}

QString colorText(TColor color)
{
    // Zero-padded to eight hexadecimal digits: the colour 255 gives "$000000FF".
    return QStringLiteral("$%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Worked out from the value at each request, while the value itself stays as it was put. The
// literal check comes before the number check, so a literal "1:23" is Text where the same
// characters typed plainly are a Number.
SpreadsheetBackend::CellKind FakeSpreadsheetBackend::Cell::kind() const
{
    if (value.kind() != CellValue::Kind::Text)
        return CellKind::Number;
    if (value.isFormula())
        return CellKind::Formula;
    if (value.enteredText().isEmpty())
        return CellKind::Empty;
    if (value.isLiteralText())
        return CellKind::Text;
    return readsAsNumber(value.text()) ? CellKind::Number : CellKind::Text;
}

void FakeSpreadsheetBackend::addFile(const QString &path, const QStringList &sheetNames,
                                     const QList<SavedCell> &cells)
{
    // Keyed by absolute path, so a relative and an absolute spelling reach the same file. Adding a
    // path again replaces the earlier file.
    m_files.insert(QFileInfo(path).absoluteFilePath(), SavedFile{sheetNames, cells});
}

SpreadsheetBackend::Workbook FakeSpreadsheetBackend::addOpenWorkbook(const QString &fileName,
                                                                     const QStringList &sheetNames)
{
    // The workbook becomes the active one but gets no entry in m_files, so findWorkbook() finds it
    // while openWorkbook() throws unless addFile() was called for that path too.
    return open(fileName, SavedFile{sheetNames, {}});
}

void FakeSpreadsheetBackend::closeWorkbook(const QString &fileName)
{
    // Compared with the bare file name, so a path given here matches nothing. m_activeWorkbook is
    // left alone: once the active workbook is closed, activeWorkbook() throws until another is
    // opened or selected.
    std::erase_if(m_workbooks, [&](const FakeWorkbook &book) {
        return book.fileName.compare(fileName, Qt::CaseInsensitive) == 0;
    });
}

void FakeSpreadsheetBackend::failCall(int n)
{
    m_callsUntilFailure = n;
}

void FakeSpreadsheetBackend::failOperation(const QString &operation)
{
    m_failingOperations.insert(operation);
}

void FakeSpreadsheetBackend::failCell(const QString &sheetName, int row, int column)
{
    // Held by sheet name rather than handle, so it can be set before the sheet exists. Cells add
    // up until clearFailures().
    m_failingCells.push_back(FailingCell{sheetName, row, column});
}

void FakeSpreadsheetBackend::clearFailures()
{
    m_callsUntilFailure = 0;
    m_failingOperations.clear();
    m_failingCells.clear();
}

// Runs the work through the base class, or on a thread of its own once setSubmitsAway() is on. In
// the second case the works form a chain: each thread owns the one before it and joins it first,
// which keeps them in order without a queue.
void FakeSpreadsheetBackend::submit(const QString &name, Work work, WorkDone done)
{
    if (!m_submitsAway) {
        SpreadsheetBackend::submit(name, std::move(work), std::move(done));
        return;
    }
    // Made on the first submission, which ties endsTeller to the submitting thread; the ends are
    // delivered by that thread's event loop.
    if (!m_away)
        m_away = std::make_unique<Away>();
    QObject *teller = &m_away->endsTeller;
    // The lambda takes the previous thread out of `worker` before the new one is assigned.
    // Assigning to a std::thread that is still joinable would terminate the program.
    m_away->worker = std::thread([this, teller, before = std::move(m_away->worker), work = std::move(work),
                                  done = std::move(done)]() mutable {
        // Not joinable for the first work, where `before` is an empty thread.
        if (before.joinable())
            before.join();
        std::optional<WorkFailure> failure;
        // Work may throw SpreadsheetError and nothing else: another exception leaving a
        // std::thread ends the program.
        try {
            work(*this);
        } catch (const SpreadsheetError &error) {
            failure = WorkFailure{error.message()};
        }
        // Queued, so `done` runs on the submitting thread and not here; the next work may start
        // before it has run. ~Away() joins the worker before endsTeller goes, so the pointer is
        // valid here, and ends still waiting then are dropped with it.
        QMetaObject::invokeMethod(
            teller,
            [done = std::move(done), failure] {
                if (done)
                    done(failure);
            },
            Qt::QueuedConnection);
    });
}

// The gate of the interface calls. The log entry comes before any throw, so calls() shows failed
// calls too. `touched` is the range a write covers; calls that pass none are not hit by
// failCell().
void FakeSpreadsheetBackend::enter(const QString &operation, const QString &details, const QString &sheetName,
                                   const std::optional<CellRange> &touched)
{
    if (m_callDelay.count() > 0)
        std::this_thread::sleep_for(m_callDelay);
    m_calls.append(details.isEmpty() ? operation : operation + QLatin1Char(' ') + details);
    // Counts calls of any operation and fires once. After failCall(2) the next call takes the
    // count from 2 to 1 and passes, the one after takes it to 0 and fails, and at 0 the count
    // stays put.
    const bool nthCall = m_callsUntilFailure > 0 && --m_callsUntilFailure == 0;
    const bool cell =
        touched && std::any_of(m_failingCells.begin(), m_failingCells.end(), [&](const FailingCell &f) {
            return f.sheetName.compare(sheetName, Qt::CaseInsensitive) == 0 &&
                   touched->contains(f.row, f.column);
        });
    // Checked before the connection, so an injected failure is the one reported even when not
    // connected. Failures by operation or cell repeat until clearFailures().
    if (nthCall || cell || m_failingOperations.contains(operation))
        throw SpreadsheetError(QStringLiteral("%1 failed (injected).").arg(operation));
    // connect() is exempt, since it is what sets m_connected.
    if (!m_connected && operation != QLatin1String("connect"))
        throw SpreadsheetError(QStringLiteral("%1: the application is not connected.").arg(operation));
}

FakeSpreadsheetBackend::FakeWorkbook *FakeSpreadsheetBackend::workbookNamed(const QString &fileName)
{
    // The folder is dropped, so open workbooks are told apart by file name alone, whatever their
    // path. The pointer returned holds until a workbook is opened or closed.
    const QString name = QFileInfo(fileName).fileName();
    for (FakeWorkbook &book : m_workbooks) {
        if (book.fileName.compare(name, Qt::CaseInsensitive) == 0)
            return &book;
    }
    return nullptr;
}

const FakeSpreadsheetBackend::FakeWorkbook *
FakeSpreadsheetBackend::workbookNamed(const QString &fileName) const
{
    // The other overload changes nothing, so casting const away to share its search is harmless.
    return const_cast<FakeSpreadsheetBackend *>(this)->workbookNamed(fileName);
}

FakeSpreadsheetBackend::FakeWorkbook &FakeSpreadsheetBackend::workbook(Workbook book)
{
    // Ids start at 1, so a handle or m_activeWorkbook of 0 finds nothing and ends in the throw.
    for (FakeWorkbook &candidate : m_workbooks) {
        if (candidate.id == book.id)
            return candidate;
    }
    throw SpreadsheetError(QStringLiteral("The workbook is not open."));
}

FakeSpreadsheetBackend::FakeWorkbook &FakeSpreadsheetBackend::owner(Sheet sheet)
{
    // Workbooks and sheets draw ids from the same counter, so a sheet id is unique across
    // workbooks and the first hit is the right one.
    for (FakeWorkbook &book : m_workbooks) {
        for (const FakeSheet &candidate : book.sheets) {
            if (candidate.id == sheet.id)
                return book;
        }
    }
    throw SpreadsheetError(QStringLiteral("The sheet's workbook is not open."));
}

FakeSpreadsheetBackend::FakeSheet &FakeSpreadsheetBackend::fakeSheet(Sheet sheet)
{
    for (FakeSheet &candidate : owner(sheet).sheets) {
        if (candidate.id == sheet.id)
            return candidate;
    }
    // owner() has thrown or has returned a workbook that holds this very id, so the loop finds it.
    Q_UNREACHABLE();
}

SpreadsheetBackend::Workbook FakeSpreadsheetBackend::open(const QString &fileName, const SavedFile &file)
{
    // New ids each time: a workbook closed and opened again does not revive its old handles.
    FakeWorkbook book{m_nextId++, QFileInfo(fileName).fileName(), {}, 0};
    for (const QString &name : file.sheetNames) {
        FakeSheet sheet{m_nextId++, name, {}, {}, {}};
        for (const SavedCell &saved : file.cells) {
            // The cells of all sheets come in one list, so each sheet picks its own; a cell naming
            // a sheet outside sheetNames is dropped.
            if (saved.sheetName != name)
                continue;
            // When the list has the same cell twice, the later value wins.
            sheet.cells.insert_or_assign({saved.row, saved.column}, Cell{saved.value});
            if (saved.fill)
                sheet.formats.push_back(
                    FormatLayer{CellRange(saved.row, saved.column), false, saved.fill, {}, {}});
        }
        book.sheets.push_back(std::move(sheet));
    }
    if (!book.sheets.empty())
        book.selectedSheet = book.sheets.front().id;
    m_workbooks.push_back(std::move(book));
    // Opening also activates. The id is read from the stored element because `book` has been moved
    // from.
    m_activeWorkbook = m_workbooks.back().id;
    return Workbook{m_activeWorkbook};
}

void FakeSpreadsheetBackend::checkRange(const CellRange &range) const
{
    CheckCellRange(range);
    // Compares the far corner alone, leaving the rest to CheckCellRange(). Row 1048576 passes and
    // 1048577 throws.
    if (range.lastRow > MaxRow || range.lastColumn > MaxColumn)
        throw SpreadsheetError(QStringLiteral("There is no cell range %1.").arg(range.name()));
}

// Makes names such as "Laps!C6" for the log. It must not throw for a closed sheet, or the call
// would fail before enter() has logged it; "?" stands in, and the caller's own fakeSheet() or
// owner() then throws.
QString FakeSpreadsheetBackend::where(Sheet sheet, const CellRange &range)
{
    QString name = QStringLiteral("?");
    try {
        name = fakeSheet(sheet).name;
    } catch (const SpreadsheetError &) {
        // Logged as unknown; the call throws once logged.
    }
    return name + QLatin1Char('!') + range.name();
}

void FakeSpreadsheetBackend::connect()
{
    enter(QStringLiteral("connect"), QString());
    // Failing here leaves m_connected as it was, so an earlier connection survives
    // setReachable(false).
    if (!m_reachable)
        throw SpreadsheetError(QStringLiteral("The application cannot be reached."));
    m_connected = true;
}

std::optional<SpreadsheetBackend::Workbook> FakeSpreadsheetBackend::findWorkbook(const QString &fileName)
{
    enter(QStringLiteral("findWorkbook"), fileName);
    const FakeWorkbook *book = workbookNamed(fileName);
    return book ? std::optional(Workbook{book->id}) : std::nullopt;
}

SpreadsheetBackend::Workbook FakeSpreadsheetBackend::openWorkbook(const QString &path)
{
    enter(QStringLiteral("openWorkbook"), path);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The file must be registered even when the workbook is already open.
    if (!m_files.contains(absolute))
        throw SpreadsheetError(QStringLiteral("There is no workbook file %1.").arg(path));
    // An open workbook is activated and not loaded again, so cells put since it was opened are
    // kept.
    if (FakeWorkbook *book = workbookNamed(path)) {
        m_activeWorkbook = book->id;
        return Workbook{book->id};
    }
    return open(path, m_files.value(absolute));
}

void FakeSpreadsheetBackend::show()
{
    enter(QStringLiteral("show"), QString());
    m_shown = true;
}

SpreadsheetBackend::Workbook FakeSpreadsheetBackend::activeWorkbook()
{
    enter(QStringLiteral("activeWorkbook"), QString());
    // Goes through workbook() to throw when nothing is open or the active workbook was closed.
    return Workbook{workbook(Workbook{m_activeWorkbook}).id};
}

int FakeSpreadsheetBackend::workbookCount()
{
    enter(QStringLiteral("workbookCount"), QString());
    return int(m_workbooks.size());
}

void FakeSpreadsheetBackend::setCalculation(Calculation calculation)
{
    enter(QStringLiteral("setCalculation"),
          calculation == Calculation::Manual ? QStringLiteral("manual") : QStringLiteral("automatic"));
    // Kept for calculation() to return; no formula is computed in either mode.
    m_calculation = calculation;
}

SpreadsheetBackend::Calculation FakeSpreadsheetBackend::calculation()
{
    enter(QStringLiteral("calculation"), QString());
    return m_calculation;
}

int FakeSpreadsheetBackend::sheetCount(Workbook book)
{
    enter(QStringLiteral("sheetCount"), QString());
    return int(workbook(book).sheets.size());
}

SpreadsheetBackend::Sheet FakeSpreadsheetBackend::sheet(Workbook book, int position)
{
    enter(QStringLiteral("sheet"), QString::number(position));
    FakeWorkbook &fake = workbook(book);
    // Positions start at 1: position 1 is sheets[0], and both 0 and one past the count throw.
    if (position < 1 || position > int(fake.sheets.size()))
        throw SpreadsheetError(QStringLiteral("The workbook has no sheet at position %1.").arg(position));
    return sheetHandle(fake.sheets[position - 1]);
}

QString FakeSpreadsheetBackend::sheetName(Sheet sheet)
{
    enter(QStringLiteral("sheetName"), QString());
    return fakeSheet(sheet).name;
}

SpreadsheetBackend::Sheet FakeSpreadsheetBackend::sheetNamed(Workbook book, const QString &name)
{
    enter(QStringLiteral("sheetNamed"), name);
    for (const FakeSheet &candidate : workbook(book).sheets) {
        if (candidate.name.compare(name, Qt::CaseInsensitive) == 0)
            return sheetHandle(candidate);
    }
    throw SpreadsheetError(QStringLiteral("The workbook has no sheet named \"%1\".").arg(name));
}

SpreadsheetBackend::Sheet FakeSpreadsheetBackend::addSheetAtEnd(Workbook book, const QString &name)
{
    enter(QStringLiteral("addSheetAtEnd"), name);
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]*?:/\\\\]"));
    FakeWorkbook &fake = workbook(book);
    const bool taken = std::any_of(fake.sheets.begin(), fake.sheets.end(), [&](const FakeSheet &sheet) {
        return sheet.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    // Names differing in case alone count as taken, so "laps" is refused beside "Laps", as is
    // "Laps/1" for its slash. The new sheet is neither selected nor made active.
    if (name.isEmpty() || taken || name.contains(forbidden))
        throw SpreadsheetError(QStringLiteral("The application refused a new sheet named \"%1\".").arg(name));
    fake.sheets.push_back(FakeSheet{m_nextId++, name, {}, {}, {}});
    return sheetHandle(fake.sheets.back());
}

void FakeSpreadsheetBackend::select(Sheet sheet)
{
    // where() wants a cell, so A1 is passed and cut off again: the log reads "select Laps".
    enter(QStringLiteral("select"), where(sheet, CellRange(1, 1)).section(QLatin1Char('!'), 0, 0));
    FakeWorkbook &book = owner(sheet);
    book.selectedSheet = sheet.id;
    m_activeWorkbook = book.id;
}

void FakeSpreadsheetBackend::put(Sheet sheet, int row, int column, const CellValue &value)
{
    const CellRange cell(row, column);
    // The name is made before enter(), which needs it for the log and for failCell(); the range is
    // checked after, so a put outside the sheet is logged as well.
    const QString name = where(sheet, cell);
    enter(QStringLiteral("put"), name + QLatin1Char(' ') + value.describe(),
          name.section(QLatin1Char('!'), 0, 0), cell);
    checkRange(cell);
    FakeSheet &fake = fakeSheet(sheet);
    const Cell written{value};
    // An empty value removes the entry, so cell() returns null for it. Format layers are untouched
    // and a fill stays.
    if (written.kind() == CellKind::Empty)
        fake.cells.erase({row, column});
    else
        fake.cells.insert_or_assign({row, column}, written);
}

QString FakeSpreadsheetBackend::text(Sheet sheet, int row, int column)
{
    enter(QStringLiteral("text"), where(sheet, CellRange(row, column)));
    checkRange(CellRange(row, column));
    return stateOf(fakeSheet(sheet), row, column).text;
}

void FakeSpreadsheetBackend::clear(Sheet sheet, const CellRange &range)
{
    const QString name = where(sheet, range);
    enter(QStringLiteral("clear"), name, name.section(QLatin1Char('!'), 0, 0), range);
    checkRange(range);
    FakeSheet &fake = fakeSheet(sheet);
    std::erase_if(fake.cells,
                  [&](const auto &cell) { return range.contains(cell.first.first, cell.first.second); });
    // Added as a layer of its own, as earlier layers may also cover cells outside the range and
    // cannot simply be removed. Column widths are kept.
    fake.formats.push_back(FormatLayer{range, true, {}, {}, {}});
}

void FakeSpreadsheetBackend::setFill(Sheet sheet, const CellRange &range, TColor color)
{
    const QString name = where(sheet, range);
    enter(QStringLiteral("setFill"), name + QLatin1Char(' ') + colorText(color),
          name.section(QLatin1Char('!'), 0, 0), range);
    checkRange(range);
    // The layer holds the converted colour, while the log shows the colour as it was passed.
    fakeSheet(sheet).formats.push_back(FormatLayer{range, false, ColorToRgb(color), {}, {}});
}

void FakeSpreadsheetBackend::setFontColor(Sheet sheet, const CellRange &range, TColor color)
{
    const QString name = where(sheet, range);
    enter(QStringLiteral("setFontColor"), name + QLatin1Char(' ') + colorText(color),
          name.section(QLatin1Char('!'), 0, 0), range);
    checkRange(range);
    fakeSheet(sheet).formats.push_back(FormatLayer{range, false, {}, ColorToRgb(color), {}});
}

void FakeSpreadsheetBackend::setRowFont(Sheet sheet, const CellRange &range, TColor color, bool bold)
{
    const QString name = where(sheet, range);
    // The font goes to whole rows: for C6:F6 the layer spans columns 1 to 16384 of row 6, so
    // failCell() on A6 stops this call too, though the log names C6:F6.
    const CellRange rows(range.firstRow, 1, range.lastRow, MaxColumn);
    enter(QStringLiteral("setRowFont"),
          name + QLatin1Char(' ') + colorText(color) + (bold ? QStringLiteral(" bold") : QString()),
          name.section(QLatin1Char('!'), 0, 0), rows);
    checkRange(range);
    // `bold` is set even when false, so this layer can take bold away; the fill and font colour
    // layers leave it unset and do not affect it.
    fakeSheet(sheet).formats.push_back(FormatLayer{rows, false, {}, ColorToRgb(color), bold});
}

void FakeSpreadsheetBackend::setColumnWidth(Sheet sheet, const CellRange &range, double characters)
{
    const QString name = where(sheet, range);
    // No range is handed to enter(), so failCell() does not reach widths.
    enter(QStringLiteral("setColumnWidth"), name + QLatin1Char(' ') + QString::number(characters));
    checkRange(range);
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(characters >= 0 && characters <= 255))
        throw SpreadsheetError(QStringLiteral("A column cannot be %1 characters wide.").arg(characters));
    FakeSheet &fake = fakeSheet(sheet);
    for (int column = range.firstColumn; column <= range.lastColumn; ++column)
        fake.columnWidths.insert(column, characters);
}

// Joins the stored value with the formats, which are replayed from the oldest layer. With a fill
// on A1:C3, then a clear of B2, then a bold row 2, B2 ends bold without a fill while A2 has both.
SpreadsheetBackend::CellState FakeSpreadsheetBackend::stateOf(const FakeSheet &sheet, int row,
                                                              int column) const
{
    CellState state;
    const auto found = sheet.cells.find({row, column});
    if (found != sheet.cells.end()) {
        const CellValue &value = found->second.value;
        state.kind = found->second.kind();
        // Doubles follow the default locale with the fewest digits that read back the same, so
        // 83.456 shows a decimal comma under a German locale. Integers ignore the locale.
        if (value.kind() == CellValue::Kind::Integer)
            state.text = QString::number(value.integer());
        else if (value.kind() == CellValue::Kind::Double)
            state.text = QLocale().toString(value.number(), 'g', QLocale::FloatingPointShortest);
        else
            state.text = value.enteredText(); // a formula reads as itself: the fake computes nothing
        if (state.kind == CellKind::Formula)
            state.formula = value.text();
    }
    for (const FormatLayer &layer : sheet.formats) {
        if (!layer.range.contains(row, column))
            continue;
        if (layer.clears) {
            state.fill.reset();
            state.fontColor.reset();
            state.bold = false;
        }
        // An unset field means the layer says nothing about it, so the value of earlier layers
        // stands.
        if (layer.fill)
            state.fill = layer.fill;
        if (layer.fontColor)
            state.fontColor = layer.fontColor;
        if (layer.bold)
            state.bold = *layer.bold;
    }
    return state;
}

SpreadsheetBackend::CellState FakeSpreadsheetBackend::cellState(Sheet sheet, int row, int column)
{
    enter(QStringLiteral("cellState"), where(sheet, CellRange(row, column)));
    checkRange(CellRange(row, column));
    return stateOf(fakeSheet(sheet), row, column);
}

double FakeSpreadsheetBackend::columnWidth(Sheet sheet, int column)
{
    enter(QStringLiteral("columnWidth"), QString::number(column));
    checkRange(CellRange(1, column));
    // The default width of a new sheet's columns.
    return fakeSheet(sheet).columnWidths.value(column, 8.43);
}

// Null may mean an unknown workbook, an unknown sheet or a cell without a value. The pointer is
// good until the cell is erased or its workbook closed.
const FakeSpreadsheetBackend::Cell *
FakeSpreadsheetBackend::cell(const QString &fileName, const QString &sheetName, int row, int column) const
{
    const FakeWorkbook *book = workbookNamed(fileName);
    if (!book)
        return nullptr;
    for (const FakeSheet &sheet : book->sheets) {
        if (sheet.name.compare(sheetName, Qt::CaseInsensitive) == 0) {
            const auto found = sheet.cells.find({row, column});
            return found == sheet.cells.end() ? nullptr : &found->second;
        }
    }
    return nullptr;
}

QStringList FakeSpreadsheetBackend::workbookNames() const
{
    QStringList names;
    for (const FakeWorkbook &book : m_workbooks)
        names.append(book.fileName);
    return names;
}

QStringList FakeSpreadsheetBackend::sheetNames(const QString &fileName) const
{
    QStringList names;
    // An unknown workbook gives an empty list, the same as one without sheets.
    if (const FakeWorkbook *book = workbookNamed(fileName)) {
        for (const FakeSheet &sheet : book->sheets)
            names.append(sheet.name);
    }
    return names;
}

QString FakeSpreadsheetBackend::activeWorkbookName() const
{
    for (const FakeWorkbook &book : m_workbooks) {
        if (book.id == m_activeWorkbook)
            return book.fileName;
    }
    // Empty where activeWorkbook() would throw, so a test can look after the active workbook was
    // closed.
    return QString();
}

QString FakeSpreadsheetBackend::selectedSheetName(const QString &fileName) const
{
    if (const FakeWorkbook *book = workbookNamed(fileName)) {
        for (const FakeSheet &sheet : book->sheets) {
            if (sheet.id == book->selectedSheet)
                return sheet.name;
        }
    }
    // Reached for an unknown workbook and for one without sheets, whose selectedSheet is 0.
    return QString();
}
