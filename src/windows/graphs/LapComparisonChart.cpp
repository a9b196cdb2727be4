/*
 * Builds the two lap comparison charts, which differ in whether they walk the track's timelines or
 * its sectors. buildComparison() reads the checked menu items into a base lap and a compare
 * choice, and ends early with a message in the chart title when either is missing or the base lap
 * is unusable. Otherwise it puts the base and the units into a Comparison and, for each car in the
 * car list, takes a series, finds that car's compare lap and lets addTimelinePoints() or
 * addSectionPoints() fill it. Differences are compare lap less base lap for times, but base less
 * compare for speeds, so a slower compare lap lies above zero in both.
 */
#include "windows/graphs/LapComparisonChart.h"

#include "common/Units.h"
#include "session/DisplayView.h"
#include "session/TrackLookups.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapPointRules.h"

#include <algorithm>
#include <optional>

namespace {

enum class Along { Timelines, Sections };

// The displayed car of a number (the last of two equal numbers, as FindCompetitor finds it), without adding.
const TCompetitorInfo *displayedCar(const QString &number)
{
    // The const reference selects the const operator[] and so reads without changing the list.
    // Walking backwards makes the first match the last entry with that number.
    const ArrayOfCompetitors &shown = DisplayCompetitors;
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        if (shown[i].Number == number)
            return &shown[i];
    }
    return nullptr;
}

// Entry n of a lap list; none for an index outside it.
std::optional<TLapTimes> lapAt(const TLapTimesArray &laps, qint64 n)
{
    // The index is 64 bits wide and checked on both sides, so a negative or too large lap number
    // gives no lap instead of reading outside the list.
    if (n < 0 || n >= laps.size())
        return std::nullopt;
    return laps[n];
}

// The lap that stands for zero: one empty crossing per timeline, one empty section per section.
TLapTimes zeroLap()
{
    // The arrays take the track's own lengths because the point builders stop at the shorter of
    // base and compare lap; an empty base would leave the chart without timeline or section
    // points. Filled sections also let this lap pass the "Base Lap invalid" test in
    // buildComparison().
    TLapTimes lap;
    lap.Crossings.setLength(Track.TimeLines.size());
    lap.Sections.setLength(Track.SectionList.size());
    return lap;
}

// The car in first place: the fastest in a race, else the first of the running order.
const TCompetitorInfo *firstPlaceCar()
{
    // A race whose BestTimeOrder has no entry 1 yet falls back to DisplayOrder. In both lists the
    // leader is read from entry 1, so a list with fewer than two entries has no leader.
    const TArrayOfScoreboard &order =
        LiveSessionInfo.RunType == u"R" && BestTimeOrder.size() > 1 ? BestTimeOrder : DisplayOrder;
    if (order.size() < 2)
        return nullptr;
    const int index = order[1].Index;
    return DisplayCompetitors.isValidIndex(index) ? &DisplayCompetitors[index] : nullptr;
}

const TCompetitorInfo *teamCar()
{
    // TeamCarIndex serves here just as a test that the team car is among the displayed cars; the
    // data comes from TeamCar itself.
    return !TeamCar.Number.isEmpty() && DisplayCompetitors.isValidIndex(TeamCarIndex) ? &TeamCar : nullptr;
}

// The base lap, the start of the second title line, and whether a choice was checked at all.
struct BaseChoice
{
    // Three outcomes must stay apart: nothing checked (chosen is false), a choice whose lap could
    // not be found (chosen is true, lap is empty) and a usable lap. The first two lead to
    // different messages in the chart title.
    bool chosen = false;
    bool zero = false;
    QString prefix;
    std::optional<TLapTimes> lap;
};

