#pragma once

// Puts the program's parts in place before the main window is made: the track definition's routines for
// the decoder, then every family of windows into the window table (ProgramWindows.h). The program and its
// in-process tests start the same way.
void InstallProgramParts();
