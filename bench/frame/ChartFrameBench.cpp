#include "session/ModelGlobals.h"
#include "support/DecoderSession.h"
#include "support/SimulatedFeed.h"
#include "ui/chart/ChartData.h"
#include "ui/widgets/QtChartView.h"

#include <QApplication>
#include <QLineSeries>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A six-hour road race of 60 cars, decoded once: every car's laps in the model.
void decodeRace()
{
    static bool decoded = false;
    if (decoded)
        return;
    feedsim::SimulationConfig config;
    config.track = feedsim::TrackKind::Road;
    config.cars = 60;
    config.minutes = 360;
    config.telemetryRate = 0;
    DecoderSession session(QStringLiteral("race.abs"), true);
    session.decode(SimulatedFeedLines(config, "CE"), FeedResult::Kind::LapCompleted, 1000);
    decoded = true;
}

// The lap time chart of every car as the lap time builder fills it: lap times against laps with the lap
// numbers as point labels and yellow laps marked, each car's last `lapsLeftOut` laps left out.
ChartDoc lapChart(int lapsLeftOut)
{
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
        const int last = std::min(car.Laps, int(car.LapList.size()) - 1) - lapsLeftOut;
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

// The first drawing of the lap chart by a new view, with its paint (argument 1) or without (0). "ratio":
// plain Qt Charts setting the same points on as many line series over the view's time.
void BM_LapChartFirstDoc(benchmark::State &state)
{
    decodeRace();
    const ChartDoc doc = lapChart(0);
    const bool paint = state.range(0) != 0;
    PlainChart plain(doc.seriesCount());
    double ownSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<QtChartView>();
        view->resize(1200, 700);
        view->show();
        settle();
        const auto start = Clock::now();
        state.ResumeTiming();
        view->setDoc(doc);
        if (paint)
            settle();
        state.PauseTiming();
        ownSeconds += secondsSince(start);
        plainSeconds += plainReplaceSeconds(*plain.view.chart(), doc);
        if (paint)
            settle();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["ratio"] = ownSeconds > 0 ? plainSeconds / ownSeconds : 0;
    state.counters["points"] = double(pointCount(doc));
    state.SetLabel(paint ? "setDoc + paint" : "setDoc");
}
BENCHMARK(BM_LapChartFirstDoc)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The refresh after one more lap per car: the builder's new doc has every series refilled with one more
// point, the view appends the tails. "ratio": plain Qt Charts setting all points again over the view's time.
void BM_LapChartOneMoreLap(benchmark::State &state)
{
    decodeRace();
    const ChartDoc before = lapChart(1);
    const ChartDoc after = lapChart(0);
    const bool paint = state.range(0) != 0;
    QtChartView view;
    view.resize(1200, 700);
    view.show();
    PlainChart plain(after.seriesCount());
    double ownSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view.setDoc(before);
        plainReplaceSeconds(*plain.view.chart(), before);
        settle();
        const auto start = Clock::now();
        state.ResumeTiming();
        view.setDoc(after);
        if (paint)
            settle();
        state.PauseTiming();
        ownSeconds += secondsSince(start);
        plainSeconds += plainReplaceSeconds(*plain.view.chart(), after);
        if (paint)
            settle();
        state.ResumeTiming();
    }
    state.counters["ratio"] = ownSeconds > 0 ? plainSeconds / ownSeconds : 0;
    state.counters["points"] = double(pointCount(after));
    state.SetLabel(paint ? "setDoc + paint" : "setDoc");
}
BENCHMARK(BM_LapChartOneMoreLap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The lap chart's data as CSV. "ratio": writing every lap time alone with QString::number over the export's
// time.
void BM_LapChartCsv(benchmark::State &state)
{
    decodeRace();
    const ChartDoc doc = lapChart(0);
    double ownSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(ChartDataCsv(doc, 3));
        ownSeconds += secondsSince(start);
        state.PauseTiming();
        const auto plainStart = Clock::now();
        QString text;
        for (const ChartSeries &series : doc.allSeries()) {
            for (const ChartPoint &point : series.points)
                text += QString::number(point.y, 'f', 3) + u',';
        }
        benchmark::DoNotOptimize(text);
        plainSeconds += secondsSince(plainStart);
        state.ResumeTiming();
    }
    state.counters["ratio"] = ownSeconds > 0 ? plainSeconds / ownSeconds : 0;
    state.counters["points"] = double(pointCount(doc));
}
BENCHMARK(BM_LapChartCsv)->Unit(benchmark::kMicrosecond);

} // namespace
