#include "bridge/json/TJsonLiteral.h"

JsonPtr TJsonLiteral::Clone() const
{
    // Literals have nothing to change, and the deleter leaves them alone: the shared instance is its own
    // copy.
    return JsonPtr(const_cast<TJsonLiteral *>(this));
}

void TJsonNull::WriteTo(QString &text) const
{
    text += u"null";
}

void TJsonFalse::WriteTo(QString &text) const
{
    text += u"false";
}

void TJsonTrue::WriteTo(QString &text) const
{
    text += u"true";
}

TJsonNull &JsonNull()
{
    static TJsonNull instance;
    return instance;
}

TJsonFalse &JsonFalse()
{
    static TJsonFalse instance;
    return instance;
}

TJsonTrue &JsonTrue()
{
    static TJsonTrue instance;
    return instance;
}