// The items are tested in a fixed order and the first checked one wins. The prefix is set even
// when no lap is found. The chosen lap is copied into the result, so it does not depend on the
// competitor lists afterwards.
BaseChoice chooseBase(const GraphWindowState &window)
{
    using Pick = const TLapTimes &(*)(const TCompetitorInfo &);
    const Pick best = [](const TCompetitorInfo &car) -> const TLapTimes & { return car.FastLapTimes; };
    const Pick optimal = [](const TCompetitorInfo &car) -> const TLapTimes & { return car.BestSections; };
    const Pick rolling = [](const TCompetitorInfo &car) -> const TLapTimes & { return car.BestRollingLap; };
    const auto of = [](const TCompetitorInfo *car, Pick pick) {
        return car ? std::optional<TLapTimes>(pick(*car)) : std::nullopt;
    };

    BaseChoice base;
    base.chosen = true;
    if (window.checked("mnuBaseLapBestLap")) {
        base.prefix = QStringLiteral("P1 Best Lap vs. ");
        base.lap = of(firstPlaceCar(), best);
    } else if (window.checked("mnuBaseLapOptimalLap")) {
        base.prefix = QStringLiteral("P1 Optimal Lap vs. ");
        base.lap = of(firstPlaceCar(), optimal);
    } else if (window.checked("mnuBaseLapRollingLap")) {
        base.prefix = QStringLiteral("P1 Best Rolling Lap vs. ");
        base.lap = of(firstPlaceCar(), rolling);
    } else if (window.checked("mnuBaseLapSpecificLap")) {
        base.prefix = u'#' + window.BaseLapCarNumber + QStringLiteral(" Lap ") +
                      QString::number(window.BaseLapNumber) + QStringLiteral(" vs. ");
        const TCompetitorInfo *car =
            window.BaseLapCarNumber.isEmpty() ? nullptr : displayedCar(window.BaseLapCarNumber);
        // Lap numbers index LapList directly. BaseLapNumber starts at 0, meaning not chosen, so 0
        // yields no lap here although the list may have an entry 0.
        if (car && window.BaseLapNumber > 0)
            base.lap = lapAt(car->LapList, window.BaseLapNumber);
    } else if (window.checked("mnuBaseLapTeamBestLap")) {
        base.prefix = QStringLiteral("Team Best Lap vs. ");
        base.lap = of(teamCar(), best);
    } else if (window.checked("mnuBaseLapTeamOptimalLap")) {
        base.prefix = QStringLiteral("Team Optimal Lap vs. ");
        base.lap = of(teamCar(), optimal);
    } else if (window.checked("mnuBaseLapTeamRollingLap")) {
        base.prefix = QStringLiteral("Team Best Rolling Lap vs. ");
        base.lap = of(teamCar(), rolling);
    } else if (window.checked("mnuBaseLapZero")) {
        base.zero = true;
        base.lap = zeroLap();
    } else {
        base.chosen = false;
    }
    return base;
}

enum class CompareChoice { None, Best, Optimal, Rolling, Current, Specific };

CompareChoice chooseCompare(const GraphWindowState &window)
{
    if (window.checked("mnuCompareBestLap"))
        return CompareChoice::Best;
    if (window.checked("mnuCompareOptimalLap"))
        return CompareChoice::Optimal;
    if (window.checked("mnuCompareRollingLap"))
        return CompareChoice::Rolling;
    if (window.checked("mnuCompareCurrentLap"))
        return CompareChoice::Current;
    if (window.checked("mnuCompareSpecificLap"))
        return CompareChoice::Specific;
    return CompareChoice::None;
}

QString compareText(CompareChoice choice, const GraphWindowState &window)
{
    switch (choice) {
    case CompareChoice::Best:
        return QStringLiteral(" Best Lap");
    case CompareChoice::Optimal:
        return QStringLiteral(" Optimal Lap");
    case CompareChoice::Rolling:
        return QStringLiteral(" Best Rolling Lap");
    case CompareChoice::Current:
        return QStringLiteral(" Current Lap");
    case CompareChoice::Specific:
        return QStringLiteral(" Lap ") + QString::number(window.CompareLapNumber);
    case CompareChoice::None:
        break;
    }
    return {};
}

