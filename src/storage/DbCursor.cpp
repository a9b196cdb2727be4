/*
 * Builds and runs the SELECT behind a walk over one table. where() and the index setters only
 * record what is wanted; open() turns it into SQL through buildWhere() and buildOrder(), binds the
 * values and steps onto the first row, and next() moves on until m_onRow goes false.
 * m_queryColumns, filled by open(), maps result positions to catalogue columns, and value() and
 * row() read through it. A setter called during a walk changes its rows only at the next open(),
 * while recordCount() uses the current conditions at once.
 */
#include "storage/DbCursor.h"

#include "storage/DbConnection.h"
#include "storage/DbTable.h"

#include <QSqlError>

namespace {

// IS and IS NOT compare NULL like a value, where = and <> would yield NULL and drop the row. The
// ordering operators keep SQL's rule, so a NULL column passes none of them.
QString sqlOperator(DbCompare compare)
{
    switch (compare) {
    case DbCompare::Equal:
        return QStringLiteral("IS");
    case DbCompare::NotEqual:
        return QStringLiteral("IS NOT");
    case DbCompare::Less:
        return QStringLiteral("<");
    case DbCompare::LessOrEqual:
        return QStringLiteral("<=");
    case DbCompare::Greater:
        return QStringLiteral(">");
    case DbCompare::GreaterOrEqual:
        return QStringLiteral(">=");
    }
    return QStringLiteral("IS");
}

} // namespace

DbCursor::DbCursor(DbConnection *connection, int table)
    : m_connection(connection)
    , m_table(table)
{
}

DbCursor &DbCursor::where(QStringView column, const QVariant &value, DbCompare compare) &
{
    m_conditions.append({column.toString(), compare, value});
    return *this;
}

DbCursor &DbCursor::clearWhere() &
{
    m_conditions.clear();
    return *this;
}

// Whichever of the two index setters is called last decides the order; m_indexByFields records
// which one it was.
DbCursor &DbCursor::setIndexName(QStringView indexName) &
{
    m_indexName = indexName.toString();
    m_indexByFields = false;
    return *this;
}

DbCursor &DbCursor::setIndexFieldNames(QStringView fields) &
{
    m_indexFields = fields.toString();
    m_indexByFields = true;
    return *this;
}

bool DbCursor::onTable() const
{
    return m_connection && m_table >= 0 && m_table < m_connection->m_tables.size();
}

// Returns false so that callers can return its result directly. close() leaves m_lastError in
// place. A bad condition met by recordCount() comes through here too and ends a walk in progress.
bool DbCursor::fail(const QString &error)
{
    m_lastError = error;
    if (m_connection)
        m_connection->setError(error);
    close();
    return false;
}

// Appends placeholders and values in the same order, since the callers bind them by position.
bool DbCursor::buildWhere(QString &sql, QVariantList &values)
{
    const auto &state = m_connection->m_tables.at(m_table);
    const DbTableDef &def = *state.def;
    QStringList conditions;
    for (const Condition &condition : m_conditions) {
        const int column = def.columnIndex(condition.column);
        if (column < 0)
            return fail(QStringLiteral("%1 has no column %2").arg(def.name, condition.column));
        QVariant stored;
        QString why;
        if (!toColumnValue(def.columns.at(column), condition.value, stored, &why))
            return fail(def.name + u'.' + why);
        // A column the table in an older file lacks is NULL in every row.
        const bool present = state.hasColumn(column);
        // For a missing column, NULL IS ? holds for every row when the value is null and for none
        // otherwise, while NULL > ? holds for none.
        conditions.append((present ? quoteIdentifier(def.columns.at(column).name) : QStringLiteral("NULL")) +
                          u' ' + sqlOperator(condition.compare) + QStringLiteral(" ?"));
        values.append(stored);
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(u" AND ");
    return true;
}

bool DbCursor::buildOrder(QString &sql)
{
    const auto &state = m_connection->m_tables.at(m_table);
    const DbTableDef &def = *state.def;
    QList<DbIndexField> fields;
    if (m_indexByFields) {
        for (const QString &field : splitFieldList(m_indexFields)) {
            // Laps;ElapsedTime DESC sorts by Laps, then by ElapsedTime descending, then by IDX;
            // chopped(5) takes off the space and the word DESC.
            const bool descending = field.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive);
            fields.append({descending ? field.chopped(5).trimmed() : field, descending, false});
        }
    } else {
        // A name set on the cursor goes before the table's current index, and a catalogue index
        // before a sort index of the same name. With no name at all the walk is in IDX order.
        const QString name = m_indexName.isEmpty() ? def.currentIndex : m_indexName;
        const DbIndex *index = def.index(name);
        for (const DbIndex &sortIndex : state.sortIndexes) {
            if (!index && sortIndex.name.compare(name, Qt::CaseInsensitive) == 0)
                index = &sortIndex;
        }
        if (!index && !name.isEmpty())
            return fail(QStringLiteral("%1 has no index %2").arg(def.name, name));
        if (index)
            fields = index->fields;
    }
    QStringList terms;
    for (const DbIndexField &field : fields) {
        const int column = def.columnIndex(field.column);
        if (column < 0)
            return fail(QStringLiteral("%1 has no column %2").arg(def.name, field.column));
        // A column the file lacks is NULL throughout and could not affect the order, so its term
        // is dropped.
        if (!state.hasColumn(column))
            continue;
        terms.append(quoteIdentifier(def.columns.at(column).name) +
                     (field.caseInsensitive ? QStringLiteral(" COLLATE NOCASE") : QString()) +
                     (field.descending ? QStringLiteral(" DESC") : QString()));
    }
    // Rows the index does not separate keep the order they were written in.
    if (fields.isEmpty() || fields.last().column.compare(u"IDX", Qt::CaseInsensitive) != 0)
        terms.append(QStringLiteral("IDX"));
    sql += QStringLiteral(" ORDER BY ") + terms.join(u", ");
    return true;
}

