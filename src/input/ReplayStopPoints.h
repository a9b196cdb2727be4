#pragma once

#include <QString>
#include <QStringList>

struct TSessionInfo;

// Where a replay pauses by itself (Play Until) or where a jump ends (Jump To): a lap, an elapsed time, a
// time of day and a flag, any of them at once. Each is cleared when it is reached.
struct ReplayStopPoints
{
    int lap = -1;       // the leader's lap in progress; -1: none
    int elapsed = -1;   // session elapsed time, whole seconds; -1: none
    int timeOfDay = -1; // whole seconds since midnight; -1: none
    QString flag;       // empty: none

    enum class Kind { TimeOfDay, Elapsed, Flag, Lap };

    // The text the stop-point boxes propose: the lap, else the elapsed time, else the time of day, else the
    // flag (the later one wins when several are set).
    QString defaultText() const;
    // Reads a typed stop point into its own field and leaves the others: "TOD=h:mm:ss" a time of day, any
    // other text with ":" an elapsed time, a text starting with C, G, K, R or Y a flag, else a lap number. A
    // text of its kind that cannot be read sets that field to none.
    Kind parse(const QString &text);
    // The messages of the stop points the session has reached, in the order they are tested (lap, elapsed
    // time, flag, time of day); each reached point is cleared. `took` is the time text each message ends
    // with.
    QStringList takeReached(const TSessionInfo &session, const QString &took);
};

// Whether the stop flag matches the session's flag, both in upper case: a single letter matches the first
// letter of the status, and any flag matches the whole status.
bool StopFlagMatches(const QString &flag, const QString &trackStatus);

// A duration as "h:nn:ss.zzz".
QString ReplayDurationText(qint64 milliseconds);
