/*
 * Keeps a small random weather state in which every reading drifts from its last value, and
 * derives dew point, heat index and compass name from it on request. Repeating a run needs the
 * same order of random draws.
 */
#include "feedsim/WeatherModel.h"

#include "feedsim/Random.h"

#include <cmath>

namespace feedsim {

WeatherModel::WeatherModel(Random &random)
    : m_ambientF(random.uniform(68, 86))
    , m_trackC(0)
    , m_humidity(random.uniform(35, 65))
    , m_pressure(random.uniform(29.80, 30.10))
    , m_windMph(random.uniform(3, 12))
    , m_windDirection(random.range(0, 255))
{
    // Set in the body because it builds on the air drawn above: 68 °F is 20 °C, so the track
    // starts at 32 to 40 °C.
    m_trackC = (m_ambientF - 32) * 5 / 9 + random.uniform(12, 20);
}

void WeatherModel::advance(double seconds, Random &random)
{
    const double minutes = seconds / 60;
    // Late afternoon: the air and the track cool slowly.
    m_ambientF += minutes * (-0.03 + random.normal(0, 0.05));
    m_trackC += minutes * (-0.05 + random.normal(0, 0.08));
    m_humidity = qBound(10.0, m_humidity + minutes * random.normal(0.05, 0.2), 95.0);
    m_pressure += minutes * random.normal(0, 0.002);
    // A random walk's spread grows with the square root of time.
    m_windMph = qBound(0.0, m_windMph + random.normal(0, 0.6) * std::sqrt(minutes), 30.0);
    // Adding 256 keeps the remainder positive: 3 - 5 + 256 gives 254.
    m_windDirection =
        (m_windDirection + int(std::lround(random.normal(0, 4) * std::sqrt(minutes))) + 256) % 256;
}

QByteArray WeatherModel::windCompass() const
{
    static const char *const names[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                        "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    // Sixteen steps per name: 250 / 16 is 15, NNW.
    return names[m_windDirection / 16];
}

double WeatherModel::dewPointF() const
{
    const double celsius = (m_ambientF - 32) * 5 / 9;
    // Humidity never falls below 10, so the logarithm stays finite.
    const double gamma = std::log(m_humidity / 100) + 17.62 * celsius / (243.12 + celsius);
    return (243.12 * gamma / (17.62 - gamma)) * 9 / 5 + 32;
}

double WeatherModel::heatIndexF() const
{
    const double t = m_ambientF;
    const double h = m_humidity;
    if (t < 80)
        return 0.5 * (t + 61.0 + (t - 68.0) * 1.2 + h * 0.094);
    return -42.379 + 2.04901523 * t + 10.14333127 * h - 0.22475541 * t * h - 0.00683783 * t * t -
           0.05481717 * h * h + 0.00122874 * t * t * h + 0.00085282 * t * h * h - 0.00000199 * t * t * h * h;
}

} // namespace feedsim
