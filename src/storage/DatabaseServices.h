#pragma once

#include <QString>

class DbConnection;
class DbCursor;
class DbRow;
class DbTable;

// Copies every table of the source's session database (structure, indexes and rows) into the database file
// at path, creating the file when missing; a table of the same name there is replaced. Commits the source's
// pending pass first. False, with the source's lastError(), when the file or a table cannot be written.
bool CopyDatabase(const QString &path, DbConnection &source);

// The name of a case-insensitive index of the table on one or two fields ("TopSpeed DESC" sorts descending),
// created when the table has none; give it to DbCursor::setIndexName(). Empty on an unknown field or an
// SQL error.
QString FindOrCreateSortIndex(const QString &field1, const QString &field2, DbTable &table);

// The current value of a field as a signed 64-bit integer; 0 when there is no such field or it is NULL.
qint64 FieldAsInt64(const DbCursor &cursor, QStringView field);
qint64 FieldAsInt64(const DbRow &row, QStringView field);
