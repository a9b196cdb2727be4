/*
 * Decides which chart menu items fit the checked chart type. CurrentChartCase reduces the check
 * marks and the run type to one ChartCase, and a table of rules holds, as bit sets, the cases in
 * which items are shown or hidden. VisibilityOf answers from that table for one item, while
 * ApplyChartVisibility carries it out on the menu. EnableWeatherChannels reads the visibility of
 * an item the rules govern, so it sees the new chart only when it runs after ApplyChartVisibility.
 */
#include "windows/graphs/GraphVisibility.h"

#include "windows/graphs/GraphMenu.h"

#include <QAction>
#include <QStringList>

namespace {

using Cases = quint32;
// Each case takes one bit of the 32-bit mask, and shifting by 32 or more would be undefined.
static_assert(int(ChartCase::Count) <= 32);

// A scoped enum has no | of its own. GapInRace (1) and GapInRaceVsAverage (2) give 2 | 4 = 6.
constexpr Cases operator|(ChartCase a, ChartCase b)
{
    return (1u << int(a)) | (1u << int(b));
}
// The mask must stand on the left. There is no overload for a single case followed by a mask, so
// such a chain has to start with only().
constexpr Cases operator|(Cases a, ChartCase b)
{
    return a | (1u << int(b));
}
constexpr Cases only(ChartCase c)
{
    return 1u << int(c);
}

using C = ChartCase;
constexpr Cases GapInRace = C::GapInRace | C::GapInRaceVsAverage;
// Holds the four variants of the gap analysis, bits 1 to 4. GapOnTrack, GapToLeader and
// GapToClassLeader are not part of it and must be named separately in a rule.
constexpr Cases Gap = GapInRace | C::GapOutsideRace | C::GapOutsideRaceVsAverage;
constexpr Cases Laptime = C::Laptime | C::LaptimeSorted;
constexpr Cases LapAnalysis = C::LapDiff | C::LapSection;
constexpr Cases Telemetry = C::TelemetryByDistance | C::TelemetryOtherAxis;
constexpr Cases Beta =
    C::PassesPerSection | C::PassesPerLap | C::P2PUsed | C::P2PUsedPerSection | C::P2PRemaining;
// NoType is 22, so its bit minus one sets bits 0 to 21, every real chart type. A new type must
// therefore be placed before NoType in the enum, or the rules built from this mask would not hide
// items in it.
constexpr Cases AllTypes = only(C::NoType) - 1;

// An item is shown in the cases of `shown`, hidden in those of `hidden` and keeps its visibility in the rest.
struct Rule
{
    // The names of the menu items that share both masks.
    QStringList items;
    Cases shown;
    Cases hidden;
};

// Shown in the cases given, hidden in every other chart type.
Rule shownOnlyIn(QStringList items, Cases shown)
{
    // Taking the complement within AllTypes keeps NoType out of the hidden set, so nothing is
    // hidden while no chart type is checked.
    return {std::move(items), shown, AllTypes & ~shown};
}

// Keep each item in one rule only: VisibilityOf stops at the first rule naming it, while
// ApplyChartVisibility runs through them all and would leave the result of the last.
const QList<Rule> &rules()
{
    // Built once, on the first call. Rules with both masks written out leave gaps on purpose: in
    // Weather, mnuVsLap is in neither mask and stays as it was, while mnuMaxLaps, made by
    // shownOnlyIn, is hidden.
    static const QList<Rule> table{
        {{QStringLiteral("mnuVsLap")},
         only(C::AverageLaptimes) | GapInRace | C::GapOnTrack | C::GapToLeader | Laptime | C::Section |
             C::Tow | Beta | Telemetry,
         LapAnalysis},
        shownOnlyIn({QStringLiteral("mnuvsTimeOfDay")}, Gap | C::GapOnTrack | C::GapToLeader | C::Laptime |
                                                            C::P2PRemaining | C::P2PUsed | C::PassesPerLap |
                                                            Telemetry | C::Weather),
        shownOnlyIn({QStringLiteral("mnuvsElapsedTime")}, Gap | C::GapOnTrack | C::GapToLeader | C::Laptime |
                                                              C::P2PRemaining | C::P2PUsed | C::PassesPerLap |
                                                              C::Weather),
        shownOnlyIn({QStringLiteral("mnuvsLSP")}, Laptime),
        {{QStringLiteral("mnuvsLapDistance")},
         only(C::AverageLaptimes) | LapAnalysis | Laptime | C::Section | C::Tow | Beta | Telemetry,
         GapInRace | C::GapOnTrack | C::GapToLeader},
        shownOnlyIn({QStringLiteral("mnuGraphAsSpeed")},
                    Laptime | C::AverageLaptimes | C::Tow | LapAnalysis | C::Section),
        shownOnlyIn({QStringLiteral("mnuExcludeTow")},
                    Laptime | C::AverageLaptimes | C::Section | C::P2PUsedPerSection | C::PassesPerSection),
        shownOnlyIn({QStringLiteral("mnuSortByLapTimes")}, Laptime | C::AverageLaptimes | C::Section),
        shownOnlyIn({QStringLiteral("mnuMaxLaps")}, Gap | Laptime | C::AverageLaptimes | C::Section | C::Tow),
        // Kept where nothing is drawn to extrapolate, and for the class leader chart.
        {{QStringLiteral("mnuExtrapolateLaps")},
         GapInRace,
         AllTypes & ~(Gap | C::GapToClassLeader | C::Weather)},
        shownOnlyIn({QStringLiteral("mnuvsLapLeader"), QStringLiteral("mnuvsCurrentLeader"),
                     QStringLiteral("mnuvsSpecificCar"), QStringLiteral("mnuvsAverageLap"),
                     QStringLiteral("mnuLeaderOnTop"), QStringLiteral("mnuAddVirtualCar"),
                     QStringLiteral("mnuLapBehindLeader")},
                    Gap),
        shownOnlyIn({QStringLiteral("mnuCautionOffset")}, C::GapInRaceVsAverage | C::GapOutsideRaceVsAverage),
        shownOnlyIn({QStringLiteral("mnuYellowLaps"), QStringLiteral("mnuPitStops")},
                    Gap | C::GapOnTrack | C::GapToLeader | Laptime),
        shownOnlyIn({QStringLiteral("mnuLapStatus")},
                    Gap | C::GapOnTrack | C::GapToLeader | C::Section | C::Laptime),
        shownOnlyIn({QStringLiteral("mnuGapAtEachLine")}, only(C::GapOnTrack)),
        shownOnlyIn({QStringLiteral("mnuSelectSection")},
                    C::Section | C::Tow | C::P2PUsedPerSection | C::PassesPerSection),
        {{QStringLiteral("mnuSelectBaseLap"), QStringLiteral("mnuSelectLap")},
         LapAnalysis | C::TelemetryByDistance,
         Gap | C::GapOnTrack | C::GapToLeader | C::Section | C::Tow | C::P2PUsedPerSection |
             C::PassesPerSection | C::AverageLaptimes | Laptime | C::Weather | C::TelemetryOtherAxis},
        shownOnlyIn({QStringLiteral("mnuTelemetryChannels")}, Telemetry),
        shownOnlyIn({QStringLiteral("mnuTelemetry")}, AllTypes),
        shownOnlyIn({QStringLiteral("mnuClearAllCars"), QStringLiteral("mnuSelectAllCars"),
                     QStringLiteral("mnuSynchronizeCarList"), QStringLiteral("mnuChartDriverName"),
                     QStringLiteral("mnuChartMake")},
                    AllTypes & ~only(C::Weather)),
        shownOnlyIn({QStringLiteral("mnuTireType")},
                    AllTypes & ~(C::Weather | C::AverageLaptimes | LapAnalysis | C::Tow)),
        {{QStringLiteral("mnuLineWidth")},
         Gap | C::GapOnTrack | C::GapToLeader | C::Section | C::P2PUsedPerSection | C::PassesPerSection |
             C::AverageLaptimes | Laptime | LapAnalysis,
         only(C::Tow)},
    };
    return table;
}

// The chart types in menu order; one is checked at a time.
const QList<QPair<QString, ChartCase>> &chartTypes()
{
    // Three entries name only the base case, GapInRace, Laptime and TelemetryOtherAxis;
    // CurrentChartCase turns them into their variants. Should several items be checked, the first
    // in this list counts.
    static const QList<QPair<QString, ChartCase>> types{
        {QStringLiteral("mnuAverageLaptimes"), C::AverageLaptimes},
        {QStringLiteral("mnuGapAnalysis"), C::GapInRace},
        {QStringLiteral("mnuGapOnTrackAnalysis"), C::GapOnTrack},
        {QStringLiteral("mnuGapToLeaderAnalysis"), C::GapToLeader},
        {QStringLiteral("mnuGapToClassLeaderAnalysis"), C::GapToClassLeader},
        {QStringLiteral("mnuLapTimeAnalysis"), C::Laptime},
        {QStringLiteral("mnuLapDiffAnalysis"), C::LapDiff},
        {QStringLiteral("mnuLapAnalysis"), C::LapSection},
        {QStringLiteral("mnuSectionAnalysis"), C::Section},
        {QStringLiteral("mnuTowAnalysis"), C::Tow},
        {QStringLiteral("mnuPassesPerSection"), C::PassesPerSection},
        {QStringLiteral("mnuPassesPerLap"), C::PassesPerLap},
        {QStringLiteral("mnuP2PUsed"), C::P2PUsed},
        {QStringLiteral("mnuP2PUsedPerSection"), C::P2PUsedPerSection},
        {QStringLiteral("mnuP2PRemaining"), C::P2PRemaining},
        {QStringLiteral("mnuTelemetry"), C::TelemetryOtherAxis},
        {QStringLiteral("mnuWeather"), C::Weather},
    };
    return types;
}

} // namespace

