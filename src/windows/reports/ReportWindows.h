#pragma once

// Puts the scoreboard and report windows - the line chart (Shift+F9) and the scoreboards (F7) - into the window table, before the
// main window is made.
void InstallReportWindows();
