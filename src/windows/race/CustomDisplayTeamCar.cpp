// The followed car's displays: fuelling, the pit lane and pit box timers, and where on the track it is.
#include "common/FormatFixed.h"
#include "windows/race/CustomDisplay.h"
#include "windows/race/CustomDisplayReadings.h"

#include <algorithm>

using namespace customdisplay;

namespace {

// Applied to the shown amount only: 10 gal read as 37.9 L.
constexpr double GallonsToLitres = 3.7854118;

} // namespace

// Adds the time to fill to the time of the stop: 10 gallons at a flow rate of 2 and a stop of 20 s
// make 5 + 20 = 25 s. Whether it is a race is read from the display session, while units and tick
// rate come from the live one.
DisplayResult FuelingText(const DisplayInputs &in)
{
    const TCompetitorInfo &team = in.teamCar;
    if (team.Number.isEmpty())
        return {};
    if (!isRace(in.display))
        return labelOnly(QString());
    // The lap record of the team car's last lap may not be there yet: nothing to fill from then.
    if (!team.LapList.isValidIndex(team.Laps))
        return labelOnly(QStringLiteral("N/A"));
    // Capped by the tank: a stint fuel of 20 with a capacity of 18.5 gives 18.5 to add.
    const double gallons = std::min(team.TankCapacity, team.LapList[team.Laps].StintFuel);
    const double pit = tickSeconds(in.pitStopTime, in.live);
    // Worked out in gallons even when the amount is shown in litres. Without a flow rate the fill
    // counts as 0 s, which avoids the division and leaves the pit time alone in the sum.
    const double fill = in.fuelFlowRate > 0 ? gallons / in.fuelFlowRate : 0.0;
    const auto number = [](double value) { return FormatFixed(value, 6, 1); };
    const QString amount = in.live.Metric ? number(gallons * GallonsToLitres) + QStringLiteral(" L (")
                                          : number(gallons) + QStringLiteral(" gal (");
    const QString text = QStringLiteral("ADD: ") + amount + number(fill) + QStringLiteral("s + ") +
                         number(pit) + QStringLiteral("s = ") + number(fill + pit) + QStringLiteral("s)");
    DisplayResult result = labelOnly(text);
    result.caption = QStringLiteral("Fueling: ") + text;
    return result;
}

namespace {

// The followed car's current record: the display list's, or the team car copy while it is not listed.
const TCompetitorInfo *followedCar(const DisplayInputs &in, const CustomWindowState &state)
{
    if (const TCompetitorInfo *car = findCar(in.competitors, state.FollowCar))
        return car;
    // Another car that is not listed gives null, which both timers show as N/A.
    return state.FollowCar == in.teamCar.Number ? &in.teamCar : nullptr;
}

// Gives the stop in progress: the last in the list, and only while the status reads exactly "In
// Pit" and the stop has a start time. The emptiness test must stay ahead of last(), which needs an
// entry.
const TSectionTimes *pitEntry(const TCompetitorInfo &car)
{
    if (car.Status != u"In Pit" || car.PitStopList.isEmpty() || car.PitStopList.last().StartTime < 1)
        return nullptr;
    return &car.PitStopList.last();
}

} // namespace

