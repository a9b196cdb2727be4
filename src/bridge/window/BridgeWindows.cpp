/*
 * Registers the bridge module window by name, with one routine that makes it and one that saves
 * its settings.
 */
#include "bridge/window/BridgeWindows.h"

#include "bridge/window/TfrmOdranModule.h"
#include "common/DataFolder.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TfrmMain.h"

void InstallBridgeWindows()
{
    InstallWindowRoutines(
        QStringLiteral("frmOdranModule"),
        {[](TfrmMain &main) -> QWidget * { return new TfrmOdranModule(&main, SettingsFileBase, &main); },
         nullptr,
         [](QWidget &window, IniFile &settings) {
             // The cast relies on the window being one made by the routine above.
             static_cast<TfrmOdranModule &>(window).SaveSettings(settings);
         }});
}
