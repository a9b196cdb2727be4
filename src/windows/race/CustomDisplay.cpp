#include "windows/race/CustomDisplay.h"

#include "common/DateTimeValue.h"
#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "ui/grid/TextMetrics.h"

#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace {

constexpr double GallonsToLitres = 3.7854118;
constexpr double InchesOfMercuryToKpa = 3.386389;
constexpr double MphToKph = 1.609344;
// A font larger than this fills no screen; the fit stops there whatever the metrics say.
constexpr int LargestFontSize = 2000;

QString compactText(double seconds, int decimals)
{
    return SecondsToTimeText(seconds, true, decimals);
}

// The full text with three decimals, rewritten, without its ".000": h:mm:ss, m:ss or s for whole seconds.
QString wholeSecondText(double seconds)
{
    QString text = ReformatTimeText(SecondsToTimeText(seconds, false, 3));
    const qsizetype at = text.indexOf(QLatin1String(".000"));
    if (at >= 0)
        text.remove(at, 4);
    return text;
}

int ticksPerMs(const TSessionInfo &session)
{
    return session.TicksPerMs > 0 ? session.TicksPerMs : 1;
}

double tickSeconds(double ticks, const TSessionInfo &session)
{
    return ticks / 1000.0 / ticksPerMs(session);
}

QChar flagLetter(const TSessionInfo &session)
{
    return session.TrackStatus.isEmpty() ? QChar() : session.TrackStatus.at(0);
}

bool isRace(const TSessionInfo &session)
{
    return session.RunType == u"R";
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
    case 'K':
        return std::pair{clWhite, clBlack};
    default:
        return std::nullopt;
    }
}

void applyFlagColours(DisplayResult &result, QChar letter)
{
    if (const auto colours = flagColours(letter)) {
        result.background = colours->first;
        result.font = colours->second;
    }
}

DisplayResult labelOnly(const QString &text)
{
    DisplayResult result;
    result.label = text;
    return result;
}

const TCompetitorInfo *leaderOf(const DisplayInputs &in)
{
    if (in.order.size() < 2)
        return nullptr;
    const int index = in.order[1].Index;
    return in.competitors.isValidIndex(index) ? &in.competitors[index] : nullptr;
}

const TCompetitorInfo *teamEntry(const DisplayInputs &in)
{
    return in.competitors.isValidIndex(in.teamCarIndex) ? &in.competitors[in.teamCarIndex] : nullptr;
}

const TCompetitorInfo *findCar(const ArrayOfCompetitors &cars, const QString &number)
{
    const auto found = std::find_if(cars.begin(), cars.end(),
                                    [&](const TCompetitorInfo &car) { return car.Number == number; });
    return found != cars.end() ? &*found : nullptr;
}

// The time of day of the display copy as a fraction of a day.
double nowOfDay(const TSessionInfo &session)
{
    QString text = session.TimeOfDayText;
    const qsizetype star = text.indexOf(u'*');
    if (star >= 0)
        text.remove(star, 1);
    return TimeTextToSeconds(text) / 86400.0;
}

// |a - b| within one day, in seconds with milliseconds; whole days are dropped.
double withinDaySeconds(double a, double b)
{
    const double days = std::fabs(a - b);
    const qint64 ms = std::llround((days - std::floor(days)) * 86400000.0) % 86400000;
    return ms / 1000.0;
}

// Green, yellow or red time so far: the running period counts while its flag is out.
double flagTimeSoFar(const TSessionInfo &session, double completed, QChar letter)
{
    if (flagLetter(session) == letter)
        return std::trunc(completed + session.ElapsedSeconds - session.FlagStartSeconds);
    return std::round(completed);
}

double greenSoFar(const TSessionInfo &session)
{
    if (flagLetter(session) == u'G')
        return session.GreenSeconds + session.ElapsedSeconds - session.FlagStartSeconds;
    return session.GreenSeconds;
}

QString lapsText(qint64 laps, double seconds)
{
    return QString::number(laps) + QStringLiteral("L = ") + compactText(seconds, 3);
}

// "current / total" of the lap counts.
QString lapPair(qint64 current, qint64 total)
{
    return QString::number(current) + QStringLiteral(" / ") + QString::number(total);
}

