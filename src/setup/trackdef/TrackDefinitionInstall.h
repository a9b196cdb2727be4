#pragma once

// Gives the decoder's start/finish check and the input pass the track definition's control-line routine;
// the program's start (app/ProgramParts.h) calls it before the main window makes its decoder.
void InstallTrackDefinition();
