#include "storage/SessionSnapshotFile.h"

#include "common/Compression.h"
#include "common/ZlibStreams.h"
#include "platform/TextLog.h"
#include "storage/SessionSnapshot.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

// The snapshot goes through the compressing and inflating devices as it is written and read, so a
// day-long race is never held whole as uncompressed bytes beside the model.
namespace {

// Writes the live session compressed into Destination; false, with the reason logged, when it could not.
bool writeCompressed(QIODevice &destination, const QString &step, QString *error)
{
    try {
        DeflatingWriter stream(destination);
        if (!SaveSessionSnapshot(stream, error))
            return false;
        stream.finish();
        return true;
    } catch (const std::exception &e) {
        return FailSnapshotStep(step, QString::fromUtf8(e.what()), error);
    }
}

// Decodes the snapshot inflated from Source, checks that the stream ends whole (its check value covers
// every byte) and only then puts it into the live model.
bool loadCompressed(QIODevice &source, SessionDatabase &database, QString *error)
{
    SessionSnapshot snapshot;
    try {
        InflatingReader stream(source, inflateLimit());
        QString reason;
        if (!DecodeSessionSnapshot(stream, snapshot, reason)) {
            // A broken stream says why better than the block it cut short.
            RefuseSessionSnapshot(stream.failure().isEmpty() ? reason : stream.failure(), error);
            return false;
        }
        stream.finish();
    } catch (const std::exception &e) {
        RefuseSessionSnapshot(QString::fromUtf8(e.what()), error);
        return false;
    }
    return ApplySessionSnapshot(std::move(snapshot), database, error);
}

} // namespace

QByteArray SessionSnapshotBytes(QString *error)
{
    QByteArray compressed;
    QBuffer buffer(&compressed);
    buffer.open(QIODevice::WriteOnly);
    if (!writeCompressed(buffer, QStringLiteral("SessionSnapshotBytes"), error))
        return {};
    buffer.close();
    return compressed;
}

bool LoadSessionSnapshotBytes(const QByteArray &compressed, SessionDatabase &database, QString *error)
{
    QBuffer source;
    source.setData(compressed);
    source.open(QIODevice::ReadOnly);
    return loadCompressed(source, database, error);
}

bool SaveSessionSnapshotFile(const QString &fileName, QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return FailSnapshotStep(QStringLiteral("SaveSessionSnapshotFile"),
                                fileName + QStringLiteral(": ") + file.errorString(), error);
    if (!writeCompressed(file, QStringLiteral("SaveSessionSnapshotFile"), error))
        return false; // the unfinished file is dropped, the previous one stays
    if (!file.commit())
        return FailSnapshotStep(QStringLiteral("SaveSessionSnapshotFile"),
                                fileName + QStringLiteral(": ") + file.errorString(), error);
    return true;
}

bool LoadSessionSnapshotFile(const QString &fileName, SessionDatabase &database, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return FailSnapshotStep(QStringLiteral("LoadSessionSnapshotFile"),
                                fileName + QStringLiteral(": ") + file.errorString(), error);
    return loadCompressed(file, database, error);
}
