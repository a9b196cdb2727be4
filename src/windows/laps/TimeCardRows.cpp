#include "windows/laps/TimeCardRows.h"

#include "common/Saturate.h"
#include "common/Tokens.h"
#include "common/Units.h"
#include "mainwindow/DisplaySettings.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "storage/DbConnection.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

constexpr double KPaPerInchOfMercury = 3.386389;
constexpr double MsPerHour = 3600000.0;

enum Statement {
    LapRows = DbConnection::CallerStatement + 74,
    AllSectionRows,
    NewSectionRows,
    NewLapRows,
};

// The session's units: ticks per millisecond and what a speed is multiplied by.
struct Units
{
    double ticksPerMs = std::max(LiveSessionInfo.TicksPerMs, 1);
    double speedFactor = LiveSessionInfo.Metric ? KmPerMile : 1.0;
    bool metric = LiveSessionInfo.Metric;
    double trackLength = LiveSessionInfo.TrackLength;

    double seconds(qint64 ticks) const { return double(ticks) / 1000.0 / ticksPerMs; }
    // Miles per hour of a length passed in that many ticks; 0 when either is not positive.
    double milesPerHour(double miles, double ticks) const
    {
        return miles > 0 && ticks > 0 ? miles / ticks * MsPerHour * ticksPerMs : 0.0;
    }
    qint32 temperature(double fahrenheit) const
    {
        return SaturatingRound<qint32>(metric ? (fahrenheit - 32) * 5 / 9 : fahrenheit);
    }
};

// A section time as the card shows it: a speed for a trap section or with "Show as Speed", else seconds;
// none for a time of zero or of an hour and more.
std::optional<double> sectionValue(qint64 ticks, const TSectionData &source, const TimeCardOptions &options,
                                   const Units &units)
{
    if (ticks <= 0 || double(ticks) >= units.ticksPerMs * MsPerHour - 1)
        return std::nullopt;
    if (source.Length > 0 && (options.showSpeed || source.Type.contains(u'T')))
        return units.milesPerHour(source.Length, double(ticks)) * units.speedFactor;
    return units.seconds(ticks);
}

bool isTimeCardSection(const TSectionData &section)
{
    return !section.Name.isEmpty() && section.Name != u"LAP" && section.Length > 0;
}

// The weather of a lap, in the card's units.
void writeWeather(ResultTable &table, const TimeCardFields &f, int row, double trackTemp, double ambTemp,
                  double humidity, double pressure, double windSpeed, const QString &windDirection,
                  double windChill, const Units &units)
{
    table.setInteger(row, f.TrackTemp, units.temperature(trackTemp));
    table.setInteger(row, f.Ambient, units.temperature(ambTemp));
    table.setInteger(row, f.Humidity, SaturatingRound<qint32>(humidity * 100));
    table.setNumber(row, f.Pressure, units.metric ? pressure * KPaPerInchOfMercury : pressure);
    table.setNumber(row, f.WindSpeed, windSpeed * units.speedFactor);
    table.setText(row, f.WindDirection, windDirection);
    table.setNumber(row, f.WindChill, windChill);
}

