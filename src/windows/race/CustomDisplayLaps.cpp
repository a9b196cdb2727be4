// The lap displays: laps to go for the race and the team car, the lap counts, the lap timers and the most
// improved car.
#include "common/NumberText.h"
#include "windows/race/CustomDisplay.h"
#include "windows/race/CustomDisplayReadings.h"

#include <algorithm>

using namespace customdisplay;

namespace {

QString lapsText(qint64 laps, double seconds)
{
    return QString::number(laps) + QStringLiteral("L = ") + compactText(seconds, 3);
}

// Laps possible in the time to go after an out lap, from the team car's out-lap section and best lap.
std::optional<qint64> lapsPossible(const DisplayInputs &in, const TSessionInfo &session)
{
    const TCompetitorInfo &team = in.teamCar;
    const DynArray<TSectionTimes> &sections = team.LastOutLap.Sections;
    const int outLap = in.track.OutLapIndex;
    // The index check must come before the section is read, and the best lap must be positive
    // because it is the divisor below. Callers rely on this too: once a count is returned, they
    // read the same section without checking again.
    if (!sections.isValidIndex(outLap) || sections[outLap].SectionTime <= 0 || team.FastTime <= 0)
        return std::nullopt;
    const QChar letter = flagLetter(session);
    if (letter == u'C' || letter == u'K' || letter == u'U')
        return std::nullopt;
    const double outLapTicks = double(sections[outLap].SectionTime);
    // Everything is brought to ticks first. With 600 s to go, an out lap of 100 s and a best lap
    // of 90 s, 500 / 90 truncates to 5, and one is added for the lap that starts at 550 s, before
    // the time is up: 6 laps.
    return qint64(std::trunc((session.TimeToGoSeconds * 1000 * ticksPerMs(session) - outLapTicks) /
                             double(team.FastTime))) +
           1;
}

} // namespace

