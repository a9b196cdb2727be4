#pragma once

#include "CellRange.h"
#include "CellValue.h"
#include "SpreadsheetError.h"
#include "common/Colors.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// The filter of every workbook file dialog: the Excel formats and the office's own.
inline const QString WorkbookFileFilter = QStringLiteral("Spreadsheets|*.xl*;*.ods|All Files|*.*");

// The spreadsheet application the exports write into: exactly the operations they use. Synchronous and for
// the main thread only; every operation throws SpreadsheetError, with the application's message, when the
// application refuses it, and SpreadsheetPending when it has not answered yet (the caller tries again
// later). Rows and columns count from 1. A window hands its office work to submit(), which a backend that
// can runs away from the caller's thread.
class SpreadsheetBackend
{
public:
    enum class Calculation { Manual, Automatic };
    enum class CellKind { Empty, Text, Number, Formula };

    // An open workbook, as this backend issued it. A handle of a workbook closed since throws.
    struct Workbook
    {
        quint32 id = 0;
        friend bool operator==(Workbook, Workbook) = default;
    };
    // A sheet of an open workbook, as this backend issued it.
    struct Sheet
    {
        quint32 id = 0;
        friend bool operator==(Sheet, Sheet) = default;
    };

    // One cell as read back: what it holds and how it looks. No fill and the automatic font colour are no
    // value.
    struct CellState
    {
        CellKind kind = CellKind::Empty;
        QString text;
        // The formula as entered, for a formula cell.
        QString formula;
        std::optional<TColor> fill;
        std::optional<TColor> fontColor;
        bool bold = false;
    };

    // Why submitted work failed: the application's words, and whether it could not be reached at all.
    struct WorkFailure
    {
        QString message;
        bool unreachable = false;
    };
    // Work for the application, given the backend to make its calls through; it runs wherever submit()
    // runs it, so it reads nothing the caller's thread changes.
    using Work = std::function<void(SpreadsheetBackend &office)>;
    // Runs on the caller's thread once the work has ended: no value when every call went through.
    using WorkDone = std::function<void(const std::optional<WorkFailure> &failure)>;

    virtual ~SpreadsheetBackend() = default;

    // Runs the work, then `done`. Submitted work runs in the order given, one at a time. This one runs
    // both at once; a backend to a process of its own runs the work on a thread of its own, connecting
    // first when it must, each call waiting up to its own deadline there, and calls `done` from the
    // caller's event loop: the caller never waits for the application.
    virtual void submit(const QString &name, Work work, WorkDone done);

    // Attaches to the running application, or starts one. SpreadsheetPending while that goes on.
    virtual void connect() = 0;
    // Why the application cannot be asked now, for the user; empty while it answers, and before the first
    // connect.
    virtual QString unreachable() { return {}; }
    // The open workbook whose file name, without its folder, matches regardless of case.
    virtual std::optional<Workbook> findWorkbook(const QString &fileName) = 0;
    virtual Workbook openWorkbook(const QString &path) = 0;
    virtual void show() = 0;
    virtual Workbook activeWorkbook() = 0;
    virtual int workbookCount() = 0;
    // Switches every open workbook; bulk writes run between Manual and Automatic.
    virtual void setCalculation(Calculation calculation) = 0;
    virtual Calculation calculation() = 0;

    virtual int sheetCount(Workbook book) = 0;
    // The sheet at a 1-based position.
    virtual Sheet sheet(Workbook book, int position) = 0;
    virtual QString sheetName(Sheet sheet) = 0;
    // Throws when no sheet has the name (regardless of case).
    virtual Sheet sheetNamed(Workbook book, const QString &name) = 0;
    // The sheet of that name (regardless of case), or a new one of that name after the last.
    virtual Sheet sheetNamedOrAdded(Workbook book, const QString &name);
    // A new sheet after the last one, named.
    virtual Sheet addSheetAtEnd(Workbook book, const QString &name) = 0;
    // Makes the sheet the active one of its workbook.
    virtual void select(Sheet sheet) = 0;

    virtual void put(Sheet sheet, int row, int column, const CellValue &value) = 0;
    // The cell as the application shows it, as text.
    virtual QString text(Sheet sheet, int row, int column) = 0;

    // Removes contents and formats.
    virtual void clear(Sheet sheet, const CellRange &range) = 0;
    virtual void setFill(Sheet sheet, const CellRange &range, TColor color) = 0;
    virtual void setFontColor(Sheet sheet, const CellRange &range, TColor color) = 0;
    // The font of the range's whole rows.
    virtual void setRowFont(Sheet sheet, const CellRange &range, TColor color, bool bold) = 0;
    // The width of the range's whole columns, in characters of the default font.
    virtual void setColumnWidth(Sheet sheet, const CellRange &range, double characters) = 0;

    // Reading back what the operations above set.
    virtual CellState cellState(Sheet sheet, int row, int column) = 0;
    virtual double columnWidth(Sheet sheet, int column) = 0;
};
