/*
 * Holds the rules by which lap charts turn laps into points. LapChartOptions::read() takes the
 * menu switches, session units and left axis range once, and the other functions work from that
 * copy, so one build uses the same settings throughout. FindChartedCar() and
 * TakeChartedCarSeries() open a car's series, the functions for value, range, place and color
 * decide each point, and CloseLapSeries() sorts the series if asked and sets the bottom axis.
 * Times arrive in ticks and leave as seconds, or as fractions of a day on a time axis.
 */
#include "windows/graphs/LapPointRules.h"

#include "common/DateTimeValue.h"
#include "common/Units.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/chart/ChartAxis.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphSeriesStyle.h"
#include "windows/graphs/GraphWindowState.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MsPerHour = 3600000;

// Time of day is tested first, so it wins if both time items are checked; with neither checked the
// chart runs by lap number.
LapChartOptions::XAxis xChoice(const GraphWindowState &window)
{
    if (window.checked(QStringLiteral("mnuvsTimeOfDay")))
        return LapChartOptions::XAxis::TimeOfDay;
    if (window.checked(QStringLiteral("mnuvsElapsedTime")))
        return LapChartOptions::XAxis::ElapsedTime;
    return LapChartOptions::XAxis::Lap;
}

} // namespace

LapChartOptions LapChartOptions::read(const GraphWindowState &window)
{
    const auto on = [&window](const char *item) { return window.checked(QLatin1String(item)); };
    LapChartOptions options;
    options.x = xChoice(window);
    options.speed = on("mnuGraphAsSpeed");
    options.sorted = on("mnuSortByLapTimes");
    options.maxLaps = on("mnuMaxLaps");
    options.lockScale = on("mnuLockScale");
    options.excludeTow = on("mnuExcludeTow");
    options.includeOutOfRange = on("mnuIncludeOutOfRange");
    options.yellowLaps = on("mnuYellowLaps");
    options.pitStops = on("mnuPitStops");
    options.p2pLaps = on("mnuP2PLaps");
    options.tireType = on("mnuTireType");
    options.driverName = on("mnuChartDriverName");
    options.make = on("mnuChartMake");
    options.byDriver = on("mnuByDriver");

    options.metric = bool(LiveSessionInfo.Metric);
    options.trackLength = LiveSessionInfo.TrackLength;
    // A session record not filled yet says 0 ticks per millisecond; its times are milliseconds then.
    options.ticksPerMs = LiveSessionInfo.TicksPerMs > 0 ? LiveSessionInfo.TicksPerMs : 1;
    // Uses the corrected ticksPerMs, so it must follow the line that sets it. A StartTime of
    // 360000000 ticks at 10 ticks per millisecond is 36000 s, or 10:00.
    options.startTodSeconds = LiveSessionInfo.StartTime / 1000.0 / options.ticksPerMs;
    options.towThreshold = TowThreshold;
    options.alternateTireColor = AlternateTireColor;
    options.maxLapsToGraph = window.MaxLapsToGraph;
    options.timeRangeStart = window.TimeRangeStart;
    options.timeRangeEnd = window.TimeRangeEnd;

    // The range is copied as it stands at the time of reading; InRange() tests against this copy,
    // not against the live axis.
    const ChartAxis &left = window.chart.leftAxis;
    options.leftAutomatic = left.automatic();
    options.leftMinimum = left.minimum();
    options.leftMaximum = left.maximum();
    return options;
}

// Joins the chart name and the settings, counts and car numbers below into one text. Equal texts
// mean that these agree, so a caller can compare two builds with one string comparison. An option
// that starts to affect the points has to be added here, or a change of it goes unnoticed.
QString LapChartSignature(const GraphBuild &build, const LapChartOptions &options, const QString &chart)
{
    QString signature = chart;
    const auto add = [&signature](auto value) {
        signature += u'|';
        signature += QString::number(value);
    };
    // The flags need no separator because each is one character at a fixed place. The numbers vary
    // in length, so each gets a bar in front: without it 1 and 23 would read the same as 12 and 3.
    for (bool flag :
         {options.speed, options.sorted, options.maxLaps, options.lockScale, options.excludeTow,
          options.includeOutOfRange, options.yellowLaps, options.pitStops, options.p2pLaps, options.tireType,
          options.driverName, options.make, options.byDriver, options.metric, options.leftAutomatic})
        signature += flag ? u'1' : u'0';
    add(int(options.x));
    for (double value :
         {options.trackLength, options.ticksPerMs, options.startTodSeconds, options.timeRangeStart,
          options.timeRangeEnd, options.leftMinimum, options.leftMaximum})
        add(value);
    // The address of the displayed competitor list is part of the text, so switching to another
    // list changes the signature even when the settings and car numbers stay the same.
    for (qint64 value : {qint64(options.towThreshold), qint64(options.alternateTireColor),
                         qint64(options.maxLapsToGraph), qint64(Track.TimeLines.size()),
                         qint64(Track.SectionList.size()), qint64(quintptr(&*DisplayCompetitors))})
        add(value);
    signature += u'|';
    signature += build.window.CarList.join(u',');
    return signature;
}

