#pragma once

#include "ui/chart/ChartSeries.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

class DbConnection;
struct GraphBuild;

// The weather columns the overlays plot, in overlay order (and in the order they are read).
enum class WeatherColumn { AmbientTemp, TrackTemp, Pressure, WindSpeed, Humidity, Count };

// One row of the Weather table as the overlays keep it.
struct WeatherReading
{
    qint64 idx = 0;
    double tod = 0; // a date-time value, or a bare fraction of a day
    std::array<double, int(WeatherColumn::Count)> values{};
};

// The Weather table's rows in TOD order, read incrementally: each update() reads only the rows with an IDX
// above the last one read, so a refresh costs the new rows, not the whole table (which is never emptied).
class WeatherRows
{
public:
    // Reads the new rows; all of them again after clear() or when the connection or its weather file is
    // another. False (nothing read) when there is no Weather table.
    bool update(DbConnection *connection);
    void clear();
    const QList<WeatherReading> &readings() const { return m_readings; }

private:
    DbConnection *m_connection = nullptr;
    QString m_weatherFile;
    qint64 m_lastIdx = 0;
    QList<WeatherReading> m_readings;
};

// One weather overlay: a line series of one column over the logged readings against time of day.
struct WeatherOverlay
{
    const char *item;  // its "Weather Channels" menu item
    const char *name;  // its step's name in the log
    const char *title; // the series title
    WeatherColumn column;
    double factor;
    SeriesAxis axis;
    const char *axisText;  // appended to the axis title once
    bool setsWeatherTitle; // the right axis is titled "Weather"
};

// The five overlays in the order they draw.
const QList<WeatherOverlay> &WeatherOverlays();

// The x of a reading on the cars' time-of-day axis: the time part of a date-time, a bare fraction as it is.
// None for a reading dated before the session's start (a date-time, when known): the table keeps every day;
// none either for a reading without a time (0).
std::optional<double> WeatherX(double tod, double sessionStart);

// Draws one overlay at the build's counter, after the chart's builder: its axis title, the series (a new
// line series when there is none of that kind there) in the colour of the car the builder handled last, and
// one point per reading. Without a Weather table the counter stays, so the prepared series goes again.
void BuildWeatherOverlay(GraphBuild &build, const WeatherOverlay &overlay);
