/*
 * Turns model values into lines of the feed, with no state kept between calls. Most builders chain
 * their fields onto a Line, which puts the separator before each one, and close it with end;
 * version is a fixed literal and telemetry joins a list of numbered fields. A reader knows a field
 * only by its position, so a missing value still has to be written as an empty or zero field, and
 * reordering a chain changes the format. entry, section and lineCrossing return an empty array
 * when the record lacks what they need, so their callers must expect one.
 */
#include "input/ZekloLines.h"

#include "common/DateTimeValue.h"
#include "common/Saturate.h"
#include "common/Units.h"
#include "feed/FeedText.h"

#include <cmath>

namespace ZekloLines {

namespace {

// The overall results line carries this many lap times, however many the car's list holds.
constexpr int QualifyingLapCount = 5;
constexpr qint64 WholeDayMs = 86400000;

// A line under construction: "$" and the letter, the mode, then the fields given.
class Line
{
public:
    // The type opens the line without a separator and the mode follows as the first added field,
    // so "$C" and "U" give the two parts joined by one broken bar.
    Line(const char *type, const char *mode)
        : m_bytes(type)
    {
        add(QByteArray(mode));
    }
    // The separator goes in front of the field, so an empty field still takes up its place and the
    // line never ends in a stray separator after a filled one. Returning the line itself allows
    // the chains below.
    Line &add(const QByteArray &field)
    {
        m_bytes += '\xa6';
        m_bytes += field;
        return *this;
    }
    Line &text(const QString &value) { return add(toFeedText(value)); }
    Line &dec(qint64 value) { return add(QByteArray::number(value)); }
    // The member functions hide the namespace functions of the same name, so the qualification is
    // needed to reach the formatter instead of calling this member again.
    Line &hex(qint32 value) { return add(ZekloLines::hex(value)); }
    // A 64-bit value of the model in a field the decoder reads as 32 bits: eight digits at most.
    Line &hex32(qint64 value) { return add(ZekloLines::hex(SaturatingNarrow<qint32>(value))); }
    Line &hex64(qint64 value) { return add(ZekloLines::hex64(value)); }
    // Returns a copy with the line ending and leaves the line under construction as it was.
    QByteArray end() const { return m_bytes + "\r\n"; }

private:
    QByteArray m_bytes;
};

// Three decimals are written even for a whole number: 2.5 becomes 2.500. QByteArray::number
// ignores the locale, so the decimal sign stays a point.
QByteArray fixed3(double value)
{
    return QByteArray::number(value, 'f', 3);
}

qint64 trunc64(double value)
{
    return SaturatingTrunc<qint64>(value);
}

// The fields of a completed lap that come from the lap or from the car.
struct LapValues
{
    // Both completedLap overloads fill this struct by position. A member added or moved here must
    // be added or moved in their lists too, since two swapped integers would still compile.
    qint32 lap;
    qint32 rank;
    qint64 elapsed;
    qint64 lapTime;
    qint64 timeBehindLeader;
    qint32 lapsBehindLeader;
    qint64 timeBehindPreceding;
    qint32 lapsBehindPreceding;
    qint32 overallRank;
    QString status;
    QString trackStatus;
    QString driver;
};

// Shared by both completedLap overloads. Whatever comes from v may belong to an earlier lap, while
// the fields read from car, such as the fastest lap, pit stops and laps led, are its current
// values even when an old lap is sent.
QByteArray completedLapLine(const TCompetitorInfo &car, const LapValues &v, const TSessionInfo &session)
{
    // The first field joins the result id and the lap, the lap padded to four digits so that the
    // two can be told apart: result id 18 and lap 10 give 12000A.
    return Line("$C", "U")
        .add(hex(car.ResultId) + hex(v.lap).rightJustified(4, '0'))
        .text(session.SessionCode)
        .hex(v.rank)
        .text(car.Number)
        .hex(car.TransponderID)
        .hex(v.lap)
        .hex32(v.elapsed)
        .hex32(v.lapTime)
        .text(car.LapStatus)
        .hex32(car.FastTime)
        .hex(car.FastLap)
        .hex32(v.timeBehindLeader)
        .hex(v.lapsBehindLeader)
        .hex32(v.timeBehindPreceding)
        .hex(v.lapsBehindPreceding)
        .hex(v.overallRank)
        .hex32(car.OverallBestTime)
        .text(v.status)
        .text(v.trackStatus)
        .hex32(car.PitStops)
        .hex32(car.LastPitLap)
        .hex32(car.StartPosition)
        .hex32(car.LapsLed)
        .text(v.driver)
        .hex(car.PushToPass)
        .end();
}

} // namespace

// The cast to unsigned gives a negative value its two's complement: -1 becomes FFFFFFFF, while 255
// is simply FF.
QByteArray hex(qint32 value)
{
    return QByteArray::number(quint32(value), 16).toUpper();
}

// As hex, but a negative value fills sixteen digits: -1 becomes sixteen F. It suits only fields
// that the decoder reads as 64 bits.
QByteArray hex64(qint64 value)
{
    return QByteArray::number(quint64(value), 16).toUpper();
}

qint64 inches(double miles)
{
    return trunc64(miles * InchesPerMile);
}

// The session status is tested before the flag, so a chequered session reports K whatever the
// track status says. The comparisons are exact and case-sensitive; any other status passes the
// track status through unchanged.
QString statusLetter(const TSessionInfo &session)
{
    if (session.SessionStatus == u"WARM")
        return QStringLiteral("U");
    if (session.SessionStatus == u"CHECKERED")
        return QStringLiteral("K");
    if (session.SessionStatus == u"COLD")
        return QStringLiteral("C");
    return session.TrackStatus;
}

// The fraction is cut only after scaling, so parts of a second survive: 1.5 seconds at 10 ticks
// per millisecond give 15000.
qint64 ticks(double seconds, const TSessionInfo &session)
{
    return trunc64(seconds * 1000.0 * session.TicksPerMs);
}

// The whole part of the value counts days and the fraction is the time of day: half a day past the
// epoch gives 43200. An unset value of 0 would come out negative, which is why heartbeat tests for
// it first.
qint64 unixSeconds(double dateTimeValue)
{
    return trunc64((dateTimeValue - UnixEpochDays) * 86400.0);
}

// Each of the sixteen directions covers 16 steps of a 256-step circle and is reported by its
// middle: E has index 4 and gives 4 * 16 + 8 = 72. No direction yields 0, so 0 is free to stand
// for an unknown text. The match is exact, upper case included.
int windSector(const QString &direction)
{
    static const char *const compass[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                          "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    for (int i = 0; i < 16; ++i)
        if (direction == QLatin1String(compass[i]))
            return i * 16 + 8;
    return 0;
}

QByteArray version()
{
    // The literal is split wherever a digit follows the separator. A hexadecimal escape takes in
    // every hexadecimal digit after it, so an unsplit "\xa61" would be read as one longer escape
    // instead of the separator and a 1.
    return QByteArrayLiteral("$V\xa6R\xa6"
                             "1\xa6O.D\xa6"
                             "1\xa6"
                             "3\xa6Odran Zeklo Feed by Zembrit\r\n");
}

QByteArray run(const TSessionInfo &session)
{
    return Line("$R", "U")
        .add("000")
        .text(session.SessionCode)
        .text(session.EventName)
        .text(session.EventShortName)
        .text(session.RunName)
        .text(session.RunType)
        .hex(session.StartTime)
        .end();
}

QByteArray track(const TTrackData &track, const TSessionInfo &session)
{
    Line line("$T", "U");
    line.hex(track.TrackIndex)
        .text(session.SessionCode)
        .text(track.TrackName)
        .text(track.Venue)
        .add(fixed3(track.TrackLength))
        .hex(qint32(track.SectionList.size()));
    // Each section adds four fields, and the section count written just before tells a reader how
    // many groups follow. The length in inches is decimal, unlike the count.
    for (const TSectionData &section : track.SectionList)
        line.text(section.Name).dec(inches(section.Length)).text(section.Start).text(section.End);
    return line.end();
}

QByteArray trackTimelines(const TTrackData &track, const TSessionInfo &session)
{
    // The track length goes out here with up to 15 significant digits, where the track line rounds
    // it to three decimals.
    Line line("$U", "U");
    line.add("0")
        .text(session.SessionCode)
        .text(track.TrackName)
        .text(track.Venue)
        .add(QByteArray::number(track.TrackLength, 'g', 15))
        .hex(qint32(track.TimeLines.size()));
    for (const TTimeLine &timeline : track.TimeLines) {
        // Both the track's control line and the pit control line are marked, by an asterisk
        // appended to the name. The model's own names stay unmarked.
        const bool controlLine = timeline.Name == track.ControlLine || timeline.Name == track.PitControlLine;
        // Three fields per timeline: name, P for pit or T for track, and the distance. The lap
        // distance is held in metres and is turned into miles first because inches expects miles.
        line.text(controlLine ? timeline.Name + u'*' : timeline.Name)
            .add(timeline.Pit ? "P" : "T")
            .dec(inches(timeline.LapDistance / MetresPerMile));
    }
    return line.end();
}

QByteArray flag(const TFlagInfo &period, const TSessionInfo &session)
{
    // The green, yellow and red times use the 64-bit form and so are not limited to 32 bits,
    // unlike the counts beside them.
    return Line("$F", "U")
        .hex(period.IDX)
        .text(session.SessionCode)
        .text(period.TrackStatus)
        .hex(period.LeaderLap)
        .hex64(period.GreenTime)
        .hex(period.GreenLaps)
        .hex64(period.YellowTime)
        .hex(period.YellowLaps)
        .hex64(period.RedTime)
        .hex(period.NumYellows)
        .text(period.Leader)
        .hex(period.LeadChanges)
        .add(fixed3(period.AverageSpeed))
        .end();
}

QByteArray weather(const TSessionInfo &session, const QList<TrackTemperature> &temperatures)
{
    // Fractions are kept by scaling before the cut: a humidity of 45.5 becomes 4550 and goes out
    // as 11C6. Humidity and pressure are multiplied by 100, whereas ambient temperature and wind
    // speed lose their fraction.
    Line line("$W", "U");
    line.add("0")
        .text(session.SessionCode)
        .hex32(ticks(session.ElapsedSeconds, session))
        .hex32(trunc64(session.AmbTemp))
        .hex32(trunc64(session.Humidity * 100.0))
        .hex32(trunc64(session.Pressure * 100.0))
        .hex32(trunc64(session.WindSpeed))
        .hex(windSector(session.WindDirection))
        .dec(temperatures.size());
    // Two fields per row, with the temperature in tenths of a degree: 98.5 becomes 985, sent as
    // 3D9. The number of rows, written before them, is decimal.
    for (const TrackTemperature &row : temperatures)
        line.text(row.loopName).hex32(trunc64(row.fahrenheit * 10.0));
    // These two follow the rows, so their position depends on the row count.
    return line.hex32(trunc64(session.HeatIndex)).hex32(trunc64(session.DewPoint)).end();
}

QByteArray entry(const TCompetitorInfo &car, const TSessionInfo &session)
{
    // Without a number the line could not name its car, so nothing is built.
    if (car.Number.isEmpty())
        return {};
    Line line("$E", "U");
    // The count field holds the number of texts minus one: three texts are announced as 2. It
    // stays at 0 for an empty list.
    line.hex(car.TransponderID)
        .text(session.SessionCode)
        .text(car.Number)
        .hex(car.TransponderID)
        .text(car.Driver)
        .hex32(car.StartPosition)
        .hex32(std::max<qint64>(car.TextList.size() - 1, 0));
    // An empty list still writes one empty text, matching a count field of 0, which stands for one
    // text.
    if (car.TextList.isEmpty())
        line.add({});
    for (const QString &text : car.TextList)
        line.text(text);
    return line.end();
}

QByteArray liveRank(const TCompetitorInfo &car, const TSessionInfo &session)
{
    return Line("$Y", "U")
        .hex(car.TransponderID)
        .text(session.SessionCode)
        .text(car.Number)
        .hex(car.TrackPosition)
        .hex32(car.TimeBLeader)
        .hex(car.GapOnTrack)
        .add("0") // the decoder reads all three numbers after the rank (and uses none): none may be empty
        .end();
}

// Describes the lap the car is on record with now, taking every value from the car itself.
QByteArray completedLap(const TCompetitorInfo &car, const TSessionInfo &session)
{
    return completedLapLine(car,
                            {car.Laps, car.Rank, car.ElapsedTime, car.LapTime, car.TimeBLeader,
                             car.LapsBLeader, car.TimeBPrec, car.LapsBPrec, car.OverallRank, car.Status,
                             car.TrackStatus, car.Driver},
                            session);
}

// Lap number, rank, times and the two statuses come from the lap; the overall rank is the car's
// current one. A lap stored without a driver takes the car's.
QByteArray completedLap(const TCompetitorInfo &car, const TLapTimes &lap, const TSessionInfo &session)
{
    // A lap keeps its gaps only as texts: the numbers of the car stand in for them.
    return completedLapLine(car,
                            {lap.Lap, lap.Rank, lap.ElapsedTime, lap.LapTime, car.TimeBLeader,
                             car.LapsBLeader, car.TimeBPrec, car.LapsBPrec, car.OverallRank, lap.LapStatus,
                             lap.TrackStatus, lap.Driver.isEmpty() ? car.Driver : lap.Driver},
                            session);
}

QByteArray section(const QString &number, qint32 transponder, const TSectionTimes &time,
                   const TSessionInfo &session)
{
    // A section time under one tick is treated as not measured, and the caller gets an empty
    // array.
    if (time.Section.isEmpty() || time.SectionTime < 1)
        return {};
    // Never below 0: no car has completed fewer laps, and a reader without a clock refuses eight F.
    const auto lap = qint32(std::max<qint64>(0, qint64(time.Lap) - 1));
    // With the lap lowered by one, lap 12 goes out as B, and laps 0 and 1 both go out as 0.
    return Line("$S", "U")
        .add("0")
        .text(session.SessionCode)
        .text(number)
        .hex(transponder)
        .text(time.Section)
        .hex32(time.ElapsedTime)
        .hex32(time.SectionTime)
        .hex(lap)
        .end();
}

QByteArray lineCrossing(const TCrossingInfo &crossing, qint32 transponder, const TSessionInfo &session)
{
    // The time of day only decides whether the crossing counts as recorded; the line itself
    // carries the elapsed time.
    if (crossing.TimeLine.isEmpty() || crossing.TOD <= 0)
        return {};
    // Never the text "-1", which would make the decoder read the time as a date-time stamp: no transponder
    // goes out as eight F, which reads back as none.
    return Line("$L", "U")
        .add("0")
        .text(session.SessionCode)
        .text(crossing.Number)
        .hex(transponder)
        .text(crossing.TimeLine)
        .text(crossing.Source)
        .hex32(crossing.ElapsedTime) // nine digits or more would be read as a time stamp
        .text(crossing.TrackStatus)
        .text(crossing.CrossingStatus)
        .end();
}

QByteArray overallResults(const TCompetitorInfo &car, const TSessionInfo &session)
{
    Line line("$O", "U");
    // The laps open the line padded to four digits, so 10 laps read 000A, and appear again further
    // on without padding.
    line.add(hex(car.Laps).rightJustified(4, '0'))
        .text(session.SessionCode)
        .hex(car.TransponderID)
        .add("0")
        .add("0")
        .hex(car.Rank)
        .hex(car.OverallRank)
        .hex32(car.StartPosition)
        .hex64(car.FastTime)
        .hex(car.FastLap)
        .hex64(car.LapTime)
        .hex(car.Laps)
        .hex64(car.ElapsedTime);
    // Warm-up and qualifying laps 1 to 4, the qualifying time and status: the decoder needs every one.
    for (int i = 0; i < QualifyingLapCount; ++i)
        line.hex32(car.QualifyingLaps.isValidIndex(i) ? car.QualifyingLaps[i].LapTime : 0);
    // Any status containing PIT, in whatever case, gives 0 and all others 1. The field after the
    // last pit lap is the laps run since then: 40 laps with a stop on lap 32 give 8, and it never
    // falls below 0. Chassis, engine and tires share one field, whose slashes remain even when a
    // part is empty.
    line.hex32(car.QTime)
        .text(car.QStatus)
        .text(car.GapToLeader)
        .text(car.GapToPrevious)
        .add(car.Status.toUpper().contains(u"PIT") ? "0" : "1")
        .hex32(car.PitStops)
        .hex32(car.LastPitLap)
        .hex32(std::max<qint64>(car.Laps - car.LastPitLap, 0))
        .text(car.TrackStatus)
        .text(car.Number)
        .text(car.FirstName)
        .text(car.LastName)
        .text(car.Class)
        .text(car.Chassis + u'/' + car.Engine + u'/' + car.Tires)
        .add(car.Rookie ? "Rookie" : "Veteran")
        .text(car.TeamName)
        .hex(car.EntrantPoints)
        .hex(car.DriverPoints)
        .add({})
        .hex(car.ChassisPoints)
        .hex(car.EnginePoints)
        .add(car.OffTrack ? "1" : "0");
    return line.end();
}

QByteArray heartbeat(quint64 counter, const TSessionInfo &session, const QDateTime &now)
{
    // Without a session clock, the computer's UTC time is shifted by the session's time zone: at
    // -5 hours, 18000 seconds are taken off.
    const qint64 timeOfDay = session.TimeOfDay > 0
                                 ? unixSeconds(session.TimeOfDay)
                                 : now.toSecsSinceEpoch() + qint64(session.TimeZoneHours) * 3600;
    return Line("$H", "U")
        .hex64(qint64(counter))
        .text(session.SessionCode)
        .text(statusLetter(session))
        .hex32(timeOfDay)
        .hex64(ticks(session.ElapsedSeconds, session))
        .hex(session.LapsToGo)
        .hex64(ticks(session.TimeToGoSeconds, session))
        .end();
}

QByteArray seriesHeartbeat(quint64 counter, const TSessionInfo &session, const TTrackData &track)
{
    // The counter is padded to sixteen digits, unlike in heartbeat: 26 goes out as
    // 000000000000001A. Units are mixed: the flag's start is in ticks, while the durations and the
    // elapsed time are whole seconds.
    return Line("$X", "U")
        .add(hex64(qint64(counter)).rightJustified(16, '0'))
        .text(session.SessionCode)
        .text(session.EventName)
        .text(track.TrackName)
        .add(fixed3(track.TrackLength))
        .text(track.Venue)
        .hex32(trunc64(session.GreenSeconds))
        .hex32(trunc64(session.YellowSeconds))
        .hex32(trunc64(session.RedSeconds))
        .text(session.TrackStatus)
        .hex32(ticks(session.FlagStartSeconds, session))
        .hex32(trunc64(session.TimeToGoSeconds))
        .hex(session.TotalLaps)
        .hex32(unixSeconds(session.TimeOfDay))
        .hex32(trunc64(session.ElapsedSeconds)) // whole seconds, as this layout's readers take it
        .hex(session.StartTime)
        .end();
}

QByteArray message(quint64 counter, const TSessionInfo &session)
{
    // Carries no text of its own, only the padded counter and the session code.
    return Line("$M", "U")
        .add(hex64(qint64(counter)).rightJustified(16, '0'))
        .text(session.SessionCode)
        .end();
}

QByteArray invalidLap(const TCompetitorInfo &car, const TLapTimes &lap, const TSessionInfo &session)
{
    // The lap is identified by its elapsed time alone; no lap number is sent.
    return Line("$I", "U")
        .hex(car.TransponderID)
        .text(session.SessionCode)
        .text(car.Number)
        .hex(car.TransponderID)
        .hex32(lap.ElapsedTime)
        .end();
}

QByteArray deletedLap(const TCompetitorInfo &car, const TLapTimes &lap, const TSessionInfo &session)
{
    // Unlike the other chained lines this one has mode I, and it names the lap by both number and
    // elapsed time.
    return Line("$D", "I")
        .hex(car.TransponderID)
        .text(session.SessionCode)
        .hex(car.ResultId)
        .add({})
        .text(car.Number)
        .hex(lap.Lap)
        .hex32(lap.ElapsedTime)
        .end();
}

QByteArray telemetry(const TCompetitorInfo &car)
{
    const TTelemetryData &t = car.Telemetry;
    // All 59 fields exist from the start. Those not assigned below stay empty, and the join still
    // writes their separators, so later fields keep their numbers.
    QByteArrayList fields(59);
    // Takes the field number counted from 1, whereas direct indexing of the list counts from 0:
    // fields[28] is field 29. Mixing the two shifts a value by one place.
    const auto number = [&](int field, double value) {
        fields[field - 1] = QByteArray::number(value, 'g', 15);
    };
    const auto flag = [&](int field, bool value) { fields[field - 1] = value ? "1" : "0"; };
    fields[0] = "$P";
    fields[1] = toFeedText(car.Number);
    // Rounding comes before the remainder, so 86399999.7 becomes a full day and wraps to 0 instead
    // of giving QTime a value outside the day. A negative time is brought back into the day: -1000
    // gives 23:59:59.000.
    const qint64 ms = qint64(std::llround(t.SampleTimeOfDay)) % WholeDayMs;
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms < 0 ? ms + WholeDayMs : ms));
    fields[2] = time.toString(u"h:mm:ss.zzz").toLatin1();
    number(4, t.LastLineDistance);
    number(5, t.Speed);
    number(6, t.RPM);
    number(7, t.Gear);
    number(8, t.Brake);
    number(9, t.Throttle);
    number(10, t.Steering);
    number(19, t.LongAcc);
    number(20, t.LatAcc);
    number(21, t.VertAcc);
    number(22, t.FrontP);
    number(23, t.FuelUsed);
    fields[28] = QByteArray::number(t.ServerStatus);
    fields[29] = toFeedText(car.TireType);
    number(31, t.OT_Event);
    number(32, t.OT_Remain);
    flag(33, t.OT_Status);
    number(35, t.GPSAltitude);
    number(36, t.GPSLatitude);
    number(37, t.GPSLongitude);
    number(55, t.HybridRemain);
    flag(56, t.RegenActive);
    flag(57, t.DeployActive);
    number(58, t.FireBottlePressure);
    flag(59, t.FireBottleSwitch);
    // The join puts separators only between fields, so the type needs no special treatment as it
    // does in Line.
    return fields.join('\xa6') + "\r\n";
}

} // namespace ZekloLines