bool DbCursor::open()
{
    close();
    m_lastError.clear();
    if (!onTable())
        return fail(QStringLiteral("Cursor on no table"));
    const auto &state = m_connection->m_tables.at(m_table);
    const DbTableDef &def = *state.def;
    QStringList columns;
    for (int i = 0; i < def.columns.size(); ++i) {
        // Only columns in the file can be selected, so result positions and catalogue indexes can
        // differ: with catalogue column 1 missing, position 1 holds column 2.
        if (state.hasColumn(i)) {
            columns.append(quoteIdentifier(def.columns.at(i).name));
            m_queryColumns.append(i);
        }
    }
    if (columns.isEmpty())
        return fail(QStringLiteral("%1 does not exist").arg(def.name));
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u", "), m_connection->qualified(m_table));
    QVariantList values;
    if (!buildWhere(sql, values) || !buildOrder(sql))
        return false;
    m_query = QSqlQuery(m_connection->database());
    // Qt need not cache the rows already passed; going back takes a new open().
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        return fail(sql + QStringLiteral(": ") + m_query.lastError().text());
    for (const QVariant &value : values)
        m_query.addBindValue(value);
    if (!m_query.exec())
        return fail(sql + QStringLiteral(": ") + m_query.lastError().text());
    // An empty result is still a successful open: isOpen() and eof() are both true and recNo() is
    // 0.
    m_open = true;
    m_onRow = m_query.next();
    m_recNo = m_onRow ? 1 : 0;
    return true;
}

void DbCursor::close()
{
    if (m_query.isActive())
        m_query.finish();
    m_queryColumns.clear();
    m_open = false;
    m_onRow = false;
    m_recNo = 0;
}

bool DbCursor::next()
{
    if (!m_onRow)
        return false;
    // Past the last row m_recNo keeps that row's number, and m_open stays true until close().
    m_onRow = m_query.next();
    if (m_onRow)
        ++m_recNo;
    else
        m_query.finish(); // ends the read so checkpoints and other writers are not held back
    return m_onRow;
}

qint64 DbCursor::recordCount()
{
    if (!onTable())
        return -1;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + m_connection->qualified(m_table);
    QVariantList values;
    if (!buildWhere(sql, values))
        return -1;
    // A query of its own, so counting does not move the walk's position.
    QSqlQuery query(m_connection->database());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec() || !query.next()) {
        m_lastError = query.lastError().text();
        return -1;
    }
    return query.value(0).toLongLong();
}

qint64 DbCursor::idx() const
{
    return value(u"IDX").toLongLong();
}

bool DbCursor::hasField(QStringView column) const
{
    if (!onTable())
        return false;
    return m_connection->fieldExists(m_connection->m_tables.at(m_table).def->name, column);
}

QVariant DbCursor::value(QStringView column) const
{
    if (!m_onRow)
        return {};
    const int index = m_connection->m_tables.at(m_table).def->columnIndex(column);
    // An unknown column has a negative index, which m_queryColumns never holds, so it reads as
    // null just like a column the file lacks.
    const int position = m_queryColumns.indexOf(index);
    return position < 0 ? QVariant() : m_query.value(position);
}

DbRow DbCursor::row() const
{
    if (!m_onRow)
        return {};
    DbRow row(m_connection->m_tables.at(m_table).def);
    for (int position = 0; position < m_queryColumns.size(); ++position) {
        const QVariant value = m_query.value(position);
        if (!value.isNull())
            row.setStored(m_queryColumns.at(position), value);
    }
    return row;
}

bool DbCursor::edit(const DbRow &row)
{
    if (!m_onRow)
        return false;
    // The update finds its row by the current IDX and does not rerun the walk's query.
    return DbTable(m_connection, m_table).update(idx(), row);
}
