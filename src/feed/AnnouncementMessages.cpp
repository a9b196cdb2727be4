#include "common/DateTimeValue.h"
#include "common/NumberText.h"
#include "common/Tokens.h"
#include "feed/FeedFieldError.h"
#include "feed/FeedFields.h"
#include "feed/TTimeGear.h"
#include "platform/TextLog.h"
#include "session/LapEdits.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QTime>
#include <cmath>
#include <optional>

namespace {

enum AnnouncementField { Mode = 1, Number = 4, Action, Code, Time, Text, AnnouncementFieldCount };
enum InvalidLapField { SessionCode = 3, Car, Transponder, Elapsed, InvalidLapFieldCount };

// Race control numbers its announcements from 0; a larger number is a broken field, not a list to grow to.
constexpr int MaxAnnouncementNumber = 0xFFFF;

std::optional<double> number(const QString &item)
{
    bool ok = false;
    const double value = item.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> timeOfDay(const QString &item)
{
    for (const char *format : {"h:mm:ss", "h:mm"}) {
        const QTime time = QTime::fromString(item, QLatin1String(format));
        if (time.isValid())
            return time.msecsSinceStartOfDay() / 86400000.0;
    }
    return std::nullopt;
}

// "TEMP:" ambient, track, time, humidity, pressure, wind speed (up to a blank), direction, dew point, heat
// index. Empty items are skipped; the first malformed one ends the reading, keeping the values before it.
void readWeather(const QString &text)
{
    TSessionInfo &session = LiveSessionInfo;
    QString rest = text.mid(text.indexOf(u':') + 1);
    const QString comma = QStringLiteral(",");
    auto next = [&rest](const QString &separator) { return GetNextToken(separator, rest).trimmed(); };
    bool taken = false; // the last read took a value from this message
    auto read = [&](const QString &separator, double &target) {
        const QString item = next(separator);
        taken = false;
        if (item.isEmpty())
            return true;
        const std::optional<double> value = number(item);
        if (value)
            target = *value;
        taken = value.has_value();
        return taken;
    };
    if (!read(comma, session.AmbTemp) || !read(comma, session.TrackTemp))
        return;
    if (const QString item = next(comma); !item.isEmpty()) {
        const std::optional<double> time = timeOfDay(item);
        if (!time)
            return;
        session.WeatherValue2 = TodayDateTimeValue() + *time;
    }
    if (!read(comma, session.Humidity))
        return;
    // A percentage of this message becomes a fraction; the fraction already held stays as it is.
    if (taken && session.Humidity > 1.0)
        session.Humidity /= 100.0;
    if (!read(comma, session.Pressure))
        return;
    // The speed ends at the blank before its direction, so a blank after the comma must not end it early.
    while (rest.startsWith(u' '))
        rest.remove(0, 1);
    if (!read(QStringLiteral(" "), session.WindSpeed))
        return;
    if (const QString direction = next(comma); !direction.isEmpty())
        session.WindDirection = direction;
    if (read(comma, session.DewPoint))
        read(comma, session.HeatIndex);
}

} // namespace

FeedResult TTimeGear::ProcessAnnouncement(const QByteArray &message)
{
    const FeedFields fields(message, AnnouncementFieldCount);
    const QString text = fields.text(Text);
    if (fields[Mode] == "N" || fields[Mode] == "U") {
        const QString upper = text.toUpper();
        if (upper.contains(QLatin1String("PITS ARE OPEN")))
            LiveSessionInfo.PitStatus = u'O';
        else if (upper.contains(QLatin1String("PITS ARE CLOSED")))
            LiveSessionInfo.PitStatus = u'C';
    }

    const int n = fields.hex(Number);
    if (n < 0 || n > MaxAnnouncementNumber)
        throw FeedFieldError(fields[Number], true);
    const double time = UnixTimeToDateTime(fields.hex(Time));
    if (AnnouncementList.size() <= n)
        AnnouncementList.setLength(n + 1);
    TAnnouncements &entry = AnnouncementList[n];
    const QString head = u'[' + QString::number(n) + u']' + ClockTimeText(time);
    entry.Info = fields.text(Code);
    entry.Time = time;
    if (fields[Action] == "D") {
        entry.Text.clear();
        CrossingStatusText = head + QStringLiteral("-> DELETE ") + text;
        return FeedResult(FeedResult::Kind::Announcement);
    }
    const bool repeated = entry.Text == text;
    CrossingStatusText = repeated ? QString() : head + QStringLiteral("-> ") + text;
    if (repeated)
        return FeedResult(FeedResult::Kind::Announcement);
    entry.Text = text;
    if (text.startsWith(QLatin1String("TEMP:")))
        readWeather(text);
    return FeedResult(FeedResult::Kind::Announcement);
}

FeedResult TTimeGear::ProcessInvalidLap(const QByteArray &message)
{
    const FeedFields fields(message, InvalidLapFieldCount);
    DbTable table = sessionTable(u"SessionLog");
    if (!WriteToDatabase || fields[1] != "N" || !table.isValid())
        return FeedResult(FeedResult::Kind::Nothing);
    try {
        const qint64 row = table.locate(
            u"SessionCode;Number;ElapsedTime;TransponderID",
            {fields.text(SessionCode), fields.text(Car), fields.hex(Elapsed), fields.hex(Transponder)});
        if (row > 0 && !table.update(row, {{QStringLiteral("Status"), QStringLiteral("Invalidated")}}))
            LogFile().writeError(QStringLiteral("ProcessInvalidLap"),
                                 QStringLiteral("SessionLog row not written"));
        else if (row > 0)
            LapsEdited = true;
    } catch (const FeedFieldError &) {
        // A malformed key names no lap.
    }
    return FeedResult(FeedResult::Kind::Nothing);
}

// The new leader is known from the completed laps already; the message is accepted and has no effect.
FeedResult TTimeGear::ProcessNewLeader(const QByteArray &)
{
    return FeedResult(FeedResult::Kind::Nothing);
}
