#pragma once

#include <QString>
#include <sqlite3.h>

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
