#include "feed/CompletedLap.h"

// Closes the lap's telemetry sample list and keeps the reference laps; filled in with the telemetry capture.
void CaptureCompletedLapTelemetry(CompletedLap &) {}
