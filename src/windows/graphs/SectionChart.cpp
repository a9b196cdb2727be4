#include "windows/graphs/SectionChart.h"

#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "windows/graphs/DriverLogSeries.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphSeriesStyle.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapPointRules.h"
#include "windows/graphs/LapSeriesProgress.h"

#include <QAction>
#include <QMenu>

namespace {

void setTitles(ChartDoc &chart, const LapChartOptions &options, const QString &section)
{
    if (options.speed) {
        const QString unit = options.metric ? QStringLiteral("Kph") : QStringLiteral("mph");
        chart.title = QStringList{section + QStringLiteral(" Section Speed (%1)").arg(unit)};
        chart.leftAxis.title = QStringLiteral("Section Average Speed (%1)").arg(unit);
    } else {
        chart.title = QStringList{section + QStringLiteral(" Section Times (s)")};
        chart.leftAxis.title = QStringLiteral("Section Time (s)");
    }
    ChartAxis &bottom = chart.bottomAxis;
    switch (options.x) {
    case LapChartOptions::XAxis::TimeOfDay:
        bottom.title = QStringLiteral("TOD");
        break;
    case LapChartOptions::XAxis::ElapsedTime:
        bottom.title = QStringLiteral("ElapsedTime");
        break;
    case LapChartOptions::XAxis::Lap:
        bottom.title = QStringLiteral("Lap");
        break;
    }
    // Whole laps, or five minutes on a time axis (a whole day would leave it without a tick).
    bottom.increment = options.timeX() ? TimeAxisIncrement : 1;
    // The axis writes its own values: against laps and times they read as the point labels would, without
    // crowding the axis with one label per lap.
    bottom.labelStyle = AxisLabelStyle::Values;
    if (options.sorted)
        chart.title.append(QStringLiteral(" (Sorted)"));
    // The axis writes clock times while the x values are times of day, numbers otherwise.
    if (options.timeX() && !options.sorted)
        bottom.dateTimeFormat = QStringLiteral("h:mm:ss");
    else
        bottom.dateTimeFormat.clear();
}

// Lap n of a car when it was timed and has a time through the section, inside the left axis range or not.
void addSectionLap(GraphBuild &build, ChartSeries &series, const LapChartOptions &options,
                   const TLapTimesArray &laps, qsizetype n, int section, double miles)
{
    const TLapTimes &lap = laps[n];
    if (lap.LapTime <= 0)
        return;
    const TColor color = LapPointColor(options, lap, nullptr);
    build.pointColor = color;
    if (options.excludeTow && lap.GapOnTrack <= options.towThreshold)
        return;
    if (!lap.Sections.isValidIndex(section) || lap.Sections[section].SectionTime <= 0)
        return;
    const double value = LapValue(options, lap.Sections[section].SectionTime, miles);
    const LapPlace place = LapPointPlace(options, lap.TOD, lap.ElapsedTime, int(n));
    series.add(place.x, value, color, place.label);
}

} // namespace

QString CheckedSectionName(const QMenu &sections)
{
    QString name;
    for (const QAction *item : sections.actions()) {
        if (!item->isChecked())
            continue;
        name = item->text();
        const qsizetype mark = name.indexOf(u'&');
        if (mark >= 0)
            name.remove(mark, 1);
    }
    return name;
}

void BuildSectionAnalysis(GraphBuild &build)
{
    const QMenu *sections = build.window.menu.submenu(QStringLiteral("mnuSelectSection"));
    const QString name = sections ? CheckedSectionName(*sections) : QString();
    if (name.isEmpty()) {
        build.chart.title = QStringList{QStringLiteral("Section Analysis - please select section")};
        return;
    }
    build.sectionIndex = FindSectionByAlias(name);
    const int section = build.sectionIndex;
    const double miles = Track.SectionList.isValidIndex(section) ? Track.SectionList[section].Length : 0;

    const LapChartOptions options = LapChartOptions::read(build.window);
    setTitles(build.chart, options, name);
    build.beginBuilder(SeriesKind::Line);
    if (options.byDriver) {
        DriverLogQuery query;
        query.log = DriverLog::Sections;
        query.section = name;
        query.miles = miles;
        query.driverChange = query.lastRow = SeriesClosing::Section;
        BuildDriverSeries(build, options, query);
        return;
    }
    const LabelFormat labels = options.timeX() ? LabelFormat::timeText(false, 3) : LabelFormat::wholeNumber();
    // A series of every lap in lap order keeps its points and adds the new laps; a sorted one is built anew,
    // and so is the chart of another section or section length (its speeds).
    LapSeriesProgress &progress = build.window.lapProgress;
    const bool keep = !options.sorted;
    if (keep)
        progress.begin(
            LapChartSignature(build, options, QStringLiteral("SectionTime|%1|%2").arg(section).arg(miles)));
    for (const QString &number : std::as_const(build.window.CarList)) {
        const ChartedCar car = FindChartedCar(number);
        build.loop = car.index;
        if (car.index < 0)
            continue;
        const int position = build.counter;
        ChartSeries &series = TakeChartedCarSeries(build, options, car, SeriesKind::Line, keep);
        series.lineVisible = true;
        series.labels = labels;
        series.colorEachSegment = !options.tireType;
        const auto addLap = [&](qsizetype n) {
            addSectionLap(build, series, options, car.shown->LapList, n, section, miles);
        };
        if (keep) {
            AddNewLaps(progress, position, car.shown, series, addLap);
        } else {
            for (qsizetype n = 1; n <= LastCompletedLap(car.shown); ++n)
                addLap(n);
        }
        CloseLapSeries(build, series, options, SeriesClosing::Section);
    }
}