ChartCase CurrentChartCase(const GraphMenu &menu, const QString &runType)
{
    for (const auto &[item, chartCase] : chartTypes()) {
        if (!menu.isChecked(item))
            continue;
        switch (chartCase) {
        case C::GapInRace: {
            const bool vsAverage = menu.isChecked(QStringLiteral("mnuvsAverageLap"));
            // Only the exact "R" is a race; an empty run type or "r" counts as outside. With "P"
            // and mnuvsAverageLap checked the result is GapOutsideRaceVsAverage.
            if (runType == u"R")
                return vsAverage ? C::GapInRaceVsAverage : C::GapInRace;
            return vsAverage ? C::GapOutsideRaceVsAverage : C::GapOutsideRace;
        }
        case C::Laptime:
            // The variants differ in the menu: mnuvsTimeOfDay, mnuvsElapsedTime and mnuLapStatus
            // are shown for Laptime and hidden for LaptimeSorted.
            return menu.isChecked(QStringLiteral("mnuSortByLapTimes")) ? C::LaptimeSorted : C::Laptime;
        case C::TelemetryOtherAxis:
            // This choice decides whether mnuSelectBaseLap and mnuSelectLap are shown (by
            // distance) or hidden (any other axis).
            return menu.isChecked(QStringLiteral("mnuvsLapDistance")) ? C::TelemetryByDistance
                                                                      : C::TelemetryOtherAxis;
        default:
            return chartCase;
        }
    }
    // No rule has the NoType bit in either mask, so applying this case changes nothing.
    return C::NoType;
}

