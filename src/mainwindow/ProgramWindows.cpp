/*
 * Holds the table of program windows, with their captions, shortcuts, menu items, creation times
 * and routines. The table is built on first use; ProgramWindows and FindWindowRegistration read
 * it, and InstallWindowRoutines fills in the routines of a row. Row order matters twice:
 * ProgramRun makes windows in that order, and the set-up code below addresses some rows by
 * position.
 */
#include "mainwindow/ProgramWindows.h"

#include "mainwindow/TZembritUpdater.h"
#include "mainwindow/TfrmAlert.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/TfrmWindowManager.h"
#include "platform/TextLog.h"

#include <QCoreApplication>

namespace {

using Creation = WindowRegistration::Creation;

using ListKind = WindowRegistration::ListKind;

// Builds one row without factory or routines and with creation WhenAllowed; the exceptions are set
// after the list is complete. Captions are read as UTF-8 because some hold characters such as "β",
// while keys and item names are plain Latin-1. "frmAlert" gets the class name "TfrmAlert".
WindowRegistration window(const char *key, const char *caption, const char *menuGroup = "",
                          QKeySequence shortcut = {}, const char *popUpItem = "",
                          ListKind list = ListKind::None, const char *popUpCaption = "")
{
    const QString name = QString::fromLatin1(key);
    // Every instance is named after its class without the leading "T".
    return {name,     u'T' + name,           QString::fromUtf8(caption),     QString::fromLatin1(menuGroup),
            shortcut, Creation::WhenAllowed, QString::fromLatin1(popUpItem), QString::fromUtf8(popUpCaption),
            list};
}

// The table, filled by the families' install routines before the program starts.
QList<WindowRegistration> &windowTable()
{
    static QList<WindowRegistration> windows = [] {
        // A row with an empty popUpItem gets no item of its own in PopUpMenuItems. Rows with a
        // list kind, such as frmTimeCard, are reached through the commands written out there,
        // which bring their own shortcuts and look only at the kind and the factory.
        // ListKind::None is spelled out where a separate menu caption follows it.
        QList<WindowRegistration> list = {
            window("frmMain", "Pellumo"),
            window("frmAlert", "Alert"),
            window("frmOdranModule", "Odran Bridge", "File"),
            window("frmTelemetryTable", "Telemetry Table", "Telemetry", {}, "mnuTelemetryTable",
                   ListKind::None, "Table"),
            window("frmTelemDisplay", "Telemetry Display", "Telemetry", {}, "", ListKind::TelemDisplays),
            window("frmTelemetry", "Telemetry", "Telemetry"),
            window("frmDockHost", "Dock Host"),
            window("frmPitWindows", "Pit Windows", "PopUps", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F2),
                   "mnuPitWindows"),
            window("frmFlagTimes", "Flag Times", "PopUps", QKeySequence(Qt::CTRL | Qt::Key_F3), "mnuFlagTimes"),
            window("frmLineChart", "Line Chart β", "PopUps", QKeySequence(Qt::SHIFT | Qt::Key_F9), "mnuLineChart"),
            window("frmLinearMap", "Linear Map", "PopUps", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F9),
                   "mnuLinearMap", ListKind::None, "Linear Map β"),
            window("frmPitLaneMonitor", "Pit Lane Monitor", "PopUps", QKeySequence(Qt::ALT | Qt::Key_F9),
                   "mnuPitLaneMonitor"),
            window("frmTimeLineAudit", "Timeline Audit", "PopUps", QKeySequence(Qt::CTRL | Qt::Key_F9),
                   "mnuLineAudit", ListKind::None, "Line Audit"),
            window("ZembritUpdater", "Updater"),
            window("frmStintReport", "Stint Report", "PopUps", QKeySequence(Qt::ALT | Qt::Key_F2),
                   "mnuStintReport"),
            window("frmLegend", "Map Legend", "PopUps", {}, "mnuMapLegend"),
            window("frmReplayRemote", "Remote Control (βeta)", "Replay"),
            window("frmTimeCard", "Time Card", "PopUps", QKeySequence(Qt::Key_F6), "", ListKind::TimeCards),
            window("frmGraphAnalysis", "Graph Analysis", "PopUps", {}, "", ListKind::GraphWindows),
            window("frmLapChart", "Lap Chart", "PopUps", QKeySequence(Qt::Key_F8), "mnuLapChart"),
            window("frmLapChartGraph", "Lap Chart Graph", "PopUps", QKeySequence(Qt::SHIFT | Qt::Key_F7),
                   "mnuLapGraph"),
            window("frmQuickPrint", "Quick Print", "File"),
            window("frmRunningOrder", "Running Order", "PopUps", QKeySequence(Qt::Key_F9), "mnuRunningOrder"),
            window("F7", "Scoreboard", "PopUps", QKeySequence(Qt::Key_F7), "", ListKind::TimingWindows),
            window("frmCSVImporter", "Import", "File"),
            window("frmWindowManager", "Window Manager", "PopUps", QKeySequence(Qt::ALT | Qt::Key_W),
                   "mnuWindowManager"),
            window("frmExcelInterface", "Export to Excel", "File"),
            window("frmPitStopAnalysis", "Pit Stop Analysis", "PopUps", QKeySequence(Qt::SHIFT | Qt::Key_F2),
                   "mnuPitStopAnalysis"),
            window("F1", "Best Splits", "PopUps", QKeySequence(Qt::Key_F1), "mnuFastestSplits"),
            window("F3", "Lap Times", "PopUps", QKeySequence(Qt::Key_F3), "mnuLapTimes"),
            window("F4", "Best Laps", "PopUps", QKeySequence(Qt::Key_F4), "mnuFastestLaps"),
            window("F2", "Trap Speeds", "PopUps", QKeySequence(Qt::Key_F2), "mnuTrapSpeeds"),
            window("frmPostPitCar", "Post Pit Settings", "PopUps", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P),
                   "mnuPostPitSettings"),
            window("frmDriverPerformance", "Driver Performance Report", "PopUps",
                   QKeySequence(Qt::CTRL | Qt::Key_F4)),
            window("frmSetup", "Configuration", "File"),
            window("BestLap", "Best Lap Map", "PopUps", QKeySequence(Qt::SHIFT | Qt::Key_F4), "mnuBestLapMap"),
            window("BestSplits", "Best Splits Map", "PopUps", QKeySequence(Qt::SHIFT | Qt::Key_F1),
                   "mnuBestSplitsMap"),
            window("BestRollingLap", "Best Rolling Lap Map", "PopUps",
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1), "mnuBestRollingLapMap"),
            window("frmCarTracker", "Track Map", "PopUps", {}, "", ListKind::ExtraTrackMaps),
        };
        // The analysis maps are track maps made by their first use.
        for (qsizetype i = list.size() - 4; i < list.size() - 1; ++i) {
            // The list has 39 rows at this point, so the loop covers 35 to 37: BestLap, BestSplits
            // and BestRollingLap. frmCarTracker at 38 is left out. The default class name built
            // from the key would be wrong for these three, since they share one class.
            list[i].className = QStringLiteral("TfrmCarTracker");
            list[i].creation = Creation::OnDemand;
        }
        // Covers frmMain, frmAlert and frmOdranModule, which are made before the start-up check in
        // ProgramRun. They must stay at the head of the table.
        for (qsizetype i = 0; i < 3; ++i)
            list[i].creation = Creation::Always;
        // The last row is still frmCarTracker here. This line and the loop for the analysis maps
        // must run before the next append, which shifts what "last" and "size minus 4" refer to.
        list.last().creation = Creation::OnDemand;
        // The clocks are made by Add Custom Popup and the layout templates, never at start-up.
        list.append(window("frmCustomWindow", "Clock", "PopUps", {}, "", ListKind::CustomWindows));
        // Now the last row is the frmCustomWindow just added.
        list.last().creation = Creation::OnDemand;
        // Row 1 is frmAlert. A row inserted before it would receive this factory instead, whereas
        // the factories below are matched by key and do not depend on position.
        list[1].create = [](TfrmMain &main) -> QWidget * { return new TfrmAlert(&main); };
        for (WindowRegistration &registration : list) {
            if (registration.key == u"frmWindowManager")
                registration.create = [](TfrmMain &main) -> QWidget * {
                    return new TfrmWindowManager(main, &main);
                };
            if (registration.key == u"ZembritUpdater")
                registration.create = [](TfrmMain &main) -> QWidget * {
                    // The file path and the connection's context object both need the application
                    // object, so it must exist before this factory runs. The exit call makes the
                    // event loop in ProgramMain return 0.
                    auto *updater = new TZembritUpdater(QCoreApplication::applicationFilePath(), &main);
                    // The new copy has started: this one ends at once, asking and saving nothing.
                    QObject::connect(updater, &TZembritUpdater::restartRequested, qApp,
                                     [] { QCoreApplication::exit(0); });
                    return updater;
                };
        }
        return list;
    }();
    return windows;
}

} // namespace

