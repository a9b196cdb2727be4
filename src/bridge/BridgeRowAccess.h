#pragma once

#include "storage/DbRow.h"

#include <QVariantList>

class DbConnection;
class DbTable;
class RecordContext;
class TJsonObject;

// How the record decoders keep a record in its bridge table: find the row by its key and read what it
// holds, set the columns, write it back. A failed write throws, so the decoder's own rules decide whether
// the record is dropped silently or logged by the dispatcher.
struct BridgeRow
{
    // The row found by the key, or a new one when there is none; `readStored` false leaves what the row
    // holds unread (a writer that sets every column it keeps). A high-volume writer passes its column trail.
    BridgeRow(DbConnection &connection, QStringView table, QStringView keyFields,
              const QVariantList &keyValues, bool readStored = true, DbColumnTrail *trail = nullptr);

    // The stored value of a column (null for a new row or a NULL column).
    QVariant stored(QAnyStringView column) const
    {
        return m_stored.isNull() ? QVariant() : m_stored.value(column);
    }
    bool found() const { return m_idx > 0; }
    DbRow &row() { return m_row; }
    // Writes the row; throws std::runtime_error with the database's reason when that fails.
    void post();

private:
    DbConnection &m_connection;
    QString m_keyFields;
    QVariantList m_keyValues;
    qint64 m_idx = 0;
    DbRow m_stored;
    DbRow m_row;
};

// The bridge connection of the decoding thread; null while the bridge database is closed.
DbConnection *bridgeConnection(RecordContext &context);

// Member readers: the value when the member is a number (or text, boolean) of the object, else the fallback.
// Int32 throws std::range_error for a number outside 32 bits.
qint32 int32Member(const TJsonObject &object, QAnyStringView name, qint32 fallback);
qint64 int64Member(const TJsonObject &object, QAnyStringView name, qint64 fallback);

// Sets `column` to the member truncated to a whole number, when the member is a number; else leaves it.
void setWholeNumber(DbRow &row, const TJsonObject &object, QAnyStringView member, QAnyStringView column);
