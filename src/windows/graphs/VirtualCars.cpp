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

// A virtual line's series, emptied unless the chart is kept (keptLine resumes it).
ChartSeries &takeVirtualSeries(GraphBuild &build, const LapChartOptions &options, const TCompetitorInfo *car,
                               TColor color, const QString &title, bool keep)
{
    ChartSeries &series =
        car ? TakeCarSeries(build, *car, SeriesKind::Line) : build.takeSeries(SeriesKind::Line);
    if (!keep)
        series.clear();
    series.color = color;
    series.title = title;
    series.lineVisible = true;
    series.xDateTime = options.timeX();
    series.labels = LapLabelFormat(options);
    return series;
}

// A virtual line of a kept chart (the gap against a car, see keepsSeries), the series just taken: kept under
// its own key beside its car's series. A point may change until its reference is known.
KeptSeries keptLine(GraphBuild &build, ChartSeries &series, const QString &key, const TCompetitorInfo &car,
                    qsizetype last, qsizetype newest, bool keep)
{
    return KeptSeries(build.window.lapProgress, build.counter - 1, &car, series, last, newest, keep, key);
}

void lapDownLines(GraphBuild &build, const LapChartOptions &options, const QString &number, bool keep)
{
    GapWork &work = build.gap;
    const int index = work.find(number, true);
    build.loop = index;
    const TCompetitorInfo *car = GapWork::car(index);
    if (!car || car->Laps <= 0 || car->ElapsedTime <= 0)
        return;
    const int lines = LapLineCount(build, *car);
    for (int l = 1; l <= lines; ++l) {
        const QString title = number + u'-' + QString::number(l) + QStringLiteral(" Lap");
        ChartSeries &series =
            takeVirtualSeries(build, options, car, virtualColor(build, number), title, keep);
        const qsizetype last = std::min<qsizetype>(car->LapList.size() - l - 1, car->Laps);
        const auto drawn = [car, l](qsizetype j) {
            return car->LapList[j].LapTime > 0 && car->LapList[j + l].ElapsedTime >= 1;
        };
        KeptSeries line = keptLine(build, series, title, *car, last, car->Laps - l, keep);
        work.resumeLapLeader(line.first(), drawn);
        for (qsizetype j = line.first(); j <= last; ++j) {
            build.pointColor = ChartPoint::SeriesColor;
            if (!drawn(j)) {
                line.before(j, true);
                continue;
            }
            work.followLapLeader(int(j));
            const std::optional<qint64> r = work.referenceAt(int(j), j + l, false);
            line.before(j, work.settled(j, r));
            if (r) {
                const TLapTimes &lap = car->LapList[j];
                const LapPlace place = LapPointPlace(options, lap.TOD, lap.ElapsedTime, int(j));
                series.add(place.x, work.gap(car->LapList[j + l].ElapsedTime, *r), build.pointColor,
                           place.label);
            }
        }
        line.end(last);
        extrapolate(build, series, options, *car, {car->Laps, l, 0, false});
    }
}

void timeOffsetCar(GraphBuild &build, const LapChartOptions &options, const QString &number,
                   const QString &seconds, bool keep)
{
    GapWork &work = build.gap;
    const int index = work.find(number, false);
    build.loop = index;
    const TCompetitorInfo *car = GapWork::car(index);
    if (!car)
        return;
    const qint64 offset =
        qint64(std::nearbyint(ReadDecimal(seconds.trimmed()).value_or(0) * 1000 * work.ticksPerMs));
    const QString title = number + u'-' + seconds + u's';
    ChartSeries &series = takeVirtualSeries(build, options, car, virtualColor(build, number), title, keep);
    build.pointColor = ChartPoint::SeriesColor;
    const qsizetype last = std::min<qsizetype>(car->LapList.size() - 1, car->Laps);
    const auto drawn = [car](qsizetype j) { return car->LapList[j].LapTime > 0; };
    KeptSeries line = keptLine(build, series, title, *car, last, last, keep);
    work.resumeLapLeader(line.first(), drawn);
    for (qsizetype j = line.first(); j <= last; ++j) {
        if (!drawn(j)) {
            line.before(j, true);
            continue;
        }
        work.followLapLeader(int(j));
        const std::optional<qint64> r = work.referenceAt(int(j), j, true);
        line.before(j, work.settled(j, r));
        if (r) {
            const TLapTimes &lap = car->LapList[j];
            const LapPlace place = LapPointPlace(options, lap.TOD, lap.ElapsedTime, int(j));
            series.add(place.x, work.gap(lap.ElapsedTime + offset, *r), build.pointColor, place.label);
        }
    }
    line.end(last);
    extrapolate(build, series, options, *car, {car->Laps + 1, 0, offset, false});
}

