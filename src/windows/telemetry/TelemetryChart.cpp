/*
 * Builds the telemetry chart: it sets the bottom axis, draws the reference lap if one is chosen,
 * then each car of the list, and last writes the titles and the caption. The chart title is passed
 * by reference through the drawing steps, which rewrite it as they find out which laps are shown.
 * A car is drawn either from a recorded lap's samples or, when there are none, from its live
 * traces. Cars and laps are looked up in the live competitor list on each build.
 */
#include "windows/telemetry/TelemetryChart.h"

#include "common/Units.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphBuilders.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapPointRules.h"
#include "windows/telemetry/LapTraces.h"
#include "windows/telemetry/LiveTraces.h"
#include "windows/telemetry/TelemetryChannels.h"

#include <QLocale>

namespace {

const QString ChartName = QStringLiteral("Telemetry");

// The samples of a lap that carries at least one, else none.
const TTelemetryList *lapSamples(const TLapTimes &lap)
{
    // The caller gets a plain pointer into the lap's own list, so it must not outlive that lap's
    // samples.
    return lap.Telemetry && !lap.Telemetry->empty() ? lap.Telemetry.get() : nullptr;
}

// The samples of lap `number` of the car, when the car and the lap exist and the lap carries any.
const TTelemetryList *numberedLap(int car, qint64 number)
{
    if (!LiveCompetitors.isValidIndex(car))
        return nullptr;
    const TLapTimesArray &laps = LiveCompetitors[car].LapList;
    // The lap number is used directly as the index into LapList, so entry 0 is reachable and a
    // number equal to the size is not.
    return number >= 0 && number < laps.size() ? lapSamples(laps[number]) : nullptr;
}

void setBottomAxis(GraphBuild &build, bool lapAxis)
{
    ChartAxis &bottom = build.chart.bottomAxis;
    bottom.labelStyle = AxisLabelStyle::Values;
    if (build.window.checked(QStringLiteral("mnuvsTimeOfDay"))) {
        bottom.title = QStringLiteral("Time Of Day");
        bottom.dateTimeFormat = QStringLiteral("h:mm:ss");
        bottom.labelAngle = 45;
    } else {
        bottom.title = QStringLiteral("Lap Distance");
        bottom.dateTimeFormat.clear();
        bottom.labelAngle = 0;
    }
    // The range covers TelemLaps laps end to end in metres: a 2.5 mile track with TelemLaps 3
    // gives 0 to about 12,070.
    if (lapAxis)
        bottom.setMinMax(0, Track.TrackLength * MetresPerMile * build.window.TelemLaps);
    else
        bottom.setAutomatic(true);
}

void drawLapTraces(GraphBuild &build, const ChartedCar &car, const TTelemetryList *samples,
                   const QString &prefix)
{
    build.loop = car.index;
    for (const TelemetryChannel &channel : LapTraceChannels()) {
        if (build.window.checked(channel.item))
            BuildLapTrace(build, car, channel, samples, prefix);
    }
}

// The base lap of "Select Base Lap", drawn first; the title names it.
void drawBaseLap(GraphBuild &build, QString &title)
{
    const GraphWindowState &window = build.window;
    // Without a valid car in slot 1 of the results order no base lap is drawn, whichever of the
    // choices below is checked.
    if (!window.checked("mnuvsLapDistance") || window.checked("mnuBaseLapZero") || ResultsOrder.size() < 2 ||
        !LiveCompetitors.isValidIndex(ResultsOrder[1].Index))
        return;
    int car = -1;
    const TTelemetryList *samples = nullptr;
    QString prefix = QStringLiteral("BL");
    if (window.checked("mnuBaseLapBestLap")) {
        title = QStringLiteral("Telemetry vs P1 Best Lap");
        car = ResultsOrder[1].Index;
        samples = lapSamples(LiveCompetitors[car].FastLapTimes);
    } else if (window.checked("mnuBaseLapTeamBestLap")) {
        car = TeamCarIndex;
        // The team car may not be in the live list, so its index is tested before its fastest lap
        // is read.
        samples = LiveCompetitors.isValidIndex(car) ? lapSamples(LiveCompetitors[car].FastLapTimes) : nullptr;
        if (samples)
            title = QStringLiteral("Telemetry vs Car ") + LiveCompetitors[car].Number +
                    QStringLiteral(" Best Lap");
    } else if (window.checked("mnuBaseLapSpecificLap") && window.BaseLapNumber >= 0) {
        // A car number that is not found is caught by the index test in numberedLap, which then
        // gives no samples.
        car = FindCompetitor(window.BaseLapCarNumber.trimmed());
        samples = numberedLap(car, window.BaseLapNumber);
        prefix = QStringLiteral("L ") + QString::number(window.BaseLapNumber);
        if (samples)
            title = QStringLiteral("Telemetry vs Car ") + LiveCompetitors[car].Number +
                    QStringLiteral(" Lap ") + QString::number(window.BaseLapNumber);
    }
    // Past this point car is a valid index, since every branch that yields samples has checked it
    // first.
    if (!samples)
        return;
    const ChartedCar base = FindChartedCar(LiveCompetitors[car].Number);
    if (base.index >= 0)
        drawLapTraces(build, base, samples, prefix);
}

// Names the compare lap in the title once: its first "Telemetry" becomes `named` unless `mark` is there.
void nameCompareLap(QString &title, const QString &mark, const QString &named)
{
    // Called once for each car, so the mark stops a second car from naming the lap again. With
    // compare lap 5, "Telemetry vs P1 Best Lap" becomes "Telemetry Lap 5 vs P1 Best Lap" at the
    // first car and then stays.
    if (title.contains(mark))
        return;
    const qsizetype at = title.indexOf(ChartName);
    if (at >= 0)
        title.replace(at, ChartName.size(), named);
}

void drawCar(GraphBuild &build, const QString &number, QString &title)
{
    const GraphWindowState &window = build.window;
    const ChartedCar charted = FindChartedCar(number);
    const int car = charted.index;
    build.loop = car;
    if (car < 0)
        return;
    const TTelemetryList *samples = nullptr;
    qint64 lap = 0;
    // When both compare items are checked the best lap wins, as the specific lap is only tested
    // after it.
    if (window.checked("mnuCompareBestLap")) {
        lap = LiveCompetitors[car].FastLap;
        samples = numberedLap(car, lap);
        nameCompareLap(title, QStringLiteral("Telemetry Best Lap "), QStringLiteral("Telemetry Best Lap "));
    } else if (window.checked("mnuCompareSpecificLap")) {
        lap = window.CompareLapNumber;
        samples = numberedLap(car, lap);
        nameCompareLap(title, QStringLiteral("Telemetry Lap "),
                       QStringLiteral("Telemetry Lap ") + QString::number(window.CompareLapNumber));
    }
    if (samples) {
        drawLapTraces(build, charted, samples, QStringLiteral("L ") + QString::number(lap));
        return;
    }
    // Reached when no compare lap is chosen or it has no samples. Live traces go through the whole
    // channel table, tyres and fuel included, while lap traces stop at the leading lap channels.
    for (const TelemetryChannel &channel : TelemetryChannels()) {
        if (window.checked(channel.item))
            BuildLiveTrace(build, charted, channel);
    }
}

// The axis titles and the channel words of the chart title, in their own order.
QString setAxisTitles(GraphBuild &build)
{
    static constexpr struct
    {
        const char *item;
        const char *word;
    } words[] = {
        {"mnuSpeed", " Speed"},       {"mnuRPM", " RPM"},   {"mnuThrottle", " Throttle"},
        {"mnuSteering", " Steering"}, {"mnuGear", " Gear"}, {"mnuBrake", " Brake"},
    };
    ChartDoc &chart = build.chart;
    chart.leftAxis.title.clear();
    QString channels;
    // Each word carries its leading space so that they can simply be joined; BuildTelemetry trims
    // the first one. Speed and Gear checked give " Speed Gear", which the chart title shows as
    // "(Speed Gear)".
    for (const auto &[item, word] : words) {
        if (!build.window.checked(item))
            continue;
        channels += QLatin1String(word);
        if (qstrcmp(item, "mnuRPM") == 0)
            chart.rightAxis.title = chart.leftAxis.title + QLatin1String(word);
        else
            chart.leftAxis.title += QLatin1String(word);
    }
    return channels;
}

} // namespace