QString fahrenheitPart(const QString &name, double fahrenheit, int precision, bool metric)
{
    if (metric)
        return name + FormatFixed((fahrenheit - 32) * 5 / 9, precision, 0) + QStringLiteral("°C ");
    return name + FormatFixed(fahrenheit, precision, 0) + QStringLiteral("°F ");
}

// Laps possible in the time to go after an out lap, from the team car's out-lap section and best lap.
std::optional<qint64> lapsPossible(const DisplayInputs &in, const TSessionInfo &session)
{
    const TCompetitorInfo &team = in.teamCar;
    const DynArray<TSectionTimes> &sections = team.LastOutLap.Sections;
    const int outLap = in.track.OutLapIndex;
    if (!sections.isValidIndex(outLap) || sections[outLap].SectionTime <= 0 || team.FastTime <= 0)
        return std::nullopt;
    const QChar letter = flagLetter(session);
    if (letter == u'C' || letter == u'K' || letter == u'U')
        return std::nullopt;
    const double outLapTicks = double(sections[outLap].SectionTime);
    return qint64(std::trunc((session.TimeToGoSeconds * 1000 * ticksPerMs(session) - outLapTicks) /
                             double(team.FastTime))) +
           1;
}

} // namespace

const QList<ClockTypeItem> &ClockTypeItems()
{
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
    const QList<ClockTypeItem> &items = ClockTypeItems();
    return *std::find_if(items.begin(), items.end(),
                         [type](const ClockTypeItem &item) { return item.type == type; });
}

std::optional<double> CountdownValue(const DisplayInputs &in, CustomWindowState &state)
{
    if (state.ReferenceTime >= 1 && state.TargetTime == 0) {
        if (in.live.StartDateTime > 0) {
            state.TargetTime = in.live.StartDateTime + state.ReferenceTime / 86400000.0;
            state.ReferenceTime = -1;
            return std::nullopt;
        }
        return state.ReferenceTime / 1000.0;
    }
    if (state.TargetTime <= 0)
        return std::nullopt;
    double now = nowOfDay(in.display);
    if (state.TargetTime > 1) {
        now += std::trunc(in.display.ElapsedSeconds / 86400 + in.display.StartDateTime);
        if (now < 1)
            now += std::trunc(state.TargetTime);
    }
    const double seconds = withinDaySeconds(state.TargetTime, now);
    return now > state.TargetTime ? -seconds : seconds;
}

TColor StageColour(const QList<TStages> &stages, double value, TColor windowColour)
{
    qsizetype i = stages.size() - 1;
    while (i >= 0 && stages[i].Time > value)
        --i;
    const qsizetype stage = i + 1;
    return stage < stages.size() ? stages[stage].Color : windowColour;
}

DisplayResult PenaltyText(const DisplayInputs &in, const CustomWindowState &state)
{
    const double now = nowOfDay(in.display);
    const double seconds = std::trunc(withinDaySeconds(state.TargetTime, now));
    QString text = compactText(seconds, 3);
    DisplayResult result;
    if (now > state.TargetTime) {
        text.prepend(u'-');
        result.background = clLime;
    } else {
        result.background = clRed;
    }
    result.label = IntegerPartText(text);
    return result;
}

QString GuaranteedGreenText(const DisplayInputs &in, const CustomWindowState &state)
{
    const TSessionInfo &session = in.display;
    const double run = greenSoFar(session) - tickSeconds(double(state.ReferenceTime), session);
    if (state.GuaranteedGreenAmount != 0) {
        QString text = compactText(tickSeconds(double(state.GuaranteedGreenAmount), session) - run, 0);
        const qsizetype minus = text.indexOf(u'-');
        if (minus >= 0)
            text[minus] = u'+';
        return text;
    }
    return compactText(flagLetter(session) == u'G' ? run : std::round(run), 0);
}