void SetLapOrTimeAxis(ChartAxis &bottom, const LapChartOptions &options, double timeIncrement)
{
    if (options.timeX()) {
        bottom.title = options.x == LapChartOptions::XAxis::TimeOfDay ? QStringLiteral("Time Of Day")
                                                                      : QStringLiteral("Elapsed Time");
        bottom.dateTimeFormat = QStringLiteral("h:mm:ss");
        bottom.labelAngle = 45;
        bottom.increment = timeIncrement;
    } else {
        // Both branches set the same four properties, so a switch from time to laps leaves no
        // slanted labels or time format behind.
        bottom.title = QStringLiteral("Lap");
        bottom.dateTimeFormat.clear();
        bottom.labelAngle = 0;
        bottom.increment = 1;
    }
}

// Later rules override earlier ones: a pit lap under yellow is red. A push-to-pass lap returns at
// once and so keeps its color even with tire colors on, while the tire rule replaces yellow, red
// and the series color.
TColor LapPointColor(const LapChartOptions &options, const TLapTimes &lap, const TLapTimes *previous)
{
    TColor color = ChartPoint::SeriesColor;
    if (options.yellowLaps && lap.TrackStatus.startsWith(u'Y'))
        color = LapColor::Yellow;
    if (options.pitStops && lap.LapStatus == u"P")
        color = LapColor::Red;
    // PushToPass counts down, so a fall since the previous lap means it was used: from 10 to 8
    // gives 2 and the lap is lime. Without a previous lap there is nothing to compare.
    if (options.p2pLaps && previous && previous->PushToPass - lap.PushToPass > 0)
        return LapColor::Lime;
    if (options.tireType) {
        // A type containing both letters counts as A, since that is tested first; a type with
        // neither, including an empty one, is black.
        if (lap.TireType.contains(u'A'))
            color = options.alternateTireColor;
        else if (lap.TireType.contains(u'W'))
            color = LapColor::Aqua;
        else
            color = LapColor::Black;
    }
    return color;
}

// The counterpart of LapPointColor() for rows that carry just the two status texts. The track
// status must equal "Y" here, whereas a lap's status need only start with it.
TColor RowPointColor(const LapChartOptions &options, const QString &trackStatus, const QString &lapStatus)
{
    TColor color = ChartPoint::SeriesColor;
    if (options.yellowLaps && trackStatus == u"Y")
        color = LapColor::Yellow;
    if (options.pitStops && lapStatus == u"P")
        color = LapColor::Red;
    return color;
}

double LapValue(const LapChartOptions &options, double ticks, double miles)
{
    // At 10 ticks per millisecond, 900000 ticks are 90 s; over 2.5 miles that is 2.5 / 900000 *
    // 3600000 * 10 = 100 mph. Without a track length the result is seconds, even when speed is
    // chosen.
    if (options.speed && options.trackLength > 0) {
        const double distance = options.metric ? miles * KmPerMile : miles;
        return distance / ticks * MsPerHour * options.ticksPerMs;
    }
    return ticks / 1000.0 / options.ticksPerMs;
}

bool InRange(const LapChartOptions &options, double value)
{
    // The limits themselves count as inside. An automatic left axis has no fixed limits to hold a
    // value against, so everything passes.
    return options.includeOutOfRange || options.leftAutomatic ||
           (value >= options.leftMinimum && value <= options.leftMaximum);
}

LapPlace LapPointPlace(const LapChartOptions &options, std::optional<qint64> tod,
                       std::optional<qint64> elapsed, int lap)
{
    const std::optional<qint64> time = options.x == LapChartOptions::XAxis::TimeOfDay     ? tod
                                       : options.x == LapChartOptions::XAxis::ElapsedTime ? elapsed
                                                                                          : std::nullopt;
    if (!time)
        return {double(lap), double(lap)};
    // The axis counts in days while the second value stays in seconds: 432000000 ticks at 10 ticks
    // per millisecond are 43200 s, which gives 0.5 and 43200.
    const double seconds = double(*time) / 1000.0 / options.ticksPerMs;
    return {seconds / SecondsPerDay, seconds};
}

LabelFormat LapLabelFormat(const LapChartOptions &options)
{
    if (!options.timeX())
        return LabelFormat::wholeNumber();
    return options.fullTimeLabels() ? LabelFormat::timeText(false, 3) : LabelFormat::timeText(true, 0);
}

