#pragma once

#include <QByteArray>
#include <QVariant>

struct sqlite3_stmt;

// A value as SQLite stores what the program binds: integers and booleans as integers, floating point as
// reals, anything else as its UTF-8 text.
struct SqliteValue
{
    enum Type { Null, Integer, Real, Text } type = Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray text;
};

SqliteValue StoredValue(const QVariant &value);
// Binds the value at the 1-based position, a text copied into the statement (a reader may step while other
// statements bind theirs); SQLite's result code.
int BindStoredValue(sqlite3_stmt *statement, int position, const QVariant &value);
