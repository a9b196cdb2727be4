#pragma once

#include "interchange/reports/ReportExportFrame.h"

// "Best Lap Sectors": every live car's fast lap at the rank the session model last gave it: rank, car,
// driver, time, Delta to the fastest car and the lap, then for each track section of the chosen kinds the
// lap's time there (a speed for speed sections), its Delta and the car's rank in the section, then the
// lap's tyre. Rank-1 cells are green over the row's colour.
ReportOutcome ExportBestLapSectors(ReportWorkbookLink &link, const ReportExportSettings &settings,
                                   const ReportStyle &style);
