/*
 * Lets report exports run on whatever spreadsheet backend and workbook it is given, answering
 * sheet names from a stored list and ignoring captions.
 */
#pragma once

#include "interchange/ReportWorkbookLink.h"

// The report window over any spreadsheet: the workbook's sheet list read once, as "Load" fills the boxes.
class ReportWindow : public ReportWorkbookLink
{
public:
    ReportWindow(SpreadsheetBackend &backend, SpreadsheetBackend::Workbook book)
        : m_backend(backend)
        , m_book(book)
    {
        reloadReportWorkbook();
    }

    SpreadsheetBackend &backend() override { return m_backend; }
    std::optional<SpreadsheetBackend::Workbook> reportWorkbook() override { return m_book; }
    QStringList reportSheetNames() override { return m_names; }
    void reloadReportWorkbook() override
    {
        m_names.clear();
        // Sheet positions count from 1, so the last one equals the sheet count.
        for (int position = 1; position <= m_backend.sheetCount(m_book); ++position)
            m_names << m_backend.sheetName(m_backend.sheet(m_book, position));
    }
    void setCaption(const QString &) override {}

private:
    // Held by reference, so the backend must outlive this window.
    SpreadsheetBackend &m_backend;
    SpreadsheetBackend::Workbook m_book;
    QStringList m_names;
};
