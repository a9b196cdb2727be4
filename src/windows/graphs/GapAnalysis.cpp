#include "windows/graphs/GapAnalysis.h"

#include "common/FormatFixed.h"
#include "session/DisplayView.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphSeriesStyle.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapPointRules.h"
#include "windows/graphs/LapSeriesProgress.h"
#include "windows/graphs/VirtualCars.h"

#include <algorithm>
#include <cmath>

namespace {

QString secondsText(qint64 ticks, double ticksPerMs, int precision)
{
    return FormatFixed(double(ticks) / 1000.0 / ticksPerMs, precision, LiveSessionInfo.Decimals);
}

// The leaders of the race laps, looked up as asked for. Only the lap-leader reference adds a leader the
// session does not know: a chart built whole adds them all first, in lap order, then the session's leader.
void indexLapLeaders(GapWork &work, bool keep)
{
    work.resetLapLeaders();
    if (work.reference != GapReference::LapLeader)
        return;
    if (!keep) {
        for (qsizetype row = 0; row < work.lapLeaders.size(); ++row)
            work.lapLeader(row);
    }
    work.sessionLeader = work.find(LiveSessionInfo.LeaderNumber, true);
}

GapReference chooseReference(GraphWindowState &window)
{
    if (window.checked("mnuvsLapLeader"))
        return GapReference::LapLeader;
    if (window.checked("mnuvsCurrentLeader"))
        return GapReference::CurrentLeader;
    if (window.checked("mnuvsSpecificCar"))
        return GapReference::SpecificCar;
    window.menu.setChecked(QStringLiteral("mnuvsAverageLap"));
    return GapReference::AverageLap;
}

// The green laps of the lap leaders: timed, not yellow, not following a yellow lap.
void greenLapAverage(GapWork &work)
{
    for (qsizetype i = 1; i < work.lapLeaders.size(); ++i) {
        const TCompetitorInfo *leader = GapWork::car(work.lapLeader(i));
        const TLapTimes *lap = leader ? GapWork::lap(*leader, i) : nullptr;
        if (!lap || lap->LapTime <= 0 || lap->TrackStatus == u"Y" || lap->LapStatus != u"T" ||
            leader->LapList[i - 1].TrackStatus == u"Y")
            continue;
        work.greenSum += lap->LapTime;
        ++work.greenCount;
    }
}

qint64 greenAverage(const GapWork &work)
{
    return work.greenCount > 0 ? qint64(std::nearbyint(double(work.greenSum) / work.greenCount)) : 0;
}

// The time a lap leader lost on lap j under caution, against the expected lap.
qint64 cautionLoss(GapWork &work, qsizetype j)
{
    const TCompetitorInfo *leader = GapWork::car(work.lapLeader(j));
    const TLapTimes *lap = leader ? GapWork::lap(*leader, j) : nullptr;
    if (!lap || lap->LapTime < 1)
        return 0;
    const TLapTimes &before = leader->LapList[j - 1];
    const qint64 rollingAverage = leader->GreenAverageLapTime;
    if ((lap->TrackStatus != u"Y" && before.TrackStatus != u"Y") ||
        !(double(lap->LapTime) > 1.25 * double(rollingAverage)))
        return 0;
    // A lap more than twice the average took in a stop of the field: counted from the leader's own line
    // times.
    if (j > 1 && lap->LapTime > 2 * rollingAverage)
        return lap->ElapsedTime - before.ElapsedTime - work.expectedLap;
    return lap->LapTime - work.expectedLap;
}

void cautionOffsets(GapWork &work, const GraphWindowState &window)
{
    if (LapOrderTable.size() < 2)
        return;
    const qsizetype size = std::max<qsizetype>(LapOrderTable.size() + window.ExtrapolateLaps, 0);
    work.cautionOffset.fill(0, size);
    if (!window.checked("mnuCautionOffset"))
        return;
    work.expectedLap = window.UserAverageLapTime >= 1 ? window.UserAverageLapTime : greenAverage(work);
    for (qsizetype j = 1; j < size; ++j)
        work.cautionOffset[j] = work.cautionOffset[j - 1] + cautionLoss(work, j);
}

void averageReference(GapWork &work, const GraphWindowState &window, QStringList &title)
{
    greenLapAverage(work);
    cautionOffsets(work, window);
    const TCompetitorInfo *leader = GapWork::car(work.currentLeader);
    if (window.UserAverageLapTime > 0 || work.greenCount == 0 || !leader || leader->Laps < 1) {
        work.referenceLapTime = window.UserAverageLapTime;
        title.append(QStringLiteral("(User:") + secondsText(work.referenceLapTime, work.ticksPerMs, 6) +
                     QStringLiteral(" s)"));
        return;
    }
    const qint64 lost = work.cautionOffset.isEmpty() ? 0 : work.cautionOffset.last();
    work.referenceLapTime = (GapWork::completedElapsed(*leader) - lost) / leader->Laps;
    title.append(QStringLiteral("(Car ") + leader->CarNumber + u':' +
                 secondsText(work.referenceLapTime, work.ticksPerMs, 6) +
                 QStringLiteral(" s, Green Lap Average=") +
                 FormatFixed(double(work.greenSum) / work.greenCount / 1000.0 / work.ticksPerMs, 7,
                             LiveSessionInfo.Decimals) +
                 QStringLiteral(" s)"));
}

QStringList referenceTitle(GapWork &work, GraphWindowState &window)
{
    switch (work.reference) {
    case GapReference::LapLeader:
        return {QStringLiteral("Gap Analysis vs. Lap Leader")};
    case GapReference::CurrentLeader:
        return {QStringLiteral("Gap Analysis vs. Current Leader")};
    case GapReference::SpecificCar: {
        const int chosen = work.find(window.CompareCarNumber, false);
        if (chosen < 0)
            return {QStringLiteral("Gap Analysis vs. Current Leader")};
        work.referenceCar = chosen;
        return {QStringLiteral("Gap Analysis vs. #") + window.CompareCarNumber};
    }
    case GapReference::AverageLap:
        break;
    }
    QStringList title{QStringLiteral("Gap Analysis vs. Average Lap")};
    averageReference(work, window, title);
    return title;
}

void setBottomAxis(ChartAxis &bottom, const LapChartOptions &options)
{
    SetLapOrTimeAxis(bottom, options, OneMinuteAxisIncrement);
    bottom.labelStyle = AxisLabelStyle::Values;
}

// Adds the point of lap j of a car, when its reference is known.
void addLap(GraphBuild &build, ChartSeries &series, const LapChartOptions &options,
            const TCompetitorInfo &car, qsizetype j)
{
    GapWork &work = build.gap;
    const TLapTimes &lap = car.LapList[j];
    if (lap.LapTime <= 0)
        return;
    build.pointColor = LapPointColor(options, lap, nullptr);
    work.followLapLeader(int(j));
    // A lapped car is charged the caution time up to the leader's lap.
    const qsizetype offsetLap = lap.LeaderLap > j ? lap.LeaderLap : j;
    if (const std::optional<qint64> r = work.referenceAt(int(j), offsetLap, true)) {
        const LapPlace place = LapPointPlace(options, lap.TOD, lap.ElapsedTime, int(j));
        series.add(place.x, work.gap(lap.ElapsedTime, *r), build.pointColor, place.label);
    }
    work.highestLap = std::max(work.highestLap, int(j));
}

// The laps (plus one) a car was down at the end of lap j; 0 for a lap not timed.
int lapsDown(const TLapTimes &lap, qsizetype j)
{
    return lap.LapTime > 0 ? int(lap.LeaderLap - j + 1) : 0;
}

void addCarLaps(GraphBuild &build, ChartSeries &series, const LapChartOptions &options,
                const TCompetitorInfo &car)
{
    const qsizetype last = LastCompletedLap(&car);
    qsizetype first = 1;
    if (options.maxLaps && options.maxLapsToGraph > 0)
        first = std::max<qsizetype>(last - options.maxLapsToGraph, 1);
    series.points.reserve(std::max<qsizetype>(last - first + 1, 0));
    for (qsizetype j = first; j <= last; ++j) {
        build.gap.lapsDownDepth = std::max(build.gap.lapsDownDepth, lapsDown(car.LapList[j], j));
        addLap(build, series, options, car, j);
    }
}

// Whether the point of lap j of a car may still change: its reference is not known yet (the lap table names
// no leader of the lap, the chosen car has not completed it).
bool waitsForReference(GapWork &work, const TCompetitorInfo &car, qsizetype j)
{
    if (car.LapList[j].LapTime <= 0)
        return false;
    work.followLapLeader(int(j));
    return !work.settled(j, work.referenceAt(int(j), j, true));
}

// The kept series of a car: the points drawn before stay and the new laps add theirs. A lap is drawn again
// at each refresh from the first one that waits for its reference, and always the newest lap (what arrives
// late about it shows). The laps the car was down before that lap are kept beside them; the range of the
// points drawn before it is recorded in the series.
void addNewCarLaps(GraphBuild &build, ChartSeries &series, const LapChartOptions &options, int position,
                   const TCompetitorInfo *car)
{
    LapSeriesProgress &progress = build.window.lapProgress;
    const qsizetype last = LastCompletedLap(car);
    KeptSeries line(progress, position, car, series, last, last);
    std::vector<qint64> &kept = progress.totals(position);
    int depth = kept.size() == 1 ? int(kept[0]) : 0;
    if (car)
        build.gap.resumeLapLeader(line.first(), [car](qsizetype j) { return car->LapList[j].LapTime > 0; });
    for (qsizetype k = line.first(); k <= last; ++k) {
        if (line.before(k, !waitsForReference(build.gap, *car, k)))
            kept = {depth};
        depth = std::max(depth, lapsDown(car->LapList[k], k));
        addLap(build, series, options, *car, k);
    }
    if (line.end(last))
        kept = {depth};
    build.gap.lapsDownDepth = std::max(build.gap.lapsDownDepth, depth);
    // The bottom axis spans the highest timed lap of every car, the kept ones included.
    for (qsizetype j = last; car && j >= 1; --j) {
        if (car->LapList[j].LapTime > 0) {
            build.gap.highestLap = std::max(build.gap.highestLap, int(j));
            break;
        }
    }
}

void chartCars(GraphBuild &build, const LapChartOptions &options, bool keep)
{
    GapWork &work = build.gap;
    for (const QString &number : std::as_const(build.window.CarList)) {
        const ChartedCar car = FindChartedCar(number);
        build.loop = car.index;
        if (car.index < 0)
            continue;
        const int position = build.counter;
        ChartSeries &series = TakeChartedCarSeries(build, options, car, SeriesKind::Line, keep);
        series.lineVisible = true;
        series.xDateTime = options.timeX();
        // With tyre colours only the points take their colour; the line keeps the car's.
        series.colorEachSegment = !options.tireType;
        if (keep)
            addNewCarLaps(build, series, options, position, car.shown);
        else if (car.shown)
            addCarLaps(build, series, options, *car.shown);
        if (car.shown)
            ExtrapolateCar(build, series, options, *car.shown);
        // The lines of the virtual cars span the gaps drawn (a kept series reads only its new points for
        // them); without them the points need no second look.
        if (build.window.VirtualCars.isEmpty())
            continue;
        const PointsExtent points = series.extent();
        work.yHighest = std::max(work.yHighest, points.yHigh);
        work.yLowest = std::min(work.yLowest, points.yLow);
    }
}

// Against the lap leaders, the current leader or a chosen car a point, once its reference is known, stays as
// it is when new laps come: the series, the virtual cars' lines among them, are kept and take the new laps'
// points (a new current leader draws the chart anew). Against the average lap (its caution offsets and
// average move with every lap) every point moves: that chart is built anew.
bool keepsSeries(const GraphBuild &build, const LapChartOptions &options)
{
    const GapWork &work = build.gap;
    const bool carReference = work.reference == GapReference::LapLeader ||
                              work.reference == GapReference::CurrentLeader ||
                              (work.reference == GapReference::SpecificCar &&
                               work.carIndex.contains(build.window.CompareCarNumber.trimmed()));
    return carReference && !(options.maxLaps && options.maxLapsToGraph > 0);
}

QString keptSignature(const GraphBuild &build, const LapChartOptions &options)
{
    const GapWork &work = build.gap;
    // Another current leader or chosen car moves every point: the chart is drawn anew against it.
    const TCompetitorInfo *reference = GapWork::car(work.referenceCar);
    const QString referenceNumber =
        work.reference == GapReference::LapLeader || !reference ? QString() : reference->Number;
    return LapChartSignature(build, options,
                             QStringLiteral("GapAnalysis|%1|%2|%3")
                                 .arg(int(work.reference))
                                 .arg(referenceNumber)
                                 .arg(int(work.leaderOnTop)));
}

void scaleBottomAxis(GraphBuild &build, const LapChartOptions &options)
{
    const GraphWindowState &window = build.window;
    if (options.maxLaps && options.x == LapChartOptions::XAxis::Lap) {
        double highest = build.gap.highestLap;
        if (window.checked("mnuExtrapolateLaps"))
            highest += window.ExtrapolateLaps;
        build.chart.bottomAxis.setMinMax(std::max(build.gap.highestLap - double(options.maxLapsToGraph), 0.0),
                                         highest);
        return;
    }
    ApplyTimeRange(build.chart, options);
}

} // namespace

