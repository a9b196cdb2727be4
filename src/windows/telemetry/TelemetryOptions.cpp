/*
 * Does the text and number work behind the telemetry table's options: it reads a typed refresh
 * rate, formats limits for captions, writes the audit report and clears current values. The
 * functions are independent of each other and keep no state; only ResetCurrentTelemetry changes
 * what it is given.
 */
#include "windows/telemetry/TelemetryOptions.h"

#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "platform/FormatSettings.h"
#include "session/CompetitorInfo.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {

// The shortest interval the table refreshes at: 100 times a second.
constexpr int ShortestInterval = 10;

QString samplesLine(const QString &label, int lap, const TelemetryListRef &samples)
{
    // A missing list and an empty one read the same in the report.
    const QString count = samples && !samples->empty()
                              ? QString::number(samples->size()) + QStringLiteral(" records.")
                              : QStringLiteral("NO records.");
    return label + QString::number(lap) + QStringLiteral(" : ") + count + QStringLiteral("\r\n");
}

} // namespace

QString ShortestDecimalText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest)
        .replace(u'.', FormatSettings::decimalSeparator());
}

std::optional<int> RefreshIntervalForRate(const QString &answer)
{
    const std::optional<double> rate = ReadDecimal(answer.trimmed());
    if (!rate || !std::isfinite(*rate) || *rate <= 0)
        return std::nullopt;
    // The cap of 1e9 is applied before the cast, as a tiny rate would overflow int. 60 Hz gives
    // 16.67, rounded to 17 ms; 250 Hz gives 4, raised to 10.
    return std::max(ShortestInterval, int(std::min(std::round(1000 / *rate), 1e9)));
}

QString TirePressureLimitsCaption(const QString &caption, const std::array<double, 4> &limits)
{
    QStringList texts;
    for (const double limit : limits)
        texts.append(FormatFixed(limit, 6, 3));
    return caption + QStringLiteral(" (") + texts.join(u'/') + u')';
}

QString TelemetryAuditText(const TCompetitorInfo &car)
{
    QString text = u'#' + car.Number + u'-' + car.FirstName + u' ' + car.LastName + QStringLiteral(" \r\n");
    int valid = 0;
    for (int lap = 0; lap < car.LapList.size(); ++lap) {
        const TelemetryListRef &samples = car.LapList[lap].Telemetry;
        // Adds 1 for a lap with samples and 0 otherwise; entry 0 of the list counts as well.
        valid += samples && !samples->empty();
        text += samplesLine(QStringLiteral("Lap "), lap, samples);
    }
    text += QStringLiteral("%1/%2 laps with valid telemetry data.\r\n").arg(valid).arg(car.LapList.size());
    text += samplesLine(QStringLiteral("Best Lap: Lap "), car.FastLap, car.FastLapTimes.Telemetry);
    text += samplesLine(QStringLiteral("Current Lap: Lap "), car.CrossingLap, car.LapTelemetry);
    text += samplesLine(QStringLiteral("Last Lap: Lap "), car.Laps, car.LastLapTelemetry);
    return text;
}

void ResetCurrentTelemetry(TTelemetryData &t)
{
    // Fields are cleared one by one because assigning a fresh record would also wipe the maxima
    // and the sample count that the table still shows.
    t.GPSAltitude = 0;
    t.GPSLatitude = 0;
    t.GPSLongitude = 0;
    t.ArrivalTime = 0;
    t.TOD = 0;
    t.Distance = 0;
    t.Speed = 0;
    t.RPM = 0;
    t.Gear = 0;
    t.Brake = 0;
    t.Throttle = 0;
    t.Steering = 0;
    t.SampleFlag = false;
}