// Returns a copy of the lap, or nothing when the current or numbered lap lies outside the car's
// list; the caller then adds no points for that car.
std::optional<TLapTimes> compareLap(CompareChoice choice, const TCompetitorInfo &car, qint32 specificLap)
{
    switch (choice) {
    case CompareChoice::Best:
        return car.FastLapTimes;
    case CompareChoice::Optimal:
        return car.BestSections;
    case CompareChoice::Rolling:
        return car.BestRollingLap;
    case CompareChoice::Current:
        return lapAt(car.LapList, car.CrossingLap);
    case CompareChoice::Specific:
        return lapAt(car.LapList, specificLap);
    case CompareChoice::None:
        break;
    }
    return std::nullopt;
}

QString valueTitle(Along along, bool speed, bool zero, bool metric)
{
    const QString unit = metric ? QStringLiteral(" (Kph)") : QStringLiteral(" (mph)");
    if (along == Along::Timelines) {
        if (speed)
            return (zero ? QStringLiteral("Average Speed up to timeline")
                         : QStringLiteral("Delta Average Speed to timeline")) +
                   unit;
        return zero ? QStringLiteral("Time to timeline (s)") : QStringLiteral("Delta Time to timeline (s)");
    }
    if (speed)
        return (zero ? QStringLiteral("Section Speed") : QStringLiteral("Delta Section Speed")) + unit;
    return zero ? QStringLiteral("Section Time (s)") : QStringLiteral("Delta Section Time (s)");
}

// Units and switches of one build.
struct Comparison
{
    // With zero set, the base times count as 0 and are not checked for being present, and the
    // charts show the compare lap's own values instead of differences.
    bool zero = false;
    bool speed = false;
    bool metric = false;
    double ticksPerMs = 1;
    TLapTimes base;
    QList<qsizetype> sections; // the sectors the section chart draws

    // Metres into the lap, as miles or km.
    double distance(double metres) const { return metres / MetresPerMile * (metric ? KmPerMile : 1.0); }
    // With 10 ticks per millisecond, 15000 ticks are 1500 ms, so 1.5 s.
    double seconds(qint64 ticks) const { return double(ticks) / 1000.0 / ticksPerMs; }
    // The speed over a distance (miles or km) driven in `ticks`.
    double speedOver(double distance, qint64 ticks) const
    {
        // Ticks must not be 0; the callers check this first. For 2 miles in 60000 ticks at 1 tick
        // per millisecond: 2 * 3600 * 1000 / 60000 = 120 mph.
        return distance * 3600.0 * 1000.0 * ticksPerMs / double(ticks);
    }
    // The base's speed less the compare lap's over one distance.
    double speedDelta(double distance, qint64 base, qint64 compare) const
    {
        // Both times must be above 0. Over 2 miles at 1 tick per millisecond, a base of 60000 and
        // a compare lap of 64000 ticks give 120 - 112.5 = 7.5, positive because the compare lap is
        // slower.
        return distance * 3600.0 * 1000.0 * ticksPerMs * (1.0 / double(base) - 1.0 / double(compare));
    }
    // A difference as long as the compare lap itself (or longer) is no comparison; a lap in progress caps
    // nothing.
    static bool beyondLap(qint64 difference, qint64 lapTime) { return lapTime != 0 && difference >= lapTime; }
};

// The sectors: sections named "S..." that are not split into an "A" and "B" part (unless three
// characters long), never STOPTIME.
QList<qsizetype> sectorSections()
{
    QList<qsizetype> sectors;
    for (qsizetype k = 0; k < Track.SectionList.size(); ++k) {
        const QString &name = Track.SectionList[k].Name;
        // When "S1" is split, FindSection() finds "S1B" and "S1" is left out, while "S1A" and
        // "S1B" stay because they have three characters. Without this the split sector would be
        // drawn twice, once whole and once in parts. STOPTIME also starts with S, so it needs its
        // own test.
        if (name.startsWith(u'S') && (name.size() == 3 || FindSection(name + u'B') < 0) &&
            name != u"STOPTIME")
            sectors.append(k);
    }
    return sectors;
}

