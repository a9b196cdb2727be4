#include "windows/graphs/VirtualCars.h"

#include "common/NumberText.h"
#include "session/DisplayView.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphSeriesStyle.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapPointRules.h"

#include <QAction>
#include <algorithm>
#include <cmath>

namespace {

constexpr TColor Silver = 0x00C0C0C0;

// How a line is carried on past a car's last lap.
struct Projection
{
    qint64 from = 0;           // the first lap projected
    int shift = 0;             // laps the line runs behind the car
    qint64 offset = 0;         // ticks added to the car's times
    bool followLeader = false; // "vs Lap Leader" takes each projected lap's leader
};

qint64 projected(qint64 atLastLap, const TCompetitorInfo &car, qint64 lap, int shift)
{
    return atLastLap + (lap - car.Laps + shift) * qint64(car.GreenAverageLapTime);
}

// The reference car of a projected lap: its leader in the lap table, else the session's leader.
void followProjectedLeader(GapWork &work, qint64 j)
{
    if (work.reference != GapReference::LapLeader)
        return;
    const int leader = work.lapLeader(j);
    work.referenceCar = leader >= 0 ? leader : work.sessionLeader;
}

std::optional<qint64> projectedReference(const GapWork &work, qint64 j)
{
    if (work.reference == GapReference::AverageLap && j < work.cautionOffset.size())
        return work.referenceLapTime * j + work.cautionOffset[j];
    const TCompetitorInfo *reference = GapWork::car(work.referenceCar);
    const TLapTimes *last = reference ? GapWork::lap(*reference, reference->Laps) : nullptr;
    if (!last || last->ElapsedTime <= 0)
        return std::nullopt;
    return projected(last->ElapsedTime, *reference, j, 0);
}

void extrapolate(GraphBuild &build, ChartSeries &series, const LapChartOptions &options,
                 const TCompetitorInfo &car, const Projection &projection)
{
    const qint32 laps = build.window.ExtrapolateLaps;
    const TLapTimes *last = GapWork::lap(car, car.Laps);
    if (laps <= 0 || car.LapTime <= 0 || car.Status != u"Active" || !last)
        return;
    GapWork &work = build.gap;
    build.pointColor = LightenColorByPercent(series.color, 50);
    for (qint64 j = projection.from; j <= qint64(car.Laps) + laps; ++j) {
        if (projection.followLeader)
            followProjectedLeader(work, j);
        const std::optional<qint64> r = projectedReference(work, j);
        if (!r)
            continue;
        const qint64 elapsed = projected(last->ElapsedTime, car, j, projection.shift);
        const qint64 tod = projected(last->TOD, car, j, projection.shift);
        const LapPlace place = LapPointPlace(options, tod, elapsed, int(j));
        series.add(place.x, work.gap(elapsed + projection.offset, *r), build.pointColor, place.label);
    }
}

TColor backgroundLineColor(const GraphBuild &build)
{
    return build.chart.background == clBlack ? Silver : clBlack;
}

// A virtual series takes the colour of its car's own series when the car is charted.
TColor virtualColor(const GraphBuild &build, const QString &number)
{
    const qsizetype position = build.window.CarList.indexOf(number);
    if (position >= 0 && position < build.chart.seriesCount())
        return build.chart.series(int(position)).color;
    return backgroundLineColor(build);
}

ChartSeries &takeVirtualSeries(GraphBuild &build, const LapChartOptions &options, const TCompetitorInfo *car,
                               TColor color, const QString &title)
{
    ChartSeries &series =
        car ? TakeCarSeries(build, *car, SeriesKind::Line) : build.takeSeries(SeriesKind::Line);
    series.clear();
    series.color = color;
    series.title = title;
    series.lineVisible = true;
    series.xDateTime = options.timeX();
    series.labels = LapLabelFormat(options);
    return series;
}

void lapDownLines(GraphBuild &build, const LapChartOptions &options, const QString &number)
{
    GapWork &work = build.gap;
    const int index = work.find(number, true);
    build.loop = index;
    const TCompetitorInfo *car = GapWork::car(index);
    if (!car || car->Laps <= 0 || car->ElapsedTime <= 0)
        return;
    const int lines = LapLineCount(build, *car);
    for (int l = 1; l <= lines; ++l) {
        ChartSeries &series = takeVirtualSeries(build, options, car, virtualColor(build, number),
                                                number + u'-' + QString::number(l) + QStringLiteral(" Lap"));
        const qsizetype last = std::min<qsizetype>(car->LapList.size() - l - 1, car->Laps);
        for (qsizetype j = 1; j <= last; ++j) {
            const TLapTimes &lap = car->LapList[j];
            const TLapTimes &later = car->LapList[j + l];
            build.pointColor = ChartPoint::SeriesColor;
            if (lap.LapTime <= 0 || later.ElapsedTime < 1)
                continue;
            work.followLapLeader(int(j));
            if (const std::optional<qint64> r = work.referenceAt(int(j), j + l, false)) {
                const LapPlace place = LapPointPlace(options, lap.TOD, lap.ElapsedTime, int(j));
                series.add(place.x, work.gap(later.ElapsedTime, *r), build.pointColor, place.label);
            }
        }
        extrapolate(build, series, options, *car, {car->Laps, l, 0, false});
    }
}

void timeOffsetCar(GraphBuild &build, const LapChartOptions &options, const QString &number,
                   const QString &seconds)
{
    GapWork &work = build.gap;
    const int index = work.find(number, false);
    build.loop = index;
    const TCompetitorInfo *car = GapWork::car(index);
    if (!car)
        return;
    const qint64 offset =
        qint64(std::nearbyint(ReadDecimal(seconds.trimmed()).value_or(0) * 1000 * work.ticksPerMs));
    ChartSeries &series =
        takeVirtualSeries(build, options, car, virtualColor(build, number), number + u'-' + seconds + u's');
    build.pointColor = ChartPoint::SeriesColor;
    const qsizetype last = std::min<qsizetype>(car->LapList.size() - 1, car->Laps);
    for (qsizetype j = 1; j <= last; ++j) {
        const TLapTimes &lap = car->LapList[j];
        if (lap.LapTime <= 0)
            continue;
        work.followLapLeader(int(j));
        if (const std::optional<qint64> r = work.referenceAt(int(j), j, true)) {
            const LapPlace place = LapPointPlace(options, lap.TOD, lap.ElapsedTime, int(j));
            series.add(place.x, work.gap(lap.ElapsedTime + offset, *r), build.pointColor, place.label);
        }
    }
    extrapolate(build, series, options, *car, {car->Laps + 1, 0, offset, false});
}

bool yellowLeaderLap(qsizetype j)
{
    return j < LapOrderTable.size() && LapOrderTable[j].size() >= 2 &&
           LapOrderTable[j][1].TrackStatus.startsWith(u'Y');
}

void lapBehindLeaderLines(GraphBuild &build, const LapChartOptions &options, int leaderIndex)
{
    const TCompetitorInfo &leader = *GapWork::car(leaderIndex);
    if (leader.ElapsedTime <= 0)
        return;
    GapWork &work = build.gap;
    const QAction *lapStatus = build.window.menu.item(QStringLiteral("mnuLapStatus"));
    const bool markYellow = lapStatus->isVisible() && lapStatus->isChecked();
    const int lines = LapLineCount(build, leader);
    for (int l = 1; l <= lines; ++l) {
        ChartSeries &series = takeVirtualSeries(build, options, &leader, backgroundLineColor(build),
                                                QString::number(l) + QStringLiteral("-Lap"));
        const TCompetitorInfo *lastLeader = nullptr;
        for (qsizetype j = 1; j <= qsizetype(leader.Laps) - l; ++j) {
            const int index = work.lapLeader(j + l);
            build.loop = index;
            const TCompetitorInfo *car = GapWork::car(index);
            const TLapTimes *lap = car ? GapWork::lap(*car, j) : nullptr;
            if (!lap || lap->LapTime <= 0)
                continue;
            lastLeader = car;
            build.pointColor = markYellow && yellowLeaderLap(j) ? clBlack : ChartPoint::SeriesColor;
            work.followLapLeader(int(j));
            const TLapTimes *later = GapWork::lap(*car, j + l);
            const std::optional<qint64> r = later ? work.referenceAt(int(j), j, false) : std::nullopt;
            if (!r)
                continue;
            const LapPlace place = LapPointPlace(options, lap->TOD, lap->ElapsedTime, int(j));
            series.add(place.x, work.gap(later->ElapsedTime, *r), build.pointColor, place.label);
        }
        if (lastLeader)
            extrapolate(build, series, options, *lastLeader, {lastLeader->Laps + 1, l, 0, false});
    }
}

} // namespace

