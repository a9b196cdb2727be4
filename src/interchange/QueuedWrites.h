#pragma once

#include "SpreadsheetBackend.h"

#include <QList>
#include <QString>
#include <functional>

// An export's calls taken down in order instead of made, to be made later by submitted work: the export
// runs on the GUI thread against the session as it stands, and none of its calls waits for the office
// there. Writes and lookups are kept; a workbook or sheet it hands out stands for the one its lookup finds
// when the calls are made, so a connection made anew meanwhile is no harm. What needs the office's answer
// at once (a read) throws.
class QueuedWrites : public SpreadsheetBackend
{
public:
    bool isEmpty() const { return m_calls.isEmpty(); }
    // Makes the calls, in order, through the office's backend; the first that fails ends the run with its
    // SpreadsheetError.
    void run(SpreadsheetBackend &office) const;

    // The workbook open in the office under that file name (without its folder) when the calls are made.
    Workbook workbookNamed(const QString &fileName);

    void connect() override {}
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
    Sheet sheetNamedOrAdded(Workbook book, const QString &name) override;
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
    // The office's workbooks and sheets found so far in a run, by the position of the lookup that stands
    // for them.
    struct Found
    {
        QList<Workbook> books;
        QList<Sheet> sheets;
    };
    using Call = std::function<void(SpreadsheetBackend &office, Found &found)>;

    // A sheet of a workbook this object handed out: the lookup that finds it is made first.
    Sheet lookUp(Workbook book, std::function<Sheet(SpreadsheetBackend &office, Workbook found)> lookup);
    // Queues a call on a sheet this object handed out.
    void onSheet(Sheet sheet, std::function<void(SpreadsheetBackend &office, Sheet found)> call);
    [[noreturn]] static void needsAnswer(const char *operation);

    QList<Call> m_calls;
    int m_books = 0;
    int m_lookups = 0;
};
