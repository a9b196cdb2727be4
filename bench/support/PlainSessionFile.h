#pragma once

#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"

#include <QString>
#include <QTemporaryDir>
#include <sqlite3.h>

// A session file on disk of its own, with every table of the program's schema and no row yet, in a
// temporary folder: what a baseline writes into. `file` stays empty when it cannot be made.
struct FreshSessionFile
{
    FreshSessionFile()
    {
        SessionDatabase database(SessionSettingsIn(dir.path()));
        if (database.OpenSessionDatabase(QStringLiteral("plain.abs"), true))
            file = database.connection().files().sessionFile;
    }
    QTemporaryDir dir;
    QString file;
};

// A session file opened through the SQLite C interface alone, with the journal, sync, page cache and
// checkpoint settings the program's own connection gives it: the storage benchmarks' baselines write
// through it. Null when the file cannot be opened.
inline sqlite3 *OpenPlainSessionFile(const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-65536; "
                 "PRAGMA wal_autocheckpoint=8000",
                 nullptr, nullptr, nullptr);
    return db;
}
