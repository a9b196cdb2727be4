/*
 * Keeps one ring of samples per car. A sample goes to the entry that carries the car's number,
 * with the given index only as a first guess, and the entry's Count names the slot that the next
 * write uses.
 */
#include "session/TelemetryLog.h"

#include "session/ModelGlobals.h"

#include <algorithm>

namespace {

ArrayOfTelemetryData &entryFor(int index, const QString &number)
{
    if (TelemetryLog.isValidIndex(index) && TelemetryLog[index].Number == number)
        return TelemetryLog[index];
    if (ArrayOfTelemetryData *entry = telemetryLogFor(number))
        return *entry;
    // A slot of another car stays with it: the list was re-sorted since that entry was made.
    if (index < 0 || (TelemetryLog.isValidIndex(index) && !TelemetryLog[index].Number.isEmpty()))
        index = int(TelemetryLog.size());
    if (index >= TelemetryLog.size())
        TelemetryLog.setLength(index + 1);
    ArrayOfTelemetryData &entry = TelemetryLog[index];
    entry.Number = number;
    entry.Count = 0;
    return entry;
}

} // namespace

ArrayOfTelemetryData *telemetryLogFor(const QString &number)
{
    for (ArrayOfTelemetryData &entry : TelemetryLog) {
        if (entry.Number == number)
            return &entry;
    }
    return nullptr;
}

void LogTelemetrySample(int index, const QString &number, const TTelemetryData &sample, int maxSize)
{
    ArrayOfTelemetryData &entry = entryFor(index, number);
    maxSize = std::max(maxSize, 1);
    if (entry.Samples.size() > maxSize)
        entry.Samples.setLength(maxSize);
    // With a maxSize of 3 and a Count of 3 the ring is full, so the write returns to slot 0, the
    // oldest sample, and Count becomes 1. A Count left beyond the end by a cut restarts the same
    // way.
    if (entry.Count >= maxSize || entry.Count < 0)
        entry.Count = 0;
    if (entry.Count < entry.Samples.size()) {
        entry.Samples[entry.Count] = sample;
    } else {
        entry.Samples.append(sample);
        entry.Count = int32_t(entry.Samples.size() - 1);
    }
    ++entry.Count;
}
