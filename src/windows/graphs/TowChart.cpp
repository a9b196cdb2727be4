/*
 * Plots lap or section times, or speeds, against the gap to show what a tow is worth. The builder
 * first settles whether a section or the whole lap is charted, then opens the lap progress under a
 * signature of those choices, and only then goes through the car list. Each known car gets a
 * series, to which the laps it does not hold yet are added as points.
 */
#include "windows/graphs/TowChart.h"

#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapPointRules.h"
#include "windows/graphs/LapSeriesProgress.h"
#include "windows/graphs/SectionChart.h"

#include <QMenu>
#include <algorithm>

namespace {

// An empty section stands for the whole-lap chart and selects both the wording and the missing
// subtitle.
void setTitles(ChartDoc &chart, bool speed, const QString &section)
{
    const bool lapMode = section.isEmpty();
    // Two blanks after the dash, as the chart has always been titled.
    QString title = QStringLiteral("Tow Analysis -  ");
    title += lapMode
                 ? (speed ? QStringLiteral("Lap Speed vs. Minimum Gap")
                          : QStringLiteral("Lap Time vs. Minimum Gap"))
                 : (speed ? QStringLiteral("Section Speed vs. Gap") : QStringLiteral("Section Time vs. Gap"));
    chart.title = QStringList{title};
    if (!lapMode)
        chart.subtitle = QStringList{u'(' + section + u')'};
    chart.leftAxis.title = speed ? QStringLiteral("Speed") : QStringLiteral("Time");
    chart.bottomAxis.title = lapMode ? QStringLiteral("Tow (minimum Gap during lap)")
                                     : QStringLiteral("Tow (Gap at section entry)");
    chart.bottomAxis.labelAngle = 0;
}

// A lap the chart takes: timed, green and an ordinary timed lap (not a pit, tow or invalidated lap).
bool greenTimedLap(const TLapTimes &lap)
{
    return lap.LapTime > 0 && lap.TrackStatus == u"G" && lap.LapStatus == u"T";
}

// The points of the car's laps the series does not hold yet; none while the car is not shown.
void addTowPoints(GraphBuild &build, int position, ChartSeries &series, const LapChartOptions &options,
                  const ChartedCar &car, const TSectionData *section, int sectionIndex)
{
    // Ticks in one second: at 10 ticks per millisecond this is 10000, so a gap of 15000 ticks is
    // drawn at 1.5.
    const double secondTicks = 1000.0 * options.ticksPerMs;
    // A section of no length has no speed or time to chart on any lap.
    const bool none = section && section->Length <= 0;
    // The callback reads car.shown unchecked, so it must not run when null is passed here. The
    // null for a section of no length is what keeps that chart empty.
    AddNewLaps(build.window.lapProgress, position, none ? nullptr : car.shown, series, [&](qsizetype i) {
        const TLapTimes &lap = car.shown->LapList[i];
        if (!greenTimedLap(lap))
            return;
        // Whole-lap values come first; a picked section replaces gap, time and distance together,
        // so the three stay in step.
        qint64 gap = lap.MinimumGap;
        qint64 time = lap.LapTime;
        double miles = options.trackLength;
        if (section) {
            // A lap may hold fewer sections than the track lists; it is left out, as reading on
            // would run past its end.
            if (sectionIndex >= lap.Sections.size())
                return;
            const TSectionTimes &entry = lap.Sections[sectionIndex];
            if (entry.SectionTime <= 0)
                return;
            gap = entry.GapOnTrack;
            time = entry.SectionTime;
            miles = section->Length;
        }
        const double x = double(gap) / secondTicks;
        // The gap goes in twice, as the place on the axis and as the value of the label.
        series.add(x, LapValue(options, time, miles), ChartPoint::SeriesColor, x);
    });
}

} // namespace

void BuildTowAnalysis(GraphBuild &build)
{
    const QMenu *sections = build.window.menu.submenu(QStringLiteral("mnuSelectSection"));
    const QString caption = sections ? CheckedSectionName(*sections) : QString();
    build.sectionIndex = caption.isEmpty() ? -1 : FindSectionByAlias(caption);
    const int sectionIndex = build.sectionIndex;
    // Stays null when no section is checked or the checked name leads to no valid index; both
    // cases chart whole laps.
    const TSectionData *section =
        Track.SectionList.isValidIndex(sectionIndex) ? &Track.SectionList[sectionIndex] : nullptr;

    const LapChartOptions options = LapChartOptions::read(build.window);
    setTitles(build.chart, options.speed, section ? caption : QString());
    build.beginBuilder(SeriesKind::Line);
    build.pointColor = ChartPoint::SeriesColor;
    // The section's index and length are part of the signature because the points depend on both:
    // with another section or a corrected length, points already drawn would no longer match new
    // ones.
    build.window.lapProgress.begin(
        LapChartSignature(build, options,
                          section ? QStringLiteral("Tow|%1|%2").arg(sectionIndex).arg(section->Length)
                                  : QStringLiteral("Tow")));
    const LabelFormat labels = LabelFormat::fixedText(3, 2);
    for (const QString &number : std::as_const(build.window.CarList)) {
        const ChartedCar car = FindChartedCar(number);
        // An unknown car takes no series, whereas a known car that is not shown still takes one
        // and gets no points.
        if (car.index < 0)
            continue;
        // Read before the series is taken, because taking one moves the counter on and the
        // progress belongs to this series' own position.
        const int position = build.counter;
        ChartSeries &series = TakeChartedCarSeries(build, options, car, SeriesKind::Line, true);
        series.labels = labels;
        series.xDateTime = false;
        // Points arrive in lap order, not by gap, so a joining line would run back and forth
        // across the chart.
        series.lineVisible = false;
        series.pointsVisible = true;
        addTowPoints(build, position, series, options, car, section, sectionIndex);
    }
}
