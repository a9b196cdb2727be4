/*
 * Reads a weather message into the session and onto the timelines, then logs the result.
 * ProcessWeather takes the fixed header fields first, then a variable number of sensor pairs, then
 * the heat index and dew point that follow the pairs. An empty or malformed value read through
 * readHex leaves the earlier reading in place. The log and the optional database row come last, so
 * they hold the readings of this message.
 */
#include "common/DateTimeValue.h"
#include "feed/FeedFieldError.h"
#include "feed/FeedFields.h"
#include "feed/FeedTimeLines.h"
#include "feed/TTimeGear.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/WeatherLog.h"

#include <array>

namespace {

// FieldCount is 11, the number of header fields; the sensor pairs start right after them.
enum Field {
    ReadingTime = 4,
    Ambient,
    Humidity,
    Pressure,
    WindSpeed,
    WindDirection,
    SensorCount,
    FieldCount
};

QByteArray trimmed(const FeedFields &fields, int index)
{
    return fields[index].trimmed();
}

// Stores a hexadecimal value when the field holds one; an empty or malformed one keeps the old value.
void readHex(const QByteArray &field, double &value, double scale = 1.0)
{
    if (field.isEmpty())
        return;
    try {
        // The assignment happens only once the conversion has succeeded, so a throw leaves the old
        // value. With scale 100 the field "0BB8" is 3000 and gives 30.0.
        value = TTimeGear::FieldToInt(field, true) / scale;
    } catch (const FeedFieldError &) {
    }
}

QString compassText(int direction)
{
    static const std::array<const char *, 16> points = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                                        "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    // Splits 256 steps into 16 points of 16 each: 0 to 15 is N, 64 is E, 255 is NNW. The caller
    // must keep the direction within 0 to 255.
    return QString::fromLatin1(points[direction / 16]);
}

// The readings of the track temperature sensors, each on the timeline of its label.
void readSensors(const FeedFields &head, const FeedFields &pairs, int count)
{
    TSessionInfo &session = LiveSessionInfo;
    // Cleared first so that a line whose sensor is absent from this message does not keep an old
    // reading.
    for (TTimeLine &line : Track.TimeLines) {
        line.TrackTemp = 0;
        line.TrackTempTime = 0;
    }
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromLatin1(pairs[2 * i].trimmed());
        // Hundredths of a degree in hexadecimal: "09C4" is 2500, or 25.0 degrees.
        const double celsius = TTimeGear::FieldToInt(pairs[2 * i + 1].trimmed(), true) / 100.0;
        const int index = FindOrAddFeedTimeLine(name, QStringLiteral("ProcessWeather"));
        if (index >= 0) {
            TTimeLine &line = Track.TimeLines[index];
            line.TrackTemp = celsius;
            try {
                const double ticks = TTimeGear::FieldToInt(trimmed(head, ReadingTime), true);
                // Ticks become a fraction of a day: at 10 ticks per millisecond, 432000000 ticks
                // are 43200 seconds, or 0.5.
                line.TrackTempTime = TodayDateTimeValue() + ticks / 1000 / session.TicksPerMs / 86400;
            } catch (const FeedFieldError &) {
                CrossingStatusText = QStringLiteral("Error processing Timestamp");
            }
        }
        // A sensor without a timeline still counts towards the mean.
        sum += celsius;
    }
    if (count > 0) {
        const double mean = sum / count;
        // The mean is Celsius and converted only for a session that is not metric: 25 becomes 77.
        // Without sensors the previous track temperature stays.
        session.TrackTemp = session.Metric ? mean : mean * 9 / 5 + 32;
    }
}

void writeWeatherRow(TTimeGear &decoder)
{
    DbTable table = decoder.sessionTable(u"Weather");
    if (!table.isValid())
        return;
    const TSessionInfo &s = LiveSessionInfo;
    // When no time of day is set, it is derived from the tick count as a fraction of a day.
    const double tod = s.TimeOfDay > 0 ? s.TimeOfDay : double(s.TimeOfDayTicks) / 1000 / s.TicksPerMs / 86400;
    const qint64 written = table.insert({
        {QStringLiteral("TrackStatus"), s.TrackStatus},
        {QStringLiteral("TOD"), tod},
        {QStringLiteral("ElapsedTime"), s.ElapsedSeconds},
        {QStringLiteral("TrackTemp"), s.TrackTemp},
        {QStringLiteral("AmbientTemp"), s.AmbTemp},
        {QStringLiteral("Pressure"), s.Pressure},
        {QStringLiteral("Humidity"), s.Humidity},
        {QStringLiteral("WindSpeed"), s.WindSpeed},
        {QStringLiteral("WindDirection"), s.WindDirection},
        {QStringLiteral("DewPoint"), s.DewPoint},
        {QStringLiteral("HeatIndex"), s.HeatIndex},
    });
    // A failed insert is only logged; the message still counts as processed.
    if (written == DbTable::Failed)
        LogFile().writeError(QStringLiteral("ProcessWeather"), QStringLiteral("Weather row not written"));
}

} // namespace

FeedResult TTimeGear::ProcessWeather(const QByteArray &message)
{
    TSessionInfo &session = LiveSessionInfo;
    const FeedFields head(message, FieldCount);
    readHex(trimmed(head, Ambient), session.AmbTemp);
    readHex(trimmed(head, Humidity), session.Humidity, 100.0);
    // Humidity is a fraction; a feed that sends percent in hundredths gives a value above 1.
    if (session.Humidity > 1.0)
        session.Humidity /= 100.0;
    readHex(trimmed(head, Pressure), session.Pressure, 100.0);
    readHex(trimmed(head, WindSpeed), session.WindSpeed);
    const QByteArray direction = trimmed(head, WindDirection);
    if (!direction.isEmpty()) {
        const int value = FieldToInt(direction, true);
        // A value outside the range keeps the previous direction and protects the table lookup in
        // compassText.
        if (value >= 0 && value <= 255)
            session.WindDirection = compassText(value);
    }

    // Stays 0 when the count is unreadable, which leaves a message without sensors.
    int count = 0;
    try {
        count = FieldToInt(trimmed(head, SensorCount), false);
    } catch (const FeedFieldError &) {
    }
    // Limited to the pairs that can be present: 6 announced with 4 fields left gives 2.
    count = std::clamp(count, 0, head.fieldsLeft() / 2);
    // The two extra fields are the heat index and the dew point: with 3 sensors the pairs fill 0
    // to 5, and these are 6 and 7.
    const FeedFields pairs(head.rest(), 2 * count + 2);
    readSensors(head, pairs, count);
    readHex(pairs[2 * count].trimmed(), session.HeatIndex);
    readHex(pairs[2 * count + 1].trimmed(), session.DewPoint);

    WriteWeatherLog(session, false);
    if (WriteToDatabase)
        writeWeatherRow(*this);
    return FeedResult(FeedResult::Kind::WeatherChanged);
}