void ExtrapolateCar(GraphBuild &build, ChartSeries &series, const LapChartOptions &options,
                    const TCompetitorInfo &car)
{
    extrapolate(build, series, options, car, {car.Laps + 1, 0, 0, true});
}

int LapLineCount(const GraphBuild &build, const TCompetitorInfo &car)
{
    if (car.Laps <= 0)
        return 0;
    const double average = std::nearbyint(double(GapWork::completedElapsed(car)) / car.Laps);
    if (!(average > 0))
        return 0;
    const GapWork &work = build.gap;
    const double span = std::nearbyint(std::max(work.yHighest, -work.yLowest) * 1000 * work.ticksPerMs);
    const double spanned = std::trunc(span / average);
    return int(std::min<double>(std::max<double>(work.lapsDownDepth, spanned), car.Laps));
}

void DrawVirtualCars(GraphBuild &build, const LapChartOptions &options)
{
    const QStringList &entries = build.window.VirtualCars;
    if (entries.isEmpty() || DisplayOrder.size() < 2)
        return;
    const int leader = DisplayOrder[1].Index;
    if (!GapWork::car(leader) || GapWork::car(leader)->Laps <= 0)
        return;
    // An entry that fits two forms draws both. Records are taken afresh per entry: a lap-down entry may
    // add its car to the session.
    for (const QString &entry : entries) {
        const qsizetype lapMark = entry.indexOf(u'L');
        if (lapMark >= 1)
            lapDownLines(build, options, entry.left(lapMark).trimmed());
        const qsizetype offsetMark = entry.indexOf(u'G');
        if (offsetMark >= 0)
            timeOffsetCar(build, options, entry.left(offsetMark).trimmed(), entry.mid(offsetMark + 1));
        if (entry == u"L")
            lapBehindLeaderLines(build, options, leader);
    }
}
