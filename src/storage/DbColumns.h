#pragma once

#include "storage/DbSchema.h"

// Shorthands the table definitions are written in: one column of a type, named in Latin-1.
namespace DbColumns {

inline DbColumn str(const char *name, int size)
{
    return {QString::fromLatin1(name), DbColumnType::String, size};
}
inline DbColumn integer(const char *name)
{
    return {QString::fromLatin1(name), DbColumnType::Integer};
}
inline DbColumn largeInt(const char *name)
{
    return {QString::fromLatin1(name), DbColumnType::LargeInt};
}
inline DbColumn real(const char *name)
{
    return {QString::fromLatin1(name), DbColumnType::Float};
}
inline DbColumn boolean(const char *name)
{
    return {QString::fromLatin1(name), DbColumnType::Boolean};
}
inline DbColumn dateTime(const char *name)
{
    return {QString::fromLatin1(name), DbColumnType::DateTime};
}
inline DbColumn memo(const char *name)
{
    return {QString::fromLatin1(name), DbColumnType::Memo};
}

} // namespace DbColumns
