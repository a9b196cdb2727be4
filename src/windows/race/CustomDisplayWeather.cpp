// The weather line of the session: temperatures, humidity, pressure, wind and the time of the reading.
#include "common/FormatFixed.h"
#include "windows/race/CustomDisplay.h"

#include <QLocale>
#include <QTime>
#include <cmath>

namespace {

// The factors apply only to a metric session; otherwise the readings are shown as they come.
constexpr double InchesOfMercuryToKpa = 3.386389;
constexpr double MphToKph = 1.609344;

// Takes off the 32 degrees before scaling: 77 °F give 45 * 5 / 9 = 25 °C. The text ends in a blank
// so that the next part can follow directly.
QString fahrenheitPart(const QString &name, double fahrenheit, int precision, bool metric)
{
    if (metric)
        return name + FormatFixed((fahrenheit - 32) * 5 / 9, precision, 0) + QStringLiteral("°C ");
    return name + FormatFixed(fahrenheit, precision, 0) + QStringLiteral("°F ");
}

} // namespace

QString WeatherText(const TSessionInfo &session)
{
    const bool metric = session.Metric;
    QString text;
    // For these two temperatures exactly 0 means no reading, so values below zero still show. The
    // readings further down must be above 0 to appear.
    if (session.AmbTemp != 0)
        text += fahrenheitPart(QStringLiteral("Ambient: "), session.AmbTemp, 3, metric);
    if (session.TrackTemp != 0)
        text += fahrenheitPart(QStringLiteral("Track: "), session.TrackTemp, 3, metric);
    // Humidity is a fraction: 0.45 shows as 45%.
    if (session.Humidity > 0)
        text +=
            QStringLiteral("Humidity: ") + FormatFixed(session.Humidity * 100, 3, 0) + QStringLiteral("% ");
    if (session.Pressure > 0)
        text +=
            metric ? QStringLiteral("Pressure: ") +
                         FormatFixed(session.Pressure * InchesOfMercuryToKpa, 4, 2) + QStringLiteral("kpa ")
                   : QStringLiteral("Pressure: ") + FormatFixed(session.Pressure, 4, 2) + QStringLiteral(" ");
    // No blank is added after the direction, so the dew point label brings its own in front.
    if (session.WindSpeed > 0)
        text += (metric ? QStringLiteral("Wind: ") + FormatFixed(session.WindSpeed * MphToKph, 4, 1) +
                              QStringLiteral("kph ")
                        : QStringLiteral("Wind: ") + FormatFixed(session.WindSpeed, 4, 0) +
                              QStringLiteral("mph ")) +
                session.WindDirection;
    if (session.DewPoint > 0)
        text += fahrenheitPart(QStringLiteral(" DewPoint: "), session.DewPoint, 3, metric);
    if (session.HeatIndex > 0)
        text += fahrenheitPart(QStringLiteral("HeatIndex: "), session.HeatIndex, 4, metric);
    if (session.WeatherValue2 > 0) {
        // The value is a date-time in days, and its fraction after the zone shift is the time of
        // day: a fraction of 0.9 with +6 hours becomes 1.15, then 0.15, which is 03:36.
        const double day = session.WeatherValue2 + session.TimeZoneHours / 24.0;
        // Rounding can reach a full 86400000 ms, which is no valid QTime; the remainder turns it
        // into midnight.
        const qint64 ms = std::llround((day - std::floor(day)) * 86400000.0) % 86400000;
        text += QStringLiteral("@ ") +
                QTime::fromMSecsSinceStartOfDay(int(ms)).toString(QLocale().timeFormat(QLocale::LongFormat));
    }
    return text;
}
