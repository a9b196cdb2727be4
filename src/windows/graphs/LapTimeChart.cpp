#include "windows/graphs/LapTimeChart.h"

#include "windows/graphs/DriverLogSeries.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphSeriesStyle.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapPointRules.h"
#include "windows/graphs/LapSeriesProgress.h"

#include <algorithm>
#include <iterator>

namespace {

QString valueTitle(const LapChartOptions &options)
{
    if (!options.speed)
        return QStringLiteral("Lap Times (s)");
    return options.metric ? QStringLiteral("Lap Speed (Kph)") : QStringLiteral("Lap Speed (mph)");
}

void setTitles(ChartDoc &chart, const LapChartOptions &options)
{
    const QString title = valueTitle(options);
    chart.title = QStringList{title};
    chart.leftAxis.title = options.speed ? title : QStringLiteral("Lap Time (s)");

    ChartAxis &bottom = chart.bottomAxis;
    SetLapOrTimeAxis(bottom, options, TimeAxisIncrement);
    // The axis writes its own values: against laps and times they read as the point labels would, without
    // crowding the axis with one label per lap.
    bottom.labelStyle = AxisLabelStyle::Values;
    if (options.sorted) {
        chart.title.append(QStringLiteral(" (Sorted)"));
        bottom.labelAngle = 0;
    }
    // The axis writes clock times only while the x values are times of day.
    if (!options.timeX() || options.sorted)
        bottom.dateTimeFormat.clear();
}

// The point of the car's lap n, when the lap is timed, no tow lap left out and in range.
void addLapPoint(GraphBuild &build, ChartSeries &series, const LapChartOptions &options,
                 const TLapTimesArray &laps, qsizetype n)
{
    const TLapTimes &lap = laps[n];
    if (lap.LapTime <= 0)
        return;
    const TColor color = LapPointColor(options, lap, &laps[n - 1]);
    build.pointColor = color;
    if (options.excludeTow && lap.GapOnTrack <= options.towThreshold)
        return;
    const double value = LapValue(options, lap.LapTime, options.trackLength);
    if (!InRange(options, value))
        return;
    const LapPlace place = LapPointPlace(options, lap.TOD, lap.ElapsedTime, int(n));
    series.add(place.x, value, color, place.label);
}

// The first of the car's newest timed laps, up to MaxLapsToGraph of them (tow and out-of-range laps
// counted though not drawn): lap 1 without a limit.
qsizetype firstNewestLap(const TLapTimesArray &laps, qsizetype last, qint32 maxLaps)
{
    if (maxLaps == 0)
        return 1;
    int counted = 0;
    qsizetype n = last;
    for (; n >= 1 && counted < maxLaps; --n) {
        if (laps[n].LapTime > 0)
            ++counted;
    }
    return n + 1;
}

// The car's newest timed laps, in lap order, into an emptied series.
void addNewestLaps(GraphBuild &build, ChartSeries &series, const LapChartOptions &options,
                   const TCompetitorInfo &car)
{
    const TLapTimesArray &laps = car.LapList;
    const qsizetype last = LastCompletedLap(&car);
    series.points.reserve(std::max<qsizetype>(last, 0));
    for (qsizetype n = firstNewestLap(laps, last, options.maxLapsToGraph); n <= last; ++n)
        addLapPoint(build, series, options, laps, n);
}

// A sorted series of every lap, kept: the car's points in lap order are kept as a lap-ordered series is, and
// the sorted points of its settled laps beside them. A refresh sorts only the points of the laps that came
// or are drawn again and merges them in (ties keep lap order, as a sort of every point leaves them).
void addSortedNewLaps(GraphBuild &build, ChartSeries &series, const LapChartOptions &options, int position,
                      const TCompetitorInfo *car)
{
    LapSeriesProgress &progress = build.window.lapProgress;
    LapSeriesProgress::SortedLaps &kept = progress.sortedLaps(position);
    ChartSeries &laps = kept.laps;
    AddNewLaps(progress, position, car, laps,
               [&](qsizetype n) { addLapPoint(build, laps, options, car->LapList, n); });
    const YOrder order{options.speed};
    const auto sortedIn = [&order](QList<ChartPoint> &into, const ChartPoint *first, const ChartPoint *last) {
        const qsizetype before = into.size();
        std::copy(first, last, std::back_inserter(into));
        std::stable_sort(into.begin() + before, into.end(), order);
        std::inplace_merge(into.begin(), into.begin() + before, into.end(), order);
    };
    const ChartPoint *points = laps.points.constData();
    const qsizetype settled = progress.keptPoints(position);
    sortedIn(kept.settled, points + kept.settledCount, points + settled);
    kept.settledCount = settled;
    // Drawn in the series' own list, which keeps its room from the last refresh.
    series.cutBack(0);
    series.points.reserve(laps.count());
    series.points.append(kept.settled);
    sortedIn(series.points, points + settled, points + laps.count());
}

} // namespace

