/*
 * Builds the serializer's exceptions, turning a type kind or a pair of numbers into the message
 * while keeping the raw values for the handler.
 */
#include "storage/VelDynamicErrors.h"

QString typeKindName(TypeKind kind)
{
    switch (kind) {
    case TypeKind::LString:
        return QStringLiteral("tkLString");
    case TypeKind::WString:
        return QStringLiteral("tkWString");
    case TypeKind::UString:
        return QStringLiteral("tkUString");
    case TypeKind::Array:
        return QStringLiteral("tkArray");
    case TypeKind::Record:
        return QStringLiteral("tkRecord");
    case TypeKind::DynArray:
        return QStringLiteral("tkDynArray");
    case TypeKind::Variant:
        return QStringLiteral("tkVariant");
    }
    // Reached only by a value outside the enumeration; the message then ends without a name.
    return QString();
}

// toStdString() gives UTF-8, which message() relies on when it decodes what().
EVelDynamic::EVelDynamic(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

EVelDynamicInvalidType::EVelDynamicInvalidType(TypeKind kind)
    : EVelDynamic(QStringLiteral("Unsupported field type %1").arg(typeKindName(kind)))
    , m_typeKind(kind)
{
}

// A length of 70000 against 65535 reads "Invalid dynamic array size 70000 (max 65535)".
EVelDynamicLimit::EVelDynamicLimit(qint64 length, qint64 maximum)
    : EVelDynamic(QStringLiteral("Invalid dynamic array size %1 (max %2)").arg(length).arg(maximum))
    , m_length(length)
    , m_maximum(maximum)
{
}
