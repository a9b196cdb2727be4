#include "common/DateTimeValue.h"

#include "platform/FormatSettings.h"

#include <cmath>

namespace {

const QDate Epoch(1899, 12, 30);
constexpr double MsPerDay = 86400000.0;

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
    return ToDateTimeValue(QDateTime::currentDateTime());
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