void writeModelLap(ResultTable &table, const TimeCardFields &f, int row, const QString &car,
                   const TCompetitorInfo &C, int i, int pitLap, const TimeCardOptions &options,
                   const Units &units)
{
    const TLapTimes &lap = C.LapList[i];
    table.setText(row, f.P, QString::number(lap.Rank));
    table.setText(row, f.Car, car);
    table.setText(row, f.Driver,
                  lap.Driver.isEmpty() ? QString(C.FirstName + u' ' + C.LastName).trimmed() : lap.Driver);
    table.setText(row, f.Team, C.TeamName);
    table.setText(row, f.Engine, C.Engine);
    table.setInteger(row, f.Lap, i);
    table.setNumber(row, f.LapTime, units.seconds(lap.LapTime));
    table.setText(row, f.Diff, lap.GapToLeader);
    table.setText(row, f.Gap, lap.GapToPrevious);
    table.setNumber(row, f.Speed,
                    lap.LapTime >= 1
                        ? units.milesPerHour(units.trackLength, double(lap.LapTime)) * units.speedFactor
                        : 0.0);
    table.setText(row, f.Status, lap.LapStatus);
    table.setText(row, f.Flag, lap.TrackStatus);
    table.setNumber(row, f.GapOnTrack, units.seconds(lap.GapOnTrack));
    table.setInteger(row, f.LSP, i - pitLap);
    table.setInteger(row, f.LeaderLap, lap.LeaderLap);
    table.setNumber(row, f.TOD, units.seconds(lap.TOD));
    table.setNumber(row, f.MinimumGap, units.seconds(lap.MinimumGap));
    table.setNumber(row, f.MinGapOnStraight, units.seconds(lap.MinGapOnStraights));
    table.setBoolean(row, f.TowLap, bool(lap.TowLap));
    table.setInteger(row, f.OT_Remain, lap.PushToPass);
    if (i > 0)
        table.setInteger(row, f.OT_Used, qint64(C.LapList[i - 1].PushToPass) - lap.PushToPass);
    writeWeather(table, f, row, lap.TrackTemp, lap.AmbTemp, lap.Humidity, lap.Pressure, lap.WindSpeed,
                 lap.WindDirection, lap.WindChill, units);
    table.setNumber(row, f.Brake, lap.Brake / 1000.0 / units.ticksPerMs);
    table.setNumber(row, f.Throttle, lap.Throttle / 1000.0 / units.ticksPerMs);
    if (!f.writesSections)
        return;
    for (const TimeCardFields::Section &section : f.sections) {
        if (section.source < 0 || section.source >= lap.Sections.size())
            continue;
        if (const std::optional<double> value = sectionValue(
                lap.Sections[section.source].SectionTime, Track.SectionList[section.source], options, units))
            table.setNumber(row, section.field, *value);
    }
}

// One competitor's laps from `laps.next` on; `laps` then names the last lap written and the pit counter
// before it. The number of laps written.
int writeCompetitorLaps(ResultTable &table, const TimeCardFields &f, const QString &car, TCompetitorInfo &C,
                        TimeCardProgress::Laps &laps, const TimeCardOptions &options, const Units &units,
                        TimeCardWrite &written)
{
    int count = 0;
    int pitLap = laps.pitLap;
    for (int i = std::max(laps.next, 0); i < C.LapList.size(); ++i) {
        TLapTimes &lap = C.LapList[i];
        if (lap.Lap < 1)
            continue;
        if (lap.ElapsedTime <= 0 && lap.TOD > 0)
            lap.ElapsedTime = lap.TOD - LiveSessionInfo.StartTime;
        const int row = table.upsert(f.key, {car, units.seconds(lap.ElapsedTime)});
        writeModelLap(table, f, row, car, C, i, pitLap, options, units);
        laps = {i, pitLap};
        if (lap.LapStatus == u"P")
            pitLap = i;
        written.pushToPassSeen |= lap.PushToPass > 0;
        written.tyreTypeSeen |= !lap.TireType.isEmpty() && lap.TireType != u"P";
        ++count;
    }
    return count;
}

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

// The section log rows of a car between two elapsed times: by the car's index for a whole race, by the
// elapsed-time index (the car's term kept off its index) for the few laps of a live refresh.
QString sectionLogSql(const QString &table, bool byElapsedTime)
{
    return QStringLiteral("SELECT ElapsedTime, Section, SectionTime FROM ") + table +
           (byElapsedTime ? QStringLiteral(" WHERE +Number = ?") : QStringLiteral(" WHERE Number = ?")) +
           QStringLiteral(" AND ElapsedTime >= ? AND ElapsedTime <= ? ORDER BY Number, ElapsedTime, Section");
}

