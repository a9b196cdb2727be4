/*
 * Finds a bridge table's row by its key, lets a decoder set columns on a separate row object and
 * writes that back, with small readers that turn JSON members into whole numbers. The constructor
 * does the lookup once and post() reuses its index, so columns are set between the two. Failures
 * of the lookup or the write surface as std::runtime_error from either step.
 */
#include "bridge/BridgeRowAccess.h"

#include "bridge/BridgeThreadDatabases.h"
#include "bridge/RecordContext.h"
#include "bridge/RecordValues.h"
#include "bridge/json/JsonGetters.h"
#include "common/NumberText.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

#include <stdexcept>

BridgeRow::BridgeRow(DbConnection &connection, QStringView table, QStringView keyFields,
                     const QVariantList &keyValues, bool readStored, DbColumnTrail *trail)
    : m_connection(connection)
    , m_keyFields(keyFields.toString())
    , m_keyValues(keyValues)
{
    DbTable t = connection.table(table);
    if (!t.isValid())
        throw std::runtime_error(QStringLiteral("bridge table %1 is missing").arg(table).toStdString());
    m_idx = t.locate(m_keyFields, keyValues);
    if (m_idx == DbTable::Failed)
        throw std::runtime_error(connection.lastError().toStdString());
    // With readStored false, m_stored stays null, so stored() answers null even for a row that was
    // found.
    if (m_idx > 0 && readStored)
        m_stored = t.read(m_idx);
    m_row = trail ? t.row(*trail) : t.row();
}

void BridgeRow::post()
{
    // A row that became invalid while its columns were set is refused here, before the table is
    // touched.
    if (!m_row.isValid())
        throw std::runtime_error(m_row.error().toStdString());
    DbTable t(m_connection.table(m_row.table()->name));
    if (t.write(m_keyFields, m_keyValues, m_row, m_idx) == DbTable::Failed)
        throw std::runtime_error(m_connection.lastError().toStdString());
}

DbConnection *bridgeConnection(RecordContext &context)
{
    BridgeThreadDatabases *databases = context.databases();
    return databases ? databases->odranDB() : nullptr;
}

qint32 int32Member(const TJsonObject &object, QAnyStringView name, qint32 fallback)
{
    double value = 0;
    return TryGetNumber(object, name, value) ? Int32Of(value) : fallback;
}

qint64 int64Member(const TJsonObject &object, QAnyStringView name, qint64 fallback)
{
    double value = 0;
    return TryGetNumber(object, name, value) ? TruncOrMinusOne(value) : fallback;
}

void setWholeNumber(DbRow &row, const TJsonObject &object, QAnyStringView member, QAnyStringView column)
{
    double value = 0;
    if (TryGetNumber(object, member, value))
        row.set(column, TruncOrMinusOne(value));
}
