/*
 * Registers three strategy windows under their keys. TfrmPitStopAnalysis passes the same key to
 * its frame, so change both places together.
 */
#include "windows/strategy/StrategyWindows.h"

#include "mainwindow/frame/AnalysisWindow.h"
#include "windows/strategy/TfrmPitStopAnalysis.h"
#include "windows/strategy/TfrmPitWindows.h"
#include "windows/strategy/TfrmStintReport.h"

void InstallStrategyWindows()
{
    AnalysisWindowRoutines<TfrmPitWindows>(QStringLiteral("frmPitWindows"));
    AnalysisWindowRoutines<TfrmPitStopAnalysis>(QStringLiteral("frmPitStopAnalysis"));
    AnalysisWindowRoutines<TfrmStintReport>(QStringLiteral("frmStintReport"));
}