void addTimelinePoints(ChartSeries &series, const Comparison &c, const TLapTimes &lap)
{
    const TLapTimes &base = c.base;
    // The laps and the track each carry their own number of timelines, so the loop stops at the
    // shortest of the three.
    const qsizetype count = std::min({base.Crossings.size(), Track.TimeLines.size(), lap.Crossings.size()});
    for (qsizetype k = 0; k < count; ++k) {
        // A crossing time of 0 or less means there is nothing to compare at that line. The
        // timeline is skipped, and later ones can still be drawn.
        if (lap.Crossings[k].ElapsedTime <= 0 || (!c.zero && base.Crossings[k].ElapsedTime <= 0))
            continue;
        const double x = c.distance(Track.TimeLines[k].LapDistance);
        // Elapsed times are counted from each lap's own first crossing. If the compare lap crosses
        // at 200000 and 231500 and the base at 100000 and 130000, tc is 31500 and tb 30000; at 1
        // tick per millisecond the point is 1.5 s.
        const qint64 tc = lap.Crossings[k].ElapsedTime - lap.Crossings[0].ElapsedTime;
        const qint64 tb = c.zero ? 0 : base.Crossings[k].ElapsedTime - base.Crossings[0].ElapsedTime;
        // At the first timeline tc is 0 and a speed would divide by it. Such a point matches
        // neither speed case and is left out, whereas the time chart starts with a point at 0 s.
        if (c.speed && c.zero && tc > 0) {
            series.add(x, c.speedOver(x, tc), ChartPoint::SeriesColor, double(k));
        } else if (c.speed) {
            if (!Comparison::beyondLap(tc - tb, lap.LapTime) && tc > 0 && tb > 0)
                series.add(x, c.speedDelta(x, tb, tc), ChartPoint::SeriesColor, double(k));
        } else if (c.zero || !Comparison::beyondLap(tc - tb, lap.LapTime)) {
            series.add(x, c.seconds(tc - tb), ChartPoint::SeriesColor, double(k));
        }
    }
    // The closing point uses the whole lap time, so a lap without one, such as a lap in progress,
    // ends at its last crossed timeline. It needs no beyondLap() test: with lb above 0 the
    // difference is always smaller than lc.
    const qint64 lc = lap.LapTime;
    const qint64 lb = c.zero ? 0 : base.LapTime;
    if (lc <= 0 || (!c.zero && lb <= 0))
        return;
    // TrackLength is in miles, unlike the timelines' LapDistance in metres, so it is converted
    // here and not through distance().
    const double x = LiveSessionInfo.TrackLength * (c.metric ? KmPerMile : 1.0);
    const double y = !c.speed ? c.seconds(lc - lb) : c.zero ? c.speedOver(x, lc) : c.speedDelta(x, lb, lc);
    // The end of the lap is the first timeline again.
    series.add(x, y, ChartPoint::SeriesColor, 0);
}

void addSectionPoints(ChartSeries &series, const Comparison &c, const TLapTimes &lap)
{
    const TLapTimes &base = c.base;
    for (const qsizetype k : c.sections) {
        // The sector indexes come from the track; a lap that recorded fewer sections lacks the
        // later ones.
        if (k >= base.Sections.size() || k >= lap.Sections.size())
            continue;
        const TSectionData &section = Track.SectionList[k];
        const qint64 sc = lap.Sections[k].SectionTime;
        const qint64 sb = c.zero ? 0 : base.Sections[k].SectionTime;
        if (sc <= 0 || (!c.zero && sb <= 0))
            continue;
        const double x = c.distance(section.LapDistance);
        // The point is placed by the section's distance into the lap, which is in metres, but its
        // speed is taken over the section's own length, which is in miles.
        const double length = section.Length * (c.metric ? KmPerMile : 1.0);
        if (c.speed && c.zero) {
            series.add(x, c.speedOver(length, sc), ChartPoint::SeriesColor, double(k));
        } else if (c.speed) {
            if (!Comparison::beyondLap(sc - sb, lap.LapTime))
                series.add(x, c.speedDelta(length, sb, sc), ChartPoint::SeriesColor, double(k));
        } else if (c.zero || !Comparison::beyondLap(sc - sb, lap.LapTime)) {
            series.add(x, c.seconds(sc - sb), ChartPoint::SeriesColor, double(k));
        }
    }
}

