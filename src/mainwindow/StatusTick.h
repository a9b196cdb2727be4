#pragma once

class InputBuffer;

// Feed text beyond this waits for a pass that is not coming (a blocked pass): it is dropped; the raw log
// keeps every line.
constexpr int InputBufferCap = 100000;
// A car whose last telemetry sample is older than this no longer counts as sending live telemetry.
constexpr double LiveTelemetrySeconds = 30.0;

// The one-second status work on the model: the team car's record kept current (an unknown team car empties
// TeamCar's number), stale live telemetry expired, and the input buffer capped. `now` is a date-time value.
void StatusTick(InputBuffer &buffer, double now);