const QList<WindowRegistration> &ProgramWindows()
{
    return windowTable();
}

// Replaces all four routines of a row at once. A member left empty clears the one installed
// before, so a caller who wants to change a single routine must pass the others along. For windows
// made at start-up this has to happen before ProgramRun is constructed, because it calls the
// factory and copies the settings routines there.
WindowRoutines InstallWindowRoutines(const QString &key, const WindowRoutines &routines)
{
    for (WindowRegistration &registration : windowTable())
        if (registration.key == key) {
            // Copied before the row is overwritten, so the caller can put the earlier routines
            // back by installing the returned value.
            const WindowRoutines previous{registration.create, registration.loadSettings,
                                          registration.saveSettings, registration.show};
            registration.create = routines.create;
            registration.loadSettings = routines.loadSettings;
            registration.saveSettings = routines.saveSettings;
            registration.show = routines.show;
            return previous;
        }
    // An unknown key changes nothing: it is logged, and an empty set of routines is returned.
    LogFile().writeError(QStringLiteral("InstallWindowRoutines"), QStringLiteral("no window ") + key);
    return {};
}

// The search is linear and case-sensitive, and gives null for an unknown key. The pointer leads
// into the table itself, so routines installed later are seen through it; the caller does not own
// it.
const WindowRegistration *FindWindowRegistration(const QString &key)
{
    for (const WindowRegistration &registration : ProgramWindows())
        if (registration.key == key)
            return &registration;
    return nullptr;
}
