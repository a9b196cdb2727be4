#include "windows/reports/ReportWindows.h"

#include "mainwindow/frame/AnalysisWindow.h"
#include "windows/reports/linechart/TfrmLineChart.h"
#include "windows/reports/pitlane/TfrmPitLaneMonitor.h"
#include "windows/reports/scoreboard/TF7.h"

void InstallReportWindows()
{
    AnalysisWindowRoutines<TfrmLineChart>(QStringLiteral("frmLineChart"));
    AnalysisWindowRoutines<TfrmPitLaneMonitor>(QStringLiteral("frmPitLaneMonitor"));
    InstallScoreboardWindows();
}
