#pragma once

#include <QString>

class QIODevice;

// A telemetry snapshot: one serializer block per entry of TelemetryLog (caller version 1, code-page
// option), in entry order, with no count; not compressed.

// Writes every log entry with the samples it has taken so far (its first Count); the live rings keep their
// samples and capacity. An entry that cannot be written is logged and skipped.
void SaveTelemetrySnapshot(QIODevice &stream);
// Sizes TelemetryLog to the live competitors and reads one block into each entry in order; the stream may
// end early, the entries after it keep what they held, and blocks beyond the last entry are not read. A
// block of another version, or a broken one, leaves its entry as it was and ends the reading.
void LoadTelemetrySnapshot(QIODevice &stream);

// The file of a telemetry snapshot beside the chosen name: its extension becomes "_Telemetry.bin".
QString TelemetrySnapshotFileName(const QString &chosenName);
// The files are written whole or not at all. False, with the reason, when the file cannot be written or read.
bool SaveTelemetrySnapshotFile(const QString &fileName, QString *error = nullptr);
bool LoadTelemetrySnapshotFile(const QString &fileName, QString *error = nullptr);
