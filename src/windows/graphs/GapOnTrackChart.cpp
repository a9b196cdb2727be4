#include "windows/graphs/GapOnTrackChart.h"

#include "common/DateTimeValue.h"
#include "session/DisplayView.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapPointRules.h"
#include "windows/graphs/LapSeriesProgress.h"

#include <algorithm>
#include <optional>

namespace {

enum class GapChart { OnTrack, ToLeader, ToClassLeader };

QString chartName(GapChart chart)
{
    switch (chart) {
    case GapChart::OnTrack:
        return QStringLiteral("Gap On Track Analysis");
    case GapChart::ToLeader:
        return QStringLiteral("Gap To Leader Analysis");
    case GapChart::ToClassLeader:
        break;
    }
    return QStringLiteral("Gap To Class Leader Analysis");
}

// The titles and the bottom axis by the x choice; false outside a race, with only the "Not available"
// title set.
bool setTitles(ChartDoc &chart, GapChart kind, const LapChartOptions &options, bool eachLine)
{
    if (LiveSessionInfo.RunType != u"R") {
        chart.title = QStringList{chartName(kind) + QStringLiteral(" - Not available for non-Race sessions")};
        return false;
    }
    chart.title = QStringList{chartName(kind)};
    chart.leftAxis.title =
        kind == GapChart::OnTrack ? QStringLiteral("Gap On Track (s)") : QStringLiteral("Gap To Leader (s)");
    ChartAxis &bottom = chart.bottomAxis;
    SetLapOrTimeAxis(bottom, options, OneMinuteAxisIncrement);
    // Points at each timing line fall between the laps: the labels turn and the axis chooses its ticks.
    if (!options.timeX() && eachLine) {
        bottom.labelAngle = 45;
        bottom.increment = 0;
    }
    return true;
}

// What a build reads once: the options, the per-line mode, the track's timeline names and its pit-lane lines.
struct GapPlot
{
    LapChartOptions options;
    bool perLine = false;   // "Gap At Each Line" on a track of more than three timelines
    QStringList lineNames;  // per track timeline, for the "<lap>-<name>" labels
    QList<bool> pitLines;   // per track timeline: a pit-lane line
    double dayTicks = 1;    // ticks of one day
    double secondTicks = 1; // ticks of one second

    double seconds(qint64 ticks) const { return double(ticks) / secondTicks; }
    double dayFraction(qint64 ticks) const { return double(ticks) / dayTicks; }

    // x of a point timed at tod / elapsed, or at the lap number; the label value goes with it.
    LapPlace place(qint64 tod, qint64 elapsed, double lap) const
    {
        switch (options.x) {
        case LapChartOptions::XAxis::TimeOfDay:
            return {dayFraction(tod), dayFraction(tod)};
        case LapChartOptions::XAxis::ElapsedTime:
            return {dayFraction(elapsed), dayFraction(elapsed)};
        case LapChartOptions::XAxis::Lap:
            break;
        }
        return {lap, lap};
    }

