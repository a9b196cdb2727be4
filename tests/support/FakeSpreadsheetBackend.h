#pragma once

#include "interchange/SpreadsheetBackend.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

// A spreadsheet application in memory for the export tests: workbooks by file name with their sheets, every
// cell's value as it was put, fills, font colours, bold rows, column widths, the calculation mode, the active
// workbook and each workbook's selected sheet. It logs every call and fails chosen calls on request.
class FakeSpreadsheetBackend : public SpreadsheetBackend
{
public:
    // The largest sheet, as in Excel.
    static constexpr int MaxRow = 1048576;
    static constexpr int MaxColumn = 16384;

    // One written cell: the value as put; a text keeps the apostrophe of a literal and the "=" of a formula.
    struct Cell
    {
        CellValue value;
        // Text, integer, double or formula, as the cell holds it after the office parsed a typed text.
        CellKind kind() const;
    };

    // A cell as saved in a workbook file.
    struct SavedCell
    {
        QString sheetName;
        int row;
        int column;
        CellValue value;
        std::optional<TColor> fill;
    };

    // A workbook file that openWorkbook() can load: its path, the names of its sheets and its cells.
    void addFile(const QString &path, const QStringList &sheetNames, const QList<SavedCell> &cells = {});
    // A workbook already open in the application, as if the user had opened it.
    Workbook addOpenWorkbook(const QString &fileName, const QStringList &sheetNames);
    // Closes a workbook as the user would: its handles and those of its sheets throw from now on.
    void closeWorkbook(const QString &fileName);
    // Whether connect() succeeds (an application that cannot be reached when false).
    void setReachable(bool reachable) { m_reachable = reachable; }
    // Every call takes that long, as in an application busy elsewhere.
    void setCallDelay(std::chrono::milliseconds delay) { m_callDelay = delay; }
    // Submitted work runs on a thread of its own, one after the other, its end told from the submitting
    // thread's event loop, as the office's backend does; meanwhile the test leaves the fake alone.
    void setSubmitsAway(bool away) { m_submitsAway = away; }
    void submit(const QString &name, Work work, WorkDone done) override;

    // Failure injection: each throws SpreadsheetError in place of doing the call.
    // The n-th call from now on (1 is the next one).
    void failCall(int n);
    // Every call of one operation, by its name ("put", "setFill").
    void failOperation(const QString &operation);
    // Every write (put, clear, formats) that touches the cell.
    void failCell(const QString &sheetName, int row, int column);
    void clearFailures();

    // "operation details" per call in order, failed ones included: "put Laps!C6 text \"83.456\"".
    const QStringList &calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    // Inspection by names, without a call logged.
    const Cell *cell(const QString &fileName, const QString &sheetName, int row, int column) const;
    QStringList workbookNames() const;
    QStringList sheetNames(const QString &fileName) const;
    QString activeWorkbookName() const;
    QString selectedSheetName(const QString &fileName) const;
    bool isShown() const { return m_shown; }
    bool isConnected() const { return m_connected; }

    void connect() override;
    std::optional<Workbook> findWorkbook(const QString &fileName) override;
    Workbook openWorkbook(const QString &path) override;
    void show() override;
    Workbook activeWorkbook() override;
    int workbookCount() override;
    void setCalculation(Calculation calculation) override;
    Calculation calculation() override;

    int sheetCount(Workbook book) override;
    Sheet sheet(Workbook book, int position) override;
    QString sheetName(Sheet sheet) override;
    Sheet sheetNamed(Workbook book, const QString &name) override;
    Sheet addSheetAtEnd(Workbook book, const QString &name) override;
    void select(Sheet sheet) override;

    void put(Sheet sheet, int row, int column, const CellValue &value) override;
    QString text(Sheet sheet, int row, int column) override;

    void clear(Sheet sheet, const CellRange &range) override;
    void setFill(Sheet sheet, const CellRange &range, TColor color) override;
    void setFontColor(Sheet sheet, const CellRange &range, TColor color) override;
    void setRowFont(Sheet sheet, const CellRange &range, TColor color, bool bold) override;
    void setColumnWidth(Sheet sheet, const CellRange &range, double characters) override;

    CellState cellState(Sheet sheet, int row, int column) override;
    double columnWidth(Sheet sheet, int column) override;

private:
    // One format operation over a range, in the order given: a cell's format is what the last of them
    // covering it says, and a clear resets everything before it.
    struct FormatLayer
    {
        CellRange range;
        bool clears = false;
        std::optional<TColor> fill;
        std::optional<TColor> fontColor;
        std::optional<bool> bold;
    };
    struct FakeSheet
    {
        quint32 id;
        QString name;
        std::map<std::pair<int, int>, Cell> cells;
        std::vector<FormatLayer> formats;
        QMap<int, double> columnWidths;
    };
    struct FakeWorkbook
    {
        quint32 id;
        QString fileName;
        std::vector<FakeSheet> sheets;
        quint32 selectedSheet = 0;
    };

    // Logs the call and throws when a failure is set for it.
    void enter(const QString &operation, const QString &details, const QString &sheetName = QString(),
               const std::optional<CellRange> &touched = std::nullopt);
    FakeWorkbook &workbook(Workbook book);
    FakeWorkbook *workbookNamed(const QString &fileName);
    const FakeWorkbook *workbookNamed(const QString &fileName) const;
    FakeSheet &fakeSheet(Sheet sheet);
    FakeWorkbook &owner(Sheet sheet);
    struct SavedFile
    {
        QStringList sheetNames;
        QList<SavedCell> cells;
    };
    Workbook open(const QString &fileName, const SavedFile &file);
    Sheet sheetHandle(const FakeSheet &sheet) const { return Sheet{sheet.id}; }
    void checkRange(const CellRange &range) const;
    QString where(Sheet sheet, const CellRange &range);
    CellState stateOf(const FakeSheet &sheet, int row, int column) const;

    std::vector<FakeWorkbook> m_workbooks;
    QMap<QString, SavedFile> m_files;
    quint32 m_nextId = 1;
    quint32 m_activeWorkbook = 0;
    Calculation m_calculation = Calculation::Automatic;
    bool m_reachable = true;
    bool m_connected = false;
    bool m_shown = false;

    std::chrono::milliseconds m_callDelay{0};
    bool m_submitsAway = false;
    QStringList m_calls;
    int m_callsUntilFailure = 0;
    QSet<QString> m_failingOperations;
    struct FailingCell
    {
        QString sheetName;
        int row;
        int column;
    };
    std::vector<FailingCell> m_failingCells;

    // Work submitted away: the thread of the last, which waits for the one before it first, and what
    // tells their ends, gone with the fake and with it the ends not told yet.
    struct Away
    {
        std::thread worker;
        QObject endsTeller;
        ~Away()
        {
            if (worker.joinable())
                worker.join();
        }
    };
    // Last, so that the work has ended before anything else of the fake goes.
    std::unique_ptr<Away> m_away;
};