bool yellowLeaderLap(qsizetype j)
{
    return j < LapOrderTable.size() && LapOrderTable[j].size() >= 2 &&
           LapOrderTable[j][1].TrackStatus.startsWith(u'Y');
}

// The car that led lap j + l of the race, when it completed lap j: a point of the line l laps behind the lap
// leaders. Null where the lap table names no such leader or its lap j is not timed.
const TCompetitorInfo *lineCar(GraphBuild &build, qsizetype j, int l)
{
    const int index = build.gap.lapLeader(j + l);
    build.loop = index;
    const TCompetitorInfo *car = GapWork::car(index);
    const TLapTimes *lap = car ? GapWork::lap(*car, j) : nullptr;
    return lap && lap->LapTime > 0 ? car : nullptr;
}

void lapBehindLeaderLines(GraphBuild &build, const LapChartOptions &options, int leaderIndex, bool keep)
{
    const TCompetitorInfo &leader = *GapWork::car(leaderIndex);
    if (leader.ElapsedTime <= 0)
        return;
    GapWork &work = build.gap;
    const QAction *lapStatus = build.window.menu.item(QStringLiteral("mnuLapStatus"));
    const bool markYellow = lapStatus->isVisible() && lapStatus->isChecked();
    const int lines = LapLineCount(build, leader);
    for (int l = 1; l <= lines; ++l) {
        const QString title = QString::number(l) + QStringLiteral("-Lap");
        ChartSeries &series =
            takeVirtualSeries(build, options, &leader, backgroundLineColor(build), title, keep);
        const qsizetype last = qsizetype(leader.Laps) - l;
        // The leaders' laps the line draws change with the leader: another one draws it anew.
        KeptSeries line = keptLine(build, series, title + u'|' + leader.Number, leader, last, last, keep);
        work.resumeLapLeader(line.first(),
                             [&build, l](qsizetype j) { return lineCar(build, j, l) != nullptr; });
        for (qsizetype j = line.first(); j <= last; ++j) {
            const TCompetitorInfo *car = lineCar(build, j, l);
            if (!car) {
                // A lap whose leader the lap table does not name yet may name one later.
                line.before(j, work.lapLeader(j + l) >= 0);
                continue;
            }
            build.pointColor = markYellow && yellowLeaderLap(j) ? clBlack : ChartPoint::SeriesColor;
            work.followLapLeader(int(j));
            const TLapTimes *later = GapWork::lap(*car, j + l);
            const std::optional<qint64> r = later ? work.referenceAt(int(j), j, false) : std::nullopt;
            line.before(j, later && work.settled(j, r));
            if (!r)
                continue;
            const TLapTimes &lap = car->LapList[j];
            const LapPlace place = LapPointPlace(options, lap.TOD, lap.ElapsedTime, int(j));
            series.add(place.x, work.gap(later->ElapsedTime, *r), build.pointColor, place.label);
        }
        line.end(last);
        // The line goes on from the leader of the last lap it drew.
        for (qsizetype j = last; j >= 1; --j) {
            if (const TCompetitorInfo *lastLeader = lineCar(build, j, l)) {
                extrapolate(build, series, options, *lastLeader, {lastLeader->Laps + 1, l, 0, false});
                break;
            }
        }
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

void DrawVirtualCars(GraphBuild &build, const LapChartOptions &options, bool keep)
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
            lapDownLines(build, options, entry.left(lapMark).trimmed(), keep);
        const qsizetype offsetMark = entry.indexOf(u'G');
        if (offsetMark >= 0)
            timeOffsetCar(build, options, entry.left(offsetMark).trimmed(), entry.mid(offsetMark + 1), keep);
        if (entry == u"L")
            lapBehindLeaderLines(build, options, leader, keep);
    }
}
