#include "windows/race/RaceWindows.h"

#include "mainwindow/frame/AnalysisWindow.h"
#include "windows/race/TfrmRunningOrder.h"

void InstallRaceWindows()
{
    AnalysisWindowRoutines<TfrmRunningOrder>(QStringLiteral("frmRunningOrder"));
}
