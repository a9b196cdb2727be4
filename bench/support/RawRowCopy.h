#pragma once

#include "support/PlainSessionFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <sqlite3.h>
#include <vector>

// The baseline of decoding with logging: the very rows a session wrote, inserted into the same tables of
// another session file with the SQLite C interface alone (OpenPlainSessionFile; one prepared statement per
// table, the stored values bound as they are). After each input pass the rows the pass added to the session
// file are read, outside the time taken, and inserted in one transaction of their own; a row the pass
// inserted and then edited is inserted as it ended.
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
        }
        sqlite3_close(m_from);
        sqlite3_close(m_to);
    }
    RawRowCopy(const RawRowCopy &) = delete;
    RawRowCopy &operator=(const RawRowCopy &) = delete;

    bool isValid() const { return m_valid; }

    // Inserts the rows added since the last pass in one transaction; the seconds the inserts took.
    double insertPass()
    {
        std::vector<Row> rows;
        for (Table &table : m_tables)
            readNewRows(table, rows);
        const auto start = std::chrono::steady_clock::now();
        sqlite3_exec(m_to, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const Row &row : rows) {
            for (int i = 0; i < int(row.values.size()); ++i)
                sqlite3_bind_value(row.table->insert, i + 1, row.values[i]);
            sqlite3_step(row.table->insert);
            sqlite3_reset(row.table->insert);
        }
        sqlite3_exec(m_to, "COMMIT", nullptr, nullptr, nullptr);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (Row &row : rows) {
            for (sqlite3_value *value : row.values)
                sqlite3_value_free(value);
        }
        return seconds;
    }

private:
    struct Table
    {
        sqlite3_stmt *read = nullptr;   // the rows after an IDX, every column but IDX
        sqlite3_stmt *insert = nullptr; // every column but IDX, which the copy numbers itself
        sqlite3_int64 lastIdx = 0;
    };
    struct Row
    {
        Table *table = nullptr;
        std::vector<sqlite3_value *> values;
    };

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
        const QByteArray insert = "INSERT INTO " + quoted + " (" + list + ") VALUES (" +
                                  QByteArray("?, ").repeated(columns.size() - 1) + "?)";
        Table table;
        sqlite3_prepare_v2(m_from, read.constData(), -1, &table.read, nullptr);
        sqlite3_prepare_v2(m_to, insert.constData(), -1, &table.insert, nullptr);
        if (table.read && table.insert)
            m_tables.push_back(table);
        else {
            sqlite3_finalize(table.read);
            sqlite3_finalize(table.insert);
        }
    }

    void readNewRows(Table &table, std::vector<Row> &rows)
    {
        sqlite3_bind_int64(table.read, 1, table.lastIdx);
        const int columns = sqlite3_column_count(table.read);
        while (sqlite3_step(table.read) == SQLITE_ROW) {
            table.lastIdx = sqlite3_column_int64(table.read, 0);
            Row row{&table, {}};
            row.values.reserve(columns - 1);
            for (int i = 1; i < columns; ++i)
                row.values.push_back(sqlite3_value_dup(sqlite3_column_value(table.read, i)));
            rows.push_back(std::move(row));
        }
        sqlite3_reset(table.read);
    }

    sqlite3 *m_from = nullptr;
    sqlite3 *m_to = nullptr;
    std::vector<Table> m_tables;
    bool m_valid = false;
};
