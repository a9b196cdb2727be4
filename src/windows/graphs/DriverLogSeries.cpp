#include "windows/graphs/DriverLogSeries.h"

#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "storage/DbCursor.h"
#include "storage/DbTable.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphSeriesStyle.h"
#include "windows/graphs/GraphWindowState.h"

#include <stdexcept>

namespace {

std::optional<qint64> ticksOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

DbConnection *openDatabase(const GraphWindowState &window)
{
    DbConnection *database = window.sessionDatabase ? window.sessionDatabase() : nullptr;
    return database && database->isOpen() ? database : nullptr;
}

// One car's rows into one series per driver, from the cursor's first row on.
void readCar(GraphBuild &build, const LapChartOptions &options, const DriverLogQuery &query, DbCursor &rows,
             const TCompetitorInfo &car)
{
    int current = -1; // the series of the driver being read
    QString driver;
    int counted = 0;
    qint64 sum = 0; // the driver's admitted rows, for the running average
    int averaged = 0;
    for (; !rows.eof(); rows.next()) {
        if (query.rowLimit && options.maxLapsToGraph > 0 && current >= 0 && counted >= options.maxLapsToGraph)
            break;
        const QString rowDriver = rows.value(u"Driver").toString();
        if (current < 0 || rowDriver != driver) {
            if (current >= 0)
                CloseLapSeries(build, build.chart.series(current), options, query.driverChange);
            driver = rowDriver;
            current = build.counter;
            ChartSeries &series = TakeCarSeries(build, car, SeriesKind::Line);
            series.clear();
            series.title = car.Number + u'-' + driver;
            if (options.make)
                series.title += u'-' + car.Engine;
            series.lineVisible = true;
            series.labels = LapLabelFormat(options);
            counted = 0;
            sum = 0;
            averaged = 0;
        }
        const qint64 time = rows.value(query.timeColumn).toLongLong();
        if (time <= 0)
            continue;
        const TColor color = RowPointColor(options, rows.value(u"TrackStatus").toString(),
                                           rows.value(u"LapStatus").toString());
        build.pointColor = color;
        ++counted;
        if (options.excludeTow && rows.value(u"GapOnTrack").toLongLong() <= options.towThreshold)
            continue;
        if (query.average) {
            sum += time;
            ++averaged;
        }
        const double value =
            LapValue(options, query.average ? double(sum) / averaged : double(time), query.miles);
        // A point out of range is left out; its row still counts in the average.
        if (!InRange(options, value))
            continue;
        const LapPlace place =
            LapPointPlace(options, ticksOf(rows.value(u"TOD")), ticksOf(rows.value(u"ElapsedTime")),
                          query.average ? averaged : rows.value(query.lapColumn).toInt());
        build.chart.series(current).add(place.x, value, color, place.label);
    }
    if (current >= 0)
        CloseLapSeries(build, build.chart.series(current), options, query.lastRow);
}

} // namespace

void BuildDriverSeries(GraphBuild &build, const LapChartOptions &options, const DriverLogQuery &query)
{
    DbConnection *database = openDatabase(build.window);
    std::optional<DbCursor> rows;
    for (const QString &number : std::as_const(build.window.CarList)) {
        const ChartedCar car = FindChartedCar(number);
        build.loop = car.index;
        if (car.index < 0 || !database)
            continue;
        if (!rows)
            rows.emplace(database->table(query.table).cursor());
        rows->close();
        rows->clearWhere();
        rows->where(u"Number", number);
        // Driver > '': a driver is named (neither empty nor NULL).
        rows->where(u"Driver", QString(), DbCompare::Greater);
        rows->where(query.timeColumn, 0, DbCompare::Greater);
        if (!query.section.isNull())
            rows->where(u"Section", query.section);
        rows->setIndexFieldNames(query.order);
        if (!rows->open())
            throw std::runtime_error(rows->lastError().toStdString());
        readCar(build, options, query, *rows, LiveCompetitors[car.index]);
    }
}
