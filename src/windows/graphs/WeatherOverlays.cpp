/*
 * Draws logged weather channels as line series over a chart's time-of-day axis. WeatherRows keeps
 * the Weather table's rows in the window's state between builds and fetches only rows it has not
 * seen. BuildWeatherOverlay() refreshes that store at the first overlay of a build, notes the
 * result in build.weatherTable for the overlays after it, and turns each reading into a point
 * through WeatherX(). The build's counter names the series slot to fill and moves on only once a
 * series is complete.
 */
#include "windows/graphs/WeatherOverlays.h"

#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphSeriesStyle.h"
#include "windows/graphs/GraphWindowState.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

const QString WeatherTable = QStringLiteral("Weather");

constexpr int NewWeatherRows = DbConnection::CallerStatement + 1590;

// The axis title with the text appended once, trimmed.
void appendOnce(QString &title, const QString &text)
{
    // The search uses the trimmed text because the stored title is trimmed too: on an empty title
    // " (Wind Speed)" is kept as "(Wind Speed)", and a search with the leading space would miss it
    // and append it again at each refresh.
    if (!title.contains(text.trimmed()))
        title = QString(title + text).trimmed();
}

} // namespace

bool WeatherRows::update(DbConnection *connection)
{
    if (!connection || !connection->isOpen() || !connection->tableExists(WeatherTable))
        return false;
    // m_lastIdx has a meaning only within one weather file, so another connection or file must
    // start from 0 again.
    if (connection != m_connection || connection->files().weatherFile != m_weatherFile) {
        clear();
        m_connection = connection;
        m_weatherFile = connection->files().weatherFile;
    }
    QSqlQuery *query =
        connection->statement(NewWeatherRows, WeatherTable, [](const QString &table) -> QString {
            return QStringLiteral(
                       "SELECT IDX, TOD, AmbientTemp, TrackTemp, Pressure, WindSpeed, Humidity FROM ") +
                   table + QStringLiteral(" WHERE IDX > ? ORDER BY TOD, IDX");
        });
    QString error;
    // A failed query still returns true: the table exists, the readings held so far can be drawn,
    // and m_lastIdx has not moved, so the next update asks for the same rows.
    if (!DbConnection::run(query, {m_lastIdx}, &error)) {
        LogFile().writeError(QStringLiteral("WeatherRows"), error);
        return true;
    }
    while (query->next()) {
        WeatherReading reading;
        reading.idx = query->value(0).toLongLong();
        reading.tod = query->value(1).toDouble();
        // Column c of the enum is query column 2 + c, after IDX and TOD; the SELECT list and
        // WeatherColumn must change together.
        for (int c = 0; c < int(WeatherColumn::Count); ++c)
            reading.values[c] = query->value(2 + c).toDouble();
        // Rows arrive by time, not by IDX, so the last row need not have the highest one: with IDX
        // 8 at 0.50 and IDX 7 at 0.60, 8 has to stay or row 8 would be read twice.
        m_lastIdx = std::max(m_lastIdx, reading.idx);
        // Rows come in TOD order; a late row of an earlier time goes to its place.
        const auto at = std::upper_bound(m_readings.begin(), m_readings.end(), reading.tod,
                                         [](double tod, const WeatherReading &r) { return tod < r.tod; });
        // upper_bound() gives the place after equal times, so readings of the same TOD keep the
        // order in which they were read.
        m_readings.insert(at, reading);
    }
    query->finish();
    return true;
}

void WeatherRows::clear()
{
    m_connection = nullptr;
    m_weatherFile.clear();
    m_lastIdx = 0;
    m_readings.clear();
}

