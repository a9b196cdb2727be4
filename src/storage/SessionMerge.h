#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class DbConnection;

// The file opens as an SQLite database holding at least one session table; looked at read-only on a
// connection of its own, so a file from outside changes nothing held.
bool IsSessionDatabaseFile(const QString &file);

// What a merge of another session file into the open session database did.
struct MergeResult
{
    bool merged = false;
    QString error;             // why nothing was merged; empty when merged
    QStringList missingTables; // tables of the file that the open database lacks, skipped
    qint64 rows = 0;           // rows appended
};

// Appends every row of every table the file and the open database both have, field by field where both
// have the field; "IDX" is left to the open database, so merging a file twice doubles its rows. The file is
// opened read-only on a connection of its own, closed on every path. All or nothing: any failure rolls the
// merge back. The open database's own file is refused, as is a file that holds no session table.
// onTable hears each table before its rows are copied.
MergeResult MergeSessionFile(DbConnection &destination, const QString &sourceFile,
                             const std::function<void(const QString &table)> &onTable = {});