QString CarSeriesTitle(const LapChartOptions &options, const TCompetitorInfo &car)
{
    QString title = car.Number;
    if (options.driverName)
        title += u'-' + car.LastName;
    if (options.make)
        title += u'-' + car.Engine;
    return title;
}

void ApplyTimeRange(ChartDoc &chart, const LapChartOptions &options)
{
    if (!options.timeX() || (options.timeRangeStart <= 0 && options.timeRangeEnd <= 0))
        return;
    // Against elapsed time the clock times of the range are counted from the session's start.
    const double offset = options.x == LapChartOptions::XAxis::ElapsedTime ? options.startTodSeconds : 0;
    // Clock seconds become the axis's fractions of a day. With a session start of 36000 s (10:00),
    // a range start of 39600 s (11:00) lies at 3600 / 86400 on the elapsed time axis, one hour in.
    const auto at = [offset](double seconds) { return std::abs(seconds - offset) / SecondsPerDay; };
    ChartAxis &bottom = chart.bottomAxis;
    // With both ends given they are set together. If setMinMax() reports false, the code below
    // sets them one at a time.
    if (options.timeRangeStart > 0 && options.timeRangeEnd > 0 &&
        bottom.setMinMax(at(options.timeRangeStart), at(options.timeRangeEnd)))
        return;
    // An end left at 0 is unset and follows the data, so a range may be open on one side.
    bottom.setAutoMinimum(options.timeRangeStart <= 0);
    bottom.setAutoMaximum(options.timeRangeEnd <= 0);
    if (options.timeRangeStart > 0)
        chart.setAxisMinimum(AxisId::Bottom, at(options.timeRangeStart));
    if (options.timeRangeEnd > 0)
        chart.setAxisMaximum(AxisId::Bottom, at(options.timeRangeEnd));
}

void CloseLapSeries(GraphBuild &build, ChartSeries &series, const LapChartOptions &options,
                    SeriesClosing closing)
{
    ChartAxis &bottom = build.chart.bottomAxis;
    if (options.sorted) {
        series.xDateTime = false;
        // Sorting has to come before the renumbering: x then states a lap's rank by value, no
        // longer its number or time, which is why the time axis is switched off.
        SortByY(series, options.speed);
        RenumberX(series);
        if (options.maxLaps)
            bottom.setMinMax(0, options.maxLapsToGraph);
        else if (!options.lockScale)
            bottom.setAutomatic(true);
    } else {
        series.xDateTime = options.timeX();
        const bool ranged = closing == SeriesClosing::PerCar || closing == SeriesClosing::LastRow;
        const bool noRange = options.timeRangeStart <= 0 && options.timeRangeEnd <= 0;
        // The reset to automatic comes before ApplyTimeRange(), which would otherwise have its
        // limits undone. For the ranged closings it happens just when no range is set.
        if (!options.lockScale && (!ranged || noRange))
            bottom.setAutomatic(true);
        if (ranged)
            ApplyTimeRange(build.chart, options);
    }
    // Keeps a running maximum over the series closed so far in this build.
    build.largestValue = std::max(build.largestValue, series.extent().yHigh);
}

const TCompetitorInfo *ChartedCar::styled() const
{
    // A car missing from the displayed list, such as one just added, takes its style from the live
    // list, so its series can still be titled and colored.
    if (shown)
        return shown;
    return LiveCompetitors.isValidIndex(index) ? &LiveCompetitors[index] : nullptr;
}

ChartedCar FindChartedCar(const QString &number)
{
    ChartedCar car;
    car.index = FindCompetitor(number, -1, true);
    if (car.index < 0)
        return car;
    // Outside replay viewing the display list is the live list; else, and for a car just added, by number.
    const ArrayOfCompetitors &shown = DisplayCompetitors;
    // An index found for one list may belong to another car in the displayed list, so it is
    // trusted just when the number there matches.
    if (shown.isValidIndex(car.index) && shown[car.index].Number == number) {
        car.shown = &shown[car.index];
        return car;
    }
    // The loop runs to the end, so the last of several equal numbers is taken.
    for (const TCompetitorInfo &competitor : shown) {
        if (competitor.Number == number)
            car.shown = &competitor;
    }
    return car;
}

// The car must have been found: styled() is dereferenced without a test, so callers skip cars with
// a negative index first. Title and labels are set even when the points are kept, so changed
// options show on a continued series as well.
ChartSeries &TakeChartedCarSeries(GraphBuild &build, const LapChartOptions &options, const ChartedCar &car,
                                  SeriesKind kind, bool keepPoints)
{
    ChartSeries &series = TakeCarSeries(build, *car.styled(), kind);
    if (!keepPoints)
        series.clear();
    series.title = CarSeriesTitle(options, *car.styled());
    series.labels = LapLabelFormat(options);
    return series;
}