QString WeatherText(const TSessionInfo &session)
{
    const bool metric = session.Metric;
    QString text;
    if (session.AmbTemp != 0)
        text += fahrenheitPart(QStringLiteral("Ambient: "), session.AmbTemp, 3, metric);
    if (session.TrackTemp != 0)
        text += fahrenheitPart(QStringLiteral("Track: "), session.TrackTemp, 3, metric);
    if (session.Humidity > 0)
        text +=
            QStringLiteral("Humidity: ") + FormatFixed(session.Humidity * 100, 3, 0) + QStringLiteral("% ");
    if (session.Pressure > 0)
        text +=
            metric ? QStringLiteral("Pressure: ") +
                         FormatFixed(session.Pressure * InchesOfMercuryToKpa, 4, 2) + QStringLiteral("kpa ")
                   : QStringLiteral("Pressure: ") + FormatFixed(session.Pressure, 4, 2) + QStringLiteral(" ");
    if (session.WindSpeed > 0)
        text += (metric ? QStringLiteral("Wind: ") + FormatFixed(session.WindSpeed * MphToKph, 4, 1) +
                              QStringLiteral("kph ")
                        : QStringLiteral("Wind: ") + FormatFixed(session.WindSpeed, 4, 0) +
                              QStringLiteral("mph ")) +
                session.WindDirection;
    if (session.DewPoint > 0)
        text += fahrenheitPart(QStringLiteral(" DewPoint: "), session.DewPoint, 3, metric);
    if (session.HeatIndex > 0)
        text += fahrenheitPart(QStringLiteral("HeatIndex: "), session.HeatIndex, 4, metric);
    if (session.WeatherValue2 > 0) {
        const double day = session.WeatherValue2 + session.TimeZoneHours / 24.0;
        const qint64 ms = std::llround((day - std::floor(day)) * 86400000.0) % 86400000;
        text += QStringLiteral("@ ") +
                QTime::fromMSecsSinceStartOfDay(int(ms)).toString(QLocale().timeFormat(QLocale::LongFormat));
    }
    return text;
}

DisplayResult LapsToGoDisplay(const DisplayInputs &in, const CustomWindowState &state)
{
    const TSessionInfo &session = in.display;
    const QChar letter = flagLetter(session);
    DisplayResult result;
    if (!isRace(session)) {
        if (!in.teamCar.Number.isEmpty())
            if (const std::optional<qint64> laps = lapsPossible(in, session)) {
                const qint64 n = *laps;
                const double outLap =
                    double(in.teamCar.LastOutLap.Sections[in.track.OutLapIndex].SectionTime);
                result.caption = QStringLiteral("Laps Possible with time remaining");
                result.LapsToGo = qint32(std::clamp<qint64>(n, INT32_MIN, INT32_MAX));
                result.label =
                    lapsText(n, tickSeconds(double(n) * double(in.teamCar.FastTime) + outLap, session));
                return result;
            }
        if (session.SessionLengthSeconds > 0) {
            result.label = IntegerPartText(session.TimeToGoText);
            result.caption = QStringLiteral("Time To Go");
        } else {
            result.LapsToGo = 0;
            result.label = QStringLiteral("N/A");
            result.caption = QStringLiteral("Laps To Go");
        }
        return result;
    }

    qint32 lapsToGo = session.LapsToGo;
    if (lapsToGo > 65000 || letter == u'C' || letter == u'K')
        lapsToGo = 0;
    else if (letter == u'U')
        lapsToGo = session.TotalLaps;
    result.LapsToGo = lapsToGo;
    qint32 remaining = session.LeaderLapsToGo;

    const TCompetitorInfo *leader = leaderOf(in);
    if (!leader || leader->ElapsedTime <= 0 || in.leaderAverageLapTime <= 0) {
        QString text = QString::number(lapsToGo) + u'L';
        if (session.SessionLengthSeconds > 0)
            text += QStringLiteral(" = ") + compactText(session.SessionLengthSeconds, 3);
        result.label = text;
        result.caption = QStringLiteral("Laps To Go");
        return result;
    }
    const auto resetColours = [&] {
        if (state.background != state.BackColor) {
            result.background = state.BackColor;
            result.font = ReadableTextColor(state.BackColor, clBlack);
        }
    };
    if (letter == u'C' || letter == u'K') {
        resetColours();
        result.caption = QStringLiteral("Laps To Go");
        result.label = letter == u'K' ? QStringLiteral("CHECKERED") : QString();
        return result;
    }
    if (lapsToGo < 1 && remaining < 1) {
        resetColours();
        return result;
    }
    qint64 n;
    if (lapsToGo >= 1 && (remaining < 1 || lapsToGo < remaining)) {
        n = lapsToGo;
    } else if (session.TotalLaps < 1) {
        n = remaining;
    } else {
        remaining = std::min(remaining, session.TotalLaps - leader->Laps);
        result.LapsRemaining = remaining;
        n = remaining;
    }
    const double average = double(in.leaderAverageLapTime);
    const double end = double(n) * average + double(leader->ElapsedTime);
    result.label = lapsText(n, tickSeconds(end, session));
    if (!state.hideBorders)
        result.caption =
            QStringLiteral("End Of Race: ") +
            compactText(tickSeconds(double(session.StartTime) + session.ElapsedOffset + end, session) +
                            session.RedSeconds,
                        3) +
            QStringLiteral(" using ") + compactText(tickSeconds(average, session), session.Decimals);
    return result;
}

