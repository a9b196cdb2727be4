#include "windows/reports/ReportWindows.h"

#include "mainwindow/frame/AnalysisWindow.h"
#include "windows/reports/linechart/TfrmLineChart.h"

void InstallReportWindows()
{
    AnalysisWindowRoutines<TfrmLineChart>(QStringLiteral("frmLineChart"));
}
