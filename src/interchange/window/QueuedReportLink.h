#pragma once

#include "interchange/QueuedWrites.h"
#include "interchange/ReportWorkbookLink.h"

// The report workbook link a report export runs against while its calls are queued for the office: the
// window's sheet lists, the queued calls as the spreadsheet, the window's report workbook looked up again by
// its file name when the calls are made (its handle is gone with a connection made anew meanwhile), and of
// the captions the first at once and the last kept for when the office has taken the calls.
class QueuedReportLink : public ReportWorkbookLink
{
public:
    QueuedReportLink(ReportWorkbookLink &window, QueuedWrites &writes, QString workbookName)
        : m_window(window)
        , m_writes(writes)
        , m_workbookName(std::move(workbookName))
    {
    }

    SpreadsheetBackend &backend() override { return m_writes; }
    std::optional<SpreadsheetBackend::Workbook> reportWorkbook() override
    {
        if (!m_window.reportWorkbook())
            return std::nullopt;
        if (!m_workbook)
            m_workbook = m_writes.workbookNamed(m_workbookName);
        return m_workbook;
    }
    QStringList reportSheetNames() override { return m_window.reportSheetNames(); }
    void reloadReportWorkbook() override { m_window.reloadReportWorkbook(); }
    void setCaption(const QString &caption) override
    {
        if (m_lastCaption.isNull())
            m_window.setCaption(caption);
        m_lastCaption = caption;
    }
    const QString &lastCaption() const { return m_lastCaption; }

private:
    ReportWorkbookLink &m_window;
    QueuedWrites &m_writes;
    QString m_workbookName;
    std::optional<SpreadsheetBackend::Workbook> m_workbook;
    QString m_lastCaption;
};
