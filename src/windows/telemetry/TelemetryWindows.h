#pragma once

// Puts the telemetry table and the gauge windows ("Add Display", "Include All Cars") into the window table,
// and the telemetry chart into the graph windows' chart types, before the main window is made.
void InstallTelemetryWindows();
