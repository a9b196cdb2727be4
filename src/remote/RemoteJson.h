#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The messages of the remote-support link: a JSON object per frame. What arrives is read with QJsonDocument
// (any JSON object in UTF-8); what is sent is written by RemoteMessage, in the member order the message
// defines and as plain ASCII.

// A JSON object to send, keeping its members in the order they were set.
class RemoteMessage
{
public:
    RemoteMessage() = default;

    // Sets a member; one set before keeps its place.
    RemoteMessage &set(const QString &name, const QJsonValue &value);

    // Compact JSON without white space; every control character and every character above U+007F is
    // written as an escape, so the text is ASCII. Nested objects keep QJsonObject's own order.
    QByteArray toJson() const;
    QJsonObject toObject() const;

private:
    QList<QPair<QString, QJsonValue>> m_members;
};

// A message holding only "cmd": `name`.
RemoteMessage NewCommand(const QString &name);

// The object `text` holds; nothing when it is not valid JSON or not an object.
std::optional<QJsonObject> ParseJsonObject(const QString &text);

// Member `name` as text: a string's characters, a number's or boolean's JSON text; `fallback` when missing.
QString JsonStr(const QJsonObject &object, const QString &name, const QString &fallback = {});
// Member `name` as an integer; `fallback` when missing or not an integer in range.
int JsonInt(const QJsonObject &object, const QString &name, int fallback);
// The same for 64 bits, exact over the whole range; 0 when missing or not an integer.
qint64 JsonInt64(const QJsonObject &object, const QString &name);
// `fallback` when missing or empty; otherwise true exactly for "true" in any letter case or "1".
bool JsonBool(const QJsonObject &object, const QString &name, bool fallback);

// Standard Base64 with padding and no line breaks.
QString BytesToBase64(const QByteArray &bytes);
QByteArray Base64ToBytes(const QString &text);
