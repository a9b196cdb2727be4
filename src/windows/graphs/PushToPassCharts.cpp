#include "windows/graphs/PushToPassCharts.h"

#include "session/ModelGlobals.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapPointRules.h"
#include "windows/graphs/LapSeriesProgress.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// What one member of the family plots.
struct PushToPassChart
{
    const char *title;
    const char *leftTitle;
    const char *bottomTitle;
    SeriesKind kind;
    // Per lap: the value of lap k (its previous lap at k - 1), none for no point.
    std::optional<double> (*lapValue)(const TLapTimes &previous, const TLapTimes &lap);
    // Per section: the value of a section time, totalled over the laps; only sections of class "S" with
    // `physicalOnly`.
    int32_t TSectionTimes::*sectionValue;
    bool physicalOnly;
};

std::optional<double> remainingAtEnd(const TLapTimes &, const TLapTimes &lap)
{
    return lap.PushToPass > 0 ? std::optional<double>(lap.PushToPass) : std::nullopt;
}

// Negative when the allowance was topped up during the lap.
std::optional<double> usedOnLap(const TLapTimes &previous, const TLapTimes &lap)
{
    return previous.PushToPass > 0 ? std::optional<double>(double(previous.PushToPass) - lap.PushToPass)
                                   : std::nullopt;
}

std::optional<double> passesOnLap(const TLapTimes &, const TLapTimes &lap)
{
    return lap.Passes;
}

// clang-format off
const PushToPassChart Remaining{"P2P Remaining", "P2P Remaining (s)", "Lap", SeriesKind::Line, remainingAtEnd, nullptr, false};
const PushToPassChart UsedPerLap{"P2P Usage", "P2P Used (s)", "Lap", SeriesKind::Bar, usedOnLap, nullptr, false};
const PushToPassChart PassesPerLap{"Passes Per Lap", "Passes", "Lap", SeriesKind::Bar, passesOnLap, nullptr, false};
const PushToPassChart UsedPerSection{"P2P Usage Per Section", "P2P Used (s)", "Section", SeriesKind::Bar, nullptr, &TSectionTimes::OT_Used, true};
const PushToPassChart PassesPerSection{"Passes Per Section", "Passes", "Section", SeriesKind::Bar, nullptr, &TSectionTimes::Passes, false};
// clang-format on

// The points of the car's laps the series does not hold yet.
void addLapPoints(LapSeriesProgress &progress, int position, ChartSeries &series,
                  const PushToPassChart &chart, const LapChartOptions &options, const TCompetitorInfo &car)
{
    series.labels = options.timeX() ? LabelFormat::timeText(false, 3) : LabelFormat::wholeNumber();
    AddNewLaps(progress, position, &car, series, [&](qsizetype k) {
        const TLapTimes &lap = car.LapList[k];
        const std::optional<double> value = chart.lapValue(car.LapList[k - 1], lap);
        if (!value || !InRange(options, *value))
            return;
        const LapPlace place = LapPointPlace(options, lap.TOD, lap.ElapsedTime, int(k));
        series.add(place.x, *value, ChartPoint::SeriesColor, place.label);
    });
    series.xDateTime = options.timeX();
}

void addToTotals(std::vector<qint64> &totals, const PushToPassChart &chart, const TLapTimes &lap)
{
    // Section times beyond the track's sections have no bar to go to.
    const qsizetype count = std::min<qsizetype>(lap.Sections.size(), qsizetype(totals.size()));
    const TSectionTimes *time = lap.Sections.begin();
    for (qsizetype s = 0; s < count; ++s)
        totals[std::size_t(s)] += time[s].*chart.sectionValue;
}

// One bar per section at its ordinal; a section whose total the range test drops leaves its ordinal empty.
// The totals of the laps before the car's last are kept with the progress; only the new laps are added.
void addSectionPoints(LapSeriesProgress &progress, int position, ChartSeries &series,
                      const PushToPassChart &chart, const LapChartOptions &options,
                      const TCompetitorInfo &car)
{
    const DynArray<TSectionData> &sections = Track.SectionList;
    const qsizetype last = LastCompletedLap(&car);
    AddNewLaps(progress, position, &car, series, [&](qsizetype k) {
        std::vector<qint64> &kept = progress.totals(position);
        kept.resize(std::size_t(sections.size()), 0);
        if (k < last)
            addToTotals(kept, chart, car.LapList[k]);
    });
    // The last lap, drawn again at the next refresh, goes into this refresh's totals only.
    std::vector<qint64> totals = progress.totals(position);
    totals.resize(std::size_t(sections.size()), 0);
    if (last >= 1)
        addToTotals(totals, chart, car.LapList[last]);
    series.clear();
    QStringList labels;
    int ordinal = 0;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        const TSectionData &section = sections[s];
        if (chart.physicalOnly && section.Type != u"S")
            continue;
        ++ordinal;
        const double total = double(totals[std::size_t(s)]);
        if (!InRange(options, total))
            continue;
        series.add(ordinal, total, ChartPoint::SeriesColor, double(labels.size()));
        labels << (section.Alias.isEmpty() ? section.Name : section.Alias);
    }
    series.labels = LabelFormat::textList(labels);
}

void buildPushToPassChart(GraphBuild &build, const PushToPassChart &chart)
{
    ChartDoc &doc = build.chart;
    doc.title = QStringList{QLatin1String(chart.title)};
    doc.leftAxis.title = QLatin1String(chart.leftTitle);
    doc.bottomAxis.title = QLatin1String(chart.bottomTitle);
    doc.bottomAxis.labelAngle = 0;
    // Sections are named on the axis by their bars' labels; laps by their numbers or times.
    doc.bottomAxis.labelStyle = chart.lapValue ? AxisLabelStyle::Values : AxisLabelStyle::PointLabels;
    build.beginBuilder(chart.kind);

    const LapChartOptions options = LapChartOptions::read(build.window);
    build.window.lapProgress.begin(LapChartSignature(build, options, QLatin1String(chart.title)));
    for (const QString &number : std::as_const(build.window.CarList)) {
        const ChartedCar car = FindChartedCar(number);
        build.loop = car.index;
        if (car.index < 0)
            continue;
        const int position = build.counter;
        ChartSeries &series = TakeChartedCarSeries(build, options, car, chart.kind, true);
        if (chart.kind == SeriesKind::Line)
            series.lineVisible = true;
        if (chart.lapValue)
            addLapPoints(build.window.lapProgress, position, series, chart, options, *car.styled());
        else
            addSectionPoints(build.window.lapProgress, position, series, chart, options, *car.styled());
        if (!options.lockScale)
            doc.bottomAxis.setAutomatic(true);
    }
}

} // namespace

void BuildP2PRemaining(GraphBuild &build)
{
    buildPushToPassChart(build, Remaining);
}

void BuildP2PUsed(GraphBuild &build)
{
    buildPushToPassChart(build, UsedPerLap);
}

void BuildP2PUsedPerSection(GraphBuild &build)
{
    buildPushToPassChart(build, UsedPerSection);
}

void BuildPassesPerSection(GraphBuild &build)
{
    buildPushToPassChart(build, PassesPerSection);
}

void BuildPassesPerLap(GraphBuild &build)
{
    buildPushToPassChart(build, PassesPerLap);
}
