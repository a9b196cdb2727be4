#pragma once

// Puts the scoreboard and report windows - the line chart (Shift+F9), the lap chart (F8) and its graph
// (Shift+F7), flag times (Ctrl+F3), the driver performance report, the pit lane monitor, the scoreboards (F7)
// and Quick Print - into the window table, before the main window is made.
void InstallReportWindows();
