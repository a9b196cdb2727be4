/*
 * Turns section times and weather readings into the values a time card row holds, using the tick
 * scale and metric choice captured in TimeCardUnits.
 */
#include "windows/laps/TimeCardUnits.h"

namespace {

constexpr double KPaPerInchOfMercury = 3.386389;

} // namespace

std::optional<double> TimeCardUnits::sectionValue(qint64 ticks, const TSectionData &source,
                                                  const TimeCardOptions &options) const
{
    // The bound sits one tick under an hour: at 1 tick per ms, 3599998 still counts and 3599999
    // gives none.
    if (ticks <= 0 || double(ticks) >= ticksPerMs * MsPerHour - 1)
        return std::nullopt;
    // A section without length falls through to seconds even with showSpeed. At 1 tick per ms, 0.1
    // mile in 2000 ticks is 180 before speedFactor.
    if (source.Length > 0 && (options.showSpeed || source.Type.contains(u'T')))
        return milesPerHour(source.Length, double(ticks)) * speedFactor;
    return seconds(ticks);
}

void WriteTimeCardWeather(ResultTable &table, const TimeCardFields &f, int row, double trackTemp,
                          double ambTemp, double humidity, double pressure, double windSpeed,
                          const QString &windDirection, double windChill, const TimeCardUnits &units)
{
    table.setInteger(row, f.TrackTemp, units.temperature(trackTemp));
    table.setInteger(row, f.Ambient, units.temperature(ambTemp));
    // Humidity comes in as a fraction: 0.45 is written as 45.
    table.setInteger(row, f.Humidity, SaturatingRound<qint32>(humidity * 100));
    table.setNumber(row, f.Pressure, units.metric ? pressure * KPaPerInchOfMercury : pressure);
    table.setNumber(row, f.WindSpeed, windSpeed * units.speedFactor);
    table.setText(row, f.WindDirection, windDirection);
    table.setNumber(row, f.WindChill, windChill);
}