struct LoggedSection
{
    qint64 elapsed = 0;
    QString section;
    QVariant time;
};

QString timeText(qint64 ticks, const Units &units)
{
    return QString::number(units.seconds(ticks), 'f', std::max(LiveSessionInfo.Decimals, 0));
}

void writeLoggedLap(ResultTable &table, const TimeCardFields &f, int row, const QString &car,
                    const TCompetitorInfo *C, const LoggedLap &lap, const Units &units)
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
    writeWeather(table, f, row, lap[L::TrackTemp].toDouble(), lap[L::AmbTemp].toDouble(),
                 lap[L::Humidity].toDouble(), lap[L::Pressure].toDouble(), lap[L::WindSpeed].toDouble(),
                 lap[L::WindDirection].toString(), lap[L::WindChill].toDouble(), units);
    table.setNumber(row, f.Brake, lap[L::Brake].toDouble() / 1000.0 / units.ticksPerMs);
    table.setNumber(row, f.Throttle, lap[L::Throttle].toDouble() / 1000.0 / units.ticksPerMs);
}

// The section fields of a logged lap: for each section, the first section row by elapsed time and name
// within the lap (from its end less its time to its end) that names it; null when none does.
void writeLoggedSections(ResultTable &table, const TimeCardFields &f, int row, const LoggedLap &lap,
                         const std::vector<LoggedSection> &sections, const TimeCardOptions &options,
                         const Units &units)
{
    const qint64 end = lap.ticks(LoggedLap::ElapsedTime);
    const qint64 start = end - lap.ticks(LoggedLap::LapTime);
    const auto first = std::lower_bound(sections.begin(), sections.end(), start,
                                        [](const LoggedSection &s, qint64 at) { return s.elapsed < at; });
    for (const TimeCardFields::Section &section : f.sections) {
        const TSectionData &named = Track.SectionList[section.position];
        std::optional<double> value;
        for (auto it = first; it != sections.end() && it->elapsed <= end; ++it) {
            if (it->section != named.Name)
                continue;
            if (!it->time.isNull() && section.source >= 0)
                value =
                    sectionValue(it->time.toLongLong(), Track.SectionList[section.source], options, units);
            break;
        }
        if (value)
            table.setNumber(row, section.field, *value);
        else
            table.setNull(row, section.field);
    }
}

// The summary row of that code: found by Car alone, else added.
int summaryRow(ResultTable &table, const TimeCardFields &f, const QString &code)
{
    return table.upsert({f.Car}, {code});
}

double lapSpeed(double length, qint64 ticks, const Units &units)
{
    return units.milesPerHour(length, double(ticks));
}

// L × (1 / reference − 1 / time) in miles per hour; 0 unless the best theoretical time and both times are
// positive.
double speedDifference(double length, qint64 reference, qint64 time, const Units &units)
{
    if (length <= 0 || TheoreticalBestLap.LapTime <= 0 || reference <= 0 || time <= 0)
        return 0.0;
    return length * (1.0 / double(reference) - 1.0 / double(time)) * MsPerHour * units.ticksPerMs;
}

// The section fields of a summary row: the sections of `lap`, less those of `minus` when given, taken by
// their place in the track.
void writeSummarySections(ResultTable &table, const TimeCardFields &f, int row, const TLapTimes &lap,
                          const TLapTimes *minus, const Units &units)
{
    for (const TimeCardFields::Section &section : f.sections) {
        const int j = section.position;
        if (j >= lap.Sections.size() || (minus && j >= minus->Sections.size()))
            continue;
        const qint64 ticks = lap.Sections[j].SectionTime - (minus ? minus->Sections[j].SectionTime : 0);
        table.setNumber(row, section.field, units.seconds(ticks));
    }
}

