#pragma once

#include <QByteArray>

namespace feedsim {

class Random;

// Slowly drifting weather at the track, read every minute by the weather station.
class WeatherModel
{
public:
    explicit WeatherModel(Random &random);

    // Moves the readings on by `seconds`.
    void advance(double seconds, Random &random);

    double ambientF() const { return m_ambientF; }
    double sensorC(int sensor) const { return m_trackC + (sensor == 0 ? 0.6 : -0.9); }
    double humidity() const { return m_humidity; } // percent
    double pressureInHg() const { return m_pressure; }
    double windMph() const { return m_windMph; }
    int windDirection() const { return m_windDirection; } // 0..255
    QByteArray windCompass() const;
    double dewPointF() const;
    double heatIndexF() const;
    double trackF() const { return m_trackC * 9 / 5 + 32; }

private:
    double m_ambientF;
    double m_trackC;
    double m_humidity;
    double m_pressure;
    double m_windMph;
    int m_windDirection;
};

} // namespace feedsim
