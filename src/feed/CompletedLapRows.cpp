#include "common/Saturate.h"
#include "feed/CompletedLap.h"
#include "platform/TextLog.h"
#include "session/ModelSettings.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

namespace {

using F = CompletedLap;

// What the Session and SessionLog rows take from the message's own fields, read once for both rows. A gap
// field that does not read throws FeedFieldError, before either row is written.
struct MessageValues
{
    explicit MessageValues(const CompletedLap &message)
        : status(message.text(F::Status))
        , timeBehindLeader(message.hex(F::TimeBehindLeader))
        , lapsBehindLeader(message.hex(F::LapsBehindLeader))
        , timeBehindPrevious(message.hex(F::TimeBehindPrevious))
        , lapsBehindPrevious(message.hex(F::LapsBehindPrevious))
    {
    }

    QString status;
    int32_t timeBehindLeader;
    int32_t lapsBehindLeader;
    int32_t timeBehindPrevious;
    int32_t lapsBehindPrevious;
};

// The columns the Session and SessionLog rows share, in the tables' order: a row finds each column from the
// one set before it.
void setStandings(DbRow &row, const CompletedLap &message, const MessageValues &m, const TCompetitorInfo &c,
                  double now)
{
    const TSessionInfo &s = LiveSessionInfo;
    row.set(u"SessionCode", message.sessionCode)
        .set(u"Number", message.number)
        .set(u"TransponderID", message.transponder)
        .set(u"Class", c.Class)
        .set(u"Rank", c.Rank)
        .set(u"Laps", c.Laps)
        .set(u"ElapsedTime", qint64(c.ElapsedTime))
        .set(u"TOD", qint64(SaturatingAdd<int64_t>(SaturatingAdd<int64_t>(c.ElapsedTime, s.StartTime),
                                                   s.ElapsedOffset)))
        .set(u"LapTime", qint64(c.LapTime))
        .set(u"LapStatus", c.LapStatus)
        .set(u"FastTime", qint64(c.FastTime))
        .set(u"FastLap", c.FastLap)
        .set(u"TimeBLeader", m.timeBehindLeader)
        .set(u"LapsBLeader", m.lapsBehindLeader)
        .set(u"TimeBPrec", m.timeBehindPrevious)
        .set(u"LapsBPrec", m.lapsBehindPrevious)
        .set(u"OverallRank", c.OverallRank)
        .set(u"OverallBestTime", qint64(c.OverallBestTime))
        .set(u"Status", m.status)
        .set(u"TrackStatus", c.TrackStatus)
        .set(u"PitStops", qint64(c.PitStops))
        .set(u"LastPitLap", qint64(c.LastPitLap))
        .set(u"StartPosition", qint64(c.StartPosition))
        .set(u"LapsLed", qint64(c.LapsLed))
        .set(u"GreenFlagStops", c.GreenFlagStops)
        .set(u"PushToPass", c.PushToPass)
        .set(u"TireType", c.TireType)
        .set(u"TimeStamp", now);
}

// The columns kept with the lap record, when the car has one at its lap count.
void setLapValues(DbRow &row, const TCompetitorInfo &c, const TLapTimes &lap)
{
    row.set(u"FuelUsed", c.Telemetry.FuelUsed)
        .set(u"Brake", lap.Brake)
        .set(u"Throttle", lap.Throttle)
        .set(u"TrackTemp", lap.TrackTemp)
        .set(u"AmbTemp", lap.AmbTemp)
        .set(u"Humidity", lap.Humidity)
        .set(u"Pressure", lap.Pressure)
        .set(u"WindSpeed", lap.WindSpeed)
        .set(u"WindDirection", lap.WindDirection)
        .set(u"WindChill", lap.WindChill)
        .set(u"DewPoint", lap.DewPoint)
        .set(u"HeatIndex", lap.HeatIndex);
}

[[noreturn]] void failRow(const DbTable &table, const DbRow &row, const DbConnection &database)
{
    const QString reason = row.isValid() ? database.lastError() : row.error();
    throw std::runtime_error(QStringLiteral("%1 row: %2").arg(table.name(), reason).toStdString());
}

int64_t ticksNow()
{
    const TSessionInfo &s = LiveSessionInfo;
    return SaturatingRound<int64_t>(s.ElapsedSeconds * 1000 * s.TicksPerMs);
}

} // namespace

