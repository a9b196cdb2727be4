#pragma once

#include "interchange/reports/ReportExportFrame.h"

// "Best Lap Sectors": every live car that has a best lap, once, at its rank by the best lap the windows show
// (ShownLapRanks, taken when the export starts): rank, car, driver, time, Delta to the fastest car and the
// lap, then for each track section of the chosen kinds the lap's time there (a speed for speed sections),
// its Delta and the car's rank in the section among the best laps, empty where the lap has no time, then the
// lap's tyre. Rank-1 cells are green over the row's colour.
ReportOutcome ExportBestLapSectors(ReportWorkbookLink &link, const ReportExportSettings &settings,
                                   const ReportStyle &style);
