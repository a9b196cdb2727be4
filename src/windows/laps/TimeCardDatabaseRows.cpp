#include "session/CompetitorRegistry.h"
#include "storage/DbConnection.h"
#include "windows/laps/TimeCardRows.h"
#include "windows/laps/TimeCardUnits.h"

#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

enum Statement {
    LapRows = DbConnection::CallerStatement + 74,
    AllSectionRows,
    NewSectionRows,
    NewLapRows,
};

// A lap log row as the database path reads it.
struct LoggedLap
{
    enum Column {
        Idx,
        LapTime,
        LapStatus,
        Status,
        TrackStatus,
        ElapsedTime,
        Laps,
        Driver,
        Rank,
        GapOnTrack,
        LeaderLap,
        TOD,
        TimeBLeader,
        LapsBLeader,
        TimeBPrec,
        LapsBPrec,
        LSP,
        MinimumGap,
        MinGapOnStraights,
        TowLap,
        OT_Remain,
        OT_Used,
        TrackTemp,
        AmbTemp,
        Humidity,
        Pressure,
        WindSpeed,
        WindDirection,
        WindChill,
        Brake,
        Throttle,
        ColumnCount
    };
    std::array<QVariant, ColumnCount> values;

    const QVariant &operator[](Column column) const { return values[column]; }
    qint64 ticks(Column column) const { return values[column].toLongLong(); }
};

// The lap log rows of a car from a row on: by the car's index for a whole race, by the row ids (the car's
// term kept off its index) for the few rows of a live refresh.
QString lapLogSql(const QString &table, bool byIdx)
{
    // Every value is bound; the ORDER BY walks the car's laps as the card lists them (the car is one, so its
    // number orders nothing and is left out, which keeps the car's index from being read for the order).
    return QStringLiteral(
               "SELECT IDX, LapTime, LapStatus, Status, TrackStatus, ElapsedTime, Laps, Driver, Rank, "
               "GapOnTrack,"
               " LeaderLap, TOD, TimeBLeader, LapsBLeader, TimeBPrec, LapsBPrec, Laps-LastPitLap AS LSP,"
               " MinimumGap, MinGapOnStraights, TowLap, PushToPass AS OT_Remain, DP2P AS OT_Used, TrackTemp,"
               " AmbTemp, Humidity, Pressure, WindSpeed, WindDirection, WindChill, Brake, Throttle FROM ") +
           table + (byIdx ? QStringLiteral(" WHERE +Number = ?") : QStringLiteral(" WHERE Number = ?")) +
           QStringLiteral(" AND IDX >= ? AND LapTime IS NOT NULL ORDER BY ElapsedTime, Laps");
}

// The section log rows of a car after one elapsed time up to another: by the car's index for a whole race,
// by the elapsed-time index (the car's term kept off its index) for the few laps of a live refresh.
QString sectionLogSql(const QString &table, bool byElapsedTime)
{
    return QStringLiteral("SELECT ElapsedTime, Section, SectionTime FROM ") + table +
           (byElapsedTime ? QStringLiteral(" WHERE +Number = ?") : QStringLiteral(" WHERE Number = ?")) +
           QStringLiteral(" AND ElapsedTime > ? AND ElapsedTime <= ? ORDER BY Number, ElapsedTime, Section");
}

struct LoggedSection
{
    qint64 elapsed = 0;
    QString section;
    QVariant time;
};

QString timeText(qint64 ticks, const TimeCardUnits &units)
{
    return QString::number(units.seconds(ticks), 'f', std::max(LiveSessionInfo.Decimals, 0));
}

