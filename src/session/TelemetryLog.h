#pragma once

#include "session/TelemetryData.h"

// The per-car rings of logged telemetry samples in TelemetryLog. Entries are found by car number: the
// competitor list is re-sorted by number, so a car's index can point at another car's entry.

// The log entry of the car, or none.
ArrayOfTelemetryData *telemetryLogFor(const QString &number);

// Appends a copy of `sample` to the car's ring, making the entry when the car has none (at `index` when
// that slot is free, else at the end). The ring grows with its samples up to `maxSize` entries and then
// overwrites its oldest; a ring longer than `maxSize` is cut to it first. A `maxSize` below 1 keeps one.
void LogTelemetrySample(int index, const QString &number, const TTelemetryData &sample, int maxSize);
