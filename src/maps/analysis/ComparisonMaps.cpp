/*
 * Picks the two laps a comparison map sets against each other, words the captions and draws the
 * result. Each draw gathers the session's current state into a ComparisonView, a Chooser turns
 * that into a ComparisonChoice, and DrawComparisonMap carries the choice out on the screen or on
 * paper. Choosing only reads the view; changes to the window, such as its messages, caption and
 * unchecked items, are made in DrawComparisonMap. RegisterComparisonMaps must run before these
 * displays can be reached through the routine table.
 */
#include "maps/analysis/ComparisonMaps.h"

#include "common/FormatFixed.h"
#include "common/Units.h"
#include "maps/analysis/DefaultMapDisplay.h"
#include "maps/analysis/SummaryMap.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "session/SectionRanks.h"
#include "session/ShownLap.h"
#include "session/ShownLapRanks.h"

#include <algorithm>

namespace {

using Outcome = ComparisonChoice::Outcome;

// Captions round to six significant digits.
constexpr int CaptionPrecision = 6;

// Ties a display type to the lap record it reads and to its caption, so the same choosing code
// serves all three types.
struct Display
{
    // A pointer to a member of TCompetitorInfo, through which the lap is read from whichever car
    // is compared.
    LapSlot slot;
    QString title; // "Best LapTimes" ...
};

Display displayOf(TMapDisplayType type)
{
    switch (type) {
    case TMapDisplayType::mdtVsBestSplits:
        return {&TCompetitorInfo::BestSections, QStringLiteral("Best Splits")};
    case TMapDisplayType::mdtVsBestRollingLap:
        return {&TCompetitorInfo::BestRollingLap, QStringLiteral("Best Rolling Lap")};
    // Best laps, and also the fallback for a type not named above.
    default:
        return {&TCompetitorInfo::FastLapTimes, QStringLiteral("Best LapTimes")};
    }
}

// Works out one choice from one view. It keeps a reference to the view, so the view must outlive
// it. twoCars and teamCar are the entry points; the private methods find the reference lap, and
// compare must run before any caption that reads choice.lap or choice.reference.
class Chooser
{
public:
    Chooser(TMapDisplayType type, const ComparisonView &view)
        : m_type(type)
        , m_view(view)
        , m_display(displayOf(type))
    {
    }

    ComparisonChoice twoCars() const
    {
        ComparisonChoice choice;
        // Without a lookup function both cars count as not found. Only the lookup trims the
        // number; captions and messages show it as stored.
        const qint32 first = m_view.find ? m_view.find(m_view.regNr1.trimmed()) : -1;
        const qint32 second = m_view.find ? m_view.find(m_view.regNr2.trimmed()) : -1;
        if (valid(first) && valid(second)) {
            QString title = m_display.title;
            choice.shortCaption = m_display.title;
            // Only the wording changes here: the laps still come from the display's own record.
            if (m_view.paper && m_type == TMapDisplayType::mdtVsBestLap && m_view.towFilter) {
                title = QStringLiteral("Best Non-Tow LapTimes");
                choice.shortCaption = QStringLiteral("Best Non-Tow Laptime");
            }
            // compare comes first because rankSections does nothing until the outcome is Compare,
            // and the caption reads the laps it stores.
            compare(choice, lapOf(first), lapOf(second));
            rankSections(choice, first);
            choice.longCaption =
                QStringLiteral("%1: Car #%2 (%3) vs. Car #%4 (%5)")
                    .arg(title, m_view.regNr1, seconds(choice.lap), m_view.regNr2, seconds(choice.reference));
            return choice;
        }
        // Reached when at least one car is not found. The two checks below are separate, so two
        // wrong numbers give two messages.
        choice.outcome = m_view.paper ? Outcome::Nothing : Outcome::DefaultDisplay;
        if (!valid(first))
            choice.messages.append(QStringLiteral("Car #1:") + m_view.regNr1 +
                                   QStringLiteral(" not valid for comparison"));
        if (!valid(second))
            choice.messages.append(QStringLiteral("Car #2:") + m_view.regNr2 +
                                   QStringLiteral(" not valid for comparison"));
        // DrawComparisonMap turns this into a request to uncheck "mnuCompare2Cars".
        choice.leaveTwoCarMode = true;
        return choice;
    }

