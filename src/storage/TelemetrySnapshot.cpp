/*
 * Moves the global TelemetryLog to and from a device, with a file wrapper for each direction.
 * Saving hands the serializer a trimmed copy of each entry; loading lets it fill the entries in
 * turn. Blocks are matched by position, without comparing Number, so LiveCompetitors must already
 * be filled before loading.
 */
#include "storage/TelemetrySnapshot.h"

#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "storage/SessionSnapshot.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The entry as the file holds it: the samples up to Count, from a copy, so the live ring stays as it is.
ArrayOfTelemetryData takenSamples(const ArrayOfTelemetryData &entry)
{
    ArrayOfTelemetryData copy = entry;
    // Keeps a Count outside the ring from reaching past it: with 100 samples, 120 gives 100 and -1
    // gives 0.
    const qsizetype taken = std::clamp<qsizetype>(entry.Count, 0, entry.Samples.size());
    if (taken < entry.Samples.size())
        copy.Samples = DynArray<TTelemetryData>(
            std::vector<TTelemetryData>(entry.Samples.begin(), entry.Samples.begin() + taken));
    return copy;
}

} // namespace

void SaveTelemetrySnapshot(QIODevice &stream)
{
    for (const ArrayOfTelemetryData &entry : TelemetryLog) {
        runGuarded(QStringLiteral("SaveTelemetrySnapshot ") + entry.Number, [&] {
            TVelDynamic::WriteTo(stream, takenSamples(entry), SnapshotVersion, SnapshotOptions, true);
        });
    }
}

void LoadTelemetrySnapshot(QIODevice &stream)
{
    TelemetryLog.setLength(LiveCompetitors.size());
    for (ArrayOfTelemetryData &entry : TelemetryLog) {
        if (stream.atEnd())
            return;
        // Stays false when the read raises inside the guard, so a broken block ends the loop just
        // as a refused one does.
        bool read = false;
        runGuarded(QStringLiteral("LoadTelemetrySnapshot"),
                   [&] { read = TVelDynamic::ReadFrom(stream, entry, SnapshotVersion); });
        if (!read)
            return;
    }
}

QString TelemetrySnapshotFileName(const QString &chosenName)
{
    const QFileInfo info(chosenName);
    const QString suffix = info.suffix();
    // The extra one is the dot: "race.dat" becomes "race_Telemetry.bin".
    const QString base = suffix.isEmpty() ? chosenName : chosenName.chopped(suffix.size() + 1);
    return base + QStringLiteral("_Telemetry.bin");
}

bool SaveTelemetrySnapshotFile(const QString &fileName, QString *error)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        SaveTelemetrySnapshot(file);
        // QSaveFile replaces the target only here; leaving without a commit discards what was
        // written.
        if (file.commit())
            return true;
    }
    return FailSnapshotStep(QStringLiteral("SaveTelemetrySnapshotFile"),
                            fileName + QStringLiteral(": ") + file.errorString(), error);
}

bool LoadTelemetrySnapshotFile(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return FailSnapshotStep(QStringLiteral("LoadTelemetrySnapshotFile"),
                                fileName + QStringLiteral(": ") + file.errorString(), error);
    LoadTelemetrySnapshot(file);
    return true;
}