DisplayResult LapsToGoDisplay(const DisplayInputs &in, const CustomWindowState &state)
{
    const TSessionInfo &session = in.display;
    const QChar letter = flagLetter(session);
    DisplayResult result;
    // Outside a race the possible laps come first, then the time to go of a timed session, and N/A
    // if there is neither.
    if (!isRace(session)) {
        if (!in.teamCar.Number.isEmpty())
            if (const std::optional<qint64> laps = lapsPossible(in, session)) {
                const qint64 n = *laps;
                const double outLap =
                    double(in.teamCar.LastOutLap.Sections[in.track.OutLapIndex].SectionTime);
                result.caption = QStringLiteral("Laps Possible with time remaining");
                // The field for the session copy has 32 bits, so the count is limited to that
                // range; the label uses the full value.
                result.LapsToGo = qint32(std::clamp<qint64>(n, INT32_MIN, INT32_MAX));
                result.label =
                    lapsText(n, tickSeconds(double(n) * double(in.teamCar.FastTime) + outLap, session));
                return result;
            }
        // The laps to go are not written here, so the session copy keeps its count; the untimed
        // branch sets it to zero.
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

    // A count above 65000 is treated as no count at all, and this test comes first, so it also
    // wins over the U case. The cleaned value goes into the result before any of the returns
    // below, so every race path passes it on.
    qint32 lapsToGo = session.LapsToGo;
    if (lapsToGo > 65000 || letter == u'C' || letter == u'K')
        lapsToGo = 0;
    else if (letter == u'U')
        lapsToGo = session.TotalLaps;
    result.LapsToGo = lapsToGo;
    qint32 remaining = session.LeaderLapsToGo;

    const TCompetitorInfo *leader = leaderOf(in);
    // Without a leader's time and average no finish can be predicted, so the plain count is shown,
    // followed by the session length if there is one.
    if (!leader || leader->ElapsedTime <= 0 || in.leaderAverageLapTime <= 0) {
        QString text = QString::number(lapsToGo) + u'L';
        if (session.SessionLengthSeconds > 0)
            text += QStringLiteral(" = ") + compactText(session.SessionLengthSeconds, 3);
        result.label = text;
        result.caption = QStringLiteral("Laps To Go");
        return result;
    }
    const auto resetColours = [&] {
        // Colours are set only if the last tick left another background; otherwise they stay unset
        // and nothing changes.
        if (state.background != state.BackColor) {
            result.background = state.BackColor;
            result.font = ReadableTextColor(state.BackColor, clBlack);
        }
    };
    if (letter == u'C' || letter == u'K') {
        resetColours();
        result.caption = QStringLiteral("Laps To Go");
        // K shows the word, while C sets an empty text, which clears the label rather than keeping
        // it.
        result.label = letter == u'K' ? QStringLiteral("CHECKERED") : QString();
        return result;
    }
    // With neither count there is nothing to calculate; the label and caption keep what they show.
    if (lapsToGo < 1 && remaining < 1) {
        resetColours();
        return result;
    }
    qint64 n;
    // The smaller positive count decides. With 10 laps to go and 15 remaining for the leader, 10
    // is used.
    if (lapsToGo >= 1 && (remaining < 1 || lapsToGo < remaining)) {
        n = lapsToGo;
    } else if (session.TotalLaps < 1) {
        n = remaining;
    } else {
        // The leader cannot have more laps left than the race total allows: 15 remaining, a total
        // of 100 and 87 laps done give 13. The corrected count is passed back for the session
        // copy.
        remaining = std::min(remaining, session.TotalLaps - leader->Laps);
        result.LapsRemaining = remaining;
        n = remaining;
    }
    const double average = double(in.leaderAverageLapTime);
    // This is the predicted race time at the finish, not the time still to run: 13 laps of 90 s
    // after 7830 s give 9000 s.
    const double end = double(n) * average + double(leader->ElapsedTime);
    result.label = lapsText(n, tickSeconds(end, session));
    // The caption moves that finish to the time of day by adding the session start and offset in
    // ticks. Red time is already in seconds, so it is added after the conversion.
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
            // Here an implausible count above 65000 becomes zero before both the label and the
            // result use it.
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
    // A prediction needs a placed car in the order, an elapsed time for the team and at least one
    // usable average. Otherwise the session's own lap count and length are shown.
    if (in.order.size() < 2 || team.ElapsedTime < 1 ||
        (team.AverageLapTime < 1 && team.CustomAverageLapTime < 1)) {
        result.label = QString::number(session.LapsToGo) + QStringLiteral("L = ") +
                       compactText(session.SessionLengthSeconds, 3);
        return result;
    }
    const qint64 n = team.CarLapsToGo;
    // With no laps left only the caption is set, and the label stands. Under C, K or U the
    // calculation goes on, and zero laps then give the team's own elapsed time.
    if (n < 1 && letter != u'C' && letter != u'K' && letter != u'U')
        return result;
    const bool overridden = team.CustomAverageLapTime >= 1;
    // A custom average takes precedence over the measured one, and the caption says so. With 8
    // laps of 92 s after 3600 s, the finish is predicted at 4336 s.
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
    // Entry 1 of the order is the first place, hence the size test. Its lap serves as both current
    // and total lap and is passed back to the session copy.
    if (session.TrackStatus == u"C" && in.order.size() >= 2) {
        result.LeaderLap = in.order[1].Value;
        leaderLap = in.order[1].Value;
        result.label = lapPair(leaderLap, leaderLap);
    } else if (session.TotalLaps < 1 ||
               (session.SessionLengthSeconds >= 1 && session.TotalLaps >= leaderLap + remaining)) {
        // The current lap is itself one of the remaining laps, hence the minus one: lap 41 with 10
        // remaining ends at lap 50. This estimate applies without a lap total, or in a timed race
        // whose total would not be reached first.
        result.label = lapPair(leaderLap, leaderLap + remaining - 1);
    } else if (leaderLap < session.TotalLaps || flagLetter(session) == u'K') {
        result.label = lapPair(leaderLap, session.TotalLaps);
    } else {
        // From the last lap on, the leader's lap stands for both numbers, so the current lap never
        // exceeds the total shown.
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
        // The team's recorded elapsed time marks where its current lap began, so the difference is
        // the age of that lap.
        return labelOnly(
            compactText(session.ElapsedSeconds - tickSeconds(double(team.ElapsedTime), session), 0));
    case ClockType::LapCountDownTimer: {
        // The best-time list only decides whether a value is shown; the target itself is the
        // leader's best lap.
        const bool bestKnown =
            in.bestTimeOrder.size() >= 2 && in.competitors.isValidIndex(in.bestTimeOrder[1].Index);
        const TCompetitorInfo *leader = leaderOf(in);
        // Without a leader of the results the label keeps its text.
        if (!bestKnown || !leader)
            return {};
        // Counts down to the moment the team would match that lap: a best of 90 s, a lap begun at
        // 1000 s and a clock at 1030 s leave 60 s. The value turns negative once the lap takes
        // longer.
        return labelOnly(
            compactText(tickSeconds(double(leader->FastTime) + double(team.ElapsedTime), session) -
                            session.ElapsedSeconds,
                        0));
    }
    default:
        // The same countdown, measured against the team's own best lap.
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
        // The first entry must really hold rank 1 and have a lap time; otherwise the text is
        // empty.
        if (!leader || leader->Rank != 1 || leader->FastTime <= 0)
            return {};
        return QStringLiteral("P1 #") + leader->Number + QStringLiteral(" (") +
               compactText(tickSeconds(double(leader->FastTime), session), session.Decimals) + u')';
    }
    qint64 best = 0;
    QString text;
    for (const TCompetitorInfo &car : in.competitors) {
        const qint64 gain = car.StartPosition - car.Rank;
        // Starting from zero leaves out cars that gained nothing, and the strict comparison keeps
        // the first car in the list on equal gains. A start from 12 and a present rank of 5 show
        // as +7, P5.
        if (gain > best) {
            best = gain;
            text = u'#' + car.Number + QStringLiteral(" (+") + QString::number(gain) + QStringLiteral(", P") +
                   QString::number(car.Rank) + u')';
        }
    }
    return text;
}
