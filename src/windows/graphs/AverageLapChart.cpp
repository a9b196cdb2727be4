#include "windows/graphs/AverageLapChart.h"

#include "windows/graphs/DriverLogSeries.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapPointRules.h"

#include <algorithm>

namespace {

// Lap times of an hour or more are no laps to average.
constexpr qint64 LongestLap = 3599999;

void setTitles(ChartDoc &chart, const LapChartOptions &options)
{
    if (options.speed) {
        const QString title = options.metric ? QStringLiteral("Average Lap Speed (Kph)")
                                             : QStringLiteral("Average Lap Speed (mph)");
        chart.title = QStringList{title};
        chart.leftAxis.title = title;
    } else {
        chart.title = QStringList{QStringLiteral("Average Lap Times (s)")};
        chart.leftAxis.title = QStringLiteral("Average Lap Time (s)");
    }
    if (options.sorted)
        chart.title.append(QStringLiteral(" (Sorted)"));
    chart.bottomAxis.labelStyle = AxisLabelStyle::Values;
}

bool pitLap(const TLapTimesArray &laps, qsizetype n)
{
    return n >= 0 && n < laps.size() && laps[n].LapStatus == u"P";
}

void addAverages(ChartSeries &series, const LapChartOptions &options, const TCompetitorInfo &car)
{
    const TLapTimesArray &source = options.sorted ? car.LapsByTime : car.LapList;
    const qsizetype last = std::min<qsizetype>(source.size() - 1, car.Laps);
    qint64 sum = 0; // ticks: a whole stint's sum outgrows 32 bits
    int count = 0;
    for (qsizetype k = 1; k <= last; ++k) {
        const TLapTimes &lap = source[k];
        if (lap.LapTime <= 0 || lap.LapTime >= LongestLap)
            continue;
        if (options.excludeTow && lap.GapOnTrack <= options.towThreshold)
            continue;
        // The stint restarts on each of the two laps after a pit lap; the pit lap ends the stint before.
        if (!options.sorted && k > 1 && (pitLap(car.LapList, k - 1) || pitLap(car.LapList, k - 2))) {
            sum = 0;
            count = 0;
        }
        sum += lap.LapTime;
        ++count;
        const double value = LapValue(options, double(sum) / count, options.trackLength);
        // A point out of range is left out; its lap still counts in the average.
        if (!InRange(options, value))
            continue;
        const double x = options.sorted ? count : double(k);
        series.add(x, value, ChartPoint::SeriesColor, x);
    }
}

void scaleBottomAxis(ChartAxis &bottom, const LapChartOptions &options)
{
    if (options.maxLaps)
        bottom.setMinMax(0, options.maxLapsToGraph);
    else if (!options.lockScale)
        bottom.setAutomatic(true);
}

} // namespace

void BuildAverageLaptimes(GraphBuild &build)
{
    LapChartOptions options = LapChartOptions::read(build.window);
    setTitles(build.chart, options);
    build.beginBuilder(SeriesKind::Line);
    if (options.byDriver) {
        DriverLogQuery query;
        query.table = QStringLiteral("SessionLog");
        query.timeColumn = QStringLiteral("LapTime");
        query.lapColumn = QStringLiteral("Laps");
        query.order =
            options.sorted ? QStringLiteral("Number;Driver;LapTime") : QStringLiteral("Number;Driver;Laps");
        query.miles = options.trackLength;
        query.average = true;
        query.driverChange = query.lastRow = SeriesClosing::Section;
        BuildDriverSeries(build, options, query);
        return;
    }
    // Per car the x values are laps (or laps averaged), whatever time axis is checked.
    options.x = LapChartOptions::XAxis::Lap;
    ChartAxis &bottom = build.chart.bottomAxis;
    bottom.title = options.sorted ? QStringLiteral("Laps Averaged") : QStringLiteral("Lap");
    bottom.dateTimeFormat.clear();
    for (const QString &number : std::as_const(build.window.CarList)) {
        const ChartedCar car = FindChartedCar(number);
        build.loop = car.index;
        if (car.index < 0)
            continue;
        ChartSeries &series = TakeChartedCarSeries(build, options, car, SeriesKind::Line);
        series.lineVisible = true;
        series.xDateTime = false;
        if (car.shown)
            addAverages(series, options, *car.shown);
        scaleBottomAxis(bottom, options);
    }
}
