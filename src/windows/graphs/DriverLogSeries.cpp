/*
 * Turns the logged rows of the charted cars into line series, one per driver of a car.
 * BuildDriverSeries brings the window's row store up to date once, then walkOf picks and sorts
 * each known car's rows and readCar draws them in a single pass. That pass starts a series
 * whenever the driver changes, so it depends on the sort putting each driver's rows together. The
 * sorted lists hold pointers into the store, which must not be updated or cleared while a car is
 * being read.
 */
#include "windows/graphs/DriverLogSeries.h"

#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphSeriesStyle.h"
#include "windows/graphs/GraphWindowState.h"

#include <algorithm>
#include <stdexcept>

namespace {

DbConnection *openDatabase(const GraphWindowState &window)
{
    DbConnection *database = window.sessionDatabase ? window.sessionDatabase() : nullptr;
    return database && database->isOpen() ? database : nullptr;
}

// The car's rows of the query's section in the walk's order: by driver, then by lap or time; rows that tie
// keep their logged order.
QList<const DriverLogRow *> walkOf(const QList<DriverLogRow> &logged, const DriverLogQuery &query)
{
    QList<const DriverLogRow *> rows;
    rows.reserve(logged.size());
    for (const DriverLogRow &row : logged)
        if (query.section.isNull() || row.section == query.section)
            rows.append(&row);
    // The stable sort lets rows with equal keys keep the store's IDX order, so repeated refreshes
    // draw them alike.
    std::stable_sort(rows.begin(), rows.end(), [&](const DriverLogRow *a, const DriverLogRow *b) {
        if (const int byDriver = a->driver.compare(b->driver))
            return byDriver < 0;
        switch (query.order) {
        case DriverLogQuery::Order::Lap:
            return a->lap < b->lap;
        case DriverLogQuery::Order::LapDescending:
            return a->lap > b->lap;
        case DriverLogQuery::Order::Time:
            return a->time < b->time;
        }
        return false;
    });
    return rows;
}

// One car's rows into one series per driver.
void readCar(GraphBuild &build, const LapChartOptions &options, const DriverLogQuery &query,
             const QList<const DriverLogRow *> &rows, const TCompetitorInfo &car)
{
    // Stays -1 for a car without rows, which then takes no series and closes none.
    int current = -1; // the series of the driver being read
    QString driver;
    int counted = 0;
    qint64 sum = 0; // the driver's admitted rows, for the running average
    int averaged = 0;
    for (const DriverLogRow *row : rows) {
        // Tested before the driver change, so it ends the whole car: with a limit of 10, a first
        // driver with 10 rows leaves no later driver drawn, while one with 7 lets the next start
        // counting from 0.
        if (query.rowLimit && options.maxLapsToGraph > 0 && current >= 0 && counted >= options.maxLapsToGraph)
            break;
        if (current < 0 || row->driver != driver) {
            if (current >= 0)
                CloseLapSeries(build, build.chart.series(current), options, query.driverChange);
            driver = row->driver;
            // Taken before TakeCarSeries, as later points and the closing find the series by this
            // index.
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
        const TColor color = RowPointColor(options, row->trackStatus, row->lapStatus);
        build.pointColor = color;
        // Counted ahead of the filters below, so rows left out for tow or range use up the row
        // limit too.
        ++counted;
        if (options.excludeTow && row->gapOnTrack <= options.towThreshold)
            continue;
        // Times of 100 and 110 give points of 100 at place 1 and 105 at place 2; a row skipped for
        // tow enters neither sum nor count.
        if (query.average) {
            sum += row->time;
            ++averaged;
        }
        const double value =
            LapValue(options, query.average ? double(sum) / averaged : double(row->time), query.miles);
        // A point out of range is left out; its row still counts in the average.
        if (!InRange(options, value))
            continue;
        const LapPlace place =
            LapPointPlace(options, row->tod, row->elapsed, query.average ? averaged : row->lap);
        build.chart.series(current).add(place.x, value, color, place.label);
    }
    if (current >= 0)
        CloseLapSeries(build, build.chart.series(current), options, query.lastRow);
}

} // namespace

void BuildDriverSeries(GraphBuild &build, const LapChartOptions &options, const DriverLogQuery &query)
{
    DbConnection *database = openDatabase(build.window);
    DriverLogRows &log =
        query.log == DriverLog::Sections ? build.window.sectionLogRows : build.window.sessionLogRows;
    bool read = false;
    for (const QString &number : std::as_const(build.window.CarList)) {
        const ChartedCar car = FindChartedCar(number);
        build.loop = car.index;
        if (car.index < 0 || !database)
            continue;
        QString error;
        // One update covers the whole car list, so later cars skip it; with no known car the log
        // isn't read at all.
        if (!read && !log.update(database, build.window.CarList, &error))
            throw std::runtime_error(error.toStdString());
        read = true;
        readCar(build, options, query, walkOf(log.rowsOf(number), query), LiveCompetitors[car.index]);
    }
}
