/*
 * Reads typed members out of a parsed JSON object, each getter in the same order: look up the
 * name, test the kind, and only then assign. An absent member and one of the wrong kind give the
 * same false, so callers cannot tell them apart.
 */
#include "bridge/json/JsonGetters.h"

#include "bridge/json/JsonDateTime.h"
#include "bridge/json/TJsonObject.h"

bool TryGetNumber(const TJsonObject &object, QAnyStringView name, double &value)
{
    const TJson *member = object.GetMember(name);
    // Nothing is converted: a number in quotes is a string member and is refused.
    if (!member || !member->IsNumber())
        return false;
    value = member->AsNumber();
    return true;
}

bool TryGetString(const TJsonObject &object, QAnyStringView name, QString &value)
{
    const TJson *member = object.GetMember(name);
    if (!member || !member->IsString())
        return false;
    value = member->AsString();
    return true;
}

bool TryGetBoolean(const TJsonObject &object, QAnyStringView name, bool &value)
{
    const TJson *member = object.GetMember(name);
    if (!member || !member->IsBoolean())
        return false;
    value = member->AsBoolean();
    return true;
}

bool TryGetObject(const TJsonObject &object, QAnyStringView name, const TJsonObject *&value)
{
    const TJson *member = object.GetMember(name);
    if (!member || !member->IsObject())
        return false;
    // The cast relies on the IsObject test above. No copy is made, so the pointer is good only
    // while the parsed record lives.
    value = static_cast<const TJsonObject *>(member);
    return true;
}

bool TryGetDateTime(const TJsonObject &object, QAnyStringView name, double &value)
{
    const TJson *member = object.GetMember(name);
    int offset = 0;
    // The zone offset is read and dropped; a string that is no date-time counts like a missing
    // member.
    return member && member->IsString() && TryParseJsonDateTime(member->AsString(), value, offset);
}

QString TireTypeLetter(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("P");
    case 1:
        return QStringLiteral("A");
    case 2:
        return QStringLiteral("W");
    default:
        return QStringLiteral("U");
    }
}