    ComparisonChoice teamCar() const
    {
        ComparisonChoice choice;
        switch (m_type) {
        case TMapDisplayType::mdtVsBestSplits:
            choice = bestSplits();
            break;
        case TMapDisplayType::mdtVsBestRollingLap:
            choice = bestRollingLap();
            break;
        default:
            choice = bestLap();
            break;
        }
        // Ranking comes last because it needs the lap the branch has stored; a choice without a
        // comparison passes through unchanged.
        rankSections(choice, teamIndex());
        return choice;
    }

private:
    const ArrayOfCompetitors &cars() const { return *m_view.competitors; }
    const TCompetitorInfo &team() const { return *m_view.teamCar; }
    QString teamNumber() const { return team().Number; }
    bool valid(qint64 index) const { return index >= 0 && index < cars().size(); }
    TLapTimes lapOf(qint64 index) const { return ShownLap(cars()[index], m_display.slot, m_view.ticksPerMs); }
    TLapTimes teamLap() const { return ShownLap(team(), m_display.slot, m_view.ticksPerMs); }
    // The team car's place among the shown cars, found by number, with the first match winning. An
    // empty team number matches nothing, so it cannot pick up a car that has no number either. The
    // result is -1 when the car is not shown, and rankSections then sets its ranks to 0.
    qint64 teamIndex() const
    {
        for (qsizetype i = 0; i < cars().size(); ++i) {
            if (!teamNumber().isEmpty() && cars()[i].Number == teamNumber())
                return i;
        }
        return -1;
    }
    bool race() const { return m_view.runType.startsWith(u'R'); }

    // A lap holds data: a lap time, and (but for the team car's best lap) a section per track section.
    bool holdsData(const TLapTimes &lap) const
    {
        return lap.LapTime > 0 && lap.Sections.size() == m_view.sectionCount;
    }
    // Slot n of an order, or -1 when the order has no such slot.
    static qint32 slotOf(const TArrayOfScoreboard &order, qsizetype n)
    {
        return n < order.size() ? order[n].Index : -1;
    }

    QString seconds(const TLapTimes &lap) const
    {
        return ComparisonSeconds(lap.LapTime, m_view.ticksPerMs, m_view.decimals);
    }
    // The speed with its unit.
    QString speed(const TLapTimes &lap) const
    {
        // Leaves before the unit is added, so a missing lap does not read as a speed of 0 with
        // "mph" behind it.
        if (lap.LapTime <= 0)
            return NoLapTimeText();
        return ComparisonSpeed(lap.LapTime, m_view.trackMiles, m_view.metric, m_view.ticksPerMs,
                               m_view.decimals) +
               (m_view.metric ? QStringLiteral("Kph") : QStringLiteral("mph"));
    }
    QString numberOf(qint64 index) const { return cars()[index].Number; }

    // Makes the choice a comparison and gives it its own pair of laps. Callers word their captions
    // from choice.reference afterwards, so the caption shows the same lap that is drawn.
    void compare(ComparisonChoice &choice, const TLapTimes &lap, const TLapTimes &reference) const
    {
        choice.outcome = Outcome::Compare;
        choice.lap = ShownLap(lap, m_view.ticksPerMs);
        choice.reference = ShownLap(reference, m_view.ticksPerMs);
    }

    // The compared lap's section ranks among every shown car's same record, as every window ranks them
    // (ShownLapRanks): a rank copied with a section, or left by an older ranking, is never labelled.
    void rankSections(ComparisonChoice &choice, qint64 car) const
    {
        if (choice.outcome != Outcome::Compare)
            return;
        choice.lap.Sections = choice.lap.Sections.copy(); // the record keeps its own
        // Section s is ranked against section s of the other cars in the same record; a car
        // without a valid index gets rank 0 throughout.
        for (qsizetype s = 0; s < choice.lap.Sections.size(); ++s)
            choice.lap.Sections[s].Rank =
                valid(car) ? SectionTimeRank(cars(), car, m_display.slot, int(s), m_view.ticksPerMs) : 0;
    }

    // The answer for a team car without usable data: the plain map, with a caption that says why.
    // No laps are set, so no ranks are worked out for it.
    ComparisonChoice notAvailable() const
    {
        ComparisonChoice choice;
        choice.outcome = Outcome::DefaultDisplay;
        choice.longCaption = m_display.title + QStringLiteral(": Car #") + teamNumber() +
                             QStringLiteral(" data not available.");
        choice.shortCaption = m_display.title;
        return choice;
    }