void BuildGapAnalysis(GraphBuild &build)
{
    ChartDoc &chart = build.chart;
    if (LiveSessionInfo.RunType != u"R") {
        chart.title = QStringList{QStringLiteral("Gap Analysis - Not available for non-Race sessions")};
        return;
    }
    GraphWindowState &window = build.window;
    LapChartOptions options = LapChartOptions::read(window);
    options.speed = false;
    options.p2pLaps = false;

    GapWork &work = build.gap;
    work = GapWork{};
    work.ticksPerMs = options.ticksPerMs;
    work.leaderOnTop = window.checked("mnuLeaderOnTop");
    work.reference = chooseReference(window);
    work.indexDisplayedCars();
    work.currentLeader = DisplayOrder.size() >= 2 ? DisplayOrder[1].Index : 0;
    const bool keep = keepsSeries(build, options);
    indexLapLeaders(work, keep);
    work.referenceCar = work.currentLeader;
    chart.leftAxis.title = QStringLiteral("Gap");
    chart.title = referenceTitle(work, window);

    build.beginBuilder(SeriesKind::Line);
    setBottomAxis(chart.bottomAxis, options);
    if (keep)
        window.lapProgress.begin(keptSignature(build, options));
    chartCars(build, options, keep);
    DrawVirtualCars(build, options, keep);
    scaleBottomAxis(build, options);
}
