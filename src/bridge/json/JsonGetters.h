#pragma once

#include <QAnyStringView>
#include <QString>

class TJsonObject;

// How the bridge's record decoders read a member: true, and the value set, only when the object has a member
// of that name (the last one) and it is of the wanted kind; otherwise false, and the value keeps what it
// held, so a decoder keeps what its row holds for a missing or odd member.
bool TryGetNumber(const TJsonObject &object, QAnyStringView name, double &value);
bool TryGetString(const TJsonObject &object, QAnyStringView name, QString &value);
bool TryGetBoolean(const TJsonObject &object, QAnyStringView name, bool &value);
// The member object itself, owned by the parsed record.
bool TryGetObject(const TJsonObject &object, QAnyStringView name, const TJsonObject *&value);
// A string in the JSON date/time form; its clock value as written.
bool TryGetDateTime(const TJsonObject &object, QAnyStringView name, double &value);

// The letter the program stores for the bridge's tyre type: 0 "P", 1 "A", 2 "W", any other "U".
QString TireTypeLetter(int index);