    // "Best LapTimes: Car #A (TA) vs. Car #B (TB)", or the speeds with "Show Speed".
    QString lapCaption(const QString &times, const QString &speeds, const TLapTimes &reference,
                       const QString &referenceName) const
    {
        // Binding the returned lap to a const reference keeps it alive until the function ends.
        const TLapTimes &lap = teamLap();
        if (!m_view.showSpeed)
            return QStringLiteral("%1: Car #%2 (%3) vs. %4 (%5)")
                .arg(times, teamNumber(), seconds(lap), referenceName, seconds(reference));
        return QStringLiteral("%1: Car #%2 (%3) vs. %4 (%5)")
            .arg(speeds, teamNumber(), speed(lap), referenceName, speed(reference));
    }

    // Looks for a reference in three stages: the non-tow order while the tow filter is on, then
    // the best time order (in a race) or the display order, and last the session's optimal lap.
    // The first stage that yields a car returns.
    ComparisonChoice bestLap() const
    {
        const TLapTimes &lap = teamLap();
        // Only the screen turns a missing lap away. On paper the comparison goes ahead, and the
        // caption shows the no-lap-time text in place of a time.
        if (!m_view.paper && (lap.LapTime <= 0 || lap.Sections.isEmpty()))
            return notAvailable();
        ComparisonChoice choice;
        const TArrayOfScoreboard &nonTow = *m_view.nonTowOrder;
        const qint32 nonTowFirst = slotOf(nonTow, 1);
        if (m_view.towFilter && nonTow.size() > 1 && nonTowFirst < cars().size() && nonTowFirst >= 0) {
            qint32 reference = nonTowFirst;
            // A team car that leads is compared with the next one. When it is the only car in the
            // order, so that the size is 2, it stays its own reference.
            if (cars()[reference].Number == teamNumber() && nonTow.size() > 2)
                reference = slotOf(nonTow, 2);
            if (valid(reference)) {
                compare(choice, lap, lapOf(reference));
                choice.longCaption = lapCaption(QStringLiteral("Best Non-Tow LapTimes"),
                                                QStringLiteral("Best Non-Tow Lap Speeds"), choice.reference,
                                                QStringLiteral("Car #") + numberOf(reference));
                choice.shortCaption =
                    m_view.paper ? QStringLiteral("Best Non-Tow LapTimes") : QStringLiteral("Best LapTimes");
                return choice;
            }
        }
        qint32 reference = -1;
        const TArrayOfScoreboard &best = *m_view.bestTimeOrder;
        const TArrayOfScoreboard &order = *m_view.displayOrder;
        if (race() && valid(slotOf(best, 1))) {
            reference = slotOf(best, 1);
            // An OverallRank of 1 moves the reference on to the second entry; if that entry is not
            // valid, the first one stays.
            if (team().OverallRank == 1 && valid(slotOf(best, 2)))
                reference = slotOf(best, 2);
        } else if (order.size() > 2 && valid(slotOf(order, 1))) {
            // A race also gets here when its best time order has no valid first entry, and then
            // the first car stays the reference even if the team car has Rank 1. The order must
            // hold more than two entries, that is at least positions 1 and 2.
            reference = slotOf(order, 1);
            if (team().Rank == 1 && !race() && valid(slotOf(order, 2)))
                reference = slotOf(order, 2);
        }
        if (reference >= 0) {
            compare(choice, lap, lapOf(reference));
            choice.longCaption =
                lapCaption(QStringLiteral("Best LapTimes"), QStringLiteral("Best Lap Speeds"),
                           choice.reference, QStringLiteral("Car #") + numberOf(reference));
            choice.shortCaption = QStringLiteral("Best LapTimes");
            return choice;
        }
        // No car could serve as reference. The optimal lap is taken without a check, so with no
        // time in it the caption shows the no-lap-time text.
        compare(choice, lap, *m_view.sessionOptimal);
        const QString optimal = m_view.showSpeed && !m_view.paper ? QStringLiteral("Optimal Lap Speed")
                                                                  : QStringLiteral("Optimal Lap");
        choice.longCaption = lapCaption(QStringLiteral("Best LapTimes"), QStringLiteral("Best Lap Speeds"),
                                        choice.reference, optimal);
        choice.shortCaption =
            m_view.paper ? QStringLiteral("Best LapTimes") : QStringLiteral("Best Lap Speeds");
        return choice;
    }

    // Splits are captioned with times even while "Show Speed" is checked.
    QString splitsCaption(const TLapTimes &reference, const QString &referenceName) const
    {
        return QStringLiteral("Best Splits: Car #%1 (%2) vs. %3 (%4)")
            .arg(teamNumber(), seconds(teamLap()), referenceName, seconds(reference));
    }

