/*
 * Builds the timed records and comments that the bridge sends, and frames a record's type and JSON
 * as one line of text.
 */
#include "bridgesim/TimedRecord.h"

#include <QJsonDocument>

namespace bridgesim {

TimedRecord makeRecord(feedsim::SimTime time, qint64 run, QByteArray type, const QJsonObject &json,
                       Channel channel)
{
    const QJsonValue id = json.value(QLatin1String("Id"));
    // A text Id and a number with the same digits give the same key: "7" and 7 both become 7. A
    // missing Id gives 0, the default of toInteger().
    QByteArray key = id.isString() ? id.toString().toUtf8() : QByteArray::number(id.toInteger());
    return {time,           run,
            channel,        std::move(type),
            std::move(key), QJsonDocument(json).toJson(QJsonDocument::Compact)};
}

TimedRecord makeComment(feedsim::SimTime time, qint64 run, const QByteArray &text)
{
    return {time, run, Channel::Timing, {}, {}, "#Comment " + text};
}

QByteArray recordLine(QByteArrayView type, QByteArrayView json, bool collection)
{
    QByteArray line;
    line.reserve(1 + RecordPrefix.size() + type.size() + 1 + json.size());
    line.append(collection ? '*' : '+').append(RecordPrefix).append(type).append(':').append(json);
    return line;
}

} // namespace bridgesim
