#pragma once

#include <QString>
#include <stdexcept>

// What the record serializer raises: a value it cannot store, a length or count past the stream's limits, a
// stream that takes or gives fewer bytes than asked.

// The kinds of managed values; only the first six can be stored.
enum class TypeKind { LString, WString, UString, Array, Record, DynArray, Variant };
QString typeKindName(TypeKind kind);

class EVelDynamic : public std::runtime_error
{
public:
    explicit EVelDynamic(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

class EVelDynamicInvalidType : public EVelDynamic
{
public:
    explicit EVelDynamicInvalidType(TypeKind kind);
    TypeKind typeKind() const { return m_typeKind; }

private:
    TypeKind m_typeKind;
};

class EVelDynamicLimit : public EVelDynamic
{
public:
    EVelDynamicLimit(qint64 length, qint64 maximum);
    qint64 length() const { return m_length; }
    qint64 maximum() const { return m_maximum; }

private:
    qint64 m_length;
    qint64 m_maximum;
};

class EVelDynamicWordLimit : public EVelDynamicLimit
{
public:
    using EVelDynamicLimit::EVelDynamicLimit;
};

// A stream that takes or gives fewer bytes than asked: "Stream write error" / "Stream read error".
class EStreamError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
