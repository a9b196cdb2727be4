#pragma once

#include <QByteArray>
#include <QString>

class SessionDatabase;

// Session snapshots as files and the relay carry them: one zlib stream at level 9 of the snapshot
// (SessionSnapshot.h). Files are replaced only once the whole new snapshot is written, so a kill or a
// failure at any moment leaves the previous file whole.

// The compressed snapshot of the live session; empty, with the reason in error, when it could not be made.
QByteArray SessionSnapshotBytes(QString *error = nullptr);
// Inflates (up to the inflate limit) and loads a compressed snapshot into the live model; false, with the
// model unchanged, for data that is not a whole snapshot.
bool LoadSessionSnapshotBytes(const QByteArray &compressed, SessionDatabase &database,
                              QString *error = nullptr);

bool SaveSessionSnapshotFile(const QString &fileName, QString *error = nullptr);
bool LoadSessionSnapshotFile(const QString &fileName, SessionDatabase &database, QString *error = nullptr);