DisplayResult TeamLapsToGo(const DisplayInputs &in, const CustomWindowState &state)
{
    const TSessionInfo &session = in.display;
    const TCompetitorInfo &team = in.teamCar;
    const QChar letter = flagLetter(session);
    DisplayResult result;
    if (!isRace(session)) {
        if (const std::optional<qint64> laps = lapsPossible(in, session)) {
            const qint64 n = *laps > 65000 ? 0 : *laps;
            const double outLap = double(team.LastOutLap.Sections[in.track.OutLapIndex].SectionTime);
            result.caption = QStringLiteral("Laps Possible with time remaining");
            result.LapsToGo = qint32(std::clamp<qint64>(n, INT32_MIN, INT32_MAX));
            result.label = lapsText(n, tickSeconds(double(n) * double(team.FastTime) + outLap, session));
        } else {
            result.caption = QStringLiteral("Team Laps To Go");
            result.LapsToGo = 0;
            result.label = QString::number(team.CarLapsToGo);
        }
        return result;
    }
    result.caption = QStringLiteral("Team Laps To Go");
    if (in.order.size() < 2 || team.ElapsedTime < 1 ||
        (team.AverageLapTime < 1 && team.CustomAverageLapTime < 1)) {
        result.label = QString::number(session.LapsToGo) + QStringLiteral("L = ") +
                       compactText(session.SessionLengthSeconds, 3);
        return result;
    }
    const qint64 n = team.CarLapsToGo;
    if (n < 1 && letter != u'C' && letter != u'K' && letter != u'U')
        return result;
    const bool overridden = team.CustomAverageLapTime >= 1;
    const double average = overridden ? team.CustomAverageLapTime : team.AverageLapTime;
    const double end = double(n) * average + double(team.ElapsedTime);
    result.label = lapsText(n, tickSeconds(end, session));
    if (!state.hideBorders)
        result.caption =
            QStringLiteral("Team End Of Race: ") +
            compactText(tickSeconds(double(session.StartTime) + session.ElapsedOffset + end, session), 3) +
            (overridden ? QStringLiteral(" using OVERRIDE ") : QStringLiteral(" using ")) +
            compactText(tickSeconds(average, session), session.Decimals);
    return result;
}

DisplayResult CurrentTotalLaps(const DisplayInputs &in)
{
    const TSessionInfo &session = in.display;
    if (!isRace(session))
        return labelOnly(QString::number(session.TotalLaps));
    qint64 leaderLap = session.LeaderLap;
    const qint64 remaining = session.LeaderLapsToGo;
    DisplayResult result;
    if (session.TrackStatus == u"C" && in.order.size() >= 2) {
        result.LeaderLap = in.order[1].Value;
        leaderLap = in.order[1].Value;
        result.label = lapPair(leaderLap, leaderLap);
    } else if (session.TotalLaps < 1 ||
               (session.SessionLengthSeconds >= 1 && session.TotalLaps >= leaderLap + remaining)) {
        result.label = lapPair(leaderLap, leaderLap + remaining - 1);
    } else if (leaderLap < session.TotalLaps || flagLetter(session) == u'K') {
        result.label = lapPair(leaderLap, session.TotalLaps);
    } else {
        result.label = lapPair(leaderLap, leaderLap);
    }
    return result;
}

