/*
 * Turns one clock type and one tick's session data into the label, caption and colours of a
 * display window. ComputeDisplay switches on the type and either fills a DisplayResult itself or
 * hands over to a function for the longer calculations, such as LapsToGoDisplay or PenaltyText. A
 * field left unset means "keep what the last tick showed", so a case that sets nothing differs
 * from one that sets an empty text. The caller must carry the same CustomWindowState from tick to
 * tick, because countdown targets, the followed car and the last label live there. FitSample and
 * FitFontSize separately choose the font size, from a sample text and the client area.
 */
#include "windows/race/CustomDisplay.h"

#include "common/DateTimeValue.h"
#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "ui/grid/TextMetrics.h"
#include "windows/race/CustomDisplayReadings.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

using namespace customdisplay;

namespace {

// A font larger than this fills no screen; the fit stops there whatever the metrics say.
constexpr int LargestFontSize = 2000;

// The full text with three decimals, rewritten, without its ".000": h:mm:ss, m:ss or s for whole seconds.
QString wholeSecondText(double seconds)
{
    QString text = ReformatTimeText(SecondsToTimeText(seconds, false, 3));
    const qsizetype at = text.indexOf(QLatin1String(".000"));
    // Only an all-zero fraction is cut out; a text with other decimals passes through unchanged.
    if (at >= 0)
        text.remove(at, 4);
    return text;
}

// Background and font of a flag letter; none for a letter without colours.
std::optional<std::pair<TColor, TColor>> flagColours(QChar letter)
{
    switch (letter.unicode()) {
    case 'G':
        return std::pair{clLime, clBlack};
    case 'Y':
        return std::pair{clYellow, clBlack};
    case 'R':
        return std::pair{clRed, clWhite};
    case 'U':
        return std::pair{clAqua, clBlack};
    case 'C':
    // C and K look the same, so a change between these two letters cannot be noticed by comparing
    // colours.
    case 'K':
        return std::pair{clWhite, clBlack};
    default:
        return std::nullopt;
    }
}

void applyFlagColours(DisplayResult &result, QChar letter)
{
    // Background and font are set together or not at all; for a letter without colours both stay
    // unset and the label keeps its present pair.
    if (const auto colours = flagColours(letter)) {
        result.background = colours->first;
        result.font = colours->second;
    }
}

// Green, yellow or red time so far: the running period counts while its flag is out.
double flagTimeSoFar(const TSessionInfo &session, double completed, QChar letter)
{
    // While the flag is out the sum is truncated, so a second shows only once it is full: 600.4
    // completed, elapsed 1000.9 and a flag start at 900.0 give 701.3, shown as 701. A finished
    // total is rounded instead, so 600.6 shows as 601.
    if (flagLetter(session) == letter)
        return std::trunc(completed + session.ElapsedSeconds - session.FlagStartSeconds);
    return std::round(completed);
}

} // namespace