void writeLoggedLap(ResultTable &table, const TimeCardFields &f, int row, const QString &car,
                    const TCompetitorInfo *C, const LoggedLap &lap, const TimeCardUnits &units)
{
    using L = LoggedLap;
    table.setText(row, f.P, lap[L::Rank].toString());
    table.setText(row, f.Car, car);
    table.setText(row, f.Driver, lap[L::Driver].toString());
    table.setText(row, f.Team, C ? C->TeamName : QString());
    table.setText(row, f.Engine, C ? C->Engine : QString());
    table.setValue(row, f.Lap, lap[L::Laps]);
    table.setValue(row, f.LSP, lap[L::LSP]);
    const qint64 lapTime = lap.ticks(L::LapTime);
    table.setNumber(row, f.LapTime, units.seconds(lapTime));
    const bool lapsDown = !lap[L::LapsBLeader].isNull() && lap.ticks(L::LapsBLeader) > 0;
    QString diff;
    QString gap;
    if (lapsDown) {
        diff = lap[L::LapsBLeader].toString() + u'L';
        if (!lap[L::LapsBPrec].isNull() && lap.ticks(L::LapsBPrec) > 0)
            gap = lap[L::LapsBPrec].toString() + u'L';
        else if (!lap[L::TimeBPrec].isNull())
            gap = timeText(lap.ticks(L::TimeBPrec), units);
    } else {
        if (!lap[L::TimeBLeader].isNull())
            diff = timeText(lap.ticks(L::TimeBLeader), units);
        if (!lap[L::TimeBPrec].isNull())
            gap = timeText(lap.ticks(L::TimeBPrec), units);
    }
    table.setText(row, f.Diff, diff);
    table.setText(row, f.Gap, gap);
    table.setNumber(row, f.Speed, units.milesPerHour(units.trackLength, double(lapTime)) * units.speedFactor);
    table.setText(row, f.Status,
                  lap[L::Status].toString().toUpper() == u"INVALIDATED" ? QStringLiteral("I")
                                                                        : lap[L::LapStatus].toString());
    table.setText(row, f.Flag, lap[L::TrackStatus].toString());
    table.setNumber(row, f.ElapsedTime, units.seconds(lap.ticks(L::ElapsedTime)));
    table.setNumber(row, f.GapOnTrack, units.seconds(lap.ticks(L::GapOnTrack)));
    table.setNumber(row, f.TOD, units.seconds(lap.ticks(L::TOD)));
    table.setNumber(row, f.MinimumGap, units.seconds(lap.ticks(L::MinimumGap)));
    table.setNumber(row, f.MinGapOnStraight, units.seconds(lap.ticks(L::MinGapOnStraights)));
    table.setValue(row, f.LeaderLap, lap[L::LeaderLap]);
    table.setValue(row, f.TowLap, lap[L::TowLap].isNull() ? QVariant() : QVariant(lap[L::TowLap].toBool()));
    table.setValue(row, f.OT_Remain, lap[L::OT_Remain]);
    table.setValue(row, f.OT_Used, lap[L::OT_Used]);
    WriteTimeCardWeather(table, f, row, lap[L::TrackTemp].toDouble(), lap[L::AmbTemp].toDouble(),
                         lap[L::Humidity].toDouble(), lap[L::Pressure].toDouble(),
                         lap[L::WindSpeed].toDouble(), lap[L::WindDirection].toString(),
                         lap[L::WindChill].toDouble(), units);
    table.setNumber(row, f.Brake, lap[L::Brake].toDouble() / 1000.0 / units.ticksPerMs);
    table.setNumber(row, f.Throttle, lap[L::Throttle].toDouble() / 1000.0 / units.ticksPerMs);
}

// The section fields of a logged lap: for each section, the first section row by elapsed time and name
// within the lap that names it; null when none does. A lap's rows come after its start (its end less its
// time) up to its end: the row closing the previous lap's last section has the start's elapsed time.
void writeLoggedSections(ResultTable &table, const TimeCardFields &f, int row, const LoggedLap &lap,
                         const std::vector<LoggedSection> &sections, const TimeCardOptions &options,
                         const TimeCardUnits &units)
{
    const qint64 end = lap.ticks(LoggedLap::ElapsedTime);
    const qint64 start = end - lap.ticks(LoggedLap::LapTime);
    const auto first = std::upper_bound(sections.begin(), sections.end(), start,
                                        [](qint64 at, const LoggedSection &s) { return at < s.elapsed; });
    for (const TimeCardFields::Section &section : f.sections) {
        const TSectionData &named = Track.SectionList[section.position];
        std::optional<double> value;
        for (auto it = first; it != sections.end() && it->elapsed <= end; ++it) {
            if (it->section != named.Name)
                continue;
            if (!it->time.isNull() && section.source >= 0)
                value = units.sectionValue(it->time.toLongLong(), Track.SectionList[section.source], options);
            break;
        }
        if (value)
            table.setNumber(row, section.field, *value);
        else
            table.setNull(row, section.field);
    }
}

} // namespace

