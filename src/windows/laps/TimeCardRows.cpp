/*
 * Creates the time card's table and fills it from the live competitors' lap lists. The table is
 * made first, the field numbers are then looked up from it, and each write pass uses those numbers
 * to put one row per lap under the key of car and elapsed time. The progress object carries each
 * competitor's position from pass to pass, so a refresh resumes at the last lap written instead of
 * starting over. Writing can also fill in a missing elapsed time in the live lap list itself.
 */
#include "windows/laps/TimeCardRows.h"

#include "common/Tokens.h"
#include "session/CompetitorRegistry.h"
#include "session/TrackLookups.h"
#include "windows/laps/TimeCardUnits.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>

namespace {

// Both the table's creation and the field lookup use this test, so they agree on which sections
// have a column. Unnamed sections, the whole-lap entry and those without length get none.
bool isTimeCardSection(const TSectionData &section)
{
    return !section.Name.isEmpty() && section.Name != u"LAP" && section.Length > 0;
}

void writeModelLap(ResultTable &table, const TimeCardFields &f, int row, const QString &car,
                   const TCompetitorInfo &C, int i, int pitLap, const TimeCardOptions &options,
                   const TimeCardUnits &units)
{
    const TLapTimes &lap = C.LapList[i];
    table.setText(row, f.P, QString::number(lap.Rank));
    table.setText(row, f.Car, car);
    table.setText(row, f.Driver,
                  lap.Driver.isEmpty() ? QString(C.FirstName + u' ' + C.LastName).trimmed() : lap.Driver);
    table.setText(row, f.Team, C.TeamName);
    table.setText(row, f.Engine, C.Engine);
    // The lap shown is the position in the lap list, not the entry's own Lap value; the laps since
    // a pit stop are counted in the same positions.
    table.setInteger(row, f.Lap, i);
    table.setNumber(row, f.LapTime, units.seconds(lap.LapTime));
    table.setText(row, f.Diff, lap.GapToLeader);
    table.setText(row, f.Gap, lap.GapToPrevious);
    // A lap without a time gets speed 0, which keeps a zero out of the speed calculation.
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
    // The activations left after the previous lap less those left now: 20 and then 17 gives 3
    // used. Entry 0 has no lap before it, so the field is not written.
    if (i > 0)
        table.setInteger(row, f.OT_Used, qint64(C.LapList[i - 1].PushToPass) - lap.PushToPass);
    WriteTimeCardWeather(table, f, row, lap.TrackTemp, lap.AmbTemp, lap.Humidity, lap.Pressure, lap.WindSpeed,
                         lap.WindDirection, lap.WindChill, units);
    table.setNumber(row, f.Brake, lap.Brake / 1000.0 / units.ticksPerMs);
    table.setNumber(row, f.Throttle, lap.Throttle / 1000.0 / units.ticksPerMs);
    if (!f.writesSections)
        return;
    for (const TimeCardFields::Section &section : f.sections) {
        // A lap may hold fewer sections than the track, so the index is checked against the lap's
        // own list. It also indexes the global Track, so the fields must have been built from that
        // same track.
        if (section.source < 0 || section.source >= lap.Sections.size())
            continue;
        if (const std::optional<double> value = units.sectionValue(
                lap.Sections[section.source].SectionTime, Track.SectionList[section.source], options))
            table.setNumber(row, section.field, *value);
    }
}

// One competitor's laps from `laps.next` on; `laps` then names the last lap written and the pit counter
// before it. The number of laps written.
int writeCompetitorLaps(ResultTable &table, const TimeCardFields &f, const QString &car, TCompetitorInfo &C,
                        TimeCardProgress::Laps &laps, const TimeCardOptions &options,
                        const TimeCardUnits &units, TimeCardWrite &written)
{
    int count = 0;
    int pitLap = laps.pitLap;
    // The first lap visited on a refresh is the last one already written, because its data may
    // have changed since. Its key finds the same row again as long as its elapsed time is
    // unchanged.
    for (int i = std::max(laps.next, 0); i < C.LapList.size(); ++i) {
        TLapTimes &lap = C.LapList[i];
        if (lap.Lap < 1)
            continue;
        // Must come before the row is looked up, since the elapsed time is part of the key. The
        // lap is a reference, so the value derived from the time of day stays in the live list.
        if (lap.ElapsedTime <= 0 && lap.TOD > 0)
            lap.ElapsedTime = lap.TOD - LiveSessionInfo.StartTime;
        const int row = table.upsert(f.key, {car, units.seconds(lap.ElapsedTime)});
        writeModelLap(table, f, row, car, C, i, pitLap, options, units);
        // Saved before the pit check, so that rewriting this lap counts from the earlier stop.
        // With a first stop on lap 10, that lap shows 10 and lap 11 shows 1, also when a refresh
        // starts again at lap 10. Saving after each written lap also leaves a usable position if a
        // later lap throws.
        laps = {i, pitLap};
        if (lap.LapStatus == u"P")
            pitLap = i;
        written.pushToPassSeen |= lap.PushToPass > 0;
        // A tyre type of P does not count as seen.
        written.tyreTypeSeen |= !lap.TireType.isEmpty() && lap.TireType != u"P";
        ++count;
    }
    return count;
}

} // namespace

QString TimeCardTableName(int tag)
{
    // The process id keeps cards with the same tag in two running programs from sharing a table
    // name.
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
    // Each section field gets an index under its own name.
    for (int field : sectionFields)
        table.addIndex(table.fields()[field].name, {{field}});
    for (const QString &name : {QStringLiteral("Car"), QStringLiteral("Lap"), QStringLiteral("LapTime"),
                                QStringLiteral("ElapsedTime"), QStringLiteral("TOD")})
        table.addIndex(name, {{table.fieldIndex(name)}});
    table.setCurrentIndex(QStringLiteral("ElapsedTime"));
}

// Looks up every field number once by name, so this must run after the table is made and again
// whenever its fields change. The key reads Car and ElapsedTime, which therefore have to be
// declared before it in the class. A track with a single section writes no section values.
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
        // Keeps both the position in the track's list and the index found by name: the first gives
        // the section's name, the second says where its time is read.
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
        // Each call takes a token off the front of the rest, which ends the loop. Empty tokens are
        // dropped, so "12 7,,3" gives 12, 7 and 3; repeated numbers stay.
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
    const TimeCardUnits units;
    std::array<qint32, 10> found{};
    // Caps the count at the array's size, so the loop cannot read past it.
    const int count = std::min<int>(FindCompetitors(car, found), int(found.size()));
    for (int n = 0; n < count; ++n) {
        const int index = found[size_t(n)];
        TCompetitorInfo &C = LiveCompetitors[index];
        if (C.LapList.isEmpty())
            continue;
        // Progress is kept per competitor index, as one car number may match several competitors,
        // each with its own lap list.
        TimeCardProgress::Laps &laps = progress.competitors[index];
        if (pass == TimeCardPass::Everything)
            laps = {};
        try {
            written.rows += writeCompetitorLaps(table, fields, car, C, laps, options, units, written);
        } catch (const std::exception &) {
            // One competitor's failure leaves the others' rows to be written.
        }
        // With several matches the last one that has laps is reported, even if writing its rows
        // failed.
        written.competitor = index;
    }
    return written;
}

ResultTable::Filter TowLapFilter(const ResultTable &table)
{
    // Keeps the rows not marked as tow laps. The field number is taken now, so the filter fits
    // only a table with the same field order.
    return
        [tow = table.fieldIndex(u"TowLap")](const ResultTable &t, int row) { return !t.boolean(row, tow); };
}
