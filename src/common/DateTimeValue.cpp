#include "common/DateTimeValue.h"

#include "platform/FormatSettings.h"

#include <cmath>

namespace {

const QDate Epoch(1899, 12, 30);

} // namespace

double ToDateTimeValue(const QDateTime &dateTime)
{
    return double(Epoch.daysTo(dateTime.date())) + dateTime.time().msecsSinceStartOfDay() / MsPerDay;
}

QDateTime FromDateTimeValue(double value)
{
    if (!std::isfinite(value) || std::abs(value) > 3.0e6)
        return {};
    const double days = std::floor(value);
    const auto ms = static_cast<qint64>(std::llround((value - days) * MsPerDay));
    return QDateTime(Epoch.addDays(static_cast<qint64>(days)), QTime(0, 0)).addMSecs(ms);
}

double NowDateTimeValue()
{
    // Local time is UTC plus the zone's offset. Looking the offset up reads the time-zone file, which costs
    // more than the decoder's whole work on a message that it stamps, so each thread looks it up at most once
    // a second (a change of summer time shows up within that second).
    thread_local qint64 offsetTakenAt = -1;
    thread_local qint64 offsetMs = 0;
    const qint64 utc = QDateTime::currentMSecsSinceEpoch();
    if (offsetTakenAt < 0 || utc < offsetTakenAt || utc - offsetTakenAt >= 1000) {
        offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(utc).offsetFromUtc()) * 1000;
        offsetTakenAt = utc;
    }
    const qint64 local = utc + offsetMs;
    const qint64 msPerDay = qint64(MsPerDay);
    const qint64 day = local >= 0 ? local / msPerDay : (local - msPerDay + 1) / msPerDay;
    return UnixEpochDays + double(day) + double(local - day * msPerDay) / MsPerDay;
}

double TodayDateTimeValue()
{
    return double(Epoch.daysTo(QDate::currentDate()));
}

QString ClockTimeText(double value)
{
    const QTime time = FromDateTimeValue(value).time();
    if (!time.isValid())
        return {};
    const QChar separator = FormatSettings::timeSeparator();
    const auto twoDigits = [](int value) { return QString::number(value).rightJustified(2, u'0'); };
    return QString::number(time.hour()) + separator + twoDigits(time.minute()) + separator +
           twoDigits(time.second());
}
