#pragma once

#include "support/PlainSessionFile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <sqlite3.h>
#include <vector>

// The baseline of decoding with logging: the very rows a session wrote, written into the same tables of
// another session file with the SQLite C interface alone (OpenPlainSessionFile; one prepared insert and one
// prepared update per table and set of changed columns, the stored values bound as they are). After each
// input pass the rows the pass added to the session file are read, outside the time taken, and inserted in
// one transaction of their own; a row the pass inserted and then edited is inserted as it ended. A row of an
// earlier pass that the pass changed (a car's Session row, rewritten with every lap it completes) is updated
// in the same transaction, so the baseline writes every row the program has to write. Changed rows are looked
// for in the tables of up to SmallTable rows (one row per car or per line); a longer table's rows are only
// ever added.
class RawRowCopy
{
public:
    // `from` is the session file written; `to` a session file holding the same, still empty, tables.
    RawRowCopy(const QString &from, const QString &to)
    {
        if (sqlite3_open_v2(from.toUtf8().constData(), &m_from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return;
        m_to = OpenPlainSessionFile(to);
        if (!m_to)
            return;
        sqlite3_stmt *names = nullptr;
        sqlite3_prepare_v2(m_from, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1, &names,
                           nullptr);
        while (names && sqlite3_step(names) == SQLITE_ROW)
            addTable(reinterpret_cast<const char *>(sqlite3_column_text(names, 0)));
        sqlite3_finalize(names);
        m_valid = !m_tables.empty();
    }
    ~RawRowCopy()
    {
        for (Table &table : m_tables) {
            sqlite3_finalize(table.read);
            sqlite3_finalize(table.insert);
            sqlite3_finalize(table.readOld);
            forget(table);
        }
        for (sqlite3_stmt *update : std::as_const(m_updates))
            sqlite3_finalize(update);
        sqlite3_close(m_from);
        sqlite3_close(m_to);
    }
    RawRowCopy(const RawRowCopy &) = delete;
    RawRowCopy &operator=(const RawRowCopy &) = delete;

    bool isValid() const { return m_valid; }

    // Writes the rows the last pass added or changed in one transaction; the seconds the writes took.
    double writePass()
    {
        std::vector<Row> rows;
        for (Table &table : m_tables) {
            readChangedRows(table, rows);
            readNewRows(table, rows);
        }
        const auto start = std::chrono::steady_clock::now();
        sqlite3_exec(m_to, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (Row &row : rows) {
            sqlite3_stmt *statement = row.target ? row.update : row.table->insert;
            int position = 0;
            for (int i = 0; i < int(row.values.size()); ++i) {
                if (!row.target || row.changed[i] == '1')
                    sqlite3_bind_value(statement, ++position, row.values[i]);
            }
            if (row.target)
                sqlite3_bind_int64(statement, ++position, row.target);
            sqlite3_step(statement);
            sqlite3_reset(statement);
            if (!row.target)
                row.target = sqlite3_last_insert_rowid(m_to);
        }
        sqlite3_exec(m_to, "COMMIT", nullptr, nullptr, nullptr);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (Row &row : rows)
            keep(row);
        return seconds;
    }

private:
    // The most rows a table may hold for its earlier rows to be compared after every pass.
    static constexpr sqlite3_int64 SmallTable = 1000;

    // A row as the copy last wrote it, and its IDX in the copy.
    struct Kept
    {
        sqlite3_int64 target = 0;
        std::vector<sqlite3_value *> values;
    };
    struct Table
    {
        sqlite3_stmt *read = nullptr;    // the rows after an IDX, every column but IDX
        sqlite3_stmt *readOld = nullptr; // the rows up to an IDX, every column but IDX
        sqlite3_stmt *insert = nullptr;  // every column but IDX, which the copy numbers itself
        sqlite3_int64 lastIdx = 0;
        QByteArray name;                 // quoted
        QList<QByteArray> columns;       // quoted, every column but IDX
        bool small = true;               // its rows are kept to find those a pass changed
        QHash<sqlite3_int64, Kept> kept; // by the session file's IDX
    };
    struct Row
    {
        Table *table = nullptr;
        sqlite3_int64 idx = 0;               // in the session file
        sqlite3_int64 target = 0;            // in the copy: the row to update, 0 for a new row
        std::vector<sqlite3_value *> values; // every column but IDX
        QByteArray changed;                  // an update's: '1' for each column whose value changed
        sqlite3_stmt *update = nullptr;      // an update's: the changed columns, then the IDX
    };

    static void freeValues(std::vector<sqlite3_value *> &values)
    {
        for (sqlite3_value *value : values)
            sqlite3_value_free(value);
        values.clear();
    }

    static void forget(Table &table)
    {
        for (Kept &kept : table.kept)
            freeValues(kept.values);
        table.kept.clear();
    }

    static bool sameValue(sqlite3_value *a, sqlite3_value *b)
    {
        const int type = sqlite3_value_type(a);
        if (type != sqlite3_value_type(b))
            return false;
        switch (type) {
        case SQLITE_INTEGER:
            return sqlite3_value_int64(a) == sqlite3_value_int64(b);
        case SQLITE_FLOAT:
            return sqlite3_value_double(a) == sqlite3_value_double(b);
        case SQLITE_NULL:
            return true;
        default: {
            const int size = sqlite3_value_bytes(a);
            return size == sqlite3_value_bytes(b) &&
                   std::memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), size_t(size)) == 0;
        }
        }
    }

    // The row as written is what the next pass compares with; a row of a long table is not kept.
    void keep(Row &row)
    {
        Table &table = *row.table;
        if (!table.small) {
            freeValues(row.values);
            return;
        }
        Kept &kept = table.kept[row.idx];
        freeValues(kept.values);
        kept.target = row.target;
        kept.values = std::move(row.values);
    }

    // A table with an IDX column, named as the session's schema names it.
    void addTable(const char *name)
    {
        const QByteArray quoted = '"' + QByteArray(name).replace('"', "\"\"") + '"';
        sqlite3_stmt *info = nullptr;
        sqlite3_prepare_v2(m_from, "SELECT name FROM pragma_table_info(?)", -1, &info, nullptr);
        sqlite3_bind_text(info, 1, name, -1, SQLITE_TRANSIENT);
        QList<QByteArray> columns;
        bool hasIdx = false;
        while (sqlite3_step(info) == SQLITE_ROW) {
            const QByteArray column = reinterpret_cast<const char *>(sqlite3_column_text(info, 0));
            if (column.compare("IDX", Qt::CaseInsensitive) == 0)
                hasIdx = true;
            else
                columns.append('"' + QByteArray(column).replace('"', "\"\"") + '"');
        }
        sqlite3_finalize(info);
        if (!hasIdx || columns.isEmpty())
            return;
        const QByteArray list = columns.join(", ");
        const QByteArray read = "SELECT IDX, " + list + " FROM " + quoted + " WHERE IDX > ? ORDER BY IDX";
        const QByteArray readOld = "SELECT IDX, " + list + " FROM " + quoted + " WHERE IDX <= ? ORDER BY IDX";
        const QByteArray insert = "INSERT INTO " + quoted + " (" + list + ") VALUES (" +
                                  QByteArray("?, ").repeated(columns.size() - 1) + "?)";
        Table table;
        sqlite3_prepare_v2(m_from, read.constData(), -1, &table.read, nullptr);
        sqlite3_prepare_v2(m_from, readOld.constData(), -1, &table.readOld, nullptr);
        sqlite3_prepare_v2(m_to, insert.constData(), -1, &table.insert, nullptr);
        table.name = quoted;
        table.columns = columns;
        if (table.read && table.readOld && table.insert)
            m_tables.push_back(std::move(table));
        else {
            sqlite3_finalize(table.read);
            sqlite3_finalize(table.readOld);
            sqlite3_finalize(table.insert);
        }
    }

    void readNewRows(Table &table, std::vector<Row> &rows)
    {
        sqlite3_bind_int64(table.read, 1, table.lastIdx);
        while (sqlite3_step(table.read) == SQLITE_ROW) {
            table.lastIdx = sqlite3_column_int64(table.read, 0);
            rows.push_back(readRow(table, table.read));
        }
        sqlite3_reset(table.read);
        if (table.small && table.lastIdx > SmallTable) {
            table.small = false;
            forget(table);
        }
    }

    // The rows of earlier passes whose values differ from those the copy last wrote.
    void readChangedRows(Table &table, std::vector<Row> &rows)
    {
        if (!table.small || table.kept.isEmpty())
            return;
        sqlite3_bind_int64(table.readOld, 1, table.lastIdx);
        while (sqlite3_step(table.readOld) == SQLITE_ROW) {
            Row row = readRow(table, table.readOld);
            const auto kept = table.kept.constFind(row.idx);
            if (kept == table.kept.constEnd())
                continue; // written by no pass (before the copy began)
            row.target = kept->target;
            row.changed.fill('0', qsizetype(row.values.size()));
            for (size_t i = 0; i < row.values.size(); ++i) {
                if (i >= kept->values.size() || !sameValue(row.values[i], kept->values[i]))
                    row.changed[qsizetype(i)] = '1';
            }
            if (!row.changed.contains('1')) {
                freeValues(row.values);
                continue;
            }
            row.update = updateOf(table, row.changed);
            rows.push_back(std::move(row));
        }
        sqlite3_reset(table.readOld);
    }

    // The update of a row's changed columns, prepared once for each set of them (outside the time taken),
    // as the program's own writer sets only the columns it has.
    sqlite3_stmt *updateOf(const Table &table, const QByteArray &changed)
    {
        const QByteArray key = table.name + ':' + changed;
        sqlite3_stmt *&update = m_updates[key];
        if (!update) {
            QList<QByteArray> assignments;
            for (qsizetype i = 0; i < changed.size(); ++i) {
                if (changed[i] == '1')
                    assignments.append(table.columns[i] + " = ?");
            }
            const QByteArray sql =
                "UPDATE " + table.name + " SET " + assignments.join(", ") + " WHERE IDX = ?";
            sqlite3_prepare_v2(m_to, sql.constData(), -1, &update, nullptr);
        }
        return update;
    }

    static Row readRow(Table &table, sqlite3_stmt *read)
    {
        const int columns = sqlite3_column_count(read);
        Row row{&table, sqlite3_column_int64(read, 0), 0, {}};
        row.values.reserve(columns - 1);
        for (int i = 1; i < columns; ++i)
            row.values.push_back(sqlite3_value_dup(sqlite3_column_value(read, i)));
        return row;
    }

    sqlite3 *m_from = nullptr;
    sqlite3 *m_to = nullptr;
    std::vector<Table> m_tables;
    QHash<QByteArray, sqlite3_stmt *> m_updates; // by table and changed columns
    bool m_valid = false;
};
