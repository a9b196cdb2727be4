#pragma once

#include "interchange/reports/ReportExportFrame.h"

#include <QImage>

// "Track Map": writes "Track Map" into the start cell, puts the map's picture on the clipboard, makes the
// sheet the active one and asks the user to paste it there; the spreadsheet link has no way to insert a
// picture. `paintMap` is called only once the title is written.
ReportOutcome ExportTrackMap(ReportWorkbookLink &link, const ReportExportSettings &settings,
                             const std::function<QImage()> &paintMap);