const QList<WeatherOverlay> &WeatherOverlays()
{
    using C = WeatherColumn;
    // The factor scales the stored value for the axis: a humidity of 0.45 is drawn as 45.
    static const QList<WeatherOverlay> overlays{
        {"mnuAmbientTemp", "BuildAmbientTemp", "Ambient Temp", C::AmbientTemp, 1, SeriesAxis::Left,
         " (Ambient Temperature)", false},
        {"mnuTrackTemp", "BuildTrackTemp", "Track Temp", C::TrackTemp, 1, SeriesAxis::Left,
         " (Track Temperature)", true},
        {"mnuPressure", "BuildPressure", "Barometric Pressure", C::Pressure, 1, SeriesAxis::Right,
         " (Atmospheric Pressure)", false},
        {"mnuWindSpeed", "BuildWindSpeed", "Wind Speed", C::WindSpeed, 1, SeriesAxis::Right, " (Wind Speed)",
         false},
        {"mnuHumidity", "BuildHumidity", "Humidity", C::Humidity, 100, SeriesAxis::Right, " (Humidity %)",
         false},
    };
    return overlays;
}

std::optional<double> WeatherX(double tod, double sessionStart)
{
    // A row stored before the feed gave any time has none: at midnight it would stretch the axis.
    if (tod <= 0)
        return std::nullopt;
    // A bare fraction carries no date, so it cannot be compared with the session's start.
    if (tod < 1)
        return tod;
    if (sessionStart > 0 && tod < sessionStart)
        return std::nullopt;
    // Dropping the whole days leaves the time of day: 45000.75 gives 0.75, which is 18:00.
    return tod - std::floor(tod);
}

void BuildWeatherOverlay(GraphBuild &build, const WeatherOverlay &overlay)
{
    GraphWindowState &window = build.window;
    ChartDoc &chart = build.chart;
    const QString axisText = QLatin1String(overlay.axisText);
    appendOnce(overlay.axis == SeriesAxis::Left ? chart.leftAxis.title : chart.rightAxis.title, axisText);
    // This replaces the whole right title; right-axis overlays drawn later append to it, as in
    // "Weather (Wind Speed)".
    if (overlay.setsWeatherTitle)
        chart.rightAxis.title = QStringLiteral("Weather");

    // A series of another kind there (a bar chart's) gives way to a new line series.
    bool created = false;
    ChartSeries &series = chart.seriesAt(build.counter, SeriesKind::Line, &created);
    if (created) {
        series.pointerStyle = PointerStyleForIndex(build.counter);
        series.pointSize = window.GraphPointSize;
        series.pointsVisible = false;
        series.colorEachSegment = false;
        series.width = window.GraphLineWidth;
        series.transparent = window.GraphLineWidth <= 0;
        series.axis = overlay.axis;
    }
    // No car found (a negative position) takes the first colour.
    if (!GraphColors.isEmpty())
        series.color = TColor(GraphColors[std::max(build.loop, 0) % GraphColors.size()]);
    // The points are filled again from all the readings held, so the old ones must go first.
    series.clear();
    series.title = QLatin1String(overlay.title);
    series.lineVisible = true;

    if (!build.weatherTable) {
        DbConnection *connection = window.sessionDatabase ? window.sessionDatabase() : nullptr;
        build.weatherTable = window.weatherRows.update(connection);
    }
    if (!*build.weatherTable)
        return;
    const double sessionStart = LiveSessionInfo.StartDateTime;
    const QList<WeatherReading> &readings = window.weatherRows.readings();
    series.points.reserve(readings.size());
    for (const WeatherReading &reading : readings) {
        if (const std::optional<double> x = WeatherX(reading.tod, sessionStart))
            series.add(*x, reading.values[int(overlay.column)] * overlay.factor, ChartPoint::SeriesColor, *x);
    }
    series.labels = LabelFormat::clockText(QLocale().timeFormat(QLocale::LongFormat));
    series.xDateTime = true;
    // The weather chart has no builder to give the shared axis its clock labels.
    if (chart.bottomAxis.dateTimeFormat.isEmpty())
        chart.bottomAxis.dateTimeFormat = QStringLiteral("h:mm:ss");
    ++build.counter;
}
