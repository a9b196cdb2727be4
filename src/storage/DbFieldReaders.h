#pragma once

#include "storage/DbCursor.h"

#include <QString>
#include <cstdint>

// Reading a row into the model: a field takes a column's value only when the column exists and is not
// NULL; otherwise it keeps what it held. An integer that does not fit a 32-bit field is an error (false,
// field unchanged); a real read into an integer field is rounded half to even.
bool applyColumn(const QVariant &value, int32_t &field);
bool applyColumn(const QVariant &value, int64_t &field);
bool applyColumn(const QVariant &value, double &field);
bool applyColumn(const QVariant &value, bool &field);
bool applyColumn(const QVariant &value, QString &field);

template <typename Field> bool applyColumn(const DbCursor &cursor, QStringView column, Field &field)
{
    return applyColumn(cursor.value(column), field);
}

template <typename Field> bool applyColumn(const DbRow &row, QStringView column, Field &field)
{
    return applyColumn(row.value(column), field);
}