void writeSummary(ResultTable &table, const TimeCardFields &f, const QString &code, const QString &rank,
                  const QString &driver, int lap, qint64 time, double speed, const TLapTimes &sections,
                  const TLapTimes *minus, const Units &units)
{
    const int row = summaryRow(table, f, code);
    table.setText(row, f.P, rank);
    table.setText(row, f.Driver, driver);
    table.setInteger(row, f.Lap, lap);
    table.setNumber(row, f.LapTime, units.seconds(time));
    table.setNumber(row, f.Speed, speed);
    writeSummarySections(table, f, row, sections, minus, units);
}

// The car the summary rows compare with: the leader of the team car's class while other classes are left
// out, else the overall leader; null when there is none.
const TCompetitorInfo *summaryLeader()
{
    if (ExcludeOtherClasses && TeamCar.ClassNr >= 0 && TeamCar.ClassNr < ClassLeaders.size()) {
        const int leader = ClassLeaders[TeamCar.ClassNr].LeaderIndex;
        return LiveCompetitors.isValidIndex(leader) ? &LiveCompetitors[leader] : nullptr;
    }
    if (ResultsOrder.size() > 1 && LiveCompetitors.isValidIndex(ResultsOrder[1].Index))
        return &LiveCompetitors[ResultsOrder[1].Index];
    return nullptr;
}

} // namespace

QString TimeCardTableName(int tag)
{
    return QStringLiteral("TimeCard_%1_%2").arg(QCoreApplication::applicationPid()).arg(tag);
}

void MakeTimeCardTable(ResultTable &table, const TTrackData &track)
{
    using T = ResultTable;
    table.drop();
    table.addField(QStringLiteral("P"), T::Text, 3);
    table.addField(QStringLiteral("Car"), T::Text, 6);
    table.addField(QStringLiteral("Driver"), T::Text, 16);
    table.addField(QStringLiteral("Lap"), T::Integer);
    table.addField(QStringLiteral("LapTime"), T::Float);
    table.addField(QStringLiteral("Diff"), T::Text, 16);
    table.addField(QStringLiteral("Gap"), T::Text, 16);
    table.addField(QStringLiteral("Status"), T::Text, 1);
    table.addField(QStringLiteral("Speed"), T::Float);
    table.addField(QStringLiteral("LSP"), T::Integer);
    table.addField(QStringLiteral("Team"), T::Text, 40);
    table.addField(QStringLiteral("Engine"), T::Text, 40);
    table.addField(QStringLiteral("Flag"), T::Text, 1);
    QList<int> sectionFields;
    for (const TSectionData &section : track.SectionList)
        if (isTimeCardSection(section) && table.fieldIndex(section.Name) < 0)
            sectionFields.append(table.addField(section.Name, T::Float));
    table.addField(QStringLiteral("ElapsedTime"), T::Float);
    table.addField(QStringLiteral("GapOnTrack"), T::Float);
    table.addField(QStringLiteral("LeaderLap"), T::Integer);
    table.addField(QStringLiteral("TOD"), T::Float);
    table.addField(QStringLiteral("MinimumGap"), T::Float);
    table.addField(QStringLiteral("MinGapOnStraight"), T::Float);
    table.addField(QStringLiteral("TowLap"), T::Boolean);
    table.addField(QStringLiteral("OT_Remain"), T::Integer);
    table.addField(QStringLiteral("OT_Used"), T::Integer);
    table.addField(QStringLiteral("Track"), T::Integer);
    table.addField(QStringLiteral("Ambient"), T::Integer);
    table.addField(QStringLiteral("Humidity"), T::Integer);
    table.addField(QStringLiteral("Pressure"), T::Float);
    table.addField(QStringLiteral("WindSpeed"), T::Float);
    table.addField(QStringLiteral("WindDirection"), T::Text, 10);
    table.addField(QStringLiteral("WindChill"), T::Float);
    table.addField(QStringLiteral("Brake"), T::Float);
    table.addField(QStringLiteral("Throttle"), T::Float);
    for (int field : sectionFields)
        table.addIndex(table.fields()[field].name, {{field}});
    for (const QString &name : {QStringLiteral("Car"), QStringLiteral("Lap"), QStringLiteral("LapTime"),
                                QStringLiteral("ElapsedTime"), QStringLiteral("TOD")})
        table.addIndex(name, {{table.fieldIndex(name)}});
    table.setCurrentIndex(QStringLiteral("ElapsedTime"));
}