    LabelFormat labels() const
    {
        if (options.timeX())
            return LabelFormat::clockText(QStringLiteral("h:mm:ss"));
        return perLine ? LabelFormat::lapAndName(lineNames) : LabelFormat::wholeNumber();
    }
};

GapPlot readPlot(const GraphWindowState &window, bool eachLine)
{
    GapPlot plot;
    plot.options = LapChartOptions::read(window);
    plot.options.p2pLaps = false;
    plot.dayTicks = MsPerDay * plot.options.ticksPerMs;
    plot.secondTicks = 1000.0 * plot.options.ticksPerMs;
    plot.perLine = eachLine && Track.TimeLines.size() > 3;
    for (const TTimeLine &line : std::as_const(Track.TimeLines)) {
        if (plot.perLine)
            plot.lineNames.append(line.Name);
        plot.pitLines.append(line.Pit);
    }
    return plot;
}

// A gap taken at a pit-lane line is the time since the car before passed that line, minutes at a pit stop
// (the whole session for the first car in), not a gap on track: a lap whose last crossing is in the pit lane
// shows the gap at its last line on track instead, and none when it has none.
std::optional<qint64> lapGap(const TLapTimes &lap, const GapPlot &plot)
{
    qsizetype last = -1;
    qsizetype lastOnTrack = -1;
    const auto later = [&lap](qsizetype k, qsizetype than) {
        return than < 0 || lap.Crossings[k].ElapsedTime > lap.Crossings[than].ElapsedTime;
    };
    for (qsizetype k = 0; k < std::min(lap.Crossings.size(), plot.pitLines.size()); ++k) {
        if (lap.Crossings[k].ElapsedTime <= 0)
            continue;
        if (later(k, last))
            last = k;
        if (!plot.pitLines[k] && lap.Crossings[k].GapOnTrack > 0 && later(k, lastOnTrack))
            lastOnTrack = k;
    }
    if (last < 0 || !plot.pitLines[last])
        return lap.GapOnTrack;
    return lastOnTrack >= 0 ? std::optional<qint64>(lap.Crossings[lastOnTrack].GapOnTrack) : std::nullopt;
}

// The car's series, titled, with the line shown and its x values of the plot's kind; its points stay for
// the progress to extend.
ChartSeries &carSeries(GraphBuild &build, const GapPlot &plot, const ChartedCar &car)
{
    ChartSeries &series = TakeChartedCarSeries(build, plot.options, car, SeriesKind::Line, true);
    series.labels = plot.labels();
    series.lineVisible = true;
    series.xDateTime = plot.options.timeX();
    // With tyre colours only the points take their colour; the line keeps the car's.
    series.colorEachSegment = !plot.options.tireType;
    return series;
}

// "Max Laps" fixes a lap axis to the last laps up to `top`; a time axis scales itself.
void scaleBottomAxis(ChartDoc &chart, const LapChartOptions &options, int top)
{
    ChartAxis &bottom = chart.bottomAxis;
    if (options.maxLaps && options.x == LapChartOptions::XAxis::Lap)
        bottom.setMinMax(std::max(top - options.maxLapsToGraph, 0), top);
    else if (!options.lockScale)
        bottom.setAutomatic(true);
}

void addLapGaps(GraphBuild &build, int position, ChartSeries &series, const GapPlot &plot,
                const ChartedCar &car)
{
    const qsizetype n = plot.lineNames.size();
    AddNewLaps(build.window.lapProgress, position, car.shown, series, [&](qsizetype i) {
        const TLapTimes &lap = car.shown->LapList[i];
        build.pointColor = LapPointColor(plot.options, lap, nullptr);
        if (plot.perLine) {
            const qsizetype crossed = std::min(n, lap.Crossings.size());
            for (qsizetype k = 0; k < crossed; ++k) {
                const TCrossingInfo &crossing = lap.Crossings[k];
                if (crossing.GapOnTrack <= 0 || plot.pitLines[k])
                    continue;
                LapPlace place =
                    plot.place(crossing.TOD, crossing.ElapsedTime, lap.LeaderLap + double(k) / double(n - 1));
                if (!plot.options.timeX())
                    place.label = LabelFormat::lapAndNameValue(lap.LeaderLap, int(k));
                series.add(place.x, plot.seconds(crossing.GapOnTrack), build.pointColor, place.label);
            }
        } else if (const std::optional<qint64> gap = lapGap(lap, plot); lap.LapTime > 0 && gap) {
            const LapPlace place = plot.place(lap.TOD, lap.ElapsedTime, lap.LeaderLap);
            series.add(place.x, plot.seconds(*gap), build.pointColor, place.label);
        }
    });
}

void addLeaderGaps(GraphBuild &build, int position, ChartSeries &series, const GapPlot &plot,
                   const ChartedCar &car, GapWork &leaders, GapChart kind)
{
    AddNewLaps(build.window.lapProgress, position, car.shown, series, [&](qsizetype i) {
        const TLapTimes &lap = car.shown->LapList[i];
        const int row = kind == GapChart::ToClassLeader ? lap.ClassLeaderLap : lap.LeaderLap;
        const TCompetitorInfo *leader = GapWork::car(leaders.lapLeader(row));
        if (!leader)
            return;
        build.pointColor = LapPointColor(plot.options, lap, nullptr);
        const TLapTimes *theirs = GapWork::lap(*leader, row);
        if (lap.LapTime <= 0 || !theirs)
            return;
        const LapPlace place = plot.place(lap.TOD, lap.ElapsedTime, row);
        series.add(place.x, plot.seconds(lap.ElapsedTime - theirs->ElapsedTime), build.pointColor,
                   place.label);
    });
}

} // namespace

void BuildGapOnTrack(GraphBuild &build)
{
    const bool eachLine = build.window.checked(QStringLiteral("mnuGapAtEachLine"));
    const GapPlot plot = readPlot(build.window, eachLine);
    if (!setTitles(build.chart, GapChart::OnTrack, plot.options, eachLine))
        return;
    build.beginBuilder(SeriesKind::Line);
    build.window.lapProgress.begin(
        LapChartSignature(build, plot.options,
                          plot.perLine ? QStringLiteral("GapOnTrackPerLine") : QStringLiteral("GapOnTrack")));
    int highestLap = 0;
    for (const QString &number : std::as_const(build.window.CarList)) {
        const ChartedCar car = FindChartedCar(number);
        build.loop = car.index;
        if (car.index < 0)
            continue;
        const int position = build.counter;
        ChartSeries &series = carSeries(build, plot, car);
        addLapGaps(build, position, series, plot, car);
        highestLap = std::max(highestLap, int(LastCompletedLap(car.shown)));
    }
    scaleBottomAxis(build.chart, plot.options, highestLap);
}

void BuildGapToLeader(GraphBuild &build)
{
    const GapChart kind = build.window.checked(QStringLiteral("mnuGapToLeaderAnalysis"))
                              ? GapChart::ToLeader
                              : GapChart::ToClassLeader;
    const bool eachLine = build.window.checked(QStringLiteral("mnuGapAtEachLine"));
    // Only the bottom axis follows "Gap At Each Line": the points stay one per lap.
    const GapPlot plot = readPlot(build.window, false);
    if (!setTitles(build.chart, kind, plot.options, eachLine))
        return;
    build.beginBuilder(SeriesKind::Line);
    // The class leader's class is the user's car's: another class is another chart.
    build.window.lapProgress.begin(LapChartSignature(
        build, plot.options,
        kind == GapChart::ToLeader ? QStringLiteral("GapToLeader")
                                   : QStringLiteral("GapToClassLeader|%1").arg(TeamCar.ClassNr)));
    // Each lap is measured against the leader of its race lap, looked up when a new lap first asks for it.
    GapWork leaders;
    leaders.indexDisplayedCars();
    if (kind == GapChart::ToClassLeader)
        leaders.leaderClass = TeamCar.ClassNr;
    leaders.resetLapLeaders();
    for (const QString &number : std::as_const(build.window.CarList)) {
        const ChartedCar car = FindChartedCar(number);
        build.loop = car.index;
        if (car.index < 0)
            continue;
        const int position = build.counter;
        ChartSeries &series = carSeries(build, plot, car);
        addLeaderGaps(build, position, series, plot, car, leaders, kind);
    }
    scaleBottomAxis(build.chart, plot.options, DisplaySessionInfo.LeaderLap);
}
