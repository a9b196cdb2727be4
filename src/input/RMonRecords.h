#pragma once

#include "session/CompetitorInfo.h"
#include "session/SessionInfo.h"
#include "session/TrackRecords.h"

#include <QByteArray>
#include <QDateTime>

// The session as comma-separated records in the style of the RMonitor timing protocol ($A competitor, $B
// run, $C class, $F heartbeat, $G race position, $H best-lap position, $I initialisation, $J passing) and
// three records of this program ($D competitor times, $L line crossing, $T track). Each function builds
// one whole record ending CR LF, text in UTF-8, which that protocol's clients read. Clients split at every
// comma, quoted or not, so a comma inside a text goes out as a blank; counts and positions are never
// negative; times and dates always carry ".", ":" and "/".
namespace RMonRecords {

// Double quotes removed, then enclosed in double quotes.
QByteArray quoted(const QString &text);
// Enclosed in double quotes as it is (the $L and $T records).
QByteArray enclosed(const QString &text);
// A tick count as a quoted time "hh:mm:ss" with 4 decimals at ten ticks per millisecond, else 3.
QByteArray time(qint64 ticks, const TSessionInfo &session);
// The protocol's six-character flag word for a flag letter: "Green ", "Yellow", "Red   ", "Finish" or
// six blanks.
QByteArray flagWord(const QString &letter);

// The kind of a crossed timeline: "POP", "PIP", "SFT", "SFP", or the name itself ("x" appended to a name
// that would read as one of those).
QString crossingKind(const QString &timeline, const TTrackData &track, const QString &pitOut,
                     const QString &pitIn);

// Positions over the competitors: 1 plus the number of cars ahead.
int raceRankOf(const TCompetitorInfo &car, int index, const ArrayOfCompetitors &competitors);
int bestLapRankOf(const TCompetitorInfo &car, int index, const ArrayOfCompetitors &competitors);

// Empty for a competitor without a number, a session without a venue or a class index off the list.
QByteArray competitor(const TCompetitorInfo &car);
QByteArray run(const TSessionInfo &session);
QByteArray classRecord(int index, const QString &name);
QByteArray competitorTimes(const TCompetitorInfo &car, const TSessionInfo &session);
QByteArray heartbeat(const TSessionInfo &session);
QByteArray racePosition(const TCompetitorInfo &car, int position, const TSessionInfo &session);
QByteArray bestLapPosition(const TCompetitorInfo &car, int position, const TSessionInfo &session);
// `now` is the local time, used while the session has no clock.
QByteArray init(const TSessionInfo &session, const QDateTime &now);
QByteArray passing(const TCompetitorInfo &car, const TLapTimes &lap, const TSessionInfo &session);
QByteArray lineCrossing(const TCrossingInfo &crossing, const QString &kind, const TSessionInfo &session);
QByteArray track(const TTrackData &track);

// Value maps the bridge client's decoders use: a flag-state index (0 "Green" ... 6 "WARM", else "UNKNOWN"),
// its letter (0 "G" ... 5 "C", else "U") and a tyre letter's index ("P" 0, "A" 1, "W" 2, else 3).
QString flagStateText(int index);
QString flagStateLetter(int index);
int tireTypeIndex(const QString &tire);

} // namespace RMonRecords