DisplayResult LapTimers(ClockType type, const DisplayInputs &in)
{
    const TSessionInfo &session = in.display;
    const TCompetitorInfo &team = in.teamCar;
    if (team.Number.isEmpty())
        return labelOnly(QStringLiteral("N/A"));
    switch (type) {
    case ClockType::LapTimer:
        return labelOnly(
            compactText(session.ElapsedSeconds - tickSeconds(double(team.ElapsedTime), session), 0));
    case ClockType::LapCountDownTimer: {
        const bool bestKnown =
            in.bestTimeOrder.size() >= 2 && in.competitors.isValidIndex(in.bestTimeOrder[1].Index);
        const TCompetitorInfo *leader = leaderOf(in);
        // Without a leader of the results the label keeps its text.
        if (!bestKnown || !leader)
            return {};
        return labelOnly(
            compactText(tickSeconds(double(leader->FastTime) + double(team.ElapsedTime), session) -
                            session.ElapsedSeconds,
                        0));
    }
    default:
        return labelOnly(compactText(tickSeconds(double(team.FastTime) + double(team.ElapsedTime), session) -
                                         session.ElapsedSeconds,
                                     0));
    }
}

QString MostImproved(const DisplayInputs &in)
{
    const TSessionInfo &session = in.display;
    if (!isRace(session)) {
        const TCompetitorInfo *leader = leaderOf(in);
        if (!leader || leader->Rank != 1 || leader->FastTime <= 0)
            return {};
        return QStringLiteral("P1 #") + leader->Number + QStringLiteral(" (") +
               compactText(tickSeconds(double(leader->FastTime), session), session.Decimals) + u')';
    }
    qint64 best = 0;
    QString text;
    for (const TCompetitorInfo &car : in.competitors) {
        const qint64 gain = car.StartPosition - car.Rank;
        if (gain > best) {
            best = gain;
            text = u'#' + car.Number + QStringLiteral(" (+") + QString::number(gain) + QStringLiteral(", P") +
                   QString::number(car.Rank) + u')';
        }
    }
    return text;
}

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
    const double gallons = std::min(team.TankCapacity, team.LapList[team.Laps].StintFuel);
    const double pit = tickSeconds(in.pitStopTime, in.live);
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
    return state.FollowCar == in.teamCar.Number ? &in.teamCar : nullptr;
}

const TSectionTimes *pitEntry(const TCompetitorInfo &car)
{
    if (car.Status != u"In Pit" || car.PitStopList.isEmpty() || car.PitStopList.last().StartTime < 1)
        return nullptr;
    return &car.PitStopList.last();
}

} // namespace

DisplayResult PitTimer(const DisplayInputs &in, const CustomWindowState &state)
{
    const TSessionInfo &live = in.live;
    DisplayResult result;
    result.caption = QStringLiteral("Pit Lane Timer for Car #") + state.FollowCar;
    const TCompetitorInfo *car = followedCar(in, state);
    if (!car || car->PitStopList.isEmpty()) {
        result.label = QStringLiteral("N/A");
    } else if (const TSectionTimes *entry = pitEntry(*car)) {
        const double since =
            entry->StartStamp > 0
                ? live.ElapsedSeconds - (entry->StartStamp - live.StartDateTime) * 86400
                : live.ElapsedSeconds - tickSeconds(double(entry->StartTime - live.StartTime), live);
        result.label = compactText(since, 0);
    } else {
        result.label = compactText(tickSeconds(double(car->PitStopList.last().SectionTime), live),
                                   std::min<int>(live.Decimals, in.resultsDigits));
    }
    return result;
}

QString PitLaunchCaption(const QString &car, qint64 minPitStopTime, qint64 boxToOutTime, int ticksPerMs)
{
    const int u = ticksPerMs > 0 ? ticksPerMs : 1;
    return QStringLiteral("Leave Pit Box Timer for Car #") + car + QStringLiteral(", Pit Time:") +
           compactText(minPitStopTime / 1000.0 / u, 0) + QStringLiteral(", Box To Out:") +
           compactText(boxToOutTime / 1000.0 / u, 0);
}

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
    result.background = left < limit ? clLime : state.BackColor;
    result.label = compactText(left, 0);
    return result;
}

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

