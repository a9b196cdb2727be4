/*
 * Copies an open database into another file, makes sort indexes on demand and reads fields as
 * 64-bit integers. The first two work on DbConnection's private TableState list as friends and
 * send their SQL through execSql(), so a failed statement leaves its reason in that connection's
 * lastError(). Sort indexes are remembered in the table's TableState, a list that lasts until the
 * connection is closed or reopened.
 */
#include "storage/DatabaseServices.h"

#include "storage/DbConnection.h"
#include "storage/DbCursor.h"
#include "storage/DbTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool CopyDatabase(const QString &path, DbConnection &source)
{
    if (!source.isOpen()) {
        source.setError(QStringLiteral("No database is open to copy"));
        return false;
    }
    // SQLite refuses BEGIN inside an open transaction, so the pending pass has to end before BEGIN
    // IMMEDIATE below.
    source.commit();
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) {
        source.setError(QStringLiteral("Cannot create the folder of ") + path);
        return false;
    }
    // The path is bound as a value, so quotes or spaces in it need no escaping.
    if (!source.execSql(QStringLiteral("ATTACH DATABASE ? AS copydest"), {target.absoluteFilePath()}))
        return false;
    bool ok = source.execSql(QStringLiteral("BEGIN IMMEDIATE"));
    for (int id = 0; ok && id < source.m_tables.size(); ++id) {
        const DbConnection::TableState &state = source.m_tables.at(id);
        const DbTableDef &def = *state.def;
        if (!state.exists || def.group == DbTableGroup::Weather || def.group == DbTableGroup::Scratch)
            continue;
        // Dropping first keeps an older shape of the table, and its indexes, from surviving in the
        // target. After a failure, ok stops the remaining statements and ends the loop.
        ok = source.execSql(QStringLiteral("DROP TABLE IF EXISTS copydest.") + quoteIdentifier(def.name));
        for (const QString &statement : source.createStatements(id, QStringLiteral("copydest"))) {
            if (ok)
                ok = source.execSql(statement);
        }
        // Only columns the source table really has are copied. If the definition lists A, B and C
        // but the file lacks B, both sides of the INSERT name "A", "C", and B is left to the newly
        // created table.
        QStringList columns;
        for (int i = 0; i < def.columns.size(); ++i) {
            if (state.hasColumn(i))
                columns.append(quoteIdentifier(def.columns.at(i).name));
        }
        const QString list = columns.join(u", ");
        if (ok) {
            ok = source.execSql(QStringLiteral("INSERT INTO copydest.%1 (%2) SELECT %2 FROM %3")
                                    .arg(quoteIdentifier(def.name), list, source.qualified(id)));
        }
    }
    if (ok) {
        ok = source.execSql(QStringLiteral("COMMIT"));
    } else {
        // The first error is saved because a failing ROLLBACK would overwrite it, as happens when
        // BEGIN itself failed and there is nothing to roll back.
        const QString error = source.lastError();
        source.execSql(QStringLiteral("ROLLBACK"));
        source.setError(error);
    }
    // SQLite cannot detach a database inside a transaction, so this follows COMMIT or ROLLBACK.
    source.execSql(QStringLiteral("DETACH DATABASE copydest"));
    return ok;
}

QString FindOrCreateSortIndex(const QString &field1, const QString &field2, DbTable &table)
{
    if (!table.isValid())
        return {};
    DbConnection &connection = *table.m_connection;
    DbConnection::TableState &state = connection.m_tables[table.m_table];
    const DbTableDef &def = *state.def;
    DbIndex index;
    index.name = QStringLiteral("Sort");
    for (const QString &text : {field1, field2}) {
        if (text.isEmpty())
            continue;
        // The match is case-sensitive and takes in the leading space: in "TopSpeed DESC" it is
        // found at 8, and removing 5 characters leaves "TopSpeed".
        const qsizetype desc = text.indexOf(QStringLiteral(" DESC"));
        const QString name = desc < 0 ? text.trimmed() : QString(text).remove(desc, 5).trimmed();
        const int column = def.columnIndex(name);
        if (column < 0) {
            connection.setError(QStringLiteral("%1 has no column %2").arg(def.name, name));
            return {};
        }
        // The definition's own spelling goes into the name, so callers that differ only in letter
        // case share an index. "TopSpeed DESC" with "Name" gives Sort_TopSpeed_Desc_Name.
        const QString &canonical = def.columns.at(column).name;
        index.fields.append({canonical, desc >= 0, true});
        index.name += u'_' + canonical + (desc >= 0 ? QStringLiteral("_Desc") : QString());
    }
    if (index.fields.isEmpty()) {
        connection.setError(QStringLiteral("No field to sort %1 by").arg(def.name));
        return {};
    }
    // The name encodes columns, order and directions, so an equal name means an equal index.
    for (const DbIndex &known : std::as_const(state.sortIndexes)) {
        if (known.name == index.name)
            return index.name;
    }
    QStringList fields;
    for (const DbIndexField &field : index.fields)
        fields.append(quoteIdentifier(field.column) + QStringLiteral(" COLLATE NOCASE") +
                      (field.descending ? QStringLiteral(" DESC") : QString()));
    // IF NOT EXISTS accepts an index left in the file by an earlier opening, which this list does
    // not know yet. SQLite wants the schema on the index name and a bare table name after ON.
    if (!connection.execSql(QStringLiteral("CREATE INDEX IF NOT EXISTS %1.%2 ON %3 (%4)")
                                .arg(state.schema, quoteIdentifier(def.sqlIndexName(index)),
                                     quoteIdentifier(def.name), fields.join(u", "))))
        return {};
    state.sortIndexes.append(index);
    return index.name;
}

// hasField() is asked first, so an unknown name never reaches value().
qint64 FieldAsInt64(const DbCursor &cursor, QStringView field)
{
    return cursor.hasField(field) ? cursor.value(field).toLongLong() : 0;
}

qint64 FieldAsInt64(const DbRow &row, QStringView field)
{
    return row.value(field).toLongLong();
}
