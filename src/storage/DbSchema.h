#pragma once

#include <QAnyStringView>
#include <QList>
#include <QString>
#include <bit>
#include <cstring>
#include <limits>

// Column types of the tables; every table's first column is the AutoInc IDX. Memo is text of any length.
enum class DbColumnType { AutoInc, String, Integer, LargeInt, Float, Boolean, DateTime, Memo };

// One bit per column: a row buffer, a prepared statement and a table's columns in its file mark their
// columns in it. The widest table (the bridge's Results) has 66 columns.
using DbColumnMask = unsigned __int128;
constexpr int MaxTableColumns = 128;
inline DbColumnMask columnBit(int column)
{
    return DbColumnMask(1) << column;
}
inline int columnCount(DbColumnMask mask)
{
    return std::popcount(quint64(mask)) + std::popcount(quint64(mask >> 64));
}
// Calls f(column) for the columns of the mask in column order, skipping the others at once.
template <class F> void forEachColumn(DbColumnMask mask, F &&f)
{
    for (; mask != 0; mask &= mask - 1) {
        const quint64 low = quint64(mask);
        f(low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(quint64(mask >> 64)));
    }
}

struct DbColumn
{
    QString name;
    DbColumnType type = DbColumnType::Integer;
    int size = 0; // String(n): at most n characters are kept

    QString sqlType() const;
    bool isText() const { return type == DbColumnType::String || type == DbColumnType::Memo; }
    qsizetype textLimit() const
    {
        return type == DbColumnType::Memo ? std::numeric_limits<qsizetype>::max() : qsizetype(size);
    }
};

struct DbIndexField
{
    QString column;
    bool descending = false;
    bool caseInsensitive = false;
};

struct DbIndex
{
    QString name; // the name the program uses ("Rank", "RRank"); in SQLite it is <Table>_<name>
    QList<DbIndexField> fields;
    bool primary = false;
};

// Which rule a table follows when the session database is opened.
enum class DbTableGroup {
    Session,    // follows the in-memory option and the clear flag
    Persistent, // always on disk in the session file; only PitStops is emptied, by the clear flag
    Weather,    // follows the in-memory option, never emptied, lives in the weather database
    Scratch,    // a window's own working table, private to one connection
};

// Exact comparison of a catalogue name with a name as a caller wrote it (UTF-16, Latin-1 or UTF-8).
// Catalogue names are ASCII, so a name that equals one has as many units as it has characters, and
// comparing each unit with the catalogue's tells them apart without decoding.
template <class View> bool IsSameColumnName(const QString &catalogueName, View name)
{
    if (catalogueName.size() != name.size())
        return false;
    const QChar *known = catalogueName.constData();
    const auto *units = name.data();
    if constexpr (sizeof(*units) == sizeof(QChar)) {
        return std::memcmp(known, units, size_t(name.size()) * sizeof(QChar)) == 0;
    } else {
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (known[i].unicode() != static_cast<unsigned char>(units[i]))
                return false;
        }
        return true;
    }
}

struct DbTableDef
{
    QString name;
    DbTableGroup group = DbTableGroup::Session;
    QList<DbColumn> columns;
    QList<DbIndex> indexes;
    QString currentIndex; // the order a cursor walks in unless told otherwise; empty: IDX

    // Case-insensitive, as SQL names are; -1 when absent. `from` is where the search starts: the column
    // after the one set last is the likely next one.
    int columnIndex(QAnyStringView column, int from = 0) const;
    // Whether column `index` is spelt exactly `column`: a row writer asks it for every column it sets.
    bool isColumnNamed(int index, QAnyStringView column) const
    {
        return index >= 0 && index < columns.size() &&
               column.visit([&](auto view) { return IsSameColumnName(columns.at(index).name, view); });
    }
    const DbIndex *index(QStringView indexName) const;
    QString sqlIndexName(const DbIndex &index) const { return name + u'_' + index.name; }
    // An index that only restates the IDX order has no SQLite index of its own: IDX is the rowid.
    static bool isRowidOrder(const DbIndex &index);
};

// Field lists as the program writes them ("Laps,ElapsedTime", "Number, StartTime, EndTime",
// "SessionCode;Number"): names split at ";" or "," with blanks trimmed.
QStringList splitFieldList(QStringView fields);

DbIndex makeIndex(const QString &name, QStringView fields, QStringView descendingFields = {},
                  bool primary = false);

// The fourteen tables of the session and weather databases, in the order they are prepared.
const QList<DbTableDef> &sessionSchema();
const DbTableDef *findSessionTable(QStringView name);
// The table of `catalogue` named `name` without regard to case, or null.
const DbTableDef *findTable(const QList<DbTableDef> &catalogue, QStringView name);

// SQL text of an identifier from the catalogue; never called with data.
QString quoteIdentifier(QStringView identifier);
