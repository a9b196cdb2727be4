/*
 * Turns a text message into either session values or a line in CrossingStatusText. A points list
 * is recognised first and leaves the status text alone. For other texts the category is tested
 * before the mode, and together they decide the time shown and whether the result is an
 * announcement.
 */
#include "common/DateTimeValue.h"
#include "common/NumberText.h"
#include "feed/FeedFieldError.h"
#include "feed/FeedFields.h"
#include "feed/FeedText.h"
#include "feed/TTimeGear.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

namespace {

// Text follows Category as 7, which makes FieldCount 8, the count handed to FeedFields.
enum Field { Mode = 1, Time = 4, Category = 6, Text, FieldCount };

const QString PointsPrefix = QStringLiteral("Manufacturer Points:");

// Cuts `text` up to the first `separator` (dropped); the whole text when there is none.
QString cut(QString &text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    const QString head = at < 0 ? text : text.left(at);
    text = at < 0 ? QString() : text.mid(at + 1);
    return head;
}

// "Manufacturer Points: Name value, Name value, ...": each value into the session's value of that name.
void readPoints(QString text)
{
    DynArray<TValuePair> &values = LiveSessionInfo.Values;
    // Drops the prefix. From " Aa 12, Bb 9" the loop then reads Aa = 12 and Bb = 9; the last value
    // has no comma, so cut empties the text and the loop ends.
    cut(text, u':');
    while (!text.isEmpty()) {
        // Without this, the blank after a comma would be taken as the end of an empty name.
        text = text.trimmed();
        const QString name = cut(text, u' ').trimmed();
        const QString value = cut(text, u',').trimmed();
        qsizetype i = 0;
        while (i < values.size() && values[i].Name != name)
            ++i;
        // A new name is appended; a known one just has its value overwritten.
        if (i == values.size()) {
            values.setLength(i + 1);
            values[i].Name = name;
        }
        values[i].Value = value;
    }
}

} // namespace

FeedResult TTimeGear::ProcessTextMessage(const QByteArray &message)
{
    const FeedFields fields(message, FieldCount);
    TSessionInfo &session = LiveSessionInfo;
    // An unreadable time shows as midnight.
    double dateTime = TodayDateTimeValue();
    try {
        dateTime = UnixTimeToDateTime(fields.number(Time, decimalProtocol()));
    } catch (const FeedFieldError &) {
    }
    const QString mode = QString::fromLatin1(fields[Mode].trimmed());
    const QString category = QString::fromLatin1(fields[Category].trimmed());
    QString text = fromFeedText(fields[Text].trimmed());
    if (text.isEmpty())
        text = category;

    if (text.startsWith(PointsPrefix)) {
        readPoints(text);
        return FeedResult(FeedResult::Kind::EndPass);
    }
    const QString timed = ClockTimeText(dateTime) + QStringLiteral(" - ") + text;
    // These categories return before the mode is looked at, so their texts leave PitStatus
    // unchanged.
    if (category == u"P" || category == u"T" || category == u"I") {
        CrossingStatusText = timed;
        return FeedResult(FeedResult::Kind::Announcement);
    }
    if (mode == u"N" || mode == u"U") {
        CrossingStatusText = u'[' + session.TimeOfDayText + QStringLiteral("] - ") + text;
        // Upper-casing lets the phrases match in any case; a text with neither phrase keeps the
        // current PitStatus.
        const QString upper = text.toUpper();
        if (upper.contains(QStringLiteral("PITS ARE OPEN")))
            session.PitStatus = u'O';
        else if (upper.contains(QStringLiteral("PITS ARE CLOSED")))
            session.PitStatus = u'C';
        return FeedResult(FeedResult::Kind::Announcement);
    }
    CrossingStatusText = timed;
    return FeedResult(FeedResult::Kind::Nothing);
}