ItemVisibility VisibilityOf(const QString &item, ChartCase chartCase)
{
    const Cases bit = only(chartCase);
    for (const Rule &rule : rules()) {
        if (!rule.items.contains(item))
            continue;
        // Shown is tested first, so it would win if a rule named a case in both masks.
        if (rule.shown & bit)
            return ItemVisibility::Shown;
        return rule.hidden & bit ? ItemVisibility::Hidden : ItemVisibility::Kept;
    }
    return ItemVisibility::Kept;
}

void ApplyChartVisibility(GraphMenu &menu, ChartCase chartCase)
{
    const Cases bit = only(chartCase);
    for (const Rule &rule : rules()) {
        // Rules silent about this case are skipped, because the call below would otherwise hide
        // their items instead of keeping them.
        if (!(rule.shown & bit) && !(rule.hidden & bit))
            continue;
        for (const QString &item : rule.items)
            menu.setVisible(item, rule.shown & bit);
    }
}

void EnableWeatherChannels(GraphMenu &menu)
{
    const QAction *timeOfDay = menu.item(QStringLiteral("mnuvsTimeOfDay"));
    // A hidden QAction keeps its check mark, so the time of day item must also be visible to
    // count. The elapsed time item counts by its check mark alone.
    const bool enabled = (timeOfDay->isVisible() && timeOfDay->isChecked()) ||
                         menu.isChecked(QStringLiteral("mnuvsElapsedTime"));
    for (const QString &channel :
         {QStringLiteral("mnuAmbientTemp"), QStringLiteral("mnuTrackTemp"), QStringLiteral("mnuPressure"),
          QStringLiteral("mnuHumidity"), QStringLiteral("mnuWindSpeed"), QStringLiteral("mnuWindDirection")})
        menu.item(channel)->setEnabled(enabled);
}
