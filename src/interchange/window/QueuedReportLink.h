#pragma once

#include "interchange/QueuedWrites.h"
#include "interchange/ReportWorkbookLink.h"

// The report workbook link a report export runs against while its calls are queued for the office: the
// window's workbook and sheet lists, the queued calls as the spreadsheet, and of the captions the first at
// once and the last kept for when the office has taken the calls.
class QueuedReportLink : public ReportWorkbookLink
{
public:
    QueuedReportLink(ReportWorkbookLink &window, QueuedWrites &writes)
        : m_window(window)
        , m_writes(writes)
    {
    }

    SpreadsheetBackend &backend() override { return m_writes; }
    std::optional<SpreadsheetBackend::Workbook> reportWorkbook() override
    {
        return m_window.reportWorkbook();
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
    QString m_lastCaption;
};
