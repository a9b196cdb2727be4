/*
 * Registers the telemetry windows by object name; the gauge windows get a plain factory returning
 * an ordinary tool widget, while the table uses the analysis window routines.
 */
#include "windows/telemetry/TelemetryWindows.h"

#include "mainwindow/ProgramWindows.h"
#include "windows/telemetry/TelemetryChart.h"
#include "windows/telemetry/TfrmTelemDisplay.h"
#include "windows/telemetry/TfrmTelemetryTable.h"

void InstallTelemetryWindows()
{
    InstallWindowRoutines(QStringLiteral("frmTelemDisplay"),
                          {[](TfrmMain &main) -> QWidget * { return new TfrmTelemDisplay(&main); }});
    AnalysisWindowRoutines<TfrmTelemetryTable>(QStringLiteral("frmTelemetryTable"));
    InstallTelemetryChart();
}
