#include "windows/graphs/AverageLapChart.h"

#include "session/LapSorting.h"
#include "windows/graphs/DriverLogSeries.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapPointRules.h"
#include "windows/graphs/LapSeriesProgress.h"

#include <algorithm>
#include <optional>
#include <vector>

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

// Adds a lap to the running average and the average's point at x, unless the lap is no lap to average.
struct RunningAverage
{
    const LapChartOptions &options;
    ChartSeries &series;
    qint64 sum = 0; // ticks: a whole stint's sum outgrows 32 bits
    int count = 0;

    static bool admitted(const LapChartOptions &options, const TLapTimes &lap)
    {
        return lap.LapTime > 0 && lap.LapTime < LongestLap &&
               (!options.excludeTow || lap.GapOnTrack > options.towThreshold);
    }

    void restart() { sum = count = 0; }

    void add(const TLapTimes &lap, std::optional<double> x = std::nullopt)
    {
        sum += lap.LapTime;
        ++count;
        const double value = LapValue(options, double(sum) / count, options.trackLength);
        // A point out of range is left out; its lap still counts in the average.
        if (!InRange(options, value))
            return;
        const double at = x.value_or(double(count));
        series.add(at, value, ChartPoint::SeriesColor, at);
    }
};

// Lap k into the running average lap by lap. `stint` carries from lap to lap the average's sum and count
// and whether laps k - 1 and k - 2 were pit laps, so each lap's status is read once.
void addLapByLap(RunningAverage &average, std::vector<qint64> &stint, const TLapTimesArray &laps, qsizetype k)
{
    enum { Sum, Count, PitBefore, PitTwoBefore };
    if (stint.empty())
        stint = {0, 0, pitLap(laps, 0), false};
    average.sum = stint[Sum];
    average.count = int(stint[Count]);
    const TLapTimes &lap = laps[k];
    if (RunningAverage::admitted(average.options, lap)) {
        // The stint restarts on each of the two laps after a pit lap; the pit lap ends the stint before.
        if (k > 1 && (stint[PitBefore] || stint[PitTwoBefore]))
            average.restart();
        average.add(lap, double(k));
    }
    stint = {average.sum, average.count, lap.LapStatus == u"P", stint[PitBefore]};
}

// The car's running average from where its series stands. What the average holds after the laps before the
// car's last is kept with the progress; the last lap, drawn again at the next refresh, goes into this
// refresh's copy.
void addNewLapsByLap(LapSeriesProgress &progress, int position, RunningAverage &average,
                     const TCompetitorInfo *car)
{
    const qsizetype last = LastCompletedLap(car);
    AddNewLaps(progress, position, car, average.series, [&](qsizetype k) {
        std::vector<qint64> &kept = progress.totals(position);
        if (k < last) {
            addLapByLap(average, kept, car->LapList, k);
            return;
        }
        std::vector<qint64> stint = kept;
        addLapByLap(average, stint, car->LapList, k);
    });
}

// The car's completed laps fastest first, from its lap time order. The order puts laps without a time
// (lap 0 among them) last, so its first entry is the fastest lap and is averaged too.
void addSorted(RunningAverage &average, const TCompetitorInfo &car)
{
    const TLapTimesArray &laps = car.LapList;
    const qsizetype last = std::min<qsizetype>(laps.size() - 1, car.Laps);
    for (const TLapByTime &entry : car.TimeOrder) {
        if (entry.Index >= 1 && entry.Index <= last &&
            RunningAverage::admitted(average.options, laps[entry.Index]))
            average.add(laps[entry.Index]);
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
        query.order = options.sorted ? DriverLogQuery::Order::Time : DriverLogQuery::Order::Lap;
        query.miles = options.trackLength;
        query.average = true;
        // Against time of day or elapsed time the driver series' x values are clock times.
        build.chart.bottomAxis.dateTimeFormat =
            options.timeX() && !options.sorted ? QStringLiteral("h:mm:ss") : QString();
        query.driverChange = query.lastRow = SeriesClosing::Section;
        BuildDriverSeries(build, options, query);
        return;
    }
    // Per car the x values are laps (or laps averaged), whatever time axis is checked.
    options.x = LapChartOptions::XAxis::Lap;
    ChartAxis &bottom = build.chart.bottomAxis;
    bottom.title = options.sorted ? QStringLiteral("Laps Averaged") : QStringLiteral("Lap");
    bottom.dateTimeFormat.clear();
    // Lap by lap the series keep their points and add the new laps; sorted series are built anew.
    LapSeriesProgress &progress = build.window.lapProgress;
    const bool keep = !options.sorted;
    if (keep)
        progress.begin(LapChartSignature(build, options, QStringLiteral("AverageLap")));
    for (const QString &number : std::as_const(build.window.CarList)) {
        const ChartedCar car = FindChartedCar(number);
        build.loop = car.index;
        if (car.index < 0)
            continue;
        const int position = build.counter;
        ChartSeries &series = TakeChartedCarSeries(build, options, car, SeriesKind::Line, keep);
        series.lineVisible = true;
        series.xDateTime = false;
        RunningAverage average{options, series};
        if (keep) {
            addNewLapsByLap(progress, position, average, car.shown);
        } else if (car.shown) {
            series.points.reserve(std::max(car.shown->Laps, 0));
            addSorted(average, *car.shown);
        }
        scaleBottomAxis(bottom, options);
    }
}
