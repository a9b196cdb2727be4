#include "graphs/GraphRace.h"

#include "session/ModelGlobals.h"
#include "windows/graphs/GraphMenuActions.h"

#include <QCoreApplication>
#include <QPointer>
#include <chrono>

namespace {

// Views of the fixtures, deleted by the application's post routines, which its destructor runs before the
// windowing the views draw on goes away.
QList<QPointer<QtChartView>> &views()
{
    static QList<QPointer<QtChartView>> kept;
    return kept;
}

void deleteViews()
{
    for (const QPointer<QtChartView> &view : std::as_const(views()))
        delete view.data();
    views().clear();
}

} // namespace

GraphRace::GraphRace()
    : view(new QtChartView)
    , wholeRace(LiveCompetitors.copy())
{
    if (views().isEmpty())
        qAddPostRoutine(deleteViews);
    views().append(view);
    view->resize(1200, 700);
}

QString GraphRace::addSectionItems()
{
    AddSectionItems(window, 1);
    if (Track.SectionList.isEmpty())
        return {};
    return SectionItemName(Track.SectionList[Track.SectionList.size() / 2].Alias);
}

void GraphRace::keepFirstHour()
{
    const double ticksPerMs = LiveSessionInfo.TicksPerMs > 0 ? LiveSessionInfo.TicksPerMs : 1;
    const double hour = 3600000.0 * ticksPerMs;
    int leaderLap = 0;
    for (TCompetitorInfo &car : LiveCompetitors) {
        qsizetype kept = 1;
        while (kept < car.LapList.size() && car.LapList[kept].ElapsedTime <= hour)
            leaderLap = std::max(leaderLap, car.LapList[kept++].LeaderLap);
        car.LapList.setLength(kept);
        car.Laps = std::min(car.Laps, int(kept - 1));
    }
    if (LapOrderTable.size() > leaderLap + 1)
        LapOrderTable.setLength(leaderLap + 1);
}

void GraphRace::measureBuild(benchmark::State &state, void (*builder)(GraphBuild &), Refresh refresh)
{
    const bool draw = state.range(0) != 0;
    const auto refreshOnce = [&] {
        if (refresh == Refresh::NewLaps)
            repeatLastLaps();
        else
            window.lapProgress.clear();
        GraphBuild build{window, window.chart};
        builder(build);
        window.chart.truncateSeries(build.counter);
        if (draw)
            view->setDoc(window.chart);
    };
    // Each hour starts from the loaded race with the chart built once, as the window has it open.
    if (wholeLapOrder.isEmpty())
        wholeLapOrder = LapOrderTable;
    const auto startAt = [&](bool firstHour) {
        LiveCompetitors = wholeRace.copy();
        LapOrderTable = wholeLapOrder;
        if (firstHour)
            keepFirstHour();
        // The lap lists of the model's own, so that the new laps copy none of them.
        for (TCompetitorInfo &car : LiveCompetitors)
            car.LapList.setLength(car.LapList.size());
        window.lapProgress.clear();
        GraphBuild build{window, window.chart};
        builder(build);
        window.chart.truncateSeries(build.counter);
    };

    using Clock = std::chrono::steady_clock;
    startAt(true);
    int hourOneRuns = 0;
    const Clock::time_point start = Clock::now();
    while (hourOneRuns < 10 || Clock::now() - start < std::chrono::milliseconds(300)) {
        refreshOnce();
        ++hourOneRuns;
    }
    const double hourOne =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count() / hourOneRuns;

    startAt(false);
    const Clock::time_point loopStart = Clock::now();
    for (auto _ : state)
        refreshOnce();
    const double hourTwentyFour =
        std::chrono::duration<double, std::milli>(Clock::now() - loopStart).count() /
        std::max<double>(double(state.iterations()), 1);

    qint64 points = 0;
    for (const ChartSeries &series : window.chart.allSeries())
        points += series.count();
    state.counters["series"] = window.chart.seriesCount();
    state.counters["points"] = double(points);
    state.counters["h1_ms"] = hourOne;
    state.counters["h24_ms"] = hourTwentyFour;
    state.counters["ratio"] = hourOne > 0 ? hourTwentyFour / hourOne : 0;
    state.SetLabel(
        QStringLiteral("%1%2")
            .arg(refresh == Refresh::NewLaps ? QStringLiteral("a lap more") : QStringLiteral("rebuild"),
                 draw ? QStringLiteral(" + setDoc") : QString())
            .toStdString());
    // The next benchmark starts from the race as loaded.
    LiveCompetitors = wholeRace.copy();
    LapOrderTable = wholeLapOrder;
    window.lapProgress.clear();
}
