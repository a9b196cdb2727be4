/*
 * Calls one install routine per part of the program, the track definition first and the window
 * families after it. A new family needs its include and its call here, since nothing in this
 * function finds parts by itself.
 */
#include "ProgramParts.h"

#include "bridge/window/BridgeWindows.h"
#include "interchange/window/InterchangeWindows.h"
#include "maps/window/MapWindows.h"
#include "remote/widgets/RemoteWindows.h"
#include "setup/editor/SetupWindows.h"
#include "setup/trackdef/TrackDefinitionInstall.h"
#include "windows/graphs/GraphWindows.h"
#include "windows/laps/LapWindows.h"
#include "windows/race/RaceWindows.h"
#include "windows/reports/ReportWindows.h"
#include "windows/strategy/StrategyWindows.h"
#include "windows/telemetry/TelemetryWindows.h"

void InstallProgramParts()
{
    InstallTrackDefinition();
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
}
