#pragma once

#include "interchange/reports/ReportExportFrame.h"

// "Fast Lap Ranking": every live car that has a best lap, once, at its rank by the best lap the windows show
// (ShownLapRanks, taken when the export starts): rank, car, driver, the lap, its time and Delta to the
// fastest car, and with the options the car's best-lap speed and its engine.
ReportOutcome ExportFastLap(ReportWorkbookLink &link, const ReportExportSettings &settings,
                            const ReportStyle &style);

// The report's table for the options, without the row blocks.
ReportTable FastLapTable(const ReportExportSettings &settings);
