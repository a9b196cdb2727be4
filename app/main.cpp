#include "bridge/window/BridgeWindows.h"
#include "interchange/window/InterchangeWindows.h"
#include "mainwindow/ProgramMain.h"
#include "mainwindow/TfrmMain.h"
#include "maps/window/MapWindows.h"
#include "remote/widgets/RemoteWindows.h"
#include "setup/editor/SetupWindows.h"
#include "setup/trackdef/TrackDefinitionInstall.h"
#include "ui/widgets/QtDialogs.h"
#include "windows/graphs/GraphWindows.h"
#include "windows/laps/LapWindows.h"
#include "windows/race/RaceWindows.h"
#include "windows/reports/ReportWindows.h"
#include "windows/strategy/StrategyWindows.h"
#include "windows/telemetry/TelemetryWindows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Korvane"));
    QApplication::setApplicationName(TfrmMain::applicationTitle());
    QtDialogs dialogs;
    const DialogsScope scope(dialogs);
    InstallTrackDefinition();
    // Each family of windows puts its windows into the window table here, before the main window reads it:
    // Install<Family>Windows() (ProgramWindows.h).
    InstallLapWindows();
    InstallGraphWindows();
    InstallRaceWindows();
    InstallReportWindows();
    InstallStrategyWindows();
    InstallMapWindows();
    InstallTelemetryWindows();
    InstallRemoteWindows();
    InstallSetupWindows();
    InstallBridgeWindows();
    InstallInterchangeWindows();
    return ProgramMain();
}
