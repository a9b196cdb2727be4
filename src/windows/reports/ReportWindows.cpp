/*
 * Makes six report windows known by pairing each window class with a name string through
 * AnalysisWindowRoutines, and leaves the scoreboards and Quick Print to install functions of their
 * own.
 */
#include "windows/reports/ReportWindows.h"

#include "mainwindow/frame/AnalysisWindow.h"
#include "windows/reports/driverperformance/TfrmDriverPerformance.h"
#include "windows/reports/flagtimes/TfrmFlagTimes.h"
#include "windows/reports/lapchart/TfrmLapChart.h"
#include "windows/reports/lapchart/TfrmLapChartGraph.h"
#include "windows/reports/linechart/TfrmLineChart.h"
#include "windows/reports/pitlane/TfrmPitLaneMonitor.h"
#include "windows/reports/quickprint/TfrmQuickPrint.h"
#include "windows/reports/scoreboard/TF7.h"

void InstallReportWindows()
{
    AnalysisWindowRoutines<TfrmLineChart>(QStringLiteral("frmLineChart"));
    AnalysisWindowRoutines<TfrmLapChart>(QStringLiteral("frmLapChart"));
    AnalysisWindowRoutines<TfrmLapChartGraph>(QStringLiteral("frmLapChartGraph"));
    AnalysisWindowRoutines<TfrmFlagTimes>(QStringLiteral("frmFlagTimes"));
    // TfrmDriverPerformance hands this same string to its base class in its constructor, so a
    // change of name has to be made in both places.
    AnalysisWindowRoutines<TfrmDriverPerformance>(QStringLiteral("frmDriverPerformance"));
    AnalysisWindowRoutines<TfrmPitLaneMonitor>(QStringLiteral("frmPitLaneMonitor"));
    InstallScoreboardWindows();
    InstallQuickPrintWindow();
}
