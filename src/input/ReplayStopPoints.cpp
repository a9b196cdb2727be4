/*
 * Turns typed text into stop points and compares them with the session. parse fills one field,
 * using -1 or an empty flag for none; takeReached reports a reached point and sets its field back
 * to none, so it fires once.
 */
#include "input/ReplayStopPoints.h"

#include "common/TimeText.h"
#include "session/SessionInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// Whole seconds of a typed time, or -1 when the text is no time: the time reader gives 0 for unreadable
// text, so a zero is taken only from digits and separators.
int timeTextSeconds(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qint32 ms = TimeTextToMs(trimmed);
    if (ms == 0) {
        // all_of is true for an empty range, so empty text needs its own test to count as
        // unreadable.
        const bool digitsOnly =
            !trimmed.isEmpty() && std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) {
                return c.isDigit() || c == u':' || c == u'.' || c == u',';
            });
        return digitsOnly ? 0 : -1;
    }
    // Rounds to the nearest second: 90500 ms becomes 91.
    return int(std::lround(ms / 1000.0));
}

} // namespace

QString ReplayStopPoints::defaultText() const
{
    QString text;
    if (lap >= 0)
        text = QString::number(lap);
    if (elapsed >= 0)
        text = SecondsToTimeText(elapsed, true, 0);
    if (timeOfDay >= 0)
        text = SecondsToTimeText(timeOfDay, true, 0);
    if (!flag.isEmpty())
        text = flag;
    return text;
}

ReplayStopPoints::Kind ReplayStopPoints::parse(const QString &text)
{
    // Tested before the colon, which a time of day contains too. "TOD=14:30:00" loses its
    // four-character prefix and is stored as 52200.
    if (text.contains(QStringLiteral("TOD="))) {
        QString rest = text;
        rest.remove(rest.indexOf(QStringLiteral("TOD=")), 4);
        timeOfDay = timeTextSeconds(rest);
        return Kind::TimeOfDay;
    }
    if (text.contains(u':')) {
        elapsed = timeTextSeconds(text);
        return Kind::Elapsed;
    }
    // The first character alone decides, and it must be a capital; the whole text is kept as the
    // flag.
    if (!text.isEmpty() && QStringLiteral("CGKRY").contains(text.front())) {
        flag = text;
        return Kind::Flag;
    }
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    lap = ok ? number : -1;
    return Kind::Lap;
}

QStringList ReplayStopPoints::takeReached(const TSessionInfo &session, const QString &took)
{
    QStringList messages;
    const QString tail = QStringLiteral(". ") + took + u'.';
    if (lap >= 0 && lap == session.LeaderLap) {
        messages << QStringLiteral("Replay paused on Lap ") + QString::number(lap) + tail;
        lap = -1;
    }
    // Times count as reached when at or past the point, because the session may step over the
    // exact second.
    if (elapsed >= 0 && elapsed <= session.ElapsedSeconds) {
        messages << QStringLiteral("Replay paused at ") + SecondsToTimeText(elapsed, true, 0) + tail;
        elapsed = -1;
    }
    if (!flag.isEmpty() && !session.TrackStatus.isEmpty() && StopFlagMatches(flag, session.TrackStatus)) {
        messages << QStringLiteral("Replay paused at Flag=") + flag + tail;
        flag.clear();
    }
    // Widening comes first, so the whole product is computed in 64 bits.
    if (timeOfDay >= 0 && qint64(timeOfDay) * 1000 * session.TicksPerMs <= session.TimeOfDayTicks) {
        messages << QStringLiteral("Replay paused at ") + SecondsToTimeText(timeOfDay, true, 0) + tail;
        timeOfDay = -1;
    }
    return messages;
}

bool StopFlagMatches(const QString &flag, const QString &trackStatus)
{
    const QString f = flag.toUpper();
    const QString s = trackStatus.toUpper();
    // "Y" matches "Yellow" by its first letter, while "Ye" would have to equal the whole status.
    if (f.size() == 1 && !s.isEmpty() && f.front() == s.front())
        return true;
    return f == s;
}

QString ReplayDurationText(qint64 milliseconds)
{
    // A negative duration counts as zero. 3725042 ms gives "1:02:05.042", and the hours are not
    // wrapped at 24.
    const qint64 ms = std::max<qint64>(milliseconds, 0);
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3600000)
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}
