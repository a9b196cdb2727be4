#include "session/ModelGlobals.h"
#include "support/EnduranceHours.h"
#include "support/EnduranceRace.h"
#include "support/KeptLapsChart.h"
#include "ui/chart/ChartData.h"
#include "ui/widgets/QtChartView.h"

#include <QApplication>
#include <QLineSeries>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

// The lap time chart of the kept 24-hour race (60 cars) as the lap time builder fills it, drawn by the
// chart view: each benchmark times the chart of the race at the end of hour 1 and at the end of hour 24 in
// the same run and prints them side by side; "ratio" is plain Qt Charts setting the same points on as many
// line series over the view's time, at hour 24. The times are the window's thread's; "h24 shown ms" is the
// time until the chart of hour 24 is painted, its series painted on helper threads meanwhile.
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The kept race in the live model, loaded once for the program.
EnduranceRace &race()
{
    static EnduranceRace shared;
    return shared;
}

// The hours the benchmarks compare, as indexes of their figures.
constexpr std::array<int, 2> Hours{1, 24};

// The lap time chart of every car as the lap time builder fills it: lap times against laps with the lap
// numbers as point labels and yellow laps marked, each car's laps completed by the end of hour `hours`,
// its last `lapsLeftOut` of them left out.
ChartDoc lapChart(int hours, int lapsLeftOut)
{
    const qint64 limit = EnduranceTicks(hours);
    ChartDoc doc;
    doc.title = QStringList{"Lap Times"};
    doc.bottomAxis.labelStyle = AxisLabelStyle::PointLabels;
    for (int c = 0; c < LiveCompetitors.size(); ++c) {
        const TCompetitorInfo &car = LiveCompetitors[c];
        ChartSeries &series = doc.seriesAt(c, SeriesKind::Line);
        series.title = car.Number;
        series.pointsVisible = true;
        series.pointerStyle = c % PointerStyle::Count;
        series.labels = LabelFormat::wholeNumber();
        int last = std::min(car.Laps, int(car.LapList.size()) - 1);
        while (last > 0 && car.LapList[last].ElapsedTime > limit)
            --last;
        last -= lapsLeftOut;
        for (int lap = 1; lap <= last; ++lap) {
            const TLapTimes &times = car.LapList[lap];
            series.add(lap, double(times.LapTime) / 1000 / LiveSessionInfo.TicksPerMs,
                       times.TrackStatus.startsWith(u'Y') ? 0x0000FFFF : ChartDoc::SeriesColor, lap);
        }
    }
    return doc;
}

qint64 pointCount(const ChartDoc &doc)
{
    qint64 points = 0;
    for (const ChartSeries &series : doc.allSeries())
        points += series.count();
    return points;
}

// Qt Charts alone: every series' points set as a whole on plain line series, what a view that rebuilds its
// series on each refresh does at the least.
double plainReplaceSeconds(QChart &chart, const ChartDoc &doc)
{
    const QList<QAbstractSeries *> shown = chart.series();
    const auto start = Clock::now();
    for (int k = 0; k < doc.seriesCount(); ++k) {
        QList<QPointF> xy;
        xy.reserve(doc.series(k).count());
        for (const ChartPoint &point : doc.series(k).points)
            xy.append(QPointF(point.x, point.y));
        static_cast<QLineSeries *>(shown[k])->replace(xy);
    }
    return secondsSince(start);
}

void settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

// Sets a doc on a shown view and lets it paint. The first figure is what the window's thread spends: setting
// the doc and, with `paint`, painting once the series painted aside are ready. The second is the time until
// the chart is painted. The view waits for its series either way.
std::pair<double, double> showDoc(QtChartView &view, const ChartDoc &doc, bool paint)
{
    const auto start = Clock::now();
    view.setDoc(doc);
    double windowSeconds = secondsSince(start);
    while (view.viewportUpdateMode() == QGraphicsView::NoViewportUpdate)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto painting = Clock::now();
    settle();
    if (paint)
        windowSeconds += secondsSince(painting);
    return {windowSeconds, secondsSince(start)};
}

struct PlainChart
{
    explicit PlainChart(int seriesCount)
    {
        view.resize(1200, 700);
        view.show();
        for (int k = 0; k < seriesCount; ++k)
            view.chart()->addSeries(new QLineSeries);
        view.chart()->createDefaultAxes();
    }
    QChartView view;
};

