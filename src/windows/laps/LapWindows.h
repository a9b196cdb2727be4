#pragma once

// Puts the lap windows - the time card, split analysis (F1), trap speeds (F2), lap times (F3) and best lap
// analysis (F4) - into the window table, before the main window is made.
void InstallLapWindows();