    // The class optimal lap of the team car with "Exclude Other Classes", else the session's; none when
    // neither holds a lap.
    const TLapTimes *optimalReference() const
    {
        // The result points into the data behind the view and is not owned by the caller. A class
        // lap needs only a time to be chosen, while the session's lap must also have one section
        // for each track section.
        const ArrayOfLeaders &leaders = *m_view.classLeaders;
        const qint32 cls = team().ClassNr;
        if (m_view.excludeOtherClasses && !teamNumber().isEmpty() && cls >= 0 && cls < leaders.size() &&
            leaders[cls].ClassLap.LapTime > 0)
            return &leaders[cls].ClassLap;
        if (holdsData(*m_view.sessionOptimal))
            return m_view.sessionOptimal;
        return nullptr;
    }

    // Compares with the car in front when "mnuVsP1" is checked, else with an optimal lap. Screen
    // and paper find that car differently: the screen wants a leader with complete data and knows
    // the team car by its number, paper goes by the team car's Rank.
    ComparisonChoice bestSplits() const
    {
        const TLapTimes &lap = teamLap();
        if (!m_view.paper && !holdsData(lap))
            return notAvailable();
        ComparisonChoice choice;
        choice.shortCaption = m_display.title;
        const TArrayOfScoreboard &order = *m_view.displayOrder;
        qint32 candidate = -1;
        if (m_view.paper) {
            const ArrayOfLeaders &leaders = *m_view.classLeaders;
            const qint32 cls = team().ClassNr;
            // Both branches below return, so on paper with other classes excluded the display
            // order plays no part.
            if (m_view.excludeOtherClasses && !teamNumber().isEmpty() && cls >= 0 && cls < leaders.size()) {
                const qint32 leader = leaders[cls].LeaderIndex;
                if (valid(leader) && m_view.vsP1) {
                    compare(choice, lap, lapOf(leader));
                    choice.longCaption =
                        splitsCaption(choice.reference, QStringLiteral("P1 - #") + numberOf(leader));
                } else {
                    compare(choice, lap, *m_view.sessionOptimal);
                    choice.longCaption = splitsCaption(choice.reference, QStringLiteral("Optimal Lap"));
                }
                return choice;
            }
            // The size check keeps an order without a position 1 from being read. An entry of -1
            // can still get through and is stopped by valid() further down.
            if (order.size() > 1 && slotOf(order, 1) < cars().size())
                candidate = slotOf(order, 1);
            if (team().Rank == 1 && order.size() > 2)
                candidate = slotOf(order, 2);
        } else if (valid(slotOf(order, 1)) && holdsData(lapOf(slotOf(order, 1)))) {
            candidate = slotOf(order, 1);
            // If the team car leads and nobody valid follows, -1 sends the choice on to the
            // optimal lap.
            if (cars()[candidate].Number == teamNumber())
                candidate = valid(slotOf(order, 2)) ? slotOf(order, 2) : -1;
        }
        // With "mnuVsP1" unchecked the candidate found above is ignored.
        if (valid(candidate) && m_view.vsP1) {
            compare(choice, lap, lapOf(candidate));
            choice.longCaption =
                splitsCaption(choice.reference, QStringLiteral("P1 - #") + numberOf(candidate));
            return choice;
        }
        // Without an optimal lap the choice keeps its initial outcome and an empty long caption,
        // so the window's caption stays as it was.
        if (const TLapTimes *optimal = optimalReference()) {
            compare(choice, lap, *optimal);
            choice.longCaption = splitsCaption(choice.reference, QStringLiteral("Optimal Lap"));
        }
        return choice;
    }

    // Compares with a car from the display order only; there is no optimal lap to fall back on. If
    // no reference is found, the screen reports missing data and paper returns a blank choice
    // without a caption.
    ComparisonChoice bestRollingLap() const
    {
        const TLapTimes &lap = teamLap();
        if (!m_view.paper && !holdsData(lap))
            return notAvailable();
        const TArrayOfScoreboard &order = *m_view.displayOrder;
        qint32 reference = -1;
        if (m_view.paper) {
            if (order.size() > 1 && slotOf(order, 1) < cars().size())
                reference = slotOf(order, 1);
            // A team car with Rank 1 takes the second entry instead, which may be -1; valid()
            // below catches that.
            if (team().Rank == 1 && order.size() > 2)
                reference = slotOf(order, 2);
            // The index must also fit the live list, even when the shown list is longer.
            if (reference >= m_view.liveCount)
                reference = -1;
        } else if (order.size() > 2 && valid(slotOf(order, 1)) && holdsData(lapOf(slotOf(order, 1)))) {
            // The leader is not skipped: leading, the team car is compared with itself.
            reference = slotOf(order, 1);
        }
        if (!valid(reference))
            return m_view.paper ? ComparisonChoice() : notAvailable();
        ComparisonChoice choice;
        compare(choice, lap, lapOf(reference));
        choice.longCaption =
            QStringLiteral("Best Rolling Lap: Car #%1 (%2) vs. P1 - Car #%3 (%4)")
                .arg(teamNumber(), seconds(lap), numberOf(reference), seconds(choice.reference));
        choice.shortCaption = m_display.title;
        return choice;
    }

