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
// prepared update per table and set of changed columns, the stored values bound as they are, texts from
// where the copy holds them as the program binds its own). After each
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
        m_rows.clear();
        m_values.clear();
        m_bytes.clear();
        for (Table &table : m_tables) {
            readChangedRows(table);
            readNewRows(table);
        }
        const auto start = std::chrono::steady_clock::now();
        sqlite3_exec(m_to, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (Row &row : m_rows) {
            sqlite3_stmt *statement = row.target ? row.update : row.table->insert;
            int position = 0;
            for (int i = 0; i < row.count; ++i) {
                if (!row.target || row.changed[i] == '1')
                    bind(statement, ++position, m_values[size_t(row.first + i)], m_bytes.data());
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
        for (const Row &row : m_rows)
            keep(row);
        return seconds;
    }

private:
    // The most rows a table may hold for its earlier rows to be compared after every pass.
    static constexpr sqlite3_int64 SmallTable = 1000;

    // A stored value as read; a text or blob's bytes are in a buffer beside it, from `at`.
    struct Value
    {
        int type = SQLITE_NULL;
        sqlite3_int64 integer = 0;
        double real = 0;
        size_t at = 0;
        int size = 0;
    };
    // A row as the copy last wrote it, and its IDX in the copy.
    struct Kept
    {
        sqlite3_int64 target = 0;
        std::vector<Value> values;
        std::vector<char> bytes;
    };
    struct Table
    {
        sqlite3_stmt *read = nullptr;    // the rows after an IDX, every column but IDX
        sqlite3_stmt *readOld = nullptr; // the rows up to an IDX, every column but IDX
        sqlite3_stmt *insert = nullptr;  // every column but IDX, which the copy numbers itself
        QByteArray name;                 // quoted
        QList<QByteArray> columns;       // quoted, every column but IDX
        sqlite3_int64 lastIdx = 0;
        bool small = true;               // its rows are kept to find those a pass changed
        QHash<sqlite3_int64, Kept> kept; // by the session file's IDX
    };
    // A row to write; its values are m_values[first .. first + count - 1].
    struct Row
    {
        Table *table = nullptr;
        sqlite3_int64 idx = 0;    // in the session file
        sqlite3_int64 target = 0; // in the copy: the row to update, 0 for a new row
        size_t first = 0;
        int count = 0;
        QByteArray changed;             // an update's: '1' for each column whose value changed
        sqlite3_stmt *update = nullptr; // an update's: the changed columns, then the IDX
    };

    // Bound as the program binds its own: a text or blob from where it is held, not copied.
    static void bind(sqlite3_stmt *statement, int position, const Value &value, const char *bytes)
    {
        switch (value.type) {
        case SQLITE_INTEGER:
            sqlite3_bind_int64(statement, position, value.integer);
            break;
        case SQLITE_FLOAT:
            sqlite3_bind_double(statement, position, value.real);
            break;
        case SQLITE_TEXT:
            sqlite3_bind_text(statement, position, bytes + value.at, value.size, SQLITE_STATIC);
            break;
        case SQLITE_BLOB:
            sqlite3_bind_blob(statement, position, bytes + value.at, value.size, SQLITE_STATIC);
            break;
        default:
            sqlite3_bind_null(statement, position);
        }
    }

    static bool sameValue(const Value &a, const char *aBytes, const Value &b, const char *bBytes)
    {
        if (a.type != b.type)
            return false;
        switch (a.type) {
        case SQLITE_INTEGER:
            return a.integer == b.integer;
        case SQLITE_FLOAT:
            return a.real == b.real;
        case SQLITE_NULL:
            return true;
        default:
            return a.size == b.size && std::memcmp(aBytes + a.at, bBytes + b.at, size_t(a.size)) == 0;
        }
    }

    // The row as written is what the next pass compares with; a row of a long table is not kept. A kept
    // row reuses its room, so the copy's reading and keeping leave the heap as they found it.
    void keep(const Row &row)
    {
        Table &table = *row.table;
        if (!table.small)
            return;
        Kept &kept = table.kept[row.idx];
        kept.target = row.target;
        kept.values.assign(m_values.begin() + qsizetype(row.first),
                           m_values.begin() + qsizetype(row.first) + row.count);
        kept.bytes.clear();
        for (Value &value : kept.values) {
            if (value.type == SQLITE_TEXT || value.type == SQLITE_BLOB) {
                const size_t at = kept.bytes.size();
                kept.bytes.insert(kept.bytes.end(), m_bytes.begin() + qsizetype(value.at),
                                  m_bytes.begin() + qsizetype(value.at) + value.size);
                value.at = at;
            }
        }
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

    void readNewRows(Table &table)
    {
        sqlite3_bind_int64(table.read, 1, table.lastIdx);
        while (sqlite3_step(table.read) == SQLITE_ROW) {
            table.lastIdx = sqlite3_column_int64(table.read, 0);
            m_rows.push_back(readRow(table, table.read));
        }
        sqlite3_reset(table.read);
        if (table.small && table.lastIdx > SmallTable) {
            table.small = false;
            table.kept.clear();
        }
    }

    // The rows of earlier passes whose values differ from those the copy last wrote.
    void readChangedRows(Table &table)
    {
        if (!table.small || table.kept.isEmpty())
            return;
        sqlite3_bind_int64(table.readOld, 1, table.lastIdx);
        while (sqlite3_step(table.readOld) == SQLITE_ROW) {
            const sqlite3_int64 idx = sqlite3_column_int64(table.readOld, 0);
            const auto kept = table.kept.constFind(idx);
            if (kept == table.kept.constEnd())
                continue; // written by no pass (before the copy began)
            const size_t valuesFrom = m_values.size();
            const size_t bytesFrom = m_bytes.size();
            Row row = readRow(table, table.readOld);
            row.target = kept->target;
            row.changed.fill('0', row.count);
            for (int i = 0; i < row.count; ++i) {
                if (size_t(i) >= kept->values.size() ||
                    !sameValue(m_values[row.first + size_t(i)], m_bytes.data(), kept->values[size_t(i)],
                               kept->bytes.data()))
                    row.changed[i] = '1';
            }
            if (!row.changed.contains('1')) {
                m_values.resize(valuesFrom);
                m_bytes.resize(bytesFrom);
                continue;
            }
            row.update = updateOf(table, row.changed);
            m_rows.push_back(std::move(row));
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

    Row readRow(Table &table, sqlite3_stmt *read)
    {
        const int columns = sqlite3_column_count(read);
        Row row{&table, sqlite3_column_int64(read, 0), 0, m_values.size(), columns - 1, {}, nullptr};
        for (int i = 1; i < columns; ++i) {
            Value value;
            value.type = sqlite3_column_type(read, i);
            if (value.type == SQLITE_INTEGER) {
                value.integer = sqlite3_column_int64(read, i);
            } else if (value.type == SQLITE_FLOAT) {
                value.real = sqlite3_column_double(read, i);
            } else if (value.type != SQLITE_NULL) {
                const char *bytes = value.type == SQLITE_TEXT
                                        ? reinterpret_cast<const char *>(sqlite3_column_text(read, i))
                                        : static_cast<const char *>(sqlite3_column_blob(read, i));
                value.size = sqlite3_column_bytes(read, i);
                value.at = m_bytes.size();
                m_bytes.insert(m_bytes.end(), bytes, bytes + value.size);
            }
            m_values.push_back(value);
        }
        return row;
    }

    sqlite3 *m_from = nullptr;
    sqlite3 *m_to = nullptr;
    std::vector<Table> m_tables;
    QHash<QByteArray, sqlite3_stmt *> m_updates; // by table and changed columns
    // The rows of the pass being written, their values and their texts' bytes: kept from pass to pass, so
    // reading a pass's rows allocates nothing once they have grown to a pass's size.
    std::vector<Row> m_rows;
    std::vector<Value> m_values;
    std::vector<char> m_bytes;
    bool m_valid = false;
};
