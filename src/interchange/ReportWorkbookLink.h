#pragma once

#include "interchange/SpreadsheetBackend.h"

#include <QStringList>
#include <optional>

// What a report export needs of the window that runs it: the spreadsheet, the attached report workbook, the
// sheet list every sheet box of the Reports tab holds, the reload behind its "Load" button and the window
// caption.
class ReportWorkbookLink
{
public:
    virtual ~ReportWorkbookLink() = default;

    virtual SpreadsheetBackend &backend() = 0;
    // No value while no report workbook is attached.
    virtual std::optional<SpreadsheetBackend::Workbook> reportWorkbook() = 0;
    // The report workbook's sheet names in workbook order, as the sheet boxes list them.
    virtual QStringList reportSheetNames() = 0;
    // Attaches the report workbook again and refills the sheet lists; reports its own failures.
    virtual void reloadReportWorkbook() = 0;
    virtual void setCaption(const QString &caption) = 0;
};
