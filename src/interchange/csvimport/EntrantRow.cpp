/*
 * Reads one entrant row in two stages. parse fills an EntrantRecord without touching the session
 * model: first the leading text fields, then the results in column order until one does not
 * convert. apply then writes the record into the global session info, the track and the entrant's
 * car. The record's end ties the two together, as it tells apply which results were read and which
 * must leave the car's values alone.
 */
#include "interchange/csvimport/EntrantRow.h"

#include "session/ModelGlobals.h"

namespace {

// A letter between slashes picks the engine. The first test wins when both marks occur, and text
// with neither is returned unchanged.
QString engineOf(const QString &equipment)
{
    if (equipment.contains(u"/H/"))
        return QStringLiteral("Honda");
    if (equipment.contains(u"/C/"))
        return QStringLiteral("Chevy");
    return equipment;
}

// Converts the numeric and text fields from StartPosition on, stopping at the first that fails.
class ResultFields
{
public:
    ResultFields(ReportRow &row, EntrantRecord &record, qint32 ticksPerMs)
        : m_row(row)
        , m_record(record)
        , m_ticksPerMs(ticksPerMs)
    {
    }

    bool integer(qint32 &value) { return take(value, ReportInteger(next())); }
    bool time(qint64 &value) { return take(value, ReportTime(next(), m_ticksPerMs)); }
    bool decimal(double &value) { return take(value, ReportDecimal(next())); }
    // Text cannot fail to convert, but it still counts in end, as a skipped field does; otherwise
    // the later field numbers would no longer match the enum.
    bool text(QString &value)
    {
        value = next();
        ++m_record.end;
        return true;
    }
    bool skip()
    {
        next();
        ++m_record.end;
        return true;
    }

private:
    // Keeps the raw text, because take receives just the converted value and needs the text for
    // its warning.
    QString next()
    {
        m_field = m_row.next();
        return m_field;
    }
    // A failed conversion leaves both the value and end as they were, so end names the failing
    // field, and the false stops the chain in parse.
    template <class T, class U> bool take(T &value, const std::optional<U> &converted)
    {
        if (!converted) {
            m_record.warnings.append(
                {m_record.line,
                 QStringLiteral("field %1 is no number: \"%2\"").arg(m_record.end).arg(m_field)});
            return false;
        }
        value = T(*converted);
        ++m_record.end;
        return true;
    }

    ReportRow &m_row;
    EntrantRecord &m_record;
    qint32 m_ticksPerMs;
    QString m_field;
};

} // namespace

namespace EntrantRow {

EntrantRecord parse(const QString &line, int lineNumber, qint32 ticksPerMs)
{
    EntrantRecord r;
    r.line = lineNumber;
    ReportRow row(line, lineNumber);
    if (row.isEmpty())
        return r;
    r.empty = false;
    r.eventName = row.next();
    r.trackName = row.next();
    r.runName = row.next();
    row.next(); // start time
    r.runType = row.next();
    // The name column holds "last, first" inside quotes: the car number ends at the quote.
    r.number = row.next(QStringLiteral(",\""));
    r.lastName = row.next();
    // The quotes hold both names: in "Doe, Jane", the first name runs up to the closing quote and
    // its comma, not to a bare comma.
    r.firstName = row.next(QStringLiteral("\","));
    r.teamName = row.next();
    r.engine = engineOf(row.next());
    r.rookie = row.next() == u"Rookie";

    ResultFields f(row, r, ticksPerMs);
    // && works from left to right and stops at the first false, so this order is the column order
    // and must agree with EntrantRecord::Field. Skipped columns count too: three integers take 12
    // to 14, the skip 15, and the best lap time 16; a full row ends at 31. If Laps does not
    // convert, end stays 14, and Rank counts as read but nothing from Laps on.
    f.integer(r.startPosition) && f.integer(r.rank) && f.integer(r.laps) && f.skip() &&
        f.time(r.bestLapTime) && f.decimal(r.bestSpeed) && f.integer(r.bestLap) && f.time(r.prevBestTime) &&
        f.skip() && f.skip() && f.text(r.gapToLeader) && f.text(r.gapToPrevious) && f.time(r.elapsedTime) &&
        f.integer(r.pitStops) && f.text(r.status) && f.integer(r.entrantPoints) &&
        f.integer(r.driverPoints) && f.integer(r.chassisPoints) && f.skip();
    return r;
}

void apply(const EntrantRecord &r, ImportTarget &target)
{
    if (r.empty)
        return;
    // The session's fields are set before the car is looked up, so a row that yields no car still
    // names the session.
    LiveSessionInfo.EventName = r.eventName;
    Track.TrackName = r.eventName;
    LiveSessionInfo.TrackName = r.trackName;
    LiveSessionInfo.RunName = r.runName;
    LiveSessionInfo.RunType = r.runType;
    // The run type doubles as the session code, by which the analysis later picks this session's
    // lap rows.
    LiveSessionInfo.SessionCode = r.runType;

    TCompetitorInfo *car = ImportCar(r.number, target, r.line);
    if (!car)
        return;
    car->LastName = r.lastName;
    car->FirstName = r.firstName;
    car->Driver = QString(r.firstName + u' ' + r.lastName).trimmed();
    car->TeamName = r.teamName;
    car->Engine = r.engine;
    car->Rookie = r.rookie;

    using F = EntrantRecord;
    // From here on a value is written just when its field was read. Without the tests, the zeros a
    // record starts with would overwrite what the car already has.
    if (r.has(F::StartPosition))
        car->StartPosition = r.startPosition;
    if (r.has(F::Rank))
        car->Rank = r.rank;
    if (r.has(F::Laps))
        car->Laps = r.laps;
    if (r.has(F::BestLapTime))
        car->FastTime = r.bestLapTime;
    if (r.has(F::BestSpeed))
        car->FastSpeed = r.bestSpeed;
    if (r.has(F::BestLap))
        car->FastLap = r.bestLap;
    if (r.has(F::PrevBestTime))
        car->PrevBestTime = r.prevBestTime;
    if (r.has(F::GapToLeader))
        car->GapToLeader = r.gapToLeader;
    if (r.has(F::GapToPrevious))
        car->GapToPrevious = r.gapToPrevious;
    if (r.has(F::ElapsedTime))
        car->ElapsedTime = r.elapsedTime;
    if (r.has(F::PitStops))
        car->PitStops = r.pitStops;
    if (r.has(F::Status))
        car->Status = r.status;
    if (r.has(F::EntrantPoints))
        car->EntrantPoints = r.entrantPoints;
    if (r.has(F::DriverPoints))
        car->DriverPoints = r.driverPoints;
    if (r.has(F::ChassisPoints))
        car->ChassisPoints = r.chassisPoints;
}

} // namespace EntrantRow