// A car in the pit gets a running count since its entry, any other the section time recorded for
// its last stop. A car that is not found or has no stops shows N/A under the same caption.
DisplayResult PitTimer(const DisplayInputs &in, const CustomWindowState &state)
{
    const TSessionInfo &live = in.live;
    DisplayResult result;
    result.caption = QStringLiteral("Pit Lane Timer for Car #") + state.FollowCar;
    const TCompetitorInfo *car = followedCar(in, state);
    if (!car || car->PitStopList.isEmpty()) {
        result.label = QStringLiteral("N/A");
    } else if (const TSectionTimes *entry = pitEntry(*car)) {
        // Stamps are date-times in days, hence the 86400. An entry 0.01 day after the start lies
        // at 864 s, so at 900 elapsed seconds the timer shows 36 s. Without a stamp the start in
        // ticks, counted from the session's start, takes its place.
        const double since =
            entry->StartStamp > 0
                ? live.ElapsedSeconds - (entry->StartStamp - live.StartDateTime) * 86400
                : live.ElapsedSeconds - tickSeconds(double(entry->StartTime - live.StartTime), live);
        result.label = compactText(since, 0);
    } else {
        // A finished time gets digits, as many as the smaller of the two settings allows, while
        // the running count above shows whole seconds.
        result.label = compactText(tickSeconds(double(car->PitStopList.last().SectionTime), live),
                                   std::min<int>(live.Decimals, in.resultsDigits));
    }
    return result;
}

QString PitLaunchCaption(const QString &car, qint64 minPitStopTime, qint64 boxToOutTime, int ticksPerMs)
{
    // The parameter hides the function of the same name here, so the fallback to 1 is repeated for
    // the bare rate.
    const int u = ticksPerMs > 0 ? ticksPerMs : 1;
    return QStringLiteral("Leave Pit Box Timer for Car #") + car + QStringLiteral(", Pit Time:") +
           compactText(minPitStopTime / 1000.0 / u, 0) + QStringLiteral(", Box To Out:") +
           compactText(boxToOutTime / 1000.0 / u, 0);
}

// Counts down to the moment the car may leave its box: entry plus the minimum pit time, less the
// way from box to exit. With entry at 600 s, a minimum of 60 s and 15 s to the exit, the count
// reaches 0 at 645 s; at 630 s it shows 15 s.
DisplayResult PitLaunchTimer(const DisplayInputs &in, const CustomWindowState &state)
{
    const TSessionInfo &live = in.live;
    DisplayResult result;
    const TCompetitorInfo *car = followedCar(in, state);
    const TSectionTimes *entry = car ? pitEntry(*car) : nullptr;
    if (!entry) {
        result.label = QStringLiteral("N/A");
        result.background = state.BackColor;
        return result;
    }
    result.caption =
        PitLaunchCaption(state.FollowCar, state.MinPitStopTime, state.BoxToOutTime, live.TicksPerMs);
    const double allowed = tickSeconds(double(state.MinPitStopTime - state.BoxToOutTime), live);
    double left;
    double limit;
    if (entry->StartStamp > 0) {
        left = (entry->StartStamp - live.StartDateTime) * 86400 + allowed - live.ElapsedSeconds;
        limit = 0.5;
    } else {
        left = tickSeconds(double(entry->StartTime - live.StartTime), live) + allowed - live.ElapsedSeconds;
        limit = 1;
    }
    // Turns lime below 0.5 s when the entry has a stamp and below 1 s when it has only ticks. It
    // stays lime once the count is negative.
    result.background = left < limit ? clLime : state.BackColor;
    result.label = compactText(left, 0);
    return result;
}

// The team car copy only tells whether a car is chosen. Number, section and last line come from
// its entry in the display list, so both must be there.
DisplayResult TrackCarText(const DisplayInputs &in)
{
    DisplayResult result;
    const TCompetitorInfo *car = teamEntry(in);
    if (in.teamCar.Number.isEmpty() || !car) {
        result.caption = QStringLiteral("Team Car Not Selected.");
        result.label = QStringLiteral("N/A");
        return result;
    }
    const int section = car->Telemetry.CurrentSection;
    // Before its first crossing the car has no section: the caption names none.
    const QString sectionName =
        in.track.SectionList.isValidIndex(section) ? in.track.SectionList[section].Name : QString();
    result.label = FormatFixed(in.teamCarLapDistance, 6, 1);
    result.caption = QStringLiteral("Car #") + car->Number + QStringLiteral(" Current Section:") +
                     sectionName + QStringLiteral(" LastLine:") + car->Telemetry.LastLine;
    return result;
}