bool TTimeGear::writeCompletedLapRows(CompletedLap &message)
{
    if (!WriteToDatabase)
        return true;
    TCompetitorInfo &c = message.car();
    DbTable session = sessionTable(u"Session");
    if (!session.isValid())
        return false;
    // Laps before the car's entry message still belong in the database; the missing class is only noted.
    if (c.Class.isEmpty()) {
        const QString car = c.Number + u'/' + QString::number(message.transponder);
        if (!m_carsWithoutClassLogged.contains(car)) {
            m_carsWithoutClassLogged.insert(car);
            LogFile().writeLine(
                QStringLiteral("$C: car %1 has no class yet; its rows are written without one")
                    .arg(c.Number));
        }
    }

    // The local clock is read once per message: it costs as much as a row.
    const double now = message.startedAt;
    const TLapTimes *lap = message.lap();
    const MessageValues values(message);
    DbRow &standing = m_standingRow.startAgain(&session.def(), &RowColumns.session);
    setStandings(standing, message, values, c, now);
    if (lap)
        setLapValues(standing.set(u"LeaderLap", lap->LeaderLap), c, *lap);
    // Found by the code the row is written with, so a message of another session cannot add a row each time.
    const QVariantList key{message.sessionCode, message.number, message.transponder};
    qint64 &sessionRow = m_sessionRows[message.index];
    sessionRow = session.write(u"SessionCode;Number;TransponderID", key, standing, sessionRow);
    if (sessionRow == DbTable::Failed)
        failRow(session, standing, *Database);

    if (!message.lapChanged)
        return true;
    DbTable sessionLog = sessionTable(u"SessionLog");
    if (!sessionLog.isValid())
        return false;
    DbRow &logged = m_loggedRow.startAgain(&sessionLog.def(), &RowColumns.sessionLog);
    setStandings(logged, message, values, c, now);
    logged.set(u"Driver", c.Driver)
        .set(u"GapOnTrack", c.GapOnTrack)
        .set(u"PriorCar", c.PriorCar)
        .set(u"MinimumGap", c.MinimumGap)
        .set(u"MinGapOnStraights", c.MinGapOnStraights);
    if (lap) {
        logged.set(u"LeaderLap", lap->LeaderLap).set(u"ClassLeaderLap", lap->ClassLeaderLap);
        setLapValues(logged, c, *lap);
        if (c.Laps > 0) {
            const TLapTimes &before = c.LapList[c.Laps - 1];
            logged.set(u"DP2P", SaturatingSub(before.PushToPass, lap->PushToPass))
                .set(u"LapFuelUsed", lap->FuelUsed - before.FuelUsed);
        }
    }
    if (sessionLog.insert(logged) == DbTable::Failed)
        failRow(sessionLog, logged, *Database);

    // The next lap's minimum gaps start from the gap the car has now.
    c.MinimumGap = c.GapOnTrack;
    c.MinGapOnStraights = c.GapOnTrack;
    if (OnCompletedLap)
        OnCompletedLap(c, c.Laps);
    return true;
}

void MarkInactiveAfterLap(CompletedLap &message)
{
    TCompetitorInfo &c = message.car();
    if (!HideInactive || c.Status != QLatin1String("Active"))
        return;
    const int64_t now = ticksNow();
    const int64_t since = SaturatingSub(now, c.ElapsedTime);
    const bool fewLines = Track.TimeLines.size() <= 2;
    const bool overdue =
        c.LapTime >= 1 && (since > SaturatingMul<int64_t>(3, c.LapTime) ||
                           (fewLines && (since > 1.5 * double(c.LapTime) ||
                                         (c.FastTime >= 1 && since > 1.5 * double(c.FastTime)))));
    if (overdue && c.LastPitLap < c.Laps) {
        c.Status = QStringLiteral("(Active)");
        return;
    }
    if (c.LapTime > 0 || ResultsOrder.size() <= 1 || !LiveCompetitors.isValidIndex(ResultsOrder[1].Index))
        return;
    const TCompetitorInfo &leader = LiveCompetitors[ResultsOrder[1].Index];
    if (leader.LapTime >= 1 &&
        SaturatingSub<int64_t>(now, c.Telemetry.LastCrossingTime) > SaturatingMul<int64_t>(3, leader.LapTime))
        c.Status = QStringLiteral("(Active)");
}