    TMapDisplayType m_type;
    const ComparisonView &m_view;
    Display m_display;
};

} // namespace

std::optional<QString> ComparisonChoice::caption(bool docked) const
{
    // No value means "leave the window's caption alone", which differs from setting an empty one.
    // The long caption decides this for docked windows too.
    if (longCaption.isEmpty())
        return std::nullopt;
    return docked ? shortCaption : longCaption;
}

ComparisonChoice ChooseComparison(TMapDisplayType type, bool twoCarMode, const ComparisonView &view)
{
    const Chooser chooser(type, view);
    return twoCarMode ? chooser.twoCars() : chooser.teamCar();
}

QString ComparisonSeconds(qint64 ticks, int ticksPerMs, int decimals)
{
    if (ticks <= 0)
        return NoLapTimeText();
    // 654321 ticks at 10 per millisecond give 65.4321 before rounding. Decimals outside 0 to 6 are
    // pulled to the nearer limit.
    return FormatFixed(double(ticks) / 1000.0 / std::max(ticksPerMs, 1), CaptionPrecision,
                       std::clamp(decimals, 0, 6));
}

QString ComparisonSpeed(qint64 ticks, double trackMiles, bool metric, int ticksPerMs, int decimals)
{
    double speed = 0.0;
    // 2.5 miles in 900000 ticks at 10 per millisecond, which is 90 seconds, gives 2.5 / 900000 *
    // 3600000 * 10 = 100 miles per hour. Without a time the speed stays 0, which also avoids
    // dividing by zero.
    if (ticks > 0)
        speed = trackMiles * (metric ? KmPerMile : 1.0) / double(ticks) * 3600000.0 * std::max(ticksPerMs, 1);
    return FormatFixed(speed, CaptionPrecision, std::clamp(decimals, 0, 6));
}

const TCompetitorInfo &ComparedTeamCar()
{
    // The live record rather than the team car's copy, as recent as the last refresh that took it.
    if (ReplayState.Active)
        return ReplayState.TeamCar;
    // The index is checked first because it may point at no car; the separate copy then serves
    // instead.
    if (LiveCompetitors.isValidIndex(TeamCarIndex))
        return LiveCompetitors[TeamCarIndex];
    return TeamCar;
}

// Collects what a choice needs from the session's globals and the window. Most lists are held by
// pointer and not copied, so a view is meant for the draw at hand and should not be kept while the
// session changes.
ComparisonView CurrentComparisonView(const MapDrawOwner &owner, bool paper, bool excludeOtherClasses)
{
    ComparisonView view;
    view.competitors = &*DisplayCompetitors;
    view.liveCount = LiveCompetitors.size();
    view.teamCar = &ComparedTeamCar();
    view.displayOrder = &*DisplayOrder;
    // A replay brings its own orders: entry 1 takes the place of the best time order, and entry 3
    // below that of the non-tow order.
    view.bestTimeOrder = ReplayState.Active ? &ReplayState.Orders[1] : &BestTimeOrder;
    view.nonTowOrder = ReplayState.Active ? &ReplayState.Orders[3] : &NonTowLapOrder;
    view.classLeaders = &DisplayClassLeaders();
    view.sessionOptimal = &TheoreticalBestLap;
    view.runType = DisplaySessionInfo.RunType;
    // At least 1, as times and speeds are scaled by it.
    view.ticksPerMs = std::max(DisplaySessionInfo.TicksPerMs, 1);
    view.decimals = DisplaySessionInfo.Decimals;
    view.metric = DisplaySessionInfo.Metric;
    view.trackMiles = Track.TrackLength;
    view.sectionCount = Track.SectionList.size();
    view.towFilter = TowFilter;
    view.excludeOtherClasses = excludeOtherClasses;
    view.showSpeed = owner.isChecked("mnuShowSpeed");
    view.vsP1 = owner.isChecked("mnuVsP1");
    view.paper = paper;
    view.regNr1 = owner.RegNr1;
    view.regNr2 = owner.RegNr2;
    // A typing error must not put a phantom car into the session: the number is looked up, never added.
    view.find = [](const QString &number) { return FindCompetitor(number); };
    return view;
}

