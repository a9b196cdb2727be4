/*
 * Registers the time card and the F1 to F4 windows under their names, then passes on the function
 * that makes the time card hooks, uncalled, because it needs a main window to work on.
 */
#include "windows/laps/LapWindows.h"

#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/frame/AnalysisWindow.h"
#include "windows/laps/ShowTimeCard.h"
#include "windows/laps/TF1.h"
#include "windows/laps/TF2.h"
#include "windows/laps/TF3.h"
#include "windows/laps/TF4.h"
#include "windows/laps/TfrmTimeCard.h"

void InstallLapWindows()
{
    AnalysisWindowRoutines<TfrmTimeCard>(QStringLiteral("frmTimeCard"));
    AnalysisWindowRoutines<TF1>(QStringLiteral("F1"));
    AnalysisWindowRoutines<TF2>(QStringLiteral("F2"));
    AnalysisWindowRoutines<TF3>(QStringLiteral("F3"));
    AnalysisWindowRoutines<TF4>(QStringLiteral("F4"));
    InstallTimeCardHooks(MakeTimeCardHooks);
}
