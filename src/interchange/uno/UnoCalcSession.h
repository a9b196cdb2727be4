#pragma once

#include "UnoCalcBackend.h"

#include <atomic>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/connection/XConnection.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <map>
#include <memory>
#include <mutex>

// The office exception being handled, as "Kind: message"; call it in a catch block only.
QString CaughtOfficeError();

// One connection to the office and the handles issued over it. Its operations make the UNO calls directly on
// the calling thread (UnoCalcBackend's call thread); only closeConnection() may come from another thread.
class UnoCalcSession : public SpreadsheetBackend
{
public:
    explicit UnoCalcSession(const UnoCalcOptions &options);
    ~UnoCalcSession() override;

    // Whether the link to the office still stands (the office has not gone and nothing closed it).
    bool isLinked() const;
    // Closes the link from any thread, so that a call waiting on the office returns with an error.
    void closeConnection();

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
    using SpreadsheetDocument = css::uno::Reference<css::sheet::XSpreadsheetDocument>;
    using Spreadsheet = css::uno::Reference<css::sheet::XSpreadsheet>;
    using Flag = std::shared_ptr<std::atomic_bool>;

    struct BookEntry
    {
        SpreadsheetDocument document;
        css::uno::Reference<css::uno::XInterface> identity;
        Flag closed;
    };
    struct SheetEntry
    {
        quint32 book;
        Spreadsheet sheet;
        // The name when the handle was issued.
        QString name;
    };

    void link(const css::uno::Reference<css::connection::XConnection> &connection);
    // The runtime hands an office's object to this process over the connection that met it first, for as
    // long as that one holds it: a connection linked while an earlier one still lets go would be handed that
    // one's objects, hold none of its own, and close itself at once. Waits until no earlier one is left.
    void waitForEarlierLinks() const;
    void throwIfGivenUp() const;
    void startOffice();
    css::uno::Sequence<css::beans::PropertyValue> loadArguments() const;
    std::vector<SpreadsheetDocument> openSpreadsheets() const;
    Workbook issue(const SpreadsheetDocument &document);
    // Notes the workbook opened last, the active one of an office without windows.
    Workbook remember(Workbook book);
    Sheet issue(quint32 book, const Spreadsheet &sheet);
    const SpreadsheetDocument &document(Workbook book) const;
    const SheetEntry &entry(Sheet sheet) const;
    css::uno::Reference<css::table::XCellRange> range(Sheet sheet, const CellRange &range) const;

    UnoCalcOptions m_options;
    css::uno::Reference<css::lang::XComponent> m_bridge;
    css::uno::Reference<css::frame::XDesktop2> m_desktop;
    Flag m_unlinked;
    std::map<quint32, BookEntry> m_books;
    std::map<quint32, SheetEntry> m_sheets;
    quint32 m_lastOpened = 0;

    mutable std::mutex m_connectionMutex;
    css::uno::Reference<css::connection::XConnection> m_connection;
    bool m_closed = false;
};