const QList<ClockTypeItem> &ClockTypeItems()
{
    // Built once at the first call and kept until the program ends, so references to the list and
    // its items stay valid for callers.
    static const QList<ClockTypeItem> items = {
        {ClockType::TimeOfDay, "mnuTimeOfDay", "Time Of Day", ""},
        {ClockType::ElapsedTime, "mnuElapsedTime", "Elapsed Time", ""},
        {ClockType::SessionTime, "mnuSessionTime", "Session Time", "Time since session started"},
        {ClockType::TimeToGo, "mnuTimeToGo", "Time To Go", ""},
        {ClockType::TTGatSF, "mnuTTGatSF", "TTG @ SF", ""},
        {ClockType::CurrentTotalLaps, "mnuCurrentTotalLaps", "Current/Total Laps", ""},
        {ClockType::TeamCurrentTotalLaps, "mnuTeamCurrentTotalLaps", "Team Current/Total Laps", ""},
        {ClockType::LapsToGo, "mnuLapsToGo", "Laps To Go", ""},
        {ClockType::TeamLapsToGo, "mnuTeamLapsToGo", "Team Laps To Go", ""},
        {ClockType::GreenTime, "mnuGreenTime", "Green", ""},
        {ClockType::YellowTime, "mnuYellowTime", "Yellow", ""},
        {ClockType::RedTime, "mnuRedTime", "Red", ""},
        {ClockType::CountdownTo, "mnuCountdownTo", "Countdown to ...", ""},
        {ClockType::CountDownFrom, "mnuCountDownFrom", "Count Down from ...", ""},
        {ClockType::PenaltyClock, "mnuPenaltyClock", "Penalty", ""},
        {ClockType::GuaranteedGreenTime, "mnuGuaranteedGreenTime", "Guaranteed Green Time", ""},
        {ClockType::Weather, "mnuWeather", "Weather", ""},
        {ClockType::BioMetric, "mnuBioMetric", "BioMetric", ""},
        {ClockType::CurrentFlagTime, "mnuCurrentFlagTime", "Current Flag Time", ""},
        {ClockType::PreviousFlagTime, "mnuPreviousFlagTime", "Previous Flag Time", ""},
        {ClockType::LapTimer, "mnuLapTimer", "Lap Timer", ""},
        {ClockType::LapCountDownTimer, "mnuLapCountDownTimer", "P1 Lap Countdown Timer", ""},
        {ClockType::BestLapCountdownTimer, "mnuBestLapCountdownTimer", "Best Lap Countdown Timer", ""},
        {ClockType::TotalPasses, "mnuTotalPasses", "Total Passes", "Total Passes in Race"},
        {ClockType::ManufacturerPoints, "mnuManufacturerPoints", "Manufacturer Points", ""},
        {ClockType::TrackCar, "mnuTrackCar", "Track Car", ""},
        {ClockType::MostImproved, "mnuMostImproved", "Most Improved", ""},
        {ClockType::Fueling, "mnuFueling", "Fueling", ""},
        {ClockType::EventName, "mnuEventName", "Event Name", ""},
        {ClockType::TrackName, "mnuTrackName", "Track Name", ""},
        {ClockType::SessionName, "mnuSessionName", "Session Name", ""},
        {ClockType::Date, "mnuDate", "Date", ""},
        {ClockType::PitTimer, "mnuPitTimer", "Pit Timer", "Pit Lane Time for Team Car"},
        {ClockType::PitLaunchTimer, "mnuPitLaunchTimer", "Pit Launch Timer", "Time to leave pit box"},
    };
    return items;
}

const ClockTypeItem &ClockTypeOf(ClockType type)
{
    // The type must have a row in the table, since the search result is dereferenced directly.
    // Count has no row and must not be passed.
    const QList<ClockTypeItem> &items = ClockTypeItems();
    return *std::find_if(items.begin(), items.end(),
                         [type](const ClockTypeItem &item) { return item.type == type; });
}