// Holds a text for each timeline or section of the track, including sections that are not drawn,
// because a point carries its index in the track's list and not its rank among the drawn sectors.
// Leaving entries out would shift the names.
QStringList labelTexts(Along along)
{
    QStringList texts;
    if (along == Along::Timelines) {
        for (const TTimeLine &line : std::as_const(Track.TimeLines))
            texts.append(line.Name);
    } else {
        for (const TSectionData &section : std::as_const(Track.SectionList))
            texts.append(section.Alias);
    }
    return texts;
}

// The titles are set before the choices are tested, so a chart that ends early still has its
// heading above the message. Both choices are settled before any series is taken.
void buildComparison(GraphBuild &build, Along along)
{
    GraphWindowState &window = build.window;
    ChartDoc &chart = build.chart;
    const bool timelines = along == Along::Timelines;
    const QString heading = timelines
                                ? QStringLiteral("Lap Analysis -  Lap Diff at line vs. Distance into Lap")
                                : QStringLiteral("Lap Analysis - Section Details");
    chart.title = QStringList{heading};
    chart.leftAxis.title =
        timelines ? QStringLiteral("Acculative Diff") : QStringLiteral("Section Time/Speed");
    chart.bottomAxis.title = timelines ? QStringLiteral("Lap Distance (Section/TimeLine)")
                                       : QStringLiteral("Lap Distance (Section)");
    chart.bottomAxis.increment = 0;

    BaseChoice base = chooseBase(window);
    if (!base.chosen) {
        chart.title.append(QStringLiteral("Base Lap not selected"));
        return;
    }
    const CompareChoice choice = chooseCompare(window);
    if (choice == CompareChoice::None) {
        chart.title.append(QStringLiteral("Compare Lap not selected."));
        return;
    }
    const LapChartOptions options = LapChartOptions::read(window);
    QString line = base.prefix + compareText(choice, window);
    if (options.speed)
        line += QStringLiteral(" (speed)");
    chart.leftAxis.title = valueTitle(along, options.speed, base.zero, options.metric);
    chart.title.append(line);
    // An unusable base replaces the whole title, dropping the heading and the line just added.
    // Empty sections count as unusable for the timeline chart too.
    if (!base.lap || base.lap->Sections.isEmpty()) {
        chart.title = QStringList{QStringLiteral("Lap Analysis - Base Lap invalid.")};
        return;
    }

    Comparison c;
    c.zero = base.zero;
    c.speed = options.speed;
    c.metric = options.metric;
    c.ticksPerMs = options.ticksPerMs;
    c.base = *base.lap;
    if (!timelines)
        c.sections = sectorSections();
    const LabelFormat labels = LabelFormat::textList(labelTexts(along));

    build.beginBuilder(SeriesKind::Line);
    for (const QString &number : std::as_const(window.CarList)) {
        const ChartedCar car = FindChartedCar(number);
        if (car.index < 0)
            continue;
        // The series is taken before the lap is looked up, so a charted car without a compare lap
        // still has its series, with no points added here.
        ChartSeries &series = TakeChartedCarSeries(build, options, car, SeriesKind::Line);
        // TakeChartedCarSeries() has just set lap or time labels. These charts run along distance,
        // so the labels are replaced by names and the time x axis is switched off.
        series.labels = labels;
        series.lineVisible = true;
        series.xDateTime = false;
        const std::optional<TLapTimes> lap =
            car.shown ? compareLap(choice, *car.shown, window.CompareLapNumber) : std::nullopt;
        if (!lap)
            continue;
        if (timelines)
            addTimelinePoints(series, c, *lap);
        else
            addSectionPoints(series, c, *lap);
    }
}

} // namespace

void BuildLapDiffAnalysis(GraphBuild &build)
{
    buildComparison(build, Along::Timelines);
}

void BuildLapAnalysis(GraphBuild &build)
{
    buildComparison(build, Along::Sections);
}