TimeCardFields::TimeCardFields(const ResultTable &table, const TTrackData &track)
    : P(table.fieldIndex(u"P"))
    , Car(table.fieldIndex(u"Car"))
    , Driver(table.fieldIndex(u"Driver"))
    , Lap(table.fieldIndex(u"Lap"))
    , LapTime(table.fieldIndex(u"LapTime"))
    , Diff(table.fieldIndex(u"Diff"))
    , Gap(table.fieldIndex(u"Gap"))
    , Status(table.fieldIndex(u"Status"))
    , Speed(table.fieldIndex(u"Speed"))
    , LSP(table.fieldIndex(u"LSP"))
    , Team(table.fieldIndex(u"Team"))
    , Engine(table.fieldIndex(u"Engine"))
    , Flag(table.fieldIndex(u"Flag"))
    , ElapsedTime(table.fieldIndex(u"ElapsedTime"))
    , GapOnTrack(table.fieldIndex(u"GapOnTrack"))
    , LeaderLap(table.fieldIndex(u"LeaderLap"))
    , TOD(table.fieldIndex(u"TOD"))
    , MinimumGap(table.fieldIndex(u"MinimumGap"))
    , MinGapOnStraight(table.fieldIndex(u"MinGapOnStraight"))
    , TowLap(table.fieldIndex(u"TowLap"))
    , OT_Remain(table.fieldIndex(u"OT_Remain"))
    , OT_Used(table.fieldIndex(u"OT_Used"))
    , TrackTemp(table.fieldIndex(u"Track"))
    , Ambient(table.fieldIndex(u"Ambient"))
    , Humidity(table.fieldIndex(u"Humidity"))
    , Pressure(table.fieldIndex(u"Pressure"))
    , WindSpeed(table.fieldIndex(u"WindSpeed"))
    , WindDirection(table.fieldIndex(u"WindDirection"))
    , WindChill(table.fieldIndex(u"WindChill"))
    , Brake(table.fieldIndex(u"Brake"))
    , Throttle(table.fieldIndex(u"Throttle"))
    , key{Car, ElapsedTime}
    , writesSections(track.Sections > 1)
{
    // A section the track gained after the table was made has no field and is skipped.
    for (int j = 0; j < track.SectionList.size(); ++j) {
        const TSectionData &section = track.SectionList[j];
        const int field = isTimeCardSection(section) ? table.fieldIndex(section.Name) : -1;
        if (field >= 0)
            sections.append({field, j, FindSection(track, section.Name)});
    }
}

QStringList SplitCarText(const QString &cars)
{
    QString rest = cars;
    rest.replace(u' ', u',');
    QStringList numbers;
    while (!rest.isEmpty()) {
        const QString token = GetNextToken(QStringLiteral(","), rest);
        if (!token.isEmpty())
            numbers.append(token);
    }
    return numbers;
}

