#include "windows/graphs/PushToPassCharts.h"

#include "session/ModelGlobals.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapPointRules.h"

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

void addLapPoints(ChartSeries &series, const PushToPassChart &chart, const LapChartOptions &options,
                  const TCompetitorInfo &car)
{
    const qsizetype last = std::min<qsizetype>(car.LapList.size() - 1, car.Laps);
    series.labels = options.timeX() ? LabelFormat::timeText(false, 3) : LabelFormat::wholeNumber();
    for (qsizetype k = 1; k <= last; ++k) {
        const TLapTimes &lap = car.LapList[k];
        const std::optional<double> value = chart.lapValue(car.LapList[k - 1], lap);
        if (!value || !InRange(options, *value))
            continue;
        const LapPlace place = LapPointPlace(options, lap.TOD, lap.ElapsedTime, int(k));
        series.add(place.x, *value, ChartPoint::SeriesColor, place.label);
    }
    series.xDateTime = options.timeX();
}

// One bar per section at its ordinal; a section whose total the range test drops leaves its ordinal empty.
void addSectionPoints(ChartSeries &series, const PushToPassChart &chart, const LapChartOptions &options,
                      const TCompetitorInfo &car)
{
    const DynArray<TSectionData> &sections = Track.SectionList;
    std::vector<qint64> totals(std::size_t(sections.size()), 0);
    const qsizetype last = std::min<qsizetype>(car.LapList.size() - 1, car.Laps);
    for (qsizetype k = 1; k <= last; ++k) {
        const DynArray<TSectionTimes> &times = car.LapList[k].Sections;
        // Section times beyond the track's sections have no bar to go to.
        const qsizetype count = std::min(times.size(), sections.size());
        const TSectionTimes *time = times.begin();
        for (qsizetype s = 0; s < count; ++s)
            totals[std::size_t(s)] += time[s].*chart.sectionValue;
    }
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
    for (const QString &number : std::as_const(build.window.CarList)) {
        const ChartedCar car = FindChartedCar(number);
        build.loop = car.index;
        if (car.index < 0)
            continue;
        ChartSeries &series = TakeChartedCarSeries(build, options, car, chart.kind);
        if (chart.kind == SeriesKind::Line)
            series.lineVisible = true;
        if (chart.lapValue)
            addLapPoints(series, chart, options, *car.styled());
        else
            addSectionPoints(series, chart, options, *car.styled());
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