DisplayResult ComputeDisplay(ClockType type, const DisplayInputs &in, CustomWindowState &state)
{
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
        result.label = session.StartDateTime > 0
                           ? compactText((session.TimeOfDay - session.StartDateTime) * 86400, 0)
                           : QStringLiteral("0");
        applyFlagColours(result, letter);
        break;
    case ClockType::TimeToGo:
        if (session.SessionLengthSeconds > 0 || in.live.TotalLaps == 0) {
            result.caption = QStringLiteral("Time To Go");
            result.label = IntegerPartText(session.TimeToGoText);
        } else if (session.SessionLengthSeconds == 0) {
            return LapsToGoDisplay(in, state);
        }
        break;
    case ClockType::TTGatSF:
        if (const TCompetitorInfo *leader = leaderOf(in))
            result.label = compactText(
                session.SessionLengthSeconds - tickSeconds(double(leader->ElapsedTime), session), 3);
        break;
    case ClockType::GreenTime:
        result.label = IntegerPartText(wholeSecondText(flagTimeSoFar(session, session.GreenSeconds, u'G')));
        break;
    case ClockType::YellowTime: {
        QString text = wholeSecondText(flagTimeSoFar(session, session.YellowSeconds, u'Y'));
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
        if (state.TargetTime > 0)
            return PenaltyText(in, state);
        break;
    case ClockType::Weather:
        result.label = WeatherText(session);
        break;
    case ClockType::CurrentTotalLaps:
        return CurrentTotalLaps(in);
    case ClockType::TeamCurrentTotalLaps:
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
            result.label = QStringLiteral("N/A");
        }
        break;
    case ClockType::CurrentFlagTime:
        result.label = compactText(session.ElapsedSeconds - session.FlagStartSeconds, 0);
        if (const auto colours = flagColours(letter)) {
            applyFlagColours(result, letter);
            if (colours->first != state.background)
                result.caption = QStringLiteral("Previous Flag Time: ") + state.text;
        }
        break;
    case ClockType::PreviousFlagTime: {
        result.caption = QStringLiteral("Previous Flag Time");
        const qsizetype count = in.flagPeriods.size();
        if (count < 2) {
            result.label = QStringLiteral("N/A");
            break;
        }
        // From the periods' elapsed starts, which every source of periods fills (the time of day is the
        // bridge's alone, and it turns at midnight).
        const TFlagInfo &previous = in.flagPeriods[count - 2];
        const double ticks = double(in.flagPeriods[count - 1].ElapsedTime) - double(previous.ElapsedTime);
        result.label = compactText(tickSeconds(ticks, in.live) + 1, 0);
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
        result.label = text;
        break;
    }
    case ClockType::Fueling:
        return FuelingText(in);
    case ClockType::PitTimer:
    case ClockType::PitLaunchTimer:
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
        result.label = QLocale::c().toString(
            FromDateTimeValue(in.live.ElapsedSeconds / 86400 + in.live.StartDateTime).date(),
            QStringLiteral("MMM d yyyy"));
        break;
    case ClockType::TrackCar:
        return TrackCarText(in);
    case ClockType::Count:
        break;
    }
    return result;
}

int FitFontSize(const MetricsAtSize &metrics, QSize client, const QString &sample, bool reduceByOne)
{
    int height = 8;
    while (height < LargestFontSize && metrics(height)->height(QStringLiteral("X")) < client.height())
        ++height;
    int width = 8;
    while (width < LargestFontSize && metrics(width)->width(sample) < client.width())
        ++width;
    if (reduceByOne) {
        --height;
        --width;
    }
    return std::min(height, width);
}

QString FitSample(ClockType type, const QString &labelText)
{
    switch (type) {
    case ClockType::Weather:
        return labelText.isEmpty() ? QStringLiteral("XXXXXXXXXXXXXXXXXXXX") : labelText;
    case ClockType::LapTimer:
    case ClockType::LapCountDownTimer:
    case ClockType::BestLapCountdownTimer:
        return QStringLiteral("0:00");
    default:
        return QStringLiteral("00:00:00");
    }
}
