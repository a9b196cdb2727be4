#pragma once

// What ResultTable keeps per field and per key, and its look-up by name; seen only by its own sources.

#include "ui/grid/ResultTable.h"

#include <QHashFunctions>
#include <bit>

// The position of the field or index of that name, matched without regard to case; -1 when none has it.
template <typename Named> int IndexOfName(const QList<Named> &list, QStringView name)
{
    for (int at = 0; at < list.size(); ++at)
        if (name.compare(list[at].name, Qt::CaseInsensitive) == 0)
            return at;
    return -1;
}

// One field's cells: the vector of its type, and for every type but text a null mark per row (a text cell
// is null when it holds text number 0).
struct ResultTable::Column
{
    std::vector<qint32> int32;   // Integer
    std::vector<qint64> int64;   // LargeInt, AutoIncrement, DateTime (ms since the epoch, UTC)
    std::vector<double> float64; // Float
    std::vector<quint8> bytes;   // Boolean
    std::vector<quint32> texts;  // Text: numbers in `pool`
    TextPool pool;
    std::vector<bool> nulls;
    mutable bool keyed = false; // a key hash holds this field (made by a look-up)
    bool ordersView = false;    // the current index sorts by this field

    // Appends a null cell for a new row.
    void appendNull(FieldType type)
    {
        switch (type) {
        case Integer:
            int32.push_back(0);
            break;
        case AutoIncrement:
        case LargeInt:
        case DateTime:
            int64.push_back(0);
            break;
        case Float:
            float64.push_back(0);
            break;
        case Boolean:
            bytes.push_back(0);
            break;
        case Text:
            texts.push_back(0);
            break;
        }
        if (type != Text)
            nulls.push_back(true);
    }

    // The cells go; what the table knows of the field stays.
    void clear()
    {
        int32 = {};
        int64 = {};
        float64 = {};
        bytes = {};
        texts = {};
        pool.clear();
        nulls = {};
    }

    qint64 memoryBytes() const
    {
        return qint64(int32.capacity() * sizeof(qint32) + int64.capacity() * sizeof(qint64) +
                      float64.capacity() * sizeof(double) + bytes.capacity() +
                      texts.capacity() * sizeof(quint32) + nulls.capacity() / 8) +
               pool.memoryBytes();
    }
};

// A cell as the table stores it, whatever its type: the integer, the double's bits, the Boolean or the text
// number. Equal values have equal bits, so keys hash and compare on them.
struct ResultTable::Cell
{
    bool null = true;
    quint64 bits = 0;

    static Cell ofInteger(qint64 value) { return {false, quint64(value)}; }
    static Cell ofDouble(double value)
    {
        // -0.0 is stored as 0.0: the two compare equal, so they must hash alike.
        return {false, std::bit_cast<quint64>(value == 0 ? 0.0 : value)};
    }
    double toDouble() const { return std::bit_cast<double>(bits); }
    size_t hash() const { return null ? size_t(0x5bd1e995) : qHash(bits); }
    // Folds the next cell's hash into a key's.
    static size_t combine(size_t seed, size_t hash)
    {
        return seed ^ (hash + 0x9e3779b9 + (seed << 6) + (seed >> 2));
    }
    bool operator==(const Cell &) const = default;
};

// The rows by their values in some fields, for locate and upsert: open addressing over row numbers (-1 a
// free slot), never more than half full, hashed from the rows' stored cells.
struct ResultTable::KeyHash
{
    QList<int> fields;
    std::vector<int> slots;
    int count = 0;
};
