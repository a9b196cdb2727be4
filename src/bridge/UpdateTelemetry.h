#pragma once

#include "bridge/BridgeTelemetry.h"

// Main thread: merges a bridge sample into the car's current telemetry, finding the car by its number and
// adding it when `addMissing` ("Add Missing Cars"). `now` is the local date-time value of the merge. The
// car's index in LiveCompetitors, or -1 when it is unknown and not added.
qint32 UpdateTelemetry(const QString &RegNr, const BridgeTelemetrySample &Telemetry, bool addMissing,
                       double now);
