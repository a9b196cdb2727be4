/*
 * Sorts a QVariant into an SQLite storage kind and binds it to a statement parameter, so the kind
 * is decided in one place, StoredValue.
 */
#include "storage/SqliteValue.h"

#include <sqlite3.h>

SqliteValue StoredValue(const QVariant &value)
{
    SqliteValue made;
    if (value.isNull())
        return made;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // A bool lands here too and is stored as 1 or 0.
        made.type = SqliteValue::Integer;
        made.integer = value.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        made.type = SqliteValue::Real;
        made.real = value.toDouble();
        break;
    default:
        made.type = SqliteValue::Text;
        // Every type not listed above is stored as its string form.
        made.text = value.toString().toUtf8();
        break;
    }
    return made;
}

int BindStoredValue(sqlite3_stmt *statement, int position, const QVariant &value)
{
    const SqliteValue stored = StoredValue(value);
    switch (stored.type) {
    case SqliteValue::Integer:
        return sqlite3_bind_int64(statement, position, stored.integer);
    case SqliteValue::Real:
        return sqlite3_bind_double(statement, position, stored.real);
    case SqliteValue::Text:
        // The length is in bytes, not characters. SQLITE_TRANSIENT makes SQLite copy the text,
        // which is needed because stored is destroyed on return.
        return sqlite3_bind_text(statement, position, stored.text.constData(), int(stored.text.size()),
                                 SQLITE_TRANSIENT);
    case SqliteValue::Null:
        break;
    }
    return sqlite3_bind_null(statement, position);
}
