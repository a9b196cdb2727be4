/*
 * Corrects the live session record by hand, one status column at a time. SetSessionDuration picks
 * the case for the column, and the helpers show input boxes prefilled from the record and write
 * the answers straight into it. Values that depend on an answer, such as the start date-time, the
 * green laps and the green time, are derived again in the same step. The flag-lap recount also
 * reads the shared LapOrderTable.
 */
#include "mainwindow/status/SessionStatusDialogs.h"

#include "common/DateTimeValue.h"
#include "common/TimeText.h"
#include "platform/Dialogs.h"
#include "session/ModelGlobals.h"
#include "session/SessionInfo.h"

#include <cmath>
#include <limits>

namespace {

QString compact(double seconds, int decimals)
{
    return SecondsToTimeText(seconds, true, decimals);
}

// An input box; a cancelled box gives its default.
bool askInteger(const QString &title, const QString &prompt, int32_t &field)
{
    bool ok = false;
    // toInt fails on empty text, on "12.5" and on a number outside int, and the field then keeps
    // its value. A cancelled box sends the old value through the same conversion, so it also
    // returns true.
    const int value = Dialogs::current().inputBox(title, prompt, QString::number(field)).trimmed().toInt(&ok);
    if (ok)
        field = value;
    return ok;
}

void setStartTime(const QString &caption, TSessionInfo &session, double today)
{
    // TicksPerMs counts as at least 1, so the divisions below never meet zero. With 10 ticks per
    // ms, a start at 10:00:00 is 36000 s or 360000000 ticks.
    const double ticksPerSecond = 1000.0 * std::max(session.TicksPerMs, 1);
    const QString answer =
        Dialogs::current().inputBox(caption, QStringLiteral("Enter Session Start Time (h:mm:ss)"),
                                    compact(session.StartTime / ticksPerSecond, 3));
    const double ticks = std::round(TimeTextToSeconds(answer) * ticksPerSecond);
    // StartTime is a 32-bit tick count and converting a larger double to it is undefined, so an
    // answer out of range changes neither start field.
    if (ticks < std::numeric_limits<int32_t>::min() || ticks > std::numeric_limits<int32_t>::max())
        return;
    session.StartTime = int32_t(ticks);
    session.StartDateTime = today + session.StartTime / ticksPerSecond / SecondsPerDay;
}

void recountFlagLaps(TSessionInfo &session)
{
    session.GreenLaps = 0;
    session.YellowLaps = 0;
    for (qsizetype lap = 1; lap < LapOrderTable.size(); ++lap) {
        const auto &order = LapOrderTable[lap];
        // The flag is read from order[1], so a lap with fewer than two entries has none to give
        // and counts for neither colour.
        if (order.size() < 2)
            continue;
        const QString &flag = order[1].TrackStatus;
        if (flag.startsWith(u'Y'))
            ++session.YellowLaps;
        else if (flag.startsWith(u'G'))
            ++session.GreenLaps;
    }
}

void setFlagTimes(TSessionInfo &session)
{
    const int decimals = session.Decimals;
    session.GreenSeconds = TimeTextToSeconds(Dialogs::current().inputBox(
        QStringLiteral("Set Green Time"), QStringLiteral("Enter Green Time in h:mm:ss.zzz format"),
        compact(session.GreenSeconds, decimals)));
    // Each default is what the earlier answers leave over, so the order of the boxes matters: at
    // 600 s elapsed with 400 s entered as green, yellow is offered 200 s, and accepting that
    // offers 0 s for red.
    session.YellowSeconds = TimeTextToSeconds(Dialogs::current().inputBox(
        QStringLiteral("Set Yellow Time"), QStringLiteral("Enter Yellow Time in h:mm:ss.zzz format"),
        compact(session.ElapsedSeconds - session.GreenSeconds, decimals)));
    session.RedSeconds = TimeTextToSeconds(Dialogs::current().inputBox(
        QStringLiteral("Set Red Time"), QStringLiteral("Enter Red Time in h:mm:ss.zzz format"),
        compact(session.ElapsedSeconds - session.GreenSeconds - session.YellowSeconds, decimals)));
    // Green is finally the remainder, whatever was typed for it. With a flag start of 550 s, 150 s
    // yellow and 20 s red it becomes 380 s.
    if (session.FlagStartSeconds == 0) {
        session.FlagStartSeconds = std::max(0.0, session.ElapsedSeconds - 1);
        session.GreenSeconds = session.ElapsedSeconds - session.YellowSeconds - session.RedSeconds;
    } else {
        session.GreenSeconds = session.FlagStartSeconds - session.YellowSeconds - session.RedSeconds;
    }
}

} // namespace

void SetSessionDuration(int column, const QString &title, TSessionInfo &session, double today,
                        const std::function<void()> &refreshCars)
{
    const QString caption = u'[' + QString::number(column) + QStringLiteral("] ") + title;
    switch (column) {
    case 1:
        setStartTime(caption, session, today);
        return;
    case 2:
        session.SessionLengthSeconds = TimeTextToSeconds(
            Dialogs::current().inputBox(caption, QStringLiteral("Enter Session Duration (h:mm:ss)"),
                                        compact(session.SessionLengthSeconds, 3)));
        if (session.RunType == u"R")
            askInteger(caption, QStringLiteral("Enter Total Laps (Laps)"), session.TotalLaps);
        // An empty std::function throws when called, hence the test. The call comes last so that
        // it sees the new duration and laps.
        if (refreshCars)
            refreshCars();
        return;
    case 3:
        if (Dialogs::current().confirm(QStringLiteral("Reset Flag Times?"))) {
            session.GreenSeconds = 0;
            session.YellowSeconds = 0;
            session.RedSeconds = 0;
        }
        if (Dialogs::current().confirm(QStringLiteral("Reset Lap Counts?")))
            recountFlagLaps(session);
        return;
    case 4:
        // Green laps follow from the yellow ones: with LeaderLap 50 and 8 yellow laps, 41 are
        // green.
        if (askInteger(QStringLiteral("Set Yellow Laps"), QStringLiteral("Enter Number of Yellow Laps in race."),
                       session.YellowLaps))
            session.GreenLaps = session.LeaderLap - session.YellowLaps - 1;
        return;
    case 5:
        setFlagTimes(session);
        return;
    default:
        return;
    }
}