void BuildLapTimeAnalysis(GraphBuild &build)
{
    const LapChartOptions options = LapChartOptions::read(build.window);
    setTitles(build.chart, options);
    build.beginBuilder(SeriesKind::Line);
    if (options.byDriver) {
        DriverLogQuery query;
        query.order = DriverLogQuery::Order::LapDescending;
        query.miles = options.trackLength;
        query.rowLimit = true;
        BuildDriverSeries(build, options, query);
        return;
    }
    // A series of every lap keeps its points and adds the new laps; one of the newest laps only is built
    // anew.
    LapSeriesProgress &progress = build.window.lapProgress;
    const bool keep = options.maxLapsToGraph == 0;
    if (keep)
        progress.begin(LapChartSignature(build, options, QStringLiteral("LapTime")));
    for (const QString &number : std::as_const(build.window.CarList)) {
        const ChartedCar car = FindChartedCar(number);
        build.loop = car.index;
        if (car.index < 0)
            continue;
        const int position = build.counter;
        ChartSeries &series = TakeChartedCarSeries(build, options, car, SeriesKind::Line, keep);
        series.lineVisible = true;
        // With tyre colours only the points take their colour; the line keeps the car's.
        series.colorEachSegment = !options.tireType;
        if (keep && options.sorted) {
            addSortedNewLaps(build, series, options, position, car.shown);
        } else if (keep) {
            AddNewLaps(progress, position, car.shown, series,
                       [&](qsizetype n) { addLapPoint(build, series, options, car.shown->LapList, n); });
        } else if (car.shown) {
            addNewestLaps(build, series, options, *car.shown);
        }
        CloseLapSeries(build, series, options, SeriesClosing::PerCar);
    }
}

void BuildLapTimeVsLSP(GraphBuild &build)
{
    const LapChartOptions options = LapChartOptions::read(build.window);
    ChartDoc &chart = build.chart;
    const QString title = valueTitle(options);
    chart.title = QStringList{title, QStringLiteral(" (vs LSP)")};
    chart.leftAxis.title = options.speed ? title : QStringLiteral("Lap Time (s)");
    chart.bottomAxis.title = QStringLiteral("Laps Since Pit");
    chart.bottomAxis.labelStyle = AxisLabelStyle::Values;
    chart.bottomAxis.labelAngle = 0;
    chart.bottomAxis.dateTimeFormat.clear();

    build.beginBuilder(SeriesKind::Point);
    for (const QString &number : std::as_const(build.window.CarList)) {
        const ChartedCar car = FindChartedCar(number);
        build.loop = car.index;
        if (car.index < 0)
            continue;
        ChartSeries &series = TakeChartedCarSeries(build, options, car, SeriesKind::Point);
        series.labels = LabelFormat::wholeNumber();
        series.xDateTime = false;
        if (car.shown) {
            const TLapTimesArray &laps = car.shown->LapList;
            qsizetype lastPit = 0;
            for (qsizetype n = 1; n <= std::min<qsizetype>(laps.size() - 1, car.shown->Laps); ++n) {
                const TLapTimes &lap = laps[n];
                if (lap.LapTime <= 0)
                    continue;
                const TColor color = LapPointColor(options, lap, nullptr);
                build.pointColor = color;
                const double value = LapValue(options, lap.LapTime, options.trackLength);
                if ((!options.excludeTow || lap.GapOnTrack > options.towThreshold) && InRange(options, value))
                    series.add(double(n - lastPit), value, color, double(n));
                if (lap.LapStatus == u"P")
                    lastPit = n;
            }
        }
        if (!options.lockScale)
            chart.bottomAxis.setAutomatic(true);
        build.largestValue = std::max(build.largestValue, series.extent().yHigh);
    }
}
