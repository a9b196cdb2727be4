#pragma once

#include "session/CompetitorInfo.h"
#include "session/FlagRecords.h"
#include "session/SessionInfo.h"
#include "session/TrackRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

// The `$`-line feed as this program serves it again: each function builds one whole line (fields separated
// by the broken bar, byte 0xA6, ending CR LF) from the model values it is given, in the layout the feed's
// own decoder reads. Numbers are upper-case hexadecimal without leading zeros, in the width the decoder
// reads each field: a negative value as the two's complement of that width (eight digits for a 32-bit
// field, whatever the model's width), a 64-bit value beyond a 32-bit field taking the nearest limit. Texts
// are Windows-1252 as the feed's, decimals always carry ".".
namespace ZekloLines {

// One row of the bridge's track-temperature table.
struct TrackTemperature
{
    QString loopName;
    double fahrenheit = 0;
};

QByteArray hex(qint32 value);
QByteArray hex64(qint64 value);
// Seconds as ticks of the session (milliseconds times its ticks per millisecond), truncated.
qint64 ticks(double seconds, const TSessionInfo &session);
// A date-time value (days since 1899-12-30) as seconds since 1970-01-01, truncated.
qint64 unixSeconds(double dateTimeValue);
// The heartbeats' status letter: "U" warming up, "K" chequered, "C" cold, else the flag.
QString statusLetter(const TSessionInfo &session);
// Miles as whole inches, truncated.
qint64 inches(double miles);
// The compass sector of a wind direction text ("N" = 8 ... "NNW" = 248); 0 for any other text.
int windSector(const QString &direction);

QByteArray version();
QByteArray run(const TSessionInfo &session);
QByteArray track(const TTrackData &track, const TSessionInfo &session);
QByteArray trackTimelines(const TTrackData &track, const TSessionInfo &session);
QByteArray flag(const TFlagInfo &period, const TSessionInfo &session);
QByteArray weather(const TSessionInfo &session, const QList<TrackTemperature> &temperatures);
// Empty for a competitor without a number.
QByteArray entry(const TCompetitorInfo &car, const TSessionInfo &session);
QByteArray liveRank(const TCompetitorInfo &car, const TSessionInfo &session);
QByteArray completedLap(const TCompetitorInfo &car, const TSessionInfo &session);
// The same line with the values of one of the car's laps.
QByteArray completedLap(const TCompetitorInfo &car, const TLapTimes &lap, const TSessionInfo &session);
// Empty without a section name or a time of at least one tick. The transponder is the car's: the decoder
// finds the car by number and transponder. The lap field is the number of laps the car had completed, the
// lap minus one, never below 0: a reader whose session clock runs (its heartbeats give it one) files the
// section in its lap, one without a clock a lap early.
QByteArray section(const QString &number, qint32 transponder, const TSectionTimes &time,
                   const TSessionInfo &session);
// Empty without a timeline name or a time of day. The transponder is the car's, as for a section.
QByteArray lineCrossing(const TCrossingInfo &crossing, qint32 transponder, const TSessionInfo &session);
QByteArray overallResults(const TCompetitorInfo &car, const TSessionInfo &session);
// `now` is the current UTC time, used when the session has no clock yet.
QByteArray heartbeat(quint64 counter, const TSessionInfo &session, const QDateTime &now);
QByteArray seriesHeartbeat(quint64 counter, const TSessionInfo &session, const TTrackData &track);
QByteArray message(quint64 counter, const TSessionInfo &session);
QByteArray invalidLap(const TCompetitorInfo &car, const TLapTimes &lap, const TSessionInfo &session);
QByteArray deletedLap(const TCompetitorInfo &car, const TLapTimes &lap, const TSessionInfo &session);
// The car's current telemetry ($P, 59 fields): decimal numbers with "." and up to 15 significant digits
// whatever the locale, Booleans as "1" or "0", the sample's time of day as "h:mm:ss.zzz".
QByteArray telemetry(const TCompetitorInfo &car);

} // namespace ZekloLines
