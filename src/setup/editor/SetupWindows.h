#pragma once

#include "mainwindow/ProgramWindows.h"

// Puts the configuration editor into the window table: made last at start-up over the main window's input
// thread, it answers the main window's commands (ConfigurationEditorHooks) and keeps only its bounds and
// last page in its section. Returns what the table's row held, so a test can put it back.
WindowRoutines InstallSetupWindows();
