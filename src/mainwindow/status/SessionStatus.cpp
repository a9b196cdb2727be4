/*
 * Refreshes the session row: clock, time or laps to go, and the time under each flag, with the
 * flag label and its colours. UpdateSessionInfo first lets runClock bring the session's time texts
 * up to date, takes the first three cells from them and from lapsToGo, then has flagCells fill the
 * others. The caller keeps the SessionStatusState between calls, since it holds the last
 * heartbeat, the lap total and cells that a pass may leave alone. The session record is changed as
 * well, so its laps and texts carry over.
 */
#include "mainwindow/status/SessionStatus.h"

#include "common/DateTimeValue.h"
#include "common/TimeText.h"
#include "platform/FormatSettings.h"
#include "session/FlagRecords.h"
#include "session/SessionInfo.h"
#include "ui/grid/GridModel.h"

#include <QTime>
#include <cmath>

namespace {

// A session that started this many days ago or more is not run on the system clock.
constexpr double SystemClockDays = 30;

// Compact time text without its fraction: the text before the first decimal separator.
QString wholeSeconds(const QString &text)
{
    const qsizetype separator = text.indexOf(FormatSettings::decimalSeparator());
    return separator < 0 ? text : text.left(separator);
}

QString rounded(double seconds)
{
    return SecondsToTimeText(seconds, true, 0);
}

// Drops the fraction before formatting, so 59.9 seconds count as 59.
QString truncated(double seconds)
{
    return SecondsToTimeText(std::trunc(seconds), true, 0);
}

// The stars mark a count set by the flag or estimated from time; SessionStatusBackground looks for
// them to colour the cell blue.
QString starred(qint64 shown, qint64 total)
{
    return u'*' + QString::number(shown) + QStringLiteral(" / ") + QString::number(total) + u'*';
}

QString plain(qint64 shown, qint64 total)
{
    return QString::number(shown) + QStringLiteral(" / ") + QString::number(total);
}

// The leader is in slot 1 of an order, so one with fewer than two entries has none. The pointer
// goes into `competitors` and holds as long as that array is unchanged.
const TCompetitorInfo *leaderOf(const TArrayOfScoreboard &order, const ArrayOfCompetitors &competitors)
{
    if (order.size() < 2 || !competitors.isValidIndex(order[1].Index))
        return nullptr;
    return &competitors[order[1].Index];
}

// A "h:mm:ss" text as a fraction of a day; nothing when it does not read as a time.
std::optional<double> timeOfDayValue(const QString &text)
{
    for (const QString &format :
         {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm:ss.zzz"), QStringLiteral("H:mm")}) {
        const QTime time = QTime::fromString(text.trimmed(), format);
        // Scaled to days to match date values: 6:00:00 is 21600000 ms of 86400000, or 0.25.
        if (time.isValid())
            return time.msecsSinceStartOfDay() / (SecondsPerDay * 1000);
    }
    return std::nullopt;
}

// Derives the texts and the time to go from ElapsedSeconds, which must be set before. Past the
// session's length the time to go stays at 0.
void recomputeClock(TSessionInfo &session)
{
    session.ElapsedText = SecondsToTimeText(session.ElapsedSeconds, true, session.Decimals);
    session.TimeToGoSeconds = std::max(0.0, session.SessionLengthSeconds - session.ElapsedSeconds);
    session.TimeToGoText = SecondsToTimeText(session.TimeToGoSeconds, true, session.Decimals);
}

void runClock(TSessionInfo &session, const SessionStatusOptions &options, double now,
              SessionStatusState &state)
{
    if (options.useSystemClock && !options.replayFileOpen && now - session.StartDateTime < SystemClockDays) {
        session.TimeOfDayText = ClockTimeText(now);
        // A start value below 1 holds a time without a date, so no elapsed time can be measured
        // from it and the session's own stays.
        if (session.StartDateTime > 0 && std::floor(session.StartDateTime) >= 1) {
            session.ElapsedSeconds =
                now > session.StartDateTime ? (now - session.StartDateTime) * SecondsPerDay : 0.0;
            recomputeClock(session);
        }
        // The system clock replaces the heartbeat logic below altogether.
        return;
    }
    // The text this update wrote while running on comes back in the record; it is no new heartbeat.
    const QString &text = session.TimeOfDayText;
    // Only a session that a feed drives runs on: a restored or loaded one keeps the time its clock ended at.
    const bool fed = options.feedConnected || options.bridgeConnected || options.replayFileOpen;
    // A text that is neither the last heartbeat nor the one written here is a new heartbeat. Its
    // arrival is stamped, as running on counts from that moment.
    if (text != state.lastTimeOfDayText && text != state.runOnText) {
        state.lastTimeOfDayText = text;
        state.lastTimeOfDayStamp = now;
        state.runOnText.clear();
    } else if (fed && !state.lastTimeOfDayText.isEmpty()) {
        if (const std::optional<double> received = timeOfDayValue(state.lastTimeOfDayText)) {
            const double value = now - state.lastTimeOfDayStamp + *received;
            // Taking off the whole days carries the clock past midnight: 23:59:58 received 5
            // seconds ago gives 0:00:03.
            session.TimeOfDayText = ClockTimeText(value - std::floor(value));
            // Remembered so that the next call does not take this text for a heartbeat and restart
            // the count from it.
            state.runOnText = session.TimeOfDayText;
        }
    }
    // A connected feed or an open replay keeps its own elapsed and remaining texts.
    if (session.StartDateTime > 0 && !options.replayFileOpen && !options.feedConnected)
        recomputeClock(session);
}

// Cell 2 of a race by title "To Go" or "LapsToGo"; no value leaves the cell as it was.
std::optional<QString> lapsToGo(TSessionInfo &session, const SessionStatusOptions &options,
                                const SessionStatusOrders &orders, SessionStatusEffects &effects)
{
    const QChar flag = FlagLetter(session.TrackStatus);
    const TCompetitorInfo *leader = leaderOf(orders.resultsOrder, orders.liveCompetitors);
    // The flag cases come first because they settle the count whatever kind of race it is. Under
    // white one lap is left: a leader with 49 laps gives "*1 / 50*".
    if (flag == u'W' && leader) {
        session.LapsToGo = 1;
        session.TotalLaps = leader->Laps + 1;
        return starred(1, session.TotalLaps);
    }
    if ((flag == u'C' || flag == u'K') && leader) {
        session.LapsToGo = 0;
        session.TotalLaps = leader->Laps;
        return starred(0, session.TotalLaps);
    }
    // An unflagged race that has already run counts as over; without a leader the known total
    // stays.
    if (flag == u'U' && session.ElapsedSeconds > 0) {
        session.LapsToGo = 0;
        if (leader)
            session.TotalLaps = leader->Laps;
        return starred(0, session.TotalLaps);
    }
    if (options.timedRace) {
        // When the time is up but two or more laps remain, the caller is asked to switch the race
        // type, and the cell keeps its text for this pass.
        if (session.TimeToGoSeconds <= 0 && session.LapsToGo >= 2) {
            effects.switchToTimeDistanceRace = true;
            return std::nullopt;
        }
        return starred(session.LeaderLapsToGo, qint64(session.LeaderLapsToGo) + session.LeaderLap);
    }

    // Distance and time/distance races: does the time run out before the laps?
    const double ticksPerSecond = 1000.0 * session.TicksPerMs;
    const TCompetitorInfo *displayLeader = leaderOf(orders.displayOrder, orders.displayCompetitors);
    const qint64 average = orders.leaderAverageLapTime;
    // Counted in ticks: 3600 seconds at 1 tick per ms less a leader's 3000000 leaves 600000.
    // Without a leader it is 0, which rules out the time limit below.
    const double remaining =
        displayLeader ? session.SessionLengthSeconds * ticksPerSecond - displayLeader->ElapsedTime : 0;
    // The time ends the race when the laps left, at the leader's average, need at least the
    // remaining ticks: with 600000 left and laps of 30000 that is from 20 laps on. A count of 0 or
    // above 65535 is not taken as a real distance, so the time decides then too.
    const bool timeRunsOut = options.timeDistanceRace && displayLeader && average > 0 &&
                             displayLeader->ElapsedTime > 0 && remaining > 0 &&
                             (session.LapsToGo == 0 || session.LapsToGo > 65535 ||
                              double(session.LapsToGo) * average >= remaining);
    if (!timeRunsOut) {
        // While a replay is viewed the recorded laps to go are kept.
        if (!options.replayViewing)
            session.LapsToGo = leader ? std::max(0, session.TotalLaps - leader->Laps) : session.TotalLaps;
        // No heartbeat has given the race's length (nor a row kept it): the laps are unknown, not over.
        if (session.TotalLaps < 1)
            return UnknownLapsText + QStringLiteral(" / ") + UnknownLapsText;
        return plain(session.LapsToGo, session.TotalLaps);
    }
    qint64 shown = session.LapsToGo;
    qint64 total = session.TotalLaps;
    // The estimate replaces the stored laps for display only; the session's fields stay as they
    // are. On lap 41 with 20 to go the total is 20 + 41 - 1 = 60.
    if (flag == u'G' || flag == u'U' || flag == u'Y') {
        shown = session.LeaderLapsToGo;
        total = shown + session.LeaderLap - 1;
    } else if (flag == u'R') {
        // Under red the laps come from the session clock, rounded up: 600 seconds at 35000 ticks a
        // lap is 17.1, so 18. The average is above 0 here, as timeRunsOut required it.
        shown = qint64(
            std::ceil((session.SessionLengthSeconds - session.ElapsedSeconds) * ticksPerSecond / average));
        total = shown + session.LeaderLap - 1;
    }
    // An estimate that reaches the set distance does not shorten the race, so the plain count
    // shows, as it does before the clock has started.
    if ((session.TotalLaps != 0 && session.LapsToGo != 0 && total >= session.TotalLaps) ||
        session.ElapsedSeconds <= 0)
        return plain(session.LapsToGo, session.TotalLaps);
    return starred(shown, total);
}

// Cells 3, 4 and 5 hold the green, yellow and red figures. The stored totals leave out the flag
// now flying, so its running time is added to its own cell; outside races yellow is counted in
// laps. The label and colours are chosen alongside and written to the state at the end.
void flagCells(TSessionInfo &session, const SessionStatusOptions &options, SessionStatusState &state)
{
    const bool race = session.RunType == u"R";
    const double E = session.ElapsedSeconds;
    const double F = session.FlagStartSeconds;
    const double green = session.GreenSeconds;
    const double yellow = session.YellowSeconds;
    const double red = session.RedSeconds;
    const double S = (session.TimeOfDay - session.StartDateTime) * SecondsPerDay;
    // With session time on and no red time stored, cell 5 shows the time since the start that is
    // neither green nor yellow, instead of the red total.
    const bool rest = options.sessionTime && session.StartDateTime > 0 && red == 0;
    const QString yellowLaps = QString::number(session.YellowLaps) + QStringLiteral(" L");
    std::array<QString, 6> &cells = state.cells;
    // The white flag branch needs FlagStatus to tell which flag the race runs under, so an empty
    // one is filled from the track status.
    if (session.FlagStatus.isEmpty())
        session.FlagStatus = session.TrackStatus;

    const QChar letter = FlagLetter(session.TrackStatus);
    QString label;
    TColor background = clWhite;
    TColor text = clBlack;
    if (letter == u'G') {
        label = QStringLiteral("GREEN");
        // E - F is the time since the flag came out: 600 stored, now at 1000, flag at 900 gives
        // 700.
        cells[3] = truncated(green + E - F);
        cells[4] = race ? rounded(yellow) : yellowLaps;
        // With 1000 seconds since the start, 700 green and 200 yellow, 100 are left; the floor at
        // 0 covers clocks that disagree.
        cells[5] = rest ? rounded(std::max(0.0, S - (green + E - F) - yellow)) : rounded(red);
    } else if (letter == u'Y') {
        label = QStringLiteral("YELLOW");
        cells[3] = rounded(green);
        cells[4] = race ? rounded(yellow + E - F - 1) : yellowLaps;
        cells[5] = rest ? rounded(std::max(0.0, S - (yellow + E - F) - green)) : rounded(red);
    } else if (letter == u'R') {
        label = QStringLiteral("RED");
        cells[3] = rounded(green);
        cells[4] = race ? rounded(yellow) : yellowLaps;
        cells[5] = rest ? rounded(std::max(0.0, S - green - yellow)) : truncated(S + red - F);
    } else if (letter == u'W') {
        // White does not stop the racing flag's time, so FlagStatus picks the label, the running
        // cell and a bright background.
        const QChar racing = FlagLetter(session.FlagStatus);
        if (racing == u'G') {
            label = QStringLiteral("GREEN");
            cells[3] = rounded(green + E - F - 1);
            cells[4] = race ? rounded(yellow) : yellowLaps;
            cells[5] = rounded(red);
            background = clLime;
        } else if (racing == u'Y') {
            label = QStringLiteral("YELLOW");
            cells[3] = rounded(green);
            cells[4] = race ? rounded(yellow + E - F - 1) : yellowLaps;
            cells[5] = rounded(red);
            background = clYellow;
        } else if (racing == u'R') {
            label = QStringLiteral("RED");
            cells[3] = rounded(green);
            cells[4] = race ? rounded(yellow) : yellowLaps;
            cells[5] = truncated(red + E - F);
            background = clRed;
            text = clWhite;
        } else {
            // The checkered flag after the white one, or no racing flag: the cells stay, and so does the
            // colour.
            label = racing == u'K' ? QStringLiteral("CHECKERED") : QString();
            background = state.background;
            // The text colour is worked out again from the kept background, so dark ones still get
            // white letters.
            text = background == clBlue || background == clRed || background == clBlack ? clWhite : clBlack;
        }
    } else {
        // A status with no known letter is shown as it stands, in black on white.
        label = letter == u'C'   ? QStringLiteral("COLD")
                : letter == u'K' ? QStringLiteral("CHECKERED")
                : letter == u'U' ? QStringLiteral("UNFLAGGED")
                                 : session.TrackStatus;
        cells[3] = rounded(green);
        cells[4] = rounded(yellow);
        cells[5] = rounded(red);
        if (letter == u'C') {
            background = clBlue;
            text = clWhite;
        } else if (letter == u'K') {
            background = clBlack;
            text = clWhite;
        } else if (letter == u'U') {
            background = clAqua;
        }
    }

    // The live status replaces the flag's name unless the session is in progress; it must come
    // before the replay mark, which is put in front of whatever label results.
    if (!options.replayViewing && options.liveSessionStatus != u"In Progress")
        label = options.liveSessionStatus;
    if (options.replayViewing)
        label = QStringLiteral("[REPLAY] ") + label;
    // Green, yellow and red end up as coloured letters on black. A live status of "CHECKERED"
    // keeps the white background, and the white flag keeps the bright one chosen above.
    if ((letter == u'G' || letter == u'Y' || letter == u'R') && label != u"CHECKERED") {
        background = clBlack;
        text = letter == u'G' ? clLime : letter == u'Y' ? clYellow : clRed;
    }
    state.label = label;
    state.background = background;
    state.textColor = text;
}

} // namespace

SessionStatusEffects UpdateSessionInfo(TSessionInfo &session, const SessionStatusOptions &options,
                                       const SessionStatusOrders &orders, double now,
                                       SessionStatusState &state)
{
    SessionStatusEffects effects;
    // The lap arithmetic multiplies by this rate, so it must be at least 1 before anything else
    // runs.
    if (session.TicksPerMs < 1)
        session.TicksPerMs = 1;
    runClock(session, options, now, state);
    std::array<QString, 6> &cells = state.cells;

    cells[0] = session.TimeOfDayText;
    // With session time on, the cell is measured from the time of day; otherwise it repeats the
    // elapsed text that runClock may just have rewritten.
    if (options.sessionTime && session.TimeOfDay > 0 && session.StartDateTime > 0)
        cells[1] = rounded((session.TimeOfDay - session.StartDateTime) * SecondsPerDay);
    else
        cells[1] = wholeSeconds(session.ElapsedText);

    const bool race = session.RunType == u"R";
    if (!race || options.toGoTitle == u"TimeToGo") {
        cells[2] = wholeSeconds(session.TimeToGoText);
    } else if (const std::optional<QString> text = lapsToGo(session, options, orders, effects)) {
        cells[2] = *text;
    }
    // Must follow lapsToGo, which can change TotalLaps; compared earlier, the change would be
    // noticed one call late.
    if (race && session.TotalLaps != state.lastTotalLaps)
        effects.recalculatePitWindows = true;
    state.lastTotalLaps = session.TotalLaps;

    // A cold live session shows its own label without touching the flag cells, while a replay goes
    // by its recorded flag. With no track status and no cold session, label and colours stay.
    if ((options.replayViewing || options.liveSessionStatus != u"COLD") && !session.TrackStatus.isEmpty()) {
        flagCells(session, options, state);
    } else if (options.liveSessionStatus == u"COLD") {
        state.label = QStringLiteral("COLD");
        state.background = clBlue;
        state.textColor = clWhite;
    }

    // Comes after flagCells so that the placeholders replace the flag times in oval qualifying.
    if (options.oval && session.RunType == u"Q") {
        for (int column = 3; column < 6; ++column)
            cells[column] = QStringLiteral("--.---");
    }
    return effects;
}

TColor SessionStatusBackground(int column, const QString &text)
{
    switch (column) {
    case 0:
        return clSilver;
    case 1:
        return clWhite;
    case 2:
        // Red marks a value that is not available, blue a starred count from lapsToGo.
        return text == u"N/A" ? clRed : text.contains(u'*') ? clBlue : clSilver;
    case 3:
        return clLime;
    case 4:
        return clYellow;
    case 5:
        return clRed;
    default:
        return clWhite;
    }
}

// Goes by the colour alone, so it suits the result of SessionStatusBackground for each column.
TColor SessionStatusTextColor(TColor background)
{
    return background == clRed || background == clBlue ? clWhite : clBlack;
}

QString ToGoTitleAfterClick(const QString &title, bool race)
{
    if (!race)
        return QStringLiteral("TimeToGo");
    // In a race a title other than "LapsToGo", such as "To Go", moves to "LapsToGo" first.
    return title == u"LapsToGo" ? QStringLiteral("TimeToGo") : QStringLiteral("LapsToGo");
}

QString DrawCellErrorCaption(int column, int row, const QRect &rect)
{
    return QStringLiteral("DrawCell error: [%1,%2 RECT(%3,%4,%5,%6)")
        .arg(column)
        .arg(row)
        .arg(rect.left())
        .arg(rect.top())
        .arg(rect.left() + rect.width())
        .arg(rect.top() + rect.height());
}

// Wraps a styler so that an exception from it costs one cell its style and does not reach the
// painting code. The returned styler owns all three functions. `cellRect` and `failed` run inside
// the handler, so an exception they throw does get out.
CellStyler GuardedCellStyler(CellStyler styler, std::function<QRect(int column, int row)> cellRect,
                             std::function<void(const QString &caption)> failed)
{
    return [styler = std::move(styler), cellRect = std::move(cellRect),
            failed = std::move(failed)](const GridModel &grid, int column, int row) {
        try {
            return styler(grid, column, row);
        } catch (...) {
            failed(DrawCellErrorCaption(column, row, cellRect(column, row)));
        }
        // The fallback still shows the cell's text, centred and with default colours.
        CellStyle plain;
        plain.text = grid.cell(column, row);
        plain.alignment = Qt::AlignCenter;
        return plain;
    };
}