DisplayResult ComputeDisplay(ClockType type, const DisplayInputs &in, CustomWindowState &state)
{
    // Most cases read the display copy; those that need the live record name in.live themselves.
    const TSessionInfo &session = in.display;
    const QChar letter = flagLetter(session);
    const QString startText = QStringLiteral("(StartTime:") +
                              compactText(tickSeconds(session.StartTime, session), session.Decimals) + u')';
    DisplayResult result;
    switch (type) {
    case ClockType::TimeOfDay:
        result.caption = QStringLiteral("Time Of Day: ") + startText;
        result.label = IntegerPartText(session.TimeOfDayText);
        break;
    case ClockType::ElapsedTime:
        result.caption = QStringLiteral("Elapsed Time: ") + startText;
        result.label = IntegerPartText(session.ElapsedText);
        applyFlagColours(result, letter);
        break;
    case ClockType::SessionTime:
        result.caption = QStringLiteral("Session Time: ") + startText;
        // Both values are in days, hence the factor 86400: a start at 45000.50 and a time of
        // 45000.75 give 0.25 days, or 21600 seconds. Without a start the difference would be the
        // whole date value, so a plain 0 is shown.
        result.label = session.StartDateTime > 0
                           ? compactText((session.TimeOfDay - session.StartDateTime) * 86400, 0)
                           : QStringLiteral("0");
        applyFlagColours(result, letter);
        break;
    case ClockType::TimeToGo:
        // A session with a length shows its time, and so does one with neither a length nor a lap
        // total. Only a length of exactly zero together with a lap total switches to the laps
        // display, which then supplies its own caption and colours.
        if (session.SessionLengthSeconds > 0 || in.live.TotalLaps == 0) {
            result.caption = QStringLiteral("Time To Go");
            result.label = IntegerPartText(session.TimeToGoText);
        } else if (session.SessionLengthSeconds == 0) {
            return LapsToGoDisplay(in, state);
        }
        break;
    case ClockType::TTGatSF:
        // The leader's recorded elapsed time is subtracted, not the running clock, so the value
        // moves only when that record does: 3600 s minus 3480.25 s gives 119.75. Without a leader
        // the label keeps its text.
        if (const TCompetitorInfo *leader = leaderOf(in))
            result.label = compactText(
                session.SessionLengthSeconds - tickSeconds(double(leader->ElapsedTime), session), 3);
        break;
    case ClockType::GreenTime:
        result.label = IntegerPartText(wholeSecondText(flagTimeSoFar(session, session.GreenSeconds, u'G')));
        break;
    case ClockType::YellowTime: {
        QString text = wholeSecondText(flagTimeSoFar(session, session.YellowSeconds, u'Y'));
        // The lap count belongs to races only; other sessions show the time alone.
        if (isRace(session))
            text += QStringLiteral(" / ") + QString::number(session.YellowLaps) + QStringLiteral(" L");
        result.label = IntegerPartText(text);
        break;
    }
    case ClockType::RedTime:
        result.label = wholeSecondText(flagTimeSoFar(session, session.RedSeconds, u'R'));
        break;
    case ClockType::CountdownTo:
    case ClockType::CountDownFrom:
        // A tick without a value keeps the label's colour: there is nothing to compare the stages with.
        if (const std::optional<double> value = CountdownValue(in, state)) {
            // The label is formatted without decimals, but the stage is chosen from the full
            // value, so the formatting cannot move a colour change.
            result.label = compactText(*value, 0);
            if (!state.Stages.isEmpty())
                result.background = StageColour(state.Stages, *value, state.BackColor);
        }
        break;
    case ClockType::LapsToGo:
        return LapsToGoDisplay(in, state);
    case ClockType::TeamLapsToGo:
        return TeamLapsToGo(in, state);
    case ClockType::PenaltyClock:
        // With no target the result stays empty and the window keeps its label and colours.
        if (state.TargetTime > 0)
            return PenaltyText(in, state);
        break;
    case ClockType::Weather:
        result.label = WeatherText(session);
        break;
    case ClockType::CurrentTotalLaps:
        return CurrentTotalLaps(in);
    case ClockType::TeamCurrentTotalLaps:
        // The lap shown is capped at the expected total so that it cannot run past it. With 10
        // laps to go and 40 done the total is 50: crossing lap 41 is paired with 50, while
        // crossing lap 51 becomes 50 with 50. Once fewer than one lap is left, the session's own
        // total is used instead. The sums are made in 64 bits so that they cannot overflow an int.
        if (const TCompetitorInfo *car = teamEntry(in)) {
            if (car->Number.isEmpty())
                result.label = QStringLiteral("N/A");
            else if (!isRace(session))
                result.label = QString::number(car->CrossingLap);
            else if (car->CarLapsToGo < 1)
                result.label = lapPair(car->CrossingLap, session.TotalLaps);
            else if (const qint64 t = qint64(car->CarLapsToGo) + in.teamCar.Laps; car->CrossingLap <= t)
                result.label = lapPair(car->CrossingLap, qint64(car->CarLapsToGo) + car->Laps);
            else
                result.label = lapPair(t, t);
        }
        break;
    case ClockType::BioMetric:
        // Only a car the session knows: looking it up never adds it.
        if (const TCompetitorInfo *car = findCar(in.competitors, QStringLiteral("37"))) {
            const TTelemetryData &t = car->Telemetry;
            result.label = QStringLiteral("HR:") + FormatFixed(t.HeartRate, 4, 1) + QStringLiteral(" RR:") +
                           FormatFixed(t.RespRate, 4, 1) + QStringLiteral(" SkinTemp:") +
                           FormatFixed(t.SkinTemp, 4, 1);
        } else {
            // Unlike the cases that leave the label alone, this replaces the old reading, so the
            // values of a car that has gone do not linger.
            result.label = QStringLiteral("N/A");
        }
        break;
    case ClockType::CurrentFlagTime:
        result.label = compactText(session.ElapsedSeconds - session.FlagStartSeconds, 0);
        if (const auto colours = flagColours(letter)) {
            applyFlagColours(result, letter);
            // The state still holds the label of the previous tick. If its background differs from
            // the colour of the present flag, the flag has just changed and the old text is the
            // last time of the flag before, so it is saved in the caption. On the next tick the
            // colours match and the caption is left as it is.
            if (colours->first != state.background)
                result.caption = QStringLiteral("Previous Flag Time: ") + state.text;
        }
        break;
    case ClockType::PreviousFlagTime: {
        result.caption = QStringLiteral("Previous Flag Time");
        const qsizetype count = in.flagPeriods.size();
        // The last period is the current one, so a previous one exists only from two periods on.
        if (count < 2) {
            result.label = QStringLiteral("N/A");
            break;
        }
        // From the periods' elapsed starts, which every source of periods fills (the time of day is the
        // bridge's alone, and it turns at midnight).
        const TFlagInfo &previous = in.flagPeriods[count - 2];
        const double ticks = double(in.flagPeriods[count - 1].ElapsedTime) - double(previous.ElapsedTime);
        // The length is the distance between the two starts plus one second: periods starting at
        // 600 s and 645 s show 46 seconds.
        result.label = compactText(tickSeconds(ticks, in.live) + 1, 0);
        // The empty status is handled first because at(0) needs at least one character. A letter
        // without colours leaves the label's colours unchanged.
        if (previous.TrackStatus.isEmpty()) {
            result.background = clWhite;
            result.font = clBlack;
        } else {
            applyFlagColours(result, previous.TrackStatus.at(0));
        }
        break;
    }
    case ClockType::LapTimer:
    case ClockType::LapCountDownTimer:
    case ClockType::BestLapCountdownTimer:
        return LapTimers(type, in);
    case ClockType::TotalPasses:
        result.label = QString::number(session.SessionValue);
        break;
    case ClockType::ManufacturerPoints: {
        QString text;
        for (const TValuePair &value : session.Values)
            text += value.Name + QStringLiteral(": ") + value.Value.toString() + QStringLiteral("\r\n");
        // Trimming removes the line break after the last entry. With no values the label becomes
        // empty rather than keeping its old text.
        result.label = text.trimmed();
        break;
    }
    case ClockType::GuaranteedGreenTime:
        result.label = GuaranteedGreenText(in, state);
        break;
    case ClockType::MostImproved: {
        const QString text = MostImproved(in);
        result.caption =
            (isRace(session) ? QStringLiteral("Most Improved: ") : QStringLiteral("Best Lap: ")) + text;
        // The text can be empty, when no car has gained a place or no leader has a time; the label
        // is then cleared.
        result.label = text;
        break;
    }
    case ClockType::Fueling:
        return FuelingText(in);
    case ClockType::PitTimer:
    case ClockType::PitLaunchTimer:
        // The default is stored in the state, so a later change of team car does not move a timer
        // that already follows one. If the team car has no number yet, the next tick tries again.
        if (state.FollowCar.isEmpty())
            state.FollowCar = in.teamCar.Number;
        return type == ClockType::PitTimer ? PitTimer(in, state) : PitLaunchTimer(in, state);
    case ClockType::EventName:
        result.label = in.live.EventName;
        break;
    case ClockType::SessionName:
        result.label = in.live.RunName;
        break;
    case ClockType::TrackName:
        result.label = in.live.TrackName;
        break;
    case ClockType::Date:
        // Elapsed time is added in days, so the date turns at midnight during a session: a start
        // at 45000.9 plus 10800 s (0.125 days) gives 45001.025, the next day. The C locale keeps
        // the month names English on every system.
        result.label = QLocale::c().toString(
            FromDateTimeValue(in.live.ElapsedSeconds / 86400 + in.live.StartDateTime).date(),
            QStringLiteral("MMM d yyyy"));
        break;
    case ClockType::TrackCar:
        return TrackCarText(in);
    // Count only marks the end of the enum and shows nothing. Naming it instead of using a default
    // lets a compiler warn when a new type has no case here.
    case ClockType::Count:
        break;
    }
    return result;
}

