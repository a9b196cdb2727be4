#pragma once

#include "interchange/reports/ReportExportFrame.h"

// "Theoretical Ranking": every live car by its theoretical lap, the sum of its best section times, at its
// rank by the theoretical laps the windows show (ShownLapRanks, taken when the export starts), the cars
// without one after them in list order with an hour: rank, car, driver, time, Delta to the best, the fast
// lap's distance to the theoretical lap, and with the options the lap's average speed and the engine.
// "Clear Cells" clears up to the "± FL" column only, so a Speed or Engine column of an earlier export keeps
// its lower rows.
ReportOutcome ExportTheoretical(ReportWorkbookLink &link, const ReportExportSettings &settings,
                                const ReportStyle &style);

// The report's table for the options, without the row blocks.
ReportTable TheoreticalTable(const ReportExportSettings &settings);
