#pragma once

// Gives the decoder's start/finish check and the input pass the track definition's control-line routine;
// app/main.cpp calls it before the main window makes its decoder.
void InstallTrackDefinition();
