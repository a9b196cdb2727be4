/*
 * Writes outgoing JSON by hand and reads incoming JSON through Qt. RemoteMessage collects members
 * with set, and toJson passes each value through writeValue, which recurses into arrays and
 * objects and leaves strings to writeString and numbers to numberText. Incoming text goes through
 * ParseJsonObject, and the Json readers take members from the object. JsonInt, JsonInt64 and
 * JsonBool build on JsonStr, so a number sent as a string reads the same as a bare one.
 */
#include "RemoteJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QVariant>

namespace {

// QJsonValue gives integers and fractions alike the type Double; the variant tells whether it
// holds a 64-bit integer.
bool isInteger(const QJsonValue &value)
{
    return value.toVariant().typeId() == QMetaType::LongLong;
}

QByteArray numberText(const QJsonValue &value)
{
    // Integers must not pass through double, which is exact only up to 2^53: 9007199254740993
    // would come out as 9007199254740992. JsonInt64 relies on this too.
    if (isInteger(value))
        return QByteArray::number(value.toInteger());
    const double number = value.toDouble();
    if (!qIsFinite(number))
        return QByteArrayLiteral("null");
    return QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
}

void writeString(QByteArray &out, const QString &text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Works on UTF-16 units, so a character above U+FFFF becomes two escapes, one per
            // surrogate, as JSON expects. U+00E9 gives the digits 0, 0, e, 9.
            if (u < 0x20 || u >= 0x7f) {
                const char escape[] = {'\\',       'u', Hex[u >> 12], Hex[(u >> 8) & 15], Hex[(u >> 4) & 15],
                                       Hex[u & 15]};
                out.append(escape, sizeof escape);
            } else {
                out += char(u);
            }
        }
    }
    out += '"';
}

void writeValue(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double:
        out += numberText(value);
        break;
    case QJsonValue::String:
        writeString(out, value.toString());
        break;
    case QJsonValue::Array: {
        out += '[';
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                out += ',';
            writeValue(out, array.at(i));
        }
        out += ']';
        break;
    }
    case QJsonValue::Object: {
        out += '{';
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it != object.begin())
                out += ',';
            writeString(out, it.key());
            out += ':';
            writeValue(out, it.value());
        }
        out += '}';
        break;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        break;
    }
}

} // namespace

RemoteMessage &RemoteMessage::set(const QString &name, const QJsonValue &value)
{
    // The search keeps names unique, so toJson never writes the same member twice.
    for (auto &member : m_members) {
        if (member.first == name) {
            member.second = value;
            return *this;
        }
    }
    m_members.append({name, value});
    return *this;
}

QByteArray RemoteMessage::toJson() const
{
    QByteArray out;
    out += '{';
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        if (i > 0)
            out += ',';
        writeString(out, m_members.at(i).first);
        out += ':';
        writeValue(out, m_members.at(i).second);
    }
    out += '}';
    return out;
}

QJsonObject RemoteMessage::toObject() const
{
    QJsonObject object;
    // QJsonObject sorts by key, so the order of the set calls is lost here; insert also drops a
    // member whose value is Undefined, which toJson writes as null.
    for (const auto &member : m_members)
        object.insert(member.first, member.second);
    return object;
}

RemoteMessage NewCommand(const QString &name)
{
    return RemoteMessage().set(QStringLiteral("cmd"), name);
}

std::optional<QJsonObject> ParseJsonObject(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Empty text fails as a parse error; a top-level array parses but is refused here.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString JsonStr(const QJsonObject &object, const QString &name, const QString &fallback)
{
    const QJsonValue value = object.value(name);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return QString::fromLatin1(numberText(value));
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, arrays and objects take the fallback as a missing member does; an empty string is
    // returned as it is.
    default:
        return fallback;
    }
}

int JsonInt(const QJsonObject &object, const QString &name, int fallback)
{
    bool ok = false;
    // The whole text must be an int: "42" and 42 both give 42, while 1.5, true and 3000000000 give
    // the fallback.
    const int number = JsonStr(object, name).toInt(&ok);
    return ok ? number : fallback;
}

qint64 JsonInt64(const QJsonObject &object, const QString &name)
{
    bool ok = false;
    const qint64 number = JsonStr(object, name).toLongLong(&ok);
    return ok ? number : 0;
}

bool JsonBool(const QJsonObject &object, const QString &name, bool fallback)
{
    const QString text = JsonStr(object, name);
    // Null, arrays and objects also arrive here as empty text. Other text, such as "yes" or 0, is
    // false and not the fallback.
    if (text.isEmpty())
        return fallback;
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

QString BytesToBase64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray Base64ToBytes(const QString &text)
{
    // Qt's default decoding skips characters outside the alphabet, so malformed text yields
    // whatever bytes remain and no error.
    return QByteArray::fromBase64(text.toLatin1());
}
