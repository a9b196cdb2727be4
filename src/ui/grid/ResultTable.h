#pragma once

#include "ui/grid/TextPool.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

// The in-memory table behind a report window (time cards, split analysis, lap times, scoreboards, strategy
// reports): typed fields stored column by column with their nulls, rows numbered from 0 in the order they
// were appended and never moved, named sort indexes, a filter, and the ordered and filtered view the grid
// shows. A "Show All Cars" time card of a 24-hour race holds some 65,000 rows of 45 fields, so nothing is
// kept per cell but the value itself, and a write touches only what it changes:
// - only the current index is kept in order; a write to one of its fields or a new row is merged in when
//   the view is next read, without sorting the view again, and a row whose new value leaves it in place
//   stays where it is;
// - key look-ups (locate, upsert) go through a hash per key, kept as its fields are written.
//
//   ResultTable laps;
//   const int car = laps.addField(QStringLiteral("Car"), ResultTable::Text, 6);
//   const int time = laps.addField(QStringLiteral("ElapsedTime"), ResultTable::Float);
//   laps.addIndex(QStringLiteral("ElapsedTime"), {{time}});
//   laps.setCurrentIndex(QStringLiteral("ElapsedTime"));
//   const int row = laps.upsert({car, time}, {QStringLiteral("12"), 754.25});
//   laps.setNumber(row, laps.fieldIndex(u"LapTime"), 83.456);
class ResultTable
{
public:
    enum FieldType {
        AutoIncrement, // 64-bit, numbered from 1 as rows are appended
        Integer,       // 32-bit; a wider value takes the nearest limit
        LargeInt,      // 64-bit
        Float,
        DateTime,
        Boolean,
        Text, // at most `size` characters (0: no limit); a longer text is cut
    };

    struct Field
    {
        QString name;
        FieldType type = Integer;
        int size = 0;
    };

    struct IndexKey
    {
        int field = -1;
        bool descending = false;
        bool caseInsensitive = false; // text fields
    };
    struct Index
    {
        QString name;
        QList<IndexKey> keys;
    };

    // A row stays in the view while this holds. It may read only the row's fields: it is asked again for a
    // row when one of the row's fields changes, and for every row when a filter is set.
    using Filter = std::function<bool(const ResultTable &table, int row)>;

    explicit ResultTable(const QString &name = {});
    ~ResultTable();
    ResultTable(ResultTable &&) noexcept;
    ResultTable &operator=(ResultTable &&) noexcept;
    ResultTable(const ResultTable &) = delete;
    ResultTable &operator=(const ResultTable &) = delete;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // Structure. A field added to a table with rows is null in all of them.
    int addField(const QString &name, FieldType type, int size = 0);
    const QList<Field> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // Matched without regard to case; -1 when the table has no such field.
    int fieldIndex(QStringView name) const;
    // "Car;ElapsedTime": the fields of a key text in order; an unknown name gives -1 in its place.
    QList<int> fieldIndexes(QStringView names) const;

    // False, changing nothing, for a name the table already has or an unknown field.
    bool addIndex(const QString &name, const QList<IndexKey> &keys);
    const QList<Index> &indexes() const { return m_indexes; }
    int indexOf(QStringView name) const;
    // The view follows this index from now on; an empty name orders rows as they were appended. False,
    // changing nothing, for an unknown name.
    bool setCurrentIndex(const QString &name);
    QString currentIndex() const;

    // Null: every row shows.
    void setFilter(Filter filter);
    bool isFiltered() const { return bool(m_filter); }

    // Rows go; fields, indexes, the current index and the filter stay.
    void empty();
    // Rows, fields, indexes and the filter go.
    void drop();

    int rowCount() const { return m_rowCount; }
    // A new row, every field null but the auto-increment ones. Its number.
    int appendRow();

    // Values. A row or field out of range reads as null and is not written.
    bool isNull(int row, int field) const;
    qint64 integer(int row, int field) const; // 0 when null; floats are truncated
    double number(int row, int field) const;  // 0 when null
    bool boolean(int row, int field) const;   // false when null
    QString text(int row, int field) const;   // empty when null; other types as their value's text
    QDateTime dateTime(int row, int field) const;
    // The typed value: qint32 or qint64, double, bool, QDateTime or QString; an invalid QVariant when null.
    QVariant value(int row, int field) const;

