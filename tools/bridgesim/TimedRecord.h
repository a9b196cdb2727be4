#pragma once

#include "feedsim/FeedLine.h"

#include <QByteArray>
#include <QJsonObject>

namespace bridgesim {

// The two helpers: the timing bridge serves everything but telemetry, the telemetry bridge the telemetry.
enum class Channel { Timing, Telemetry };

inline constexpr QByteArrayView RecordPrefix = "GaskornSchema.Types.";

// One line the helper sends at a time of the race: a record, or a comment when `type` is empty.
struct TimedRecord
{
    feedsim::SimTime time = 0;
    qint64 run = 0; // 0: not of one run (runs, the event, the track, the field)
    Channel channel = Channel::Timing;
    QByteArray type;
    QByteArray key;  // the record's Id as text: a later record of the same key replaces it
    QByteArray json; // compact JSON text; for a comment, the whole line
};

// A record written compactly by Qt's own JSON writer, keyed by its "Id".
TimedRecord makeRecord(feedsim::SimTime time, qint64 run, QByteArray type, const QJsonObject &json,
                       Channel channel = Channel::Timing);
TimedRecord makeComment(feedsim::SimTime time, qint64 run, const QByteArray &text);

// "+GaskornSchema.Types.<Type>:" + JSON for a live record, "*..." for one of a collection being sent again.
QByteArray recordLine(QByteArrayView type, QByteArrayView json, bool collection);

} // namespace bridgesim
