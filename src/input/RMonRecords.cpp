/*
 * Turns cars, run, classes, track and crossings into text records for timing clients, one function
 * per record. Each function chains its fields onto a Record, which puts a comma before every field
 * and the line end after the last. Tick counts become text through time(), and both rank functions
 * compare cars through aheadByTime(). Nothing is remembered between calls, so callers decide what
 * is new and worth sending. A function given a car without a number returns an empty array instead
 * of a record.
 */
#include "input/RMonRecords.h"

#include "common/DateTimeValue.h"
#include "common/TimeText.h"
#include "input/ZekloLines.h"
#include "platform/FormatSettings.h"

#include <QLocale>
#include <cmath>

namespace RMonRecords {

namespace {

// A record under construction: the tag, then each field after a comma.
class Record
{
public:
    explicit Record(const char *tag)
        : m_bytes(tag)
    {
    }
    // Writes the field as given, so the caller must already have quoted it and taken out its
    // commas.
    Record &add(const QByteArray &field)
    {
        m_bytes += ',';
        m_bytes += field;
        return *this;
    }
    Record &number(qint64 value) { return add(QByteArray::number(value)); }
    // Counts and positions clients take from 0 or 1 upward.
    Record &count(qint64 value) { return number(std::max<qint64>(value, 0)); }
    Record &text(const QString &value) { return add(quoted(value)); }
    QByteArray end() const { return m_bytes + "\r\n"; }

private:
    QByteArray m_bytes;
};

QString withoutCommas(QString text)
{
    return text.replace(u',', u' ');
}

// Seconds as "hh:mm:ss" and the fraction, with "." whatever the computer's separator.
QString timeText(double seconds, int decimals)
{
    QString text = SecondsToTimeText(seconds, false, decimals);
    // The last separator is the one before the fraction. It has to become "." before the text is
    // quoted, because quoting turns commas into blanks: "00:01:01,500" would go out as "00:01:01
    // 500".
    const QChar separator = FormatSettings::decimalSeparator();
    const qsizetype at = text.lastIndexOf(separator);
    if (decimals > 0 && separator != u'.' && at >= 0)
        text[at] = u'.';
    return text;
}

// A tick rate of zero or less counts as 1, which keeps the divisions by it from dividing by zero.
int ticksPerMs(const TSessionInfo &session)
{
    return session.TicksPerMs > 0 ? session.TicksPerMs : 1;
}

// Whether `other` is ahead of `car` by the time given, a positive time ahead of none, equal times by list
// order.
bool aheadByTime(qint64 otherTime, int otherIndex, qint64 carTime, int carIndex)
{
    // A time of 0 or less means no time yet: with 0 against 61000, the car with 61000 is ahead
    // although 0 is smaller. Equal times, two zeros included, are settled by list order, so two
    // cars never share a position.
    const bool otherTimed = otherTime > 0;
    const bool carTimed = carTime > 0;
    if (otherTimed != carTimed)
        return otherTimed;
    if (otherTime != carTime)
        return otherTime < carTime;
    return otherIndex < carIndex;
}

} // namespace

// A double quote inside the text would end the field early, so it is dropped, not escaped.
QByteArray quoted(const QString &text)
{
    QString plain = withoutCommas(text);
    plain.remove(u'"');
    return '"' + plain.toUtf8() + '"';
}

QByteArray enclosed(const QString &text)
{
    return '"' + withoutCommas(text).toUtf8() + '"';
}

// Divides by 1000 and by the ticks per millisecond to get seconds: 615000 ticks at ten per
// millisecond are 61.5 s, sent with four decimals; at one per millisecond they are 615 s, sent
// with three.
QByteArray time(qint64 ticks, const TSessionInfo &session)
{
    const double seconds = double(ticks) / 1000.0 / ticksPerMs(session);
    return quoted(timeText(seconds, session.TicksPerMs == 10 ? 4 : 3));
}

// White counts as green, and both checkered (K) and cold (C) as finish. The blanks pad each word
// to six characters and must stay.
QByteArray flagWord(const QString &letter)
{
    if (letter == u"G" || letter == u"W")
        return "Green ";
    if (letter == u"Y")
        return "Yellow";
    if (letter == u"R")
        return "Red   ";
    if (letter == u"K" || letter == u"C")
        return "Finish";
    return "      ";
}

// The order of the tests decides when one timeline has two roles: a pit line that is also the
// control line is reported as the pit line. A timeline merely named "SFT" that has none of the
// roles goes out as "SFTx", so clients do not take it for the control line.
QString crossingKind(const QString &timeline, const TTrackData &track, const QString &pitOut, const QString &pitIn)
{
    if (timeline == pitOut)
        return QStringLiteral("POP");
    if (timeline == pitIn)
        return QStringLiteral("PIP");
    if (timeline == track.ControlLine)
        return QStringLiteral("SFT");
    if (timeline == track.PitControlLine)
        return QStringLiteral("SFP");
    if (timeline == u"POP" || timeline == u"PIP" || timeline == u"SFT" || timeline == u"SFP")
        return timeline + u'x';
    return timeline;
}

// More laps beat any time; elapsed time decides only between equal laps. A car with 10 laps behind
// one with 11 laps and one with 10 laps in less time gets 1 + 2 = 3. The index must be the car's
// own place in the list, as it both skips the car itself and settles ties.
int raceRankOf(const TCompetitorInfo &car, int index, const ArrayOfCompetitors &competitors)
{
    int rank = 1;
    for (int i = 0; i < competitors.size(); ++i) {
        const TCompetitorInfo &other = competitors[i];
        if (i == index || other.Number.isEmpty())
            continue;
        if (other.Laps != car.Laps ? other.Laps > car.Laps
                                   : aheadByTime(other.ElapsedTime, i, car.ElapsedTime, index))
            ++rank;
    }
    return rank;
}

// Laps do not count here; cars without a best time rank behind all that have one.
int bestLapRankOf(const TCompetitorInfo &car, int index, const ArrayOfCompetitors &competitors)
{
    int rank = 1;
    for (int i = 0; i < competitors.size(); ++i) {
        const TCompetitorInfo &other = competitors[i];
        if (i != index && !other.Number.isEmpty() && aheadByTime(other.FastTime, i, car.FastTime, index))
            ++rank;
    }
    return rank;
}

QByteArray competitor(const TCompetitorInfo &car)
{
    if (car.Number.isEmpty())
        return {};
    return Record("$A")
        .text(car.Number)
        .text(car.CarNumber)
        .count(car.TransponderID)
        .text(car.FirstName)
        .text(car.LastName)
        .text(car.CarDescription)
        .count(car.ClassNr)
        .end();
}

QByteArray run(const TSessionInfo &session)
{
    if (session.Venue.isEmpty())
        return {};
    return Record("$B").number(session.RunId).text(session.Venue).end();
}

QByteArray classRecord(int index, const QString &name)
{
    return Record("$C").count(index).text(name).end();
}

QByteArray competitorTimes(const TCompetitorInfo &car, const TSessionInfo &session)
{
    if (car.Number.isEmpty())
        return {};
    return Record("$D")
        .text(car.Number)
        .text(car.CarNumber)
        .count(car.ClassNr)
        .count(car.Laps)
        .add(time(car.ElapsedTime, session))
        .text(car.LapStatus)
        .count(car.FastLap)
        .add(time(car.FastTime, session))
        .count(car.SecondBestLap)
        .add(time(car.SecondBestTime, session))
        .end();
}

// Times keep three decimals here at any tick rate, unlike those from time(). The flag word is
// quoted by hand because add() puts no quotes around a field.
QByteArray heartbeat(const TSessionInfo &session)
{
    const double timeOfDay = double(session.TimeOfDayTicks) / 1000.0 / ticksPerMs(session);
    return Record("$F")
        .count(session.LapsToGo)
        .text(timeText(session.TimeToGoSeconds, 3))
        .text(timeText(timeOfDay, 3))
        .text(timeText(session.ElapsedSeconds, 3))
        .add('"' + flagWord(ZekloLines::statusLetter(session)) + '"')
        .end();
}

// A car without an elapsed time gets a fixed time text instead of zero.
QByteArray racePosition(const TCompetitorInfo &car, int position, const TSessionInfo &session)
{
    if (car.Number.isEmpty())
        return {};
    return Record("$G")
        .count(position)
        .text(car.Number)
        .count(car.Laps)
        .add(car.ElapsedTime > 0 ? time(car.ElapsedTime, session) : QByteArray("\"00:59:59.999\""))
        .end();
}

QByteArray bestLapPosition(const TCompetitorInfo &car, int position, const TSessionInfo &session)
{
    if (car.Number.isEmpty())
        return {};
    return Record("$H")
        .count(position)
        .text(car.Number)
        .count(car.FastLap)
        .add(time(car.FastTime, session))
        .end();
}

// The month name is taken from the English locale, so it does not follow the computer's language.
QByteArray init(const TSessionInfo &session, const QDateTime &now)
{
    const QDateTime moment = session.TimeOfDay > 0 ? FromDateTimeValue(session.TimeOfDay) : now;
    const QLocale english(QLocale::English);
    return Record("$I")
        .text(moment.toString(QStringLiteral("HH:mm:ss")))
        .text(english.toString(moment.date(), QStringLiteral("dd MMM yy")))
        .end();
}

QByteArray passing(const TCompetitorInfo &car, const TLapTimes &lap, const TSessionInfo &session)
{
    if (car.Number.isEmpty())
        return {};
    return Record("$J")
        .text(car.Number)
        .add(time(lap.LapTime, session))
        .add(time(lap.ElapsedTime, session))
        .end();
}

QByteArray lineCrossing(const TCrossingInfo &crossing, const QString &kind, const TSessionInfo &session)
{
    // The time stamp counts days, its fraction being the time of day: a fraction of 0.25 times
    // 86400 gives 21600 s, which is 06:00:00.
    const QDateTime moment = FromDateTimeValue(crossing.TimeStamp);
    // At ten ticks per millisecond the time keeps its fourth decimal, which a date-time cannot show.
    const QString clock =
        session.TicksPerMs == 10
            ? timeText((crossing.TimeStamp - std::floor(crossing.TimeStamp)) * 86400.0, 4)
            : moment.toString(QStringLiteral("HH:mm:ss.zzz"));
    return Record("$L")
        .add(enclosed(crossing.Number))
        .add(enclosed(crossing.TimeLine))
        .add(enclosed(kind))
        .add(enclosed(moment.toString(QStringLiteral("MM/dd/yyyy"))))
        .add(enclosed(clock))
        .end();
}

QByteArray track(const TTrackData &track)
{
    // Collects the section fields apart, because their number has to stand before them in the
    // record. The empty tag makes this part begin with a comma, ready to be joined to the first
    // part.
    Record sections("");
    // Starts at 1 for the "LAP" entry, which stands for the whole track. Three sections, one of
    // them "STOPTIME", give 1 + 2 = 3.
    int count = 1;
    for (const TSectionData &section : track.SectionList) {
        if (section.Name == u"STOPTIME")
            continue;
        sections.add(enclosed(section.Name))
            .add(enclosed(section.Start))
            .add(enclosed(section.End))
            .number(ZekloLines::inches(section.Length));
        ++count;
    }
    // The first part loses its line end (two bytes) so that the sections continue the same line;
    // their own end() closes the record, even when there are no sections.
    return Record("$T")
               .add(enclosed(track.TrackName))
               .add(enclosed(track.Venue))
               .add(enclosed(QString::number(track.TrackLength, 'f', 3)))
               .number(count)
               .add(enclosed(QStringLiteral("LAP")))
               .add(enclosed(track.ControlLine))
               .add(enclosed(track.PitControlLine))
               .number(ZekloLines::inches(track.TrackLength))
               .end()
               .chopped(2) +
           sections.end();
}

QString flagStateText(int index)
{
    static const char *const texts[] = {"Green", "Yellow", "Red", "White", "CHECKERED", "COLD", "WARM"};
    return index >= 0 && index < 7 ? QString::fromLatin1(texts[index]) : QStringLiteral("UNKNOWN");
}

// One entry shorter than the texts above: index 6 has the text "WARM" but the letter "U", for
// which flagWord() gives blanks.
QString flagStateLetter(int index)
{
    static const char *const letters[] = {"G", "Y", "R", "W", "K", "C"};
    return index >= 0 && index < 6 ? QString::fromLatin1(letters[index]) : QStringLiteral("U");
}

// The comparison is case-sensitive, and an empty text also gives 3.
int tireTypeIndex(const QString &tire)
{
    if (tire == u"P")
        return 0;
    if (tire == u"A")
        return 1;
    if (tire == u"W")
        return 2;
    return 3;
}

} // namespace RMonRecords
