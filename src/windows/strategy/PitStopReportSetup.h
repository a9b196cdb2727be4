#pragma once

#include "mainwindow/frame/ReportFrame.h"
#include "windows/strategy/PitStopColumns.h"

// What the pit stop analysis and the stint times report share around their tables.

// Hidden rather than closed while floating; the main window takes the focus when either hides.
AnalysisTraits PitStopReportTraits();
// A data-set page with "Copy To Clipboard", closed by Shift+F2.
ReportOptions PitStopReportOptions();
// The cells' colours, the followed cars and the time format from the settings and the live session as they
// are now.
PitStopPaint PitStopPaintFromModel();
