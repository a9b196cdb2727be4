#pragma once

// Puts the race monitoring windows - the running order (F9) - into the window table, before the main
// window is made.
void InstallRaceWindows();