// The first drawing of the lap chart by a new view, with its paint (argument 1) or without (0).
void BM_LapChartFirstDoc(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    const std::array<ChartDoc, 2> docs{lapChart(Hours[0], 0), lapChart(Hours[1], 0)};
    const bool paint = state.range(0) != 0;
    PlainChart plain(docs[1].seriesCount());
    std::array<double, 2> ownSeconds{};
    std::array<double, 2> shownSeconds{};
    double plainSeconds = 0;
    for (auto _ : state) {
        for (size_t h = 0; h < docs.size(); ++h) {
            auto view = std::make_unique<QtChartView>();
            view->resize(1200, 700);
            view->show();
            settle();
            const auto [windowSeconds, shown] = showDoc(*view, docs[h], paint);
            ownSeconds[h] += windowSeconds;
            shownSeconds[h] += shown;
        }
        plainSeconds += plainReplaceSeconds(*plain.view.chart(), docs[1]);
        if (paint)
            settle();
    }
    const double n = double(state.iterations());
    SetHourCounters(state, "ms", ownSeconds[0] * 1e3 / n, ownSeconds[1] * 1e3 / n);
    state.counters["ratio"] = ownSeconds[1] > 0 ? plainSeconds / ownSeconds[1] : 0;
    state.counters["h24 points"] = double(pointCount(docs[1]));
    state.counters["h24 shown ms"] = shownSeconds[1] * 1e3 / n;
    state.SetLabel(paint ? "setDoc + paint" : "setDoc");
}
BENCHMARK(BM_LapChartFirstDoc)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The refresh after one more lap per car, as the lap time builder makes it: every series keeps its points
// but the newest and is given the newest again and the new lap's, and the view paints those over the picture
// of the points it kept. Each run starts from the chart a lap before, drawn whole (not timed).
void BM_LapChartOneMoreLap(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    const std::array<ChartDoc, 2> before{lapChart(Hours[0], 1), lapChart(Hours[1], 1)};
    const std::array<ChartDoc, 2> after{lapChart(Hours[0], 0), lapChart(Hours[1], 0)};
    const bool paint = state.range(0) != 0;
    std::array<std::unique_ptr<QtChartView>, 2> views;
    for (auto &view : views) {
        view = std::make_unique<QtChartView>();
        view->resize(1200, 700);
        view->show();
    }
    PlainChart plain(after[1].seriesCount());
    std::array<double, 2> ownSeconds{};
    std::array<double, 2> shownSeconds{};
    double plainSeconds = 0;
    for (auto _ : state) {
        for (size_t h = 0; h < views.size(); ++h) {
            state.PauseTiming();
            ChartDoc kept;
            views[h]->releasePoints();
            KeepLaps(kept, before[h]);
            showDoc(*views[h], kept, paint);
            // As the window's refresh does: the view lets go of the points the builder changes.
            views[h]->releasePoints();
            KeepLaps(kept, after[h]);
            state.ResumeTiming();
            const auto [windowSeconds, shown] = showDoc(*views[h], kept, paint);
            ownSeconds[h] += windowSeconds;
            shownSeconds[h] += shown;
        }
        state.PauseTiming();
        plainReplaceSeconds(*plain.view.chart(), before[1]);
        settle();
        state.ResumeTiming();
        plainSeconds += plainReplaceSeconds(*plain.view.chart(), after[1]);
        if (paint)
            settle();
    }
    const double n = double(state.iterations());
    SetHourCounters(state, "ms", ownSeconds[0] * 1e3 / n, ownSeconds[1] * 1e3 / n);
    state.counters["ratio"] = ownSeconds[1] > 0 ? plainSeconds / ownSeconds[1] : 0;
    state.counters["h24 points"] = double(pointCount(after[1]));
    state.counters["h24 shown ms"] = shownSeconds[1] * 1e3 / n;
    state.SetLabel(paint ? "setDoc + paint" : "setDoc");
}
BENCHMARK(BM_LapChartOneMoreLap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The lap chart's data as CSV. "ratio": writing every lap time alone with QString::number over the export's
// time, at hour 24.
void BM_LapChartCsv(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    const std::array<ChartDoc, 2> docs{lapChart(Hours[0], 0), lapChart(Hours[1], 0)};
    std::array<double, 2> ownSeconds{};
    double plainSeconds = 0;
    for (auto _ : state) {
        for (size_t h = 0; h < docs.size(); ++h) {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(ChartDataCsv(docs[h], 3));
            ownSeconds[h] += secondsSince(start);
        }
        const auto plainStart = Clock::now();
        QString text;
        for (const ChartSeries &series : docs[1].allSeries()) {
            for (const ChartPoint &point : series.points)
                text += QString::number(point.y, 'f', 3) + u',';
        }
        benchmark::DoNotOptimize(text);
        plainSeconds += secondsSince(plainStart);
    }
    const double n = double(state.iterations());
    SetHourCounters(state, "ms", ownSeconds[0] * 1e3 / n, ownSeconds[1] * 1e3 / n);
    state.counters["ratio"] = ownSeconds[1] > 0 ? plainSeconds / ownSeconds[1] : 0;
    state.counters["h24 points"] = double(pointCount(docs[1]));
}
BENCHMARK(BM_LapChartCsv)->Unit(benchmark::kMillisecond);

} // namespace