int FitFontSize(const MetricsAtSize &metrics, QSize client, const QString &sample, bool reduceByOne)
{
    // The search stops at the first size whose "X" is no longer below the client height. If one
    // point size gave 1.5 pixels of height, a client height of 100 would stop at 67 (100.5), as 66
    // still measures 99. The metrics function is called anew for each size and must not return
    // null.
    int height = 8;
    while (height < LargestFontSize && metrics(height)->height(QStringLiteral("X")) < client.height())
        ++height;
    int width = 8;
    while (width < LargestFontSize && metrics(width)->width(sample) < client.width())
        ++width;
    // Stepping back one point returns to the last size that stayed below the limit. If even size 8
    // was too large, this gives 7.
    if (reduceByOne) {
        --height;
        --width;
    }
    // The smaller size wins, because the text has to suit both directions at once.
    return std::min(height, width);
}

QString FitSample(ClockType type, const QString &labelText)
{
    switch (type) {
    case ClockType::Weather:
        // Weather text varies in length, so the label itself is measured. An empty text has no
        // width and would let the width search run up to LargestFontSize, hence the twenty letters
        // in its place.
        return labelText.isEmpty() ? QStringLiteral("XXXXXXXXXXXXXXXXXXXX") : labelText;
    case ClockType::LapTimer:
    case ClockType::LapCountDownTimer:
    case ClockType::BestLapCountdownTimer:
        // The lap timers are measured with a shorter sample, so the same window width allows them
        // a larger font.
        return QStringLiteral("0:00");
    default:
        return QStringLiteral("00:00:00");
    }
}
