#pragma once

#include "interchange/reports/ReportExportFrame.h"

// "Tow Reports": every live car by its best lap run without a tow, at the non-tow rank the session model
// gave it: rank, car, driver, time, Delta to the best, and with the options the lap's average speed and the
// engine. A car with only tow laps is ranked after the others and shows a time of 0. The rank and car come
// first, then the row colour, then the other cells, each a guarded block.
ReportOutcome ExportTowReports(ReportWorkbookLink &link, const ReportExportSettings &settings,
                               const ReportStyle &style);

// The report's table for the options, without the row blocks.
ReportTable TowReportsTable(const ReportExportSettings &settings);