// Applies the choice to the window, then draws. Messages and the request to leave two-car mode go
// through whatever the outcome, so the user learns why a plain map appears.
void DrawComparisonMap(TMapDrawContext &context, TMapDisplayType type, const ComparisonView &view,
                       const SectionDeltaOptions &options)
{
    MapDrawOwner &owner = *context.Owner;
    const bool twoCars = owner.isChecked("mnuCompare2Cars");
    ComparisonChoice choice = ChooseComparison(type, twoCars, view);
    owner.Messages += choice.messages;
    if (choice.leaveTwoCarMode)
        owner.Unchecked.append(QStringLiteral("mnuCompare2Cars"));
    switch (choice.outcome) {
    case Outcome::Compare: {
        TLapTimes delta;
        // The differences are taken from the choice's own laps, the same ones handed to the
        // drawing call.
        CompareLaps(delta, choice.lap, choice.reference, SectionRankByPercent);
        if (context.Paper)
            DrawSectionDeltasOnCanvas(context, Track, DisplaySessionInfo, choice.lap, choice.reference, delta,
                                      options);
        else
            DrawSectionDeltas(context, Track, DisplaySessionInfo, choice.lap, choice.reference, delta,
                              options);
        break;
    }
    case Outcome::DefaultDisplay:
        if (context.Paper)
            DrawDefaultMapOnCanvas(context, Track, DisplaySessionInfo);
        else
            DrawDefaultMap(context, Track, DisplaySessionInfo);
        break;
    case Outcome::Nothing:
        break;
    }
    // A choice without a caption leaves the window's present one in place.
    if (const std::optional<QString> caption = choice.caption(owner.docked))
        owner.caption = caption;
}

// Fills the table of display routines. The lambdas keep copies of both callbacks, so these, and
// whatever they refer to, must stay usable for as long as the routines can be called.
void RegisterComparisonMaps(std::function<SectionDeltaOptions()> options,
                            std::function<bool()> excludeOtherClasses)
{
    // Calling an empty std::function throws, so a missing callback is replaced here once, before
    // the lambdas copy it.
    if (!options)
        options = [] { return SectionDeltaOptions(); };
    if (!excludeOtherClasses)
        excludeOtherClasses = [] { return false; };
    MapDisplayRoutines &routines = RegisteredMapDisplays();
    for (const TMapDisplayType type : {TMapDisplayType::mdtVsBestLap, TMapDisplayType::mdtVsBestSplits,
                                       TMapDisplayType::mdtVsBestRollingLap}) {
        // Three types times two media make six routines. `type` and `paper` are captured by value
        // because the loop variables are gone when a map is drawn.
        for (const bool paper : {false, true}) {
            (paper ? routines.paper : routines.screen)[int(type)] =
                [type, paper, options, excludeOtherClasses](TMapDrawContext &context, const TTrackData &,
                                                            const TSessionInfo &) {
                    // View and options are fetched anew for each draw, so a changed setting shows
                    // without registering again.
                    DrawComparisonMap(context, type,
                                      CurrentComparisonView(*context.Owner, paper, excludeOtherClasses()),
                                      options());
                };
        }
    }
    routines.screen[int(TMapDisplayType::mdtSummary)] = [options](TMapDrawContext &context,
                                                                  const TTrackData &, const TSessionInfo &) {
        DrawSummaryMap(context, CurrentSummaryView(), options());
    };
    // Here the caller has already chosen the laps and worked out their differences, so no Chooser
    // is involved; only the options are fetched at draw time.
    routines.compareScreen = [options](TMapDrawContext &context, const TLapTimes &lap1, const TLapTimes &lap2,
                                       const TLapTimes &delta) {
        DrawSectionDeltas(context, Track, DisplaySessionInfo, lap1, lap2, delta, options());
    };
    routines.comparePaper = [options](TMapDrawContext &context, const TLapTimes &lap1, const TLapTimes &lap2,
                                      const TLapTimes &delta) {
        DrawSectionDeltasOnCanvas(context, Track, DisplaySessionInfo, lap1, lap2, delta, options());
    };
}