TimeCardWrite WriteDatabaseRows(ResultTable &table, const TimeCardFields &fields, DbConnection &database,
                                const QString &car, const TimeCardOptions &options, TimeCardPass pass,
                                TimeCardProgress &progress)
{
    TimeCardWrite written;
    written.competitor = FindCompetitor(car);
    const TCompetitorInfo *C =
        LiveCompetitors.isValidIndex(written.competitor) ? &LiveCompetitors[written.competitor] : nullptr;
    if (pass == TimeCardPass::Everything)
        progress.loggedIdx = -1;
    // A live refresh reads from the row written last (its pit mark and times may have changed since).
    qint64 fromIdx = 0;
    if (pass == TimeCardPass::NewLaps && progress.loggedIdx >= 0)
        fromIdx = progress.loggedIdx;
    // Only a live refresh reads from a row on: its few laps and their sections are found by other indexes.
    const bool fewLaps = fromIdx > 0;
    QSqlQuery *lapQuery =
        database.statement(fewLaps ? NewLapRows : LapRows, u"SessionLog",
                           [fewLaps](const QString &name) { return lapLogSql(name, fewLaps); });
    if (!lapQuery)
        return written;
    lapQuery->bindValue(0, car);
    lapQuery->bindValue(1, fromIdx);
    std::vector<LoggedLap> laps;
    if (lapQuery->exec()) {
        while (lapQuery->next()) {
            LoggedLap &lap = laps.emplace_back();
            for (int column = 0; column < LoggedLap::ColumnCount; ++column)
                lap.values[size_t(column)] = lapQuery->value(column);
        }
    }
    lapQuery->finish();
    if (laps.empty())
        return written;

    std::vector<LoggedSection> sections;
    if (fields.writesSections) {
        qint64 from = std::numeric_limits<qint64>::max();
        qint64 to = std::numeric_limits<qint64>::min();
        for (const LoggedLap &lap : laps) {
            from = std::min(from, lap.ticks(LoggedLap::ElapsedTime) - lap.ticks(LoggedLap::LapTime));
            to = std::max(to, lap.ticks(LoggedLap::ElapsedTime));
        }
        QSqlQuery *sectionQuery =
            database.statement(fewLaps ? NewSectionRows : AllSectionRows, u"SectionLog",
                               [fewLaps](const QString &name) { return sectionLogSql(name, fewLaps); });
        if (sectionQuery) {
            sectionQuery->bindValue(0, car);
            sectionQuery->bindValue(1, from);
            sectionQuery->bindValue(2, to);
            if (sectionQuery->exec())
                while (sectionQuery->next())
                    sections.push_back({sectionQuery->value(0).toLongLong(),
                                        sectionQuery->value(1).toString(), sectionQuery->value(2)});
            sectionQuery->finish();
        }
    }

    const TimeCardUnits units;
    for (const LoggedLap &lap : laps) {
        const int row = table.upsert(fields.key, {car, units.seconds(lap.ticks(LoggedLap::ElapsedTime))});
        writeLoggedLap(table, fields, row, car, C, lap, units);
        if (fields.writesSections)
            writeLoggedSections(table, fields, row, lap, sections, options, units);
        progress.loggedIdx = std::max(progress.loggedIdx, lap.ticks(LoggedLap::Idx));
        ++written.rows;
    }
    return written;
}