    // Writes convert to the field's type; writing the value a cell holds changes nothing.
    void setNull(int row, int field);
    void setInteger(int row, int field, qint64 value);
    void setNumber(int row, int field, double value);
    void setBoolean(int row, int field, bool value);
    void setText(int row, int field, QStringView value);
    void setDateTime(int row, int field, const QDateTime &value);
    // Null for an invalid or null QVariant.
    void setValue(int row, int field, const QVariant &value);

    // A number the row is given when it is appended and again after every write that changes it, never given
    // to another row of any table: a copy of the row made when it had this stamp still holds its values. 0
    // for a row out of range.
    quint64 rowStamp(int row) const;

    // The first row (the lowest number) whose key fields hold exactly these values, compared as they would
    // be stored; -1 when none does or the fields and values do not pair up.
    int locate(const QList<int> &fields, const QVariantList &values) const;
    // That row, or a new one holding the key values; `appended` tells which.
    int upsert(const QList<int> &fields, const QVariantList &values, bool *appended = nullptr);

    // The view: the rows that pass the filter in the current index's order, ties in row order. Positions
    // count from 1.
    int viewCount() const;
    // The row at that position; -1 outside the view.
    int viewRow(int position) const;
    // The row's position; 0 when the filter hides it.
    int position(int row) const;
    const std::vector<int> &viewRows() const;

    // How the view changed since the last call: rows that came into it (new or no longer filtered out),
    // or, when `reordered`, anything else (a shown row moved or left, the order or the filter changed).
    // The model over the table announces the first as inserted rows and resets for the second.
    struct ViewChanges
    {
        bool reordered = false;
        std::vector<int> enteredRows;
    };
    ViewChanges takeViewChanges();

    // What the table holds in memory, in bytes.
    qint64 memoryBytes() const;

private:
    struct Column;
    struct Cell;
    struct KeyHash;

    bool validCell(int row, int field) const;
    Cell cellAt(int row, int field) const;
    // The cell a value is stored as in the field: converted to the field's type, a text cut to the field's
    // width. A text the field does not hold yet is added, or, for a look-up, gives nothing.
    Cell storedCell(int field, const QVariant &value);
    std::optional<Cell> lookupCell(int field, const QVariant &value) const;
    // Stores the cell unless the row holds it already; keys and view follow.
    void put(int row, int field, const Cell &cell);
    void markForView(int row);
    void ensureView() const;
    void rebuildView() const;
    bool viewOrdered(int a, int b) const;
    bool passes(int row) const;
    int compareCells(const IndexKey &key, int a, int b) const;
    KeyHash &keyHash(const QList<int> &fields) const;
    size_t hashRow(const KeyHash &key, int row) const;
    void insertKey(KeyHash &key, int row) const;
    void placeKey(KeyHash &key, int row) const;
    void removeKey(KeyHash &key, int row) const;
    void rebuildKey(KeyHash &key) const;
    void compactText(int field);

    QString m_name;
    QList<Field> m_fields;
    std::vector<Column> m_columns;
    int m_rowCount = 0;
    qint64 m_nextAutoIncrement = 1;
    QList<Index> m_indexes;
    int m_currentIndex = -1;
    Filter m_filter;
    mutable std::vector<KeyHash> m_keys;
    // Each row's stamp, 0 until it is asked for after the row was appended or changed: a write marks the row,
    // and the shared count of stamps, whose atomic step would hold up every read from memory around it, moves
    // at most once between two looks at the row.
    mutable std::vector<quint64> m_rowStamps;

    // The view and what is pending for it. Row flags: Pending (changed since the view was last ordered),
    // Entered (came into the view after the last takeViewChanges()).
    mutable std::vector<int> m_view;
    mutable bool m_viewValid = false;
    mutable std::vector<int> m_pending;
    mutable std::vector<quint8> m_rowFlags;
    mutable int m_rowsInView = 0; // rows below this number were considered by the view
    mutable std::vector<int> m_entered;
    mutable bool m_reordered = true;
};

// The index of the table on `field1` and, when `field2` is not empty, `field2` as second key: a field text
// ending in " DESC" sorts descending; text compares without regard to case. Made when the table has none
// of that shape; its name, to give setCurrentIndex(). Empty, with the reason in `error`, when a field is
// unknown or `field1` is empty.
QString FindOrCreateSortIndex(const QString &field1, const QString &field2, ResultTable &table,
                              QString *error = nullptr);