TimeCardWrite WriteModelRows(ResultTable &table, const TimeCardFields &fields, const QString &car,
                             const TimeCardOptions &options, TimeCardPass pass, TimeCardProgress &progress)
{
    TimeCardWrite written;
    const Units units;
    std::array<qint32, 10> found{};
    const int count = std::min<int>(FindCompetitors(car, found), int(found.size()));
    for (int n = 0; n < count; ++n) {
        const int index = found[size_t(n)];
        TCompetitorInfo &C = LiveCompetitors[index];
        if (C.LapList.isEmpty())
            continue;
        TimeCardProgress::Laps &laps = progress.competitors[index];
        if (pass == TimeCardPass::Everything)
            laps = {};
        try {
            written.rows += writeCompetitorLaps(table, fields, car, C, laps, options, units, written);
        } catch (const std::exception &) {
            // One competitor's failure leaves the others' rows to be written.
        }
        written.competitor = index;
    }
    return written;
}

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
    const bool byIdx = fromIdx > 0;
    QSqlQuery *lapQuery = database.statement(byIdx ? NewLapRows : LapRows, u"SessionLog",
                                             [byIdx](const QString &name) { return lapLogSql(name, byIdx); });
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
        const bool fewLaps = pass == TimeCardPass::NewLaps && fromIdx > 0;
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

    const Units units;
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

void WriteSummaryRows(ResultTable &table, const TimeCardFields &f, const TCompetitorInfo &C)
{
    const Units units;
    const double length = units.trackLength;
    const TLapTimes &best = TheoreticalBestLap;
    writeSummary(table, f, QStringLiteral("BTL"), QString::number(best.Rank),
                 QStringLiteral("Best Theoretical"), 0, best.LapTime, lapSpeed(length, best.LapTime, units),
                 best, nullptr, units);
    writeSummary(table, f, QStringLiteral("VsTL"), QStringLiteral("0"),
                 QStringLiteral("Vs. Best Theoretical"), 0, C.BestSections.LapTime - best.LapTime,
                 speedDifference(length, best.LapTime, C.BestSections.LapTime, units), C.BestSections, &best,
                 units);
    const TCompetitorInfo *P1 = summaryLeader();
    if (!P1)
        return;
    const QString rank = QString::number(P1->Rank);
    QString driver = P1->BestSections.Driver;
    if (driver.isEmpty())
        driver = P1->TeamName.isEmpty() ? QString(QStringLiteral("Car #") + P1->Number)
                                        : QString(u'#' + P1->Number + QStringLiteral(" - ") + P1->TeamName);
    writeSummary(table, f, QStringLiteral("P1TL"), rank, driver, 0, P1->BestSections.LapTime,
                 lapSpeed(length, P1->BestSections.LapTime, units), P1->BestSections, nullptr, units);
    writeSummary(table, f, QStringLiteral("VsP1TL"), QStringLiteral("0"),
                 QStringLiteral("Vs. P1 Theoretical"), 0, C.BestSections.LapTime - P1->BestSections.LapTime,
                 speedDifference(length, P1->BestSections.LapTime, C.BestSections.LapTime, units),
                 C.BestSections, &P1->BestSections, units);
    const TLapTimes &leaderBest = P1->FastLapTimes;
    writeSummary(table, f, QStringLiteral("P1BL"), rank, leaderBest.Driver, leaderBest.Lap,
                 leaderBest.LapTime, lapSpeed(length, leaderBest.LapTime, units), leaderBest, nullptr, units);
    const int row = summaryRow(table, f, QStringLiteral("P1BL"));
    table.setText(row, f.Flag, leaderBest.TrackStatus);
    table.setNumber(row, f.ElapsedTime, units.seconds(leaderBest.ElapsedTime));
    table.setNumber(row, f.GapOnTrack, units.seconds(leaderBest.GapOnTrack));
    table.setNumber(row, f.TOD, units.seconds(leaderBest.TOD));
    writeSummary(table, f, QStringLiteral("VsP1BL"), QStringLiteral("0"), QStringLiteral("Vs. P1 Best Lap"),
                 0, C.FastLapTimes.LapTime - leaderBest.LapTime,
                 speedDifference(length, leaderBest.LapTime, C.FastLapTimes.LapTime, units), C.FastLapTimes,
                 &leaderBest, units);
}

ResultTable::Filter TowLapFilter(const ResultTable &table)
{
    return
        [tow = table.fieldIndex(u"TowLap")](const ResultTable &t, int row) { return !t.boolean(row, tow); };
}
