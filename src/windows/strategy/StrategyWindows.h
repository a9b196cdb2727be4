#pragma once

// Puts the pit and stint strategy windows - the pit windows (Ctrl+Shift+F2) - into the window table,
// before the main window is made.
void InstallStrategyWindows();