void BuildTelemetry(GraphBuild &build)
{
    GraphWindowState &window = build.window;
    const QDateTime started = window.clock->now();
    QString title = ChartName;
    const bool lapAxis = AgainstLapDistance(window);
    build.beginBuilder(SeriesKind::FastLine);
    setBottomAxis(build, lapAxis);

    // Comes before the cars so that the base lap takes the first series, and so that a compare lap
    // is named in a title that already holds the base lap.
    drawBaseLap(build, title);
    for (const QString &number : std::as_const(window.CarList))
        drawCar(build, number, title);

    const QString channels = setAxisTitles(build);
    build.chart.title = QStringList{title, u'(' + channels.trimmed() + u')'};
    // Set again here because setBottomAxis picks its title by the time of day item alone, while
    // the lap range depends on the lap items.
    if (lapAxis)
        build.chart.bottomAxis.title = QStringLiteral("Lap Distance");

    const qint64 elapsed = started.msecsTo(window.clock->now());
    window.caption = QStringLiteral("Telemetry Graph");
    // Only a build slower than 100 ms is reported: 250 ms adds " - 0.250 s", with the separator of
    // the default locale.
    if (elapsed > 100)
        window.caption +=
            QStringLiteral(" - ") + QLocale().toString(elapsed / 1000.0, 'f', 3) + QStringLiteral(" s");
}

void InstallTelemetryChart()
{
    SetGraphBuilder(QStringLiteral("BuildTelemetry"), BuildTelemetry);
}
