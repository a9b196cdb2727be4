#pragma once

#include "interchange/reports/ReportExportFrame.h"

// "Best Sectors": for every track section of the chosen kinds, in track order, a block that ranks the live
// cars by their best time there (a speed for speed sections): rank, car, the driver of that lap, the lap,
// the time or speed, Diff to the best and with "Include TOD" the time of day it was set. The blocks stand
// side by side from the start cell, each followed by a black separator column; each block is one guarded
// block, so a failure keeps the blocks before it and writes no later one.
ReportOutcome ExportBestSectors(ReportWorkbookLink &link, const ReportExportSettings &settings,
                                const ReportStyle &style);

// The offset from the start column of the block of the `index`-th chosen section (0 first): each block
// takes 7 columns with its separator, 8 with "Include TOD".
int BestSectorsBlockStart(int index, bool includeTOD);
