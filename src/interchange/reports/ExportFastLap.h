#pragma once

#include "interchange/reports/ReportExportFrame.h"

// "Fast Lap Ranking": every live car's fast lap at the rank the session model last gave it: rank, car,
// driver, the lap, its time and Delta to the fastest car, and with the options the car's best-lap speed and
// its engine.
ReportOutcome ExportFastLap(ReportWorkbookLink &link, const ReportExportSettings &settings,
                            const ReportStyle &style);

// The report's table for the options, without the row blocks.
ReportTable FastLapTable(const ReportExportSettings &settings);
