#include "windows/reports/ReportWindows.h"

#include "mainwindow/frame/AnalysisWindow.h"
#include "windows/reports/linechart/TfrmLineChart.h"
#include "windows/reports/pitlane/TfrmPitLaneMonitor.h"

void InstallReportWindows()
{
    AnalysisWindowRoutines<TfrmLineChart>(QStringLiteral("frmLineChart"));
    AnalysisWindowRoutines<TfrmPitLaneMonitor>(QStringLiteral("frmPitLaneMonitor"));
}
