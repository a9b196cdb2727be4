#pragma once

#include "windows/graphs/DriverLogRows.h"
#include "windows/graphs/LapPointRules.h"

#include <QString>

// What a "By Driver" chart reads of one of the session database's logs: the rows of each charted car with
// a driver and a time, ordered by driver, one series per driver.
struct DriverLogQuery
{
    enum class Order { Lap, LapDescending, Time }; // each driver's rows by lap or by time
    DriverLog log = DriverLog::Laps;
    Order order = Order::Lap;
    QString section;       // when set, only the rows of this section
    double miles = 0;      // the distance a speed is worked out over
    bool rowLimit = false; // MaxLapsToGraph above 0 stops reading a car after that many rows of one driver
    bool average = false;  // each point is the mean of the driver's rows so far, placed at their count
    SeriesClosing driverChange = SeriesClosing::DriverChange;
    SeriesClosing lastRow = SeriesClosing::LastRow;
};

// One line series per driver of each car of the window's car list, titled car number, "-" and driver (and
// "-" make with "Make"), drivers in name order, from the window's rows of the log (read up to the last
// logged row first). Nothing is drawn while no session database is open; a database error is thrown (the
// refresh reports it).
void BuildDriverSeries(GraphBuild &build, const LapChartOptions &options, const DriverLogQuery &query);
