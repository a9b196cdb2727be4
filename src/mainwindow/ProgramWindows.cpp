#include "mainwindow/ProgramWindows.h"

#include "mainwindow/TfrmAlert.h"
#include "mainwindow/TfrmMain.h"

namespace {

using Creation = WindowRegistration::Creation;

WindowRegistration window(const char *key, const char *caption, const char *menuGroup = "",
                          QKeySequence shortcut = {})
{
    const QString name = QString::fromLatin1(key);
    // Every instance is named after its class without the leading "T".
    return {name, u'T' + name, QString::fromUtf8(caption), QString::fromLatin1(menuGroup), shortcut};
}

} // namespace

const QList<WindowRegistration> &ProgramWindows()
{
    static const QList<WindowRegistration> windows = [] {
        QList<WindowRegistration> list = {
            window("frmMain", "Pellumo"),
            window("frmAlert", "Alert"),
            window("frmOdranModule", "Odran Bridge", "File"),
            window("frmTelemetryTable", "Telemetry Table", "Telemetry"),
            window("frmTelemDisplay", "Telemetry Display", "Telemetry"),
            window("frmTelemetry", "Telemetry", "Telemetry"),
            window("frmDockHost", "Dock Host"),
            window("frmPitWindows", "Pit Windows", "PopUps"),
            window("frmFlagTimes", "Flag Times", "PopUps"),
            window("frmLineChart", "Line Chart β", "PopUps"),
            window("frmLinearMap", "Linear Map", "PopUps"),
            window("frmPitLaneMonitor", "Pit Lane Monitor", "PopUps"),
            window("frmTimeLineAudit", "Timeline Audit", "PopUps"),
            window("ZembritUpdater", "Updater"),
            window("frmStintReport", "Stint Report", "PopUps"),
            window("frmLegend", "Map Legend", "PopUps"),
            window("frmReplayRemote", "Remote Control (βeta)", "Replay"),
            window("frmTimeCard", "Time Card", "PopUps", QKeySequence(Qt::Key_F6)),
            window("frmGraphAnalysis", "Graph Analysis", "PopUps"),
            window("frmLapChart", "Lap Chart", "PopUps", QKeySequence(Qt::Key_F8)),
            window("frmLapChartGraph", "Lap Chart Graph", "PopUps"),
            window("frmQuickPrint", "Quick Print", "File"),
            window("frmRunningOrder", "Running Order", "PopUps", QKeySequence(Qt::Key_F9)),
            window("F7", "Scoreboard", "PopUps", QKeySequence(Qt::Key_F7)),
            window("frmCSVImporter", "Import", "File"),
            window("frmWindowManager", "Window Manager", "PopUps"),
            window("frmExcelInterface", "Export to Excel", "File"),
            window("frmPitStopAnalysis", "Pit Stop Analysis", "PopUps"),
            window("F1", "Best Splits", "PopUps", QKeySequence(Qt::Key_F1)),
            window("F3", "Lap Times", "PopUps", QKeySequence(Qt::Key_F3)),
            window("F4", "Best Laps", "PopUps", QKeySequence(Qt::Key_F4)),
            window("F2", "Trap Speeds", "PopUps", QKeySequence(Qt::Key_F2)),
            window("frmPostPitCar", "Post Pit Settings", "PopUps"),
            window("frmDriverPerformance", "Driver Performance Report", "PopUps"),
            window("frmSetup", "Configuration", "File"),
            window("frmCarTracker", "Track Map", "PopUps"),
        };
        for (qsizetype i = 0; i < 3; ++i)
            list[i].creation = Creation::Always;
        list.last().creation = Creation::OnDemand;
        list[1].create = [](TfrmMain &main) -> QWidget * { return new TfrmAlert(&main); };
        return list;
    }();
    return windows;
}

const WindowRegistration *FindWindowRegistration(const QString &key)
{
    for (const WindowRegistration &registration : ProgramWindows())
        if (registration.key == key)
            return &registration;
    return nullptr;
}
