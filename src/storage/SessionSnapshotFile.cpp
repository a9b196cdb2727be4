#include "storage/SessionSnapshotFile.h"

#include "common/Compression.h"
#include "platform/TextLog.h"
#include "storage/SessionSnapshot.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

namespace {

bool fail(const QString &step, const QString &reason, QString *error)
{
    LogFile().writeError(step, reason);
    if (error)
        *error = reason;
    return false;
}

} // namespace

QByteArray SessionSnapshotBytes(QString *error)
{
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    if (!SaveSessionSnapshot(stream, error))
        return {};
    try {
        return zlibCompress(stream.data());
    } catch (const std::exception &e) {
        fail(QStringLiteral("SessionSnapshotBytes"), QString::fromUtf8(e.what()), error);
    }
    return {};
}

bool LoadSessionSnapshotBytes(const QByteArray &compressed, SessionDatabase &database, QString *error)
{
    QBuffer stream;
    try {
        stream.setData(zlibInflate(compressed));
    } catch (const std::exception &e) {
        return fail(QStringLiteral("LoadSessionSnapshot"),
                    QStringLiteral("Session snapshot refused: ") + QString::fromUtf8(e.what()), error);
    }
    stream.open(QIODevice::ReadOnly);
    return LoadSessionSnapshot(stream, database, error);
}

bool SaveSessionSnapshotFile(const QString &fileName, QString *error)
{
    const QByteArray compressed = SessionSnapshotBytes(error);
    if (compressed.isEmpty())
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(compressed) != compressed.size() || !file.commit())
        return fail(QStringLiteral("SaveSessionSnapshotFile"),
                    fileName + QStringLiteral(": ") + file.errorString(), error);
    return true;
}

bool LoadSessionSnapshotFile(const QString &fileName, SessionDatabase &database, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("LoadSessionSnapshotFile"),
                    fileName + QStringLiteral(": ") + file.errorString(), error);
    // A compressed snapshot is smaller than the data it inflates to.
    if (file.size() > inflateLimit())
        return fail(QStringLiteral("LoadSessionSnapshotFile"),
                    fileName + QStringLiteral(": larger than any session snapshot"), error);
    const QByteArray compressed = file.readAll();
    if (compressed.size() != file.size())
        return fail(QStringLiteral("LoadSessionSnapshotFile"),
                    fileName + QStringLiteral(": ") + file.errorString(), error);
    return LoadSessionSnapshotBytes(compressed, database, error);
}
